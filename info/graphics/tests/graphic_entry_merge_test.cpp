// The merge dialog on the headless core: the option words its boxes give,
// the pairs of "all" and "missing" boxes, and the merges OK runs through the
// command system (a recording one here).
#include "graphic_entry_world.h"

#include "VirtualCmdSystem.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "zel_MergeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graphic_entry_merge_test_cpp {

using graphicentrytest::GraphicEntryTest;

class RecordingMerges : public VirtualCmdSystem {
public:
    struct Merge {
        zel_PropertyObject* source;
        zel_PropertyObject* target;
        zel_MergeInfo::Options options;
    };
    bool mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures, int components,
                      int graphics, bool deleteSource) override
    {
        merges.push_back({source, target, {structures, components, graphics, deleteSource}});
        return true;
    }
    std::vector<Merge> merges;
};

class MergeInfoTest : public GraphicEntryTest {
protected:
    void SetUp() override
    {
        GraphicEntryTest::SetUp();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        GraphicEntryTest::TearDown();
    }
    // Clicks the boxes in order, then OK or Cancel; the merges recorded.
    std::vector<RecordingMerges::Merge> merge(zel_PropertyObject* target, std::vector<zel_PropertyObject*> sources,
                                              std::vector<const wchar_t*> clicks, bool ok)
    {
        commands.merges.clear();
        onDialog<zel_MergeInfo>(
            [this, clicks](zel_MergeInfo& dialog) {
                for (const wchar_t* name : clicks)
                    clickControl(dialog, name);
            },
            ok);
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* source : sources)
            list.append(source);
        zel_MergeInfo dialog(nullptr);
        dialog.run(target, list);
        EXPECT_EQ(list.count(), sources.size()) << "the caller's list is left as it was";
        return commands.merges;
    }
    RecordingMerges commands;
};

TEST_F(MergeInfoTest, EachBoxSetsItsBitInItsOptionWord)
{
    struct Case {
        const wchar_t* box;
        zel_MergeInfo::Options options;
    };
    const Case cases[] = {
        {L"allsubstructures", {2, 0, 0, false}},        {L"missingsubstructures", {1, 0, 0, false}},
        {L"allmajorstructures", {8, 0, 0, false}},      {L"missingmajorstructures", {4, 0, 0, false}},
        {L"allsubcomponents", {0, 2, 0, false}},        {L"missingsubcomponents", {0, 1, 0, false}},
        {L"allmajorcomponents", {0, 8, 0, false}},      {L"missingmajorcomponents", {0, 4, 0, false}},
        {L"allsymbolgraphics", {0, 0, 0x4, false}},     {L"missingsymbolgraphics", {0, 0, 0x2, false}},
        {L"all2dgraphics", {0, 0, 0x10, false}},        {L"missing2dgraphics", {0, 0, 0x8, false}},
        {L"all3dgraphics", {0, 0, 0x40, false}},        {L"missing3dgraphics", {0, 0, 0x20, false}},
        {L"allconnectiongraphics", {0, 0, 0x1, false}}, {L"alltextgraphics", {0, 0, 0x100, false}},
        {L"missingtextgraphics", {0, 0, 0x80, false}},  {L"deletesource", {0, 0, 0, true}},
    };
    zel_WorldObject* target = object("ZEL-PUMP");
    zel_WorldObject* source = object("ZEL-PUMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.box).asChar());
        const auto merges = merge(target, {source}, {c.box}, true);
        ASSERT_EQ(merges.size(), 1u);
        EXPECT_EQ(merges[0].source, source);
        EXPECT_EQ(merges[0].target, target);
        EXPECT_EQ(merges[0].options.structures, c.options.structures);
        EXPECT_EQ(merges[0].options.components, c.options.components);
        EXPECT_EQ(merges[0].options.graphics, c.options.graphics);
        EXPECT_EQ(merges[0].options.deleteSource, c.options.deleteSource);
    }
    // Boxes of different pairs add up.
    const auto all = merge(target, {source},
                           {L"allsubstructures", L"missingmajorstructures", L"missingsubcomponents", L"all2dgraphics",
                            L"allconnectiongraphics", L"missingtextgraphics", L"deletesource"},
                           true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE((all[0].options == zel_MergeInfo::Options{6, 1, 0x10 | 0x1 | 0x80, true}));
}

TEST_F(MergeInfoTest, OnlyOneBoxOfAPairStaysChecked)
{
    struct Case {
        std::vector<const wchar_t*> clicks;
        int graphics;
    };
    const Case cases[] = {
        {{L"all3dgraphics", L"missing3dgraphics"}, 0x20},
        {{L"missing3dgraphics", L"all3dgraphics"}, 0x40},
        // Unchecking never checks the partner.
        {{L"all3dgraphics", L"all3dgraphics"}, 0},
        {{L"allsymbolgraphics", L"missingsymbolgraphics", L"missingsymbolgraphics"}, 0},
        // The connections have no partner.
        {{L"allconnectiongraphics", L"alltextgraphics", L"missingtextgraphics"}, 0x1 | 0x80},
    };
    zel_WorldObject* target = object("ZEL-PUMP");
    zel_WorldObject* source = object("ZEL-PUMP");
    for (const Case& c : cases) {
        const auto merges = merge(target, {source}, c.clicks, true);
        ASSERT_EQ(merges.size(), 1u);
        EXPECT_EQ(merges[0].options.graphics, c.graphics);
    }
    const auto structures =
        merge(target, {source}, {L"allsubstructures", L"missingsubstructures", L"allmajorstructures"}, true);
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(structures[0].options.structures, 1 | 8);
}

TEST_F(MergeInfoTest, TheSourcesButTheTargetAreMergedLastFirstAndCancelMergesNothing)
{
    zel_WorldObject* target = object("ZEL-PUMP");
    zel_WorldObject* a = object("ZEL-PUMP");
    zel_WorldObject* b = object("ZEL-PUMP");
    zel_WorldObject* c = object("ZEL-PUMP");
    const auto merges = merge(target, {a, target, b, c}, {}, true);
    std::vector<zel_PropertyObject*> order;
    for (const auto& m : merges) {
        order.push_back(m.source);
        EXPECT_EQ(m.target, target);
        EXPECT_TRUE((m.options == zel_MergeInfo::Options{0, 0, 0, false})) << "no box checked";
    }
    EXPECT_EQ(order, (std::vector<zel_PropertyObject*>{c, b, a}));
    EXPECT_TRUE(merge(target, {a, b}, {L"allsubstructures"}, false).empty());
}

TEST_F(MergeInfoTest, WithoutACommandSystemOkMergesNothingAndCloses)
{
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    zel_WorldObject* target = object("ZEL-PUMP");
    zel_WorldObject* source = object("ZEL-PUMP");
    EXPECT_TRUE(merge(target, {source}, {L"allsubstructures"}, true).empty());
    EXPECT_TRUE(core.script().empty());
}

}  // namespace graphic_entry_merge_test_cpp
