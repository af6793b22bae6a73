// Report dictionaries and the translation of listed objects.

#include "list_test_world.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace list_language_test {

class ListLanguage : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        for (const char* name : {"ReportDict.dic", "ReportDictUser.dic", "report.cts"})
            writeFile(cfgFolder() + "/" + name, fixture(std::string("fields/") + name));
        set(project, "LANGUAGE", L"German");
        set(project, "LANGUAGE2", L"English");
        set(project, "CTSFILE", L"report");
    }

    std::wstring translated(const wchar_t* text)
    {
        vc_String value(text);
        lister().translateReportText(value);
        return value.wstr();
    }
};

TEST_F(ListLanguage, ReportTextsAreTranslatedByTheLanguageMode)
{
    struct Case {
        int mode;
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {1, L"Pump", L"Pumpe"},
        {1, L"Tank", L"Behaelter"},  // from the user's dictionary
        {1, L"Pipe", L"Pipe"},       // in neither: unchanged
        {1, L"Only English", L"Only English"},
        {0, L"Pump", L"pump"},
        {0, L"Valve", L"Valve"},  // an empty translation leaves the text
        {2, L"Pump", L"Pumpe / pump"},
        {2, L"Pipe", L"Pipe / Pipe"},
        {2, L"Valve", L"Ventil / Valve"},
        {2, L"Only English", L"Only English / only English"},
        {7, L"Pump", L"Pump"},  // no such mode: no translation
    };
    for (const Case& c : cases) {
        newLister().setLanguageMode(c.mode);
        EXPECT_EQ(translated(c.text), c.expected) << c.mode << " " << c.text;
    }
}

TEST_F(ListLanguage, TheFirstTranslationFixesTheLanguagesOfTheRun)
{
    EXPECT_EQ(translated(L"Pump"), L"Pumpe");
    set(project, "LANGUAGE", L"English");
    EXPECT_EQ(translated(L"Pump"), L"Pumpe") << "modes 0, 1 and 3 initialise once";
    // Mode 2 initialises for every text.
    newLister().setLanguageMode(2);
    EXPECT_EQ(translated(L"Pump"), L"pump / pump");
    set(project, "LANGUAGE", L"German");
    EXPECT_EQ(translated(L"Pump"), L"Pumpe / pump");
}

TEST_F(ListLanguage, WithoutACurrentProjectTextsStayAsTheyAre)
{
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    for (int mode : {0, 1, 2}) {
        newLister().setLanguageMode(mode);
        EXPECT_EQ(translated(L"Pump"), L"Pump") << mode;
    }
}

TEST_F(ListLanguage, TranslateFieldsGoThroughTheReportDictionaries)
{
    struct Case {
        int mode;
        const wchar_t* expression;
        const wchar_t* expected;
    } cases[] = {
        {1, L"TL(Pump)", L"Pumpe"},
        {2, L"TL(Pump)", L"Pumpe / pump"},
        {0, L"TL(Tank)", L"tank"},
    };
    for (const Case& c : cases) {
        newLister().setLanguageMode(c.mode);
        EXPECT_EQ(field(P1, c.expression), c.expected) << c.mode << " " << c.expression;
    }
}

TEST_F(ListLanguage, PreparedObjectsAreReadThroughTheirTranslatedProperties)
{
    set(P1, "DESCRIPTION_EN", L"Feed line (en)");
    // Mode 1 prepares nothing: the configuration is not read, the name stays.
    newLister().setLanguageMode(1);
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
    // Mode 0: the translator takes the project's configuration, whose line
    // names the property that holds the translation.
    newLister().setLanguageMode(0);
    lister().prepareTranslation(P1);
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line (en)");
    EXPECT_EQ(field(P1, L"COUNT"), L"3");
    EXPECT_EQ(lister().reportPropertyName(vc_String(L"DESCRIPTION"), vc_String(L"ZEL-PLNT")).wstr(), L"DESCRIPTION");
    // Mode 2 reads the plain names.
    newLister().setLanguageMode(2);
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
}

TEST_F(ListLanguage, AConfigurationOutsideTheConfigurationFolderIsNotRead)
{
    // The same rule as the project's own, one folder up: never taken.
    writeFile(cfgFolder() + "/../outside.cts", fixture("fields/report.cts"));
    set(project, "CTSFILE", L"../outside");
    set(P1, "DESCRIPTION_EN", L"Feed line (en)");
    newLister().setLanguageMode(0);
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
}

TEST_F(ListLanguage, ObjectsWithoutProjectOrNoObjectArePassedOver)
{
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PIPE");
    newLister().setLanguageMode(0);
    lister().prepareTranslation(nullptr);
    lister().prepareTranslation(loose);
    // The translator was not initialised by either: the project's
    // configuration applies at the first object with a project.
    set(P1, "DESCRIPTION_EN", L"Feed line (en)");
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line (en)");
}

}  // namespace list_language_test
