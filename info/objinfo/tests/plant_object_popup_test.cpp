// The general popup entries of plant objects on stored objects: documents
// and the document manager, change orders, parents (with drawings and
// several selected objects), recalculation, reports, cable sets, copied
// links, terminals, articles, drawings, sum and default objects.

#include "plant_object_popup_world.h"

#include "CDummyContextMenu.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plantobjectpopuptest {
V_CLASS_DEFINE(zel_TreeView, VWindow)
}  // namespace plantobjectpopuptest

namespace plant_object_popup_test_cpp {

using plantobjectpopuptest::FakeDocuManager;
using plantobjectpopuptest::FakeSelector;
using plantobjectpopuptest::Lines;
using plantobjectpopuptest::PlantObjectPopupTest;

// The rows below a submenu's label, without their indent; empty when the
// popup has no such submenu.
Lines submenuRows(const Lines& rows, const std::string& label)
{
    Lines inner;
    auto at = std::find_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(label, 0) == 0; });
    if (at == rows.end())
        return inner;
    for (++at; at != rows.end() && at->rfind("  ", 0) == 0; ++at)
        inner.push_back(at->substr(2));
    return inner;
}

bool has(const Lines& rows, const std::string& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

std::string treeOf(zel_PropertyObject* object)
{
    return vc_String(object->treeText().asWChar()).asChar();
}

// A source window that records the parent types chosen from its popup.
class RecordingSource : public CDummyContextMenu {
public:
    void typeChosen(VMenuItem& item) override { chosen.push_back(item.itemData()); }
    std::vector<int> chosen;
};

TEST_F(PlantObjectPopupTest, DocumentEntriesFollowTheFileAndTheLink)
{
    ow_Document* withoutFile = stored<ow_Document>("ZEL-DOCU");
    withoutFile->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    ow_Document* linked = stored<ow_Document>("ZEL-DOCU");
    linked->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
    linked->setPropertyText(vc_String(L"HYPERLINK"), vc_String(L"https://example.org/a"), false);
    zel_CadDrawing* drawing = stored<zel_CadDrawing>("CadDrawing");
    drawing->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    drawing->setPropertyText(vc_String(L"HYPERLINK"), vc_String(L"https://example.org/b"), false);
    const Lines articles = {"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE"};

    const struct {
        const char* what;
        zel_WorldObject* shown;
        Lines rows;
    } cases[] = {
        {"no file: view and open off, attach offered",
         withoutFile,
         {"MENU_VIEWDOC (off)", "MENU_OPENDOC (off)", "MENU_ATTACHFILE"}},
        {"a file and a link", linked, {"MENU_VIEWDOC", "MENU_OPENDOC", "MENU_OPENURL"}},
        {"a drawing never gets attach or link", drawing, {"MENU_VIEWDOC", "MENU_OPENDOC"}},
    };
    for (const auto& c : cases) {
        Lines expected = c.rows;
        // Documents get the article entries after the base's, drawings none,
        // and neither is a default object.
        if (c.shown != drawing)
            expected.insert(expected.end(), articles.begin(), articles.end());
        EXPECT_EQ(popup(c.shown), expected) << c.what;
    }
}

TEST_F(PlantObjectPopupTest, DocumentManagerSubmenuPerStatusSessionAndHost)
{
    FakeDocuManager manager;
    zel_DocuManager::install(&manager);
    ow_Document* document = stored<ow_Document>("ZEL-DOCU");
    const struct {
        const char* what;
        int status;
        bool readOnly;
        bool cad;
        Lines rows;
    } cases[] = {
        {"not managed",
         0,
         false,
         false,
         {"MENU_INSERTDOCU", "MENU_CLEARDOCUHANDLE (off)", "MENU_CHECKOUT (off)", "MENU_CANCELCHECKOUT (off)",
          "MENU_CHECKIN (off)", "MENU_READVALUES (off)"}},
        {"checked in",
         1,
         false,
         false,
         {"MENU_INSERTDOCU (off)", "MENU_CLEARDOCUHANDLE", "MENU_CHECKOUT", "MENU_CANCELCHECKOUT (off)",
          "MENU_CHECKIN (off)", "MENU_READVALUES"}},
        {"checked out",
         2,
         false,
         false,
         {"MENU_INSERTDOCU (off)", "MENU_CLEARDOCUHANDLE", "MENU_CHECKOUT (off)", "MENU_CANCELCHECKOUT", "MENU_CHECKIN",
          "MENU_READVALUES"}},
        {"checked out, read-only session",
         2,
         true,
         false,
         {"MENU_INSERTDOCU (off)", "MENU_CLEARDOCUHANDLE (off)", "MENU_CHECKOUT (off)", "MENU_CANCELCHECKOUT (off)",
          "MENU_CHECKIN (off)", "MENU_READVALUES (off)"}},
        {"a status of the library's own",
         7,
         false,
         false,
         {"MENU_INSERTDOCU (off)", "MENU_CLEARDOCUHANDLE", "MENU_CHECKOUT (off)", "MENU_CANCELCHECKOUT (off)",
          "MENU_CHECKIN (off)", "MENU_READVALUES"}},
        {"with a CAD host only insert and clear", 2, false, true, {"MENU_INSERTDOCU (off)", "MENU_CLEARDOCUHANDLE"}},
    };
    for (const auto& c : cases) {
        manager.answer = c.status;
        readOnly(c.readOnly);
        withCadHost(c.cad);
        EXPECT_EQ(submenuRows(popup(document), "MENU_DOCUMGR"), c.rows) << c.what;
    }
    readOnly(false);
    withCadHost(false);
    manager.available = false;
    EXPECT_FALSE(has(popup(document), "MENU_DOCUMGR")) << "a manager that does not start gives no submenu";
}

TEST_F(PlantObjectPopupTest, ChangeOrdersNeedAnOpenUnfinishedOrderAndOrdersInUse)
{
    zel_WorldObject* order = object("VCS-ORDR");
    EXPECT_FALSE(has(popup(order), "MENU_ACTORDER")) << "no current project";
    zel_PropertyObject* current = currentProject();
    const struct {
        const char* finished;
        const char* useOrders;
        const char* updateOrders;
        const char* row;
    } cases[] = {
        {"NO", "", "", "MENU_ACTORDER"},        {"", "", "", "MENU_ACTORDER (off)"},
        {"YES", "", "", "MENU_ACTORDER (off)"}, {"NO", "NO", "OFF", "MENU_ACTORDER (off)"},
        {"NO", "NO", "ON", "MENU_ACTORDER"},    {"NO", "YES", "OFF", "MENU_ACTORDER"},
    };
    for (const auto& c : cases) {
        order->setPropertyText(vc_String(L"FINISHED"), vc_String(c.finished), false);
        current->setPropertyText(vc_String(L"USEORDERS"), vc_String(c.useOrders), false);
        current->setPropertyText(vc_String(L"UPDATEORDERS"), vc_String(c.updateOrders), false);
        const Lines rows = popup(order);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.row) << c.finished << "/" << c.useOrders << "/" << c.updateOrders;
    }
}

TEST_F(PlantObjectPopupTest, ParentsLeaveOutDrawingsUnlessTheObjectIsATrenchRecord)
{
    zel_CadDrawing* drawing = stored<zel_CadDrawing>("CadDrawing");
    zel_WorldObject* unit = object("ZEL-UNIT");
    zel_WorldObject* onDrawingOnly = object("ZEL-PUMP");
    drawing->addSubObject(onDrawingOnly, ow_LinkKind::STRUCTURE);
    zel_WorldObject* record = object("QBR-TREC");
    drawing->addSubObject(record, ow_LinkKind::STRUCTURE);
    zel_WorldObject* both = object("ZEL-PUMP", unit);
    drawing->addSubObject(both, ow_LinkKind::COMPOSITE);

    EXPECT_FALSE(has(popup(onDrawingOnly), "MENU_EDITMAJOR"));
    EXPECT_EQ(submenuRows(popup(record), "MENU_EDITMAJOR"), Lines{"CadDrawing: " + treeOf(drawing)});
    EXPECT_EQ(submenuRows(popup(both), "MENU_EDITMAJOR"), Lines{"ZEL-UNIT: " + treeOf(unit)});

    // The datum indexes the kept major rows, the drawing among them.
    zel_WorldObjectInfo info;
    info.setPopupObject(both);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    VMenuItem* parents = menu.itemLabelled(L"MENU_EDITMAJOR");
    ASSERT_NE(parents, nullptr);
    ASSERT_EQ(parents->submenu()->count(), 1u);
    EXPECT_EQ(parents->help(), L"MENUHELP_EDITMAJOR");
    const int datum = parents->submenu()->itemAt(0)->itemData();
    EXPECT_TRUE(datum == 0 || datum == 1);
}

TEST_F(PlantObjectPopupTest, SeveralSelectedObjectsFollowTheParentsFromASourceOtherThanTheDummy)
{
    zel_WorldObject* unit = object("ZEL-UNIT");
    zel_WorldObject* first = object("ZEL-PUMP", unit);
    zel_WorldObject* second = object("ZEL-VALV");
    zel_WorldObject* third = object("ZEL-PIPE");
    zel_WorldObjectInfo info;
    info.setPopupObject(first);
    VPopupMenu menu;
    vc_Collection<zel_PropertyObject> selection;
    for (zel_PropertyObject* o : {static_cast<zel_PropertyObject*>(first), static_cast<zel_PropertyObject*>(second),
                                  static_cast<zel_PropertyObject*>(third)})
        selection.append(o);
    info.showPopupMenuForSeveral(0, 0, &menu, 0, selection);
    EXPECT_EQ(submenuRows(infotest::menuLines(menu), "MENU_EDITMAJOR"),
              (Lines{"ZEL-UNIT: " + treeOf(unit), "--", "ZEL-VALV: " + treeOf(second), "ZEL-PIPE: " + treeOf(third)}));
    VPopupMenu* parents = menu.itemLabelled(L"MENU_EDITMAJOR")->submenu();
    EXPECT_EQ(parents->itemAt(2)->itemData(), 1);
    EXPECT_EQ(parents->itemAt(3)->itemData(), 2);
    // Several objects get no article entries.
    EXPECT_FALSE(has(infotest::menuLines(menu), "MENU_ADDARTICLE"));
}

TEST_F(PlantObjectPopupTest, ParentTypesFromTheDummySourceExamineAtLeastTenObjects)
{
    // Object i of the selection has one parent of a type of its own.
    std::vector<zel_WorldObject*> selected;
    std::vector<std::string> parentTypes;
    for (int i = 0; i < 14; ++i) {
        const std::string type = "ZEL-P" + std::to_string(10 + i);
        parentTypes.push_back(type);
        selected.push_back(object("ZEL-PUMP", object(type.c_str())));
    }
    const auto rowsFor = [&](const char* limit) {
        setVariable("MAX_PARENT_TYPES", std::string(limit));
        RecordingSource source;
        vc_Collection<zel_PropertyObject> selection;
        for (zel_WorldObject* o : selected)
            selection.append(o);
        VPopupMenu scratch;
        giu_PopupUtil::shared().fillPopupMenuList(&source, 0, 0, &scratch, selection, true);
        zel_WorldObjectInfo info(&source);
        info.setPopupUtil(&giu_PopupUtil::shared());
        info.setPopupObject(selected.front());
        VPopupMenu menu;
        info.showPopupMenuForSeveral(0, 0, &menu, 0, selection);
        VMenuItem* parents = menu.itemLabelled(L"MENU_EDITMAJOR");
        Lines rows = parents != nullptr ? submenuRows(infotest::menuLines(menu), "MENU_EDITMAJOR") : Lines{};
        // The popup utility's own menu is built the same way.
        EXPECT_EQ(submenuRows(infotest::menuLines(scratch), "MENU_EDITMAJOR"), rows);
        if (parents != nullptr && parents->submenu()->count() > 2) {
            parents->submenu()->itemAt(2)->choose();
            EXPECT_EQ(source.chosen.size(), 1u) << "the type choice goes to the source window";
        }
        giu_PopupUtil::shared().setWindow(nullptr);
        return rows;
    };
    const Lines small = rowsFor("3");
    const Lines large = rowsFor("25");
    // Beyond what an int holds (2^32 - 1 once became -1) is no limit at all.
    const Lines huge = rowsFor("4294967295");
    // Below the separator: the types met, the shown object's parent's too.
    const auto typesBelow = [](const Lines& rows) {
        auto separator = std::find(rows.begin(), rows.end(), "--");
        return separator == rows.end() ? Lines{} : Lines(separator + 1, rows.end());
    };
    EXPECT_EQ(typesBelow(small), Lines(parentTypes.begin(), parentTypes.begin() + 10));
    EXPECT_EQ(typesBelow(large), parentTypes);
    EXPECT_EQ(typesBelow(huge), parentTypes);
}

TEST_F(PlantObjectPopupTest, RecalculationReportsAndCableSets)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    EXPECT_FALSE(has(popup(pump), "MENU_RECALC")) << "no current project";
    currentProject();
    const struct {
        const char* what;
        bool readOnly;
        const char* always;
        const char* onDemand;
        bool offered;
    } calc[] = {
        {"plain", false, "OFF", "OFF", true},
        {"read-only", true, "OFF", "OFF", false},
        {"always calculated", false, "ON", "OFF", false},
        {"always, but on demand too", false, "ON", "ON", true},
    };
    for (const auto& c : calc) {
        readOnly(c.readOnly);
        setVariable("CALC_ALWAYS", std::string(c.always));
        setVariable("CALC_ON_DEMAND", std::string(c.onDemand));
        EXPECT_EQ(has(popup(pump), "MENU_RECALC"), c.offered) << c.what;
    }
    readOnly(false);
    setVariable("CALC_ALWAYS", std::string("ON"));
    setVariable("CALC_ON_DEMAND", std::string("OFF"));

    zel_WorldObject* report = object("ZEL-REPO");
    const zel_String application = ow_GlobalContext::instance().applicationName();
    // Objects made while a project is open belong to it: they offer files.
    EXPECT_EQ(popup(report),
              (Lines{"MENU_RECREATEREPORT", "MENU_PRINTREPORT", "MENU_SELECTFILE", "MENU_ADDTODEFAULT"}));
    readOnly(true);
    EXPECT_EQ(popup(report), (Lines{"MENU_RECREATEREPORT (off)", "MENU_PRINTREPORT (off)", "MENU_ADDTODEFAULT"}));
    readOnly(false);
    ow_GlobalContext::instance().setApplicationName(zel_String("Voskare-Veltrin"));
    EXPECT_EQ(popup(report), (Lines{"MENU_ACTUALREPORT", "MENU_PRINTREPORT", "MENU_SELECTFILE", "MENU_ADDTODEFAULT"}));
    ow_GlobalContext::instance().setApplicationName(application);
    const Lines two = popup(report, {report, object("ZEL-REPO")});
    EXPECT_FALSE(has(two, "MENU_RECREATEREPORT") || has(two, "MENU_PRINTREPORT")) << "two reports";

    zel_WorldObject* cableSet = object("ZEL-CSET");
    const Lines articles = {"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE"};
    // A cable set's default objects are the construction sets', which this
    // user (every basic right, not the one for construction sets) may not make.
    Lines without = {"MENU_SELECTCSET", "MENU_SELECTFILE"};
    without.insert(without.end(), articles.begin(), articles.end());
    without.push_back("MENU_ADDTODEFAULT (off)");
    EXPECT_EQ(popup(cableSet), without);
    setVariable("QUINTAR", std::string("ON"));
    Lines with = {"MENU_CLEANCSET", "MENU_UPDATECSET", "MENU_SELECTCSET", "MENU_SELECTFILE", "MENU_CLEARMODIFY"};
    with.insert(with.end(), articles.begin(), articles.end());
    with.push_back("MENU_ADDTODEFAULT (off)");
    EXPECT_EQ(popup(cableSet), with);
    Lines other = {"MENU_UPDATECSET", "MENU_CLEARMODIFY"};
    other.insert(other.end(), articles.begin(), articles.end());
    other.push_back("MENU_ADDTODEFAULT");
    EXPECT_EQ(popup(pump), other) << "an object that is no cable set";
}

TEST_F(PlantObjectPopupTest, CopyLinkListsPlainPlantParentsWhileTheLinkFlagIsSet)
{
    zel_WorldObject* unit = object("ZEL-UNIT");
    unit->setName(zel_UcString(L"U-100"));
    ow_DocuGroup* group = stored<ow_DocuGroup>("VCS-DGRP");
    zel_WorldObject* pump = object("ZEL-PUMP", unit);
    group->addSubObject(pump, ow_LinkKind::STRUCTURE);
    zel_WorldObject* grouped = object("ZEL-VALV");
    group->addSubObject(grouped, ow_LinkKind::STRUCTURE);

    withCadHost(true);
    EXPECT_FALSE(has(popup(pump), "MENU_COPYLINK")) << "link flag off";
    ow_UtilityContext::instance().setLinkMode(1);
    EXPECT_EQ(submenuRows(popup(pump), "MENU_COPYLINK"), Lines{"ZEL-UNIT: U-100"});
    EXPECT_FALSE(has(popup(grouped), "MENU_COPYLINK")) << "a derived class gives no link";
    readOnly(true);
    EXPECT_TRUE(has(popup(pump), "MENU_COPYLINK (off)"));

    zel_WorldObjectInfo info;
    info.setPopupObject(pump);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    VMenuItem* links = menu.itemLabelled(L"MENU_COPYLINK");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->help(), L"MENUHELP_COPYLINK");
    EXPECT_EQ(links->submenu()->itemAt(0)->help(), L"MENUHELP_COPYTHISLINK");
    EXPECT_EQ(links->submenu()->itemAt(0)->itemData(), 0);
}

TEST_F(PlantObjectPopupTest, TerminalsMarkExchangeSumsAndDefaults)
{
    zel_WorldObject* terminal = object("ZEL-TERM");
    const Lines articles = {"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE",
                            "MENU_ADDTODEFAULT"};
    const auto withArticles = [&](Lines rows) {
        rows.insert(rows.end(), articles.begin(), articles.end());
        return rows;
    };
    EXPECT_EQ(popup(terminal), withArticles({"MENU_INSERTMULTI"}));
    setVariable("SYSDEBUG", std::string("on"));
    EXPECT_EQ(popup(terminal), withArticles({"MENU_INSERTMULTI", "MENU_REMOVECONNECTEDOBJECTSWITHOUTWIRE"}));
    EXPECT_FALSE(has(popup(object("ZEL-PUMP")), "MENU_REMOVECONNECTEDOBJECTSWITHOUTWIRE"));
    readOnly(true);
    EXPECT_FALSE(has(popup(terminal), "MENU_INSERTMULTI"));
    readOnly(false);

    zel_WorldObject* cableList = object("ZEL-MCLH");
    EXPECT_FALSE(has(popup(cableList), "MENU_EXPORTMK"));
    setVariable("TARNEL", std::string("ON"));
    EXPECT_EQ(popup(cableList), withArticles({"MENU_EXPORTMK", "MENU_IMPORTMK"}));

    EXPECT_EQ(popup(object("VCS-SUMO")), (Lines{"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET",
                                                "MENU_SEARCHSAMEARTICLE", "MENU_EXPLODESUMOBJ", "MENU_ADDTODEFAULT"}));

    withCadHost(true);
    EXPECT_FALSE(has(popup(object("ZEL-PUMP")), "MENU_ADDTODEFAULT")) << "with a CAD host";
    withCadHost(false);
    EXPECT_FALSE(has(popup(stored<ow_Document>("ZEL-DOCU")), "MENU_ADDTODEFAULT"));
    EXPECT_FALSE(has(popup(stored<ow_DbNetwork>("VCS-DBAS")), "MENU_ADDTODEFAULT"));
    EXPECT_TRUE(has(popup(stored<ow_DocuGroup>("VCS-DGRP")), "MENU_ADDTODEFAULT"));
}

TEST_F(PlantObjectPopupTest, ArticleEntriesPerRightsTypesAndSelector)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    const Lines all = {"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE",
                       "MENU_ADDTODEFAULT"};
    EXPECT_EQ(popup(pump), all) << "administrator";
    asPlainUser();
    EXPECT_EQ(popup(pump), (Lines{"MENU_ADDARTICLE", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET",
                                  "MENU_SEARCHSAMEARTICLE", "MENU_ADDTODEFAULT"}))
        << "a plain user without the right to remove catalogue entries";
    asAdministrator();
    readOnly(true);
    EXPECT_EQ(popup(pump), (Lines{"MENU_ADDARTICLE (off)", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET (off)",
                                  "MENU_SEARCHSAMEARTICLE", "MENU_ADDTODEFAULT"}));
    readOnly(false);
    EXPECT_FALSE(has(popup(pump, {pump, object("ZEL-PUMP")}), "MENU_ADDARTICLE")) << "two objects";
    for (const char* type : {"VCS-ULNK", "CadDrawing", "ZEL-RDOC", "RootProject"})
        EXPECT_FALSE(has(popup(object(type)), "MENU_ADDARTICLE")) << type;

    FakeSelector selector;
    zel_CatalogSelector::install(&selector);
    EXPECT_FALSE(has(popup(pump), "MENU_ADDPARTSARTICLE")) << "USE_PARTSOLUTION off";
    setVariable("USE_PARTSOLUTION", std::string("ON"));
    Lines parts = all;
    parts.insert(parts.begin() + 4, {"MENU_ADDPARTSARTICLE", "MENU_ADDCURARTICLE"});
    EXPECT_EQ(popup(pump), parts);
    EXPECT_EQ(selector.asked, vc_String(L"CADENAS_PSOL"));
    selector.available = false;
    EXPECT_EQ(popup(pump), all);
}

TEST_F(PlantObjectPopupTest, DocumentGroupsOfferNewGroupsAndDrawings)
{
    ow_DocuGroup* group = stored<ow_DocuGroup>("VCS-DGRP");
    // The drawings submenu is the report utility's (its documents from
    // templates, its file selection).
    EXPECT_EQ(popup(group),
              (Lines{"MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE",
                     "MENU_ADDDOCUGROUP", "MENU_CREATEDRAWING", "  MENU_SELECTFILE", "MENU_ADDTODEFAULT"}));
    readOnly(true);
    EXPECT_EQ(popup(group), (Lines{"MENU_ADDARTICLE (off)", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET (off)",
                                   "MENU_SEARCHSAMEARTICLE", "MENU_ADDDOCUGROUP (off)", "MENU_CREATEDRAWING (off)",
                                   "MENU_ADDTODEFAULT"}))
        << "a read-only session: the drawings submenu off and empty";
    readOnly(false);
}

TEST_F(PlantObjectPopupTest, APlainUsersPopupOnAPlantObjectIsNotEmpty)
{
    asPlainUser();
    EXPECT_FALSE(popup(object("ZEL-PUMP")).empty());
}

TEST_F(PlantObjectPopupTest, RemovingConnectionsKeepsTheWires)
{
    zel_WorldObject* terminal = object("ZEL-TERM");
    zel_WorldObject* wireA = object("ZEL-WIRE");
    zel_WorldObject* wireB = object("ZEL-WIRE");
    zel_WorldObject* device = object("ZEL-DEVI");
    // Connected through a point of the terminal and one of the other object.
    const auto point = [this](zel_WorldObject* owner, const char* name) {
        auto* made = makeIn<zel_ConnectionPoint>(project());
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    };
    int n = 0;
    for (zel_WorldObject* other : {wireA, device, wireB}) {
        const std::string name = "P" + std::to_string(++n);
        point(terminal, name.c_str())->connect(point(other, "A"));
    }
    vc_Collection<zel_PropertyObject> before;
    terminal->collectSubObjectsBySpec(before, ow_LinkKind::CONNECTED, zel_TokenString("", ";"),
                                      zel_TokenString("", ";"));
    ASSERT_EQ(before.count(), 3u);
    zel_WorldObjectInfo info;
    info.setPopupObject(terminal);
    VMenuItem item;
    info.removeConnectionsWithoutWire(item);
    vc_Collection<zel_PropertyObject> left;
    terminal->collectSubObjectsBySpec(left, ow_LinkKind::CONNECTED, zel_TokenString("", ";"), zel_TokenString("", ";"));
    ASSERT_EQ(left.count(), 2u);
    for (std::uint32_t i = 0; i < left.count(); ++i)
        EXPECT_EQ(left.at(i)->type(), zel_String("ZEL-WIRE"));
    EXPECT_EQ(device->type(), zel_String("ZEL-DEVI")) << "the device itself stays";

    zel_WorldObjectInfo none;
    none.removeConnectionsWithoutWire(item);  // without an object: nothing
}

}  // namespace plant_object_popup_test_cpp
