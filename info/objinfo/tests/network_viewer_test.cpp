// The document viewer and the catalogue choice of projects on a real
// project database: DWG files go to the viewer of the settings as an
// argument of their own, and the catalogues chosen in a scripted selector
// are kept in the project's "ORMELUN".

#include "network_entries_world.h"

#include "kit_Notifier.h"
#include "mi_MFCInfoSystem.h"
#include "ow_Document.h"
#include "zel_CatalogSelector.h"
#include "zel_InfoSystemManager.h"
#include "zel_ObjectViewer.h"

#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace network_viewer_test_cpp {

using nettest::EntriesTest;

class ViewerTest : public EntriesTest {
protected:
    // A document of the project database outside any project, with the
    // file name; its entry below the project entry.
    ow_DbNetwork* documentEntry(const wchar_t* fileName)
    {
        std::string loid;
        inDatabase(full, [&] {
            auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document(zel_String("ZEL-RDOC"), 8);
            document->setFileName(zel_UcString(fileName));
            loid = db->loidText(document).asChar();
        });
        return objectEntry("ZEL-RDOC", fileName, loid, projectEntry);
    }
    std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& box : core().messageBoxes())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(ViewerTest, ADwgFileGoesToTheViewerOfTheSettingsAsOneArgument)
{
    makeProject();
    const std::string log = dir.file("viewer.log");
    // A viewer whose path holds a blank.
    ::mkdir(dir.file("dwg tools").c_str(), 0755);
    const std::string viewer = recordingScript("dwg tools/view er.sh", log);
    setSettings("DWG_VIEWER=" + viewer + "\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(documentEntry(L"Plan one.dwg"));
    VMenuItem item;
    info.viewDocument(item);
    EXPECT_EQ(waitForFile(log), "Plan one.dwg\n");
    EXPECT_FALSE(db->isConnected(full)) << "the entry is closed again";
    EXPECT_FALSE(VNotifier::instance().isBusy());
}

TEST_F(ViewerTest, WithoutAViewerTheUserIsToldWhereToSetIt)
{
    makeProject();
    zel_DbNetworkInfo info;
    info.setPopupEntry(documentEntry(L"PLAN.DwG"));
    VMenuItem item;
    core().script().answer(1);
    info.viewDocument(item);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front(), L"ERROR_NOENVDWGVIEWER") << "the lower- or mixed-case extension counts as DWG";
    EXPECT_FALSE(db->isConnected(full));

    // An object that is no document does nothing but is closed again.
    const std::string groupLoid = makeObject("VCS-DGRP", L"docs", rootLoid);
    info.setPopupEntry(objectEntry("VCS-DGRP", L"docs", groupLoid, projectEntry));
    info.viewDocument(item);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(db->isConnected(full));
}

// A report entry of the network tree is its report document: the entry's
// object is opened, its file goes to the print program, the entry is
// closed again; a print program that does not start is said in a box.
TEST_F(ViewerTest, AReportEntryPrintsItsDocumentsFile)
{
    makeProject();
    std::string loid;
    inDatabase(full, [&] {
        auto* report = new (PClassObject<ow_Document>::Pointer()) ow_Document(zel_String("ZEL-REPO"), 8);
        report->setFileName(zel_UcString(L"pump list.rtf"));
        loid = db->loidText(report).asChar();
    });
    ow_DbNetwork* entry = objectEntry("ZEL-REPO", L"pump list.rtf", loid, projectEntry);
    const std::string log = dir.file("printed.log");
    setSettings("REPORT_PRINT_PROGRAM=" + recordingScript("print.sh", log) + "\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(entry);
    VMenuItem item;
    info.printReport(item);
    EXPECT_NE(waitForFile(log).find("pump list.rtf"), std::string::npos);
    EXPECT_FALSE(db->isConnected(full)) << "the entry is closed again";
    EXPECT_FALSE(VNotifier::instance().isBusy());
    EXPECT_TRUE(boxes().empty());

    setSettings("REPORT_PRINT_PROGRAM=" + dir.file("no such printer") + "\n");
    core().script().answer(1);
    info.printReport(item);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes().front().find(L"no such printer"), std::wstring::npos) << "the program is named";
    EXPECT_FALSE(db->isConnected(full));
}

// ===== standards =====

// The main view's outside implementation with an object viewer that notes
// the names of the objects it was given (null: "(none)").
class ViewingSystem : public mi_MFCInfoSystem {
public:
    class Viewer : public zel_ObjectViewer {
    public:
        void showObject(zel_PropertyObject* object) override
        {
            shown.push_back(object != nullptr ? std::wstring(object->name().asWChar()) : L"(none)");
        }
        std::wstring standards() override { return L""; }
        std::vector<std::wstring> shown;
    };
    explicit ViewingSystem(Viewer& viewer) : m_viewer(viewer) {}
    int registerMfcWindow(std::uintptr_t, int) override { return 0; }
    zel_ObjectViewer* newObjectViewer() override { return &m_viewer; }

private:
    Viewer& m_viewer;
};

TEST_F(ViewerTest, TheStandardsGoToTheMainViewsObjectViewerElseTheUserIsToldThereIsNone)
{
    makeProject();
    zel_DbNetworkInfo info;
    info.setPopupEntry(projectEntry);
    VMenuItem item;

    // No main view, and a main view of this system's own: no viewer.
    core().script().answer(1);
    info.changeStandards(item);
    {
        infotest::MainViewScope scope;
        core().script().answer(1);
        info.changeStandards(item);
    }
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"INFO_NO_OBJECT_VIEWER", L"INFO_NO_OBJECT_VIEWER"}));
    EXPECT_FALSE(db->isConnected(full));

    infotest::MainViewScope scope;
    ViewingSystem::Viewer viewer;
    scope.view().setMfcInfoSystem(new ViewingSystem(viewer));
    info.changeStandards(item);
    EXPECT_EQ(viewer.shown, std::vector<std::wstring>{L"P-100"}) << "the entry's project, opened";
    EXPECT_EQ(boxes().size(), 2u) << "nothing said when there is a viewer";
    EXPECT_FALSE(db->isConnected(full)) << "the entry is closed again";
}

// ===== catalogues =====

class ScriptedSelector : public zel_CatalogSelector {
public:
    bool selectCatalogs(std::vector<vc_String>& names, int unitSystem, bool flag) override
    {
        given = names;
        givenUnits = unitSystem;
        givenFlag = flag;
        if (!confirm)
            return false;
        names = answer;
        return true;
    }
    void setAllowedCatalogs(const std::vector<vc_String>& names) override { allowed = names; }

    bool confirm = true;
    std::vector<vc_String> answer, given, allowed{vc_String(L"untouched")};
    int givenUnits = -1;
    bool givenFlag = false;
};

std::vector<std::string> texts(const std::vector<vc_String>& names)
{
    std::vector<std::string> result;
    for (const vc_String& name : names)
        result.push_back(name.asChar());
    return result;
}

TEST_F(EntriesTest, TheChosenCataloguesAreKeptInTheProjectAndCounted)
{
    // Each case on a project of its own, with two catalogues allowed.
    int made = 0;
    const auto freshProject = [&] {
        makeProject("cat" + std::to_string(++made) + ".prj");
        inDatabase(full, [&] {
            auto* root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
            root->setPropertyText(vc_String(L"ORMELUN"), vc_String(L"DIN;ISO"), false);
            root->setPropertyText(vc_String(L"P_unit_system"), vc_String(L"1"), false);
        });
    };
    ScriptedSelector selector;
    zel_CatalogSelector::install(&selector);
    const auto ormelun = [&] {
        std::string value;
        inDatabase(full, [&] {
            value = db->objectFromLoid(zel_String(rootLoid.c_str())) != nullptr
                        ? static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())))
                              ->getPropertyValue(L"ORMELUN")
                              .asChar()
                        : "";
        });
        return value;
    };
    zel_DbNetworkInfo info;
    VMenuItem item;

    const struct {
        const char* what;
        bool confirm;
        std::vector<vc_String> answer;
        std::string stored;
        std::string console;
    } cases[] = {
        {"three catalogues",
         true,
         {vc_String(L"A"), vc_String(L"B"), vc_String(L"C")},
         "A;B;C",
         "INFO_ALLOWED_CATALOGS_COUNT"},
        {"cancelled", false, {vc_String(L"X")}, "DIN;ISO", ""},
        {"an empty choice", true, {}, "", "INFO_ALL_CATALOGS_AVAILABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        info.setPopupEntry(projectEntry);
        selector.confirm = c.confirm;
        selector.answer = c.answer;
        selector.allowed = {vc_String(L"untouched")};
        if (c.confirm)
            core().script().answer(1);  // the box that says what was kept
        const std::string out = shown([&] { info.selectCatalogs(item); });
        EXPECT_EQ(ormelun(), c.stored);
        if (c.confirm) {
            EXPECT_EQ(texts(selector.allowed), texts(c.answer));
        } else {
            EXPECT_EQ(texts(selector.allowed), std::vector<std::string>{"untouched"});
        }
        if (!c.console.empty()) {
            EXPECT_NE(out.find(c.console), std::string::npos) << out;
            // The user sees it too, not only the console.
            ASSERT_FALSE(core().messageBoxes().empty());
            EXPECT_NE(vc_String(core().messageBoxes().back().text.c_str()).copyAsUTF8().find(c.console),
                      std::string::npos);
        }
        EXPECT_FALSE(db->isConnected(full));
    }
    EXPECT_EQ(selector.givenUnits, 1);
    EXPECT_TRUE(selector.givenFlag);

    EXPECT_EQ(texts(selector.given), (std::vector<std::string>{"DIN", "ISO"})) << "the allowed list is offered";

    // A user without the right to manage users chooses nothing.
    freshProject();
    info.setPopupEntry(projectEntry);
    asUser({"CREATEPROJECTS"});
    selector.answer = {vc_String(L"Z")};
    selector.confirm = true;
    info.selectCatalogs(item);
    EXPECT_EQ(ormelun(), "DIN;ISO");
    zel_CatalogSelector::install(nullptr);

    // Without the suite's selector the user is told that the catalogues
    // cannot be chosen here; the project keeps its list.
    asAdministrator();
    freshProject();
    info.setPopupEntry(projectEntry);
    const std::size_t boxes = core().messageBoxes().size();
    core().script().answer(1);
    info.selectCatalogs(item);
    ASSERT_EQ(core().messageBoxes().size(), boxes + 1);
    EXPECT_EQ(core().messageBoxes().back().text,
              zel_LangInterface::langStr(vc_String(L"INFO_NO_CATALOG_SELECTOR")).wstr());
    EXPECT_EQ(ormelun(), "DIN;ISO");
    EXPECT_FALSE(db->isConnected(full));

    // The revision check reports a project entry without catalogues, on the
    // console and in a box.
    core().script().answer(1);
    const std::string out = shown([&] { info.checkCatalogRevision(item); });
    EXPECT_NE(out.find("INFO_NO_CATALOG_ASSIGNED_TO_PROJECT"), std::string::npos) << out;
    ASSERT_EQ(core().messageBoxes().size(), boxes + 2);
    EXPECT_EQ(core().messageBoxes().back().text,
              zel_LangInterface::langStr(vc_String(L"INFO_NO_CATALOG_ASSIGNED_TO_PROJECT")).wstr());
    EXPECT_FALSE(db->isConnected(full));
}

}  // namespace network_viewer_test_cpp
