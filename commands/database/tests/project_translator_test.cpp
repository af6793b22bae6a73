// The project translation command on a stored plant: what the dialog offers
// (dictionaries and configurations of the configuration folder, the
// languages of the dictionaries' headers), the presets from the project or
// from the user's last run, the translation through the object translator
// (the plant's texts before and after), the per-user values it keeps, and
// the choices it refuses before anything is translated.

#include "translation_world.h"

#include "CmdSystem.h"
#include "zel_ProjectTranslator.h"

#include <fstream>
#include <unistd.h>

namespace project_translator_test {

using translationtest::TranslWorld;
namespace fs = std::filesystem;

class ProjectTranslatorTest : public TranslWorld {
protected:
    void SetUp() override
    {
        TranslWorld::SetUp();
        buildPlant();
    }
    static std::vector<std::wstring> entries(const wchar_t* name)
    {
        zel_PropertyValueBox* b = box(name);
        return b ? b->entries() : std::vector<std::wstring>{};
    }
    static std::wstring shown(const wchar_t* name)
    {
        zel_PropertyValueBox* b = box(name);
        return b ? b->selectedText() : L"<none>";
    }
    std::wstring relative(const std::wstring& name) const { return name; }
    // The values the dialog showed when it opened.
    struct Shown {
        std::wstring dictionary, configuration, source, target, languages;
        bool subObjects = false, overwrite = true, showLog = false;
    };
    Shown look() const
    {
        Shown s;
        s.dictionary = shown(L"dictionary");
        s.configuration = shown(L"configuration");
        s.source = shown(L"source");
        s.target = shown(L"target");
        s.languages = control(L"languages")->text();
        s.subObjects = check(L"subobjects")->isChecked();
        s.overwrite = check(L"overwrite")->isChecked();
        s.showLog = check(L"showlog")->isChecked();
        return s;
    }
    // Runs the command on the pump, the dialog answered by the steps.
    int run(std::function<void()> steps, bool ok = true)
    {
        whenShown(std::move(steps), ok);
        zel_ProjectTranslator command(pump);
        const int result = command.run();
        translated = command.translated();
        dictionaryList = command.dictionaryList().wstr();
        configurationPath = command.configurationPath().wstr();
        return result;
    }
    std::wstring cfgFile(const std::wstring& name) const
    {
        return vc_Environment::globalCfgPath().wstr() + L"\\" + name;
    }

    bool translated = false;
    std::wstring dictionaryList, configurationPath;
};

TEST_F(ProjectTranslatorTest, OffersTheFilesOfTheConfigurationFolderButTheReportDictionaries)
{
    // A link to a folder outside is not followed.
    const std::string outside = dir.file("outside");
    fs::create_directories(outside);
    wintest::writeBytes(outside + "/elsewhere.dic", "GERMAN;KLINGON\n");
    ASSERT_EQ(::symlink(outside.c_str(), (cfg() + "/linked").c_str()), 0);

    vc_Collection<zel_UcString> dictionaries;
    zel_ProjectTranslator::listFiles(vc_Environment::globalCfgPath(), L"dic", dictionaries);
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < dictionaries.count(); ++i)
        names.push_back(zel_ProjectTranslator::relativeName(vc_String(dictionaries.at(i)->asWChar())).wstr());
    dictionaries.clearAndDestroy();
    EXPECT_EQ(names, (std::vector<std::wstring>{L"lists\\spanish.DIC", L"report\\ReportDict.dic",
                                                L"report\\reportdictuser.dic", L"words.dic"}))
        << "every dictionary, in name order, whatever the letter case of its extension";

    Shown shownValues;
    std::vector<std::wstring> offeredDictionaries, offeredConfigurations, languages;
    EXPECT_EQ(run(
                  [&] {
                      shownValues = look();
                      offeredDictionaries = entries(L"dictionary");
                      offeredConfigurations = entries(L"configuration");
                      languages = entries(L"source");
                  },
                  false),
              1);
    EXPECT_EQ(offeredDictionaries, (std::vector<std::wstring>{L"lists\\spanish.DIC", L"words.dic"}));
    EXPECT_EQ(offeredConfigurations, (std::vector<std::wstring>{L"rules\\plant.cts"}));
    // user, date and INFO_ columns are no languages; a later file adds only what is new.
    EXPECT_EQ(languages, (std::vector<std::wstring>{L"ENGLISH", L"SPANISH", L"GERMAN", L"FRENCH"}));
    // Without presets: the first file, the first language and the second.
    EXPECT_EQ(shownValues.dictionary, L"lists\\spanish.DIC");
    EXPECT_EQ(shownValues.configuration, L"rules\\plant.cts");
    EXPECT_EQ(shownValues.source, L"ENGLISH");
    EXPECT_EQ(shownValues.target, L"SPANISH");
    EXPECT_EQ(shownValues.languages, L"");
    EXPECT_TRUE(shownValues.subObjects);
    EXPECT_FALSE(shownValues.overwrite);
    EXPECT_TRUE(shownValues.showLog);
    // Cancelled: nothing stored, nothing translated.
    EXPECT_FALSE(translated);
    for (const wchar_t* name : {zel_ProjectTranslator::kDictionaryValue, zel_ProjectTranslator::kConfigurationValue,
                                zel_ProjectTranslator::kLanguageFromValue, zel_ProjectTranslator::kLanguageToValue,
                                zel_ProjectTranslator::kSubObjectsValue, zel_ProjectTranslator::kShowErrorLogValue})
        EXPECT_EQ(userValue(name), L"") << translationtest::narrow(name);
    EXPECT_EQ(dump(), golden("translation_dump_before.txt"));
}

TEST_F(ProjectTranslatorTest, TranslatesThePlantThroughTheDictionaryAndKeepsTheChoices)
{
    ASSERT_EQ(dump(), golden("translation_dump_before.txt"));
    CmdSystem::CommandFactory factory = CmdSystem::commandClass("zel_ProjectTranslator");
    ASSERT_NE(factory, nullptr) << "the project tree runs the command by this name";
    whenShown([&] {
        ASSERT_TRUE(choose(L"dictionary", L"words.dic"));
        ASSERT_TRUE(choose(L"source", L"GERMAN"));
        ASSERT_TRUE(choose(L"target", L"ENGLISH"));
        check(L"showlog")->setChecked(false);
    });
    ASSERT_TRUE(CmdSystem::instance().runCommand("zel_ProjectTranslator", pump, nullptr));
    EXPECT_EQ(dump(), golden("translation_dump_after.txt"))
        << "the tank and the valve below are translated too; the valve's text stays without overwrite";

    // The choices are the presets of the next run without a project.
    EXPECT_EQ(userValue(zel_ProjectTranslator::kDictionaryValue), L"words.dic");
    EXPECT_EQ(userValue(zel_ProjectTranslator::kConfigurationValue), L"rules\\plant.cts");
    EXPECT_EQ(userValue(zel_ProjectTranslator::kLanguageFromValue), L"GERMAN");
    EXPECT_EQ(userValue(zel_ProjectTranslator::kLanguageToValue), L"ENGLISH");
    EXPECT_EQ(userValue(zel_ProjectTranslator::kSubObjectsValue), L"1");
    EXPECT_EQ(userValue(zel_ProjectTranslator::kShowErrorLogValue), L"0");
    const std::string settings = settingsFile();
    EXPECT_NE(settings.find("qbr_ProjectTranslator_fn_dictionary=words.dic"), std::string::npos) << settings;
    EXPECT_NE(settings.find("qbr_ProjectTranslator_languageTo=ENGLISH"), std::string::npos) << settings;

    Shown again;
    EXPECT_EQ(run([&] { again = look(); }, false), 1);
    EXPECT_EQ(again.dictionary, L"words.dic");
    EXPECT_EQ(again.configuration, L"rules\\plant.cts");
    EXPECT_EQ(again.source, L"GERMAN");
    EXPECT_EQ(again.target, L"ENGLISH");
    EXPECT_TRUE(again.subObjects);
    EXPECT_FALSE(again.showLog) << "the stored 0 keeps the log closed";
}

TEST_F(ProjectTranslatorTest, OverwriteAndSubObjectsReachTheTranslator)
{
    Shown first;
    EXPECT_EQ(run([&] {
                  ASSERT_TRUE(choose(L"dictionary", L"words.dic"));
                  ASSERT_TRUE(choose(L"source", L"GERMAN"));
                  ASSERT_TRUE(choose(L"target", L"ENGLISH"));
                  check(L"subobjects")->setChecked(false);
                  check(L"overwrite")->setChecked(true);
                  check(L"showlog")->setChecked(false);
              }),
              1);
    EXPECT_TRUE(translated);
    EXPECT_EQ(dictionaryList, cfgFile(L"words.dic"));
    EXPECT_EQ(configurationPath, cfgFile(L"rules\\plant.cts"));
    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"pump");
    EXPECT_EQ(valueOf(tank, "DESC_EN"), L"") << "without sub-objects the tank stays";
    EXPECT_EQ(userValue(zel_ProjectTranslator::kSubObjectsValue), L"0");

    // Now with the objects below and overwrite: the valve's old text goes.
    EXPECT_EQ(run([&] {
                  EXPECT_FALSE(check(L"subobjects")->isChecked()) << "the stored 0";
                  EXPECT_FALSE(check(L"overwrite")->isChecked()) << "overwrite is never preset";
                  check(L"subobjects")->setChecked(true);
                  check(L"overwrite")->setChecked(true);
              }),
              1);
    EXPECT_EQ(valueOf(valve, "DESC_EN"), L"valve");
    EXPECT_EQ(valueOf(tank, "DESC_EN"), L"tank");
}

TEST_F(ProjectTranslatorTest, TheCurrentProjectPresetsTheChoices)
{
    struct Case {
        const wchar_t* dictionary;  // "DICTIONARYFILE"
        const wchar_t* expected;    // the dictionary shown
    } cases[] = {
        {L"words", L"words.dic"},
        {L"words.dic", L"words.dic"},
        {L"lists\\spanish.DIC", L"lists\\spanish.DIC"},
    };
    set(project, "CTSFILE", L"rules\\plant");
    set(project, "LANGUAGE", L"GERMAN");
    set(project, "LANGUAGE2", L"FRENCH");
    set(project, "P_languages", L"GERMAN;FRENCH");
    ow_GlobalContext::instance().setCurrentProject(project, false);
    // The user's values do not count while there is a project.
    setUserValue(zel_ProjectTranslator::kLanguageFromValue, L"ENGLISH");
    for (const Case& c : cases) {
        SCOPED_TRACE(translationtest::narrow(c.dictionary));
        set(project, "DICTIONARYFILE", c.dictionary);
        Shown s;
        EXPECT_EQ(run([&] { s = look(); }, false), 1);
        EXPECT_EQ(s.dictionary, c.expected);
        EXPECT_EQ(s.configuration, L"rules\\plant.cts");
        EXPECT_EQ(s.source, L"GERMAN");
        EXPECT_EQ(s.target, L"FRENCH");
        EXPECT_EQ(s.languages, L"GERMAN;FRENCH");
    }
    zel_ProjectTranslator command(pump);
    vc_String dictionary, configuration, source, target, languages;
    command.readPresets(dictionary, configuration, source, target, languages);
    EXPECT_EQ(dictionary.wstr(), cfgFile(L"lists\\spanish.DIC"));
    EXPECT_EQ(configuration.wstr(), cfgFile(L"rules\\plant.cts"));
}

TEST_F(ProjectTranslatorTest, RefusesChoicesItCannotTranslateWith)
{
    fs::create_directories(dir.file("outside"));
    wintest::writeBytes(dir.file("outside/evil.dic"), "GERMAN;ENGLISH\nPumpe;hacked\n");
    struct Case {
        const char* what;
        const wchar_t* dictionary;  // the stored relative name, shown as the choice
        const wchar_t* source;
        const wchar_t* target;
        const char* key;
    } cases[] = {
        {"a dictionary that is gone", L"gone.dic", L"GERMAN", L"ENGLISH", "ERROR_TRANSLATION_NODICTIONARY"},
        {"a dictionary outside the folder", L"..\\outside\\evil.dic", L"GERMAN", L"ENGLISH",
         "ERROR_TRANSLATION_NODICTIONARY"},
        {"a language the dictionary lacks", L"words.dic", L"GERMAN", L"KLINGON", "ERROR_TRANSLATION_LANGUAGE"},
        {"no source language", L"words.dic", L"", L"ENGLISH", "ERROR_TRANSLATION_LANGUAGE"},
        {"the same language twice", L"words.dic", L"GERMAN", L"german", "ERROR_TRANSLATION_LANGUAGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUserValue(zel_ProjectTranslator::kDictionaryValue, c.dictionary);
        setUserValue(zel_ProjectTranslator::kLanguageFromValue, c.source);
        setUserValue(zel_ProjectTranslator::kLanguageToValue, c.target);
        const std::string before = errorFile();
        // A choice the lists do not hold is shown as it is, and taken by OK.
        Shown s;
        EXPECT_EQ(run([&] { s = look(); }), 1);
        EXPECT_EQ(s.dictionary, c.dictionary);
        EXPECT_FALSE(translated);
        EXPECT_EQ(dump(), golden("translation_dump_before.txt"));
        const std::string reported = errorFile().substr(before.size());
        EXPECT_NE(reported.find(std::string("PRJTRANS (line ")), std::string::npos) << reported;
        EXPECT_NE(reported.find(std::string(". [") + c.key + "]  "), std::string::npos) << reported;
    }
    EXPECT_EQ(wintest::readBytes(dir.file("outside/evil.dic")), "GERMAN;ENGLISH\nPumpe;hacked\n")
        << "a file outside is neither read nor marked";

    // A configuration file that cannot be read stops the run as well.
    setUserValue(zel_ProjectTranslator::kDictionaryValue, L"words.dic");
    setUserValue(zel_ProjectTranslator::kLanguageFromValue, L"GERMAN");
    setUserValue(zel_ProjectTranslator::kLanguageToValue, L"ENGLISH");
    fs::remove(cfg() + "/rules/plant.cts");
    wintest::writeBytes(cfg() + "/rules/other.cts", "*;DESC;DESC_EN\n");
    setUserValue(zel_ProjectTranslator::kConfigurationValue, L"rules\\plant.cts");
    const std::string before = errorFile();
    EXPECT_EQ(run([] {}), 1);
    EXPECT_FALSE(translated);
    EXPECT_NE(errorFile().substr(before.size()).find("[ERROR_TRANSLATION_NOCONFIGURATION]"), std::string::npos);
    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"");
}

TEST_F(ProjectTranslatorTest, AListOfProjectLanguagesWritesTheLanguagePropertiesOfEach)
{
    wintest::writeBytes(cfg() + "/Multilanguage.cts", "ZEL-PUMP;DESC;X\n");
    set(pump, "DESC@_english", L"");
    set(pump, "DESC@_french", L"");
    EXPECT_EQ(run([&] {
                  ASSERT_TRUE(choose(L"dictionary", L"words.dic"));
                  ASSERT_TRUE(choose(L"source", L"GERMAN"));
                  ASSERT_TRUE(choose(L"target", L"ENGLISH"));
                  check(L"subobjects")->setChecked(false);
                  check(L"showlog")->setChecked(false);
                  // The source language in the list is no target; a language twice is one.
                  control(L"languages")->setText(L"GERMAN;ENGLISH; FRENCH;english");
              }),
              1);
    EXPECT_TRUE(translated);
    EXPECT_EQ(valueOf(pump, "DESC@_english"), L"pump");
    EXPECT_EQ(valueOf(pump, "DESC@_french"), L"pompe");
    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"") << "the multi-language mode writes only language properties";
}

TEST_F(ProjectTranslatorTest, AnEmptyFolderOffersNothing)
{
    fs::remove_all(cfg());
    fs::create_directories(cfg());
    Shown s;
    std::vector<std::wstring> offered{L"x"};
    EXPECT_EQ(run(
                  [&] {
                      s = look();
                      offered = entries(L"dictionary");
                  },
                  false),
              1);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(s.dictionary, L"");
    EXPECT_EQ(s.source, L"");
}

}  // namespace project_translator_test
