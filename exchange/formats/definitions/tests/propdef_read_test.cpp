// The definition-object read command on the definition database: a small
// installation's property-definition files read with their companions,
// dumped as text against golden files, and the refusals and warnings of
// damaged files.

#include "propdef_test_world.h"

#include "zel_DefinitionObjectReadCmd.h"
#include "zel_PropertyDefinitionFile.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyFormat.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

using namespace propdeftest;

namespace {

using File = zel_PropertyDefinitionFile;

class DefinitionReadTest : public PropdefTest {
protected:
    // Copies the plant file (and its companions) from the fixtures into the test folder.
    std::string installPlant(bool withCompanions = true)
    {
        for (const std::string ext : {".obj", ".idv", ".csobj"})
            if (withCompanions || ext == ".obj")
                writeAnsi("propdef_plant" + ext, readFile(fixture("propdef_plant" + ext)));
        return dir.file("propdef_plant.obj");
    }
    static int read(const std::string& path)
    {
        zel_DefinitionObjectReadCmd command{vc_String(path.c_str())};
        return command.run();
    }
    // A file of the version line and the lines given, CR LF after each.
    std::string writeObj(const std::string& name, std::initializer_list<const char*> lines)
    {
        std::string text = "VERSION;R11\r\n";
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        return writeAnsi(name, text);
    }
    ow_PropertyDefinition* definition(const char* type, const char* name) const
    {
        return definitionProperties()->definition(name, zel_String(type));
    }
    std::string warningsFor(const std::string& path, int line) const
    {
        return "( " + path + " / " + std::to_string(line) + " )";
    }
};

// --- the grammar of the lines ----------------------------------------------------------------------------

TEST(PropertyDefinitionGrammar, WordsAreSplitAtEverySeparatorAndNeverTrimmed)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> words;
    } cases[] = {
        {L"", {}},
        {L"A", {L"A"}},
        {L"A;B", {L"A", L"B"}},
        {L"A;;B", {L"A", L"", L"B"}},
        {L"A;B;", {L"A", L"B", L""}},
        {L";", {L"", L""}},
        {L" A ; B", {L" A ", L" B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::splitWords(c.line), c.words) << std::wstring(c.line).size();
    EXPECT_EQ(File::word(File::splitWords(L"A;B"), 5), L"");
}

TEST(PropertyDefinitionGrammar, OnlyTwoWordsVersionR11AreAVersionLine)
{
    struct Case {
        const wchar_t* line;
        bool accepted;
    } cases[] = {
        {L"VERSION;R11", true},    {L"version;r11", true},   {L"Version;R11", true},
        {L"VERSION;R11;", false},  {L"VERSION;R12", false},  {L"VERSION", false},
        {L"VERSION;R11;X", false}, {L" VERSION;R11", false}, {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::isVersionLine(File::splitWords(c.line)), c.accepted) << std::wstring(c.line).size();
}

TEST(PropertyDefinitionGrammar, LineKindsComeFromWordZero)
{
    using K = File::LineKind;
    struct Case {
        const wchar_t* line;
        K kind;
    } cases[] = {
        {L"OBJECT;ADD", K::Type},
        {L"object;add", K::Type},
        {L" OBJECT;ADD", K::Unknown},
        {L"CONNECTIONPOINT;;;FL", K::ConnectionPoint},
        {L"ATTRIBUTE;;P_x", K::Property},
        {L"ATTRIBUTEFORMAT;;P_x", K::Format},
        {L"attribute:P_Kind;;P_x", K::PropertyWithRule},
        {L"ATTRIBUTE:;;P_x", K::PropertyWithRule},
        {L"ATTRIBUTES;;P_x", K::Unknown},
        {L"# header", K::Comment},
        {L"   ; note", K::Comment},
        {L"", K::Comment},
        {L"   ", K::Unknown},
        {L"BOGUS", K::Unknown},
    };
    for (const Case& c : cases) {
        const std::wstring line(c.line);
        EXPECT_EQ(int(File::kindOf(line, File::splitWords(line))), int(c.kind)) << vc_String(c.line).copyAsUTF8();
    }
    EXPECT_EQ(File::ruleOf(File::splitWords(L"attribute:P_Kind;;P_x")), L"P_Kind");
}

// --- a whole installation --------------------------------------------------------------------------------

TEST_F(DefinitionReadTest, ThePlantFileAndItsCompanionsGiveTheGoldenDefinitions)
{
    const std::string path = installPlant();
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(dumpDefinitions(), readFile(fixture("propdef_plant.dump")));
    // The two damaged lines are refused, each named by file and line.
    ASSERT_EQ(recorder->count(L"W2002"), 2);
    EXPECT_EQ(recorder->count(vc_String(warningsFor(path, 19).c_str()).wstr()), 1);
    EXPECT_EQ(recorder->count(vc_String(warningsFor(path, 20).c_str()).wstr()), 1);
    // A format line without current object is named by its CLASS column.
    zel_PropertyFormat* lost = definitionElements()->format(zel_String("P_lost_ZEL-NONE"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(vc_String(lost->ucUnit().asWChar()).copyAsUTF8(), "mm");
    EXPECT_STREQ(lost->metricFormat().asChar(), "@");
    // The EXTEND line found no template: its property line did nothing.
    EXPECT_EQ(definition("ZEL-NONE", "P_lost"), nullptr);
    EXPECT_EQ(manager->definitionObject("ZEL-NONE"), nullptr);
}

TEST_F(DefinitionReadTest, TheImperialCompanionIsReadOnlyWhenAskedAndTakesItsUnitFromUnitImperial)
{
    const std::string path = installPlant();
    rewriteIni("INIT_IMPERIAL=1\n");
    EXPECT_EQ(read(path), 1);
    ow_PropertyDefinition* power = definition("ZEL-PUMP", "P_power");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(vc_String(power->ucUnit().asWChar()).copyAsUTF8(), "hp");
    // The ".csobj" companion came after it, and its type line appended one more place command.
    EXPECT_NE(definition("ZEL-PUMP", "P_colour"), nullptr);
    EXPECT_EQ(dumpLines("place "), "place 0 ZEL-PUMP;PLACE_PUMP\nplace 1 ZEL-AREA;\nplace 2 ZEL-PUMP;\n"
                                   "place 3 ZEL-PUMP;\n");
}

TEST_F(DefinitionReadTest, AMainFileOfAnotherExtensionIsReadAlone)
{
    installPlant();
    const std::string idv = dir.file("propdef_plant.idv");
    writeAnsi("propdef_plant.csobj", "VERSION;R11\r\nOBJECT;ADD;zel_Component;ZEL-CS;;Cs\r\n");
    writeObj("propdef_plant.idv", {"OBJECT;ADD;zel_Component;ZEL-IDV;;Idv", "ATTRIBUTE;;P_a;1;in;mm"});
    EXPECT_EQ(read(idv), 1);
    EXPECT_NE(manager->definitionObject("ZEL-IDV"), nullptr);
    EXPECT_EQ(manager->definitionObject("ZEL-CS"), nullptr);
    // Not the imperial pass: the unit is that of UNIT.
    EXPECT_EQ(vc_String(definition("ZEL-IDV", "P_a")->ucUnit().asWChar()).copyAsUTF8(), "mm");
}

TEST_F(DefinitionReadTest, ARefusedVersionLineAppliesNothingAndSkipsTheCompanions)
{
    for (const char* first : {"VERSION;R11;", "VERSION;R10", "OBJECT;ADD;zel_Component;ZEL-X;;X"}) {
        SCOPED_TRACE(first);
        recorder->said.clear();
        const std::string path =
            writeAnsi("old.obj", std::string(first) + "\r\nOBJECT;ADD;zel_Component;ZEL-OLD;;Old\r\n");
        writeObj("old.csobj", {"OBJECT;ADD;zel_Component;ZEL-CS;;Cs"});
        EXPECT_EQ(read(path), 2);
        EXPECT_EQ(manager->definitionObject("ZEL-OLD"), nullptr);
        EXPECT_EQ(manager->definitionObject("ZEL-CS"), nullptr);
        EXPECT_EQ(manager->definitionObject("ZEL-X"), nullptr);
        ASSERT_EQ(recorder->said.size(), 1u);
        EXPECT_NE(recorder->said[0].find(vc_String(path.c_str()).wstr()), std::wstring::npos);
    }
}

TEST_F(DefinitionReadTest, MissingAndEmptyFilesReadAsNothing)
{
    EXPECT_EQ(read(dir.file("absent.obj")), 1);
    EXPECT_EQ(read(writeAnsi("empty.obj", "")), 1);
    EXPECT_TRUE(recorder->said.empty());
    EXPECT_EQ(dumpLines("template "), "");
}

TEST_F(DefinitionReadTest, AUtf16FileIsReadLikeAnAnsiOne)
{
    const std::string path = writeUtf16("wide.obj", L"VERSION;R11\r\nOBJECT;ADD;zel_Component;ZEL-WIDE;;Wide\u00e9\r\n"
                                                    L"ATTRIBUTE;;P_note;caf\u00e9;0;0\r\n");
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(dumpLines("template "), "template ZEL-WIDE name=Wide\xc3\xa9 state=3 gewerk=1\n");
    EXPECT_EQ(dumpLines("value "), "value ZEL-WIDE.P_note='caf\xc3\xa9'\n");
}

TEST_F(DefinitionReadTest, TypeClassesAddTheirBitsAndUnknownCodesWarn)
{
    struct Case {
        const char* codes;
        int bits;
        int warnings;
    } cases[] = {
        {"", 1, 0}, {"AT", 1, 0}, {"ht,lt", 6, 0}, {"AT,XX", 1, 1}, {"AN,MT,ST", 448, 0}, {"GT,CT", 48, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        recorder->said.clear();
        const std::string type = "ZEL-T" + std::to_string(n++);
        const std::string line = "OBJECT;ADD;zel_Component;" + type + ";;T;" + c.codes + ";";
        EXPECT_EQ(read(writeObj("types.obj", {line.c_str()})), 1);
        zel_WorldObject* made = manager->definitionObject(type.c_str());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getGewerk(), c.bits);
        EXPECT_EQ(recorder->count(L"W2004"), c.warnings);
    }
}

TEST_F(DefinitionReadTest, ASecondTypeLineReusesTheTemplateAndAppendsAPlaceCommand)
{
    const std::string path = writeObj("twice.obj", {"OBJECT;ADD;zel_Component;ZEL-V;;Valve;;set_valve",
                                                    "OBJECT;ADD;zel_Component;ZEL-V;;Other;;again"});
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(dumpLines("template "), "template ZEL-V name=Valve state=3 gewerk=1\n");
    EXPECT_EQ(dumpLines("place "), "place 0 ZEL-V;SET_VALVE\nplace 1 ZEL-V;AGAIN\n");
    EXPECT_EQ(recorder->count(L"W2003"), 0);
}

TEST_F(DefinitionReadTest, AnUnknownClassWordLeavesTheBlockWithoutCurrentObject)
{
    const std::string path = writeObj("class.obj", {"OBJECT;ADD;zel_Nothing;ZEL-N;;N", "ATTRIBUTE;;P_a;1;0;0",
                                                    "ATTRIBUTEFORMAT;;P_f;;0;mm;;;;0;@;;;;Sheet;ZEL-F"});
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(recorder->count(L"E2001"), 1);
    EXPECT_EQ(manager->definitionObject("ZEL-N"), nullptr);
    EXPECT_EQ(definition("ZEL-N", "P_a"), nullptr);
    EXPECT_NE(definitionElements()->format(zel_String("P_f_ZEL-F")), nullptr);
}

TEST_F(DefinitionReadTest, WithoutObjectManagerTypeLinesAreReportedAndIgnored)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    const std::string path = writeObj("nomgr.obj", {"OBJECT;ADD;zel_Component;ZEL-M;;M", "ATTRIBUTE;;P_a;1;0;0",
                                                    "OBJECT;ADD;zel_Component;ZEL-M2;;M2"});
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(recorder->count(L"ERROR_NOOBJMGR"), 2);
    ow_GlobalContext::instance().setObjectManager(manager);
    EXPECT_EQ(definition("ZEL-M", "P_a"), nullptr);
}

TEST_F(DefinitionReadTest, TheColumnsOfAPropertyLineCountOnlyWhenTheLineIsLongEnough)
{
    const std::string path = writeObj(
        "columns.obj", {"OBJECT;ADD;zel_Component;ZEL-C;;C",
                        // Revision only on a line of more than 16 words: 18 words set it, 17 clear it.
                        "ATTRIBUTE;;P_rev;;0;0;;;;0;0;;;TEXT;;;;;YES", "ATTRIBUTE;;P_rev2;;0;0;;;;0;0;;;TEXT;;;;;YES",
                        "ATTRIBUTE;;P_rev2;;0;0;;;;0;0;;;TEXT;;;", "ATTRIBUTE;;P_rev3;;0;0;;;;0;0;;;TEXT;;;;;YES",
                        "ATTRIBUTE;;P_rev3;;0;0;;;;0;0;;;TEXT;;",
                        // MIN "0" is a limit, an empty MIN keeps the one there.
                        "ATTRIBUTE;;P_lim;;0;0;0;7.5", "ATTRIBUTE;;P_lim;;0;0;;",
                        // FORMULA "0" keeps the formula, an empty one removes it.
                        "ATTRIBUTE;;P_f1;;0;0;;;;0;0;;=1+1", "ATTRIBUTE;;P_f1;;0;0;;;;0;0;;0",
                        "ATTRIBUTE;;P_f2;;0;0;;;;0;0;;=1+1", "ATTRIBUTE;;P_f2;;0;0;;;;0;0;;",
                        // A unit in UNIT makes a MAGNITUDE whatever DATATYPE says; feet and inches in the limits.
                        "ATTRIBUTE;;P_len;;0;ft;1'6\";2 1/2;;0;0;;;INTEGER",
                        // Another word beginning with ONLYDEF is a plain update.
                        "ATTRIBUTE;ONLYDEFX;P_plain;v;0;0", "ATTRIBUTE;ONLYDEF_HIDE;P_onlyhidden;v;0;0",
                        // The access type is the first word of PROPTYPE.
                        "ATTRIBUTE;;P_acc;;0;0;;;;0;0;readonly,x", "ATTRIBUTE;;P_acc2;;0;0;;;;0;0;NOSUCH",
                        // Three words: visibility, an empty unit, no formula, an empty default.
                        "ATTRIBUTE;HIDE;P_three"});
    EXPECT_EQ(read(path), 1);
    struct Expect {
        const char* name;
        const char* wanted;
    } expectations[] = {
        {"ZEL-C.P_rev ", "revision"},
        {"ZEL-C.P_rev2 ", "type=TEXT"},
        {"ZEL-C.P_lim ", "min=0 max=7.5"},
        {"ZEL-C.P_f1 ", "formula==1+1 "},
        {"ZEL-C.P_f2 ", "formula= "},
        {"ZEL-C.P_len ", "type=MAGNITUDE unit=ft access=EDITABLE formula= step= rule= min=1.5 max=2.5"},
        {"ZEL-C.P_plain ", "filedefined standard='v'"},
        {"ZEL-C.P_onlyhidden ", "hidden"},
        {"ZEL-C.P_acc ", "access=READONLY"},
        {"ZEL-C.P_acc2 ", "access=EDITABLE"},
        {"ZEL-C.P_three ", "type=TEXT unit= access=EDITABLE formula= step= rule= hidden filedefined standard=''"},
    };
    const std::string dump = dumpLines("definition ZEL-C.");
    for (const Expect& e : expectations) {
        const std::size_t at = dump.find(std::string("definition ") + e.name);
        ASSERT_NE(at, std::string::npos) << e.name;
        const std::string line = dump.substr(at, dump.find('\n', at) - at);
        EXPECT_NE(line.find(e.wanted), std::string::npos) << line;
    }
    EXPECT_EQ(dump.find("P_rev2 type=TEXT unit= access=EDITABLE formula= step= rule= revision"), std::string::npos);
    EXPECT_NE(dump.find("P_rev3 type=TEXT unit= access=EDITABLE formula= step= rule= revision"), std::string::npos)
        << "a line of 16 words leaves the mark";
    // The only-definition line gave the template no value.
    EXPECT_NE(dumpLines("value ").find("value ZEL-C.P_onlyhidden=none"), std::string::npos);
}

TEST_F(DefinitionReadTest, TwoLinesWithOneRuleLeaveOnePendingEntryAndMarkTheControllingProperty)
{
    const std::string path = writeObj("rules.obj", {"OBJECT;ADD;zel_Component;ZEL-R;;R", "ATTRIBUTE:P_Mode;;P_a;;0;0",
                                                    "ATTRIBUTE:P_Mode;;P_b;;0;0", "ATTRIBUTE;;P_Mode;on;0;0;;;on:off"});
    zel_DefinitionObjectReadCmd command{vc_String(path.c_str())};
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.pendingRules(), std::vector<std::wstring>{L"P_Mode:ZEL-R"});
    EXPECT_TRUE(definition("ZEL-R", "P_Mode")->isRuleIndependent());
    EXPECT_TRUE(definition("ZEL-R", "P_a")->isRuleControlled());
    EXPECT_STREQ(definition("ZEL-R", "P_b")->rule().asChar(), "P_Mode");
}

TEST_F(DefinitionReadTest, SheetPositionsCountOnFromTheTemplatesPropertiesAndRestartAtAConnectionPoint)
{
    const std::string path = writeObj(
        "sheets.obj", {"OBJECT;ADD;zel_Component;ZEL-S;;S", "ATTRIBUTE;;P_a;;0;0;;;;0;0;;;;G1,G2",
                       "ATTRIBUTE;;P_b;;0;0;;;;0;0;;;;", "CONNECTIONPOINT;;;PT;;Pt", "ATTRIBUTE;;Q;;0;0;;;;0;0;;;;G3"});
    zel_DefinitionObjectReadCmd command{vc_String(path.c_str())};
    command.run();
    const std::string dump = dumpLines("format ");
    ASSERT_NE(dump.find("format P_a_ZEL-S "), std::string::npos);
    const std::size_t a = dump.find("format P_a_ZEL-S ");
    const std::string line = dump.substr(a, dump.find('\n', a) - a);
    const std::size_t colon = line.find("sheets=G1:");
    ASSERT_NE(colon, std::string::npos) << line;
    const int first = std::stoi(line.substr(colon + 10));
    EXPECT_GT(first, 0) << "the template lists its built-in properties";
    EXPECT_NE(line.find(",G2:" + std::to_string(first + 1)), std::string::npos) << line;
    EXPECT_NE(dump.find("format P_b_ZEL-S unit= imperialunit= format=@.@@ imperialformat= sheets=\n"),
              std::string::npos);
    EXPECT_NE(dump.find("format Q_PT unit= imperialunit= format=@.@@ imperialformat= sheets=G3:0\n"),
              std::string::npos);
}

TEST_F(DefinitionReadTest, APropertyOfAConnectionPointIsLinkableAndKeepsItsColumnsInItsObjectDefinition)
{
    const std::string path =
        writeObj("points.obj", {"CONNECTIONPOINT;;;FL;;Flange", "ATTRIBUTE;;DN;50;0;mm;10;500;;0;0;;;;",
                                "CONNECTIONPOINT;;;FL;;Again", "ATTRIBUTE;HIDE;PN;16;0;0"});
    EXPECT_EQ(read(path), 1);
    EXPECT_EQ(dumpLines("point "), "point FL name=Flange state=3\n");
    ow_PropertyDefinition* linkable = definition("FL", "DN");
    ow_PropertyDefinition* columns = definition("FL", "DN_OBJECTPROPDEF");
    ASSERT_NE(linkable, nullptr);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(linkable->accessType(), ow_PropertyAccessType::LINKABLE);
    EXPECT_EQ(vc_String(linkable->ucFormula().asWChar()).copyAsUTF8(), "*.DN");
    EXPECT_EQ(linkable->dataType(), ow_PropertyDataType::MAGNITUDE);
    EXPECT_FALSE(linkable->hasMinimum());
    EXPECT_TRUE(columns->hasMinimum());
    EXPECT_DOUBLE_EQ(columns->maximum(), 500.0);
    EXPECT_TRUE(definition("FL", "PN")->isHidden());
    EXPECT_TRUE(definition("FL", "PN_OBJECTPROPDEF")->isHidden());
}

TEST_F(DefinitionReadTest, AKnownPropertyKeepsItsStandardValueUnlessItWasFileDefined)
{
    // The first file defines P_a; the second gives another default: a
    // file-defined definition takes it, the template takes it too.
    EXPECT_EQ(read(writeObj("one.obj", {"OBJECT;ADD;zel_Component;ZEL-K;;K", "ATTRIBUTE;;P_a;first;0;0"})), 1);
    EXPECT_EQ(read(writeObj("two.obj", {"OBJECT;EXTEND;;ZEL-K;;", "ATTRIBUTE;;P_a;second;0;0"})), 1);
    EXPECT_NE(dumpLines("definition ZEL-K.P_a ").find("standard='second'"), std::string::npos);
    EXPECT_EQ(dumpLines("value ZEL-K.P_a"), "value ZEL-K.P_a='second'\n");
}

}  // namespace

namespace {

class ProjectLikeReadTest : public DefinitionReadTest {
protected:
    zel_WorldObject* existing(const char* type, const wchar_t* name)
    {
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        object->setKindCode(2);
        object->setType(type);
        object->setName(zel_UcString(name));
        return object;
    }
    static std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).copyAsUTF8();
    }
};

TEST_F(ProjectLikeReadTest, ExistingObjectsAreTheTemplatesAndATypeWithoutObjectsGetsATemporaryOne)
{
    zel_WorldObject* first = existing("ZEL-EX", L"First");
    zel_WorldObject* second = existing("ZEL-EX", L"Second");
    first->setPropertyText(vc_String(L"P_own"), vc_String(L"kept"), false);
    const std::string path = writeObj("project.obj", {"OBJECT;ADD;zel_Component;ZEL-EX;;Ex",
                                                      "ATTRIBUTE;;P_new;fresh;0;0", "ATTRIBUTE;;P_own;file;0;0",
                                                      "OBJECT;ADD;zel_Component;ZEL-TMP;;Tmp", "ATTRIBUTE;;P_t;1;0;0"});
    {
        zel_DefinitionObjectReadCmd command{vc_String(path.c_str()), db->definitionDbName(), nullptr, true, true};
        EXPECT_EQ(command.run(), 1);
        // Every existing object received the values; the first keeps its own value of P_own as template.
        EXPECT_EQ(valueOf(first, L"P_new"), "fresh");
        EXPECT_EQ(valueOf(second, L"P_new"), "fresh");
        EXPECT_EQ(valueOf(first, L"P_own"), "file") << "reset-existing applies the line's value";
        EXPECT_EQ(manager->definitionObject("ZEL-EX"), nullptr) << "no definition object is registered";
    }
    // The temporary template went with the command; its definitions stay.
    const PLinkVstr left = PClassObject<zel_WorldObject>::Pointer()->select(
        std::string(db->definitionDbName().asAsciiChar()).c_str(), 1,
        PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("ZEL-TMP")));
    EXPECT_EQ(left.size(), 0u);
    EXPECT_NE(definition("ZEL-TMP", "P_t"), nullptr);
}

TEST_F(ProjectLikeReadTest, WithoutResetTheExistingObjectsKeepTheirValues)
{
    zel_WorldObject* object = existing("ZEL-EX", L"Only");
    object->setPropertyText(vc_String(L"P_own"), vc_String(L"kept"), false);
    const std::string path = writeObj("keep.obj", {"OBJECT;ADD;zel_Component;ZEL-EX;;Ex", "ATTRIBUTE;;P_own;file;0;0"});
    zel_DefinitionObjectReadCmd command{vc_String(path.c_str()), db->definitionDbName(), nullptr, false, true};
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(valueOf(object, L"P_own"), "kept");
}

}  // namespace
