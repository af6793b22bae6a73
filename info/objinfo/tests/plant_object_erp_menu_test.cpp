// The ERP, Movex and isometric submenus of a plant object's popup against
// the ERP settings of the configuration: per system key, object class and
// type, stored requisition numbers, configured commands and the popup's
// source window.

#include "plant_object_popup_world.h"

#include "kit_Menu.h"
#include "ow_Document.h"
#include "ui_Core.h"
#include "zel_Dialog.h"
#include "zel_InfoSystemManager.h"
#include "zel_Project.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plant_object_erp_menu_test_cpp {

using plantobjectpopuptest::Lines;
using plantobjectpopuptest::PlantObjectPopupTest;

// The submenu rows with each entry's datum: "KEY=datum", "--" for a
// separator; the submenu's label first.
Lines erpRows(zel_WorldObjectInfo& info, zel_WorldObject* shown)
{
    info.setPopupObject(shown);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    Lines rows;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        VMenuItem* item = menu.itemAt(i);
        if (item->submenu() == nullptr)
            continue;
        const std::string label = vc_String(item->label()).asChar();
        if (label == "MENU_EDITMAJOR" || label == "MENU_CREATEDRAWING")
            continue;
        rows.push_back("[" + label + "]");
        for (std::size_t k = 0; k < item->submenu()->count(); ++k) {
            VMenuItem* inner = item->submenu()->itemAt(k);
            rows.push_back(inner->isSeparator() ? std::string("--")
                                                : std::string(vc_String(inner->label()).asChar()) + "=" +
                                                      std::to_string(inner->itemData()));
        }
    }
    return rows;
}

class ErpPopupTest : public PlantObjectPopupTest {
protected:
    Lines rows(zel_WorldObject* shown)
    {
        zel_WorldObjectInfo info;
        info.setPopupUtil(&builder);
        return erpRows(info, shown);
    }
    void settings(const std::string& sap, const std::string& more = "")
    {
        zel_WorldObjectInfo::forgetRequisitionSettings();
        ErpInterface::forgetCustomCommands();
        rewriteIni("[SAP-INITIALISIERUNG]\n" + sap + more);
    }
    std::string commandFile(const std::string& name, const std::string& text)
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ErpPopupTest, SapSubmenuPerSystemKeyAndObject)
{
    fromTree();
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* ordered = object("ZEL-PUMP");
    ordered->setPropertyText(vc_String(L"SAP_BANFNO"), vc_String(L"4711"), false);
    zel_WorldObject* deletion = object("QBR-SDEL");
    zel_Project* project = stored<zel_Project>("Project");
    const std::string all = "SAP_BANF_MAT_ANL=1\nSAP_BANF_LOE=1\nSAP_BANF_ANL_CS=1\nSAP_BANF_ANL_NCS=1\n";

    const struct {
        const char* what;
        std::string sap;
        zel_WorldObject* shown;
        Lines rows;
    } cases[] = {
        {"SAP off", "SAP=OFF\nSAP_SYSTEM=YOK_WS\n" + all, pump, {}},
        {"YOK_WS material creation",
         "SAP=ON\nSAP_SYSTEM=YOK_WS\n" + all,
         pump,
         {"[MENU_SAPMENU]", "MENU_SAP_MAT_ANLEGEN=0"}},
        {"YOK_WS without the switch: nothing to offer", "SAP=ON\nSAP_SYSTEM=YOK_WS\n", pump, {}},
        {"a project under YOK_WS", "SAP=ON\nSAP_SYSTEM=YOK_WS\n" + all, project, {}},
        {"a project under YOK_TBS without a requisition",
         "SAP=ON\nSAP_SYSTEM=YOK_TBS\n" + all,
         project,
         {"[MENU_SAPMENU]", "MENU_SAP_BEST_UPDT=300", "MENU_SAP_SHIP_INFO=301"}},
        {"YOK_TBS without a requisition number", "SAP=ON\nSAP_SYSTEM=YOK_TBS\n" + all, pump, {}},
        {"YOK_TBS with a requisition number",
         "SAP=ON\nSAP_SYSTEM=YOK_TBS\n" + all,
         ordered,
         {"[MENU_SAPMENU]", "MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT=4", "MENU_SAP_BEST_UPDT=300",
          "MENU_SAP_SHIP_INFO=301", "MENU_SAP_BANF_LOESCHEN=8"}},
        {"SC_PM",
         "SAP=ON\nSAP_SYSTEM=SC_PM\n",
         pump,
         {"[MENU_SAPMENU]", "MENU_SAP_SC_PM_NEWMOD=16", "MENU_SAP_SC_PM_DELETE_ALL=128"}},
        {"SC_PM on a deletion record",
         "SAP=ON\nSAP_SYSTEM=SC_PM\n",
         deletion,
         {"[MENU_SAPMENU]", "MENU_SAP_SC_PM_DELETE_ALL=128"}},
        {"another variant",
         "SAP=ON\nSAP_SYSTEM=WUB_TARNEL\n" + all,
         pump,
         {"[MENU_SAPMENU]", "MENU_SAP_BANF_LOESCHEN=8", "MENU_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT=2",
          "MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT=4"}},
        {"an interface of its own name",
         "SAP=ON\nSAP_SYSTEM=ACME\nSAP_BANF_LOE=X\n",
         pump,
         {"[ACME Interface]", "MENU_SAP_BANF_LOESCHEN=8"}},
        {"PDV-A outside the engineering module", "SAP=ON\nSAP_SYSTEM=PDV-A\n" + all, pump, {}},
    };
    for (const auto& c : cases) {
        settings(c.sap);
        EXPECT_EQ(rows(c.shown), c.rows) << c.what;
    }

    settings("SAP=ON\nSAP_SYSTEM=PDV-A\n", all);
    const zel_String application = ow_GlobalContext::instance().applicationName();
    ow_GlobalContext::instance().setApplicationName(zel_String("Kovel"));
    EXPECT_EQ(rows(project), (Lines{"[PDV-A Interface]", "MENU_SAP_BANF_LOESCHEN=8"}))
        << "PDV-A in the engineering module, on a project";
    ow_GlobalContext::instance().setApplicationName(application);
}

TEST_F(ErpPopupTest, OnlyATreePopupShowsTheSapAndMovexSubmenus)
{
    zel_WorldObject* plant = object("ZEL-PLNT");
    settings("SAP=ON\nSAP_SYSTEM=SC_PM\n");
    EXPECT_EQ(rows(plant), Lines{}) << "no main view, no tree";
    fromTree();
    EXPECT_EQ(rows(plant).size(), 3u);
    builder.setWindow(nullptr);
    EXPECT_EQ(rows(plant), Lines{}) << "a popup from no window";
    fromTree();
    zel_PopupDialog dialog(nullptr);
    builder.setWindow(&dialog);
    EXPECT_EQ(rows(plant), Lines{}) << "a popup dialog's, after a tree's";
    fromTree();
    {
        // Another builder's window says nothing of this popup's.
        giu_PopupUtil other;
        other.setWindow(&dialog);
        EXPECT_EQ(rows(plant).size(), 3u);
    }
    builder.setWindow(nullptr);
    settings("SAP=ON\nSAP_SYSTEM=KORTE_MEIS\n");
    EXPECT_EQ(rows(plant), Lines{});
}

// The windows hand their popups to the main view, whose builder makes the
// plant object's information object: the SAP submenu is there in the tree's
// popup (the tree's own entries after it) and in no other window's, whatever
// the popup before came from.
TEST_F(ErpPopupTest, TheMainViewsBuilderOffersTheSapSubmenuInTheTreesPopupOnly)
{
    zel_WorldObject* plant = object("ZEL-PLNT");
    settings("SAP=ON\nSAP_SYSTEM=SC_PM\n");
    view = std::make_unique<infotest::MainViewScope>();
    const auto sapIn = [](const VMenu& menu) { return menu.itemLabelled(L"MENU_SAPMENU") != nullptr; };
    ::zel_TreeView treeView;
    VPopupMenu treePopup;
    ASSERT_TRUE(treeView.fillPopupMenu(&treePopup, plant));
    EXPECT_TRUE(sapIn(treePopup));
    ASSERT_GT(treePopup.count(), 0u);
    EXPECT_EQ(treePopup.itemAt(0)->label().rfind(L"TEXT_EDIT", 0), 0u) << "the object's own entries come first";
    zel_TableView table;
    VPopupMenu tablePopup;
    view->view().fillPopupMenu(&table, &tablePopup, plant);
    EXPECT_FALSE(sapIn(tablePopup));
    VPopupMenu again;
    view->view().fillPopupMenu(&treeView, &again, plant);
    EXPECT_TRUE(sapIn(again));
    zel_PopupDialog dialog(nullptr);
    VPopupMenu dialogPopup;
    view->view().fillPopupMenu(&dialog, &dialogPopup, plant);
    EXPECT_FALSE(sapIn(dialogPopup)) << "a popup dialog's popup, after a tree's";
}

TEST_F(ErpPopupTest, ConfiguredCommandsWithSeparatorsTypesAndFilters)
{
    fromTree();
    const std::string pumps = commandFile("pumps.cmd", "OBJTYPE=ZEL-PUMP;ZEL-VALV\n");
    const std::string valves = commandFile("valves.cmd", "OBJTYPE=ZEL-VALV\n");
    const std::string any = commandFile("any.cmd", "");
    const std::string filtered = commandFile("filtered.cmd", "OBJFILTER='P_STATE'='=''NEW'\n");
    // The position in the section is the command number.
    settings("SAP=ON\nSAP_SYSTEM=WUB_TARNEL\nSAP_BANF_LOE=1\n",
             "MENU_SAP_CMD_SEPARATOR\n"  // 3: before any command: none
             "MENU_SAP_CMD_A=" +
                 pumps +
                 "\n"                         // 4
                 "MENU_SAP_CMD_SEPARATOR1\n"  // 5
                 "MENU_SAP_CMD_SEPARATOR2\n"  // 6: right after another: none
                 "MENU_SAP_CMD_B=" +
                 valves +
                 "\n"  // 7: not for pumps
                 "MENU_SAP_CMD_C=" +
                 any +
                 "\n"  // 8
                 "MENU_SAP_CMD_D=" +
                 filtered +
                 "\n"                           // 9: the filter fails
                 "MENU_SAP_CMD_SEPARATOR3\n");  // 10: after an entry
    zel_WorldObject* pump = object("ZEL-PUMP");
    const Lines expected = {
        "[MENU_SAPMENU]", "MENU_SAP_BANF_LOESCHEN=8", "--", "MENU_SAP_CMD_A=4", "--", "MENU_SAP_CMD_C=8", "--"};
    EXPECT_EQ(rows(pump), expected);
    EXPECT_EQ(rows(pump), expected) << "a second popup with the same settings";

    // The help is the command's help text.
    zel_WorldObjectInfo info;
    info.setPopupUtil(&builder);
    info.setPopupObject(pump);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    VMenuItem* sap = menu.itemLabelled(L"MENU_SAPMENU");
    ASSERT_NE(sap, nullptr);
    EXPECT_EQ(sap->help(), L"MENUHELP_SAPMENU");
    EXPECT_EQ(sap->submenu()->itemAt(2)->help(), zel_LangInterface::langStr(vc_String(L"MENU_SAP_CMD_A_HELP")).wstr());

    // YOK_TBS without a requisition number: only the commands that apply.
    settings("SAP=ON\nSAP_SYSTEM=YOK_TBS\n", "MENU_SAP_CMD_B=" + valves + "\n");
    EXPECT_EQ(rows(pump), Lines{}) << "no command applies: the submenu is dropped";
    settings("SAP=ON\nSAP_SYSTEM=YOK_TBS\n", "MENU_SAP_CMD_A=" + pumps + "\n");
    EXPECT_EQ(rows(pump), (Lines{"[MENU_SAPMENU]", "MENU_SAP_CMD_A=2"}));
}

TEST_F(ErpPopupTest, TheRequisitionSettingsAreReadOnce)
{
    fromTree();
    zel_WorldObject* pump = object("ZEL-PUMP");
    settings("SAP=ON\nSAP_SYSTEM=YOK_WS\nSAP_BANF_MAT_ANL=1\n");
    EXPECT_EQ(rows(pump), (Lines{"[MENU_SAPMENU]", "MENU_SAP_MAT_ANLEGEN=0"}));
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_WS\n");
    EXPECT_EQ(rows(pump), (Lines{"[MENU_SAPMENU]", "MENU_SAP_MAT_ANLEGEN=0"})) << "kept for the program's run";
}

TEST_F(ErpPopupTest, MovexSubmenuPerType)
{
    fromTree();
    settings("SAP=ON\nSAP_SYSTEM=KORTE_MEIS\n");
    zel_WorldObject* item = object("ZEL-PUMP");
    item->setPropertyText(vc_String(L"KMST_ITEMID"), vc_String(L"I-1"), false);
    const struct {
        zel_WorldObject* shown;
        Lines rows;
    } cases[] = {
        {object("ZEL-PUMP"), {"[MENU_MOVEXMENU]"}},
        {object("ZEL-PLNT"), {"[MENU_MOVEXMENU]", "MENU_MOVEX_KM_PJST=10"}},
        {item, {"[MENU_MOVEXMENU]", "MENU_MOVEX_KM_ITEM=11", "MENU_MOVEX_KM_EXEC=12"}},
        {object("VCS-CPOS"), {"[MENU_MOVEXMENU]", "MENU_MOVEX_KM_ITEM=11", "MENU_MOVEX_KM_EXEC=12"}},
        {object("QBR-PROD"), {"[MENU_MOVEXMENU]", "MENU_MOVEX_KM_PROD=13"}},
        {object("Project"),
         {"[MENU_MOVEXMENU]", "MENU_MOVEX_KM_PJST=10", "MENU_MOVEX_KM_ITEM=11", "MENU_MOVEX_KM_EXEC=12",
          "MENU_MOVEX_KM_PROD=13"}},
        {stored<ow_Document>("ZEL-DOCU"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(c.shown), c.rows) << c.shown->type().asChar();
}

TEST_F(ErpPopupTest, IsometricSubmenuForPipelinesAndProjects)
{
    const struct {
        const char* vaz;
        bool enabled;
    } cases[] = {{"1", true}, {"01", true}, {"2", false}, {"", false}};
    zel_WorldObject* pipeline = object("ZEL-PLIN");
    for (const auto& c : cases) {
        owu_IsometExport::forgetVazSwitch();
        rewriteIni(std::string("[ISOMET]\nVAZ=") + c.vaz + "\n");
        const Lines isometric = {"[MENU_ISOMETMENU]", "MENU_ISOMET_VAZ_ADD=0", "MENU_ISOMET_VAZ_REMOVE=1"};
        EXPECT_EQ(rows(pipeline), c.enabled ? isometric : Lines{}) << c.vaz;
    }
    rewriteIni("[ISOMET]\nVAZ=1\n");
    EXPECT_EQ(rows(object("ZEL-PUMP")), Lines{}) << "not a pipeline";
    EXPECT_EQ(rows(stored<zel_Project>("Project")).size(), 3u) << "a project";
    rewriteIni("[ISOMET]\nVAZ=0\n");
    EXPECT_EQ(rows(pipeline).size(), 3u) << "once set, the switch stays set";
}

// A command of the customer interface, chosen in the popup, runs the flow
// its parameter file names; a bridge that notes the parameter file it was
// started for stands for SAP. The customer flows send sum lines, the
// general exchange one line per object: the request file's header tells
// which of them ran. A parameter file that is none of the customer flows'
// runs the general exchange, with or without the customer interface type.
TEST_F(ErpPopupTest, ACustomerCommandRunsTheFlowItsParameterFileNames)
{
    fromTree();
    const std::string sap = dir.file("sap");
    std::filesystem::create_directories(sap);
    std::filesystem::create_directories(dir.file("calls"));
    commandFile("bridge.sh", "#!/bin/sh\n"
                             "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
                             "touch \"" +
                                 dir.file("calls") + "/$(basename \"$ini\" .ini)\"\n");
    std::filesystem::permissions(dir.file("bridge.sh"), std::filesystem::perms::owner_all);
    commandFile("sap/assign.txt", "P_loid;LOID\r\nP_name;NAME\r\n");
    for (const char* run : {"kqd_banf_crea", "general", "other"})
        commandFile(std::string("sap/") + run + ".ini",
                    std::string(std::strcmp(run, "other") == 0 ? "" : "INTERFACETYPE=KQD-SAP\r\n") +
                        "FIELDS=LOID;NAME\r\nCAEFILE=" + run + "-request.txt\r\nSAPFILE=" + run +
                        "-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\nDEFAULTFILE=default.txt\r\n");
    zel_WorldObjectInfo::forgetRequisitionSettings();
    ErpInterface::forgetCustomCommands();
    rewriteIni("SAP_BRIDGE_PROGRAM=" + dir.file("bridge.sh") +
               "\n[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=KQD-SAP\nSAP_DEFAULT_PATH=" + sap +
               "\nSAP_LOGIN=!!!\nSAP_PWD=QRSTUV\nMENU_SAP_CMD_KQD_BANF=kqd_banf_crea.ini\n"
               "MENU_SAP_CMD_KQD_OTHER=general.ini\nMENU_SAP_CMD_PLAIN=other.ini\n");
    zel_WorldObject* pump = object("ZEL-PUMP");
    stored<zel_Project>("Project")->addSubObject(pump, ow_LinkKind::STRUCTURE);
    ASSERT_NE(pump->project(), nullptr);
    const struct {
        const wchar_t* entry;
        const char* run;
        const char* header;
        // The general exchange leaves its request to a program that looks
        // for it; no answer comes, so the user is asked for the result file
        // (and cancels).
        bool bridge;
    } cases[] = {
        {L"MENU_SAP_CMD_KQD_BANF", "kqd_banf_crea", "SUMLOIDS;SUM;LOID;NAME\r\n", true},
        {L"MENU_SAP_CMD_KQD_OTHER", "general", "LOID;NAME\r\n", false},
        {L"MENU_SAP_CMD_PLAIN", "other", "LOID;NAME\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        zel_WorldObjectInfo info;
        info.setPopupUtil(&builder);
        info.setPopupObject(pump);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        VMenuItem* submenu = menu.itemLabelled(L"KQD-SAP Interface");
        ASSERT_NE(submenu, nullptr);
        VMenuItem* entry = submenu->submenu()->itemLabelled(zel_LangInterface::langStr(vc_String(c.entry)).wstr());
        ASSERT_NE(entry, nullptr);
        if (!c.bridge)
            ui::Core::instance().script().answer(0);
        entry->choose();
        EXPECT_TRUE(ui::Core::instance().script().empty()) << "the file dialog asked for the answer";
        ui::Core::instance().script().clear();

        std::ifstream in(sap + "/" + c.run + "-request.txt", std::ios::binary);
        const std::string request((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(request.substr(0, std::strlen(c.header)), c.header);
        EXPECT_EQ(std::filesystem::exists(dir.file(std::string("calls/") + c.run)), c.bridge);
    }
}

}  // namespace plant_object_erp_menu_test_cpp
