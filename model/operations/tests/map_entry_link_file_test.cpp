// Map-file lines as the selection manager sorts them, and the link file that
// ties a drawing file to its drawing object.

#include "DrawingLinkFile.h"
#include "win_test_support.h"
#include "zel_BinData.h"
#include "zel_MapEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct ParseCase {
    const wchar_t* line;
    const char* type;
    const char* property;
    int direction;
    const char* point;
    const char* group;
    const char* sixth;
};

const ParseCase kParseCases[] = {
    {L"ZEL-PIPE;P_dn;>;A;G1;x", "ZEL-PIPE", "P_dn", zel_MapEntry::Out, "A", "G1", "x"},
    {L"ZEL-PIPE;P_dn;<;A;G1", "ZEL-PIPE", "P_dn", zel_MapEntry::In, "A", "G1", ""},
    {L"ZEL-PIPE;P_dn;<>;B", "ZEL-PIPE", "P_dn", zel_MapEntry::Both, "B", "", ""},
    {L"T;P;><;A;G", "T", "P", zel_MapEntry::None, "A", "G", ""},
    {L"T;P; >;A", "T", "P", zel_MapEntry::None, "A", "", ""},
    {L"T;P;;A", "T", "P", zel_MapEntry::None, "A", "", ""},
    {L"T", "T", "", zel_MapEntry::None, "", "", ""},
    {L"", "", "", zel_MapEntry::None, "", "", ""},
    {nullptr, "", "", zel_MapEntry::None, "", "", ""},
};

TEST(MapEntryTest, LinesParseIntoTheirWords)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.line ? std::wstring(c.line) : L"(null)");
        const zel_MapEntry entry(c.line);
        EXPECT_STREQ(entry.typeCode().asChar(), c.type);
        EXPECT_STREQ(entry.propertyName().asChar(), c.property);
        EXPECT_EQ(entry.direction(), c.direction);
        EXPECT_STREQ(entry.pointName().asChar(), c.point);
        EXPECT_STREQ(entry.groupKey().asChar(), c.group);
        EXPECT_STREQ(entry.sixthWord().asChar(), c.sixth);
    }
}

int sign(int n)
{
    return (n > 0) - (n < 0);
}

struct CompareCase {
    const char* label;
    const wchar_t* a;
    const wchar_t* b;
    int partial;  // sign of compare(b, false)
    int full;     // sign of compare(b, true)
};

const CompareCase kCompareCases[] = {
    {"type first", L"A;P;>;Z;G", L"B;P;>;A;G", -1, -1},
    {"then the point", L"A;P;>;X;G", L"A;P;>;Y;G", -1, -1},
    {"bytes, upper case first", L"a;P;>;X", L"B;P;>;X", 1, 1},
    {"group key only with full", L"A;P;>;X;G1", L"A;P;>;X;G2", 0, -1},
    {"then the property", L"A;P1;>;X;G", L"A;P2;>;X;G", 0, -1},
    {"then the sixth word", L"A;P;>;X;G;2", L"A;P;>;X;G;1", 0, 1},
    {"directions apart give 1", L"A;P;<;X;G", L"A;P;>;X;G", 0, 1},
    {"directions apart give 1 the other way too", L"A;P;>;X;G", L"A;P;<;X;G", 0, 1},
    {"equal", L"A;P;<>;X;G;s", L"A;P;<>;X;G;s", 0, 0},
};

TEST(MapEntryTest, CompareOrdersByTypeAndPointThenTheRest)
{
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.label);
        const zel_MapEntry a(c.a);
        const zel_MapEntry b(c.b);
        EXPECT_EQ(sign(a.compare(b, false)), c.partial);
        EXPECT_EQ(sign(a.compare(b, true)), c.full);
        EXPECT_EQ(a == b, c.full == 0);
    }
}

// --- link files ------------------------------------------------------------------------------------------

TEST(DrawingLinkFileTest, WritesLoidAndDatabaseBesideTheDrawingKeepingTheRest)
{
    wintest::TempDir dir;
    const std::string drawing = dir.file("plan 1.dwg");
    wintest::writeBytes(drawing + ".ddf", "[OTHER]\nKEY=kept\n[VSKR]\nNOTE=also kept\n");
    zel_BinData contents;
    const DrawingLinkFile link(&contents);

    ASSERT_TRUE(link.write(vc_String(drawing.c_str()), vc_String(L"7.0.4711"), vc_String(L"plant.prj")));
    ASSERT_TRUE(link.write(vc_String(drawing.c_str()), vc_String(L"7.0.4711"), vc_String(L"other.prj")));

    const std::string text = wintest::readBytes(drawing + ".ddf");
    EXPECT_NE(text.find("KEY=kept"), std::string::npos) << text;
    EXPECT_NE(text.find("NOTE=also kept"), std::string::npos) << text;
    EXPECT_NE(text.find("LOID=7.0.4711"), std::string::npos) << text;
    EXPECT_NE(text.find("DB=other.prj"), std::string::npos) << text;
    EXPECT_EQ(text.find("plant.prj"), std::string::npos) << text;
}

TEST(DrawingLinkFileTest, APathWithoutExtensionGetsDdfAppended)
{
    EXPECT_STREQ(DrawingLinkFile::linkFilePath(vc_String(L"/plans/a")).asWChar(), L"/plans/a.ddf");
    EXPECT_STREQ(DrawingLinkFile::linkFilePath(vc_String(L"/plans/a.dwg")).asWChar(), L"/plans/a.dwg.ddf");
}

TEST(DrawingLinkFileTest, WithoutFileDataOrWhereNothingCanBeWrittenTheAnswerIsFalse)
{
    wintest::TempDir dir;
    const std::string drawing = dir.file("plan.dwg");
    EXPECT_FALSE(DrawingLinkFile(nullptr).write(vc_String(drawing.c_str()), vc_String(L"1.0.1"), vc_String(L"db")));
    EXPECT_FALSE(std::filesystem::exists(drawing + ".ddf"));

    zel_BinData contents;
    const std::string missingFolder = dir.file("no such folder/plan.dwg");
    EXPECT_FALSE(
        DrawingLinkFile(&contents).write(vc_String(missingFolder.c_str()), vc_String(L"1.0.1"), vc_String(L"db")));
}

}  // namespace
