// The translation of object properties on stored plant objects: the lines
// of the object's type before the "*" lines, the flags that decide whether a
// target is written, what reaches the log and the tables, sub objects, the
// multi-language mode, an object whose values come from its article, and the
// project's configuration file kept inside the configuration folder.

#include "owu_ObjectTranslator.h"

#include "electric_test_world.h"
#include "win_test_support.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace property_translation_test {

namespace fs = std::filesystem;
using wintest::writeBytes;

class PropertyTranslation : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("cfg"));
        fs::create_directories(dir.file("tmp"));
        ::chmod(dir.file("tmp").c_str(), 0700);
        ElectricTest::SetUp();
        writeBytes(cfgFile("words.dic"), "German;English\nPumpe;pump\nTank;tank\nVentil;valve\nLeer;\n"
                                         "Haupt;main\n");
    }
    std::string extraIni() const override
    {
        return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\nTEMP_PATH=" + dir.file("tmp") + "\n";
    }
    std::string cfgFile(const std::string& name) const { return dir.file("cfg") + "/" + name; }

    // A translator of the object from German into English by the rules.
    std::unique_ptr<owu_ObjectTranslator> translator(zel_PropertyObject* object, const std::string& rules,
                                                     int withSubObjects = 0, bool overwrite = false)
    {
        writeBytes(cfgFile("rules.cts"), rules);
        auto made = std::make_unique<owu_ObjectTranslator>(object, withSubObjects, overwrite);
        made->initialise(vc_TokenString(vc_String(win::utf8ToWide(cfgFile("words.dic")))),
                         vc_String(win::utf8ToWide(cfgFile("rules.cts"))), vc_String(L"German"), vc_String(L"English"));
        return made;
    }
    static std::wstring texts(const vc_Collection<vc_String>& list)
    {
        std::wstring joined;
        for (uint32_t i = 0; i < list.count(); ++i)
            joined += (i ? L"," : L"") + list.at(i)->wstr();
        return joined;
    }
};

TEST_F(PropertyTranslation, TheTypesOwnLinesShutOutTheStarLines)
{
    const std::string rules = "# type;source;target\nZEL-PUMP;DESC;DESC_EN\n*;DESC;STAR_EN\n*;NOTE;NOTE_EN\n";
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    zel_WorldObject* tank = make("ZEL-TANK", L"T1");
    for (zel_WorldObject* o : {pump, tank}) {
        set(o, "DESC", o == pump ? L"Pumpe" : L"Tank");
        set(o, "DESC_EN", L"999999999");  // counts as empty
        set(o, "STAR_EN", L"999999999");
        set(o, "NOTE", L"Kessel");
        set(o, "NOTE_EN", L"");
    }
    auto t = translator(pump, rules);
    ASSERT_TRUE(t->translateObject());
    t->setObject(tank);
    ASSERT_TRUE(t->translateObject());

    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"pump");
    EXPECT_EQ(valueOf(pump, "STAR_EN"), L"999999999");
    EXPECT_EQ(valueOf(pump, "NOTE_EN"), L"");
    EXPECT_EQ(valueOf(tank, "DESC_EN"), L"999999999");
    EXPECT_EQ(valueOf(tank, "STAR_EN"), L"tank");
    // Only the tank's note was looked up, and it is in no dictionary.
    EXPECT_EQ(texts(t->undefinedTexts()), L"Kessel");
    EXPECT_EQ(texts(t->newWords()), L"Kessel");
    EXPECT_EQ(t->missingTranslations().count(), 0u);
}

TEST_F(PropertyTranslation, ATargetIsWrittenWhenEmptyInPlaceOrWithOverwrite)
{
    const std::string rules = "ZEL-PUMP;DESC;DESC_EN\nZEL-PUMP;KIND;KIND\n";
    struct Case {
        const char* what;
        bool overwrite;
        const wchar_t* target;
        const wchar_t* expectedTarget;
    } cases[] = {
        {"an empty target", false, L"", L"pump"},
        {"the empty value", false, L"999999999", L"pump"},
        {"a target with a value", false, L"old", L"old"},
        {"a target with a value, overwritten", true, L"old", L"pump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = make("ZEL-PUMP", L"P");
        set(pump, "DESC", L"Pumpe");
        set(pump, "DESC_EN", c.target);
        set(pump, "KIND", L"Haupt");  // translated in place, whatever the flag
        auto t = translator(pump, rules, 0, c.overwrite);
        ASSERT_TRUE(t->translateObject());
        EXPECT_EQ(valueOf(pump, "DESC_EN"), c.expectedTarget);
        EXPECT_EQ(valueOf(pump, "KIND"), L"main");
    }
}

TEST_F(PropertyTranslation, WhatCannotBeTranslatedReachesTheLogAndTablesOnlyWithATarget)
{
    const std::string rules = "ZEL-PUMP;A;A_EN\nZEL-PUMP;B;B_EN\nZEL-PUMP;C;C_EN\nZEL-PUMP;D;NOWHERE\n"
                              "ZEL-PUMP;MISSING;M_EN\n";
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    set(pump, "A", L"Leer");       // in the dictionary without translation
    set(pump, "B", L"999999999");  // the empty value: never logged
    set(pump, "C", L"Kessel");     // in no dictionary
    set(pump, "D", L"Schieber");   // the target property does not exist
    for (const char* target : {"A_EN", "B_EN", "C_EN", "M_EN"})
        set(pump, target, L"");
    auto t = translator(pump, rules);
    ASSERT_TRUE(t->translateObjectTree());
    EXPECT_EQ(texts(t->undefinedTexts()), L"Leer,Kessel");
    EXPECT_EQ(texts(t->newWords()), L"Kessel");
    EXPECT_EQ(texts(t->missingTranslations()), L"Leer");
    EXPECT_EQ(valueOf(pump, "A_EN"), L"");
}

TEST_F(PropertyTranslation, SubObjectsAreTranslatedOnlyWhenAsked)
{
    const std::string rules = "*;DESC;DESC_EN\n";
    for (const int withSubObjects : {0, 1}) {
        SCOPED_TRACE(withSubObjects);
        zel_WorldObject* pump = make("ZEL-PUMP", L"P");
        zel_WorldObject* valve = make("ZEL-VALV", L"V");
        zel_WorldObject* seal = make("ZEL-SEAL", L"S");
        link(pump, valve);
        link(valve, seal, 4);  // composite
        for (zel_WorldObject* o : {pump, valve, seal})
            set(o, "DESC_EN", L"");
        set(pump, "DESC", L"Pumpe");
        set(valve, "DESC", L"Ventil");
        set(seal, "DESC", L"Tank");
        auto t = translator(pump, rules, withSubObjects);
        ASSERT_TRUE(t->translateObjectTree());
        EXPECT_EQ(valueOf(pump, "DESC_EN"), L"pump");
        EXPECT_EQ(valueOf(valve, "DESC_EN"), withSubObjects ? L"valve" : L"");
        EXPECT_EQ(valueOf(seal, "DESC_EN"), withSubObjects ? L"tank" : L"");
    }
}

TEST_F(PropertyTranslation, AnUnreadableConfigurationTranslatesNothing)
{
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    set(pump, "DESC", L"Pumpe");
    set(pump, "DESC_EN", L"");
    auto t = translator(pump, "");
    t->setConfigurationFile(vc_String(win::utf8ToWide(cfgFile("missing.cts"))));
    EXPECT_FALSE(t->translateObject());
    EXPECT_TRUE(t->translateObjectTree());
    // Read again at the next use: it may have appeared meanwhile.
    writeBytes(cfgFile("missing.cts"), "ZEL-PUMP;DESC;DESC_EN\n");
    EXPECT_TRUE(t->translateObject());
    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"pump");

    owu_ObjectTranslator none;
    EXPECT_FALSE(none.translateObject());
    EXPECT_FALSE(none.translateObjectTree());
}

TEST_F(PropertyTranslation, TheMultiLanguageModeWritesLanguageProperties)
{
    writeBytes(cfgFile("Multilanguage.cts"),
               "ZEL-PUMP;DESC;IGNORED\n*;NOTE;NOTE_EN\nZEL-PUMP;NAME2;X\nZEL-PUMP;KIND;X\nZEL-PUMP;PLAIN;X\n");
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    set(pump, "DESC", L"Pumpe");
    set(pump, "DESC@_english", L"");
    set(pump, "IGNORED", L"");
    set(pump, "KIND", L"Haupt");   // its language property is missing
    set(pump, "PLAIN", L"Haupt");  // the same, but without a format
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat;
    format->setName(zel_UcString(L"KIND_ZEL-PUMP"));
    ASSERT_TRUE(pump->globalElements()->addFormat(format));
    // Language properties are made while a project is current, with the
    // display of the property they translate.
    ow_GlobalContext::instance().setCurrentProject(project, false);
    format->setMetricFormat(zel_String("@.@"));
    auto t = translator(pump, "");
    t->setOutputLanguage(L"English");
    ASSERT_TRUE(t->translateObject());
    EXPECT_EQ(valueOf(pump, "DESC@_english"), L"pump");
    zel_Property* kind = pump->getProperty(zel_UcString(L"KIND@_english"));
    ASSERT_NE(kind, nullptr);
    const zel_PropertyFormat* shown = kind->propertyFormat();
    const std::string metric = shown != nullptr ? shown->metricFormat().asChar() : "<no format>";
    const std::string sheets = shown != nullptr ? shown->sheets().asChar() : "<no format>";
    pump->deleteProperty(kind);
    EXPECT_EQ(metric, "@.@");
    EXPECT_EQ(sheets, "PGR_MULTILANGPROPS");
    EXPECT_EQ(valueOf(pump, "IGNORED"), L"");
    EXPECT_EQ(valueOf(pump, "KIND@_english"), L"main");
    EXPECT_EQ(valueOf(pump, "PLAIN@_english"), L"");
    // No property NAME2: no language property is made for it.
    zel_Property* made = pump->getProperty(zel_UcString(L"NAME2@_english"));
    EXPECT_EQ(made, nullptr);
    if (made)
        pump->deleteProperty(made);
    EXPECT_EQ(t->translatedPropertyName(vc_String(L"ZEL-PUMP"), vc_String(L"DESC")).wstr(), L"DESC@_english");
    // "*" lines are dropped in this mode.
    EXPECT_EQ(t->translatedPropertyName(vc_String(L"ZEL-PUMP"), vc_String(L"NOTE")).wstr(), L"NOTE");

    // With the refresh flag an existing language property is translated again.
    set(pump, "DESC", L"Tank");
    t->setRetranslation(false, true);
    ASSERT_TRUE(t->translateObject());
    EXPECT_EQ(valueOf(pump, "DESC@_english"), L"tank");
}

TEST_F(PropertyTranslation, AnArticlesValueIsTranslatedInTheArticle)
{
    auto* article =
        new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"Pump DN80"), zel_String("ZEL-PUMP"));
    set(article, "DESC", L"Pumpe");
    set(article, "DESC@english", L"pump (catalogue)");
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    set(pump, "DESC_EN", L"");
    pump->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = article;
    ASSERT_TRUE(pump->hasArticle());

    auto t = translator(pump, "ZEL-PUMP;DESC;DESC_EN\n");
    ASSERT_TRUE(t->translateObjectTree());
    // The translation the article holds goes into the article's target; the
    // object's own target stays as it was.
    EXPECT_EQ(valueOf(article, "DESC_EN"), L"pump (catalogue)");
    zel_Property* own = pump->getProperty(zel_UcString(L"DESC_EN"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->editState(), 3);  // seen through the object: the article's
    pump->deleteProperty(own);
    EXPECT_EQ(t->undefinedTexts().count(), 0u);

    // A plain object translated after it is no article's object.
    zel_WorldObject* tank = make("ZEL-TANK", L"T");
    set(tank, "DESC", L"Tank");
    set(tank, "DESC_EN", L"");
    t->setObject(tank);
    t->setConfigurationFile(vc_String(win::utf8ToWide(cfgFile("rules.cts"))));
    writeBytes(cfgFile("rules.cts"), "*;DESC;DESC_EN\n");
    ASSERT_TRUE(t->translateObject());
    EXPECT_EQ(valueOf(tank, "DESC_EN"), L"tank");
}

TEST_F(PropertyTranslation, ATargetTheArticleGivesMakesWayForTheObjectsTranslation)
{
    auto* article =
        new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"Pump DN50"), zel_String("ZEL-PUMP"));
    set(article, "DESC", L"Pumpe");
    set(article, "DESC_EN", L"centrifugal pump");
    zel_WorldObject* pump = make("ZEL-PUMP", L"P");
    set(pump, "DESC_EN", L"");
    pump->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = article;

    auto t = translator(pump, "ZEL-PUMP;DESC;DESC_EN\n");
    ASSERT_TRUE(t->translateObject());
    // The article's target is removed; the object's own takes the translation.
    EXPECT_EQ(valueOf(article, "DESC_EN"), L"");
    EXPECT_EQ(valueOf(pump, "DESC_EN"), L"pump");
}

TEST_F(PropertyTranslation, TheProjectsConfigurationFileStaysInTheConfigurationFolder)
{
    writeBytes(cfgFile("rules.cts"), "*;DESC;DESC_EN\n");
    writeBytes(dir.file("outside.cts"), "*;DESC;DESC_EN\n");
    fs::create_symlink(dir.file("outside.cts"), cfgFile("link.cts"));
    const std::wstring folder = win::utf8ToWide(dir.file("cfg"));
    struct Case {
        const wchar_t* value;
        std::wstring expected;
    } cases[] = {
        {L"rules", folder + L"/rules.cts"},
        {L"RULES.CTS", folder + L"/rules.cts"},  // found in the letter case on disk
        {L"../outside", L""},
        {L"link", L""},  // a link leading out of the folder
        {L"/etc/passwd", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::wideToUtf8(c.value));
        set(project, "CTSFILE", c.value);
        EXPECT_EQ(owu_ObjectTranslator::projectConfigurationFile(project).wstr(), c.expected);
    }
    EXPECT_EQ(owu_ObjectTranslator::projectConfigurationFile(nullptr).wstr(), L"");
}

}  // namespace property_translation_test
