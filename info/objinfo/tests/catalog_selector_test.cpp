// The catalogue selector: the built-in one chooses nothing without a catalogue
// file; an installed one hands its entry to the take-over.
#include "catalog_takeover_world.h"

namespace catalogtakeovertest {

using CatalogTakeSelectorTest = CatalogTakeTest;

TEST_F(CatalogTakeSelectorTest, BuiltInSelectorChoosesNothing)
{
    zel_CatalogSelector::install(nullptr);
    zel_CatalogSelector* selector = zel_CatalogSelector::selector();
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(L"ZEL-PUMP");
    vc_KelvornObject item;
    EXPECT_EQ(selector->mfc_showSelektor(request, item, 0, false), 0);
    EXPECT_EQ(selector->mfc_quickSelektor(request, item), 0);
    EXPECT_EQ(selector->mfc_getCatalogItem(vc_String(L"PUMP-80"), request, item), 0);
    vc_Collection<vc_String> wanted;
    vc_Collection<vc_TokenString> lines;
    selector->mfc_quickMultiSelektor(request, wanted, lines);
    EXPECT_EQ(lines.count(), 0u);
    EXPECT_EQ(item.properties.count(), 0u);
    EXPECT_EQ(request.typeCode.wstr(), L"ZEL-PUMP");
}

TEST_F(CatalogTakeSelectorTest, ChosenEntryIsTakenOver)
{
    FixtureSelector fixture("components.item");
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(L"ZEL-PUMP");
    vc_KelvornObject item;
    ASSERT_NE(zel_CatalogSelector::selector()->mfc_showSelektor(request, item, 0, false), 0);
    EXPECT_EQ(request.catalogId.wstr(), L"FIXTURE");
    zel_WorldObject* pump = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    util.setCatalogId(request.catalogId.asWChar());
    util.takeOverCatalogItem(item, pump, false);
    ow_Article* article = articleOf(pump);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(text(article, L"DESCRIPTION"), L"Pump set");
    EXPECT_EQ(item.children.count(), 3u);
    releaseEntryLines(item);
}

}  // namespace catalogtakeovertest
