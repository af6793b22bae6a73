// Table labels: the columns with their widths as the label takes and gives them back, and the three flags of
// a new, a copied and a stored label, also when the label may not change.

#include "property_store_fixture.h"

#include "ow_Database.h"
#include "vc_Collection.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace storetest {
namespace {

// A label that may not be changed now (another session holds it, say).
class HeldLabel : public zel_TableLabel {
public:
    bool prepareChange() override { return !held; }
    bool held = false;
};

struct LabelColumnsCase {
    const char* label;
    const char* entries;
    const char* separator;
    const char* names;
    const char* widths;
    const char* columns;
};

TEST(TableLabelColumnsText, EntriesGiveNamesWidthsAndTheColumnsTextBack)
{
    const LabelColumnsCase cases[] = {
        {"a width, then none", "P_name.200:P_type", ":", "P_name:P_type", "200;", "P_name.200:P_type.160"},
        {"none, then a width", "P_type:SIZE.80", ":", "P_type:SIZE", ";80", "P_type.160:SIZE.80"},
        {"a third part is dropped", "SIZE.80.x;P_name", ";", "SIZE:P_name", "80;", "SIZE.80:P_name.160"},
        {"one bare column", "P_name", ":", "P_name", "", "P_name.160"},
    };
    for (const LabelColumnsCase& c : cases) {
        SCOPED_TRACE(c.label);
        zel_TableLabel label;
        label.setTableProperties(zel_TokenString(c.entries, c.separator));
        EXPECT_STREQ(label.getTableProperties().asChar(), c.names);
        EXPECT_STREQ(label.colWidths().asChar(), c.widths);
        EXPECT_STREQ(label.colWidths().separator().asChar(), ";");
        const zel_TokenString columns = label.columnsText();
        EXPECT_STREQ(columns.asChar(), c.columns);
        EXPECT_STREQ(columns.separator().asChar(), ":");
        // Fed back, the columns text gives the same names, with 160 where a column had no width.
        zel_TableLabel again;
        again.setTableProperties(columns);
        EXPECT_STREQ(again.getTableProperties().asChar(), c.names);
        EXPECT_STREQ(again.columnsText().asChar(), c.columns);
    }
}

TEST(TableLabelColumnsText, NoEntriesLeaveTheWidthsAndEmptyTheColumns)
{
    zel_TableLabel label;
    label.setTableProperties(zel_TokenString("P_name.200:P_type.90", ":"));
    label.setTableProperties(zel_TokenString("", ":"));
    EXPECT_STREQ(label.getTableProperties().asChar(), "");
    EXPECT_STREQ(label.colWidths().asChar(), "200;90");
    EXPECT_STREQ(label.columnsText().asChar(), "");
    // Widths set on their own keep their separator; a column without a word of its own is 160 wide.
    label.setTableProperties(zel_TokenString("A:B:C", ":"));
    EXPECT_STREQ(label.setColWidths(zel_TokenString("10,20", ",")).asChar(), "10,20");
    EXPECT_STREQ(label.colWidths().separator().asChar(), ",");
    EXPECT_STREQ(label.columnsText().asChar(), "A.10:B.20:C.160");
}

class TableLabelTest : public PropertyStoreTest {};

TEST_F(TableLabelTest, ANewLabelHasAGridAndACopyTakesTheFlags)
{
    auto* stored = makeIn<zel_TableLabel>(project());
    zel_TableLabel plain;
    for (zel_TableLabel* fresh : {stored, &plain}) {
        EXPECT_FALSE(fresh->isDefault());
        EXPECT_TRUE(fresh->hasGrid());
        EXPECT_FALSE(fresh->isShaded());
    }
    EXPECT_TRUE(stored->setDefault(true));
    EXPECT_FALSE(stored->setGrid(false));
    EXPECT_TRUE(stored->setShade(true));
    stored->setTableProperties(zel_TokenString("P_name.200", ":"));
    zel_TableLabel copy(*stored);
    EXPECT_TRUE(copy.isDefault());
    EXPECT_FALSE(copy.hasGrid());
    EXPECT_TRUE(copy.isShaded());
    EXPECT_STREQ(copy.columnsText().asChar(), "P_name.200");
}

TEST_F(TableLabelTest, ALabelThatMayNotChangeKeepsItsFlagsAndWidths)
{
    HeldLabel label;
    label.setTableProperties(zel_TokenString("A.5:B", ":"));
    label.held = true;
    EXPECT_FALSE(label.setDefault(true));
    EXPECT_TRUE(label.setGrid(false));
    EXPECT_FALSE(label.setShade(true));
    EXPECT_STREQ(label.setColWidths(zel_TokenString("7;8", ";")).asChar(), "5;");
    EXPECT_STREQ(label.setTableProperties(zel_TokenString("C.1", ":")).asChar(), "A:B");
    EXPECT_STREQ(label.columnsText().asChar(), "A.5:B.160");
}

// With the fast-release accounting on (count only), a label that a change
// took up and did not let go again would never be released early: the column
// setter and the copy end what they began, as the other setters do.
class TableLabelChangeCountTest : public TableLabelTest {
protected:
    std::string extraIni() const override { return "FAST_RELEASE_OBJECT_COUNT=-1\n"; }

    template <class Operation>
    bool heldAfter(zel_TableLabel* label, Operation operation)
    {
        db->commit();
        operation();
        vc_Collection<zel_PersistentObject> changed;
        db->collectCachedObjects(vc_String(), changed);
        db->dropUnusedObjects(changed);
        return changed.indexOf(label) >= 0;
    }
};

TEST_F(TableLabelChangeCountTest, ColumnsFlagsAndCopiesEndTheChangeTheyBegan)
{
    auto* label = makeIn<zel_TableLabel>(project());
    auto* source = makeIn<zel_TableLabel>(project());
    source->setTableProperties(zel_TokenString("P_type.90", ":"));
    const struct {
        const char* what;
        std::function<void()> operation;
    } cases[] = {
        {"columns", [&] { label->setTableProperties(zel_TokenString("P_name.200:P_type", ":")); }},
        {"no columns", [&] { label->setTableProperties(zel_TokenString("", ":")); }},
        {"widths", [&] { label->setColWidths(zel_TokenString("5;6", ";")); }},
        {"a flag", [&] { label->setShade(true); }},
        {"a copy", [&] { label->copyFrom(*source); }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(heldAfter(label, c.operation)) << c.what;
    EXPECT_STREQ(label->columnsText().asChar(), "P_type.90");
}

}  // namespace
}  // namespace storetest
