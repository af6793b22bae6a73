// A graphic added to a tree object: the entry takes what the graphic
// search picks, in the object's own database, and nothing changes when
// nothing is picked.

#include "tree_commands_support.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_NonplacedDialog.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_launchers_graphics_test_cpp {

// The main view's graphic search: picks a graphic of the file (none: picks
// nothing), keeps what it was asked for, and counts its releases.
class PickingSearch : public zel_GraphicSearchInfo {
public:
    PickingSearch() : zel_GraphicSearchInfo(nullptr) {}
    zel_GraphicEntry* selectGraphicFor(zel_PropertyObject* object, const zel_String& objectType) override
    {
        askedFor = object;
        askedType = objectType.asChar();
        if (file.empty())
            return nullptr;
        zel_GraphicKey key;
        key.setViewType(zel_String("PID"));
        return new zel_GraphicEntry(object->graphicEntryManager(), key, zel_UcString(file.c_str()), objectType, 2,
                                    zel_UcString(L"layer"), 2.0, 2.0, 2.0, vc_Collection<zel_TokenString>(),
                                    zel_String("ELEMENT"));
    }
    zel_PropertyObject* askedFor = nullptr;
    std::string askedType;
    std::wstring file;
};

class SearchingView : public treeevents::ScriptedView {
public:
    void* newGraphicSearchDialog() override
    {
        ++opened;
        return offers ? &search : nullptr;
    }
    void deleteGraphicSearchDialog(void* dialog) override
    {
        EXPECT_EQ(dialog, &search);
        ++released;
    }
    PickingSearch search;
    bool offers = true;
    int opened = 0;
    int released = 0;
};

class RecordingNonplaced : public zel_NonplacedDialog {
public:
    RecordingNonplaced() : zel_NonplacedDialog(VFrame{0, 0, 400, 600}, nullptr, L"Not placed") {}
    void refreshList() override { ++refreshed; }
    int refreshed = 0;
};

class AddGraphicTest : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        giu_GuiContext::instance().setMainView(&searching);
    }
    void TearDown() override
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"), vc_String(L""));
        TreeCommandWorld::TearDown();
    }
    // "file type element view-type" per graphic entry of the object.
    static std::vector<std::string> entriesOf(zel_WorldObject* object)
    {
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        std::vector<std::string> lines;
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            zel_GraphicEntry* entry = entries.at(i);
            lines.push_back(treetest::narrow(entry->graphicFileName()) + " " + std::to_string(entry->graphicType()) +
                            " " + entry->graphicElementName().asChar() + " " +
                            entry->graphicKey().getViewType().asChar());
        }
        zel_GraphicEntry::deleteAll(entries);
        return lines;
    }
    SearchingView searching;
};

TEST_F(AddGraphicTest, ThePickedGraphicBecomesANewEntryOfTheObject)
{
    searching.search.file = L"pump.dwg";
    const std::vector<std::string> before = entriesOf(pump);
    const vc_String defaultBefore = theDatabase().defaultDatabaseName();
    selecting(pump)->addGraphic();

    EXPECT_EQ(searching.search.askedFor, pump);
    EXPECT_EQ(searching.search.askedType, pump->type().asChar()) << "the entry's object type is the object's";
    EXPECT_EQ(searching.released, 1);
    std::vector<std::string> expected = before;
    expected.push_back("pump.dwg 2 ELEMENT PID");
    EXPECT_EQ(entriesOf(pump), expected) << "file, graphic type, element name and key of the picked graphic";
    EXPECT_EQ(theDatabase().defaultDatabaseName().wstr(), defaultBefore.wstr());
}

TEST_F(AddGraphicTest, NothingPickedLeavesTheObjectAndTheDefaultDatabase)
{
    struct Case {
        const char* what;
        bool offers;
        const wchar_t* oldDialog;
        int opened;
    };
    const Case cases[] = {
        {"the search is cancelled", true, L"0", 1},
        {"the main view has no search dialog", false, L"", 1},
        {"the old slide manager is cancelled", true, L"1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        searching.opened = 0;
        searching.offers = c.offers;
        searching.search.file = c.offers && *c.oldDialog == L'1' ? L"never.dwg" : L"";
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"), vc_String(c.oldDialog));
        const std::vector<std::string> before = entriesOf(valve);
        const vc_String defaultBefore = theDatabase().defaultDatabaseName();
        if (*c.oldDialog == L'1')
            ui::Core::instance().script().close();
        selecting(valve)->addGraphic();
        EXPECT_EQ(entriesOf(valve), before);
        EXPECT_EQ(theDatabase().defaultDatabaseName().wstr(), defaultBefore.wstr());
        EXPECT_EQ(searching.opened, c.opened);
    }
}

TEST_F(AddGraphicTest, ANotPlacedDialogHoldingTheViewRefreshesItsListAfterAGraphicWasAdded)
{
    RecordingNonplaced dialog;
    zel_UcTokenString definition(treetest::kStructureTree, L";");
    auto* view = new zel_TreeView(VFrame{0, 0, 400, 600}, &dialog, project, &definition);
    view->buildTree(3);
    ASSERT_NE(view->treeControl()->selectObject(pump), 0u);

    view->addGraphic();
    EXPECT_EQ(dialog.refreshed, 0) << "nothing was picked";
    searching.search.file = L"pump.dwg";
    view->addGraphic();
    EXPECT_EQ(dialog.refreshed, 1);
}

}  // namespace zel_TreeView_launchers_graphics_test_cpp
