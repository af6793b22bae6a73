// The dialog layer's records: the slide drawing commands and the catalogue
// object, and the table view's accessors of the table model.

#include "vc_KelvornObject.h"
#include "zel_SldCommands.h"
#include "zel_TableModel.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogRecords, SlideCommandsKeepTheirCoordinatesInOrder)
{
    const SldDrawFromToCommand fromTo(1, 2, 3, 4);
    EXPECT_EQ(fromTo.x1, 1);
    EXPECT_EQ(fromTo.y1, 2);
    EXPECT_EQ(fromTo.x2, 3);
    EXPECT_EQ(fromTo.y2, 4);
    const SldMoveCommand move(-5, 6);
    EXPECT_EQ(move.x, -5);
    EXPECT_EQ(move.y, 6);
    const SldDrawToCommand to(7, -8);
    EXPECT_EQ(to.x, 7);
    EXPECT_EQ(to.y, -8);
}

TEST(DialogRecords, TheCatalogueObjectReleasesItsPropertiesAndListsButNotItsChildren)
{
    auto child = std::make_unique<vc_KelvornObject>();
    child->properties.append(new vc_TokenString(L"DN50;P_size", L";"));
    {
        vc_KelvornObject item;
        item.properties.append(new vc_TokenString(L"ZEL-PIPE;P_type", L";"));
        // A nested list goes through its destructor; what it holds is the selector's.
        item.nestedLists.append(new vc_Collection<vc_TokenString>());
        item.children.append(child.get());
        EXPECT_EQ(item.properties.at(0)->word(1), vc_String(L"P_type"));
    }  // the sanitizers tell a leak or a double release
    EXPECT_EQ(child->properties.count(), 1u) << "the child lives on";
    vc_KelvornObject empty;  // left empty by the selector: destroyed without error
}

TEST(DialogRecords, TheTableModelsAccessors)
{
    zel_TableModel model;
    EXPECT_EQ(model.selectedRows(), nullptr) << "a new model has no selection";
    EXPECT_EQ(model.multiSelect(), 0);
    EXPECT_EQ(model.mode(), 0);
    model.setMultiSelect(1);
    model.setMode(1);
    EXPECT_EQ(model.multiSelect(), 1);
    EXPECT_EQ(model.mode(), 1);
    model.setSelection(new int[2]{4, -1});
    ASSERT_NE(model.selectedRows(), nullptr);
    EXPECT_EQ(model.selectedRows()[0], 4);
    model.setSelection(new int[1]{-1});  // the earlier array is released
    EXPECT_EQ(model.selectedRows()[0], -1);
}

}  // namespace
