// The catalogue runs: what the selector library (or, for the main view's
// exchange, the error manager) is asked and given, the request lines of the
// chosen items, the bridge's run mode, and the tag column the project names.

#include "sap_run_test_world.h"

#include "../../erp/tests/erp_pair_test_support.h"
#include "../../erp/tests/hostile_result_values.h"

#include "CatalogSelectorLibrary.h"
#include "zel_Project.h"

namespace sap_materials_test {

using Texts = std::vector<std::wstring>;

// The chosen items as entry texts.
void fill(vc_Collection<vc_Collection<vc_TokenString>>& items, const std::vector<Texts>& chosen)
{
    for (const Texts& entries : chosen) {
        auto* item = new vc_Collection<vc_TokenString>();
        for (const std::wstring& entry : entries)
            item->append(new vc_TokenString(vc_String(entry)));
        items.append(item);
    }
}

std::vector<Texts> itemsOf(const vc_Collection<vc_Collection<vc_TokenString>>& items)
{
    std::vector<Texts> out;
    for (uint32_t i = 0; i < items.count(); ++i) {
        out.emplace_back();
        for (uint32_t e = 0; e < items.at(i)->count(); ++e)
            out.back().push_back(items.at(i)->at(e)->wstr());
    }
    return out;
}

// Per item, words 0 and 1 of each entry.
std::vector<Texts> wordsOf(const vc_Collection<vc_Collection<vc_TokenString>>& items)
{
    std::vector<Texts> out;
    for (uint32_t i = 0; i < items.count(); ++i) {
        out.emplace_back();
        for (uint32_t e = 0; e < items.at(i)->count(); ++e) {
            out.back().push_back(items.at(i)->at(e)->word(0).wstr());
            out.back().push_back(items.at(i)->at(e)->word(1).wstr());
        }
    }
    return out;
}

// A selector that chooses the scripted items and records what it is asked and given.
class RecordingSelector : public CatalogSelectorLibrary {
public:
    int getCvcTimeStamps(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                         const CatalogSelectorUser&, vc_Collection<vc_String>&) override { return 1; }
    int updateCatalogObjects(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                             const vc_Collection<vc_Collection<vc_TokenString>>&, const CatalogSelectorUser&,
                             vc_Collection<vc_TokenString>&) override { return 1; }
    int updateMovexItemId(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                          const CatalogSelectorUser&, const vc_Collection<vc_String>&) override { return 0; }
    int quickMultiSelect(const wchar_t* filter1, const wchar_t* filter2, const vc_Collection<vc_TokenString>&,
                         vc_Collection<vc_Collection<vc_TokenString>>& items, const CatalogSelectorUser&,
                         const wchar_t* language, const vc_TokenString* fields) override
    {
        asked = std::wstring(filter1) + L"|" + filter2 + L"|" + language + L"|" + (fields ? fields->wstr() : L"(none)");
        fill(items, chosen);
        return chosen.empty() ? 0 : 1;
    }
    int updateCatalogData(const wchar_t* filter, const vc_Collection<vc_Collection<vc_TokenString>>& items, int flag,
                          const wchar_t* keyField, const CatalogSelectorUser&) override
    {
        updated = std::wstring(filter) + L"|" + std::to_wstring(flag) + L"|" + keyField;
        given = itemsOf(items);
        givenWords = wordsOf(items);
        return 1;
    }
    std::vector<Texts> chosen;
    std::wstring asked;
    std::wstring updated;
    std::vector<Texts> given;
    // Words 0 and 1 of each entry given, as the library reads them.
    std::vector<Texts> givenWords;
};

// The view exchange's error manager: chooses the scripted items too.
class ChoosingManager : public saprun::RecordingManager {
public:
    int32_t selectCatalogItems(const vc_String&, const vc_String&, vc_Collection<vc_TokenString>&,
                               vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>*,
                               vc_Collection<vc_String>*, const zel_UcString&, const wchar_t*, const vc_TokenString&,
                               const vc_String& text, const vc_TokenString* fields) override
    {
        asked = text.wstr() + L"|" + (fields ? fields->wstr() : L"(none)");
        fill(items, chosen);
        return chosen.empty() ? 0 : 1;
    }
    int32_t updateCatalogData(const vc_String&, vc_Collection<vc_Collection<vc_TokenString>>& items, int32_t,
                              const vc_String& keyField, vc_Collection<vc_String>*, vc_Collection<vc_String>*,
                              const zel_UcString&, const wchar_t*, const vc_TokenString&) override
    {
        given = itemsOf(items);
        key = keyField.wstr();
        return 1;
    }
    std::vector<Texts> chosen;
    std::wstring asked, key;
    std::vector<Texts> given;
};

class SapMaterials : public saprun::SapRunTest {
protected:
    void SetUp() override
    {
        SapRunTest::SetUp();
        CatalogSelectorLibrary::install(&selector);
        writeFile(sapFile("assign.txt"), "ITEMKEY;KEY\nSAP_MATNO;MATNR\nDESCRIPTION;TEXT\n");
        parameters("SAPINI_SAPCAE", "KEY;MATNR;TEXT");
        parameters("SAPINI_CAESAP", "KEY;MATNR;TEXT");
        selector.chosen = {{L"K1;ITEMKEY", L"M-1;SAP_MATNO", L"Valve;DESCRIPTION"}, {L"K2;ITEMKEY", L"Flange;DESCRIPTION"}};
        chooser.chosen = selector.chosen;
    }
    void TearDown() override
    {
        CatalogSelectorLibrary::install(nullptr);
        SapRunTest::TearDown();
    }
    RecordingSelector selector;
    ChoosingManager chooser;
};

TEST_F(SapMaterials, ImportAndExportAskTheSelectorSendTheChosenItemsAndUpdateTheCatalogue)
{
    struct Case {
        bool import;
        std::string request;  // the chosen items' lines
        std::string mode;
        std::wstring asked;
    } cases[] = {
        {true, "KEY;MATNR;TEXT\r\nK1;M-1;Valve\r\n", "ABG",
         L"*|*|" + vc_Environment::language().wstr() + L"|ITEMKEY;SAP_MATNO;DESCRIPTION"},
        {false, "KEY;MATNR;TEXT\r\nK1;M-1;Valve\r\nK2;;Flange\r\n", "MAT", L"*|*||(none)"},
    };
    for (const Case& c : cases) {
        answer("KEY;MATNR\nK1;M-1\nK2;M-2\n");
        EXPECT_TRUE(c.import ? sap.importMaterialsFromSap() : sap.exportMaterialsToSap());
        EXPECT_EQ(selector.asked, c.asked);
        EXPECT_EQ(request(), c.request);
        EXPECT_EQ(bridgeModes().back(), c.mode);
        EXPECT_EQ(selector.updated, L"*|0|ITEMKEY");
        EXPECT_EQ(selector.given, (std::vector<Texts>{{L"K1;ITEMKEY", L"M-1;SAP_MATNO"}, {L"K2;ITEMKEY", L"M-2;SAP_MATNO"}}));
        EXPECT_TRUE(manager.calls.empty()) << "the catalogue runs show no wait display";
    }
}

TEST_F(SapMaterials, NothingChosenOrNoAnswerLeavesFilesBridgeAndCatalogueAlone)
{
    writeFile(sapFile("req.txt"), "earlier\r\n");
    selector.chosen.clear();
    EXPECT_FALSE(sap.importMaterialsFromSap());
    EXPECT_EQ(request(), "earlier\r\n");
    EXPECT_EQ(bridgeLog(), "");

    // The view exchange with this system's own error manager chooses nothing either.
    zel_ErrorManager plain;
    ow_GlobalContext::instance().setErrorManager(&plain);
    EXPECT_FALSE(sap.importMaterialsFromSapViaErrorManager());
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_FALSE(sap.importMaterialsFromSapViaErrorManager());
    EXPECT_EQ(request(), "earlier\r\n");
    EXPECT_EQ(bridgeLog(), "");

    // Chosen, but the bridge leaves no result: the catalogue is not touched.
    selector.chosen = chooser.chosen;
    EXPECT_FALSE(sap.exportMaterialsToSap());
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"MAT"}));
    EXPECT_EQ(selector.updated, L"");
}

TEST_F(SapMaterials, TheCatalogueGetsAResultValueWholeUnderItsOwnProperty)
{
    for (const hostile::Cell& c : hostile::cells("SAP_MATNO")) {
        SCOPED_TRACE(c.cell);
        answer("KEY;TEXT\nK1;" + c.cell + "\n");
        ASSERT_TRUE(sap.exportMaterialsToSap());
        EXPECT_EQ(selector.givenWords, (std::vector<Texts>{{L"K1", L"ITEMKEY", c.storedWide(), L"DESCRIPTION"}}));
    }
}

TEST_F(SapMaterials, TheViewExchangeGoesThroughTheErrorManager)
{
    ow_GlobalContext::instance().setErrorManager(&chooser);
    answer("KEY;MATNR\nK1;M-1\n");
    EXPECT_TRUE(sap.importMaterialsFromSapViaErrorManager());
    EXPECT_EQ(chooser.asked, vc_Environment::language().wstr() + L"|ITEMKEY;SAP_MATNO;DESCRIPTION");
    EXPECT_EQ(request(), "KEY;MATNR;TEXT\r\nK1;M-1;Valve\r\n");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"ABG"}));
    EXPECT_EQ(chooser.key, L"ITEMKEY");
    EXPECT_EQ(chooser.given, (std::vector<Texts>{{L"K1;ITEMKEY", L"M-1;SAP_MATNO"}}));
    EXPECT_EQ(selector.asked, L"") << "the selector library is not asked";
}

TEST_F(SapMaterials, TheProjectsTaggingNamesTheColumnWhoseMarkingsASummedReservationReplaces)
{
    writeFile(sapFile("assign.txt"), "PLANT_BMK;BMK\nTAG2;TAG\nSAP_ORDERTEXT;TEXT\n");
    sap.readAssignTable(vc_String(sapFile("assign.txt").c_str()));
    SapItemList items;
    items.append(erppairs::recordOf({{L"=A1,=A2", L"PLANT_BMK"}, {L"=T1,=T2", L"TAG2"}, {L"Old", L"SAP_ORDERTEXT"}}));
    const std::string marked = "G\xc3\xbcltig f\xc3\xbcr Kennzeichnungsnummern: ";
    struct Case {
        const wchar_t* tagging;  // null: no project
        std::string line;
    } cases[] = {
        {nullptr, "*;=T1,=T2;Old||" + marked + "=A1,=A2"},
        {L"", "*;=T1,=T2;Old||" + marked + "=A1,=A2"},
        {L"TAG2", "=A1,=A2;*;Old||" + marked + "=T1,=T2"},
    };
    for (const Case& c : cases) {
        if (c.tagging)
            set(project, "SAP_TAGGING", c.tagging);
        ASSERT_TRUE(sap.writeTaggedMaterialRequest(8, c.tagging ? project : nullptr,
                                                   vc_String(sapFile("req.txt").c_str()), vc_String(L"BMK;TAG;TEXT"),
                                                   items));
        EXPECT_EQ(request(), "BMK;TAG;TEXT\r\n" + c.line + "\r\n");
    }
    SapMaterialExchange::clearItems(items);
}

}  // namespace sap_materials_test
