// The table view's ERP data commands: the selected objects handed to the
// SAP, Movex and PDV-A exchanges. The exchanges show their own progress,
// questions and messages; objects an exchange did not handle are listed
// afterwards in a table.
#include "zel_TableView.h"

#include "CustomerErpInterface.h"
#include "ErpInterface.h"
#include "MaintenanceErpInterface.h"
#include "SapMaterialExchange.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "owu_KM_VSKRMOVEX.h"
#include "owu_VSKRPDVA.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"

#include <cwctype>
#include <string>

namespace ITABVIEW_erp_cpp {

zel_UcString text(const wchar_t* key)
{
    return zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

}  // namespace ITABVIEW_erp_cpp

namespace tverp = ITABVIEW_erp_cpp;

void zel_TableView::showErpErrors(vc_Collection<zel_PropertyObject>& errors, const wchar_t* titleKey)
{
    if (errors.count() == 0)
        return;
    const zel_UcString title = tverp::text(titleKey);
    const std::wstring titles =
        std::wstring(tverp::text(L"P_loid").asWChar()) + L";" + tverp::text(L"SAP_ERRMSG").asWChar();
    zel_UcTokenString columnTitles(zel_UcString(titles.c_str()), zel_UcString(L";"));
    zel_TokenString columns("P_loid;SAP_ERRMSG", ";");
    zel_TableDialog::Objects chosen;
    zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        dialog.runSelection(chosen, title.asWChar(), errors, columnTitles, columns, 0, -1, false, false);
    });
}

zel_TableView::ErpRun zel_TableView::erpRunFor(const vc_String& variant, int code)
{
    std::wstring v = variant.wstr();
    for (wchar_t& c : v)
        c = static_cast<wchar_t>(std::towupper(c));
    using R = ErpRun;
    if (v == L"YOK_WS")
        return code == 0   ? R::WsMaterials
               : code == 2 ? R::WsRequisitionsSplit
               : code == 4 ? R::WsRequisitionsNoSplit
               : code == 8 ? R::WsDeleteRequisitions
                           : R::None;
    if (v == L"YOK_TBS")
        return code == 2     ? R::TbsRequisitionsSplit
               : code == 4   ? R::TbsRequisitionsNoSplit
               : code == 300 ? R::TbsUpdateOrders
                             : R::None;
    if (v == L"WUB_TARNEL")
        return code == 2   ? R::TarnelRequisitionsSplit
               : code == 4 ? R::TarnelRequisitionsNoSplit
               : code == 8 ? R::TarnelDeleteRequisitions
                           : R::None;
    if (v == L"SC_PM")
        return code == 32    ? R::PmNewModules
               : code == 64  ? R::PmMarkTransfer
               : code == 256 ? R::PmDeleteModules
                             : R::None;
    if (v == L"KORTE_MEIS")
        return code == 10   ? R::MovexStructure
               : code == 11 ? R::MovexItems
               : code == 12 ? R::MovexExecute
               : code == 13 ? R::MovexProduction
                            : R::None;
    // "YOK_TH" and every other variant: reservations.
    return code == 2 ? R::ReserveSplit : code == 4 ? R::ReserveNoSplit : code == 8 ? R::CleanReservations : R::None;
}

const wchar_t* zel_TableView::runErpExchange(ErpRun run, vc_Collection<zel_PropertyObject>& objects,
                                             vc_Collection<zel_PropertyObject>& errors)
{
    using R = ErpRun;
    const wchar_t* errorTitle = nullptr;
    switch (run) {
    case R::WsMaterials:
        ErpInterface().createRequisitionMaterials(objects);
        break;
    case R::WsRequisitionsSplit:
    case R::WsRequisitionsNoSplit:
        ErpInterface().createRequisitions(objects, run == R::WsRequisitionsSplit);
        break;
    case R::WsDeleteRequisitions:
        ErpInterface().deleteRequisitions(objects);
        break;
    case R::TbsRequisitionsSplit:
        CustomerErpInterface().createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects, true);
        break;
    case R::TbsRequisitionsNoSplit:
        CustomerErpInterface().createRequisition(vc_String(L"SAP_BANF_ANL_NCS"), objects, false);
        break;
    case R::TbsUpdateOrders:
        CustomerErpInterface().updateOrders(vc_String(L"SAP_BEST_UPDT"), objects);
        break;
    case R::TarnelRequisitionsSplit:
    case R::TarnelRequisitionsNoSplit:
        ErpInterface().createAttachmentRequisitions(objects, run == R::TarnelRequisitionsSplit);
        break;
    case R::TarnelDeleteRequisitions:
        ErpInterface().deleteAttachmentRequisitions(objects);
        break;
    case R::ReserveSplit:
    case R::ReserveNoSplit:
        SapMaterialExchange().createReservations(objects, run == R::ReserveSplit ? 1 : 2);
        break;
    case R::CleanReservations:
        SapMaterialExchange().cleanReservations(objects);
        break;
    case R::PmNewModules:
        MaintenanceErpInterface().runPmNewModify(objects, &errors);
        errorTitle = L"SAP_ERROR_OBJECTS";
        break;
    case R::PmMarkTransfer:
        MaintenanceErpInterface().markForTransfer(objects);
        break;
    case R::PmDeleteModules:
        MaintenanceErpInterface().runPmDelete(objects);
        break;
    case R::MovexStructure:
        owu_KM_VSKRMOVEX().sendProjectStructure(objects);
        break;
    case R::MovexItems:
        owu_KM_VSKRMOVEX().sendItems(objects, errors);
        errorTitle = L"MOVEX_ERROR_OBJECTS";
        break;
    case R::MovexExecute:
        owu_KM_VSKRMOVEX().sendExecution(objects);
        break;
    case R::MovexProduction:
        owu_KM_VSKRMOVEX().sendProduction(objects);
        break;
    case R::None:
        break;
    }
    return errorTitle;
}

void zel_TableView::onErpCommand(VMenuItem& item)
{
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<zel_PropertyObject> errors;
    const wchar_t* errorTitle = nullptr;
    {
        giu_BusyPhase busy;
        selectedObjects(objects);
        objects.sort(true, true, true);
        errorTitle = runErpExchange(erpRunFor(ErpInterface().sapSystem(), item.itemData()), objects, errors);
    }
    if (errorTitle != nullptr)
        showErpErrors(errors, errorTitle);
}

void zel_TableView::onErpMenuCommand(VMenuItem& item)
{
    giu_BusyPhase busy;
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    const int index = item.itemData();
    ErpInterface erp;
    vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
    if (index < 0 || index >= static_cast<int>(commands.count()) ||
        commands.at(static_cast<std::uint32_t>(index)) == nullptr)
        return;
    CustomSAPCommand* command = commands.at(static_cast<std::uint32_t>(index));
    if (command->interfaceType.wstr() == L"PDV-A")
        owu_VSKRPDVA().runCommand(objects, index);
    else
        erp.runSapExchange(objects, index, nullptr);
}
