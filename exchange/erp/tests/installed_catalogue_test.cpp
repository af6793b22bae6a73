// The catalogue selector library that the programs install: over the file of
// the setting CATALOG_FILE, for the length of the session; with no file
// there, each call answers as when no library is installed, and the same
// calls reach a catalogue made later.

#include "catalog_test_world.h"

#include "InstalledCatalogue.h"
#include "win_test_support.h"

namespace catalogtest {
namespace {

class InstalledCatalogueTest : public CatalogTest {
protected:
    // The library calls of the programs, over two entries of the class K1; what each answered.
    struct Answers {
        int stamps = -1;
        std::vector<std::string> stampTexts;
        int update = -1;
        int itemIds = -1;
    };
    static Answers ask()
    {
        vc_ObjectCollection<vc_String> ids;
        vc_ObjectCollection<vc_String> types;
        for (const wchar_t* id : {L"g-1", L"g-2"}) {
            ids.append(new vc_String(id));
            types.append(new vc_String(L"ZEL-PIPE"));
        }
        vc_TokenString tokens;
        Answers answers;
        vc_ObjectCollection<vc_String> stamps;
        answers.stamps = mfc_getCvcTimeStamps(L"K1", ids, types, nullptr, nullptr, L"user", L"uid", tokens, stamps);
        for (uint32_t i = 0; i < stamps.count(); ++i)
            answers.stampTexts.push_back(narrow(stamps.at(i)->wstr()));

        vc_ObjectCollection<vc_String> keys;
        keys.append(new vc_String(L"CATALOG_GUID=g-1"));
        vc_ObjectCollection<vc_String> oneType;
        oneType.append(new vc_String(L"ZEL-PIPE"));
        vc_ObjectCollection<vc_TokenString> row;
        row.append(new vc_TokenString(vc_String(L"DN;80"), vc_String(L";")));
        vc_Collection<vc_Collection<vc_TokenString>> rows;
        rows.append(&row);
        vc_ObjectCollection<vc_TokenString> objectStamps;
        objectStamps.append(new vc_TokenString(vc_String(L"T1"), vc_String(L"=")));
        answers.update = mfc_UpdateCatalogObjects(L"K1", keys, oneType, rows, nullptr, nullptr, L"user", L"uid", tokens,
                                                  objectStamps);

        vc_ObjectCollection<vc_String> numbers;
        numbers.append(new vc_String(L"M-1"));
        numbers.append(new vc_String(L"M-2"));
        answers.itemIds = mfc_updateMovexItemId(L"K1", ids, types, nullptr, nullptr, L"user", L"uid", tokens, numbers);
        return answers;
    }
    void makeCatalogue()
    {
        SqliteCatalog file(catalogueFile(), SqliteCatalog::Mode::Create);
        ASSERT_TRUE(file.isOpen()) << file.openError();
        ASSERT_NE(file.addEntry(L"K1", L"ZEL-PIPE",
                                {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}, {L"DN", L"50"}}),
                  0);
        ASSERT_NE(file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-2"}, {L"CATALOG_TIMESTAMP", L"T2"}}), 0);
    }
    std::string value(const wchar_t* guid, const wchar_t* name)
    {
        SqliteCatalog file(catalogueFile());
        const long long entry = file.findEntryByValue(L"K1", L"", L"CATALOG_GUID", guid);
        std::wstring text;
        return entry && file.findValue(entry, name, text) ? narrow(text) : "<none>";
    }
    wintest::ScopedEnv setting{"CATALOG_FILE", catalogueFile()};
};

TEST_F(InstalledCatalogueTest, TheSessionsLibraryAnswersFromTheFileOfTheSetting)
{
    makeCatalogue();
    ASSERT_EQ(CatalogSelectorLibrary::installed(), nullptr);
    {
        const InstalledCatalogue session;
        ASSERT_NE(CatalogSelectorLibrary::installed(), nullptr);
        const Answers answers = ask();
        EXPECT_EQ(answers.stamps, 0);
        EXPECT_EQ(answers.stampTexts, (std::vector<std::string>{"T1", "T2"}));
        EXPECT_EQ(answers.update, 0);
        EXPECT_EQ(answers.itemIds, 0) << "every entry found";
    }
    EXPECT_EQ(CatalogSelectorLibrary::installed(), nullptr) << "the session's end removes the library";
    EXPECT_EQ(value(L"g-1", L"DN"), "80");
    EXPECT_NE(value(L"g-1", L"CATALOG_TIMESTAMP"), "T1") << "a changed entry gets a new stamp";
    EXPECT_EQ(value(L"g-1", L"KMST_ITEMID"), "M-1");
    EXPECT_EQ(value(L"g-2", L"KMST_ITEMID"), "M-2");
}

TEST_F(InstalledCatalogueTest, WithoutTheFileEachCallAnswersNotAvailableAndAFileMadeLaterIsFound)
{
    const InstalledCatalogue session;
    const Answers missing = ask();
    EXPECT_EQ(missing.stamps, 1) << "the catalogue was not asked";
    EXPECT_TRUE(missing.stampTexts.empty());
    EXPECT_EQ(missing.update, 1) << "no entry found";
    EXPECT_EQ(missing.itemIds, 2) << "no identifier found its entry";
    EXPECT_FALSE(std::filesystem::exists(catalogueFile())) << "no empty catalogue made in its place";

    makeCatalogue();
    const Answers found = ask();
    EXPECT_EQ(found.stamps, 0);
    EXPECT_EQ(found.stampTexts, (std::vector<std::string>{"T1", "T2"}));
}

}  // namespace
}  // namespace catalogtest
