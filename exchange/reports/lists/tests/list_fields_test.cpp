// Field expressions of the list generator over the list test world.

#include "list_test_world.h"

#include "PClass.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_User.h"
#include "rtfInterface.h"
#include "schema_fixture.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace list_fields_test {

class ListFields : public listtest::ListTest {
protected:
    // The folder of the INI file in the system's form, as the fields build paths.
    static std::wstring winForm(const std::string& native) { return std::wstring(native.begin(), native.end()); }
    std::wstring loidOf(zel_PropertyObject* object) { return vc_String(db->loidText(object).asChar()).wstr(); }
};

// An engine of the document interface that keeps what it was told.
class HiddenTextRecorder : public rtfInterface {
public:
    HiddenTextRecorder() : previous(rtfInterface::install(this)) {}
    ~HiddenTextRecorder() override { rtfInterface::install(previous); }
    rtfInterface* previous;
    void searchInHiddenText(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

TEST_F(ListFields, PlainFieldsYieldTheObjectsValuesAndTheAttachedText)
{
    struct Case {
        const wchar_t* expression;
        const wchar_t* value;
        const wchar_t* text;
    } cases[] = {
        {L"DESCRIPTION", L"Feed line", L""},
        {L"DESCRIPTION<Description: >", L"Feed line", L"Description: "},
        {L"P_name<Pipe >", L"PIPE-1", L"Pipe "},
        {L"COUNT", L"3", L""},
        {L"NOSUCHPROPERTY<caption>", L"<null>", L"caption"},
        // "SORTHIDE" has no rule of its own: a plain field of that whole name.
        {L"SORTHIDE(COUNT,1)", L"<null>", L""},
    };
    for (const Case& c : cases) {
        std::wstring text;
        EXPECT_EQ(field(P1, c.expression, &text), c.value) << c.expression;
        EXPECT_EQ(text, c.text) << c.expression;
    }
}

TEST_F(ListFields, TableNumbersRunFromOneOnEachNewGenerator)
{
    for (int round = 0; round < 2; ++round) {
        newLister();
        for (int expected = 1; expected <= 3; ++expected) {
            zel_UcString text;
            zel_Property* value = lister().evaluateField(P1, zel_UcString(L"TABNUM"), text);
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value->name().asChar(), "TABNUM");
            EXPECT_EQ(textOf(value), std::to_wstring(expected));
            EXPECT_EQ(value->owner(), P1);
            release(P1, value);
        }
        EXPECT_EQ(lister().getTableNumber(), 4);
    }
}

TEST_F(ListFields, KeywordsComputeTheirValues)
{
    writeFile(dir.file("labels.lng"), "DESCRIPTION_ZEL-PIPE=Pipe description\nDESCRIPTION=Description\nCOUNT=Count\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("labels.lng").c_str())));
    struct Case {
        const wchar_t* expression;
        const wchar_t* value;
    } cases[] = {
        {L"ADD(COUNT)", L"3"},
        {L"ADD(COUNT,;)", L"<null>"},  // a sum line's "P_add_COUNT", which a pipe has not
        {L"SORT(WEIGHT,1;COUNT,0)", L"12.5"},
        {L"NONULL(COUNT)", L"3"},
        {L"NONULL(ZERO)", L" "},
        {L"NONULL(DESCRIPTION)", L" "},  // no number at all counts as zero
        {L"NONULL(NOSUCH)", L"<null>"},
        {L"NOUNIT(LENGTH)", L"1500"},
        {L"NOUNIT(COUNT)", L"3"},
        {L"NOUNIT(NOSUCH)", L"<null>"},
        {L"NOUNIT(UNITFORMAT(LENGTH;@.@@;m))", L"1.50"},
        {L"REFORMAT(WEIGHT;@.@@@)", L"12.500"},
        {L"REFORMAT(COUNT;@.@)", L"3.0"},
        {L"REFORMAT(LENGTH;@.@)", L"1500.0"},      // no view unit: as a number
        {L"REFORMAT(DESCRIPTION;@.@@)", L"Feed"},  // no number: the first word, no pattern
        {L"REFORMAT(NOSUCH;@.@)", L"<null>"},
        {L"UNITFORMAT(LENGTH;@.@;m)", L"1.5 m"},
        {L"UNITFORMAT(LENGTH;@.@;)", L"1500.0"},
        {L"PROPNAME(DESCRIPTION)", L"Pipe description"},
        {L"PROPNAME(COUNT)", L"Count"},
        {L"HIDESEARCH_OFF", L"<null>"},
        {L"TL(Feed line)", L"Feed line"},  // without dictionaries: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(P1, c.expression), c.value) << c.expression;
}

TEST_F(ListFields, ComputedValuesAreNamedAfterTheWholeExpressionAndOwnedAsTheirSource)
{
    for (const wchar_t* expression : {L"NONULL(ZERO)", L"NOUNIT(LENGTH)", L"REFORMAT(WEIGHT;@.@)",
                                      L"UNITFORMAT(LENGTH;@.@;m)", L"PROPNAME(COUNT)", L"TL(x)"}) {
        zel_UcString text;
        zel_Property* value = lister().evaluateField(P1, zel_UcString(expression), text);
        ASSERT_NE(value, nullptr) << expression;
        EXPECT_EQ(vc_String(value->name().asChar()).wstr(), expression);
        EXPECT_EQ(value->owner(), P1) << expression;
        release(P1, value);
    }
}

TEST_F(ListFields, NamesPassTheProjectsAttributeExchange)
{
    writeFile(cfgFolder() + "/fields.aex", fixture("fields/fields.aex"));
    set(project, "ATTEXCHANGE", L"fields");
    lister().setReportObject(PL);
    struct Case {
        zel_WorldObject* object;
        const wchar_t* expression;
        const wchar_t* value;
    } cases[] = {
        {P1, L"WEIGHT", L"3"},                    // renamed for pipes
        {P1, L"ZERO", L"<null>"},                 // hidden
        {P1, L"NONULL(ZERO)", L"<null>"},         // hidden in a keyword call too
        {P1, L"REPORT.DESCRIPTION", L"PLANT-1"},  // by the report object's type
        {P1, L"DESCRIPTION", L"Feed line"},       // the plant's line is not the pipe's
        {PL, L"DESCRIPTION", L"PLANT-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(c.object, c.expression), c.value) << c.expression;
}

TEST_F(ListFields, HiddenTextSearchIsSwitchedThroughTheDocumentInterface)
{
    HiddenTextRecorder recorder;
    EXPECT_EQ(field(P1, L"HIDESEARCH_ON"), L"<null>");
    EXPECT_EQ(field(P1, L"HIDESEARCH_OFF"), L"<null>");
    EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

TEST_F(ListFields, ReportFieldsReadTheReportObject)
{
    std::wstring text = L"left over";
    EXPECT_EQ(field(P1, L"REPORT.DESCRIPTION<Plant: >", &text), L"<null>");
    EXPECT_EQ(text, L"");
    lister().setReportObject(PL);
    EXPECT_EQ(field(P1, L"REPORT.DESCRIPTION<Plant: >", &text), L"Water plant");
    EXPECT_EQ(text, L"Plant: ");
    EXPECT_EQ(field(P1, L"REPORT.P_name"), L"PLANT-1");
}

TEST_F(ListFields, AlternativesTakeTheFirstNonEmptyList)
{
    const std::wstring children = vc_String(listtest::kChildren).wstr();
    struct Case {
        zel_WorldObject* object;
        std::wstring expression;
        const wchar_t* names;  // of the result's list; "<null>" for none
        const wchar_t* text;
    } cases[] = {
        {PL, children + L"<first>|DESCRIPTION<second>", L"PIPE-1,PIPE-2", L"first"},
        {E, children + L"|NOSUCH", L"<null>", L""},
        {E, L"NOSUCH|" + children + L"<rows>", L"-", L""},  // the last, with its empty list, and no text
    };
    for (const Case& c : cases) {
        zel_UcString text;
        zel_Property* value = lister().evaluateField(c.object, zel_UcString(c.expression.c_str()), text);
        const std::wstring names = !value ? L"<null>"
                                   : value->valueList()
                                       ? (value->valueList()->count() ? namesOf(*value->valueList()) : L"-")
                                       : L"<no list>";
        EXPECT_EQ(names, c.names) << c.expression;
        EXPECT_EQ(std::wstring(text.asWChar() ? text.asWChar() : L""), c.text) << c.expression;
        release(c.object, value);
    }
    EXPECT_EQ(lister().cachedObjectCount(), 0u) << "alternatives do not use the value cache";
}

TEST_F(ListFields, LoidFieldsReadOnlyObjectsTheUserMaySee)
{
    const std::wstring loid = loidOf(P2);
    ASSERT_FALSE(loid.empty());
    EXPECT_EQ(field(P1, (L"LOID(" + loid + L",DESCRIPTION)").c_str()), L"Return line");
    EXPECT_EQ(field(P1, L"LOID(0.0.0,DESCRIPTION)"), L"<null>");
    EXPECT_EQ(field(P1, L"LOID(,DESCRIPTION)"), L"<null>");
    // A visibility list that admits someone else hides the object from this user.
    set(P2, "P_acl", L"someone-else");
    EXPECT_EQ(field(P1, (L"LOID(" + loid + L",DESCRIPTION)").c_str()), L"<null>");
}

TEST_F(ListFields, CurrentUserFieldsDoNotMakeAUserManager)
{
    ASSERT_EQ(db->findUserManagerObject(), nullptr);
    EXPECT_EQ(field(P1, L"CURRENTUSER.P_name"), L"<null>");
    EXPECT_EQ(db->findUserManagerObject(), nullptr) << "a report made the user manager object";
}

TEST_F(ListFields, CurrentUserFieldsReadTheLoginUsersObject)
{
    // A user manager object with two users in the system database.
    const vc_String system = db->systemDbName();
    ASSERT_TRUE(db->connect(system.asChar()));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(system);
    auto* manager = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    manager->setType("VCS-UMGR");
    manager->setName(zel_UcString(L"Users"));
    for (const wchar_t* name : {L"Ann", L"Bob"}) {
        auto* user = new (PClassObject<ow_User>::Pointer()) ow_User();
        user->setName(zel_UcString(name));
        set(user, "DEPARTMENT", (std::wstring(L"Dept of ") + name).c_str());
        link(manager, user);
    }
    db->setDefaultDatabase(previous);
    ASSERT_EQ(db->findUserManagerObject(), manager);

    const vc_String before = vc_Environment::userName();
    struct Case {
        const wchar_t* login;
        const wchar_t* value;
        const wchar_t* text;
    } cases[] = {
        {L"bob", L"Dept of Bob", L"by "},
        {L"ANN", L"Dept of Ann", L"by "},
        {L"Carl", L"<null>", L""},
    };
    for (const Case& c : cases) {
        vc_Environment::setUserName(vc_String(c.login));
        std::wstring text;
        EXPECT_EQ(field(P1, L"CURRENTUSER.DEPARTMENT<by >", &text), c.value) << c.login;
        EXPECT_EQ(text, c.text) << c.login;
    }
    vc_Environment::setUserName(before);
}

TEST_F(ListFields, FileFieldsStayInsideTheirFolders)
{
    const std::wstring rtf = winForm(objectRtfFolder());
    const std::wstring report = winForm(reportFolder());
    writeFile(objectRtfFolder() + "/part.rtf", "{\\rtf1 part}");
    writeFile(reportFolder() + "/LanguageFiles/multi/head.rtf", "{\\rtf1 head}");
    writeFile(dir.file("elsewhere/secret.rtf"), "secret");
    struct FileCase {
        const char* keyword;
        std::wstring value;  // of "FILEPATH"
        std::wstring expected;
    } table[] = {
        {"INSERTFILE", rtf + L"\\part.rtf", rtf + L"\\part.rtf"},
        {"FILE", rtf + L"\\part.rtf", rtf + L"\\part.rtf"},
        {"INSERTFILE", report + L"\\LanguageFiles\\multi\\head.rtf", report + L"\\LanguageFiles\\multi\\head.rtf"},
        {"INSERTFILE", L"", rtf + L"\\dummy.rtf"},
        {"INSERTFILE", winForm(dir.file("elsewhere/secret.rtf")), L"<null>"},
        {"FILE", winForm(dir.file("elsewhere/secret.rtf")), L"<null>"},
        {"INSERTFILE", rtf + L"\\..\\elsewhere\\secret.rtf", L"<null>"},
        {"INSERTFILE", L"/etc/passwd", L"<null>"},
    };
    for (const FileCase& c : table) {
        set(P1, "FILEPATH", c.value.c_str());
        const std::wstring expression = vc_String(c.keyword).wstr() + L"(FILEPATH)";
        EXPECT_EQ(field(P1, expression.c_str()), c.expected) << expression << " of " << c.value;
    }
    // Without the property: the dummy of the object template folder.
    EXPECT_EQ(field(P2, L"INSERTFILE(NOSUCH)"), rtf + L"\\dummy.rtf");
    EXPECT_EQ(field(P2, L"FILE(NOSUCH)"), rtf + L"\\dummy.rtf");
}

TEST_F(ListFields, AProjectDocumentsFileIsWrittenBackForAFileField)
{
    // A document of the project, its file in the database and gone from disk.
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    document->setType("ZEL-RDOC");
    project->addWorldObject(document);
    document->setFileName(zel_UcString(L"sheet.rtf"));
    zel_UcString stored;
    document->getFilePath(stored);
    const std::wstring path = stored.asWChar();
    ASSERT_FALSE(path.empty());
    writeFile(win::ToOsPath(win::ToNativePath(path)), "{\\rtf1 sheet}");
    ASSERT_TRUE(document->storeFileInDatabase());
    document->releaseFileContents();
    ASSERT_TRUE(win::DeleteFile(path));

    set(P1, "FILEPATH", path.c_str());
    EXPECT_EQ(field(P1, L"INSERTFILE(FILEPATH)"), path);
    EXPECT_EQ(readFile(win::ToOsPath(win::ToNativePath(path))), "{\\rtf1 sheet}");
    // Another file beside it is no document: no file.
    const std::wstring beside = path.substr(0, path.size() - 9) + L"other.rtf";
    writeFile(win::ToOsPath(win::ToNativePath(beside)), "other");
    set(P1, "FILEPATH", beside.c_str());
    EXPECT_EQ(field(P1, L"INSERTFILE(FILEPATH)"), L"<null>");
}

TEST_F(ListFields, LanguageFilesComeFromTheReportFolderOfTheLanguage)
{
    set(project, "LANGUAGE", L"German");
    set(project, "LANGUAGE2", L"English");
    const std::wstring folder = winForm(reportFolder()) + L"\\LanguageFiles\\";
    struct Case {
        int mode;
        const wchar_t* argument;
        std::wstring expected;
    } cases[] = {
        {1, L"head.rtf", folder + L"German\\head.rtf"},
        {0, L"head.rtf", folder + L"English\\head.rtf"},
        {2, L"head.rtf", folder + L"multi\\head.rtf"},
        {7, L"head.rtf", folder + L"\\head.rtf"},
        {2, L"..\\..\\..\\elsewhere\\secret.rtf", L"<null>"},
        {2, L"..\\..\\x.rtf", folder.substr(0, folder.size() - 15) + L"\\LanguageFiles\\multi\\..\\..\\x.rtf"},
    };
    for (const Case& c : cases) {
        newLister();
        lister().setLanguageMode(c.mode);
        const std::wstring expression = std::wstring(L"INSERTLANGUAGEFILE(") + c.argument + L")";
        EXPECT_EQ(field(P1, expression.c_str()), c.expected) << c.mode << " " << c.argument;
    }
}

// --- the value cache ---------------------------------------------------------------------------------

TEST_F(ListFields, ThePlainValueIsReadOnceUntilItsRecordIsReleased)
{
    // A change the generator cannot see shows whether the object was asked again.
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
    EXPECT_EQ(field(P2, L"DESCRIPTION"), L"Return line");
    EXPECT_EQ(lister().cachedObjectCount(), 2u);
    set(P1, "DESCRIPTION", L"Changed feed");
    set(P2, "DESCRIPTION", L"Changed return");
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
    EXPECT_EQ(field(P1, L"DESCRIPTION<again>"), L"Feed line");

    vc_Collection<zel_PropertyObject> first;
    first.append(P1);
    first.append(nullptr);
    first.append(E);  // no record: passed over
    lister().releaseValueCache(&first);
    EXPECT_EQ(lister().cachedObjectCount(), 1u);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Changed feed");
    EXPECT_EQ(field(P2, L"DESCRIPTION"), L"Return line");

    lister().releaseValueCache(nullptr);
    EXPECT_EQ(lister().cachedObjectCount(), 0u);
    EXPECT_EQ(field(P2, L"DESCRIPTION"), L"Changed return");
}

TEST_F(ListFields, ListValuesAndLanguageVariantsAreNotCached)
{
    zel_UcString text;
    zel_Property* list = lister().evaluateField(PL, zel_UcString(listtest::kChildren), text);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->valueList(), nullptr);
    EXPECT_EQ(namesOf(*list->valueList()), L"PIPE-1,PIPE-2");
    release(PL, list);
    zel_WorldObject* third = make("ZEL-PIPE", L"PIPE-4");
    link(PL, third);
    list = lister().evaluateField(PL, zel_UcString(listtest::kChildren), text);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(namesOf(*list->valueList()), L"PIPE-1,PIPE-2,PIPE-4");
    release(PL, list);
}

TEST_F(ListFields, TheSecondLanguageVariantIsReadInLanguageModeZero)
{
    set(project, "LANGUAGE", L"German");
    set(project, "LANGUAGE2", L"English");
    set(P1, "DESCRIPTION@English", L"Feed line (en)");
    set(P1, "P_name@English", L"never");
    lister().setLanguageMode(0);
    lister().prepareTranslation(P1);  // reads the second language
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line (en)");
    EXPECT_EQ(field(P1, L"COUNT"), L"3");  // no variant: the value itself
    EXPECT_EQ(field(P1, L"P_name"), L"PIPE-1");
    newLister().setLanguageMode(1);
    lister().prepareTranslation(P1);
    EXPECT_EQ(field(P1, L"DESCRIPTION"), L"Feed line");
}

TEST_F(ListFields, AValueAnsweredUnderAnotherNameIsCachedUnderTheFieldsName)
{
    // "P_onlyunit.LENGTH" is answered by a value named "P_onlyunit".
    const wchar_t* expression = L"P_onlyunit.LENGTH";
    const std::wstring first = field(P1, expression);
    ASSERT_EQ(first, L"mm");
    set(P1, "LENGTH", L"2 m");
    const std::wstring now = valueOf(P1, "P_onlyunit.LENGTH");
    ASSERT_NE(now, first) << "the object itself answers another unit";
    EXPECT_EQ(field(P1, expression), first) << "found in the cache under the field's name";

    rewriteIni("USE_FULL_PROPNAME_IN_REPORTCACHE=0\n");
    newLister();
    ASSERT_FALSE(lister().getFullPropNameInCache());
    EXPECT_EQ(field(P1, expression), now);
    set(P1, "LENGTH", L"1500 mm");
    const std::wstring again = valueOf(P1, "P_onlyunit.LENGTH");
    ASSERT_NE(again, now);
    EXPECT_EQ(field(P1, expression), again) << "not found under the field's name: asked again";
}

TEST_F(ListFields, ATableLinesOwnValueIsHandedOutAndStaysWithTheLine)
{
    zel_TableLine line(zel_UcString(L"line"));
    line.setPropertyText(vc_String(L"SUM"), vc_String(L"4"), false);
    zel_Property* own = line.getProperty(zel_UcString(L"SUM"));
    ASSERT_NE(own, nullptr);
    for (int round = 0; round < 2; ++round) {
        zel_UcString text;
        zel_Property* value = lister().evaluateField(&line, zel_UcString(L"SUM"), text);
        EXPECT_EQ(value, own);
        release(&line, value);
    }
    vc_Collection<zel_PropertyObject> lines;
    lines.append(&line);
    lister().releaseValueCache(&lines);
    EXPECT_EQ(line.getProperty(zel_UcString(L"SUM")), own);
    EXPECT_EQ(textOf(own), L"4");
}

TEST_F(ListFields, RecordsStaySortedForTheBinarySearch)
{
    const wchar_t* names[] = {L"WEIGHT", L"COUNT", L"ZERO", L"LENGTH", L"DESCRIPTION", L"P_name"};
    for (const wchar_t* name : names)
        field(P1, name);
    // Every field is found again, whatever order the record was filled in.
    set(P1, "COUNT", L"99");
    set(P1, "ZERO", L"98");
    EXPECT_EQ(field(P1, L"COUNT"), L"3");
    EXPECT_EQ(field(P1, L"ZERO"), L"0");

    zel_ListToRtf::ValueRecord record;
    const char* sorted[] = {"A", "C", "E"};
    std::vector<std::unique_ptr<zel_Property>> values;
    for (const char* name : sorted) {
        values.push_back(std::make_unique<zel_Property>(name, L"", nullptr));
        record.append(values.back().get());
    }
    struct Case {
        const char* name;
        bool found;
        int position;
    } cases[] = {{"A", true, 0},  {"C", true, 1},  {"E", true, 2}, {"0", false, 0},
                 {"B", false, 1}, {"D", false, 2}, {"F", false, 3}};
    for (const Case& c : cases) {
        int position = -1;
        EXPECT_EQ(zel_ListToRtf::findCachedValue(record, c.name, position), c.found) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
    }
    int position = -1;
    EXPECT_FALSE(zel_ListToRtf::findCachedValue(zel_ListToRtf::ValueRecord(), "A", position));
    EXPECT_EQ(position, 0);
}

TEST_F(ListFields, TheListPropertyOfThePlantAnswersItsPipes)
{
    zel_UcString text;
    zel_Property* value = lister().evaluateField(PL, zel_UcString(listtest::kChildren), text);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->valueList(), nullptr);
    EXPECT_EQ(namesOf(*value->valueList()), L"PIPE-1,PIPE-2");
    release(PL, value);
}

TEST_F(ListFields, TheWorldsValuesHaveTheirDataTypes)
{
    struct Case {
        const char* name;
        int dataType;
        const wchar_t* formatted;
    } cases[] = {
        {"DESCRIPTION", 0, L"Feed line"},
        {"COUNT", 1, L"3"},
        {"WEIGHT", 2, L"12.5"},
        {"LENGTH", 3, L"1500 mm"},
    };
    for (const Case& c : cases) {
        zel_Property* value = P1->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr) << c.name;
        ASSERT_NE(value->definition(), nullptr) << c.name;
        EXPECT_EQ(value->dataType(), c.dataType) << c.name;
        EXPECT_EQ(std::wstring(value->formattedValue().asWChar()), c.formatted) << c.name;
        release(P1, value);
    }
}

}  // namespace list_fields_test
