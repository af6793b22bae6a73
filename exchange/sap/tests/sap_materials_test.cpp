// The catalogue runs: what the selector library (or, for the main view's
// exchange, the error manager) is asked and given, the request lines of the
// chosen items, the bridge's run mode, and the tag column the project names.

#include "sap_run_test_world.h"

#include "../../erp/tests/erp_pair_test_support.h"
#include "../../erp/tests/hostile_result_values.h"

#include "CatalogSelectorLibrary.h"
#include "InstalledCatalogue.h"
#include "SqliteCatalog.h"
#include "SqliteSelectorLibrary.h"
#include "win_test_support.h"
#include "zel_Project.h"

#include <memory>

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
                         const CatalogSelectorUser&, vc_Collection<vc_String>&) override
    {
        return 1;
    }
    int updateCatalogObjects(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                             const vc_Collection<vc_Collection<vc_TokenString>>&, const CatalogSelectorUser&,
                             vc_Collection<vc_TokenString>&) override
    {
        return 1;
    }
    int updateMovexItemId(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                          const CatalogSelectorUser&, const vc_Collection<vc_String>&) override
    {
        return 0;
    }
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
        selector.chosen = {{L"K1;ITEMKEY", L"M-1;SAP_MATNO", L"Valve;DESCRIPTION"},
                           {L"K2;ITEMKEY", L"Flange;DESCRIPTION"}};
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
        EXPECT_EQ(selector.given,
                  (std::vector<Texts>{{L"K1;ITEMKEY", L"M-1;SAP_MATNO"}, {L"K2;ITEMKEY", L"M-2;SAP_MATNO"}}));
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

// The user's choice in the catalogue's multiple choice: the entries of
// the catalogue it is shown over whose ITEMKEY the user picks, in that order.
class PickingDialog : public CatalogueChoiceDialog {
public:
    std::vector<long long> chooseEntries(SqliteCatalog& catalog) override
    {
        ++shown;
        std::vector<long long> entries;
        for (const std::wstring& key : picked)
            entries.push_back(catalog.findEntryByValue(L"*", L"", L"ITEMKEY", key));
        return entries;
    }
    std::vector<std::wstring> picked;
    int shown = 0;
};

// The runs over the installation's catalogue as the programs install it
// (InstalledCatalogue over the file of CATALOG_FILE): the user picks the
// articles in the choice dialog and SAP's answer goes back into that file.
class SapMaterialsFromTheCatalogue : public saprun::SapRunTest {
protected:
    void SetUp() override
    {
        SapRunTest::SetUp();
        file = dir.file("parts.sqlite");
        {
            SqliteCatalog catalog(file, SqliteCatalog::Mode::Create);
            ASSERT_TRUE(catalog.isOpen()) << catalog.openError();
            ASSERT_NE(catalog.addEntry(
                          L"C1", L"ZEL-VALV",
                          {{L"ITEMKEY", L"K1"}, {L"SAP_MATNO", L"M-1"}, {L"DESCRIPTION", L"Valve"}, {L"DN", L"DN50"}}),
                      0);
            ASSERT_NE(catalog.addEntry(L"C1", L"ZEL-FLAN", {{L"ITEMKEY", L"K2"}, {L"DESCRIPTION", L"Flange"}}), 0);
            ASSERT_NE(catalog.addEntry(L"C2", L"ZEL-PUMP", {{L"DESCRIPTION", L"Pump; 50 m3/h"}, {L"ITEMKEY", L"K3"}}),
                      0);
        }
        setting = std::make_unique<wintest::ScopedEnv>("CATALOG_FILE", file);
        installed = std::make_unique<InstalledCatalogue>();
        CatalogueChoiceDialog::install(&dialog);
        writeFile(sapFile("assign.txt"), "ITEMKEY;KEY\nSAP_MATNO;MATNR\nDESCRIPTION;TEXT\n");
        parameters("SAPINI_SAPCAE", "KEY;MATNR;TEXT");
        parameters("SAPINI_CAESAP", "KEY;MATNR;TEXT");
    }
    void TearDown() override
    {
        CatalogueChoiceDialog::install(nullptr);
        installed.reset();
        setting.reset();
        SapRunTest::TearDown();
    }
    // The value the catalogue file holds for the article of the key.
    std::wstring stored(const wchar_t* key, const wchar_t* name)
    {
        SqliteCatalog catalog(file);
        std::wstring value;
        const long long entry = catalog.findEntryByValue(L"*", L"", L"ITEMKEY", key);
        if (entry == 0 || !catalog.findValue(entry, name, value))
            return L"(none)";
        return value;
    }
    std::string file;
    std::unique_ptr<wintest::ScopedEnv> setting;
    std::unique_ptr<InstalledCatalogue> installed;
    PickingDialog dialog;
};

TEST_F(SapMaterialsFromTheCatalogue, ThePickedArticlesGoToSapAndItsAnswerIntoTheCatalogue)
{
    struct Case {
        bool import;
        std::vector<std::wstring> picked;
        std::string request;  // the picked articles' lines, in the order picked
        std::string mode;
        std::string answer;
        const wchar_t* key;  // the article SAP's answer changes
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        // Every picked article is sent, whole values (a ";" among them) in their columns.
        {false,
         {L"K3", L"K2", L"K1"},
         "KEY;MATNR;TEXT\r\nK3;;Pump\xc2\xa6 50 m3/h\r\nK2;;Flange\r\nK1;M-1;Valve\r\n",
         "MAT",
         "KEY;MATNR\nK2;M-2\n",
         L"K2",
         L"SAP_MATNO",
         L"M-2"},
        // The import asks for the articles that carry a material number.
        {true,
         {L"K1", L"K3"},
         "KEY;MATNR;TEXT\r\nK1;M-1;Valve\r\n",
         "ABG",
         "KEY;TEXT\nK1;Gate valve\n",
         L"K1",
         L"DESCRIPTION",
         L"Gate valve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dialog.picked = c.picked;
        answer(c.answer);
        EXPECT_TRUE(c.import ? sap.importMaterialsFromSap() : sap.exportMaterialsToSap());
        EXPECT_EQ(request(), c.request);
        ASSERT_FALSE(bridgeModes().empty());
        EXPECT_EQ(bridgeModes().back(), c.mode);
        EXPECT_EQ(stored(c.key, c.name), c.value) << "SAP's answer is in the catalogue file";
    }
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(stored(L"K1", L"DN"), L"DN50") << "a value SAP did not answer stays";
    EXPECT_TRUE(manager.calls.empty());
}

TEST_F(SapMaterialsFromTheCatalogue, CancelOrNoDialogChoosesNothingAndSaysNothing)
{
    writeFile(sapFile("req.txt"), "earlier\r\n");
    answer("KEY;MATNR\nK1;M-9\n");
    const struct {
        const char* what;
        bool dialogInstalled;
    } cases[] = {{"the user cancels", true}, {"no dialog to choose in", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueChoiceDialog::install(c.dialogInstalled ? &dialog : nullptr);
        dialog.picked.clear();
        vc_Collection<vc_Collection<vc_TokenString>> items;
        vc_Collection<vc_TokenString> preset;
        vc_TokenString tokens;
        EXPECT_EQ(mfc_quickMultiSelektor(L"*", L"*", preset, items, nullptr, nullptr, L"", L"", tokens, L"", nullptr),
                  0);
        EXPECT_EQ(items.count(), 0u);
        EXPECT_FALSE(sap.exportMaterialsToSap());
        EXPECT_FALSE(sap.importMaterialsFromSap());
    }
    EXPECT_EQ(dialog.shown, 3) << "the dialog was shown when installed, once per call";
    EXPECT_EQ(request(), "earlier\r\n");
    EXPECT_EQ(bridgeLog(), "");
    EXPECT_EQ(stored(L"K1", L"SAP_MATNO"), L"M-1");
    EXPECT_TRUE(manager.calls.empty()) << "nothing chosen is no error";
}

// The items the library hands out for the picked articles: an entry
// (value, name) per value, or per field asked for in the field list's order.
TEST_F(SapMaterialsFromTheCatalogue, TheLibraryHandsOutThePickedArticlesValues)
{
    dialog.picked = {L"K2", L"K1"};
    const vc_TokenString fields(vc_String(L"DESCRIPTION;SAP_MATNO;ITEMKEY"), vc_String(L";"));
    const struct {
        const vc_TokenString* fields;
        std::vector<Texts> words;
    } cases[] = {
        {nullptr,
         {{L"K2", L"ITEMKEY", L"Flange", L"DESCRIPTION"},
          {L"K1", L"ITEMKEY", L"M-1", L"SAP_MATNO", L"Valve", L"DESCRIPTION", L"DN50", L"DN"}}},
        {&fields,
         {{L"Flange", L"DESCRIPTION", L"K2", L"ITEMKEY"},
          {L"Valve", L"DESCRIPTION", L"M-1", L"SAP_MATNO", L"K1", L"ITEMKEY"}}},
    };
    for (const auto& c : cases) {
        vc_Collection<vc_Collection<vc_TokenString>> items;
        vc_Collection<vc_TokenString> preset;
        vc_TokenString tokens;
        EXPECT_EQ(mfc_quickMultiSelektor(L"*", L"*", preset, items, nullptr, nullptr, L"", L"", tokens, L"", c.fields),
                  2);
        EXPECT_EQ(wordsOf(items), c.words);
        for (uint32_t i = 0; i < items.count(); ++i)
            items.at(i)->clearAndDestroy();
        items.clearAndDestroy();
    }
}

}  // namespace sap_materials_test
