#include "owu_ObjectTranslator.h"

#include "win_test_support.h"

#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "win_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace owu_ObjectTranslator_test {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;
namespace fs = std::filesystem;

std::string fixture(const std::string& name)
{
    return readBytes((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

std::wstring wide(const std::string& utf8)
{
    return win::utf8ToWide(utf8);
}

using wintest::appears;

// A suite set up in a folder of its own: the global configuration folder
// cfg/ (where the dictionaries lie) and the temporary folder tmp/.
class Translator : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("cfg"));
        fs::create_directories(dir.file("tmp"));
        ::chmod(dir.file("tmp").c_str(), 0700);
        useIni("");
    }
    void TearDown() override
    {
        ini.reset();
        vc_Environment::reload();
    }

    void useIni(const std::string& more, const std::string& temp = "")
    {
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.path() + "\nGLOBAL_CFG_PATH=" + cfg() +
                                                "\nTEMP_PATH=" + (temp.empty() ? dir.file("tmp") : temp) + "\n" + more);
        ini.reset();
        ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
    }

    std::string cfg() const { return dir.file("cfg"); }
    std::string cfgFile(const std::string& name) const { return cfg() + "/" + name; }
    // A fixture copied into the configuration folder; its path there.
    std::string install(const std::string& fixtureName, const std::string& as)
    {
        writeBytes(cfgFile(as), fixture(fixtureName));
        return cfgFile(as);
    }

    // A translator from German into English over the given dictionaries.
    std::unique_ptr<owu_ObjectTranslator> translator(const std::vector<std::string>& files,
                                                     const wchar_t* source = L"German",
                                                     const wchar_t* target = L"English")
    {
        vc_TokenString list(vc_String(L""), vc_String(L";"));
        for (const std::string& f : files)
            list.addWord(vc_String(wide(f)));
        auto made = std::make_unique<owu_ObjectTranslator>();
        made->initialise(list, vc_String(L""), vc_String(source), vc_String(target));
        return made;
    }

    // Looks the texts up and notes them as the object translation does.
    static void miss(owu_ObjectTranslator& t, const std::vector<std::wstring>& texts)
    {
        for (const std::wstring& text : texts) {
            EXPECT_EQ(t.translate(vc_String(text), false).wstr(), L"") << win::wideToUtf8(text);
            t.collectUntranslated(vc_String(text));
        }
    }

    TempDir dir;
    std::optional<ScopedEnv> ini;
};

// --- look-ups ------------------------------------------------------------------------------------

TEST_F(Translator, LooksUpInEveryEncodingAndOrder)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* translation;
        int status;
    };
    const std::vector<Case> pumps = {
        {L"Flansch", L"flange", owu_ObjectTranslator::Translated},
        {L"Pumpe", L"pump", owu_ObjectTranslator::Translated},
        {L"Dichtung", L"", owu_ObjectTranslator::EmptyTranslation},
        {L"Ventil", L"", owu_ObjectTranslator::EmptyTranslation},  // a line without its target cell
        {L"\u00DCberdruck", L"", owu_ObjectTranslator::EmptyTranslation},
        {L"Tank", L"", owu_ObjectTranslator::AlreadyReported},
        {L"Kessel", L"", owu_ObjectTranslator::NotInDictionary},
        {L"pumpe", L"", owu_ObjectTranslator::NotInDictionary},                   // texts compare exactly
        {L"; Pumpen und Armaturen", L"", owu_ObjectTranslator::NotInDictionary},  // a comment is no entry
    };
    const std::vector<Case> unsorted = {
        {L"Ventil", L"valve", owu_ObjectTranslator::Translated},
        {L"Pumpe", L"pump", owu_ObjectTranslator::Translated},
        {L"Flansch", L"flange", owu_ObjectTranslator::Translated},
        {L"Anker", L"", owu_ObjectTranslator::EmptyTranslation},
        {L"Dichtung", L"", owu_ObjectTranslator::EmptyTranslation},
        {L"Zylinder", L"", owu_ObjectTranslator::NotInDictionary},
    };
    const struct {
        const char* fixture;
        const std::vector<Case>* cases;
    } files[] = {
        {"pumps_utf8.dic", &pumps},
        {"pumps_utf16.dic", &pumps},
        {"pumps_ansi.dic", &pumps},
        {"unsorted.dic", &unsorted},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.fixture);
        // The header names the languages in other letter cases than the translator.
        auto t = translator({install(file.fixture, "dictionary.dic")}, L"GERMAN", L"English");
        EXPECT_EQ(t->lastStatus(), owu_ObjectTranslator::NoLookup);
        for (const Case& c : *file.cases) {
            EXPECT_EQ(t->translate(vc_String(c.text), false).wstr(), c.translation) << win::wideToUtf8(c.text);
            EXPECT_EQ(t->lastStatus(), c.status) << win::wideToUtf8(c.text);
        }
    }
}

TEST_F(Translator, ADictionaryWithoutThePairIsReadOnce)
{
    const std::string path = cfgFile("french.dic");
    writeBytes(path, "German;French\nPumpe;pompe\n");
    auto t = translator({path, cfgFile("missing.dic")});
    EXPECT_EQ(t->translate(vc_String(L"Pumpe"), false).wstr(), L"");
    EXPECT_EQ(t->lastStatus(), owu_ObjectTranslator::NotInDictionary);
    EXPECT_EQ(t->translate(vc_String(L"InternalDummyEntry"), false).wstr(), L"");
    EXPECT_EQ(t->lastStatus(), owu_ObjectTranslator::EmptyTranslation);
    // An English column added now is not seen: the files were read for this pair.
    writeBytes(path, "German;English\nPumpe;pump\n");
    EXPECT_EQ(t->translate(vc_String(L"Pumpe"), false).wstr(), L"");
    // A new translator reads them again.
    EXPECT_EQ(translator({path})->translate(vc_String(L"Pumpe"), false).wstr(), L"pump");
}

TEST_F(Translator, TheFirstFileAndTheFirstLineOfATextWin)
{
    writeBytes(cfgFile("a.dic"), "German;English\nPumpe;pump\nPumpe;second pump\n");
    writeBytes(cfgFile("b.dic"), "English;German\nother pump;Pumpe\nvalve;Ventil\n");
    auto t = translator({cfgFile("a.dic"), cfgFile("b.dic")});
    EXPECT_EQ(t->translate(vc_String(L"Pumpe"), false).wstr(), L"pump");
    EXPECT_EQ(t->translate(vc_String(L"Ventil"), false).wstr(), L"valve");
}

TEST_F(Translator, MissingTextsReachTheLogOnlyWhenAsked)
{
    auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
    t->translate(vc_String(L"Kessel"), false);
    t->translate(vc_String(L"Pumpe"), true);
    t->translate(vc_String(L"Tank"), true);
    t->translate(vc_String(L"Dichtung"), true);
    t->translate(vc_String(L"Kessel"), true);
    ASSERT_EQ(t->undefinedTexts().count(), 3u);
    EXPECT_EQ(t->undefinedTexts().at(0)->wstr(), L"Tank");
    EXPECT_EQ(t->undefinedTexts().at(2)->wstr(), L"Kessel");
    EXPECT_EQ(t->newWords().count(), 0u);  // the report dictionaries only log
}

// --- life cycle and output language --------------------------------------------------------------

TEST_F(Translator, InitialiseTakesEffectOnceUntilReset)
{
    auto t = translator({"a.dic", "b.dic"});
    EXPECT_TRUE(t->isInitialised());
    EXPECT_EQ(t->languagePairKey().wstr(), L"German_English");
    EXPECT_EQ(t->initialise(vc_TokenString(vc_String(L"c.dic")), vc_String(L"x.cts"), vc_String(L"Internal"),
                            vc_String(L"French")),
              1);
    EXPECT_EQ(t->dictionaryFiles().count(), 2u);
    EXPECT_EQ(t->languagePairKey().wstr(), L"German_English");
    t->resetInitialised();
    t->initialise(vc_TokenString(vc_String(L"c.dic")), vc_String(L"x.cts"), vc_String(L"Internal"),
                  vc_String(L"French"));
    ASSERT_EQ(t->dictionaryFiles().count(), 1u);
    EXPECT_EQ(t->dictionaryFiles().at(0)->wstr(), L"c.dic");
    EXPECT_EQ(t->configurationFile().wstr(), L"x.cts");
    EXPECT_EQ(t->languagePairKey().wstr(), L"Internal_French");
}

TEST_F(Translator, TheOutputLanguagePutsItsDictionaryFirstOnce)
{
    writeBytes(cfgFile("MultilanguageDict.cfg"),
               "; source;target;file\nGerman;FRENCH;fr.dic\ngerman;french;other.dic\nGerman;ENGLISH;en.dic\n");
    writeBytes(cfgFile("fr.dic"), "German;French\nPumpe;pompe\n");
    auto t = translator({cfgFile("base.dic")});
    t->setOutputLanguage(L"French");
    EXPECT_TRUE(t->isMultiLanguage());
    EXPECT_EQ(t->outputLanguage().wstr(), L"french");
    EXPECT_EQ(t->targetLanguage().wstr(), L"FRENCH");
    EXPECT_EQ(t->languagePairKey().wstr(), L"German_FRENCH");
    const std::wstring config = vc_Environment::globalCfgPath().wstr();
    EXPECT_EQ(t->configurationFile().wstr(), config + L"\\Multilanguage.cts");
    ASSERT_EQ(t->dictionaryFiles().count(), 2u);
    EXPECT_EQ(t->dictionaryFiles().at(0)->wstr(), config + L"\\fr.dic");
    EXPECT_EQ(t->translate(vc_String(L"Pumpe"), false).wstr(), L"pompe");

    t->setOutputLanguage(L"FRENCH");  // the same language: nothing inserted again
    EXPECT_EQ(t->dictionaryFiles().count(), 2u);
    vc_String source;
    vc_String target;
    t->fileLanguages(source, target);
    EXPECT_EQ(source.wstr(), L"GERMAN");
    EXPECT_EQ(target.wstr(), L"FRENCH");

    t->setOutputLanguage(nullptr);
    EXPECT_FALSE(t->isMultiLanguage());
    EXPECT_EQ(t->targetLanguage().wstr(), L"");
    EXPECT_EQ(t->languagePairKey().wstr(), L"GERMAN_");  // the look-up put the source in capitals
}

TEST_F(Translator, ThePropertyNameFollowsTheConfiguration)
{
    writeBytes(cfgFile("rules.cts"), "# type;source;target\nPUMP;DESC;DESC2\n*;NAME;NAME2\n");
    owu_ObjectTranslator t;
    EXPECT_EQ(t.translatedPropertyName(vc_String(L"PUMP"), vc_String(L"DESC")).wstr(), L"DESC");  // no file yet
    t.setConfigurationFile(vc_String(wide(cfgFile("rules.cts"))));
    EXPECT_EQ(t.translatedPropertyName(vc_String(L"PUMP"), vc_String(L"DESC")).wstr(), L"DESC2");
    EXPECT_EQ(t.translatedPropertyName(vc_String(L"VALVE"), vc_String(L"NAME")).wstr(), L"NAME2");
    EXPECT_EQ(t.translatedPropertyName(vc_String(L"VALVE"), vc_String(L"DESC")).wstr(), L"DESC");
}

// --- marking of missing translations -------------------------------------------------------------

TEST_F(Translator, MarkingRewritesTheFirstDictionaryInItsEncodingAndKeepsACopy)
{
    const struct {
        const char* original;
        const char* marked;
    } files[] = {
        {"pumps_utf8.dic", "pumps_utf8_marked.dic"},
        {"pumps_utf16.dic", "pumps_utf16_marked.dic"},
        {"pumps_ansi.dic", "pumps_ansi_marked.dic"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.original);
        const std::string path = install(file.original, "pumps.dic");
        writeBytes(cfgFile("other.dic"), "German;English\nKessel;\n");
        std::map<int, std::pair<vc_String, vc_String>> info;
        {
            auto t = translator({path, cfgFile("other.dic")});
            miss(*t, {L"Ventil", L"Kessel", L"\u00DCberdruck", L"Tank", L"Dichtung", L"Ventil"});
            // Kessel is in the second file, with an empty translation.
            ASSERT_EQ(t->missingTranslations().count(), 4u);
            EXPECT_EQ(t->newWords().count(), 0u);
            t->markMissingTranslations(info);
            EXPECT_EQ(readBytes(path), fixture(file.marked));
            EXPECT_EQ(readBytes(path + ".bak"), fixture(file.original));
        }
        // The destructor marks again: nothing new, and the copy is refreshed.
        EXPECT_EQ(readBytes(path), fixture(file.marked));
        EXPECT_EQ(readBytes(path + ".bak"), fixture(file.marked));
        EXPECT_EQ(readBytes(cfgFile("other.dic")), "German;English\nKessel;\n");
        // Comments by the entries' places in the sorted list (Dichtung, Kessel,
        // Ventil, Überdruck); Kessel is not in the first file, so has none.
        ASSERT_EQ(info.size(), 3u);
        EXPECT_EQ(info[0].first.wstr(), L"zwischen Flanschen");
        EXPECT_EQ(info[0].second.wstr(), L"between flanges");
        EXPECT_EQ(info.count(1), 0u);
        EXPECT_EQ(info[2].first.wstr(), L"");
        EXPECT_EQ(info[3].second.wstr(), L"excess pressure");
    }
}

TEST_F(Translator, AnUnsortedDictionaryIsMarkedWhereverItsEntriesStand)
{
    const std::string path = install("unsorted.dic", "unsorted.dic");
    {
        auto t = translator({path});
        miss(*t, {L"Anker", L"Dichtung", L"Zylinder"});
        EXPECT_EQ(t->newWords().count(), 1u);
    }
    EXPECT_EQ(readBytes(path), fixture("unsorted_marked.dic"));
    EXPECT_EQ(readBytes(path + ".bak"), fixture("unsorted.dic"));
}

TEST_F(Translator, ATranslatorWithoutMissingTextsChangesNoFile)
{
    const std::string path = install("pumps_utf8.dic", "pumps.dic");
    {
        auto t = translator({path});
        EXPECT_EQ(t->translate(vc_String(L"Pumpe"), true).wstr(), L"pump");
        miss(*t, {L"Tank"});  // reported before: only the log
    }
    EXPECT_EQ(readBytes(path), fixture("pumps_utf8.dic"));
    EXPECT_FALSE(fs::exists(path + ".bak"));
}

TEST_F(Translator, MarkingWithoutTheTargetColumnLeavesTheFile)
{
    const std::string path = cfgFile("french.dic");
    writeBytes(path, "German;French;INFO_ENGLISH\nDichtung;;seal\n");
    std::map<int, std::pair<vc_String, vc_String>> info;
    auto t = translator({path, install("pumps_utf8.dic", "pumps.dic")});
    miss(*t, {L"Dichtung"});
    t->markMissingTranslations(info);
    EXPECT_EQ(readBytes(path), "German;French;INFO_ENGLISH\nDichtung;;seal\n");
    EXPECT_EQ(readBytes(path + ".bak"), readBytes(path));
    EXPECT_TRUE(info.empty());
}

// A filled-in translation table goes back into the first dictionary: known
// texts take the translation and the comments, new texts become entries in
// the order of the first column (the first line stays first, equal first
// cells keep their order), the rest of each line stays as it was.
TEST_F(Translator, ATranslatedTableIsMergedIntoTheFirstDictionary)
{
    using Rows = owu_ObjectTranslator::TableRows;
    const owu_ObjectTranslator::TableRow header = {vc_String(L"GERMAN"), vc_String(L"ENGLISH"),
                                                   vc_String(L"INFO_GERMAN"), vc_String(L"INFO_ENGLISH")};
    auto row = [](const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d) {
        return owu_ObjectTranslator::TableRow{vc_String(a), vc_String(b), vc_String(c), vc_String(d)};
    };
    const char* const kHeader = "German;English;INFO_GERMAN;INFO_ENGLISH;Remark\n";
    const struct {
        const char* what;
        std::string dictionary;
        Rows table;
        bool merged;
        std::string after;
    } cases[] = {
        {"a known text takes translation and comments, other cells stay",
         std::string(kHeader) + "Pumpe;;;;kept\nVentil;valve;;;\n",
         {header, row(L"Pumpe", L"pump", L"Kreisel", L"centrifugal")},
         true,
         std::string(kHeader) + "Pumpe;pump;Kreisel;centrifugal;kept\nVentil;valve;;;\n"},
        {"new texts are sorted in behind the first line",
         std::string(kHeader) + "Zylinder;cylinder;;;\nAnker;anchor;;;\nVentil;valve;;;\n",
         {header, row(L"Dichtung", L"seal", L"", L""), row(L"Bolzen", L"bolt", L"", L"")},
         true,
         std::string(kHeader) + "Zylinder;cylinder;;;\nAnker;anchor;;;\nBolzen;bolt;;;\nDichtung;seal;;;\n"
                                "Ventil;valve;;;\n"},
        {"short lines are filled up and comment lines kept",
         std::string(kHeader) + "# pumps\nPumpe\n",
         {header, row(L"Pumpe", L"pump", L"", L"")},
         true,
         std::string(kHeader) + "# pumps;;;;\nPumpe;pump;;;\n"},
        {"a table of its header alone rewrites the lines only",
         std::string(kHeader) + "Pumpe;pump;;;\n",
         {header},
         true,
         std::string(kHeader) + "Pumpe;pump;;;\n"},
        {"a dictionary without the comment columns is left alone",
         "German;English\nPumpe;\n",
         {header, row(L"Pumpe", L"pump", L"", L"")},
         false,
         "German;English\nPumpe;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = cfgFile("merge.dic");
        writeBytes(path, c.dictionary);
        fs::remove(path + ".bak");
        {
            auto t = translator({path});
            EXPECT_EQ(t->mergeTranslationTable(c.table), c.merged);
        }
        EXPECT_EQ(readBytes(path), c.after);
        if (c.merged) {
            EXPECT_EQ(readBytes(path + ".bak"), c.dictionary) << "the old dictionary stays beside it";
        }
    }
}

TEST_F(Translator, NoDictionaryMergesNothing)
{
    auto none = translator({});
    EXPECT_FALSE(none->mergeTranslationTable({{vc_String(L"GERMAN")}}));
    auto missing = translator({cfgFile("missing.dic")});
    EXPECT_FALSE(missing->mergeTranslationTable({{vc_String(L"GERMAN")}}));
    EXPECT_FALSE(fs::exists(cfgFile("missing.dic")));
}

// The rows found by a text of a column: by halves among rows in that order,
// and one by one among rows that are not.
TEST_F(Translator, RowsAreFoundByTheirColumn)
{
    owu_ObjectTranslator::TableRows rows;
    // The first column in order, the second against it.
    const std::pair<const wchar_t*, const wchar_t*> cells[] = {
        {L"Anker", L"d"}, {L"Bolzen", L"c"}, {L"Dichtung", L"b"}, {L"Ventil", L"a"}};
    for (const auto& [first, second] : cells)
        rows.push_back({vc_String(first), vc_String(second)});
    const struct {
        const wchar_t* text;
        int column;
        int position;  // -1: not found
    } cases[] = {
        {L"Anker", 0, 0}, {L"Dichtung", 0, 2}, {L"Ventil", 0, 3}, {L"Pumpe", 0, -1},
        {L"c", 1, 1},     {L"e", 1, -1},       {L"Anker", 5, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::wideToUtf8(c.text));
        int position = -7;
        owu_ObjectTranslator::TableRow* found = owu_ObjectTranslator::findRow(rows, c.text, c.column, position);
        if (c.position < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(position, c.position);
            EXPECT_EQ(found, &rows[static_cast<std::size_t>(c.position)]);
        }
    }
}

TEST_F(Translator, ASecondRunKeepsWhatTheUserTypedIn)
{
    const std::string path = install("pumps_utf8.dic", "pumps.dic");
    {
        auto t = translator({path});
        miss(*t, {L"Dichtung", L"Ventil"});
        // Meanwhile the user fills in one of the two: it must survive the marking.
        std::string text = readBytes(path);
        text.replace(text.find("Ventil;"), 7, "Ventil;valve");
        writeBytes(path, text);
    }
    std::string marked = readBytes(path);
    EXPECT_NE(marked.find("Dichtung;#$#;zwischen"), std::string::npos);
    EXPECT_NE(marked.find("Ventil;valve\n"), std::string::npos);

    // Between the runs the user translates the marked entry.
    marked.replace(marked.find("Dichtung;#$#"), 12, "Dichtung;gasket");
    writeBytes(path, marked);
    {
        auto t = translator({path});
        EXPECT_EQ(t->translate(vc_String(L"Dichtung"), false).wstr(), L"gasket");
        EXPECT_EQ(t->translate(vc_String(L"Ventil"), false).wstr(), L"valve");
        miss(*t, {L"\u00DCberdruck"});
    }
    const std::string after = readBytes(path);
    EXPECT_NE(after.find("Dichtung;gasket;zwischen Flanschen;between flanges\n"), std::string::npos);
    EXPECT_NE(after.find("Ventil;valve\n"), std::string::npos);
    EXPECT_NE(after.find("\xC3\x9C"
                         "berdruck;#$#;;excess pressure\n"),
              std::string::npos);
}

TEST_F(Translator, TwoTranslatorsMarkingInTurnKeepBothWords)
{
    const std::string path = install("pumps_utf16.dic", "pumps.dic");
    auto first = translator({path});
    auto second = translator({path});
    // Both read the dictionary before either writes it.
    miss(*first, {L"Dichtung", L"Ventil"});
    miss(*second, {L"\u00DCberdruck"});
    first.reset();
    second.reset();
    EXPECT_EQ(readBytes(path), fixture("pumps_utf16_marked.dic"));
}

TEST_F(Translator, MarkingWaitsForTheLockAndWorksOnWhatTheHolderWrote)
{
    const std::string path = install("pumps_utf8.dic", "pumps.dic");
    auto t = translator({path});
    miss(*t, {L"Dichtung"});

    // Another writer holds the dictionary and replaces it, as a marking does.
    win::ExclusiveFileLock held;
    ASSERT_TRUE(held.Lock(wide(path)));
    std::thread marker([&] { t.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(readBytes(path), fixture("pumps_utf8.dic"));  // still waiting
    std::string text = fixture("pumps_utf8.dic");
    text += "Zylinder;cylinder\n";
    ASSERT_TRUE(win::WriteFileAtomically(wide(path), text));
    held.Unlock();
    marker.join();

    const std::string after = readBytes(path);
    EXPECT_NE(after.find("Zylinder;cylinder\n"), std::string::npos);
    EXPECT_NE(after.find("Dichtung;#$#;"), std::string::npos);
}

TEST_F(Translator, AFailedRewriteLeavesTheDictionary)
{
    const std::string path = install("pumps_utf8.dic", "pumps.dic");
    ::chmod(path.c_str(), 0444);  // the writer refuses a file nobody may write, root too
    {
        auto t = translator({path});
        miss(*t, {L"Dichtung"});
    }
    EXPECT_EQ(readBytes(path), fixture("pumps_utf8.dic"));
    for (const auto& entry : fs::directory_iterator(cfg()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Translator, ADictionaryThatIsALinkIsNotRewritten)
{
    const std::string real = install("pumps_utf8.dic", "real.dic");
    fs::create_symlink(real, cfgFile("link.dic"));
    {
        auto t = translator({cfgFile("link.dic")});
        miss(*t, {L"Dichtung"});
        EXPECT_EQ(t->missingTranslations().count(), 1u);
    }
    EXPECT_EQ(readBytes(real), fixture("pumps_utf8.dic"));
    EXPECT_TRUE(fs::is_symlink(cfgFile("link.dic")));
}

// --- the project's dictionary --------------------------------------------------------------------

TEST_F(Translator, TheDictionaryStaysInTheConfigurationFolder)
{
    writeBytes(cfgFile("german.dic"), "German;English\n");
    fs::create_directories(dir.file("outside"));
    writeBytes(dir.file("outside/secret.dic"), "German;English\n");
    fs::create_symlink(dir.file("outside"), cfgFile("escape"));
    fs::create_symlink(dir.file("outside/secret.dic"), cfgFile("linked.dic"));
    const std::wstring config = vc_Environment::globalCfgPath().wstr();
    const struct {
        std::wstring path;
        std::string expected;  // empty: refused
    } cases[] = {
        {config + L"\\german.dic", cfgFile("german.dic")},
        {config + L"\\GERMAN.DIC", cfgFile("german.dic")},  // the letter case on disk
        {L"german.dic", cfgFile("german.dic")},
        {config + L"\\..\\outside\\secret.dic", ""},
        {wide(dir.file("outside/secret.dic")), ""},
        {config + L"\\escape\\secret.dic", ""},
        {config + L"\\linked.dic", ""},
        {L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::wideToUtf8(c.path));
        EXPECT_EQ(win::wideToUtf8(owu_ObjectTranslator::confinedDictionaryFile(vc_String(c.path)).wstr()), c.expected);
    }
    EXPECT_EQ(owu_ObjectTranslator::projectDictionaryFile(nullptr).wstr(), L"");
}

// --- the log -------------------------------------------------------------------------------------

TEST_F(Translator, TheLogHoldsEachMissingTextOnceInTheOrderMet)
{
    auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
    const std::string log = dir.file("tmp") + "/translation.log";
    EXPECT_EQ(win::wideToUtf8(t->logFile().wstr()), log);
    for (const wchar_t* text : {L"Kessel", L"", L"999999999", L"Kessel", L"Pumpe", L"Ventil", L"Kessel"})
        t->translate(vc_String(text), true);
    EXPECT_EQ(t->writeLog(), 1);
    EXPECT_EQ(readBytes(log), fixture("translation.log"));
}

TEST_F(Translator, ATranslatorThatMissedNothingLeavesTheOldLog)
{
    const std::string log = dir.file("tmp") + "/translation.log";
    writeBytes(log, "an earlier run");
    auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
    t->translate(vc_String(L"Pumpe"), true);
    EXPECT_EQ(t->writeLog(), 1);
    EXPECT_TRUE(t->translateObjectTree() == false);  // no object
    EXPECT_EQ(readBytes(log), "an earlier run");
}

TEST_F(Translator, ASharedTemporaryFolderGetsAFolderOfTheUsersOwn)
{
    const std::string shared = dir.file("shared");
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    useIni("", shared);
    auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
    const std::string log = win::wideToUtf8(t->logFile().wstr());
    const fs::path folder = fs::path(log).parent_path();
    EXPECT_EQ(folder.parent_path().string(), shared);
    EXPECT_EQ(folder.filename().string().rfind("voskare-", 0), 0u) << log;
    EXPECT_EQ(fs::path(log).filename(), "translation.log");

    t->translate(vc_String(L"Kessel"), true);
    t->writeLog();
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string expected = fixture("translation.log");
    EXPECT_EQ(readBytes(log), expected.substr(0, expected.size() - 16));  // the fixture without "Ventil"

    t->useReportDictionaryLog();
    EXPECT_EQ(fs::path(win::wideToUtf8(t->logFile().wstr())), folder / "ReportDictTranslation.log");
}

TEST_F(Translator, TheLogIsShownByTheConfiguredViewerAsOneArgument)
{
    // A folder whose name a command line would split and unquote.
    const std::string temp = dir.file("temp x & y's");
    fs::create_directories(temp);
    ::chmod(temp.c_str(), 0700);
    const std::string recorded = dir.file("viewer-args.txt");
    useIni("TRANSLATION_LOG_VIEWER=" + std::string(FAKE_PROGRAM) + " args-to " + recorded + "\n", temp);
    {
        auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
        t->useReportDictionaryLog();
        t->showLog();  // nothing missing: nothing shown
        EXPECT_FALSE(appears(recorded, 300));
        t->translate(vc_String(L"Kessel"), true);
        t->showLog();
        ASSERT_TRUE(appears(recorded));
        const std::string log = temp + "/ReportDictTranslation.log";
        EXPECT_EQ(readBytes(recorded), "[" + log + "]\r\n");
        EXPECT_TRUE(fs::exists(log));  // report dictionaries write their log first
    }
}

TEST_F(Translator, WithoutAViewerNothingIsStarted)
{
    auto t = translator({install("pumps_utf8.dic", "pumps.dic")});
    t->translate(vc_String(L"Kessel"), true);
    t->writeLog();
    t->showLog();
    EXPECT_TRUE(fs::exists(dir.file("tmp") + "/translation.log"));
}

}  // namespace owu_ObjectTranslator_test
