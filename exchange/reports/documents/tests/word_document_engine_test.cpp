// Word documents through the document engine: the RTF engine hands DOCX and
// DOCM files to the Word engine, which finds markers even where Word split
// them over runs, repeats table rows and content, replaces by patterns,
// keeps every part it does not edit (a DOCM's macros), and refuses what is
// no Word document it can edit.

#include "rtfDocumentEngine.h"
#include "wordDocumentEngine.h"

#include "../../lists/tests/list_test_world.h"
#include "../../spreadsheets/tests/zip_parts.h"
#include "rtf_recording_engine.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_codepage.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace word_document_engine_test {

namespace fs = std::filesystem;

const char kW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kMacroBytes[] = "VBA\0project\x01\x02 bytes";
const std::string kMacros(kMacroBytes, sizeof kMacroBytes - 1);

using Parts = zipparts::Parts;

std::string run(const std::string& text, bool bold = false)
{
    return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" + text +
           "</w:t></w:r>";
}
// A run formatted hidden ("w:vanish", switched off by a value of "0").
std::string hiddenRun(const std::string& text, const char* value = nullptr)
{
    return std::string("<w:r><w:rPr><w:vanish") + (value ? std::string(" w:val=\"") + value + "\"" : "") +
           "/></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string paragraph(const std::string& runs)
{
    return "<w:p>" + runs + "</w:p>";
}
std::string cell(const std::string& text)
{
    return "<w:tc>" + paragraph(run(text)) + "</w:tc>";
}

// A package with the body; a DOCM one carries a macro part.
Parts package(const std::string& body, bool macros = false, const char* kind = "hasTableOnly")
{
    const std::string main = macros
                                 ? "application/vnd.ms-word.document.macroEnabled.main+xml"
                                 : "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    Parts parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
        main + "\"/></Types>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties\" "
        "Target=\"docProps/custom.xml\"/></Relationships>";
    parts["word/document.xml"] =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"") + kW +
        "\"><w:body>" + body + "<w:sectPr/></w:body></w:document>";
    parts["word/styles.xml"] = std::string("<?xml version=\"1.0\"?>\n<w:styles xmlns:w=\"") + kW + "\"/>";
    parts["docProps/custom.xml"] =
        "<?xml version=\"1.0\"?>\n<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><property "
        "fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"reportProp_1\"><vt:lpwstr>" +
        std::string(kind) + "</vt:lpwstr></property></Properties>";
    if (macros) {
        parts["word/vbaProject.bin"] = kMacros;
        parts["word/_rels/document.xml.rels"] =
            "<?xml version=\"1.0\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId9\" "
            "Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" Target=\"vbaProject.bin\"/>"
            "</Relationships>";
    }
    return parts;
}

using zipparts::writeArchive;

// What the error manager's console shows.
class Console : public zel_ErrorManager {
public:
    Console() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Console() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showText(const wchar_t* text) override { lines.emplace_back(text); }
    std::vector<std::wstring> lines;
};

class WordEngine : public ::testing::Test {
protected:
    std::wstring write(const std::string& name, const Parts& parts)
    {
        writeArchive(dir.file(name), parts);
        return dir.wfile(name);
    }
    std::string part(const std::wstring& file, const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(wordText::part(file, name, bytes)) << name;
        return bytes;
    }
    wintest::TempDir dir;
    rtfDocumentEngine engine;
};

// Each case fills one small document through the engine the list generator
// uses and reads the saved file back.
TEST_F(WordEngine, OperationsOnWordDocumentsReadBackFromTheSavedFile)
{
    const std::string table = "<w:tbl><w:tr>" + cell("Name") + cell("DN") + "</w:tr><w:tr>" + cell("$NAME$") +
                              cell("$DN$") + "</w:tr></w:tbl>";
    struct Case {
        const char* what;
        std::string body;
        std::function<void(rtfInterface&)> act;
        std::wstring text;  // the saved document as a reader sees it
    };
    const Case cases[] = {
        {"a marker is replaced, the text escaped", paragraph(run("Name: $P_name$; again $P_name$")),
         [](rtfInterface& e) { EXPECT_EQ(e.replace(L"$P_name$", L"A<B> & \"C\"", false, false), 1); },
         L"Name: A<B> & \"C\"; again $P_name$\n"},
        {"every marker is replaced, and what came in is not searched again", paragraph(run("$X$-$X$")),
         [](rtfInterface& e) { EXPECT_EQ(e.replace(L"$X$", L"$X$$X$", true, false), 2); }, L"$X$$X$-$X$$X$\n"},
        {"a marker split over runs is found whole",
         paragraph(run("Size ") + run("$P_", true) + run("na") + run("me$ mm")),
         [](rtfInterface& e) {
             EXPECT_EQ(e.getAllKeywords(true), L"P_name$");
             EXPECT_EQ(e.replace(L"$P_name$", L"DN50", false, false), 1);
         },
         L"Size DN50 mm\n"},
        {"line feeds and tabs of a value become breaks and tabs", paragraph(run("[$D$]")),
         [](rtfInterface& e) { EXPECT_EQ(e.replace(L"$D$", L"one\ntwo\tthree", false, false), 1); },
         L"[one\ntwo\tthree]\n"},
        {"the property table row is repeated and each repetition filled", table,
         [](rtfInterface& e) {
             EXPECT_EQ(e.initPropertyTable(2), 0);
             const wchar_t* names[] = {L"P-1", L"P-2", L"P-3"};
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(e.replaceTableText(3, i, L"$NAME$", names[i]), 0);
                 EXPECT_EQ(e.replaceTableText(3, i, L"$DN$", std::to_wstring(25 * (i + 1))), 0);
             }
             EXPECT_EQ(e.replaceTableText(3, 3, L"$NAME$", L"none"), -1) << "no fourth repetition";
             EXPECT_EQ(e.releasePropertyTable(), 0);
         },
         L"Name\tDN\tP-1\t25\tP-2\t50\tP-3\t75\t"},
        {"the pattern clean-up takes fields with a reference, never joining two fields",
         paragraph(run("keep $X&lt;a&gt;$ and $Y$ $Z&lt;") + run("b&gt;$.")) + paragraph(run("$W&lt;c&gt;$")),
         [](rtfInterface& e) { EXPECT_EQ(e.replace(L"$*[<]*[>]$", L"", true, true), 3); }, L"keep  and $Y$ .\n\n"},
        {"the content is repeated", paragraph(run("[$A$]")),
         [](rtfInterface& e) {
             EXPECT_EQ(e.initDocContent(2), 0);
             EXPECT_EQ(e.replace(L"$A$", L"1", false, false), 1);
             EXPECT_EQ(e.replace(L"$A$", L"2", false, false), 1);
         },
         L"[1]\n[2]\n[$A$]\n"},
        {"hidden runs are passed by while hidden text is not searched",
         paragraph(hiddenRun("$H$") + run(" $H$ ") + hiddenRun("$S$", "0") + hiddenRun("$G$")),
         [](rtfInterface& e) {
             e.searchInHiddenText(false);
             EXPECT_EQ(e.replace(L"$H$", L"1", true, false), 1);
             EXPECT_EQ(e.replace(L"$S$", L"2", false, false), 1) << "hiding switched off";
             EXPECT_EQ(e.replace(L"$G$", L"3", false, false), 0);
             EXPECT_EQ(e.replaceTableText(1, -1, L"$G$", L"3"), -1);
             e.searchInHiddenText(true);
             EXPECT_EQ(e.replaceTableText(1, -1, L"$G$", L"3"), 0);
         },
         L"$H$ 1 23\n"},
        {"a doubled line break at the end goes", paragraph(run("text")) + paragraph("") + paragraph(""),
         [](rtfInterface& e) {
             EXPECT_EQ(e.delDoubleLineBreakAtEnd(), 1);
             EXPECT_EQ(e.delDoubleLineBreakAtEnd(), 0);
         },
         L"text\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = write("case.docx", package(c.body));
        ASSERT_EQ(engine.openRtfFile(file, false, true), 0);
        EXPECT_EQ(engine.getActivDocName(), file);
        c.act(engine);
        ASSERT_EQ(engine.closeRtfFile(true), 0);
        EXPECT_EQ(wordText::plainText(file), c.text);
    }
}

TEST_F(WordEngine, ADocmKeepsItsMacrosAndTheRunFormattingWhereTheMarkerBegins)
{
    const std::wstring file = write("macro.docm", package(paragraph(run("$P_", true) + run("name$")), true));
    ASSERT_EQ(engine.openRtfFile(file, false, true), 0);
    EXPECT_EQ(engine.getCustomDocPropty(L"reportProp_1"), L"hasTableOnly");
    EXPECT_EQ(engine.getCustomDocPropty(L"other"), L"");
    EXPECT_EQ(engine.replace(L"$P_name$", L"PIPE-1", false, false), 1);
    ASSERT_EQ(engine.closeRtfFile(true), 0);
    EXPECT_EQ(part(file, "word/vbaProject.bin"), kMacros);
    EXPECT_EQ(part(file, "[Content_Types].xml"), package("", true).at("[Content_Types].xml"));
    const std::string main = part(file, "word/document.xml");
    EXPECT_NE(main.find("<w:b/></w:rPr><w:t xml:space=\"preserve\">PIPE-1</w:t>"), std::string::npos) << main;

    // Saved as a DOCX it is one: a DOCX main part, no macro relationship.
    ASSERT_EQ(engine.openRtfFile(file, false, true), 0);
    const std::wstring plain = dir.wfile("plain.docx");
    ASSERT_EQ(engine.saveAsRtfFile(plain), 0);
    EXPECT_NE(part(plain, "[Content_Types].xml").find("wordprocessingml.document.main+xml"), std::string::npos);
    EXPECT_EQ(part(plain, "word/_rels/document.xml.rels").find("vbaProject"), std::string::npos);
    EXPECT_EQ(engine.closeRtfFile(false), 0);
}

TEST_F(WordEngine, HeadersAndFootersAreSearchedButAreNoContent)
{
    Parts parts = package(paragraph(run("Body $P_name$")));
    parts["word/header1.xml"] = std::string("<?xml version=\"1.0\"?>\n<w:hdr xmlns:w=\"") + kW + "\">" +
                                paragraph(run("$TI") + run("TLE$")) + "</w:hdr>";
    parts["word/footer2.xml"] = std::string("<?xml version=\"1.0\"?>\n<w:ftr xmlns:w=\"") + kW + "\">" +
                                paragraph(run("page $TITLE$")) + "</w:ftr>";
    const std::wstring file = write("margins.docx", parts);
    ASSERT_EQ(engine.openRtfFile(file, false, true), 0);
    EXPECT_EQ(engine.getAllKeywords(false), L"TITLE$TITLE$P_name$");
    EXPECT_EQ(engine.getAllKeywords(true), L"P_name$");
    EXPECT_EQ(engine.replace(L"$TITLE$", L"Water plant", true, false), 2);
    ASSERT_EQ(engine.closeRtfFile(true), 0);
    EXPECT_NE(part(file, "word/header1.xml").find(">Water plant<"), std::string::npos);
    EXPECT_NE(part(file, "word/footer2.xml").find(">page Water plant<"), std::string::npos);
    EXPECT_EQ(wordText::plainText(file), L"Body $P_name$\n");

    // A header that does not parse makes the package no document to edit.
    parts["word/header1.xml"] = "<w:hdr";
    EXPECT_EQ(engine.openRtfFile(write("damaged.docx", parts), false, true), -1);
}

TEST_F(WordEngine, ContentOfOtherDocumentsComesInAsItsBody)
{
    const std::wstring row = write("row.docx", package(paragraph(run("row A")) + paragraph(run("row B"))));
    const std::wstring main =
        write("main.docx", package(paragraph(run("head")) + paragraph(run("$LIST$")) + paragraph(run("foot [$INS$]"))));
    const std::string text = dir.file("note.txt");
    wintest::writeBytes(text, "caf\xc3\xa9");
    const std::string rtf = dir.file("note.rtf");
    wintest::writeBytes(rtf, "{\\rtf1 x}");
    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    EXPECT_EQ(engine.replaceWithContents(L"$LIST$", row), 1);
    std::wstring why;
    EXPECT_EQ(engine.insertFile(-1, L"$INS$", win::utf8ToWide(rtf), 1024, &why), -1);
    EXPECT_NE(why.find(L"note.rtf"), std::wstring::npos);
    EXPECT_EQ(engine.insertFile(-1, L"$INS$", win::utf8ToWide(text), 1024, &why), 0);
    EXPECT_EQ(engine.appendContentFile(row), 0);
    ASSERT_EQ(engine.closeRtfFile(true), 0);
    EXPECT_EQ(wordText::plainText(main), L"head\nrow A\nrow B\nfoot [caf\u00e9]\nrow A\nrow B\n");
}

TEST_F(WordEngine, RtfAndWordDocumentsAreActiveInTurn)
{
    const std::wstring word = write("a.docx", package(paragraph(run("W $F$"))));
    const std::string rtfPath = dir.file("b.rtf");
    wintest::writeBytes(rtfPath, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard R $F$\\par}");
    const std::wstring rtf = win::utf8ToWide(rtfPath);
    ASSERT_EQ(engine.openRtfFile(word, false, true), 0);
    ASSERT_EQ(engine.openRtfFile(rtf, false, true), 0);
    EXPECT_EQ(engine.getActivDocName(), rtf);
    EXPECT_EQ(engine.replace(L"$F$", L"rtf", false, false), 1);
    ASSERT_EQ(engine.switchToParent(word), 0);
    EXPECT_EQ(engine.getActivDocName(), word);
    EXPECT_EQ(engine.replace(L"$F$", L"word", false, false), 1);
    // A new part beside a Word document is a Word document of the same kind.
    const std::wstring made = dir.wfile("a_cont.docx");
    ASSERT_EQ(engine.createRtfFile(made), 0);
    ASSERT_EQ(engine.closeRtfFile2(word, true), 0);
    EXPECT_EQ(engine.getActivDocName(), made);
    EXPECT_EQ(engine.appendContentFile(word), 0);
    ASSERT_EQ(engine.closeRtfFile(true), 0);
    EXPECT_EQ(engine.getActivDocName(), rtf) << "the RTF document is active again";
    ASSERT_EQ(engine.closeRtfFile(true), 0);
    EXPECT_EQ(wordText::plainText(word), L"W word\n");
    EXPECT_EQ(wordText::plainText(made), L"\nW word\n");
    EXPECT_EQ(part(made, "word/styles.xml"), package("").at("word/styles.xml")) << "styles of the template";
    EXPECT_EQ(rtfText::plainText(rtfText::readFile(rtf)), L"R rtf\n");
}

TEST_F(WordEngine, WhatIsNoEditableWordDocumentIsRefusedWithItsReason)
{
    Parts noMain = package("");
    noMain.erase("word/document.xml");
    Parts broken = package("");
    broken["word/document.xml"] = "<w:document";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"plain.docx", [](const std::string& p) { wintest::writeBytes(p, "not a zip"); }, "no ZIP archive"},
        {"nomain.docx", [&](const std::string& p) { writeArchive(p, noMain); }, "no word/document.xml"},
        {"broken.docm", [&](const std::string& p) { writeArchive(p, broken); }, "word/document.xml"},
        {"binary.doc", [](const std::string& p) { wintest::writeBytes(p, "\xd0\xcf\x11\xe0 binary"); }, "DOCX"},
        {"missing.docx", [](const std::string&) {}, "missing.docx"},
    };
    wordDocumentEngine word;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(dir.file(c.name));
        Console console;
        EXPECT_EQ(engine.openRtfFile(dir.wfile(c.name), false, true), -1);
        EXPECT_EQ(engine.getActivDocName(), L"");
        // The user reads why on the console.
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(win::wideToUtf8(console.lines[0]).find(c.reason), std::string::npos)
            << win::wideToUtf8(console.lines[0]);
        EXPECT_EQ(word.openRtfFile(dir.wfile(c.name), false, true), -1);
        EXPECT_NE(win::wideToUtf8(word.lastError()).find(c.reason), std::string::npos)
            << win::wideToUtf8(word.lastError());
    }
    // A Word document is not saved under another format's name, nor through a link.
    const std::wstring file = write("good.docx", package(paragraph(run("x"))));
    ASSERT_EQ(engine.openRtfFile(file, false, true), 0);
    EXPECT_EQ(engine.saveAsRtfFile(dir.wfile("out.rtf")), -1);
    wintest::writeBytes(dir.file("victim.txt"), "keep");
    fs::create_symlink(dir.file("victim.txt"), dir.file("link.docx"));
    EXPECT_EQ(engine.saveAsRtfFile(dir.wfile("link.docx")), -1);
    EXPECT_EQ(wintest::readBytes(dir.file("victim.txt")), "keep");
    EXPECT_EQ(engine.getActivDocName(), file);
}

// A binary DOC is edited as the DOCX the office program makes of it (here a
// script of the test's own standing in for it: DOC to DOCX gives the prepared
// package, DOCX to DOC copies the package it is given) and written back as
// DOC through it; the DOC read stays as it was until the save replaces it.
TEST_F(WordEngine, ABinaryDocIsEditedThroughTheOfficeProgram)
{
    const std::string converted = dir.file("converted.docx");
    writeArchive(converted, package(paragraph(run("Pump $P_name$"))));
    const std::string script = dir.file("soffice");
    wintest::writeBytes(script,
                        "#!/bin/sh\nfor a; do [ \"$prev\" = --convert-to ] && to=$a; [ \"$prev\" = --outdir ] && "
                        "out=$a; prev=$a; last=$a; done\nname=$(basename \"$last\")\necho \"$to\" >> '" +
                            dir.file("calls.txt") + "'\nif [ \"$to\" = docx ]; then cp '" + converted +
                            "' \"$out/${name%.*}.docx\"; else cp \"$last\" \"$out/${name%.*}.$to\"; fi\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string doc = dir.file("Pump.doc");
    const std::string binary = "\xd0\xcf\x11\xe0 binary";
    wintest::writeBytes(doc, binary);
    wintest::writeBytes(dir.file("voskare.ini"),
                        "[GLOBAL]\nPRJ_PATH=" + dir.file("") + "\n[QBR_PDF]\nOFFICE_PROGRAM=" + script + "\n");
    {
        wintest::ScopedEnv ini("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
        ASSERT_EQ(engine.openRtfFile(dir.wfile("Pump.doc"), false, true), 0);
        EXPECT_EQ(engine.replace(L"$P_name$", L"P-101", false, false), 1);
        EXPECT_EQ(wintest::readBytes(doc), binary) << "opening only reads the DOC";
        ASSERT_EQ(engine.closeRtfFile(true), 0);
        EXPECT_EQ(wintest::readBytes(dir.file("calls.txt")), "docx\ndoc\n");
        // The script's "DOC" is the package it was given: the edit is in it.
        EXPECT_EQ(wordText::plainText(dir.wfile("Pump.doc")), L"Pump P-101\n");

        // A conversion that fails leaves the DOC as it was and says why.
        wintest::writeBytes(doc, binary);
        wintest::writeBytes(script, "#!/bin/sh\nexit 3\n");
        Console console;
        EXPECT_EQ(engine.openRtfFile(dir.wfile("Pump.doc"), false, true), -1);
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(win::wideToUtf8(console.lines[0]).find("exit code 3"), std::string::npos)
            << win::wideToUtf8(console.lines[0]);
        EXPECT_EQ(wintest::readBytes(doc), binary);
    }
    vc_Environment::reload();
}

// The list generator fills a Word template through the engine it runs
// with, from the template to the saved list.
class WordList : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        rtfInterface::setDriver(L"WORD");
    }
    void TearDown() override
    {
        rtfInterface::setDriver(nullptr);
        ListTest::TearDown();
    }
    rtftest::RecordingEngine engine;
};

TEST_F(WordList, AWordTemplateIsFilledWithItsRowTemplates)
{
    struct Case {
        const char* what;
        const char* kind;
        std::string row;
        std::wstring text;
    };
    const Case cases[] = {
        {"content-only rows", "hasContentOnly", paragraph(run("- $P_name$: $DESCRIPTION$")),
         L"Plant PLANT-1\n- PIPE-1: Feed line\n- PIPE-2: Return line\nEnd\n"},
        {"table-only rows", "hasTableOnly",
         "<w:tbl><w:tr>" + cell("Pipe") + cell("Text") + "</w:tr><w:tr>" + cell("$P_name$") + cell("$DESCRIPTION$") +
             "</w:tr></w:tbl>",
         L"Plant PLANT-1\nPipe\tText\tPIPE-1\tFeed line\tPIPE-2\tReturn line\tEnd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = reportFolder();
        writeArchive(folder + "/main.docx",
                     package(paragraph(run("Plant ") + run("$P_na", true) + run("me$")) +
                                 paragraph(run("$" + std::string(listtest::kChildren) + "&lt;row.docx&gt;$")) +
                                 paragraph(run("End")),
                             false, "none"));
        writeArchive(folder + "/row.docx", package(c.row, false, c.kind));
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        const std::string out = outFolder() + "/list.docx";
        generator.generate(PL, zel_UcString(win::utf8ToWide(folder + "/main.docx").c_str()),
                           zel_UcString(win::utf8ToWide(folder).c_str()), zel_UcString(win::utf8ToWide(out).c_str()));
        EXPECT_EQ(generator.getStatus(), 0);
        EXPECT_EQ(wordText::plainText(win::utf8ToWide(out)), c.text);
        EXPECT_EQ(engine.openCount(), 0u);
    }
}

}  // namespace word_document_engine_test
