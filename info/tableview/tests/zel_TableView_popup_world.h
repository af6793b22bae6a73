#pragma once
// The world of the object-menu and object-command tests: the popup tests'
// stored project, users and rights, two pipes and a tank, and a table view
// in a dialog showing the objects a test gives.

#include "../../popup/tests/popup_test_world.h"

#include "kit.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <memory>
#include <vector>

namespace tablepopuptest {

class TablePopupWorld : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 800, 600}, nullptr, L"Objects");
        pipe = named(world("ZEL-PIPE"), L"pipe 1");
        pipe2 = named(world("ZEL-PIPE"), L"pipe 2");
        tank = named(world("ZEL-TANK"), L"tank 1");
    }
    void TearDown() override
    {
        view = nullptr;
        dialog.reset();
        PopupWorld::TearDown();
    }
    static zel_WorldObject* named(zel_WorldObject* object, const wchar_t* name)
    {
        object->setName(zel_UcString(name));
        return object;
    }
    // A new view showing the objects, row 0 current; the rows given form
    // the row selection, in that order.
    zel_TableView* show(std::vector<zel_PropertyObject*> objects, std::vector<int> rows = {})
    {
        view = new zel_TableView(VFrame{0, 0, 600, 300}, dialog.get(), 0, nullptr);
        shown.clear();
        for (zel_PropertyObject* object : objects)
            shown.append(object);
        view->setObjects(&shown, 0, false);
        view->setMultiSelect(1);
        view->setCurrentCell(0, 0, false);
        if (!rows.empty()) {
            auto* selection = new int[rows.size() + 1];
            for (std::size_t i = 0; i < rows.size(); ++i)
                selection[i] = rows[i];
            selection[rows.size()] = -1;
            view->tableModel()->setSelection(selection);
        }
        return view;
    }

    std::unique_ptr<VDialog> dialog;
    zel_TableView* view = nullptr;
    vc_Collection<zel_PropertyObject> shown;
    zel_WorldObject* pipe = nullptr;
    zel_WorldObject* pipe2 = nullptr;
    zel_WorldObject* tank = nullptr;
};

}  // namespace tablepopuptest
