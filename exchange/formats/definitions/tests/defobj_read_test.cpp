// The default-object reader on the stored world: files in UTF-16 and ANSI
// read into the database and dumped against golden files, damaged lines,
// defective files, keyed sub-objects.

#include "defobj_test_world.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"

#include "ow_Database.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_String.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace defobj_read_test {

using defobjtest::DefObjTest;

class DefObjRead : public DefObjTest {
protected:
    void SetUp() override
    {
        DefObjTest::SetUp();
        vc_DateTime::setTestTime(1700000000);
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        DefObjTest::TearDown();
    }
    // The stored world objects of the definition database with that name, not deleted.
    int storedNamed(const wchar_t* name)
    {
        PLinkVstr all =
            PClassObject<zel_WorldObject>::Pointer()->select(db->definitionDbName().asAsciiChar(), 1, PPredicate());
        int n = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (auto* object = all[i].as<zel_WorldObject>();
                object && !object->isDeleted() && std::wstring(object->name().asWChar()) == name)
                ++n;
        all.release();
        return n;
    }
    // The dump of the registered objects against the golden file; with
    // DEFOBJ_UPDATE_GOLDEN set the golden file is written instead.
    void expectGolden(const std::string& name)
    {
        const std::string dumped = dumpDefaultObjects();
        if (std::getenv("DEFOBJ_UPDATE_GOLDEN")) {
            std::ofstream(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name, std::ios::binary)
                << dumped;
            return;
        }
        EXPECT_EQ(dumped, defFixture(name));
    }
};

TEST_F(DefObjRead, AnAnsiFileWithNestedBlocksReadsAsItsGoldenDump)
{
    const std::string path = libraryFile("PLANTS/PLANT.DEF", defFixture("defobj_plant_ansi.def"));
    const std::string messages = readRegistering(path);
    EXPECT_EQ(messages, "");
    expectGolden("defobj_plant_ansi.txt");
}

TEST_F(DefObjRead, AUnicodeFileWithGraphicsLinkAndArticleReadsAsItsGoldenDump)
{
    libraryFile("PIPES/FLANGE.DWG", "x");
    libraryFile("COMMON/C.DWG", "x");
    libraryFile("PIPES/PIPE.EGD", defFixture("defobj_pipe.egd"));
    const std::string path = libraryFile("PIPES/PIPE.DEF", defFixture("defobj_pipe_utf16.def"));
    const std::string messages = readRegistering(path);
    expectGolden("defobj_pipe_utf16.txt");
    // The refused lines are named by file and line: a GRAPHIC line with an
    // unknown norm, and the GRAPHICPROP line after it, which finds no entry.
    EXPECT_NE(messages.find("INFO_WRONGGRAENTDEF '" + path + "', INFO_DEFFILE_LINE 8"), std::string::npos) << messages;
    EXPECT_NE(messages.find("INFO_WRONGGRAENTDEF '" + path + "', INFO_DEFFILE_LINE 9"), std::string::npos) << messages;
    EXPECT_NE(messages.find("INFO_UNKNOWNPROPDEF, File: '" + path + "', Type 'ZEL-PIPE', Property 'DN'."),
              std::string::npos)
        << messages;
}

}  // namespace defobj_read_test

namespace defobj_read_test {

TEST_F(DefObjRead, ADamagedAttributeLineIsRefusedByFileAndLineAndLeavesTheValue)
{
    const std::string path = libraryFile("P.DEF", "OBJECT;ZEL-PIPE;P;;Insertcmd;1.0.1\n"
                                                  "ATTRIBUTE;LENGTH;1500;0\n"
                                                  "ATTRIBUTE;LENGTH;abc;m\n"
                                                  "ATTRIBUTE;;5;\n"
                                                  "ATTRIBUTE;COUNT;4;\n");
    const std::string messages = readRegistering(path);
    EXPECT_NE(messages.find("INFO_DEFFILE_NONUMBER '" + path + "', INFO_DEFFILE_LINE 3"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("INFO_DEFFILE_NOPROPNAME '" + path + "', INFO_DEFFILE_LINE 4"), std::string::npos)
        << messages;
    zel_WorldObject* object = manager->defaultObjectAt(0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(valueOf(object, "LENGTH"), L"1500") << "the refused line changes nothing";
    EXPECT_EQ(valueOf(object, "COUNT"), L"4") << "reading goes on after a refused line";
}

TEST_F(DefObjRead, AttributeValuesFollowUnitsAndDataTypes)
{
    struct Case {
        const char* line;
        const char* property;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {"ATTRIBUTE;LENGTH;2.5;m", "LENGTH", L"2500.00000000000000000000"},
        {"ATTRIBUTE;LENGTH;2500;0", "LENGTH", L"2500"},
        {"ATTRIBUTE;LENGTH;2500;", "LENGTH", L"2500"},
        {"ATTRIBUTE;DESCRIPTION;100", "DESCRIPTION", L"100"},
        {"ATTRIBUTE;DESCRIPTION", "DESCRIPTION", L"template"},
        // Digits past any number of connection points: no template, a defect, the value kept.
        {"ATTRIBUTE;DN99999999999999999999999;1;", "DN99999999999999999999999", L"1"},
        {"ATTRIBUTE;NOTE;a;b", "NOTE", L"a;b"},
        {"ATTRIBUTE;NOTE;a;", "NOTE", L"a;"},
        {"ATTRIBUTE;DESCRIPTION;a;", "DESCRIPTION", L"a"},
        {"ATTRIBUTE;DESCRIPTION;x\\;y;", "DESCRIPTION", L"x;y"},
        {"ATTRIBUTE;NOTE;1\\n2;", "NOTE", L"1\n2;"},
        // A value with "$" parts read with a unit: the magnitude is set, then
        // the line's value part is stored unconverted with its parts, in the
        // stored order and closed by "$".
        {"ATTRIBUTE;LENGTH;2.5$VIEWUNIT=cm$;m", "LENGTH", L"2.5$VIEWUNIT=cm$"},
        {"ATTRIBUTE;LENGTH;2.5$VIEWFORMAT=@.@$VIEWUNIT=cm$;m", "LENGTH", L"2.5$VIEWUNIT=cm$VIEWFORMAT=@.@$"},
        // A formula among the parts calculates the value when the object
        // takes it: 4, and without a property L1 nothing.
        {"ATTRIBUTE;LENGTH;2.5$FORMULA=4$;m", "LENGTH", L"4$FORMULA=4$"},
        {"ATTRIBUTE;LENGTH;2.5$FORMULA=L1$;m", "LENGTH", L"$FORMULA=L1$"},
        // Parts that are all empty leave the value alone.
        {"ATTRIBUTE;LENGTH;2.5$VIEWUNIT=$;m", "LENGTH", L"2.5"},
        // An unknown part makes the whole text the value.
        {"ATTRIBUTE;LENGTH;2.5$COLOUR=red$;m", "LENGTH", L"2.5$COLOUR=red$"},
    };
    for (const Case& c : cases) {
        // A file of the writer, whose words use the escapes.
        const std::string path = libraryFile("A.DEF", std::string("#ESCAPES=1\nOBJECT;ZEL-PIPE;A;\n") + c.line + "\n");
        zel_PropertyObject* object = zel_DefaultObjectReadCmd::readDefaultObject(vc_String(path.c_str()), true);
        ASSERT_NE(object, nullptr) << c.line;
        zel_Property* value = object->getProperty(zel_UcString(vc_String(c.property).asWChar()));
        ASSERT_NE(value, nullptr) << c.line;
        EXPECT_EQ(std::wstring(value->storedUcValue().asWChar()), c.stored) << c.line;
        object->deleteProperty(value);
        object->remove();
    }
}

// A property the file introduces with a unit gets a display format whose
// imperial unit is the unit mapping's partner of its unit (the unit itself
// when the mapping has none); a counter without a unit has none.
TEST_F(DefObjRead, ANewPropertysFormatTakesItsImperialUnitFromTheUnitMapping)
{
    writeFile(cfgFolder() + "/UnitsMapping.cfg", "mm;in\r\nkg;lb\r\n");
    const std::string path = libraryFile("U.DEF", "OBJECT;ZEL-PIPE;U;\n"
                                                  "ATTRIBUTE;WIDTH;2;mm\n"
                                                  "ATTRIBUTE;HEIGHT;3;m\n"
                                                  "ATTRIBUTE;COUNTER_U;1;\n");
    readRegistering(path);
    ASSERT_EQ(manager->defaultObjectCount(), 1);
    zel_WorldObject* object = manager->defaultObjectAt(0);
    const struct {
        const char* property;
        const wchar_t* unit;
        const wchar_t* imperialUnit;
    } cases[] = {{"WIDTH", L"mm", L"in"}, {"HEIGHT", L"m", L"m"}, {"COUNTER_U", L"", L""}};
    for (const auto& c : cases) {
        ow_PropertyDefinition* definition = object->propertyManager()->definition(c.property, object->type());
        ASSERT_NE(definition, nullptr) << c.property;
        zel_PropertyFormat* format = definition->propertyFormat(object->globalElements());
        ASSERT_NE(format, nullptr) << c.property;
        EXPECT_EQ(std::wstring(format->ucUnit().asWChar()), c.unit) << c.property;
        EXPECT_EQ(std::wstring(format->ucUnitImperial().asWChar()), c.imperialUnit) << c.property;
    }
}

TEST_F(DefObjRead, ReadingOnlyHandsBackTheFirstObjectWithoutRegistering)
{
    const std::string path = libraryFile("CONS.DEF", "OBJECT;ZEL-PIPE;FIRST;\nOBJECT;ZEL-PIPE;SECOND;\n"
                                                     "ENDSTRUCTURE;\nOBJECT;ZEL-PLNT;THIRD;\n");
    zel_DefaultObjectReadCmd command(vc_String(path.c_str()), false, false);
    command.run();
    zel_PropertyObject* first = command.firstObject();
    ASSERT_NE(first, nullptr);
    // The second head is a line of the first body; the end line ends it.
    EXPECT_EQ(nameOf(first), L"FIRST");
    EXPECT_EQ(valueOf(first, "P_defaultFileName"), L"");
    EXPECT_EQ(manager->defaultObjectCount(), 0);
    delete first;
}

// Both heads of the key give one object, whose bodies add up; a structure
// link takes the object from its earlier parent.
TEST_F(DefObjRead, EqualKeysGiveOneObjectWhoseBodiesAddUp)
{
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PLNT;1:n;STRUCTURE;", ";"));
    const std::string path = libraryFile("K.DEF", "OBJECT;ZEL-PLNT;TOP;\n"
                                                  "STRUCTURE;ZEL-PLNT;LEFT;;Insertcmd;7.0.1\n"
                                                  "STRUCTURE;ZEL-PIPE;SHARED;;Insertcmd;7.0.99\n"
                                                  "ATTRIBUTE;COUNT;1;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "STRUCTURE;ZEL-PLNT;RIGHT;;Insertcmd;7.0.2\n"
                                                  "STRUCTURE;ZEL-PIPE;;;Insertcmd;7.0.99\n"
                                                  "ATTRIBUTE;WEIGHT;2;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ATTRIBUTE;DESCRIPTION;ignored after a re-used head;\n"
                                                  "ENDSTRUCTURE;\n");
    EXPECT_EQ(readRegistering(path), "");
    expectGolden("defobj_keys.txt");
}

TEST_F(DefObjRead, ARefusedStructureLinkDeletesTheSubObjectAndMarksTheFile)
{
    const std::string path = libraryFile("L.DEF", "OBJECT;ZEL-PIPE;OUTER;\n"
                                                  "STRUCTURE;ZEL-PIPE;INNER;;Insertcmd;1.0.5\n"
                                                  "COMPOSITE;ZEL-PLNT;DEEPER;\n"
                                                  "ENDCOMPOSITE;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ATTRIBUTE;COUNT;3;\n");
    zel_DefaultObjectReadCmd command(vc_String(path.c_str()), true, true);
    command.run();
    EXPECT_TRUE(command.defectFound());
    EXPECT_EQ(command.defects(), L"INVALID_LINK");
    expectGolden("defobj_invalid_link.txt");
    // The refused sub-object goes with what was made below it.
    EXPECT_EQ(storedNamed(L"INNER"), 0);
    EXPECT_EQ(storedNamed(L"DEEPER"), 0);
    EXPECT_EQ(storedNamed(L"OUTER"), 1);
}

TEST_F(DefObjRead, AMissingFileIsReportedAndGivesNothing)
{
    const std::string path = library() + "/NONE.DEF";
    const std::string messages = readRegistering(path);
    EXPECT_NE(messages.find("W2007 '" + path + "'"), std::string::npos) << messages;
    EXPECT_EQ(manager->defaultObjectCount(), 0);
    EXPECT_EQ(zel_DefaultObjectReadCmd::readDefaultObject(vc_String(path.c_str()), false), nullptr);
}

TEST_F(DefObjRead, FilesWithoutHeadsGiveNoObjectAndNoMessage)
{
    for (const char* text : {"", "; only a comment\nATTRIBUTE;COUNT;1;\n", "STRUCTURE;ZEL-PIPE;X;\nENDSTRUCTURE;"}) {
        const std::string path = libraryFile("E.DEF", text);
        EXPECT_EQ(readRegistering(path), "") << text;
        EXPECT_EQ(manager->defaultObjectCount(), 0) << text;
    }
}

TEST_F(DefObjRead, AHeadWithoutTemplateIsReportedAndItsBlockSkipped)
{
    const std::string path = libraryFile("T.DEF", "OBJECT;ZEL-PLNT;P;\n"
                                                  "STRUCTURE;ZEL-NONE;X;\n"
                                                  "ATTRIBUTE;COUNT;9;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "STRUCTURE;ZEL-PIPE;Y;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ATTRIBUTE;COUNT;2;\n");
    const std::string messages = readRegistering(path);
    EXPECT_NE(messages.find("W2005 '" + path + "', INFO_DEFFILE_LINE 2"), std::string::npos) << messages;
    zel_WorldObject* plant = manager->defaultObjectAt(0);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(valueOf(plant, "COUNT"), L"2");
}

// A skipped block ends at the first end line of its kind, nested blocks
// not counted: what follows is read as the parent's body, whose own end
// comes one line early.
TEST_F(DefObjRead, ASkippedBlockEndsAtItsFirstEndLine)
{
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE;", ";"));
    const std::string path = libraryFile("N.DEF", "OBJECT;ZEL-PLNT;P;\n"
                                                  "STRUCTURE;ZEL-NONE;X;\n"
                                                  "STRUCTURE;ZEL-PIPE;INNER;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "STRUCTURE;ZEL-PIPE;AFTER;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ATTRIBUTE;COUNT;6;\n");
    readRegistering(path);
    zel_WorldObject* plant = manager->defaultObjectAt(0);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(storedNamed(L"INNER"), 0) << "inside the skipped block";
    EXPECT_EQ(storedNamed(L"AFTER"), 1) << "read as a sub-object of the parent";
    EXPECT_NE(valueOf(plant, "COUNT"), L"6") << "the skipped block's end line ended the parent's body";
}

TEST_F(DefObjRead, NestingDeeperThanTheLimitIsRefusedWithoutRecursingOn)
{
    std::string text = "OBJECT;ZEL-PLNT;TOP;\n";
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PLNT;1:n;STRUCTURE;", ";"));
    const int depth = zel_DefaultObjectReadCmd::kMaxDepth + 5;
    for (int i = 0; i < depth; ++i)
        text += "COMPOSITE;VCS-MODI;x;\n";
    const std::string path = libraryFile("D.DEF", text);
    // Skipped heads do not nest: the reader reads them flat and ends.
    EXPECT_EQ(readRegistering(path), "");
    std::string deep = "OBJECT;ZEL-PLNT;TOP;\n";
    for (int i = 0; i < depth; ++i)
        deep += "COMPOSITE;ZEL-PLNT;x;\n";
    const std::string deepPath = libraryFile("DEEP.DEF", deep);
    // Registered, so that the database owns what was read: transient parts
    // cannot be walked from their whole to be deleted.
    const std::string before = errorFile();
    readRegistering(deepPath);
    EXPECT_NE(errorFile().find("INFO_DEFFILE_TOODEEP", before.size()), std::string::npos);
    EXPECT_EQ(manager->defaultObjectCount(), 2) << "the top object of each file";
}

}  // namespace defobj_read_test

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "win_file.h"
#include "zel_PropertyFormat.h"

namespace defobj_read_test {

class DefObjSkip : public DefObjRead {
protected:
    void SetUp() override
    {
        DefObjRead::SetUp();
        rewriteIni(extraIni() + "SKIP_DEFECT_DEFFILES=1\n");
    }
    static constexpr const char* kDefective = "OBJECT;ZEL-PLNT;TOP;\n"
                                              "STRUCTURE;ZEL-PIPE;SUB;\n"
                                              "ATTRIBUTE;COUNT;1;\n"
                                              "ENDSTRUCTURE;\n"
                                              "ATTRIBUTE;XY3;1;\n"
                                              "ATTRIBUTE;COUNT;5;\n";
};

TEST_F(DefObjSkip, ADefectiveFileIsMovedAsideAndLeavesNoObjectBehind)
{
    const std::string path = libraryFile("BAD.DEF", kDefective);
    ASSERT_TRUE(win::SetFileReadOnly(vc_String(path.c_str()).wstr()));
    const std::string messages = readRegistering(path);
    EXPECT_NE(messages.find("FILE_SKIPPED_ON_UNKNOWN_PROP: '" + path + "'"), std::string::npos) << messages;
    EXPECT_EQ(manager->defaultObjectCount(), 0);
    // The sub-object made before the defect goes too, not only the top object.
    EXPECT_EQ(storedNamed(L"TOP"), 0);
    EXPECT_EQ(storedNamed(L"SUB"), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(path + ".skipped"), kDefective) << "a read-only file is moved all the same";
}

TEST_F(DefObjSkip, ADefectInALaterObjectLeavesTheRegisteredOnesAlone)
{
    const std::string path = libraryFile("TWO.DEF", std::string("OBJECT;ZEL-PIPE;FIRST;\nATTRIBUTE;COUNT;1;\n"
                                                                "ENDSTRUCTURE;\n") +
                                                        kDefective);
    readRegistering(path);
    ASSERT_EQ(manager->defaultObjectCount(), 1);
    EXPECT_EQ(nameOf(manager->defaultObjectAt(0)), L"FIRST");
    EXPECT_EQ(storedNamed(L"FIRST"), 1);
    EXPECT_EQ(storedNamed(L"TOP"), 0);
    EXPECT_EQ(storedNamed(L"SUB"), 0);
}

TEST_F(DefObjSkip, AnExistingSkippedFileKeepsTheFileInPlace)
{
    const std::string path = libraryFile("BAD.DEF", kDefective);
    libraryFile("BAD.DEF.skipped", "older");
    readRegistering(path);
    EXPECT_EQ(readFile(path), kDefective);
    EXPECT_EQ(readFile(path + ".skipped"), "older");
    EXPECT_EQ(manager->defaultObjectCount(), 0);
}

TEST_F(DefObjSkip, SkippedTypesAndKnownNamesAreNoDefects)
{
    define("DN3_OBJECTPROPDEF", "VCS-CP03", 2);
    define("DN0012_OBJECTPROPDEF", "VCS-CP0012", 1);
    const std::string path = libraryFile("OK.DEF", "OBJECT;ZEL-PLNT;TOP;\n"
                                                   "ATTRIBUTE;P_custom;A;\n"
                                                   "ATTRIBUTE;CONNECTION_3;x;\n"
                                                   "ATTRIBUTE;COUNTER_POS;0;\n"
                                                   "ATTRIBUTE;DN3;100;\n"
                                                   "ATTRIBUTE;DN0012;5;\n"
                                                   "STRUCTURE;QBR-TREC;T;\n"
                                                   "ATTRIBUTE;XY3;1;\n"
                                                   "ENDSTRUCTURE;\n"
                                                   // After a skipped head the body's content lines are not read.
                                                   "ATTRIBUTE;XY4;1;\n");
    zel_DefaultObjectReadCmd command(vc_String(path.c_str()), true, true);
    command.run();
    EXPECT_FALSE(command.defectFound()) << std::string(vc_String(command.defects()).asAsciiChar());
    ASSERT_EQ(manager->defaultObjectCount(), 1);
    zel_WorldObject* top = manager->defaultObjectAt(0);
    EXPECT_EQ(valueOf(top, "P_custom"), L"A");
    EXPECT_EQ(valueOf(top, "CONNECTION_3"), L"x");
    EXPECT_EQ(valueOf(top, "COUNTER_POS"), L"0");
    EXPECT_EQ(valueOf(top, "DN3"), L"100");
    EXPECT_EQ(valueOf(top, "DN0012"), L"5");
    EXPECT_EQ(valueOf(top, "XY4"), L"");
    // Counters and connection properties get definitions and formats of their own.
    ow_PropertyDefinition* counter = top->propertyManager()->definition("COUNTER_POS", top->type());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->dataType(), 1);
    zel_PropertyFormat* format = counter->propertyFormat(top->globalElements());
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->metricFormat().asChar(), "@.@@");
    EXPECT_STREQ(format->imperialFormat().asChar(), "A8");
    EXPECT_STREQ(format->sheets().asChar(), "PGR_COUNTER");
    ow_PropertyDefinition* dn = top->propertyManager()->definition("DN3", top->type());
    ASSERT_NE(dn, nullptr);
    EXPECT_EQ(dn->dataType(), 2) << "taken from the connection point's template";
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace defobj_read_test

namespace defobj_read_test {

class DefObjGraphics : public DefObjRead {
protected:
    // Reads a pipe file of the lines in the library's PIPES folder; the messages.
    std::string readPipe(const std::string& lines)
    {
        path = libraryFile("PIPES/G.DEF", "OBJECT;ZEL-PIPE;G;\n" + lines);
        return readRegistering(path);
    }
    std::string graphics() { return graphicLines(dumpDefaultObjects()); }
    static std::string graphicLines(const std::string& text)
    {
        std::string kept;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (line.find("GRAPHIC") != std::string::npos || line.find("PROP ") != std::string::npos ||
                line.find("P_egdinfo") != std::string::npos)
                kept += line + "\n";
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return kept;
    }
    std::string path;
};

TEST_F(DefObjGraphics, PropertyLinesNeedAnOpenEntryAndTheirShape)
{
    const std::string messages = readPipe("GRAPHIC;\\PIPES\\F.DWG;3D;DIN;1:1;N;L;1;1;1;BLOCK;\n"
                                          "GRAPHICPROP;P1,x,4\n"
                                          "GRAPHICPROP;P1,x\n"
                                          "GRAPHICPROP;P2,y,3\n"
                                          "; a comment ends the run and closes the entry\n"
                                          "GRAPHICPROP;P3,z,0\n"
                                          "GRAPHICVARIANT;V\n");
    for (int line : {3, 4, 7, 8})
        EXPECT_NE(messages.find("INFO_WRONGGRAENTDEF '" + path + "', INFO_DEFFILE_LINE " + std::to_string(line)),
                  std::string::npos)
            << line << "\n"
            << messages;
    EXPECT_EQ(graphics(), "  GRAPHIC 3D/DIN/ file=\\PIPES\\F.DWG type=BLOCK layer=L scales=1,1,1 default=1 stamp=\n"
                          "    PROP P2,y,3\n");
}

TEST_F(DefObjGraphics, ALinkedDefinitionFileRecordsItsLastStampWhileTheFirstIsItsVersion)
{
    libraryFile("EGD/TWO.EGD", "TIMESTAMP;2024-01-01 00:00:00\n"
                               "GRAPHIC;\\PIPES\\F.DWG;2D;DIN;1:1;N;L;1;1;1;BLOCK;;;2023-12-31 10:00:00\n"
                               "GRAPHIC;\\PIPES\\F.DWG;TEXT;DIN;1:1;N;L;1;1;1;BLOCK;\n"
                               "TIMESTAMP;2024-02-02 00:00:00\n");
    EXPECT_EQ(readPipe("GRAPHICLINK;\\EGD\\TWO.EGD\n"), "");
    // An entry's own stamp stays; one without gets the time of the reading.
    EXPECT_EQ(graphics(), "  P_egdinfo=\\EGD\\TWO.EGD;2024-02-02 00:00:00\n"
                          "  GRAPHIC 2D/DIN/ file=\\PIPES\\F.DWG type=BLOCK layer=L scales=1,1,1 default=1 "
                          "stamp=2023-12-31 10:00:00\n"
                          "  GRAPHIC TEXT/DIN/ file=\\PIPES\\F.DWG type=BLOCK layer=L scales=1,1,1 default=1 "
                          "stamp=2023-11-14 22:13:20\n");
    EXPECT_EQ(owu_DefaultObjectUtil::graphicEntryFileTimeStamp(vc_String(L"\\EGD\\TWO.EGD")).wstr(),
              L"2024-01-01 00:00:00");
    EXPECT_EQ(owu_DefaultObjectUtil::graphicEntryFileTimeStamp(vc_String(L"\\EGD\\NONE.EGD")).wstr(), L"");
}

// An object made from a default object whose linked definition file has a
// newer version since it was read gets the file's entries of now: the
// default object reads the file again, the entries of its own lines stay.
TEST_F(DefObjGraphics, ACopyOfADefaultObjectReadsANewerDefinitionFileAgain)
{
    const std::string own =
        "  GRAPHIC 3D/DIN/ file=\\PIPES\\OWN.DWG type=BLOCK layer=L scales=1,1,1 default=1 stamp=\n";
    // The entries of the file carry the time they were read as their stamp.
    const std::string first = "  GRAPHIC 2D/DIN/ file=\\PIPES\\F.DWG type=BLOCK layer=FIRST scales=1,1,1 default=1 "
                              "stamp=2023-11-14 22:13:20\n";
    const struct {
        const char* name;
        const char* stampNow;  // the file's first stamp when the copy is made
        std::string copied;    // the copy's record and graphic entries
    } cases[] = {
        {"the same version: the entries as they were read", "1", "  P_egdinfo=\\EGD\\ONE.EGD;1\n" + first + own},
        // Read again on its own, the file's graphic files are looked for next to it.
        {"a newer version: read again", "2",
         "  P_egdinfo=\\EGD\\ONE.EGD;2\n" + own +
             "  GRAPHIC 2D/DIN/ file=\\EGD\\F.DWG type=BLOCK layer=NOW scales=1,1,1 default=1 "
             "stamp=2023-11-14 22:13:20\n"},
        {"a file without a version now: kept", "", "  P_egdinfo=\\EGD\\ONE.EGD;1\n" + first + own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        libraryFile("EGD/ONE.EGD", "TIMESTAMP;1\nGRAPHIC;\\PIPES\\F.DWG;2D;DIN;1:1;N;FIRST;1;1;1;BLOCK;\n");
        const std::string name = std::string("G") + c.stampNow;
        path = libraryFile("PIPES/" + name + ".DEF", "OBJECT;ZEL-PIPE;" + name +
                                                         ";\nGRAPHIC;\\PIPES\\OWN.DWG;3D;DIN;1:1;N;L;1;1;1;BLOCK;\n"
                                                         "GRAPHICLINK;\\EGD\\ONE.EGD\n");
        ASSERT_EQ(readRegistering(path), "");
        libraryFile("EGD/ONE.EGD", (*c.stampNow ? "TIMESTAMP;" + std::string(c.stampNow) + "\n" : std::string()) +
                                       "GRAPHIC;\\PIPES\\F.DWG;2D;DIN;1:1;N;NOW;1;1;1;BLOCK;\n");

        zel_WorldObject* copy = manager->createObject(std::wstring(name.begin(), name.end()).c_str());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(graphicLines(dump(copy)), c.copied);
    }
}

TEST_F(DefObjGraphics, ADefinitionFileNextToTheDefaultObjectFileIsFoundFirst)
{
    libraryFile("EGD/SAME.EGD", "GRAPHIC;\\X.DWG;2D;DIN;1:1;N;FAR;1;1;1;BLOCK;\n");
    libraryFile("PIPES/SAME.EGD", "GRAPHIC;\\X.DWG;2D;DIN;1:1;N;NEAR;1;1;1;BLOCK;\n");
    EXPECT_EQ(readPipe("GRAPHICLINK;\\EGD\\SAME.EGD\n"), "");
    const std::string dumped = graphics();
    EXPECT_NE(dumped.find("P_egdinfo=\\PIPES\\SAME.EGD\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("layer=NEAR"), std::string::npos) << dumped;
}

TEST_F(DefObjGraphics, ALinkFoundNowhereOrOutsideTheLibraryReadsNothing)
{
    const std::string outside = writeFile(dir.file("outside.egd"), "GRAPHIC;\\X.DWG;2D;DIN;1:1;N;OUT;1;1;1;BLOCK;\n");
    (void)outside;
    const std::string messages = readPipe("GRAPHICLINK;\\NO\\SUCH.EGD\n"
                                          "GRAPHICLINK;\\..\\outside.egd\n");
    EXPECT_NE(messages.find("INFO_WRONG_EGD_IN_DEF '" + path + "' '\\NO\\SUCH.EGD', INFO_DEFFILE_LINE 2"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("'\\..\\outside.egd', INFO_DEFFILE_LINE 3"), std::string::npos) << messages;
    EXPECT_EQ(graphics(), "");
}

TEST_F(DefObjGraphics, GraphicFilesAreFoundWhateverTheLetterCaseOnDisk)
{
    libraryFile("Common/c.dwg", "x");
    EXPECT_EQ(readPipe("GRAPHIC;\\COMMON\\C.DWG;3D;DIN;1:1;N;L;1;1;1;BLOCK;\n"
                       "GRAPHIC;\\OTHER\\C.DWG;2D;DIN;1:1;N;L;1;1;1;BLOCK;\n"),
              "");
    // Found in the library's folders as written, and found nowhere (the name next to the file).
    EXPECT_EQ(graphics(), "  GRAPHIC 3D/DIN/ file=\\COMMON\\C.DWG type=BLOCK layer=L scales=1,1,1 default=1 stamp=\n"
                          "  GRAPHIC 2D/DIN/ file=\\PIPES\\C.DWG type=BLOCK layer=L scales=1,1,1 default=1 stamp=\n");
}

TEST_F(DefObjGraphics, AGraphicOfAFileOutsideTheLibraryFoundNowhereHasNoFileName)
{
    const std::string elsewhere = writeFile(dir.file("elsewhere/E.DEF"),
                                            "OBJECT;ZEL-PIPE;E;\nGRAPHIC;\\Q\\NONE.DWG;3D;DIN;1:1;N;L;1;1;1;BLOCK;\n");
    EXPECT_EQ(readRegistering(elsewhere), "");
    EXPECT_EQ(graphics(), "  GRAPHIC 3D/DIN/ file= type=BLOCK layer=L scales=1,1,1 default=1 stamp=\n");
}

}  // namespace defobj_read_test

namespace defobj_read_test {

TEST_F(DefObjRead, ARefusedLinkOfAReusedObjectKeepsItUnderItsFirstParent)
{
    const std::string path = libraryFile("R.DEF", "OBJECT;ZEL-PLNT;P;\n"
                                                  "STRUCTURE;ZEL-PIPE;A;;Insertcmd;1.0.1\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "STRUCTURE;ZEL-PIPE;B;;Insertcmd;1.0.2\n"
                                                  "STRUCTURE;ZEL-PIPE;;;Insertcmd;1.0.1\n"
                                                  "ENDSTRUCTURE;\n"
                                                  "ENDSTRUCTURE;\n");
    zel_DefaultObjectReadCmd command(vc_String(path.c_str()), true, true);
    const std::string before = errorFile();
    command.run();
    EXPECT_EQ(command.defects(), L"INVALID_LINK");
    expectGolden("defobj_reused_refused.txt");
    EXPECT_EQ(storedNamed(L"A"), 1);
    EXPECT_EQ(errorFile().substr(before.size()), "");
}

}  // namespace defobj_read_test

#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_ConnectionPoint.h"

namespace defobj_read_test {

TEST_F(DefObjRead, ConnectionPointGroupsTakeTheAttributeLinesRightAfterThem)
{
    // A template point of the type VCS-CP01 with a property DN.
    const vc_String definitions = db->definitionDbName();
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(definitions);
    auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
    point->setType("VCS-CP01");
    ASSERT_TRUE(db->accessData(definitions)->globalElements->addConnectionPoint(point));
    db->setDefaultDatabase(previous);
    define("DN", "VCS-CP01", 1);

    const std::string path = libraryFile("CP.DEF", "OBJECT;ZEL-PIPE;CP;\n"
                                                   "CONNECTIONPOINT;VCS-CP01;P1\n"
                                                   "ATTRIBUTE;DN;100;\n"
                                                   "CONNECTIONPOINT;VCS-CP01;P2\n"
                                                   "ATTRIBUTE;DN;200;\n"
                                                   "; a comment ends the group\n"
                                                   "ATTRIBUTE;COUNT;2;\n"
                                                   "CONNECTIONPOINT;VCS-CP01;P3\n"
                                                   "ATTRIBUTE;DN;300;\n"
                                                   "ATTRIBUTE;WEIGHT;4;\n"
                                                   "GRAPHICLINK;\\NONE.EGD\n"
                                                   "ATTRIBUTE;ZERO;7;\n");
    readRegistering(path);
    expectGolden("defobj_points.txt");
}

}  // namespace defobj_read_test

namespace defobj_read_test {

TEST_F(DefObjRead, LinkPropertiesAreSetAtTheEndAndOnlyWhenRegistering)
{
    for (const char* name : {"LINKED_SUB", "LINKED_MAJ"}) {
        ow_PropertyDefinition* definition = define(name, "ZEL-PIPE", 0);
        definition->setAccessType(std::string(name) == "LINKED_SUB" ? 21 : 22);
        definition->setStandardProperty(zel_UcString(L"none"), true);
    }
    const std::string text = "OBJECT;ZEL-PIPE;L;\nATTRIBUTE;LINKED_SUB;first;\nATTRIBUTE;LINKED_MAJ;x;\n"
                             "ATTRIBUTE;LINKED_SUB;second;\nATTRIBUTE;COUNT;1;\n";
    const std::string path = libraryFile("LINK.DEF", text);
    zel_PropertyObject* read = zel_DefaultObjectReadCmd::readDefaultObject(vc_String(path.c_str()), true);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(valueOf(read, "COUNT"), L"1");
    for (const char* name : {"LINKED_SUB", "LINKED_MAJ"})
        for (const wchar_t* kept : {L"first", L"second", L"x"})
            EXPECT_NE(valueOf(read, name), kept) << name << ": reading only drops the kept lines";
    read->remove();

    readRegistering(path);
    zel_WorldObject* registered = manager->defaultObjectAt(0);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(valueOf(registered, "LINKED_SUB"), L"second") << "the kept lines in the order of the file";
    EXPECT_EQ(valueOf(registered, "LINKED_MAJ"), L"x");
}

}  // namespace defobj_read_test
