// The workbook reader of the table import and the workbook writer's
// updates: a good workbook reads; a hostile or damaged one (sizes the
// archive declares falsely, a part cut short, missing or damaged parts,
// shared strings that are not there, parts beyond the size limits or the
// inflation ratio, entities in cells, a FIFO in the file's place) is an
// error naming the file and the part, in bounded memory, never a workbook
// read with fewer texts or sheets.

#include "zel_JetInterface.h"

#include "vc_EnvironmentScope.h"
#include "vc_HostileXml.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace xlsx_reader_test {

using hostilexml::repeated;

struct Part {
    std::string name;
    std::string bytes;
};
using Parts = std::vector<Part>;

const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string workbookPart(const std::string& prolog = "", const std::string& firstName = "Pipes", int sheetCount = 1)
{
    std::string sheets;
    for (int i = 1; i <= sheetCount; ++i)
        sheets += "<sheet name=\"" + (i == 1 ? firstName : "S" + std::to_string(i)) + "\" sheetId=\"" +
                  std::to_string(i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    return "<?xml version=\"1.0\"?>\n" + prolog + "<workbook xmlns=\"" + kMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + sheets +
           "</sheets></workbook>";
}

std::string relationsPart(int sheetCount = 1)
{
    std::string text = "<?xml version=\"1.0\"?>\n<Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheetCount; ++i)
        text += "<Relationship Id=\"rId" + std::to_string(i) + "\" Target=\"worksheets/sheet" + std::to_string(i) +
                ".xml\"/>";
    return text + "</Relationships>";
}

std::string sharedPart(const std::string& prolog = "", const std::string& text = "Feed line")
{
    return "<?xml version=\"1.0\"?>\n" + prolog + "<sst xmlns=\"" + kMain + "\"><si><t>" + text +
           "</t></si><si><r><t>Re</t></r><r><t>turn</t></r></si></sst>";
}

// A sheet of two rows; rows of padding make it as large as asked.
std::string sheetPart(const std::string& shared = "0", std::size_t padTo = 0)
{
    std::string text = "<?xml version=\"1.0\"?>\n<worksheet xmlns=\"" + std::string(kMain) +
                       "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + shared +
                       "</v></c><c r=\"B1\"><v>4.5</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c>"
                       "<c r=\"B2\" t=\"inlineStr\"><is><t>in &amp; line</t></is></c></row>";
    while (text.size() < padTo)
        text += "<row r=\"3\"/>";
    return text + "</sheetData></worksheet>";
}

Parts goodParts(int sheetCount = 1, std::size_t padTo = 0)
{
    Parts parts{{"xl/workbook.xml", workbookPart("", "Pipes", sheetCount)},
                {"xl/_rels/workbook.xml.rels", relationsPart(sheetCount)},
                {"xl/sharedStrings.xml", sharedPart()}};
    for (int i = 1; i <= sheetCount; ++i)
        parts.push_back({"xl/worksheets/sheet" + std::to_string(i) + ".xml", sheetPart("0", padTo)});
    return parts;
}

Parts without(Parts parts, const std::string& name)
{
    std::erase_if(parts, [&](const Part& part) { return part.name == name; });
    return parts;
}

Parts with(Parts parts, const std::string& name, const std::string& bytes)
{
    for (Part& part : parts)
        if (part.name == name)
            part.bytes = bytes;
    return parts;
}

// The parts deflated into an archive by libzip.
void writeArchive(const std::string& path, const Parts& parts)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Part& part : parts) {
        zip_source_t* source = zip_source_buffer(archive, part.bytes.data(), part.bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << part.name;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

uint32_t get32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

void put32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char(value >> (8 * i) & 0xFF);
}

// Rewrites what the archive declares of the part (in its central directory
// entry and its local header): the compressed size, its size, or either
// changed by a function of the true one.
struct Declared {
    std::function<uint32_t(uint32_t)> compressed;
    std::function<uint32_t(uint32_t)> size;
};

void declare(const std::string& path, const std::string& name, const Declared& declared)
{
    std::string bytes = wintest::readBytes(path);
    const std::string central("PK\x01\x02", 4);
    int found = 0;
    for (std::size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4)) {
        const std::size_t nameLength = uint8_t(bytes[at + 28]) | uint8_t(bytes[at + 29]) << 8;
        if (bytes.compare(at + 46, nameLength, name) != 0)
            continue;
        ++found;
        const std::size_t local = get32(bytes, at + 42);
        if (declared.compressed) {
            const uint32_t value = declared.compressed(get32(bytes, at + 20));
            put32(bytes, at + 20, value);
            put32(bytes, local + 18, value);
        }
        if (declared.size) {
            const uint32_t value = declared.size(get32(bytes, at + 24));
            put32(bytes, at + 24, value);
            put32(bytes, local + 22, value);
        }
    }
    ASSERT_EQ(found, 1) << name;
    wintest::writeBytes(path, bytes);
}

// The most memory the process has held so far, in bytes.
long peakBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

class XlsxReader : public ::testing::Test {
protected:
    std::string book() const { return dir.file("book.xlsx"); }
    bool read(std::vector<zel_JetInterface::Sheet>& sheets, std::wstring& error) const
    {
        return zel_JetInterface::readFile(win::utf8ToWide(book()), sheets, error);
    }
    wintest::TempDir dir;
};

TEST_F(XlsxReader, AGoodWorkbookReadsWithinSmallLimits)
{
    const vc_EnvironmentScope part(vc_String(L"XLSX_MAX_ENTRY_MB"), vc_String(L"1"));
    const vc_EnvironmentScope total(vc_String(L"XLSX_MAX_TOTAL_MB"), vc_String(L"1"));
    const vc_EnvironmentScope ratio(vc_String(L"XLSX_MAX_RATIO"), vc_String(L"2"));
    writeArchive(book(), goodParts(2));
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    ASSERT_TRUE(read(sheets, error)) << win::wideToUtf8(error);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, L"Pipes");
    EXPECT_EQ(sheets[1].name, L"S2");
    EXPECT_EQ((sheets[0].cells[{0, 0}].text), L"Feed line");
    EXPECT_EQ((sheets[0].cells[{0, 1}].number), 4.5);
    EXPECT_EQ((sheets[0].cells[{1, 0}].text), L"Return") << "a shared string of runs";
    EXPECT_EQ((sheets[0].cells[{1, 1}].text), L"in & line");

    // A workbook without shared strings needs none when no cell names one.
    writeArchive(book(), with(without(goodParts(), "xl/sharedStrings.xml"), "xl/worksheets/sheet1.xml",
                              "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>"
                              "</worksheet>"));
    sheets.clear();
    ASSERT_TRUE(read(sheets, error)) << win::wideToUtf8(error);
    EXPECT_EQ((sheets.at(0).cells[{0, 0}].number), 7);
}

TEST_F(XlsxReader, HostileOrDamagedWorkbooksAreErrorsInBoundedMemory)
{
    struct Case {
        const char* name;
        Parts parts;
        std::function<void(const std::string&)> damage;  // on the written archive
        std::vector<std::pair<const wchar_t*, const wchar_t*>> settings;
        const wchar_t* reason;  // a part of the error besides the file's name
    };
    const std::string sheet1 = "xl/worksheets/sheet1.xml";
    const std::string shared = "xl/sharedStrings.xml";
    auto declaring = [](const std::string& name, Declared declared) {
        return [=](const std::string& path) { declare(path, name, declared); };
    };
    const std::size_t large = 1536 * 1024;  // beyond a limit of 1 MB
    const std::vector<Case> cases{
        {"declared size far above the real one",
         goodParts(),
         declaring(shared, {nullptr, [](uint32_t) { return 0xF0000000u; }}),
         {},
         L"xl/sharedStrings.xml declares"},
        {"declared size above the real one within the limits",
         goodParts(),
         declaring(shared, {nullptr, [](uint32_t size) { return size + 200000; }}),
         {},
         L"xl/sharedStrings.xml"},
        {"declared size below the real one",
         goodParts(1, large),
         declaring(sheet1, {nullptr, [](uint32_t) { return 100u; }}),
         {{L"XLSX_MAX_ENTRY_MB", L"1"}, {L"XLSX_MAX_RATIO", L"100000"}},
         L"xl/worksheets/sheet1.xml"},
        {"entry cut short",
         goodParts(),
         declaring(sheet1, {[](uint32_t packed) { return packed / 2; }, nullptr}),
         {},
         L"xl/worksheets/sheet1.xml"},
        {"missing shared strings", without(goodParts(), shared), nullptr, {}, L"names the shared string 0"},
        {"shared string beyond the table",
         with(goodParts(), sheet1, sheetPart("7")),
         nullptr,
         {},
         L"names the shared string 7"},
        {"damaged shared strings",
         with(goodParts(), shared, sharedPart().substr(0, 60)),
         nullptr,
         {},
         L"xl/sharedStrings.xml is not well-formed"},
        {"damaged sheet",
         with(goodParts(), sheet1, sheetPart().substr(0, 120)),
         nullptr,
         {},
         L"xl/worksheets/sheet1.xml is not well-formed"},
        {"sheet part missing", without(goodParts(), sheet1), nullptr, {}, L"xl/worksheets/sheet1.xml is missing"},
        {"no relations", without(goodParts(), "xl/_rels/workbook.xml.rels"), nullptr, {}, L"names no part"},
        {"no workbook part", without(goodParts(), "xl/workbook.xml"), nullptr, {}, L"xl/workbook.xml is missing"},
        {"entities in cells",
         with(goodParts(), shared, sharedPart(hostilexml::billionLaughs(), "&lol10;")),
         nullptr,
         {},
         L"entity"},
        {"part beyond XLSX_MAX_ENTRY_MB",
         goodParts(1, large),
         nullptr,
         {{L"XLSX_MAX_ENTRY_MB", L"1"}, {L"XLSX_MAX_RATIO", L"100000"}},
         L"XLSX_MAX_ENTRY_MB"},
        {"parts beyond XLSX_MAX_TOTAL_MB",
         goodParts(2, 700 * 1024),
         nullptr,
         {{L"XLSX_MAX_TOTAL_MB", L"1"}, {L"XLSX_MAX_RATIO", L"100000"}},
         L"XLSX_MAX_TOTAL_MB"},
        {"inflation beyond XLSX_MAX_RATIO",
         goodParts(1, large),
         nullptr,
         {{L"XLSX_MAX_RATIO", L"10"}},
         L"XLSX_MAX_RATIO"},
        {"no ZIP archive",
         {},
         [](const std::string& path) { wintest::writeBytes(path, "PK but no archive"); },
         {},
         L"no ZIP archive"},
    };
    const long before = peakBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<vc_EnvironmentScope>> settings;
        for (const auto& [name, value] : c.settings)
            settings.push_back(std::make_unique<vc_EnvironmentScope>(vc_String(name), vc_String(value)));
        if (!c.parts.empty())
            writeArchive(book(), c.parts);
        if (c.damage)
            c.damage(book());
        std::vector<zel_JetInterface::Sheet> sheets;
        std::wstring error;
        EXPECT_FALSE(read(sheets, error));
        EXPECT_TRUE(sheets.empty());
        EXPECT_NE(error.find(L"book.xlsx"), std::wstring::npos) << win::wideToUtf8(error);
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << win::wideToUtf8(error);
    }
    EXPECT_LT(peakBytes() - before, 96L * 1024 * 1024) << "no part is taken in at the size it declares";
}

// The hostile XML documents as the shared strings and the workbook of a
// workbook: refused, or read with the predefined entities and character
// references as their characters.
TEST_F(XlsxReader, PartsWithEntitiesOfTheirOwnAreRefused)
{
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        Parts parts = with(goodParts(), "xl/sharedStrings.xml", sharedPart(c.prolog, c.text));
        parts = with(parts, "xl/workbook.xml", workbookPart(c.prolog, c.value));
        writeArchive(book(), parts);
        std::vector<zel_JetInterface::Sheet> sheets;
        std::wstring error;
        const bool ok = read(sheets, error);
        if (c.refused) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(L"book.xlsx: xl/"), std::wstring::npos) << win::wideToUtf8(error);
            continue;
        }
        ASSERT_TRUE(ok) << win::wideToUtf8(error);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].name, win::utf8ToWide(c.readValue));
        EXPECT_EQ((sheets[0].cells[{0, 0}].text), win::utf8ToWide(c.readText));
    }
}

TEST_F(XlsxReader, AFifoInTheWorkbooksPlaceIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(book().c_str(), 0600), 0);
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    bool ok = true;
    EXPECT_TRUE(hostilexml::returnsOnFifo(book(), [&] { ok = read(sheets, error); }));
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(L"book.xlsx"), std::wstring::npos) << win::wideToUtf8(error);
}

}  // namespace xlsx_reader_test
