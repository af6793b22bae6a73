// Graphic entries from a catalogue item: shared entries of the object's
// database, their LOIDs in P_articlegraphicentries, and the junction graphic
// of pipeline parts.
#include "catalog_takeover_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "zel_GraphicKey.h"
#include "zel_TokenString.h"

#include <fstream>
#include <sstream>

namespace catalogtakeovertest {

class CatalogTakeGraphicsTest : public CatalogTakeTest {
protected:
    struct Entry {
        std::wstring loid;
        int reality = -1;
        std::string viewType;
        std::wstring file;
        bool isDefault = false;
        std::vector<std::string> assignments;
        double scaleX = 0;
    };
    std::vector<Entry> entriesOf(zel_ObjectWithGraphic* object)
    {
        vc_Collection<zel_GraphicEntry> handles;
        object->getGraphicEntries(&handles);
        std::vector<Entry> entries;
        for (std::uint32_t i = 0; i < handles.count(); ++i) {
            zel_GraphicEntry* handle = handles.at(i);
            Entry entry;
            entry.loid = vc_String(db->loidText(handle->entry()).asChar()).wstr();
            entry.reality = handle->graphicKey().getReality();
            entry.viewType = handle->graphicKey().getViewType().asChar();
            entry.file = handle->graphicFileName().asWChar();
            entry.isDefault = handle->isDefaultEntry();
            entry.scaleX = handle->scaleX();
            vc_Collection<zel_TokenString> assignments;
            handle->getPropertyAssignments(assignments);
            for (std::uint32_t a = 0; a < assignments.count(); ++a)
                entry.assignments.push_back(assignments.at(a)->asChar());
            entries.push_back(entry);
        }
        zel_GraphicEntry::deleteAll(handles);
        return entries;
    }
};

TEST_F(CatalogTakeGraphicsTest, EntriesAreSharedAndListedByLoid)
{
    CatalogItem item;
    readItem("graphics.item", item);
    const std::vector<std::wstring> before = itemTexts(*item.root());
    zel_WorldObject* pump = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    vc_String firstType(L"unchanged");
    util.takeOverGraphicEntries(pump, item.root()->nestedLists, firstType);
    EXPECT_EQ(firstType.wstr(), L"ZEL-PUMP");
    // The caller's item has the same lines in the same order.
    EXPECT_EQ(itemTexts(*item.root()), before);

    const std::vector<Entry> entries = entriesOf(pump);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].reality, zel_GraphicKey::Real2D);
    EXPECT_EQ(entries[1].reality, zel_GraphicKey::Real2D);
    EXPECT_EQ(entries[0].viewType, "PID");
    EXPECT_EQ(entries[1].viewType, "ISO");
    EXPECT_EQ(entries[0].file, L"\\ZEL-AN\\ZEL-PUMP\\pump0001.dwg");
    EXPECT_TRUE(entries[0].isDefault);
    EXPECT_FALSE(entries[1].isDefault);
    EXPECT_DOUBLE_EQ(entries[0].scaleX, 1.5);
    EXPECT_EQ(entries[0].assignments, (std::vector<std::string>{"GRP_DIA,DIAMETER_O,3", "GRP_LEN,LENGTH,2"}));
    EXPECT_TRUE(entries[1].assignments.empty());
    EXPECT_EQ(text(pump, L"P_articlegraphicentries"), entries[0].loid + L";" + entries[1].loid);

    // The same item on a second object shares the same entries.
    zel_WorldObject* second = object("ZEL-PUMP");
    util.takeOverGraphicEntries(second, item.root()->nestedLists, firstType);
    EXPECT_EQ(text(second, L"P_articlegraphicentries"), text(pump, L"P_articlegraphicentries"));
}

TEST_F(CatalogTakeGraphicsTest, DefaultMarkByWordSeven)
{
    const struct {
        const char* mark;
        bool isDefault;
    } cases[] = {{"0", false}, {"-1", false}, {"x", false}, {"1", true}, {"2", true}};
    for (const auto& c : cases) {
        vc_Collection<vc_Collection<vc_TokenString>> entries;
        auto* lines = new vc_Collection<vc_TokenString>();
        lines->append(new vc_TokenString(
            vc_String((std::string("2D;PID;a.dwg;VC2D_SYMBOL;1;1;1;") + c.mark + ";;;ZEL-PUMP").c_str())));
        entries.append(lines);
        zel_WorldObject* pump = object("ZEL-PUMP");
        giu_WorldObjectUtil util;
        vc_String firstType;
        util.takeOverGraphicEntries(pump, entries, firstType);
        const std::vector<Entry> taken = entriesOf(pump);
        ASSERT_EQ(taken.size(), 1u) << c.mark;
        EXPECT_EQ(taken[0].isDefault, c.isDefault) << c.mark;
        lines->clearAndDestroy();
        entries.clearAndDestroy();
    }
}

TEST_F(CatalogTakeGraphicsTest, AnItemWithoutEntriesLeavesTheListEmpty)
{
    CatalogItem item;
    readItem("pump.item", item);
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"P_articlegraphicentries"), vc_String(L"stale"), false);
    giu_WorldObjectUtil util;
    vc_String firstType(L"kept");
    util.takeOverGraphicEntries(pump, item.root()->nestedLists, firstType);
    EXPECT_EQ(firstType.wstr(), L"kept");
    EXPECT_EQ(text(pump, L"P_articlegraphicentries"), L"");
}

// A pipeline part with a pipe's catalogue graphic gets the junction graphic
// alone, with its thirty assignments in their order.
TEST_F(CatalogTakeGraphicsTest, PipelinePartGetsTheJunctionGraphic)
{
    CatalogItem item;
    readItem("pipepart.item", item);
    zel_WorldObject* part = object("ZEL-POLT");
    giu_WorldObjectUtil util;
    util.takeOverCatalogItem(*item.root(), part, true);
    const std::vector<Entry> entries = entriesOf(part);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].file, L"\\ZEL-AN\\ZEL-POLT\\polt0001.dwg");
    EXPECT_EQ(entries[0].reality, zel_GraphicKey::Real3D);
    EXPECT_EQ(entries[0].viewType, "ZODIDOZO");
    EXPECT_TRUE(entries[0].isDefault);
    std::string written;
    for (const std::string& line : entries[0].assignments)
        written += line + "\n";
    std::ifstream golden(fixturePath("junction.golden"), std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(written, expected.str());
    // The junction entry is not one of the article's entries.
    EXPECT_EQ(text(part, L"P_articlegraphicentries").find(entries[0].loid), std::wstring::npos);
}

// With a current entry for the active key and a catalogue graphic of a
// pipeline part, the catalogue's entries stay; without that current entry,
// or for another first entry type, the junction graphic replaces them.
TEST_F(CatalogTakeGraphicsTest, PipelinePartKeepsItsOwnPipelinePartGraphic)
{
    auto* active = new zel_GraphicKey(zel_UcString(L"\u00D6NORM"), zel_UcString(L"3D"), zel_String("ZODIDOZO"));
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    ASSERT_NE(keys, nullptr);
    keys->append(active);
    const struct {
        const char* file;
        std::wstring graphic;
    } cases[] = {
        {"polt.item", L"\\ZEL-AN\\ZEL-POLT\\polt0042.dwg"},
        {"pipepart.item", L"\\ZEL-AN\\ZEL-POLT\\polt0001.dwg"},
    };
    for (const auto& c : cases) {
        CatalogItem item;
        readItem(c.file, item);
        zel_WorldObject* part = object("ZEL-POLT");
        giu_WorldObjectUtil util;
        util.takeOverCatalogItem(*item.root(), part, true);
        EXPECT_EQ(graphicFiles(part), (std::vector<std::wstring>{c.graphic})) << c.file;
    }
    for (std::uint32_t i = keys->count(); i-- > 0;)
        if (keys->at(i) == active)
            keys->removeAt(i);
    delete active;
}

}  // namespace catalogtakeovertest
