// Which exchange a table's fixed ERP command starts for the configured SAP
// system, and the configured ERP commands by index.

#include "table_view_test_world.h"

#include "ErpInterface.h"

#include <cwchar>
#include <string>

namespace {

using tableviewtest::TableViewWorld;
using ErpRun = zel_TableView::ErpRun;

TEST(TableViewErp, TheVariantAndTheCodeChooseTheExchange)
{
    struct Case {
        const wchar_t* variant;
        int code;
        ErpRun run;
    };
    const Case cases[] = {
        {L"YOK_WS", 0, ErpRun::WsMaterials},
        {L"yok_ws", 2, ErpRun::WsRequisitionsSplit},  // compared in capitals
        {L"YOK_WS", 4, ErpRun::WsRequisitionsNoSplit},
        {L"YOK_WS", 8, ErpRun::WsDeleteRequisitions},
        {L"YOK_TBS", 2, ErpRun::TbsRequisitionsSplit},
        {L"YOK_TBS", 4, ErpRun::TbsRequisitionsNoSplit},
        {L"YOK_TBS", 300, ErpRun::TbsUpdateOrders},
        {L"WUB_TARNEL", 0, ErpRun::None},
        {L"WUB_TARNEL", 2, ErpRun::TarnelRequisitionsSplit},
        {L"WUB_TARNEL", 8, ErpRun::TarnelDeleteRequisitions},
        {L"YOK_TH", 2, ErpRun::ReserveSplit},
        {L"", 4, ErpRun::ReserveNoSplit},
        {L"OTHER", 8, ErpRun::CleanReservations},
        {L"SC_PM", 32, ErpRun::PmNewModules},
        {L"SC_PM", 64, ErpRun::PmMarkTransfer},
        {L"SC_PM", 256, ErpRun::PmDeleteModules},
        {L"SC_PM", 16, ErpRun::None},
        {L"KORTE_MEIS", 10, ErpRun::MovexStructure},
        {L"KORTE_MEIS", 11, ErpRun::MovexItems},
        {L"KORTE_MEIS", 12, ErpRun::MovexExecute},
        {L"KORTE_MEIS", 13, ErpRun::MovexProduction},
        {L"KORTE_MEIS", 2, ErpRun::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_TableView::erpRunFor(vc_String(c.variant), c.code), c.run)
            << std::string(c.variant, c.variant + std::wcslen(c.variant)) << " " << c.code;
    for (const wchar_t* variant : {L"YOK_WS", L"YOK_TBS", L"WUB_TARNEL", L"YOK_TH", L"SC_PM", L"KORTE_MEIS", L""})
        EXPECT_EQ(zel_TableView::erpRunFor(vc_String(variant), 301), ErpRun::None) << "the shipping info runs nowhere";
}

class TableViewErpCommands : public TableViewWorld {};

TEST_F(TableViewErpCommands, AConfiguredCommandThatIsGoneDoesNothing)
{
    ErpInterface::forgetCustomCommands();
    zel_TableView* view = newView();
    view->setObjects(&objects, 0, false);
    view->setCurrentCell(0, 0, false);
    const std::wstring before = view->rowObject(0)->getPropertyValue(L"TV_MEDIUM").wstr();
    for (int index : {-1, 0, 99}) {
        VMenuItem item(L"cmd", nullptr, index);
        view->onErpMenuCommand(item);
    }
    EXPECT_EQ(view->rowObject(0)->getPropertyValue(L"TV_MEDIUM").wstr(), before);
    EXPECT_FALSE(VNotifier::instance().isBusy()) << "the wait cursor ends on every path";
    ErpInterface::forgetCustomCommands();
}

// The transfer mark of the maintenance variant, chosen in any letter case,
// reaches the selected objects that have the mark and no other.
TEST_F(TableViewErpCommands, TheTransferMarkGoesToTheSelectedObjectsThatHaveIt)
{
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=sc_pm\n");
    zel_TableView* view = newView();
    view->setObjects(&objects, 0, false);
    zel_PropertyObject* marked = view->rowObject(0);
    zel_PropertyObject* plain = view->rowObject(1);
    zel_PropertyObject* notSelected = view->rowObject(2);
    marked->setPropertyText(vc_String(L"SAP_TRANSFER"), vc_String(L"0"), false);
    notSelected->setPropertyText(vc_String(L"SAP_TRANSFER"), vc_String(L"0"), false);
    view->setMultiSelect(1);
    view->tableModel()->setSelection(new int[3]{0, 1, -1});
    VMenuItem item(L"transfer", nullptr, 64);
    view->onErpCommand(item);
    EXPECT_EQ(marked->getPropertyValue(L"SAP_TRANSFER").wstr(), L"1");
    EXPECT_EQ(notSelected->getPropertyValue(L"SAP_TRANSFER").wstr(), L"0") << "not selected";
    EXPECT_FALSE(zel_OwnedProperty(plain, zel_UcString(L"SAP_TRANSFER"))) << "an object without the mark gets none";
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

}  // namespace
