// The installation's catalogue: the file the setting CATALOG_FILE names,
// opened once and kept while the setting names it, another file when the
// setting changes, a missing file or one that is no catalogue said once and
// tried again at the next use (a catalogue made later is found), and the
// error manager's catalogue hooks over it on a manager of another class,
// which keeps its own behaviour.

#include "catalog_world.h"

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "win_test_support.h"

#include <fstream>

namespace pipingtest {
namespace {

// A manager of its own class, as a program's is: it keeps the warnings.
class ProgramErrors : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { warnings.push_back(cadtest::narrow(zel_UcString(text))); }
    std::vector<std::string> warnings;
};

class InstallationCatalogueTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        InstallationCatalogue::instance().close();
        errors.setSelector(&InstallationCatalogue::instance());
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(&pipingReports);
        InstallationCatalogue::instance().close();
        CatalogTest::TearDown();
    }
    // A catalogue file with one flange of the class P1 named name.
    void makeCatalogue(const std::string& file, const wchar_t* name)
    {
        SqliteCatalog builder(file, SqliteCatalog::Mode::Create);
        ASSERT_TRUE(builder.isOpen()) << builder.openError();
        ASSERT_NE(builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"NAME", name}}), 0);
    }
    // The name the hooks of the registered manager give a new flange of DN50; empty when none is found.
    std::string selectedName()
    {
        zel_WorldObject* flange = part("ZEL-PFLG", {});
        vc_Collection<vc_TokenString> queries;
        vc_TokenString byDn = query("0;1;DN;=;DN50");
        queries.append(&byDn);
        zel_ErrorManager* registered = ow_GlobalContext::instance().errorManager();
        if (registered == nullptr || !registered->selectCatalogObject(flange, queries, vc_String("P1")))
            return "";
        return valueOf(flange, "NAME");
    }

    CatalogErrorHooks<ProgramErrors> errors;
};

TEST_F(InstallationCatalogueTest, TheFileOfTheSettingAnswersAndAnotherFileWhenTheSettingChanges)
{
    const std::string first = dir.file("first.sqlite");
    const std::string second = dir.file("second.sqlite");
    makeCatalogue(first, L"F-first");
    makeCatalogue(second, L"F-second");
    {
        wintest::ScopedEnv setting("CATALOG_FILE", first);
        EXPECT_EQ(InstallationCatalogue::file(), first);
        SqliteCatalog* open = InstallationCatalogue::instance().catalogue();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(InstallationCatalogue::instance().catalogue(), open) << "opened once";
        EXPECT_EQ(selectedName(), "F-first");
        // The overlay's listing goes the same way.
        std::vector<std::vector<vc_TokenString>> listed;
        vc_Collection<vc_TokenString> queries;
        vc_TokenString all = query("0;1");
        queries.append(&all);
        const vc_Collection<vc_String> noRights;
        errors.queryCatalog(zel_String("ZEL-PFLG"), vc_String("P1"), queries, listed, noRights, noRights,
                            zel_UcString(L""), vc_String(), vc_TokenString(), vc_String(),
                            vc_TokenString(vc_String(L"NAME"), vc_String(L";")));
        ASSERT_EQ(listed.size(), 1u);
        ASSERT_EQ(listed[0].size(), 1u);
        EXPECT_EQ(cadtest::narrow(zel_UcString(listed[0][0].word(0).asWChar())), "F-first");
    }
    {
        wintest::ScopedEnv setting("CATALOG_FILE", second);
        EXPECT_EQ(selectedName(), "F-second") << "the file the setting names now";
    }
    EXPECT_TRUE(errors.warnings.empty());
}

TEST_F(InstallationCatalogueTest, AMissingOrBadFileIsSaidOnceAndTriedAgainAtTheNextUse)
{
    const std::string text = dir.file("text.sqlite");
    {
        std::ofstream out(text);
        out << "this is no database";
    }
    std::filesystem::create_directories(dir.file("folder.sqlite"));
    const struct {
        const char* what;
        std::string file;
        bool makeLater;
    } cases[] = {
        {"missing, made later", dir.file("later.sqlite"), true},
        {"no catalogue", text, false},
        {"a folder", dir.file("folder.sqlite"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.warnings.clear();
        wintest::ScopedEnv setting("CATALOG_FILE", c.file);
        EXPECT_EQ(InstallationCatalogue::instance().catalogue(), nullptr);
        EXPECT_EQ(selectedName(), "");
        EXPECT_EQ(selectedName(), "");
        ASSERT_EQ(errors.warnings.size(), 1u) << "said once";
        EXPECT_NE(errors.warnings[0].find(c.file), std::string::npos) << errors.warnings[0];
        EXPECT_FALSE(std::filesystem::is_regular_file(c.file) && c.makeLater) << "nothing made in its place";
        if (c.makeLater) {
            makeCatalogue(c.file, L"F-later");
            EXPECT_EQ(selectedName(), "F-later");
        }
    }
}

}  // namespace
}  // namespace pipingtest
