// The plant-numbering exchange lines: the 147 characters of a line field by
// field, byte for byte in a narrow file (one byte per character whatever the
// process's narrow code page) and unit for unit in a Unicode file, and the
// text helpers behind the fields.

#include "giu_OjmExchange.h"

#include "info_test_support.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "win_codepage.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace giu_OjmExchange_test {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OjmExchangeTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        previousUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(L"J\u00f6rgensen"));
    }
    void TearDown() override
    {
        vc_Environment::setUserName(previousUser);
        InfoProjectTest::TearDown();
    }

    zel_WorldObject* make(const char* type, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
    {
        zel_WorldObject* object = world(type);
        for (const auto& [name, text] : values) {
            object->setPropertyText(vc_String(name), vc_String(text), false);
            EXPECT_EQ(object->getPropertyValue(name).wstr(), text) << vc_String(name).copyAsUTF8();
        }
        return object;
    }

    // A plant object in an area with a short plant number, a signal object
    // of kind "A" without area, and one in an area with a long plant number.
    void build()
    {
        zel_WorldObject* area = make("ZEL-AREA", {{L"OJM_PLANTNO", L"7"}, {L"OJM_AREA_NO", L"A9"}});
        pipe = make("ZEL-PIPE", {{L"OJM_FUNCTION", L"FNC1"},
                                 {L"OJM_AGGREGATE", L"AG01"},
                                 {L"OJM_MODIFY", L"M"},
                                 {L"P_name", L"Pumpenleitung S\u00fcd 1234567890123456789012345"},
                                 {L"IDENT_NO", L"-A 12 345"},
                                 {L"OJM_AREANO", L"AB12 a b c d"},
                                 {L"OJM_CALCPLANTNOFUNC", L"XY1234"}});
        ASSERT_EQ(area->addSubObject(pipe, ow_LinkKind::STRUCTURE), 1);
        signal = make("VCS-AKSA", {{L"OJM_FUNCTION", L"F"},
                                   {L"OJM_CALCPLANTNOFUNC", L"XY1234"},
                                   {L"P_name", L"abc"},
                                   {L"IDENT_NO", L"X"},
                                   {L"OJM_AREANO", L"AB12 a b c"}});
        zel_WorldObject* longArea = make("ZEL-AREA", {{L"OJM_PLANTNO", L"ABCDEFGHIJKL"}, {L"OJM_AREA_NO", L"Z"}});
        pump = make("ZEL-PUMP",
                    {{L"OJM_FUNCTION", L"P"}, {L"OJM_CALCPLANTNOFUNC", L"1234"}, {L"P_name", L"Line\r\nbreak"}});
        ASSERT_EQ(longArea->addSubObject(pump, ow_LinkKind::STRUCTURE), 1);
    }

    static std::string today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[16];
        return std::string(text, std::strftime(text, sizeof text, "%d%m%Y", &local));
    }

    vc_String previousUser;
    zel_WorldObject* pipe = nullptr;
    zel_WorldObject* signal = nullptr;
    zel_WorldObject* pump = nullptr;
};

TEST_F(OjmExchangeTest, NarrowFilesHoldTheGoldenLinesByteForByte)
{
    build();
    ASSERT_EQ(win::ansiCodePage(), win::CP_UTF8);  // the process writes UTF-8 narrow text elsewhere
    const std::string path = dir.file("export.toe");
    vc_FileWriter writer;
    ASSERT_TRUE(writer.open(vc_String(path.c_str()), false));
    writeOjmExchangeLine(writer, pipe);
    writeOjmExchangeLine(writer, signal);
    writeOjmExchangeLine(writer, pump);
    ASSERT_TRUE(writer.close());

    std::string expected = bytesOf((fs::path(__FILE__).parent_path() / "fixtures" / "ojm" / "export.toe").string());
    ASSERT_EQ(expected.size(), 3u * 149u);
    for (std::size_t line = 0; line < 3; ++line)
        expected.replace(line * 149, 8, today());
    EXPECT_EQ(bytesOf(path), expected);
}

TEST_F(OjmExchangeTest, UnicodeFilesHoldOneUnitPerCharacter)
{
    build();
    const std::string path = dir.file("export16.toe");
    vc_FileWriter writer;
    ASSERT_TRUE(writer.open(vc_String(path.c_str()), true));
    writeOjmExchangeLine(writer, pipe);
    ASSERT_TRUE(writer.close());
    const std::string bytes = bytesOf(path);
    ASSERT_EQ(bytes.size(), 2u + 149u * 2u);
    const std::wstring line = win::utf16leToWide(bytes.substr(2, 147 * 2));
    EXPECT_EQ(line.substr(10, 6), L"J\u00f6rgen");
    EXPECT_EQ(line.substr(32, 30), L"Pumpenleitung S\u00fcd 123456789012");
}

TEST_F(OjmExchangeTest, TheLineIsAlways147CharactersWithItsFieldsInPlace)
{
    build();
    const std::vector<zel_PropertyObject*> objects = {pipe, signal, pump, nullptr};
    for (zel_PropertyObject* object : objects) {
        EXPECT_EQ(ojmExchangeLine(object, 3, 4, 2026).length(), kOjmExchangeLineLength);
    }
    const std::wstring line = ojmExchangeLine(pipe, 3, 4, 2026).wstr();
    EXPECT_EQ(line.substr(0, 17), L"03042026STJ\u00f6rgenB");
    EXPECT_EQ(line.substr(81, 13), L"A12345       ");
    EXPECT_EQ(line.substr(94, 12), L"12*b*d      ");
    EXPECT_EQ(line.substr(106, 24), L"E*FNC1*A9               ");
    const std::wstring a = ojmExchangeLine(signal, 3, 4, 2026).wstr();
    EXPECT_EQ(a.substr(16, 1), L"A");
    EXPECT_EQ(a.substr(27, 4), L"    ");
}

TEST_F(OjmExchangeTest, HelpersCutAndComposeTheFieldTexts)
{
    build();
    EXPECT_EQ(appendFixedField(vc_String(L"ab"), vc_String(L"xyz"), 2).wstr(), L"abxy");
    EXPECT_EQ(appendFixedField(vc_String(L"ab"), vc_String(L"x"), 3).wstr(), L"abx  ");
    EXPECT_EQ(appendFixedField(vc_String(L"ab"), vc_String(L""), 0).wstr(), L"ab");

    struct Row {
        const wchar_t* what;
        vc_String (*helper)(zel_PropertyObject*);
        zel_PropertyObject* object;
        const wchar_t* text;
    };
    const Row rows[] = {
        {L"ident", ojmIdentNumber, pipe, L"A12345"},
        {L"ident of one character", ojmIdentNumber, signal, L""},
        {L"area of five words", ojmAreaText, pipe, L"12*b*d"},
        {L"area of four words", ojmAreaText, signal, L""},
        {L"function of six characters", ojmFunctionDigits, pipe, L"1234"},
        {L"function of four characters", ojmFunctionDigits, pump, L""},
        {L"short plant number", ojmPlantText, pipe, L"E*FNC1*A9"},
        {L"long plant number", ojmPlantText, pump, L"E*ABCDE*FGHIJ"},
        {L"no area", ojmPlantText, signal, L""},
        {L"no object", ojmPlantText, nullptr, L""},
        {L"no object", ojmIdentNumber, nullptr, L""},
        {L"no object", ojmAreaText, nullptr, L""},
        {L"no object", ojmFunctionDigits, nullptr, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(vc_String(row.what).copyAsUTF8());
        EXPECT_EQ(row.helper(row.object).wstr(), row.text);
    }

    // A plant number of two to nine characters is used itself.
    zel_WorldObject* area = make("ZEL-AREA", {{L"OJM_PLANTNO", L"12"}, {L"OJM_AREA_NO", L"Q"}});
    zel_WorldObject* tank = make("ZEL-TANK", {{L"OJM_FUNCTION", L"T"}});
    ASSERT_EQ(area->addSubObject(tank, ow_LinkKind::STRUCTURE), 1);
    EXPECT_EQ(ojmPlantText(tank).wstr(), L"E*12*Q");
}

}  // namespace giu_OjmExchange_test
