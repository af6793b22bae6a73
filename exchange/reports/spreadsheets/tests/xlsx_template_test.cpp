// Workbooks filled from a template keep their look: the Jet interface fills
// the template's sheet in place, so that styles, merged ranges, formulas it
// did not touch and pictures survive, the values written are there, and the
// exchange image sits where the template wants it. A template that turns out
// damaged while it is written is an error that leaves the file as it was.

#include "zel_JetInterface.h"

#include "owu_XlsWriter.h"
#include "sheet_test_support.h"
#include "vc_Environment.h"
#include "win_codepage.h"
#include "win_test_support.h"
#include "zip_parts.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace xlsx_template_test {

const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPkg[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kXdr[] = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char kA[] = "http://schemas.openxmlformats.org/drawingml/2006/main";

using Parts = zipparts::Parts;

// A PNG as far as its header goes: signature and IHDR with the size.
std::string png(uint32_t width, uint32_t height, char tag)
{
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i)
            b += char((v >> (8 * i)) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string(4, tag);  // stands for the CRC; makes pictures tell apart
    return b;
}

std::string anchor(const std::string& name, int col, int row, const std::string& rel, int id)
{
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" + std::to_string(col + 2) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row + 3) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"" + name + "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + rel +
           "\"/></xdr:blipFill><xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

enum class Drawing { None, LogoOnly, LogoAndPlaceholder };

// A template: a title in A1 (style 1) merged over A1:C1, a styled empty
// cell B5 (style 2), a formula in D2 above the table, and by choice a drawing with a logo
// at E1 and an exchange-image placeholder at G10.
Parts templateParts(Drawing drawing)
{
    Parts parts;
    const bool hasDrawing = drawing != Drawing::None;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/>" +
        std::string(hasDrawing ? "<Default Extension=\"png\" ContentType=\"image/png\"/>" : "") +
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
        "PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override "
        "PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/><Override "
        "PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>" +
        std::string(hasDrawing ? "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                                 "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
                               : "") +
        "</Types>";
    parts["_rels/.rels"] = std::string("<?xml version=\"1.0\"?>\n<Relationships xmlns=\"") + kPkg +
                           "\"><Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] = std::string("<?xml version=\"1.0\"?>\n<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" +
                               kRel +
                               "\"><sheets><sheet name=\"Pipes\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        std::string("<?xml version=\"1.0\"?>\n<Relationships xmlns=\"") + kPkg +
        "\"><Relationship Id=\"rId1\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
        "<Relationship Id=\"rId2\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>" +
        "<Relationship Id=\"rId3\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    parts["xl/styles.xml"] =
        std::string("<?xml version=\"1.0\"?>\n<styleSheet xmlns=\"") + kMain +
        "\"><fonts count=\"2\"><font/><font><b/></font></fonts><fills count=\"1\"><fill/></fills>"
        "<borders count=\"1\"><border/></borders><cellXfs count=\"3\"><xf fontId=\"0\"/>"
        "<xf fontId=\"1\" applyFont=\"1\"/><xf fontId=\"0\" numFmtId=\"2\"/></cellXfs></styleSheet>";
    parts["xl/sharedStrings.xml"] =
        std::string("<?xml version=\"1.0\"?>\n<sst xmlns=\"") + kMain + "\"><si><t>Pipe list</t></si></sst>";
    parts["xl/worksheets/sheet1.xml"] =
        std::string("<?xml version=\"1.0\"?>\n<worksheet xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
        "\"><dimension ref=\"A1:D5\"/><cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/></cols>"
        "<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"D2\"><f>1+1</f><v>2</v></c></row><row r=\"5\"><c r=\"B5\" s=\"2\"/></row></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells><pageMargins left=\"0.7\" right=\"0.7\" "
        "top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>" +
        std::string(hasDrawing ? "<drawing r:id=\"rId1\"/>" : "") + "</worksheet>";
    if (hasDrawing) {
        parts["xl/worksheets/_rels/sheet1.xml.rels"] =
            std::string("<?xml version=\"1.0\"?>\n<Relationships xmlns=\"") + kPkg +
            "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
            "/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>";
        std::string anchors = anchor("Logo", 4, 0, "rId1", 2);
        if (drawing == Drawing::LogoAndPlaceholder)
            anchors += anchor("Exchange_Image", 6, 9, "rId1", 3);
        parts["xl/drawings/drawing1.xml"] = std::string("<?xml version=\"1.0\"?>\n<xdr:wsDr xmlns:xdr=\"") + kXdr +
                                            "\" xmlns:a=\"" + kA + "\" xmlns:r=\"" + kRel + "\">" + anchors +
                                            "</xdr:wsDr>";
        parts["xl/drawings/_rels/drawing1.xml.rels"] = std::string("<?xml version=\"1.0\"?>\n<Relationships xmlns=\"") +
                                                       kPkg + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                                                       "/image\" Target=\"../media/image1.png\"/></Relationships>";
        parts["xl/media/image1.png"] = png(10, 10, 'L');
    }
    return parts;
}

using zipparts::readArchive;
using zipparts::writeArchive;

// The start tag of the first element of that local name (any prefix)
// whose attribute has the value; empty when there is none.
std::string tag(const std::string& xml, const std::string& name, const std::string& attr = {},
                const std::string& value = {})
{
    const std::regex element("<(?:\\w+:)?" + name + "(?=[\\s/>])[^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        if (attr.empty() || found.find(" " + attr + "=\"" + value + "\"") != std::string::npos)
            return found;
    }
    return {};
}

// The value of an attribute (any prefix) of a start tag; "<none>" when absent.
std::string attr(const std::string& tagText, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(tagText, m, std::regex("[\\s:]" + name + "=\"([^\"]*)\"")))
        return m[1];
    return "<none>";
}

// The element of that local name that begins with the start tag found by
// tag(), up to its end tag (or the tag itself when it closes at once).
std::string element(const std::string& xml, const std::string& name, const std::string& a = {},
                    const std::string& value = {})
{
    const std::string start = tag(xml, name, a, value);
    if (start.empty())
        return {};
    const std::size_t at = xml.find(start);
    if (start[start.size() - 2] == '/')
        return start;
    const std::regex close("</(?:\\w+:)?" + name + ">");
    std::smatch m;
    const std::string rest = xml.substr(at);
    return std::regex_search(rest, m, close) ? rest.substr(0, std::size_t(m.position(0) + m.length(0))) : start;
}

// Where each anchor of the drawing begins and the part its picture shows,
// by the picture's name.
struct Placed {
    int col = -1, row = -1;
    std::string media;
};

std::map<std::string, Placed> pictures(const Parts& parts)
{
    std::map<std::string, Placed> placed;
    std::string drawingName;
    for (const auto& [name, bytes] : parts)
        if (name.rfind("xl/drawings/drawing", 0) == 0)
            drawingName = name;
    if (drawingName.empty())
        return placed;
    const std::string& drawing = parts.at(drawingName);
    const std::string rels = parts.at("xl/drawings/_rels/" + drawingName.substr(12) + ".rels");
    const std::regex anchor(
        "<(?:\\w+:)?(?:twoCellAnchor|oneCellAnchor)[\\s\\S]*?</(?:\\w+:)?(?:twoCellAnchor|oneCellAnchor)>");
    const std::regex from("<(?:\\w+:)?from><(?:\\w+:)?col>(\\d+)</(?:\\w+:)?col>.*?<(?:\\w+:)?row>(\\d+)</");
    for (auto it = std::sregex_iterator(drawing.begin(), drawing.end(), anchor); it != std::sregex_iterator(); ++it) {
        const std::string text = it->str();
        Placed p;
        std::smatch m;
        if (std::regex_search(text, m, from)) {
            p.col = std::stoi(m[1]);
            p.row = std::stoi(m[2]);
        }
        const std::string id = attr(tag(text, "blip"), "embed");
        p.media = attr(tag(rels, "Relationship", "Id", id), "Target");
        placed[attr(tag(text, "cNvPr"), "name")] = p;
    }
    return placed;
}

class XlsxTemplate : public ::testing::Test {
protected:
    std::string book() const { return dir.file("report.xlsx"); }
    std::string image() const { return dir.file("exchange.png"); }

    // Fills the template as the report writer does: a table from row 3 with
    // a header, one line, a cell by name, the exchange image.
    int fill(const std::string& picture)
    {
        zel_JetInterface* jet = zel_JetInterface::jetInter();
        const std::wstring connect = L"Excel 8.0;DATABASE=" + win::utf8ToWide(book());
        EXPECT_EQ(jet->openDB(L"", true, false, connect.c_str()), 0) << win::wideToUtf8(jet->getLastError());
        jet->setExchangeImage(win::utf8ToWide(picture).c_str());
        jet->setStartPosition(2, 0, false);
        EXPECT_EQ(jet->newTable(L"Pipes"), 0);
        EXPECT_EQ(jet->createTableField(L"NAME", zel_JetInterface::Text, 255), 0);
        EXPECT_EQ(jet->createTableField(L"DN", zel_JetInterface::Number, 255), 0);
        EXPECT_EQ(jet->newLine(), 0);
        EXPECT_EQ(jet->setField(0, L"P-1 <feed> & return"), 0);
        EXPECT_EQ(jet->setField(1, 50.0), 0);
        EXPECT_EQ(jet->writeLine(), 0);
        EXPECT_EQ(jet->setCell(L"B5", 12.5), 0);
        jet->setExchangeImage(nullptr);
        return jet->closeDB();
    }

    wintest::TempDir dir;
};

TEST_F(XlsxTemplate, FilledSheetsKeepStylesMergesFormulasAndPictures)
{
    struct Case {
        const char* what;
        Drawing drawing;
        int col, row;  // where the exchange image must begin
        bool newDrawing;
    };
    const Case cases[] = {
        {"the placeholder's anchor", Drawing::LogoAndPlaceholder, 6, 9, false},
        {"the table's first cell, in the sheet's drawing", Drawing::LogoOnly, 0, 2, false},
        {"the table's first cell, in a new drawing", Drawing::None, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parts before = templateParts(c.drawing);
        writeArchive(book(), before);
        wintest::writeBytes(image(), png(40, 20, 'X'));
        ASSERT_EQ(fill(image()), 0) << win::wideToUtf8(zel_JetInterface::jetInter()->getLastError());

        // The values as a reader sees them.
        std::vector<zel_JetInterface::Sheet> sheets;
        std::wstring error;
        ASSERT_TRUE(zel_JetInterface::readFile(win::utf8ToWide(book()), sheets, error)) << win::wideToUtf8(error);
        ASSERT_EQ(sheets.size(), 1u);
        const auto& cells = sheets[0].cells;
        const auto text = [&](int r, int col) {
            auto it = cells.find({r, col});
            return it == cells.end() ? std::wstring(L"<none>") : it->second.text;
        };
        EXPECT_EQ(text(0, 0), L"Pipe list");
        EXPECT_EQ(text(2, 0), L"NAME");
        EXPECT_EQ(text(2, 1), L"DN");
        EXPECT_EQ(text(3, 0), L"P-1 <feed> & return");
        ASSERT_TRUE(cells.count({3, 1}));
        EXPECT_EQ(cells.at({3, 1}).number, 50.0);
        ASSERT_TRUE(cells.count({4, 1}));
        EXPECT_EQ(cells.at({4, 1}).number, 12.5);

        // The look: styles, columns, merges, the untouched formula, the style of B5.
        const Parts after = readArchive(book());
        EXPECT_EQ(after.at("xl/styles.xml"), before.at("xl/styles.xml"));
        const std::string& sheet = after.at("xl/worksheets/sheet1.xml");
        EXPECT_NE(tag(sheet, "mergeCell", "ref", "A1:C1"), "");
        EXPECT_NE(tag(sheet, "col", "width", "30"), "");
        EXPECT_EQ(attr(tag(sheet, "c", "r", "A1"), "s"), "1");
        EXPECT_EQ(attr(tag(sheet, "c", "r", "B5"), "s"), "2");
        EXPECT_NE(element(sheet, "c", "r", "D2").find("<f>1+1</f>"), std::string::npos);
        EXPECT_EQ(attr(tag(sheet, "dimension"), "ref"), "A1:D5");
        // Rows stay in order, the new ones among them.
        std::vector<std::string> rows;
        const std::regex row("<row r=\"(\\d+)\"");
        for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), row); it != std::sregex_iterator(); ++it)
            rows.push_back((*it)[1]);
        EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

        // The pictures: the logo where it was, the exchange image at its place.
        const std::map<std::string, Placed> placed = pictures(after);
        if (c.drawing != Drawing::None) {
            ASSERT_TRUE(placed.count("Logo"));
            EXPECT_EQ(placed.at("Logo").col, 4);
            EXPECT_EQ(placed.at("Logo").row, 0);
            EXPECT_EQ(after.at("xl/media/image1.png"), before.at("xl/media/image1.png"));
        }
        const std::string exchange = c.drawing == Drawing::LogoAndPlaceholder ? "Exchange_Image" : "EXCHANGE_IMAGE";
        ASSERT_TRUE(placed.count(exchange));
        EXPECT_EQ(placed.at(exchange).col, c.col);
        EXPECT_EQ(placed.at(exchange).row, c.row);
        EXPECT_EQ(placed.size(), c.drawing == Drawing::None ? 1u : 2u);
        const std::string media = "xl/" + placed.at(exchange).media.substr(3);
        ASSERT_TRUE(after.count(media)) << media;
        EXPECT_EQ(after.at(media), png(40, 20, 'X'));
        if (c.newDrawing) {
            EXPECT_NE(after.at("[Content_Types].xml").find("/xl/drawings/drawing1.xml"), std::string::npos);
            EXPECT_NE(tag(sheet, "drawing"), "");
            EXPECT_TRUE(after.count("xl/worksheets/_rels/sheet1.xml.rels"));
        }
    }
}

TEST_F(XlsxTemplate, OverwrittenFormulaGoesAndTheCalculationChainWithIt)
{
    Parts parts = templateParts(Drawing::None);
    parts["xl/calcChain.xml"] =
        std::string("<?xml version=\"1.0\"?>\n<calcChain xmlns=\"") + kMain + "\"><c r=\"D2\" i=\"1\"/></calcChain>";
    writeArchive(book(), parts);
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    ASSERT_EQ(jet->openDB(win::utf8ToWide(book()).c_str(), true, false, nullptr), 0);
    jet->setStartPosition(0, 0, false);
    ASSERT_EQ(jet->openTable(L"Pipes"), 0);
    ASSERT_EQ(jet->setCell(L"D2", L"typed"), 0);
    ASSERT_EQ(jet->closeDB(), 0) << win::wideToUtf8(jet->getLastError());
    const Parts after = readArchive(book());
    EXPECT_FALSE(after.count("xl/calcChain.xml"));
    const std::string cell = element(after.at("xl/worksheets/sheet1.xml"), "c", "r", "D2");
    EXPECT_EQ(cell.find("<f>"), std::string::npos) << cell;
    EXPECT_EQ(attr(cell, "t"), "inlineStr");
    EXPECT_NE(cell.find(">typed</t>"), std::string::npos) << cell;
}

// The PDF of a workbook read from a template is made from the filled
// template, so it keeps the template's look: the office program (here a
// script that hands back the workbook it was given as "the PDF") is given
// the template's styles and the new value.
TEST_F(XlsxTemplate, ThePdfOfATemplatesWorkbookKeepsItsLook)
{
    const Parts parts = templateParts(Drawing::None);
    writeArchive(book(), parts);
    const std::string script = dir.file("soffice");
    wintest::writeBytes(script, "#!/bin/sh\nfor a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
                                "name=$(basename \"$last\")\ncp \"$last\" \"$out/${name%.*}.pdf\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    wintest::writeBytes(dir.file("voskare.ini"), "[QBR_PDF]\nOFFICE_PROGRAM=" + script + "\n");
    {
        wintest::ScopedEnv ini("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
        zel_JetInterface* jet = zel_JetInterface::jetInter();
        ASSERT_EQ(jet->openDB(win::utf8ToWide(book()).c_str(), true, false, nullptr), 0);
        jet->setStartPosition(0, 0, false);
        ASSERT_EQ(jet->openTable(L"Pipes"), 0);
        ASSERT_EQ(jet->setCell(L"D2", L"typed"), 0);
        EXPECT_EQ(jet->exportAsPDF(win::utf8ToWide(dir.file("out.pdf")).c_str()), 0)
            << win::wideToUtf8(jet->getLastError());
        jet->closeDB();
    }
    vc_Environment::reload();
    const Parts converted = readArchive(dir.file("out.pdf"));
    EXPECT_EQ(converted.at("xl/styles.xml"), parts.at("xl/styles.xml"))
        << "the template's styles reach the office program";
    EXPECT_NE(element(converted.at("xl/worksheets/sheet1.xml"), "c", "r", "D2").find(">typed</t>"), std::string::npos);
}

TEST_F(XlsxTemplate, NewAndDeletedSheetsChangeTheWorkbook)
{
    writeArchive(book(), templateParts(Drawing::LogoOnly));
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    ASSERT_EQ(jet->openDB(win::utf8ToWide(book()).c_str(), true, false, nullptr), 0);
    jet->setStartPosition(0, 0, false);
    ASSERT_EQ(jet->newTable(L"VOSKARE_SYS"), 0);
    ASSERT_EQ(jet->createTableField(L"LABEL", zel_JetInterface::Text, 255), 0);
    ASSERT_EQ(jet->deleteTable(L"Pipes"), 0);
    ASSERT_EQ(jet->closeDB(), 0) << win::wideToUtf8(jet->getLastError());
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    ASSERT_TRUE(zel_JetInterface::readFile(win::utf8ToWide(book()), sheets, error)) << win::wideToUtf8(error);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, L"VOSKARE_SYS");
    EXPECT_EQ(sheets[0].cells.at({0, 0}).text, L"LABEL");
    const Parts after = readArchive(book());
    EXPECT_FALSE(after.count("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(after.at("[Content_Types].xml").find("/xl/worksheets/sheet1.xml"), std::string::npos);
    EXPECT_TRUE(after.count("xl/styles.xml"));
}

TEST_F(XlsxTemplate, ADamagedTemplateIsAnErrorAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* what;
        Drawing drawing;
        const char* part;  // replaced, or removed when bytes is null
        const char* bytes;
        bool pictureFile;  // the exchange image is a picture
        const char* inError;
    };
    const Case cases[] = {
        {"a drawing that does not parse", Drawing::LogoOnly, "xl/drawings/drawing1.xml", "<xdr:wsDr", true,
         "drawing1.xml"},
        {"a drawing the sheet names but the archive lacks", Drawing::LogoOnly, "xl/drawings/drawing1.xml", nullptr,
         true, "drawing"},
        {"content types that are missing", Drawing::None, "[Content_Types].xml", nullptr, true, "[Content_Types].xml"},
        {"an exchange image that is no picture", Drawing::None, nullptr, nullptr, false, "exchange image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts = templateParts(c.drawing);
        if (c.part && c.bytes)
            parts[c.part] = c.bytes;
        else if (c.part)
            parts.erase(c.part);
        writeArchive(book(), parts);
        wintest::writeBytes(image(), c.pictureFile ? png(4, 4, 'X') : std::string("plain text"));
        const std::string before = wintest::readBytes(book());
        EXPECT_NE(fill(image()), 0);
        const std::string error = win::wideToUtf8(zel_JetInterface::jetInter()->getLastError());
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_EQ(wintest::readBytes(book()), before);
        // Nothing half-written is left beside it.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"exchange.png", "report.xlsx"}));
    }
}

// The report writer over a template: the title cell, the table and the
// exchange image land in the template's sheet, which keeps its look.
class XlsxTemplateReport : public sheettest::SheetTest {};

TEST_F(XlsxTemplateReport, TheReportWriterFillsTheTemplateInPlace)
{
    const Parts before = templateParts(Drawing::LogoAndPlaceholder);
    const std::string file = out("report.xlsx");
    writeArchive(file, before);
    const std::string picture = out("exchange.png");
    wintest::writeBytes(picture, png(8, 8, 'R'));
    vc_Collection<zel_PropertyObject> objects;
    objects.append(P1);
    objects.append(P2);
    owu_XlsWriter writer(objects, vc_TokenString(vc_String(L"Name")), vc_TokenString(vc_String(L"P_name")));
    writer.setTarget(vc_String(win::utf8ToWide(file).c_str()), vc_String(L"Pipes"), true, L"2", L"0",
                     L"A1:REPORT.DESCRIPTION", PL, P2, false, false, false,
                     vc_String(win::utf8ToWide(picture).c_str()));
    ASSERT_TRUE(writer.write(true, nullptr)) << writer.lastErrorText().copyAsUTF8();

    const std::vector<zel_JetInterface::Sheet> sheets = sheettest::book(file);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& cells = sheets[0].cells;
    ASSERT_TRUE(cells.count({0, 0}) && cells.count({3, 0}) && cells.count({4, 0}));
    EXPECT_EQ(cells.at({0, 0}).text, L"Water plant");
    EXPECT_EQ(cells.at({3, 0}).text, L"PIPE-1");
    EXPECT_EQ(cells.at({4, 0}).text, L"PIPE-2");
    const Parts after = readArchive(file);
    EXPECT_EQ(after.at("xl/styles.xml"), before.at("xl/styles.xml"));
    const std::string& sheet = after.at("xl/worksheets/sheet1.xml");
    EXPECT_EQ(attr(tag(sheet, "c", "r", "A1"), "s"), "1") << "the title cell keeps its style";
    EXPECT_NE(tag(sheet, "mergeCell", "ref", "A1:C1"), "");
    const std::map<std::string, Placed> placed = pictures(after);
    ASSERT_TRUE(placed.count("Logo") && placed.count("Exchange_Image"));
    EXPECT_EQ(after.at("xl/media/image1.png"), before.at("xl/media/image1.png"));
    EXPECT_EQ(after.at("xl/" + placed.at("Exchange_Image").media.substr(3)), png(8, 8, 'R'));
}

}  // namespace xlsx_template_test
