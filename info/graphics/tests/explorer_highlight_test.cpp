// Highlighting found objects on the simulated CAD host: which entities of
// which graphics reach the host, the order of the host calls, when the saved
// view comes back, and that a failing host still closes its bracket.

#include "giu_HighlightUtil.h"

#include "world_object_test_world.h"

#include "SimulatedCadHost.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace explorer_highlight_test {

struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};

using Calls = std::vector<std::string>;

// The simulated host with the lock of its interface in the call log too, so that its place among the
// view changes shows.
class LockLoggingHost : public SimulatedCadHost {
public:
    void lockHostInterface() override
    {
        SimulatedCadHost::lockHostInterface();
        record("lockHostInterface", "");
    }
    void unlockHostInterface() override
    {
        SimulatedCadHost::unlockHostInterface();
        record("unlockHostInterface", "");
    }
};

// A host whose wait fails, as a host that lost its drawing would.
class FailingHost : public LockLoggingHost {
public:
    int highlightAndWait(const zel_UcString* prompt, const vc_Collection<zel_UcString>& handles, bool flag) override
    {
        LockLoggingHost::highlightAndWait(prompt, handles, flag);
        throw std::runtime_error("host lost");
    }
};

class HighlightTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        here = makeIn<zel_CadDrawing>(project());
        there = makeIn<zel_CadDrawing>(project());
        ow_GlobalContext::instance().setCurrentDrawing(here);
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        WorldObjectInfoTest::TearDown();
    }

    // A graphic of the owner with the handles, in the drawing, with an entry of the reality (none when negative).
    zel_XObjectGraphic* graphic(zel_ObjectWithGraphic* owner, const char* handles, zel_CadDrawing* drawing,
                                int reality = 2)
    {
        ow_GraphicEntry* entry = nullptr;
        if (reality >= 0) {
            entry = makeIn<ow_GraphicEntry>(project());
            (entry->*(&EntryFields::pGraphicKey)).*(&KeyFields::pReal) = reality;
        }
        auto* made = makeIn<zel_XObjectGraphic>(project(), entry);
        owner->addObjectGraphic(made);
        made->getHandles().assign(handles);
        drawing->addXCadObject(made);
        return made;
    }
    zel_XPropertyText* text(zel_XObjectGraphic* on, const char* handles)
    {
        auto* made = makeIn<zel_XPropertyText>(project(), on, zel_String("TAG"));
        made->getHandles().assign(handles);
        return made;
    }
    static vc_Collection<zel_PropertyObject> list(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> result;
        for (zel_PropertyObject* object : objects)
            result.append(object);
        return result;
    }
    // The calls of the highlighting alone.
    Calls calls() const
    {
        Calls result;
        for (const std::string& call : host.calls())
            if (call.rfind("setSystemVariable", 0) != 0)
                result.push_back(call);
        return result;
    }

    LockLoggingHost host;
    zel_CadDrawing* here = nullptr;
    zel_CadDrawing* there = nullptr;
};

TEST_F(HighlightTest, FoundObjectsAreHighlightedAndTheViewIsRestored)
{
    host.attach();
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* valve = object("ZEL-VALV");
    graphic(pump, "A1;A2", here);
    graphic(pump, "B1", there);  // another drawing: nothing
    graphic(pump, "", here);     // no handles: not marked
    zel_XObjectGraphic* tag = graphic(valve, "T0", here, zel_GraphicKey::Text);
    text(tag, "T1");
    text(tag, "");  // a text without entity adds nothing
    zel_XObjectGraphic* symbol = graphic(valve, "S1", here);
    text(symbol, "S2");  // not a text graphic: its texts are not looked at
    host.keyAnswer = 32;

    EXPECT_EQ(giu_HighlightUtil().highlightObjects(list({pump, valve}), false), 32);
    EXPECT_EQ(calls(),
              (Calls{"lockHostInterface", "saveView $VC_VIEW1", "markObjects 4 A1;A2,T0,T1,S1",
                     "highlightAndWait \"\" A1;A2;T0;T1;S1 0", "restoreView $VC_VIEW1 0", "unlockHostInterface"}));
}

TEST_F(HighlightTest, ZoomMarksEveryGraphicOfTheDrawingAndTakesOnlyItsOwnHandles)
{
    host.attach();
    zel_WorldObject* pump = object("ZEL-PUMP");
    graphic(pump, "", here);
    zel_XObjectGraphic* tag = graphic(pump, "T0", here, zel_GraphicKey::Text);
    text(tag, "T1");
    host.keyAnswer = 86;

    EXPECT_EQ(giu_HighlightUtil().zoomToObjects(list({pump}), true), 0) << "the zoom answers no key";
    EXPECT_EQ(calls(), (Calls{"lockHostInterface", "saveView $VC_VIEW1", "markObjects 2 ,T0", "highlightAndWait - T0 1",
                              "restoreView $VC_VIEW1 1", "unlockHostInterface"}));
}

TEST_F(HighlightTest, AGraphicGivenItselfCountsAndOtherObjectsAddNothing)
{
    host.attach();
    zel_XObjectGraphic* own = graphic(object("ZEL-PUMP"), "G1", here);
    zel_PropertyObject* plain = newObject(project(), "VCS-USER");
    giu_HighlightUtil().highlightObjects(list({plain, own}), false);
    EXPECT_EQ(calls()[3], "highlightAndWait \"\" G1 0");
}

TEST_F(HighlightTest, TheSavedViewComesBackOnlyForTheKeyVWithoutMarkResultTwo)
{
    host.attach();
    const struct {
        int key, mark;
        const char* restore;
    } cases[] = {
        {86, 0, "restoreView $VC_VIEW1 1"}, {86, 1, "restoreView $VC_VIEW1 1"}, {86, 2, "restoreView $VC_VIEW1 0"},
        {27, 0, "restoreView $VC_VIEW1 0"}, {90, 1, "restoreView $VC_VIEW1 0"},
    };
    for (const auto& c : cases) {
        host.clearCalls();
        host.keyAnswer = c.key;
        host.markAnswer = c.mark;
        EXPECT_EQ(giu_HighlightUtil().highlightObjects(list({}), false), c.key);
        const Calls made = calls();
        ASSERT_EQ(made.size(), 6u) << "an empty input runs the whole sequence";
        EXPECT_EQ(made[4], c.restore) << c.key << " " << c.mark;
    }
}

TEST_F(HighlightTest, AFailingHostIsStillUnlockedAndTheKeyIsNone)
{
    FailingHost failing;
    failing.attach();
    graphic(object("ZEL-PUMP"), "A1", here);
    EXPECT_EQ(giu_HighlightUtil().highlightObjects(list({}), false), 0);
    EXPECT_EQ(failing.calls(), (Calls{"lockHostInterface", "saveView $VC_VIEW1", "markObjects 0 ",
                                      "highlightAndWait \"\"  0", "unlockHostInterface"}));
    failing.detach();
}

TEST_F(HighlightTest, WithoutHostNothingIsShown)
{
    graphic(object("ZEL-PUMP"), "A1", here);
    EXPECT_EQ(giu_HighlightUtil().highlightObjects(list({}), false), 0);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(HighlightTest, TheSubtreeIsHighlightedWithTheObjectsBelow)
{
    host.attach();
    zel_WorldObject* unit = object("ZEL-UNIT");
    zel_WorldObject* pump = object("ZEL-PUMP", unit);
    graphic(unit, "U1", here);
    graphic(pump, "P1", here);
    host.keyAnswer = 32;
    EXPECT_EQ(giu_HighlightUtil().highlightSubtree(unit), 32);
    const Calls made = calls();
    ASSERT_FALSE(made.empty());
    EXPECT_NE(std::find(made.begin(), made.end(), "highlightAndWait \"\" U1;P1 0"), made.end());

    vc_Collection<zel_UcString> handles;
    vc_Collection<zel_XCadObject> cadObjects;
    handles.append(new zel_UcString(L"old"));
    EXPECT_TRUE(giu_HighlightUtil().collectHandlesOfAll(list({unit}), handles, cadObjects));
    ASSERT_EQ(handles.count(), 2u);
    EXPECT_EQ(std::wstring(handles.at(0)->asWChar()), L"U1");
    EXPECT_EQ(cadObjects.count(), 2u);
    handles.clearAndDestroy();
}

}  // namespace explorer_highlight_test
