// The popups of the objects the project tree and its table show, taken as a
// user takes them in the running information program (its own start-up, real
// right clicks and menu keys on the Qt widgets): the object's own entries come
// from the main view's popup builder in both windows. A document is marked as
// checked from its workflow submenu and the mark is read back after a
// restart; a customer command of the ERP submenu runs its flow; a drawing is
// opened; and the popup opens where the right button was pressed, far from
// the row's icon.

#include "VskrInfoUser_run.h"

#include "ErpInterface.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_User.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_objectpopups_test {

using namespace vskrinfo_user;

constexpr const wchar_t* kDocumentName = L"Check sheet";
constexpr const wchar_t* kDrawingName = L"Sheet 1";

// A tree row's popup, the entries taken one after the other.
Case treePopup(const char* name, const std::string& type, std::vector<std::wstring> path)
{
    Case c;
    c.name = name;
    c.via = Via::TreeContext;
    c.popupPath = std::move(path);
    c.before = [type](World& world) { pickTreeRowOfType(world, type); };
    return c;
}

// The picked tree row's object.
zel_PropertyObject* picked(World& world)
{
    return world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
}

class InfoObjectPopupsTest : public InfoUserRun {
protected:
    void SetUp() override
    {
        InfoUserRun::SetUp();
        makeDemo(12);
        // The demo's user is an administrator: the workflow marks take the
        // right to check documents.
        addObjectsAndRights();
        // The customer variant of the ERP settings with one of its commands:
        // the orders' update, whose parameter file names the customer's
        // interface; the bridge program notes that it was started.
        sap = dir.file("sap");
        std::filesystem::create_directories(sap);
        std::filesystem::create_directories(dir.file("calls"));
        const std::string bridge = dir.file("bridge.sh");
        std::ofstream(bridge) << "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; "
                                 "esac; done\ntouch \""
                              << dir.file("calls") << "/$(basename \"$ini\" .ini)\"\n";
        std::filesystem::permissions(bridge, std::filesystem::perms::owner_all);
        std::ofstream(sap + "/assign.txt") << "P_loid;LOID\r\nP_name;NAME\r\n";
        std::ofstream(sap + "/kqd_best_updt.ini")
            << "INTERFACETYPE=KQD-SAP\r\nFIELDS=LOID;NAME\r\nCAEFILE=orders-request.txt\r\n"
               "SAPFILE=orders-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\n"
               "DEFAULTFILE=default.txt\r\n";
        rewriteIni("SAP_BRIDGE_PROGRAM=" + bridge + "\n[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=KQD-SAP\n" +
                   "SAP_DEFAULT_PATH=" + sap + "\nMENU_SAP_CMD_KQD_BESTUP=kqd_best_updt.ini\n");
    }

    // A document and a drawing below the project; every user of the
    // network an administrator.
    void addObjectsAndRights()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        auto* project = static_cast<zel_Project*>(projects[0].get());
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        document->setType("ZEL-RDOC");
        document->setName(zel_UcString(kDocumentName));
        project->addSubObject(document, ow_LinkKind::STRUCTURE);
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        drawing->setType("CadDrawing");
        drawing->setName(zel_UcString(kDrawingName));
        project->addSubObject(drawing, ow_LinkKind::STRUCTURE);
        // The switches carry an order of the ERP system.
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (auto* object = static_cast<zel_WorldObject*>(objects[i].get()); object->type() == "ZEL-SWIT")
                object->setPropertyText(vc_String(L"SAP_RESNO"), vc_String(L"4711"), false);
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        const vc_String network = db->systemDbName();
        ASSERT_TRUE(db->connectDatabase(network));
        PLinkVstr users = PClassObject<ow_User>::Pointer()->select(network.asChar(), 1, PPredicate());
        ASSERT_GT(users.size(), 0u);
        for (std::size_t i = 0; i < users.size(); ++i)
            static_cast<ow_User*>(users[i].get())->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"1"), false);
        db->commit();
        db->closeSession(true);
    }

    // A sum object below the project: it stands for quantity objects of the
    // demo's default object, which it names by the text given.
    zel_WorldObject* addSumObject(const wchar_t* defaultObject, const wchar_t* quantity)
    {
        db->openSession();
        EXPECT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        EXPECT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        zel_WorldObject* sum = nullptr;
        if (projects.size() > 0) {
            sum = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-SUMO"), 2);
            sum->setName(zel_UcString(L"Pumps in stock"));
            sum->setPropertyText(vc_String(L"SUMOBJECT_TYPE"), vc_String(defaultObject), false);
            sum->setPropertyText(vc_String(L"SUMOBJECT_QUANTITY"), vc_String(quantity), false);
            static_cast<zel_Project*>(projects[0].get())->addSubObject(sum, ow_LinkKind::STRUCTURE);
        }
        db->commit();
        EXPECT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
        return sum;
    }

    void TearDown() override
    {
        // The ERP settings' commands and switches are read once per process.
        ErpInterface::forgetCustomCommands();
        zel_WorldObjectInfo::forgetRequisitionSettings();
        InfoUserRun::TearDown();
    }

    std::string sap;
};

// The workflow submenu of a document's row marks it as checked by the user;
// the mark is stored: the program started again reads it.
TEST_F(InfoObjectPopupsTest, ADocumentMarkedFromItsWorkflowSubmenuStaysMarkedAfterARestart)
{
    const std::string user = vc_Environment::userName().copyAsUTF8();
    Case mark =
        treePopup("document row: Workflow > Mark as checked", "ZEL-RDOC", {L"MENU_WORKFLOW", L"MENU_CHECKDOCUMENT"});
    mark.expected = [] { return "box:" + utf8(shown(L"I1003_CHECKED")); };
    mark.effect = [user](World& world) -> std::string {
        zel_PropertyObject* document = picked(world);
        const std::string checked = document != nullptr ? document->getPropertyValue(L"CHECKED").copyAsUTF8() : "";
        return checked == user ? "" : "the document's CHECKED is '" + checked + "'";
    };
    const std::vector<Case> first{mark};
    expectWalked(run(first), first);

    Case read;
    read.name = "after the restart: the document's mark";
    read.via = Via::Run;
    read.run = [](World& world) { pickTreeRowOfType(world, "ZEL-RDOC"); };
    read.effect = [user](World& world) -> std::string {
        zel_PropertyObject* document = picked(world);
        if (document == nullptr || vc_String(document->name().asWChar()).wstr() != kDocumentName)
            return "no document picked";
        const std::string checked = document->getPropertyValue(L"CHECKED").copyAsUTF8();
        const std::string date = document->getPropertyValue(L"CHECK_DATE").copyAsUTF8();
        if (checked != user)
            return "CHECKED is '" + checked + "'";
        return date.empty() ? "no CHECK_DATE" : "";
    };
    const std::vector<Case> second{read};
    expectWalked(run(second), second);
}

// The ERP submenu of a plant object's row in the tree offers the customer's
// commands; the orders' update runs its flow for the switch, which carries an
// order number: the exchange's request is written and the bridge program
// started, and a bridge that leaves no answer is reported.
TEST_F(InfoObjectPopupsTest, ACustomerCommandOfTheErpSubmenuRunsItsFlow)
{
    const std::string sapFolder = sap;
    Case erp = treePopup("switch row: KQD-SAP Interface > Update the SAP orders", "ZEL-SWIT",
                         {L"KQD-SAP Interface", L"MENU_SAP_CMD_KQD_BESTUP"});
    // The bridge of the test answers nothing: the user is told so.
    erp.expected = [] { return "box:" + utf8(shown(L"INFO_SAP_CUSTOMER_NO_RESULT")); };
    erp.effect = [sapFolder, this](World&) -> std::string {
        if (!std::filesystem::exists(sapFolder + "/orders-request.txt"))
            return "no request was written";
        return std::filesystem::exists(dir.file("calls/kqd_best_updt")) ? "" : "the bridge was not started";
    };
    const std::vector<Case> cases{erp};
    expectWalked(run(cases), cases);
}

// A sum object's row explodes it: the sum names the demo's default object,
// and the copies missing from the quantity come below it, without a message.
TEST_F(InfoObjectPopupsTest, ASumObjectExplodesFromItsRow)
{
    ASSERT_NE(addSumObject(vskrinfo::kDemoDefaultObject, L"3"), nullptr);
    Case explode = treePopup("sum object row: Explode sum object", "VCS-SUMO", {L"MENU_EXPLODESUMOBJ"});
    explode.effect = [](World& world) -> std::string {
        zel_PropertyObject* sum = picked(world);
        if (sum == nullptr || typeOf(sum) != "VCS-SUMO")
            return "the sum object's row is not picked";
        vc_Collection<zel_PropertyObject> below;
        sum->collectSubObjectsBySpec(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                     zel_TokenString(vskrinfo::kDemoDefaultType, ";"), zel_TokenString("", ";"));
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (vc_String(below.at(i)->name().asWChar()).wstr() != vskrinfo::kDemoDefaultObject)
                return "a copy below the sum is not the demo's default object";
        return below.count() == 3 ? "" : std::to_string(below.count()) + " copies below the sum, not 3";
    };
    const std::vector<Case> cases{explode};
    expectWalked(run(cases), cases);
}

// A drawing's row offers its file commands: opening it without a drawing
// program says why nothing opens.
TEST_F(InfoObjectPopupsTest, OpeningADrawingFromItsRowSaysWhyNothingOpens)
{
    Case open = treePopup("drawing row: Open drawing", "CadDrawing", {L"MENU_OPENDRAWING"});
    // The drawing has no file on disk (nor in the database).
    open.expected = [] {
        const std::string text = utf8(shown(L"INFO_DRAWING_IN_DB"));
        return "box:" + text.substr(0, text.find('%')) + "*";
    };
    const std::vector<Case> cases{open};
    expectWalked(run(cases), cases);
}

// A right click far right on a row opens the popup there, not at the row's
// icon: in the project tree window's tree. (The screen may make the popup
// open to the left of the pointer, its right edge there, when it does not
// fit to the right of it.)
TEST_F(InfoObjectPopupsTest, APopupOpensWhereTheRightButtonWasPressed)
{
    struct Place {
        QPoint pressed;
        QRect shown;
        int iconX = -1;
    };
    auto place = std::make_shared<Place>();
    Case c;
    c.name = "a right click far right on the picked tree row";
    c.via = Via::Run;
    c.run = [place](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr)
            return;
        const QRect row = view->visualRect(view->currentIndex());
        const QPoint at(view->viewport()->width() - 30, row.center().y());
        place->pressed = view->viewport()->mapToGlobal(at);
        place->iconX = view->viewport()->mapToGlobal(row.topLeft()).x();
        QCoreApplication::postEvent(view->viewport(),
                                    new QContextMenuEvent(QContextMenuEvent::Mouse, at, place->pressed));
    };
    c.expected = [] { return "popup:*"; };
    c.inspectPopup = [place](World&, const std::vector<std::string>&) {
        if (QWidget* menu = QApplication::activePopupWidget())
            place->shown = menu->geometry();
    };
    c.effect = [place](World&) -> std::string {
        const int x = place->pressed.x();
        if (place->shown.left() <= x && x <= place->shown.right() + 1 && place->pressed.x() - place->iconX > 200)
            return "";
        return "the popup covers x " + std::to_string(place->shown.left()) + " to " +
               std::to_string(place->shown.right()) + ", pressed at x " + std::to_string(x) + ", the row's icon at x " +
               std::to_string(place->iconX);
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_objectpopups_test
