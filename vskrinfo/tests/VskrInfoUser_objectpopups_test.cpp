// The popups of the objects the project tree and its table show, taken as a
// user takes them in the running information program (its own start-up, real
// right clicks and menu keys on the Qt widgets): the object's own entries come
// from the main view's popup builder in both windows. A document is marked as
// checked from its workflow submenu and the mark is read back after a
// restart; a customer command of the ERP submenu runs its flow; a drawing is
// opened; and the popup opens where the right button was pressed, far from
// the row's icon.

#include "VskrInfoStored.h"
#include "VskrInfoUser_run.h"
#include "VskrInfoUser_waits.h"
#include "VskrInfo_cells.h"

#include "ErpInterface.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_User.h"
#include "owu_PropertyObjectUtils.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_InfoErrorManager.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_RootProject.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"
#include "zel_XLayoutGraphic.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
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
        sapIni = "SAP_BRIDGE_PROGRAM=" + bridge + "\n[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=KQD-SAP\n" +
                 "SAP_DEFAULT_PATH=" + sap + "\nMENU_SAP_CMD_KQD_BESTUP=kqd_best_updt.ini\n";
        rewriteIni(sapIni);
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
    // demo's default object, which it names by the text given (none: the
    // sum names no object).
    zel_WorldObject* addSumObject(const wchar_t* defaultObject, const wchar_t* quantity,
                                  const std::vector<const char*>& below = {})
    {
        db->openSession();
        EXPECT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        EXPECT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        zel_WorldObject* sum = nullptr;
        if (projects.size() > 0) {
            sum = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-SUMO"), 2);
            sum->setName(zel_UcString(L"Pumps in stock"));
            if (defaultObject != nullptr)
                sum->setPropertyText(vc_String(L"SUMOBJECT_TYPE"), vc_String(defaultObject), false);
            sum->setPropertyText(vc_String(L"SUMOBJECT_QUANTITY"), vc_String(quantity), false);
            static_cast<zel_Project*>(projects[0].get())->addSubObject(sum, ow_LinkKind::STRUCTURE);
            for (const char* type : below)
                sum->addSubObject(new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2),
                                  ow_LinkKind::STRUCTURE);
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
    std::string sapIni;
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

// A command of the ERP submenu whose answer another party leaves as a file:
// when none came, the file dialog ("Select the result file to import") asks
// the user for it, in the folder it was awaited in; the file picked is read
// and its values go back into the object.
TEST_F(InfoObjectPopupsTest, AnAnswerThatDidNotComeIsPickedInTheFileDialogAndRead)
{
    std::ofstream(sap + "/plain.ini") << "FIELDS=P_loid;SAP_RESNO\r\nCAEFILE=plain-request.txt\r\n"
                                         "SAPFILE=plain-result.txt\r\n";
    // The entry's text is one of the language file's; its parameter file
    // names no customer interface, so it runs the general exchange.
    rewriteIni(sapIni + "MENU_SAP_CMD_KQD_SHIPUP=plain.ini\n");
    const std::string answer = dir.file("out") + "/picked.txt";
    const std::string sapFolder = sap;
    Case erp = treePopup("switch row: KQD-SAP Interface > a command answered by a file", "ZEL-SWIT",
                         {L"KQD-SAP Interface", L"MENU_SAP_CMD_KQD_SHIPUP"});
    erp.before = [answer](World& world) {
        pickTreeRowOfType(world, "ZEL-SWIT");
        zel_PropertyObject* object = picked(world);
        ow_Database* database = getDatabaseMgr()->getDatabase();
        const std::string loid = object != nullptr && database != nullptr ? database->loidText(object).asChar() : "";
        std::filesystem::create_directories(std::filesystem::path(answer).parent_path());
        std::ofstream(answer, std::ios::binary) << "P_loid;SAP_RESNO\r\n" << loid << ";4712\r\n";
    };
    erp.fileName = "picked.txt";
    erp.expected = [] { return "file:" + utf8(shown(L"TITLE_SELECTIMPORTFILE")); };
    erp.effect = [sapFolder, answer](World& world) -> std::string {
        if (!std::filesystem::exists(sapFolder + "/plain-request.txt"))
            return "no request was written";
        zel_PropertyObject* object = picked(world);
        const std::string order = object != nullptr ? object->getPropertyValue(L"SAP_RESNO").copyAsUTF8() : "";
        if (order != "4712")
            return "the switch's SAP_RESNO is '" + order + "'" +
                   (std::filesystem::exists(answer + ".bak") ? " (the answer was read and backed up)" : "");
        return std::filesystem::exists(answer + ".bak") ? "" : "the picked answer was not backed up";
    };
    // Asked again, the user cancels: the run ends and the object keeps what
    // it had.
    Case cancelled = treePopup("switch row: the same command, the file dialog cancelled", "ZEL-SWIT",
                               {L"KQD-SAP Interface", L"MENU_SAP_CMD_KQD_SHIPUP"});
    cancelled.expected = erp.expected;
    cancelled.effect = [](World& world) -> std::string {
        zel_PropertyObject* object = picked(world);
        const std::string order = object != nullptr ? object->getPropertyValue(L"SAP_RESNO").copyAsUTF8() : "";
        return order == "4712" ? "" : "the switch's SAP_RESNO is '" + order + "'";
    };
    const std::vector<Case> cases{erp, cancelled};
    expectWalked(run(cases), cases);
}

// The orders' update for an object that carries no order and has nothing
// below it: nothing is sent; the wait display shows the run's start text
// and, once the run is over, that it is ready (it showed nothing before).
TEST_F(InfoObjectPopupsTest, AnOrderUpdateWithNothingToSendShowsItsWaitAndItsEnd)
{
    static std::unique_ptr<WaitWatch> watch;
    Case erp = treePopup("a leaf's row: KQD-SAP Interface > Update the SAP orders", "",
                         {L"KQD-SAP Interface", L"MENU_SAP_CMD_KQD_BESTUP"});
    erp.before = [](World& world) {
        pickTreeRow(world, [](zel_PropertyObject* object) {
            vc_Collection<zel_PropertyObject> below;
            if (object == nullptr || typeOf(object) == "ZEL-SWIT" || dynamic_cast<zel_WorldObject*>(object) == nullptr)
                return false;
            object->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                            zel_TokenString("", ";"), zel_TokenString("", ";"));
            return below.count() == 0;
        });
        watch = std::make_unique<WaitWatch>();
    };
    erp.expected = [] { return std::string(); };
    erp.effect = [this](World&) -> std::string {
        if (watch == nullptr)
            return "the case did not begin";
        if (std::filesystem::exists(sap + "/orders-request.txt"))
            return "a request was written for an object without an order";
        if (!watch->sawText(utf8(shown(L"WAIT_START_SAP_UPDATE")), false) ||
            !watch->sawText(utf8(shown(L"WAIT_READY")), false))
            return "the wait was not shown: " + watch->describe();
        return "";
    };
    erp.after = [](World&) { watch.reset(); };
    const std::vector<Case> cases{erp};
    expectWalked(run(cases), cases);
}

// The orders' update whose bridge program keeps running: the wait display
// says that the ERP system's answer is awaited, and Escape pressed there
// ends the wait (and the bridge) long before the bridge would end; the user
// is told that the wait was cancelled and nothing changed.
TEST_F(InfoObjectPopupsTest, EscapeInTheWaitDisplayEndsTheWaitForTheBridge)
{
    std::ofstream(dir.file("bridge.sh")) << "#!/bin/sh\nsleep 60\ntouch \"" << dir.file("calls") << "/slept\"\n";
    static std::unique_ptr<WaitWatch> watch;
    static std::chrono::steady_clock::time_point begun;
    Case erp = treePopup("switch row: KQD-SAP Interface > Update the SAP orders, Escape while it waits", "ZEL-SWIT",
                         {L"KQD-SAP Interface", L"MENU_SAP_CMD_KQD_BESTUP"});
    erp.before = [](World& world) {
        pickTreeRowOfType(world, "ZEL-SWIT");
        begun = std::chrono::steady_clock::now();
        watch = std::make_unique<WaitWatch>();
        // Escape in the display, as the user presses it there, once it says
        // that the answer is awaited.
        watch->onSight([](const WaitSeen& seen) {
            static bool pressed = false;
            if (seen.text != utf8(shown(L"WAIT_FOR_ERP")))
                return;
            zel_InfoErrorManager* errors =
                dynamic_cast<zel_InfoErrorManager*>(ow_GlobalContext::instance().errorManager());
            QWidget* display = errors != nullptr ? vskrinfo_test::widgetOf(errors->waitDisplay()) : nullptr;
            if (display == nullptr || pressed)
                return;
            pressed = true;
            QTest::keyClick(display, Qt::Key_Escape);
        });
    };
    erp.expected = [] { return "box:" + utf8(shown(L"INFO_ERP_BRIDGE_CANCELLED")); };
    erp.effect = [this](World&) -> std::string {
        if (watch == nullptr)
            return "the case did not begin";
        if (std::chrono::steady_clock::now() - begun > std::chrono::seconds(40))
            return "the wait went on after Escape";
        if (std::filesystem::exists(dir.file("calls/slept")))
            return "the bridge ran to its end";
        return watch->sawText(utf8(shown(L"WAIT_FOR_ERP")), false) ? ""
                                                                   : "the wait was not shown: " + watch->describe();
    };
    erp.after = [](World&) { watch.reset(); };
    const std::vector<Case> cases{erp};
    expectWalked(run(cases), cases);
}

// A sum object that names no object cannot be exploded: the box says so in
// the whole language text, which the message takes as its argument (it
// was cut in its middle as a long path is).
TEST_F(InfoObjectPopupsTest, ASumObjectWithoutItsPropertiesSaysSoInTheWholeText)
{
    ASSERT_NE(addSumObject(nullptr, L"3"), nullptr);
    Case explode = treePopup("sum object row without a type: Explode sum object", "VCS-SUMO", {L"MENU_EXPLODESUMOBJ"});
    explode.expected = [] { return "box:" + utf8(shown(L"ERROR_PROPNOTSET")); };
    const std::vector<Case> cases{explode};
    expectWalked(run(cases), cases);
}

// A sum object's row explodes it: the sum names the demo's default object,
// and the copies missing from the quantity come below it, without a message.
// Two pumps are there already and a unit beside them, which does not count:
// quantity 5 gives 5 pumps.
TEST_F(InfoObjectPopupsTest, ASumObjectExplodesFromItsRow)
{
    ASSERT_NE(addSumObject(vskrinfo::kDemoDefaultObject, L"5",
                           {vskrinfo::kDemoDefaultType, vskrinfo::kDemoDefaultType, "ZEL-UNIT"}),
              nullptr);
    Case explode = treePopup("sum object row: Explode sum object", "VCS-SUMO", {L"MENU_EXPLODESUMOBJ"});
    explode.effect = [](World& world) -> std::string {
        zel_PropertyObject* sum = picked(world);
        if (sum == nullptr || typeOf(sum) != "VCS-SUMO")
            return "the sum object's row is not picked";
        const zel_TokenString pumps(vskrinfo::kDemoDefaultType, ";");
        vc_Collection<zel_PropertyObject> below;
        sum->collectSubObjectsBySpec(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, pumps, pumps);
        std::uint32_t copies = 0;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (vc_String(below.at(i)->name().asWChar()).wstr() == vskrinfo::kDemoDefaultObject)
                ++copies;
        if (copies != 3)
            return std::to_string(copies) + " copies of the demo's default object below the sum, not 3";
        vc_Collection<zel_PropertyObject> all;
        sum->collectSubObjectsBySpec(all, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TokenString("", ";"),
                                     zel_TokenString("", ";"));
        if (all.count() != 6)
            return std::to_string(all.count()) + " objects below the sum, not 5 pumps and the unit";
        return below.count() == 5 ? "" : std::to_string(below.count()) + " pumps below the sum, not 5";
    };
    const std::vector<Case> cases{explode};
    expectWalked(run(cases), cases);
}

// Extra > Show properties > Edit...: a cell of the table offers the two
// texts, hide and show, to choose from (nothing to type); the other one
// picked in its list, Enter and OK hide or show that property of that type.
TEST_F(InfoObjectPopupsTest, TheShowPropertiesTableOffersHideAndShowToChoose)
{
    static std::string seen;
    static std::string type;
    static bool wantHidden = false;
    seen = "the table was not looked at";
    type.clear();
    Case edit = menu("Extra > Show properties > Edit: a name hidden or shown by its choice",
                     {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_EDITSHOWPROPS"},
                     [] { return std::string("dialog:Tabelleallgemein"); });
    edit.confirm = true;
    edit.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* table = kit_cast<zel_TableView>(dialog.findControl(L"tableview"));
        QWidget* grid = table != nullptr ? vskrinfo_test::widgetOf(table->table()) : nullptr;
        if (grid == nullptr || !grid->isVisible() || table->rowCount() == 0)
            return false;
        // The first line with a name to hide or show.
        int row = 0;
        while (row < table->rowCount() && table->rowObject(row)->getPropertyValue(L"HIDE_P_name").wstr().empty())
            ++row;
        if (row == table->rowCount()) {
            seen = "no line has a name to hide or show";
            return true;
        }
        zel_PropertyObject* line = table->rowObject(row);
        type = line->type().asChar();
        const QString before = QString::fromStdWString(line->getPropertyValue(L"HIDE_P_name").wstr());
        if (!vskrinfo_test::openCell(*table, row, 1)) {
            seen = "no editor over the cell";
            return true;
        }
        zel_PropertyValueBox* choices = table->editLine() != nullptr ? table->editLine()->valueBox() : nullptr;
        auto* box = choices != nullptr ? qobject_cast<QComboBox*>(vskrinfo_test::widgetOf(choices)) : nullptr;
        if (box == nullptr || box->count() != 2 || box->itemText(0) != shown(L"VISIBILITY_HIDE") ||
            box->itemText(1) != shown(L"VISIBILITY_SHOW")) {
            seen = "the cell offers no choice of hide and show";
            return true;
        }
        // The other entry picked in the list, as a click on it picks it,
        // and Enter takes it.
        wantHidden = before != shown(L"VISIBILITY_HIDE");
        const int index = wantHidden ? 0 : 1;
        box->setCurrentIndex(index);
        emit box->activated(index);
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        seen.clear();
        return true;
    };
    edit.effect = [](World&) -> std::string {
        if (!seen.empty())
            return seen;
        ow_PropertyManager* manager = owu_PropertyObjectUtils::showPropertiesManager();
        ow_PropertyDefinition* name =
            manager != nullptr ? manager->definition("P_name", zel_String(type.c_str())) : nullptr;
        if (name == nullptr)
            return "no definition of P_name for " + type;
        vc_Collection<ow_PropertyDefinition> all;
        manager->collectDefinitions(all);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            if (std::string(all.at(i)->name().asChar()).rfind("HIDE_", 0) == 0)
                return std::string("the edit made the definition ") + all.at(i)->name().asChar();
        return name->isHidden() == wantHidden
                   ? ""
                   : std::string("P_name of ") + type + " is not " + (wantHidden ? "hidden" : "shown");
    };
    const std::vector<Case> cases{edit};
    expectWalked(run(cases), cases);
}

// A drawing's row offers its file commands: opening it without a drawing
// program says why nothing opens.
TEST_F(InfoObjectPopupsTest, OpeningADrawingFromItsRowSaysWhyNothingOpens)
{
    Case open = treePopup("drawing row: Open drawing", "CadDrawing", {L"MENU_OPENDRAWING"});
    // The drawing has no file on disk (nor in the database); its path, the
    // project's folder of this machine and the stored rest, reads in one form.
    open.expected = [] {
        const std::string text = utf8(shown(L"INFO_DRAWING_IN_DB"));
        return "box:" + text.substr(0, text.find('%')) + "*";
    };
    open.effect = [](World& world) -> std::string {
        for (const std::string& event : world.seen->events)
            if (event.rfind("box:", 0) == 0 && event.find('\\') != std::string::npos)
                return "the path in the box mixes separators: " + event;
        return std::string();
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

// ===== the project's members ====================================================================

// With user, a second user of the network, not a member of the demo's
// project; with linkDefinition, a default object of the user link in the
// definitions' object manager, which the demo's definitions lack.
void addToNetwork(ow_Database& db, bool user, bool linkDefinition)
{
    db.openSession();
    if (user) {
        const vc_String network = db.systemDbName();
        ASSERT_TRUE(db.connectDatabase(network));
        ASSERT_TRUE(db.setDefaultDatabase(network));
        zel_WorldObject* users = db.userManagerObject();
        ASSERT_NE(users, nullptr);
        auto* ann = new (PClassObject<ow_User>::Pointer()) ow_User();
        ann->setName(zel_UcString(L"ann"));
        ann->newUid();
        users->addSubObject(ann, ow_LinkKind::STRUCTURE);
    }
    if (linkDefinition) {
        const vc_String definitions = db.definitionDbName();
        ASSERT_TRUE(db.connectDatabase(definitions));
        ASSERT_TRUE(db.setDefaultDatabase(definitions));
        PLinkVstr managers = PClassObject<zel_ObjectManager>::Pointer()->select(definitions.asChar(), 1, PPredicate());
        ASSERT_GT(managers.size(), 0u);
        auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-ULNK"), 2);
        link->setObjectState(0);
        static_cast<zel_ObjectManager*>(managers[0].get())->addDefaultObject(link);
    }
    db.commit();
    db.closeSession(true);
}

// Project row > Add user: the offer's table lists the network's user who
// is no member yet; the user clicks the line and OK.
Case addUserChoosingTheFirstLine(const char* name, std::function<std::string()> expected)
{
    Case c = treePopup(name, "Project", {L"MENU_ADDUSER"});
    c.expected = std::move(expected);
    c.confirm = true;
    c.inDialog = [](World& world, zel_InfoObject& dialog) {
        auto* table = dynamic_cast<zel_TableDialog*>(&dialog);
        zel_TableView* view = table != nullptr ? table->tableView() : nullptr;
        auto* grid = view != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(view->table())) : nullptr;
        if (grid == nullptr || !grid->isVisible() || grid->model()->rowCount() == 0)
            return false;
        world.inside = view->rowCount() == 1 && std::wstring(view->rowObject(0)->name().asWChar()) == L"ann"
                           ? std::string()
                           : "the offer is not ann alone (" + std::to_string(view->rowCount()) + " lines)";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(0, 0)).center());
        QApplication::processEvents();
        return true;
    };
    return c;
}

// The project's links of users by name|P_uid, "" when none.
std::wstring userLinks(World& world)
{
    std::wstring made;
    zel_PropertyObject* project = picked(world);
    if (project == nullptr)
        return L"no project";
    vc_Collection<zel_PropertyObject> links;
    project->collectSubObjectsBySpec(links, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-ULNK", ";"),
                                     zel_TokenString("", ";"));
    for (std::uint32_t i = 0; i < links.count(); ++i)
        if (links.at(i) != nullptr && std::wstring(links.at(i)->name().asWChar()) == L"ann")
            made += L"ann|" + links.at(i)->getPropertyValue(L"P_uid").wstr();
    return made;
}

// The member entries of the project's popup, as an administrator takes
// them: with no role in the network and every user a member the user is
// told there is nothing to add; a new user chosen from the offer is linked
// with the user's identity, and where the definitions have nothing to make
// the link of, the user is told so.
TEST_F(InfoObjectPopupsTest, TheProjectsMemberEntriesLinkAChosenUserOrSayWhyNot)
{
    Case roles = treePopup("project row: Add role, no role in the network", "Project", {L"MENU_ADDROLE"});
    roles.expected = [] { return "box:" + utf8(shown(L"SYSWARNING_NO_MORE_ROLES")); };
    Case users = treePopup("project row: Add user, every user a member", "Project", {L"MENU_ADDUSER"});
    users.expected = [] { return "box:" + utf8(shown(L"SYSWARNING_NO_MORE_USERS")); };
    const std::vector<Case> nothing{roles, users};
    expectWalked(run(nothing), nothing);

    addToNetwork(*db, true, false);
    Case undefined = addUserChoosingTheFirstLine("project row: Add user, ann chosen, no link definition",
                                                 [] { return "box:" + utf8(shown(L"INFO_NO_USERLINK_DEFINITION")); });
    undefined.effect = [](World& world) -> std::string {
        if (!world.inside.empty())
            return world.inside;
        return userLinks(world).empty() ? "" : "ann was linked";
    };
    const std::vector<Case> refused{undefined};
    expectWalked(run(refused), refused);

    addToNetwork(*db, false, true);
    Case linked = addUserChoosingTheFirstLine("project row: Add user, ann chosen and linked",
                                              [] { return std::string("dialog:Tabelleallgemein"); });
    linked.effect = [](World& world) -> std::string {
        if (!world.inside.empty())
            return world.inside;
        const std::wstring made = userLinks(world);
        if (made.size() <= std::wstring(L"ann|").size())
            return "ann's link: '" + vc_String(made.c_str()).copyAsUTF8() + "'";
        return world.seen != nullptr && world.seen->hasPrefix("box:") ? "a box came: " + world.seen->text() : "";
    };
    const std::vector<Case> chosen{linked};
    expectWalked(run(chosen), chosen);
}

// Project row > Set visibility: the chooser offers the users of the system
// database; ann chosen and OK, the project's access list names her, and
// with "yes" to hiding the objects below, theirs names her too.
TEST_F(InfoObjectPopupsTest, TheVisibilityChosenForAProjectIsItsAccessListAndThatOfItsObjects)
{
    addToNetwork(*db, true, false);
    static std::wstring annWord;
    Case c =
        treePopup("project row: Set visibility, ann chosen, the objects below too", "Project", {L"MENU_SETVISIBILITY"});
    c.expected = [] { return "box:" + utf8(shown(L"ASK_HIDESUBOBJS")); };
    c.answer = L"BUTTON_YES";
    c.confirm = true;
    c.inDialog = [](World& world, zel_InfoObject& dialog) {
        auto* table = dynamic_cast<zel_TableDialog*>(&dialog);
        zel_TableView* view = table != nullptr ? table->tableView() : nullptr;
        auto* grid = view != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(view->table())) : nullptr;
        if (grid == nullptr || !grid->isVisible())
            return false;
        if (grid->model()->rowCount() == 0)
            return false;
        int row = -1;
        for (int i = 0; i < view->rowCount(); ++i)
            if (std::wstring(view->rowObject(i)->name().asWChar()) == L"ann")
                row = i;
        if (row < 0) {
            world.inside = "ann is not offered (" + std::to_string(view->rowCount()) + " lines)";
            return true;
        }
        world.inside.clear();
        annWord = view->rowObject(row)->getPropertyValue(L"P_uid").wstr();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, 0)).center());
        QApplication::processEvents();
        return true;
    };
    c.effect = [](World& world) -> std::string {
        if (!world.inside.empty())
            return world.inside;
        if (annWord.empty())
            return "ann has no uid";
        zel_PropertyObject* project = picked(world);
        if (project == nullptr)
            return "no project picked";
        const std::wstring acl = project->getPropertyValue(L"P_acl").wstr();
        if (acl != annWord)
            return "the project's P_acl is '" + vc_String(acl.c_str()).copyAsUTF8() + "'";
        vc_Collection<zel_PropertyObject> below;
        project->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                         zel_TokenString("", ";"), zel_TokenString("", ";"));
        if (below.count() == 0)
            return "nothing below the project";
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i)->getPropertyValue(L"P_acl").wstr() != annWord)
                return "the P_acl of a " + typeOf(below.at(i)) + " below is '" +
                       below.at(i)->getPropertyValue(L"P_acl").copyAsUTF8() + "'";
        return "";
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

// The first row below a plant's row dragged with Ctrl held onto the plant's
// row: the copy dialog asks what goes along; confirmed, the plant has one
// more object of that type below it.
TEST_F(InfoObjectPopupsTest, ACopyDroppedInTheTreeAsksTheCopyDialogAndPastesTheCopy)
{
    static zel_PropertyObject* plant = nullptr;
    static std::string copiedType;
    const auto ofTheTypeBelow = [] {
        int count = 0;
        vc_Collection<zel_PropertyObject> below;
        if (plant != nullptr)
            plant->collectSubObjects(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                     zel_TypeNumberList());
        for (std::uint32_t i = 0; i < below.count(); ++i)
            count += typeOf(below.at(i)) == copiedType ? 1 : 0;
        return count;
    };
    Case c;
    c.name = "tree: the plant's first object dragged with Ctrl onto the plant, the copy dialog confirmed";
    c.via = Via::Run;
    c.expected = [] { return std::string("dialog:CopyDialog"); };
    c.confirm = true;
    c.before = [ofTheTypeBelow](World& world) {
        plant = nullptr;
        if (!pickTreeRowOfType(world, "ZEL-PLNT"))
            return;
        QTreeView* view = world.treeView();
        const QModelIndex plantRow = view->currentIndex();
        if (view->model()->rowCount(plantRow) == 0)
            return;
        plant = picked(world);
        view->setCurrentIndex(view->model()->index(0, 0, plantRow));
        copiedType = typeOf(picked(world));
        world.numberBefore = ofTheTypeBelow();
    };
    c.run = [](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr || plant == nullptr || !view->currentIndex().isValid())
            return;
        QWidget* viewport = view->viewport();
        const QPoint from = view->visualRect(view->currentIndex()).center();
        const QPoint to = view->visualRect(view->currentIndex().parent()).center();
        postMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        postMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        postMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        postMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    };
    c.effect = [ofTheTypeBelow](World& world) -> std::string {
        if (plant == nullptr)
            return "no plant with an object below it in the tree";
        const int now = ofTheTypeBelow();
        return now == world.numberBefore + 1 ? ""
                                             : copiedType + " below the plant: " + std::to_string(world.numberBefore) +
                                                   " -> " + std::to_string(now);
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

// With the add-object submenu switched on, a plant's row offers what the
// demo's object manager lets a user add below a plant; the pump chosen
// there is a new pump below the plant, shown and picked in the tree. A
// pump's row, which no rule names as an owner, gets the submenu greyed.
TEST_F(InfoObjectPopupsTest, TheAddObjectSubmenuAddsTheChosenTypeBelowThePlant)
{
    wintest::ScopedEnv mhlv("MHLV", "ON");
    static zel_PropertyObject* plant = nullptr;
    Case add = treePopup("plant row: Add object > Pump", "ZEL-PLNT", {L"MENU_ADD_OBJECT", L"ZEL-PUMP"});
    add.inspectPopup = [](World&, const std::vector<std::string>& entries) {
        // Both types of the rule are offered.
        const std::string submenu = utf8(plain(shown(L"MENU_ADD_OBJECT"))) + " > ";
        for (const wchar_t* type : {L"ZEL-PUMP", L"ZEL-VALV"})
            EXPECT_NE(std::find(entries.begin(), entries.end(), submenu + utf8(plain(shown(type)))), entries.end())
                << "no entry " << utf8(shown(type)) << " below " << submenu;
    };
    add.before = [](World& world) {
        pickTreeRowOfType(world, "ZEL-PLNT");
        plant = picked(world);
        vc_Collection<zel_PropertyObject> below;
        if (plant != nullptr)
            plant->collectSubObjects(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                     zel_TypeNumberList());
        world.numberBefore = int(below.count());
    };
    add.effect = [](World& world) -> std::string {
        if (plant == nullptr)
            return "no plant picked";
        vc_Collection<zel_PropertyObject> below;
        plant->collectSubObjects(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                 zel_TypeNumberList());
        if (int(below.count()) != world.numberBefore + 1)
            return "objects below the plant: " + std::to_string(world.numberBefore) + " -> " +
                   std::to_string(below.count()) + ", picked: " + typeOf(picked(world));
        zel_PropertyObject* made = picked(world);
        if (typeOf(made) != "ZEL-PUMP")
            return "the tree picks a '" + typeOf(made) + "', not the new pump";
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i) == made)
                return "";
        return "the picked pump is not below the plant";
    };
    Case refused = treePopup("pump row: Add object, no rule for a pump", "ZEL-PUMP", {L"MENU_ADD_OBJECT"});
    refused.greyed = true;
    refused.greyedWhy = true;
    refused.expected = [] { return "why:" + utf8(shown(L"MENUWHY_NOADDTYPES")); };
    const std::vector<Case> cases{add, refused};
    expectWalked(run(cases), cases);
}

// ===== the plant objects' own dialogs and the cable sets ========================================

// An object's name as the tests name it.
std::wstring nameOf(zel_PropertyObject* object)
{
    return object != nullptr ? vc_String(object->name().asWChar()).wstr() : std::wstring();
}

bool isNamed(zel_PropertyObject* object, const std::string& type, const std::wstring& name)
{
    return typeOf(object) == type && nameOf(object) == name;
}

// The entry that opens the object's dialog: "Edit" and the type's text.
std::wstring editEntry(const wchar_t* type)
{
    return QString(plain(shown(L"TEXT_EDIT"))).replace(QStringLiteral("%s"), plain(shown(type))).toStdWString();
}

// A popup of the tree row of the type and name, the entries taken one after
// the other.
Case treeRowPopup(const char* name, std::string type, std::wstring row, std::vector<std::wstring> path)
{
    Case c;
    c.name = name;
    c.via = Via::TreeContext;
    c.popupPath = std::move(path);
    c.before = [type, row](World& world) {
        pickTreeRow(world, [&](zel_PropertyObject* object) { return isNamed(object, type, row); });
    };
    return c;
}

// A right click on the table's row of the type and name once the table
// shows it (it follows the tree's pick), as a user clicks once the row is
// there; tried for two seconds.
void rightClickTableRowOnceThere(World& world, const std::string& type, const std::wstring& name, int tries = 100)
{
    const int row = tableRowWhere(world, [&](zel_PropertyObject* object) { return isNamed(object, type, name); });
    if (row >= 0 || tries <= 1) {
        rightClickTableRow(world, row);
        return;
    }
    QTimer::singleShot(20, qApp,
                       [&world, type, name, tries] { rightClickTableRowOnceThere(world, type, name, tries - 1); });
}

// A popup of a row of the table below the tree: the tree row of the owner
// picked (the table shows what is below it), then a right click on the
// table's row of the type and name.
Case tableRowPopup(const char* name, std::string ownerType, std::wstring owner, std::string type, std::wstring row,
                   std::vector<std::wstring> path)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.popupPath = std::move(path);
    c.before = [ownerType, owner](World& world) {
        pickTreeRow(world, [&](zel_PropertyObject* object) { return isNamed(object, ownerType, owner); });
    };
    c.run = [type, row](World& world) { rightClickTableRowOnceThere(world, type, row); };
    return c;
}

// The plant objects of the dialogs' cases, below the demo's project:
// - a group of cable sets with the set "CS-1" of three countable cables, two
//   of them also below the area "Field" (used outside the set), one only in
//   the set;
// - the cabinet "CA" with the area "A1" of the terminal rows "X1" and "X2"
//   (one way between them), and the ring of the areas "N0" to "N3" in their
//   cabinets, one row each, whose wires give two ways from "N0" to "N3";
// - the pipeline "L-100" whose pipe has its layout in the drawing "Layout 1".
// The Quintar switch is on (the cable-set, way and work-copy entries), and
// a revision writes into an export folder.
class InfoObjectDialogsTest : public InfoObjectPopupsTest {
protected:
    std::string extraIni() const override { return "QUINTAR=ON\n"; }

    void SetUp() override
    {
        InfoObjectPopupsTest::SetUp();
        std::filesystem::create_directories(dir.file("revisions"));
        rewriteIni(sapIni + "[REVISION_EXPORT]\nEXPORTPATH=" + dir.file("revisions") + "\n");
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        project = static_cast<zel_Project*>(projects[0].get());
        addCableSet();
        addWays();
        addPipeline();
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }

    zel_WorldObject* make(const char* type, const wchar_t* name, zel_PropertyObject* below, int kind = 2)
    {
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), kind);
        made->setName(zel_UcString(name));
        project->addWorldObject(made);
        if (below != nullptr)
            below->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    static void set(zel_PropertyObject* object, const wchar_t* property, const wchar_t* value)
    {
        object->setPropertyText(vc_String(property), vc_String(value), false);
    }
    static zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
    {
        if (zel_ConnectionPoint* found = owner->findConnectionPoint(zel_String(vc_String(name).asChar())))
            return found;
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    }

    void addCableSet()
    {
        zel_WorldObject* group = make("VCE-CSGP", L"Cable sets", project);
        zel_WorldObject* set_ = make("ZEL-CSET", L"CS-1", group);
        zel_WorldObject* field = make("ZEL-AREA", L"Field", project);
        for (const auto& [name, number, outside] :
             {std::tuple{L"W-1", L"4711.1", true}, {L"W-2", L"4711.2", true}, {L"W-3", L"4712.1", false}}) {
            zel_WorldObject* cable = make("ZEL-ECAB", name, set_);
            set(cable, L"OJM_CALCCABLENO", number);
            set(cable, L"COUNTABLEFLAG", L"1");
            set(cable, L"OJM_PCIRCCOUNTER", L"");
            if (outside)
                field->addSubObject(cable, ow_LinkKind::STRUCTURE);
        }
    }

    // An area in its own cabinet (with the cabinet's group of its inner
    // cables), its rows below it.
    zel_WorldObject* area(const wchar_t* name, const wchar_t* number)
    {
        zel_WorldObject* cabinet = make("ZEL-CABI", (std::wstring(L"C") + name).c_str(), project);
        make("VCE-RCAB", L"RCAB", cabinet, 1);
        zel_WorldObject* made = make("ZEL-AREA", name, cabinet);
        set(made, L"AREA_NO", number);
        return made;
    }
    zel_WorldObject* row(zel_WorldObject* in, const wchar_t* device)
    {
        zel_WorldObject* made = make("ZEL-TROW", device, in);
        set(made, L"DEVICE", device);
        return made;
    }
    void addWays()
    {
        zel_WorldObject* a1 = area(L"A1", L"1");
        row(a1, L"X1");
        row(a1, L"X2");
        // The ring: a wire from point A of a terminal of one row to point E
        // of a terminal of the next.
        std::vector<zel_WorldObject*> rows;
        for (int i = 0; i < 4; ++i) {
            const std::wstring name = L"N" + std::to_wstring(i);
            rows.push_back(row(area(name.c_str(), std::to_wstring(10 + i).c_str()), name.c_str()));
        }
        for (const auto& [a, b] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}}) {
            const std::wstring id = std::to_wstring(a) + L">" + std::to_wstring(b);
            zel_WorldObject* from = make("ZEL-TERM", id.c_str(), rows[std::size_t(a)]);
            zel_WorldObject* to = make("ZEL-TERM", id.c_str(), rows[std::size_t(b)]);
            for (zel_WorldObject* terminal : {from, to}) {
                set(terminal, L"TERM_ID", id.c_str());
                point(terminal, L"A");
                point(terminal, L"E");
            }
            zel_WorldObject* wire = make("ZEL-WIRE", (L"W" + id).c_str(), nullptr);
            point(wire, L"1")->connect(point(from, L"A"));
            point(wire, L"2")->connect(point(to, L"E"));
        }
    }

    void addPipeline()
    {
        zel_WorldObject* pipeline = make("ZEL-PLIN", L"L-100", project);
        zel_WorldObject* pipe = make("ZEL-PIPE", L"P-100", pipeline);
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        drawing->setType("CadDrawing");
        drawing->setName(zel_UcString(L"Layout 1"));
        project->addSubObject(drawing, ow_LinkKind::STRUCTURE);
        auto* layout = new (PClassObject<zel_XLayoutGraphic>::Pointer()) zel_XLayoutGraphic;
        pipe->addObjectGraphic(layout);
        drawing->addXCadObject(layout);
    }

    zel_Project* project = nullptr;
};

// The cable set's objects as the running program has them: each cable's
// counter by name ("gone" for a cable that is no longer in the set).
std::map<std::wstring, std::wstring> cableCounters(World& world)
{
    std::map<std::wstring, std::wstring> counters{{L"W-1", L"gone"}, {L"W-2", L"gone"}, {L"W-3", L"gone"}};
    if (!pickTreeRow(world, [](zel_PropertyObject* object) { return isNamed(object, "ZEL-CSET", L"CS-1"); }))
        return counters;
    vc_Collection<zel_PropertyObject> cables;
    world.tree()->currentObject()->collectSubObjects(cables, ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                                     zel_TypeNumberList());
    for (std::uint32_t i = 0; i < cables.count(); ++i)
        counters[nameOf(cables.at(i))] = cables.at(i)->getPropertyValue(L"OJM_PCIRCCOUNTER").wstr();
    return counters;
}

std::string countersAre(World& world, const std::map<std::wstring, std::wstring>& wanted)
{
    const std::map<std::wstring, std::wstring> now = cableCounters(world);
    if (now == wanted)
        return "";
    std::string text = "the counters are";
    for (const auto& [name, counter] : now)
        text += " " + vc_String(name.c_str()).copyAsUTF8() + "=" + vc_String(counter.c_str()).copyAsUTF8();
    return text;
}

// The cable set's entries: its numbering brought up to date from the
// table's popup (the countable cables of each prefix numbered 1, 2, ...),
// then cleaned from the tree's popup (the cable that nothing outside the set
// uses goes); saved, and read back after a restart.
TEST_F(InfoObjectDialogsTest, TheCableSetsNumberingAndCleaningAreStored)
{
    const std::map<std::wstring, std::wstring> numbered{{L"W-1", L"1"}, {L"W-2", L"2"}, {L"W-3", L"1"}};
    const std::map<std::wstring, std::wstring> cleaned{{L"W-1", L"1"}, {L"W-2", L"2"}, {L"W-3", L"gone"}};
    Case update = tableRowPopup("table row of the cable set: Update cable set", "VCE-CSGP", L"Cable sets", "ZEL-CSET",
                                L"CS-1", {L"MENU_UPDATECSET"});
    update.expected = [] { return "popup:*"; };
    update.effect = [numbered](World& world) { return countersAre(world, numbered); };
    Case clean = treeRowPopup("tree row of the cable set: Clean cable set", "ZEL-CSET", L"CS-1", {L"MENU_CLEANCSET"});
    clean.expected = [] { return "popup:*"; };
    clean.effect = [cleaned](World& world) { return countersAre(world, cleaned); };
    const std::vector<Case> first{update, clean, menu("File > Save", {L"MENU_FILE", L"MENU_SAVE"}, [] { return ""; })};
    expectWalked(run(first), first);

    Case read;
    read.name = "after the restart: the cable set as stored";
    read.via = Via::Run;
    read.effect = [cleaned](World& world) { return countersAre(world, cleaned); };
    const std::vector<Case> second{read};
    expectWalked(run(second), second);
}

// In the tree dialog that chooses the way's end: the user clicks the
// terminal row of the name; false while the dialog's tree does not show it.
std::function<bool(World&, zel_InfoObject&)> clickTheEnd(std::wstring row)
{
    return [row](World&, zel_InfoObject& dialog) {
        auto* chooser = dynamic_cast<zel_TreeDialog*>(&dialog);
        QTreeView* view = chooser != nullptr ? vskrinfo_test::treeViewOf(chooser->treeView()) : nullptr;
        if (view == nullptr || !view->isVisible())
            return false;
        view->expandAll();
        for (const QModelIndex& index : vskrinfo_test::rowsOf(view)) {
            view->scrollTo(index);
            view->setCurrentIndex(index);
            if (isNamed(chooser->selectedObject(), "ZEL-TROW", row)) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
                return true;
            }
        }
        return false;
    };
}

// The way search from a terminal row: its end chosen in the tree dialog and
// taken with its End button.
Case waySearch(Case c, std::wstring end)
{
    c.inDialog = clickTheEnd(std::move(end));
    c.dialogButtons = {L"endbutton"};
    return c;
}

std::function<std::string()> dialogOf(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}

// The dialogs that a plant object's own entries open, each from the project
// tree's or the table's popup as the user takes it: the status and revision
// dialogs and the export of a revised object (workflow), the drawings of a
// pipeline's layouts, a property's definition (from a property row of the
// object dialog the popup's Edit opens), the way search's dialogs (one way,
// several ways, the name of the way taken) and the configuration of a cable
// set.
TEST_F(InfoObjectDialogsTest, EachDialogOpensFromTheTreesOrTheTablesPopup)
{
    std::vector<Case> cases;
    {
        Case c = treePopup("tree row of a plant: Workflow > Check revision", "ZEL-PLNT",
                           {L"MENU_WORKFLOW", L"MENU_CHECK_REV"});
        c.expected = dialogOf("CheckRevision");
        cases.push_back(c);
    }
    {
        Case c = tableRowPopup("table row of a cable: Workflow > Check status", "ZEL-AREA", L"Field", "ZEL-ECAB",
                               L"W-1", {L"MENU_WORKFLOW", L"MENU_CHECK_STAT"});
        c.expected = dialogOf("CheckStatus");
        cases.push_back(c);
    }
    {
        // The revision taken with OK goes to the export folder: its dialog.
        Case c = treeRowPopup("tree row of the pipeline: Workflow > Check revision, OK", "ZEL-PLIN", L"L-100",
                              {L"MENU_WORKFLOW", L"MENU_CHECK_REV"});
        c.dialogButton = L"okbutton";
        c.expected = dialogOf("CheckKonfigExport");
        cases.push_back(c);
    }
    {
        Case c = treeRowPopup("tree row of the pipeline: Open layouts", "ZEL-PLIN", L"L-100", {L"MENU_OPENLAYOUTS"});
        c.expected = dialogOf("LayoutGraphics");
        cases.push_back(c);
    }
    {
        Case c = tableRowPopup("table row of a cable: Edit, a property row's View property", "ZEL-AREA", L"Field",
                               "ZEL-ECAB", L"W-2", {editEntry(L"ZEL-ECAB")});
        c.inDialog = [](World&, zel_InfoObject& dialog) { return rightClickPropertyRow(dialog, 0); };
        c.dialogPopupPaths = {{L"MENU_VIEWPROPERTY"}};
        c.expected = dialogOf("Propertyedit");
        cases.push_back(c);
    }
    {
        Case c = waySearch(
            treeRowPopup("tree row X1: Start way search to X2", "ZEL-TROW", L"X1", {L"MENU_STARTWAYSEARCH"}), L"X2");
        c.expected = dialogOf("WayDetails");
        cases.push_back(c);
    }
    {
        Case c = waySearch(treeRowPopup("tree row X1: Start way search to X2, the way taken", "ZEL-TROW", L"X1",
                                        {L"MENU_STARTWAYSEARCH"}),
                           L"X2");
        c.dialogButton = L"okbutton";
        c.expected = dialogOf("WaySelect");
        cases.push_back(c);
    }
    {
        Case c = waySearch(tableRowPopup("table row N0: Start way search to N3", "ZEL-AREA", L"N0", "ZEL-TROW", L"N0",
                                         {L"MENU_STARTWAYSEARCH"}),
                           L"N3");
        c.expected = dialogOf("WayResults");
        cases.push_back(c);
    }
    {
        Case c = tableRowPopup("table row of the cable set: Select cable set configuration", "VCE-CSGP", L"Cable sets",
                               "ZEL-CSET", L"CS-1", {L"MENU_SELECTCSET"});
        c.expected = dialogOf("SelectConfiguration");
        cases.push_back(c);
    }
    expectWalked(run(cases), cases);
}

// A popup on several rows of the table: the plant object's parent submenu
// offers the other selected objects too; choosing one opens its dialog.
TEST_F(InfoObjectDialogsTest, APopupOnSeveralTableRowsOpensAnotherSelectedObject)
{
    Case c;
    c.name = "table rows W-1 and W-2 selected: Edit parent > W-2";
    c.via = Via::Run;
    c.before = [](World& world) {
        pickTreeRow(world, [](zel_PropertyObject* object) { return isNamed(object, "ZEL-AREA", L"Field"); });
    };
    c.run = [](World& world) {
        QTableView* grid = tableGrid(world);
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 2)
            return;
        const QPoint first = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, first);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        rightClickAt(grid->viewport(), first);
    };
    c.popupPath = {L"MENU_EDITMAJOR", (plain(shown(L"ZEL-ECAB")) + QStringLiteral(": W-2")).toStdWString()};
    c.expected = dialogOf("ZElHTObject");
    c.inside = [](zel_InfoObject& dialog) {
        return nameOf(dialog.object()) == L"W-2"
                   ? std::string()
                   : "the dialog shows " + vc_String(nameOf(dialog.object()).c_str()).copyAsUTF8();
    };
    c.effect = [](World& world) { return world.inside; };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

// ===== terminals from the table ================================================================

// The terminal strip "X9" below the project with the terminals T-1 to T-4,
// numbered 01 to 04.
class InfoTableTerminalsTest : public InfoObjectDialogsTest {
protected:
    void SetUp() override
    {
        InfoObjectDialogsTest::SetUp();
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        project = static_cast<zel_Project*>(projects[0].get());
        zel_WorldObject* strip = make("ZEL-TROW", L"X9", project);
        set(strip, L"DEVICE", L"X9");
        for (int i = 1; i <= 4; ++i) {
            zel_WorldObject* terminal = make("ZEL-TERM", (L"T-" + std::to_wstring(i)).c_str(), strip);
            set(terminal, L"TERM_ID", (L"0" + std::to_wstring(i)).c_str());
        }
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
};

// The strip's terminals in the running program, by name: their numbers.
std::string terminalsAre(World& world, const std::map<std::wstring, std::wstring>& wanted)
{
    if (!pickTreeRow(world, [](zel_PropertyObject* object) { return isNamed(object, "ZEL-TROW", L"X9"); }))
        return "the strip X9 is not in the tree";
    vc_Collection<zel_PropertyObject> terminals;
    world.tree()->currentObject()->collectSubObjects(terminals, ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                                     zel_TypeNumberList());
    std::map<std::wstring, std::wstring> now;
    for (std::uint32_t i = 0; i < terminals.count(); ++i)
        now[nameOf(terminals.at(i))] = terminals.at(i)->getPropertyValue(L"TERM_ID").wstr();
    if (now == wanted)
        return "";
    std::string text = "the terminals are";
    for (const auto& [name, number] : now)
        text += " " + vc_String(name.c_str()).copyAsUTF8() + "=" + vc_String(number.c_str()).copyAsUTF8();
    return text;
}

// Delete terminals from the popup of a terminal's row in the table beside
// the tree: the question, answered no, keeps the strip; answered yes, the
// terminal goes and the strip's later terminals close the gap, keeping
// their two digits; saved, and read back after a restart.
TEST_F(InfoTableTerminalsTest, DeletingATerminalFromTheTableClosesTheGapInItsStrip)
{
    const std::map<std::wstring, std::wstring> before{
        {L"T-1", L"01"}, {L"T-2", L"02"}, {L"T-3", L"03"}, {L"T-4", L"04"}};
    const std::map<std::wstring, std::wstring> after{{L"T-1", L"01"}, {L"T-3", L"02"}, {L"T-4", L"03"}};
    // The question names no objects: its argument is empty.
    const auto question = [] {
        return "box:" + utf8(shown(L"ASK_OBJ_DELETE").replace(QStringLiteral("%s"), QString()));
    };
    Case no = tableRowPopup("table row T-2: Delete terminals, no", "ZEL-TROW", L"X9", "ZEL-TERM", L"T-2",
                            {L"MENU_DELETETERMS"});
    no.answer = L"TEXT_NO";
    no.expected = question;
    no.effect = [before](World& world) { return terminalsAre(world, before); };
    Case yes = tableRowPopup("table row T-2: Delete terminals, yes", "ZEL-TROW", L"X9", "ZEL-TERM", L"T-2",
                             {L"MENU_DELETETERMS"});
    yes.answer = L"TEXT_YES";
    yes.expected = question;
    yes.effect = [after](World& world) { return terminalsAre(world, after); };
    const std::vector<Case> first{no, yes, menu("File > Save", {L"MENU_FILE", L"MENU_SAVE"}, [] { return ""; })};
    expectWalked(run(first), first);

    Case read;
    read.name = "after the restart: the strip as stored";
    read.via = Via::Run;
    read.effect = [after](World& world) { return terminalsAre(world, after); };
    const std::vector<Case> second{read};
    expectWalked(run(second), second);
}

// ===== the database export of the network ======================================================

// The start dialog from the File menu: a right click on the row of the demo
// project's database, then Export database; what the user answers the
// question to store the session first decides whether the export goes on.
Case exportFromTheStartDialog(const char* name, const wchar_t* answer)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.answer = answer;
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
            return false;
        QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
        const QModelIndex database = view->currentIndex().parent();
        if (!database.isValid())
            return false;
        view->setCurrentIndex(database);
        rightClickAt(view->viewport(), view->visualRect(database).center());
        return true;
    };
    c.dialogPopupPaths = {{L"MENU_EXPORTDB"}};
    return c;
}

// The demo alone: no document keeps its file outside the database, so the
// export can run.
class InfoDatabaseExportTest : public InfoUserRun {
protected:
    void SetUp() override
    {
        InfoUserRun::SetUp();
        makeDemo(12);
    }
};

TEST_F(InfoDatabaseExportTest, TheExportAsksToStoreTheSessionFirst)
{
    const std::string question = "box:" + utf8(shown(L"YESNO_SAVEDATAQUEST"));
    const std::string chooser = "file:" + utf8(shown(L"ASK_EXPORTDBNAME"));
    const std::string file = dir.file("out/export.db");
    Case no = exportFromTheStartDialog("start dialog, the database's row: Export database, No", L"TEXT_NO");
    no.expected = [question] { return question; };
    no.effect = [chooser, file](World& world) -> std::string {
        if (world.seen != nullptr && world.seen->hasPrefix(chooser))
            return "the file was asked for";
        return std::filesystem::exists(file) ? "the database was exported" : "";
    };
    Case yes = exportFromTheStartDialog("start dialog, the database's row: Export database, Yes", L"TEXT_YES");
    yes.fileName = "export.db";
    yes.expected = [chooser] { return chooser; };
    yes.effect = [question, file](World& world) -> std::string {
        if (world.seen == nullptr || !world.seen->has(question))
            return "the question came not first";
        return std::filesystem::exists(file) ? "" : "no stream file";
    };
    const std::vector<Case> cases{no, yes};
    expectWalked(run(cases), cases);
}

// ===== a new project of the network ===========================================================

// The start dialog from the File menu: a right click on the row of the demo
// project's database, then New project.
Case newProjectFromTheStartDialog(const char* name)
{
    Case c = exportFromTheStartDialog(name, nullptr);
    c.dialogPopupPaths = {{L"MENU_ADDPROJECT"}};
    return c;
}

// The projects of the demo's database, the root project left out: name and
// language of each.
std::vector<std::pair<std::string, std::string>> projectsOfTheDemo(ow_Database& db)
{
    std::vector<std::pair<std::string, std::string>> projects;
    db.openSession();
    if (db.connectDatabase(vc_String(L"demo.prj"))) {
        PLinkVstr found = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i)
            if (auto* project = static_cast<zel_Project*>(found[i].get()))
                projects.emplace_back(vc_String(project->name().asWChar()).copyAsUTF8(),
                                      project->getPropertyValue(L"LANGUAGE").copyAsUTF8());
        db.disconnectDatabase(vc_String(L"demo.prj"));
    }
    db.closeSession(true);
    return projects;
}

// New project on the database's row: with the object editor switched on for
// new objects the project's own dialog opens, and cancelling it makes no
// project; with it off the project is made at once below the root project,
// in the language of the environment.
TEST_F(InfoDatabaseExportTest, NewProjectOnTheDatabasesRowMakesAProjectBelowTheRootProject)
{
    Case edited = newProjectFromTheStartDialog("start dialog, the database's row: New project, its dialog cancelled");
    edited.before = [](World&) { ::setenv("SHOW_OBJECTEDITOR_ON_NEW", "ON", 1); };
    edited.expected = [] { return std::string("dialog:ZElProject"); };
    edited.after = [](World&) { ::unsetenv("SHOW_OBJECTEDITOR_ON_NEW"); };
    Case direct = newProjectFromTheStartDialog("start dialog, the database's row: New project at once");
    direct.expected = [] { return "step:" + utf8(plain(shown(L"MENU_ADDPROJECT"))); };
    const std::vector<std::pair<std::string, std::string>> before = projectsOfTheDemo(*db);
    const std::vector<Case> cases{edited, direct};
    const Walked walked = run(cases);
    ::unsetenv("SHOW_OBJECTEDITOR_ON_NEW");
    expectWalked(walked, cases);
    const std::vector<std::pair<std::string, std::string>> after = projectsOfTheDemo(*db);
    ASSERT_EQ(after.size(), before.size() + 1) << "one project more, from the second choice alone";
    std::vector<std::pair<std::string, std::string>> made = after;
    for (const auto& project : before)
        if (auto at = std::find(made.begin(), made.end(), project); at != made.end())
            made.erase(at);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().second, vc_Environment::language().copyAsUTF8()) << "the new project's language";
}

// ===== a new database of the network ===========================================================

// Create database on the row above the demo's database (its host or group):
// the name the user types becomes a database "<name>.prj@<host>" of the
// server, and a name that is no database name is refused and asked again.
TEST_F(InfoDatabaseExportTest, CreateDatabaseOnTheHostsRowMakesTheDatabaseTheUserNames)
{
    Case c;
    c.name = "start dialog, the row above the database: Create database newplant";
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
            return false;
        QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
        const QModelIndex above = view->currentIndex().parent().parent();
        if (!above.isValid())
            return false;
        view->setCurrentIndex(above);
        rightClickAt(view->viewport(), view->visualRect(above).center());
        return true;
    };
    c.dialogPopupPaths = {{L"MENU_CREATEDB"}};
    c.textAnswer = L"newplant";
    const std::string question = "text:" + utf8(shown(L"TEXT_INPUTDBNAME"));
    c.expected = [question] { return question; };
    const vc_String made(("newplant.prj@" + host()).c_str());
    ASSERT_FALSE(db->databaseExists(made));
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
    EXPECT_TRUE(db->databaseExists(made)) << made.copyAsUTF8();
}

// ===== the catalogues of a project of the network ==============================================

// The start dialog from the File menu: a right click on the row of the demo
// project, then the entry of the catalogue submenu.
Case catalogueEntryOfTheDemoProject(const char* name, const wchar_t* entry)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
            return false;
        QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
        const QModelIndex project = view->currentIndex();
        if (!project.isValid())
            return false;
        rightClickAt(view->viewport(), view->visualRect(project).center());
        return true;
    };
    c.dialogPopupPaths = {{L"MENU_CATALOG_SELECTION", entry}};
    return c;
}

// The catalogue submenu of a project's row: the choice tells that the
// suite's catalogue selector is not installed here (the project keeps its
// catalogues), the revision check that the project has none assigned; both
// in a box, not only on the console. The demo's users are administrators.
TEST_F(InfoObjectPopupsTest, TheCatalogueEntriesOfAProjectTellTheUserWhatTheyFound)
{
    Case choose = catalogueEntryOfTheDemoProject("start dialog, the project's row: Catalogue selection > Choose",
                                                 L"MENU_ORMELUN");
    const std::string noSelector = "box:" + utf8(shown(L"INFO_NO_CATALOG_SELECTOR"));
    choose.expected = [noSelector] { return noSelector; };
    Case revision = catalogueEntryOfTheDemoProject("start dialog, the project's row: Catalogue selection > Revision",
                                                   L"MENU_REVISION_ORMELUN");
    const std::string none = "box:" + utf8(shown(L"INFO_NO_CATALOG_ASSIGNED_TO_PROJECT"));
    revision.expected = [none] { return none; };
    // Stored first: the start dialog asks about unsaved changes otherwise.
    const std::vector<Case> cases{menu("File > Save", {L"MENU_FILE", L"MENU_SAVE"}, [] { return ""; }), choose,
                                  revision};
    expectWalked(run(cases), cases);
}

// The folder of the project files that the demo's root project keeps.
std::string folderOfTheDemo(ow_Database& db)
{
    std::string folder;
    db.openSession();
    if (db.connectDatabase(vc_String(L"demo.prj"))) {
        PLinkVstr found = PClassObject<zel_RootProject>::Pointer()->select("demo.prj", 1, PPredicate());
        if (found.size() == 1)
            folder = static_cast<zel_RootProject*>(found[0].get())->getPropertyValue(L"P_path").copyAsUTF8();
        db.disconnectDatabase(vc_String(L"demo.prj"));
    }
    db.closeSession(true);
    return folder;
}

// Change database path on the database's row: the folder name the user
// types is kept by the root project; a name that is no single folder name
// is refused and the old one stays.
TEST_F(InfoDatabaseExportTest, TheDatabasesFolderIsTheOneTheUserTypes)
{
    const std::string question = "text:" + utf8(shown(L"ASK_PATHNAME"));
    Case refused =
        exportFromTheStartDialog("start dialog, the database's row: Change database path to plant/2", nullptr);
    refused.dialogPopupPaths = {{L"MENU_CHANGEDBPATH"}};
    refused.textAnswer = L"plant/2";
    // The user is told why the old name stays.
    const std::string notChanged = "box:" + utf8(shown(L"SYSINFO_FOLDER_NOTCHANGED"));
    refused.expected = [notChanged] { return notChanged; };
    Case taken = refused;
    taken.name = "start dialog, the database's row: Change database path to pumps_2024";
    taken.textAnswer = L"pumps_2024";
    taken.expected = [question] { return question; };
    const std::vector<Case> cases{refused};
    expectWalked(run(cases), cases);
    const std::string before = folderOfTheDemo(*db);
    EXPECT_NE(before, "plant/2");
    const std::vector<Case> second{taken};
    expectWalked(run(second), second);
    EXPECT_EQ(folderOfTheDemo(*db), "pumps_2024") << "before: " << before;
}

// Archive on the database's row, once an archive path is set and no group of
// the network bears the archive group's name ("Zum Archivieren"): offered to
// a user with the right to archive, asked, and after a yes the user is told
// that the archive group is missing. The database stays where it is.
TEST_F(InfoDatabaseExportTest, ArchivingADatabaseWithoutAnArchiveGroupTellsTheUser)
{
    {
        db->openSession();
        const vc_String system = db->systemDbName();
        ASSERT_TRUE(db->isConnected(system) || db->connectDatabase(system));
        PLinkVstr users = PClassObject<ow_User>::Pointer()->select(system.asChar(), 1, PPredicate());
        ASSERT_GT(users.size(), 0u);
        for (std::size_t i = 0; i < users.size(); ++i)
            if (auto* user = users[i].as<ow_User>())
                user->setPropertyText(vc_String(L"DBARCHIVEXP"), vc_String(L"1"), false);
        db->commit();
        db->closeSession(true);
    }
    Case c = exportFromTheStartDialog("start dialog, the database's row: Archive, no archive group", L"TEXT_YES");
    c.dialogPopupPaths = {{L"ARCHIV_DB_MENU"}};
    const std::string archive = dir.file("archive");
    std::filesystem::create_directories(archive);
    rewriteIni("[QBR_ARCHIVE]\nArchivPath=" + archive + "\n");
    c.expected = [] { return "step:" + utf8(plain(shown(L"ARCHIV_DB_MENU"))); };
    c.effect = [](World& world) -> std::string {
        if (world.seen == nullptr)
            return "nothing seen";
        if (world.seen->has("greyed"))
            return "greyed for a user with the right to archive";
        if (!world.seen->hasPrefix("box:" + utf8(shown(L"TEXT_REALLY_DO_ARCHIVE"))))
            return "the user was not asked";
        if (!world.seen->hasPrefix("box:" + utf8(shown(L"ERR_ARCHIV_FOLDER_NOT_FOUND"))))
            return "the user is not told that the archive group is missing";
        return std::string();
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
    EXPECT_EQ(projectsOfTheDemo(*db).size(), 1u) << "the database is still there";
}

// Move to recycle bin on the database's row, once a recycle bin is named
// that no group of the network is: offered; greyed for a user who may not
// delete databases (the move takes the database from its users), else
// chosen, and then the user is told that there is no such group. Either
// way the database stays where it is.
TEST_F(InfoDatabaseExportTest, MovingADatabaseToARecycleBinThatIsNoGroupTellsTheUser)
{
    Case c = exportFromTheStartDialog("start dialog, the database's row: Move to recycle bin, no such group", nullptr);
    c.dialogPopupPaths = {{L"MENU_MOVEDBTORB"}};
    c.before = [](World&) { ::setenv("RecycleBinFolder", "Bin", 1); };
    c.after = [](World&) { ::unsetenv("RecycleBinFolder"); };
    c.expected = [] { return "step:" + utf8(plain(shown(L"MENU_MOVEDBTORB"))); };
    c.effect = [](World& world) -> std::string {
        if (world.seen == nullptr)
            return "nothing seen";
        if (!world.seen->has("greyed") && !world.seen->hasPrefix("box:"))
            return "neither greyed nor a box: the user is not told why nothing moved";
        return std::string();
    };
    const std::vector<Case> cases{c};
    const Walked walked = run(cases);
    ::unsetenv("RecycleBinFolder");
    expectWalked(walked, cases);
    EXPECT_EQ(projectsOfTheDemo(*db).size(), 1u) << "the database is still there";
}

// The folders of the document groups directly below the object.
std::vector<std::string> groupFoldersBelow(zel_PropertyObject* object)
{
    std::vector<std::string> folders;
    if (object == nullptr)
        return folders;
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i)->type() == zel_String("VCS-DGRP"))
            folders.push_back(subs.at(i)->getPropertyValue(L"FOLDER").copyAsUTF8());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// New document group on the project's row of the tree, twice, each group's
// dialog confirmed: each takes the project's first free folder.
TEST_F(InfoDatabaseExportTest, NewDocumentGroupsOfTheProjectTakeItsFreeFolders)
{
    static zel_PropertyObject* demo = nullptr;
    demo = nullptr;
    Case c;
    c.name = "tree row Demo: New document group, OK";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_ADDDOCUGROUP"};
    c.before = [](World& world) {
        pickTreeRow(world, [](zel_PropertyObject* object) { return isNamed(object, "Project", L"Demo"); });
        demo = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
    };
    c.confirm = true;
    c.expected = [] { return std::string("dialog:ZElHTObject"); };
    c.effect = [](World&) -> std::string {
        const std::vector<std::string> folders = groupFoldersBelow(demo);
        return folders == std::vector<std::string>{"dgrp0001"}
                   ? std::string()
                   : "the groups' folders: " + std::to_string(folders.size());
    };
    Case again = c;
    again.name = "tree row Demo: New document group again, OK";
    again.effect = [](World&) -> std::string {
        std::string seen;
        for (const std::string& folder : groupFoldersBelow(demo))
            seen += folder + " ";
        return seen == "dgrp0001 dgrp0002 " ? std::string() : "the groups' folders: " + seen;
    };
    const std::vector<Case> cases{c, again};
    expectWalked(run(cases), cases);
}

// ===== the MK list exchange of the Tarnel variant ==============================================

// An MK list below the demo's project with two rows, in the Tarnel variant;
// the mapping files of the exchange below the default folder (the header's
// description, the rows' number and text).
class InfoMkExchangeTest : public InfoObjectPopupsTest {
protected:
    std::string extraIni() const override { return "TARNEL=ON\nDEFAULT_PATH=" + dir.file("defaults") + "\n"; }

    void SetUp() override
    {
        InfoObjectPopupsTest::SetUp();
        std::filesystem::create_directories(dir.file("defaults/zel-et"));
        std::ofstream(dir.file("defaults/zel-et/MappingHeader.csv")) << "PLANTDESC;DESCRIPTION;T;40;0\n";
        std::ofstream(dir.file("defaults/zel-et/MappingTable.csv")) << "ID;EDVNR;O;0;0\nTXT;TEXT;T;40;0\n";
        db->openSession();
        // The MK row's default object, from which an import makes its rows
        // (the object manager makes an object of the default object named as
        // the type text).
        const vc_String definitions = db->definitionDbName();
        ASSERT_TRUE(db->connectDatabase(definitions));
        ASSERT_TRUE(db->setDefaultDatabase(definitions));
        zel_ObjectManager* manager = vskrinfo::storedOrNew<zel_ObjectManager>(definitions);
        if (manager->defaultObjectOfType("ZEL-MCLI") == nullptr) {
            auto* row = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MCLI"), 2);
            row->setName(zel_UcString(L"ZEL-MCLI"));
            for (const wchar_t* name : {L"EDVNR", L"TEXT"})
                row->setPropertyText(vc_String(name), vc_String(L""), false);
            manager->addDefaultObject(row);
        }
        db->commit();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        auto* project = static_cast<zel_Project*>(projects[0].get());
        auto make = [project](const char* type, const wchar_t* name, zel_PropertyObject* below) {
            auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
            made->setName(zel_UcString(name));
            project->addWorldObject(made);
            below->addSubObject(made, ow_LinkKind::STRUCTURE);
            return made;
        };
        zel_WorldObject* list = make("ZEL-MCLH", L"MK-100", project);
        list->setPropertyText(vc_String(L"DESCRIPTION"), vc_String(L"Cable list of the pumps"), false);
        for (const auto& [number, text] : {std::pair{L"101", L"Feeder cable pump one"}, {L"102", L"Motor cable two"}}) {
            zel_WorldObject* row = make("ZEL-MCLI", number, list);
            row->setPropertyText(vc_String(L"EDVNR"), vc_String(number), false);
            row->setPropertyText(vc_String(L"TEXT"), vc_String(text), false);
        }
        // An MK list without rows, which an import may fill (the header
        // record replaces values the list has).
        make("ZEL-MCLH", L"MK-200", project)
            ->setPropertyText(vc_String(L"DESCRIPTION"), vc_String(L"not imported yet"), false);
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
};

// The MK list's tree row > Export MK list: the database file named in the
// save dialog and the two table names the exchange proposes; the file holds
// the header's description and both rows' texts.
TEST_F(InfoMkExchangeTest, TheMkListsRowExportsItsRowsIntoTheChosenDatabase)
{
    const std::string file = dir.file("out/mk.mdb");
    Case c = treeRowPopup("tree row MK-100: Export MK list", "ZEL-MCLH", L"MK-100", {L"MENU_EXPORTMK"});
    c.fileName = "mk.mdb";
    c.acceptText = true;
    c.expected = [] { return "file:" + utf8(shown(L"ASK_ACCESSDBNAME")); };
    c.effect = [file](World&) -> std::string {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return "no database file";
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string missing;
        for (const char* text : {"Cable list of the pumps", "Feeder cable pump one", "Motor cable two"})
            if (bytes.find(text) == std::string::npos)
                missing += std::string(" \"") + text + "\"";
        return missing.empty() ? std::string() : "the file lacks" + missing;
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

// The export above, then the empty list's tree row > Import MK list: the
// database is chosen in an open dialog (no question whether to replace the
// file to be read), the table names as proposed; the list gets the header's
// description and one row per exported row.
TEST_F(InfoMkExchangeTest, TheEmptyListsRowImportsTheRowsOfTheChosenDatabase)
{
    Case out = treeRowPopup("tree row MK-100: Export MK list", "ZEL-MCLH", L"MK-100", {L"MENU_EXPORTMK"});
    out.fileName = "mk.mdb";
    out.acceptText = true;
    out.expected = [] { return "file:" + utf8(shown(L"ASK_ACCESSDBNAME")); };
    Case in = treeRowPopup("tree row MK-200: Import MK list", "ZEL-MCLH", L"MK-200", {L"MENU_IMPORTMK"});
    in.fileName = "mk.mdb";
    in.acceptText = true;
    in.expected = out.expected;
    in.effect = [](World& world) -> std::string {
        zel_PropertyObject* list = picked(world);
        if (list == nullptr || vc_String(list->name().asWChar()).wstr() != L"MK-200")
            return "MK-200 is not picked";
        std::string seen;
        vc_Collection<zel_PropertyObject> rows;
        list->collectSubObjects(rows, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<std::string> texts;
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            if (rows.at(i)->type() == zel_String("ZEL-MCLI"))
                texts.push_back(rows.at(i)->getPropertyValue(L"TEXT").copyAsUTF8());
        std::sort(texts.begin(), texts.end());
        for (const std::string& text : texts)
            seen += "[" + text + "]";
        const std::string description = list->getPropertyValue(L"DESCRIPTION").copyAsUTF8();
        if (description != "Cable list of the pumps")
            return "the list's DESCRIPTION is '" + description + "'";
        return seen == "[Feeder cable pump one][Motor cable two]" ? std::string() : "the imported rows: " + seen;
    };
    const std::vector<Case> cases{out, in};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_objectpopups_test
