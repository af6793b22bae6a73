// The popup menus the information manager shows for stored objects: one
// object in a collection gets the menu of that object, several the menu of
// the collection, each filled for the popup window and shown once.

#include "world_object_test_world.h"

#include "zel_InfoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace infomgr_popup_test {

// Records what the popup asked to be filled with; adds one entry so that
// the menu shows.
class FillingView : public zel_InfoManager {
public:
    FillingView() : zel_InfoManager(false) {}
    void fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object) override
    {
        calls += "object;";
        filledFor = object;
        filledWindow = window;
        menu->addItem(L"Mine", [this](VMenuItem&) { calls += "chosen;"; });
    }
    void fillCollectionPopupMenu(VWindow* window, VPopupMenu* menu, vc_Collection<zel_PropertyObject>* objects) override
    {
        calls += "collection " + std::to_string(objects->count()) + ";";
        filledWindow = window;
        menu->addItem(L"All", [this](VMenuItem&) { calls += "chosen;"; });
    }
    std::string calls;
    zel_PropertyObject* filledFor = nullptr;
    VWindow* filledWindow = nullptr;
};

class InfoManagerPopupTest : public objtest::WorldObjectInfoTest {};

TEST_F(InfoManagerPopupTest, OneObjectInACollectionGetsItsOwnMenu)
{
    FillingView view;
    zel_WorldObject* pump = object("PUMP");
    zel_WorldObject* valve = object("VALVE");

    vc_Collection<zel_PropertyObject> one;
    one.append(pump);
    ui::Core::instance().script().answer(0);
    view.showObjectsInfo(&one);
    EXPECT_EQ(view.calls, "object;");
    EXPECT_EQ(view.filledFor, pump);
    EXPECT_NE(view.filledWindow, nullptr);
    EXPECT_NE(view.filledWindow, &view) << "filled for the popup window";

    vc_Collection<zel_PropertyObject> two;
    two.append(pump);
    two.append(valve);
    view.calls.clear();
    ui::Core::instance().script().answer(0);
    view.showObjectsInfo(&two);
    EXPECT_EQ(view.calls, "collection 2;");

    view.calls.clear();
    ui::Core::instance().script().answer(0);
    view.showObjectMenu(valve);
    EXPECT_EQ(view.calls, "object;");
    EXPECT_EQ(view.filledFor, valve);
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "each request showed its menu once";
}

}  // namespace infomgr_popup_test
