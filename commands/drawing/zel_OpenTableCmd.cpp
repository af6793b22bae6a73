#include "zel_OpenTableCmd.h"

#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_InfoManager.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

#include <memory>

zel_OpenTableCmd::~zel_OpenTableCmd() = default;

int zel_OpenTableCmd::step()
{
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    if (giu_GuiContext::instance().mainView() == nullptr || cad == nullptr)
        return 1;
    switch (m_step) {
    case 1:
        return cad->selectObjects(zel_UcString(L"\n Objekte Auswaehlen fuer Tabelle : ")) == 1 ? 0 : 1;
    case 2:
        showTable(cad);
        return 0;
    default:
        return 1;
    }
}

void zel_OpenTableCmd::showTable(zel_XCadEvent* cad)
{
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<zel_UcString> classNames;
    zel_UcString className(L"zel_WorldObject");
    classNames.append(&className);
    cad->selectedObjectsOfTypes(classNames, objects);

    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    const zel_UcTokenString labels(L"", L":");
    vc_Collection<zel_PropertyObject> chosen;
    if (void* shared = view->newTableDialog()) {
        const zel_UcTokenString columns(L"", L":");
        static_cast<zel_TableDialog*>(shared)->runSelectionWithLabel(chosen, objects, labels, columns, 0);
        view->deleteTableDialog(shared);
        return;
    }
    const zel_TokenString columns("", ":");
    auto dialog = std::make_unique<zel_TableDialog>(gui.dialogParent());
    dialog->runSelection(chosen, nullptr, objects, labels, columns, 0, -1, false, false);
}
