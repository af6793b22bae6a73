// The copy of graphic entries from a source picked in the object manager to
// target objects: which entries are replaced and which stay, which graphics
// are switched and redrawn, the question about targets of other types and
// the runs that change nothing.
#include "purge_world.h"

#include "CmdSystem.h"
#include "cmd_MergeGraphicEntries.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace purge_merge_test_cpp {

using purgetest::narrow;
using Lines = std::vector<std::string>;

class MergeTest : public purgetest::PurgeWorld {
protected:
    void SetUp() override
    {
        PurgeWorld::SetUp();
        elsewhere = makeIn<zel_CadDrawing>(project());
        elsewhere->setName(zel_UcString(L"D2"));
        // The key list (the world keeps the keys): 2D of "PID" first, then 3D;
        // the view type in use is "PID".
        keys().append(&twoD);
        keys().append(&threeD);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);

        source = plantObject(plant, "ZEL-PUMP", L"Source");
        giveEntry(source, twoD, L"src2d.dwg");
        giveEntry(source, threeD, L"src3d.dwg");
        giveEntry(source, twoD, L"srcset.dwg", 4);  // a special entry: not copied
        giveEntry(source, iso, L"srciso.dwg");      // another view type: not copied

        pump = plantObject(plant, "ZEL-PUMP", L"Pump");
        giveEntry(pump, twoD, L"pump2d.dwg");
        giveEntry(pump, iso, L"pumpiso.dwg");
        inDrawing = giveGraphic(pump, twoD, drawing);
        inOther = giveGraphic(pump, twoD, elsewhere);
        textGraphic = giveGraphic(pump, text, drawing);
        giveEntry(pump, iso, L"pumpset.dwg", 4);
        // A special entry of the view type in use, of a key the list lacks.
        symbol.setReality(2);
        symbol.setViewType(zel_String("PID"));
        giveEntry(pump, symbol, L"pumpcon.dwg", 5);
        view().managerPicks = {source};
    }

    // The object's entries, sorted: view type, reality, graphic type, file.
    static Lines entries(zel_ObjectWithGraphic* object)
    {
        vc_Collection<zel_GraphicEntry> handles;
        object->getGraphicEntries(&handles);
        Lines lines;
        for (std::uint32_t i = 0; i < handles.count(); ++i) {
            zel_GraphicEntry* h = handles.at(i);
            lines.push_back(std::string(h->graphicKey().getViewType().asChar()) + "/" +
                            std::to_string(h->graphicKey().getReality()) + "/" + std::to_string(h->graphicType()) +
                            "/" + narrow(h->graphicFileName().asWChar()));
        }
        zel_GraphicEntry::deleteAll(handles);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The graphic's entry file and whether it was marked for a redraw.
    static std::string state(zel_XObjectGraphic* graphic)
    {
        zel_GraphicEntry* handle = graphic->getGraphicEntry();
        std::string file = handle ? narrow(handle->graphicFileName().asWChar()) : std::string("-");
        graphic->deleteGraphicEntry(handle);
        return file + (graphic->testOption(zel_XCadObject::Moved) ? " redrawn" : "") +
               (graphic->isUpdatePending() ? " pending" : "");
    }
    static int run(std::vector<zel_PropertyObject*> targets)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* t : targets)
            list.append(t);
        cmd_MergeGraphicEntries command;
        command.setObjects(list);
        return command.run();
    }

    std::unique_ptr<zel_GraphicKey> symbolHeld = std::make_unique<zel_GraphicKey>();
    zel_GraphicKey& symbol = *symbolHeld;
    zel_CadDrawing* elsewhere = nullptr;
    zel_WorldObject* source = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_XObjectGraphic* inDrawing = nullptr;
    zel_XObjectGraphic* inOther = nullptr;
    zel_XObjectGraphic* textGraphic = nullptr;
};

const Lines kPumpBefore = {"ISO/1/0/pumpiso.dwg", "ISO/1/4/pumpset.dwg", "PID/1/0/pump2d.dwg", "PID/2/5/pumpcon.dwg",
                           "PID/3/0/block.dwg"};
// The special and other-view entries stay, the plain ones of "PID" give way
// to the source's plain ones of "PID".
const Lines kPumpAfter = {"ISO/1/0/pumpiso.dwg", "ISO/1/4/pumpset.dwg", "PID/0/0/src3d.dwg", "PID/1/0/src2d.dwg",
                          "PID/2/5/pumpcon.dwg"};

TEST_F(MergeTest, TheSourcesPlainEntriesOfTheViewTypeReplaceTheTargetsAndItsGraphicsHereAreRedrawn)
{
    ASSERT_EQ(entries(pump), kPumpBefore);
    EXPECT_EQ(run({pump}), 1);
    EXPECT_EQ(entries(pump), kPumpAfter);
    EXPECT_EQ(entries(source),
              (Lines{"ISO/1/0/srciso.dwg", "PID/0/0/src3d.dwg", "PID/1/0/src2d.dwg", "PID/1/4/srcset.dwg"}))
        << "the source is not changed";
    EXPECT_TRUE(view().asked.empty()) << "one type: no question";
    EXPECT_EQ(view().managerAsked, Lines{"ZEL-PUMP||0|-|1"});
    EXPECT_EQ(state(inDrawing), "src2d.dwg redrawn") << "switched to the entry of the first key, redrawn";
    EXPECT_EQ(state(inOther), "pump2d.dwg") << "another drawing's graphic is left";
    EXPECT_EQ(state(textGraphic), "block.dwg") << "a text is left";
}

TEST_F(MergeTest, TheAnswerAboutOtherTypesDecidesWhichTargetsTakeTheEntries)
{
    const struct {
        int answer;
        bool valveChanged;
        bool pumpChanged;
        const char* typeName;  // the object manager's, "none" when it is not opened
    } cases[] = {
        {1, false, true, "ZEL-PUMP"},
        {2, true, true, ""},
        {3, false, false, "none"},
        {0, false, false, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        zel_WorldObject* first = plantObject(plant, "ZEL-PUMP", L"First");
        giveEntry(first, twoD, L"first2d.dwg");
        zel_WorldObject* valve = plantObject(plant, "ZEL-VALV", L"Valve");
        giveEntry(valve, twoD, L"valve2d.dwg");
        zel_WorldObject* pump2 = plantObject(plant, "ZEL-PUMP", L"Pump 2");
        giveEntry(pump2, twoD, L"pump2.dwg");
        zel_WorldObject* valve2 = plantObject(plant, "ZEL-VALV", L"Valve 2");
        view().answers = {c.answer};
        view().asked.clear();
        view().managerAsked.clear();
        EXPECT_EQ(run({first, valve, pump2, valve2}), 1);
        const Lines copied = {"PID/0/0/src3d.dwg", "PID/1/0/src2d.dwg"};
        EXPECT_EQ(entries(valve) == copied, c.valveChanged);
        EXPECT_EQ(entries(valve2) == copied, c.valveChanged);
        EXPECT_EQ(entries(pump2) == copied, c.pumpChanged);
        EXPECT_EQ(entries(first) == copied, c.pumpChanged);
        EXPECT_EQ(view().asked.size(), 1u) << "asked once for both valves";
        EXPECT_EQ(view().asked.at(0),
                  narrow(zel_LangInterface::langStr(vc_String(L"TITLE_SETINSTANCE_DIFFERENTTYPES")).wstr() + L"|" +
                         zel_LangInterface::langStr(vc_String(L"BUTTON_YESEQUALTYPE")).wstr() + L"|" +
                         zel_LangInterface::langStr(vc_String(L"BUTTON_YESALL")).wstr() + L"|" +
                         zel_LangInterface::langStr(vc_String(L"BUTTON_CANCEL")).wstr() + L"|" +
                         zel_LangInterface::langStr(vc_String(L"ASK_COPYGRAPHIC_DIFFERENTTYPES")).wstr() + L"|3"));
        if (std::string(c.typeName) == "none")
            EXPECT_TRUE(view().managerAsked.empty());
        else
            EXPECT_EQ(view().managerAsked, Lines{std::string(c.typeName) + "||0|-|1"});
    }
}

TEST_F(MergeTest, NothingChangesWithoutDrawingKeysTargetsOrAWorldObjectSourceOrInAReadOnlySession)
{
    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");
    const struct {
        const char* what;
        bool drawing;
        bool keys;
        bool readOnly;
        zel_PropertyObject* pick;  // null: the object manager hands back nothing
        bool managerOpened;
    } cases[] = {
        {"no current drawing", false, true, false, source, false},
        {"no graphic key", true, false, false, source, false},
        {"read-only session", true, true, true, source, false},
        {"nothing picked", true, true, false, nullptr, true},
        {"a source that is not a plant object", true, true, false, plain, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ow_GlobalContext::instance().setCurrentDrawing(c.drawing ? drawing : nullptr);
        if (!c.keys)
            keys().clear();
        ow_KernelState::instance().setReadOnly(c.readOnly);
        view().managerPicks.clear();
        if (c.pick != nullptr)
            view().managerPicks.push_back(c.pick);
        view().managerAsked.clear();
        console.lines.clear();
        EXPECT_EQ(run({pump}), 1);
        ow_KernelState::instance().setReadOnly(false);
        EXPECT_EQ(entries(pump), kPumpBefore);
        EXPECT_EQ(state(inDrawing), "pump2d.dwg");
        EXPECT_EQ(view().managerAsked.empty(), !c.managerOpened);
        EXPECT_EQ(console.lines.size(), c.readOnly ? 1u : 0u);
        if (!c.keys) {
            keys().append(&twoD);
            keys().append(&threeD);
        }
    }
    view().managerAsked.clear();
    EXPECT_EQ(run({}), 1) << "no targets";
    EXPECT_EQ(run({nullptr}), 1) << "only a null target";
    EXPECT_TRUE(view().managerAsked.empty());
}

TEST_F(MergeTest, ATargetWithoutEntryForAnyKeyKeepsItsGraphicsEntryButIsRedrawn)
{
    // The source has only "ISO" entries of its own: the pump's plain "PID"
    // entries go, none come, and no key of the list finds an entry.
    zel_WorldObject* isoOnly = plantObject(plant, "ZEL-PUMP", L"Iso");
    giveEntry(isoOnly, iso, L"only.dwg");
    view().managerPicks = {isoOnly};
    EXPECT_EQ(run({pump}), 1);
    EXPECT_EQ(entries(pump), (Lines{"ISO/1/0/pumpiso.dwg", "ISO/1/4/pumpset.dwg", "PID/2/5/pumpcon.dwg"}));
    EXPECT_EQ(state(inDrawing), "pump2d.dwg redrawn");
    EXPECT_EQ(state(inOther), "pump2d.dwg");
}

TEST_F(MergeTest, ThePopupReachesTheCommandByItsClassNameWithOneObjectOrSeveral)
{
    ASSERT_NE(CmdSystem::commandClass("cmd_MergeGraphicEntries"), nullptr);
    EXPECT_TRUE(CmdSystem::instance().runCommand("cmd_MergeGraphicEntries", pump, nullptr));
    EXPECT_EQ(entries(pump), kPumpAfter);
    zel_WorldObject* second = plantObject(plant, "ZEL-PUMP", L"Second");
    vc_Collection<zel_PropertyObject> several;
    several.append(second);
    EXPECT_TRUE(CmdSystem::instance().runCommand("cmd_MergeGraphicEntries", nullptr, &several));
    EXPECT_EQ(entries(second), (Lines{"PID/0/0/src3d.dwg", "PID/1/0/src2d.dwg"}));
}

}  // namespace purge_merge_test_cpp
