// The RTF document engine: fields, tables, content repetition, joins,
// patterns, custom properties and how files are written.

#include "rtfDocumentEngine.h"

#include "vc_Environment.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace rtf_document_engine_test {

namespace fs = std::filesystem;

class RtfEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "rtf-engine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(dir, error);
    }
    std::wstring write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return path(name);
    }
    std::wstring path(const std::string& name) const
    {
        const std::string full = dir + "/" + name;
        return std::wstring(full.begin(), full.end());
    }
    std::string dir;
    rtfDocumentEngine engine;
};

const char* const kHeader = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                            "{\\*\\userprops {\\propname reportProp_1}\\proptype30{\\staticval hasTableOnly}}\n";

TEST_F(RtfEngine, FieldsPropertiesAndWordFormats)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) +
                                                "{\\header $HEAD$\\par}\\pard Name: $P_name$\\par "
                                                "Esc \\{ $DESCRIPTION$ \\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.getActivDocName(), doc);
    EXPECT_EQ(engine.getAllKeywords(false), L"HEAD$P_name$DESCRIPTION$");
    EXPECT_EQ(engine.getAllKeywords(true), L"P_name$DESCRIPTION$") << "content leaves out headers";
    EXPECT_EQ(engine.getCustomDocPropty(L"reportProp_1"), L"hasTableOnly");
    EXPECT_EQ(engine.getCustomDocPropty(L"other"), L"");

    for (const char* name : {"a.doc", "a.DOCX", "a.docm"}) {
        write(name, std::string(kHeader) + "}");
        EXPECT_EQ(engine.openRtfFile(path(name), false, true), -1) << name;
    }
    EXPECT_EQ(engine.openRtfFile(path("missing.rtf"), false, true), -1);
    EXPECT_EQ(engine.getActivDocName(), doc) << "a failed open leaves the active document";
}

TEST_F(RtfEngine, ReplacedTextIsEscapedAndReadsBack)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard A=$A$;B=$B$;A=$A$\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.replace(L"$A$", L"x\\y{z}\u00e4", false, false), 1);
    EXPECT_EQ(engine.replace(L"$B$", L"line1\nline2", false, false), 1);
    ASSERT_EQ(engine.saveRtfFile(), 0);
    EXPECT_EQ(rtfText::plainText(rtfText::readFile(doc)), L"A=x\\y{z}\u00e4;B=line1\nline2;A=$A$\n")
        << "only the first occurrence, the text as text";
}

TEST_F(RtfEngine, PropertyTableRowsAreRepeatedAndFilledByRepetition)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) +
                                                "\\pard Head\\par\n"
                                                "\\trowd\\cellx1000\\cellx2000\\intbl Pipe\\cell Len\\cell\\row\n"
                                                "\\trowd\\cellx1000\\cellx2000\\intbl $P_name$\\cell $LENGTH$\\cell\\row\n"
                                                "\\pard End\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    ASSERT_EQ(engine.initPropertyTable(2), 0);
    // Filled out of order and with texts of different lengths: each
    // repetition keeps its own bounds.
    EXPECT_EQ(engine.replaceTableText(3, 2, L"$P_name$", L"PIPE-3"), 0);
    EXPECT_EQ(engine.replaceTableText(3, 0, L"$P_name$", L"A much longer name"), 0);
    EXPECT_EQ(engine.replaceTableText(3, 1, L"$P_name$", L"P2"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.replaceTableText(3, i, L"$LENGTH$", std::to_wstring(i * 10)), 0);
    EXPECT_EQ(engine.replaceTableText(3, 1, L"$LENGTH$", L"again"), -1) << "each marker once per repetition";
    EXPECT_EQ(engine.replaceTableText(3, 3, L"$P_name$", L"x"), -1) << "no fourth repetition";
    engine.releasePropertyTable();
    ASSERT_EQ(engine.saveAsRtfFile(path("out.rtf")), 0);
    const auto rows = rtfText::tableRows(rtfText::readFile(path("out.rtf")));
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Pipe", L"Len"}, {L"A much longer name", L"0"}, {L"P2", L"10"}, {L"PIPE-3", L"20"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(engine.getActivDocName(), path("out.rtf"));
}

TEST_F(RtfEngine, ContentRepetitionJoinsAndPatterns)
{
    const std::wstring row = write("row.rtf", std::string(kHeader) + "\\pard [$N$]\\par}");
    const std::wstring main = write("main.rtf", std::string(kHeader) + "\\pard Start $L<row.rtf>$ $X<y>$ end\\par}");
    ASSERT_EQ(engine.openRtfFile(row, false, true), 0);
    ASSERT_EQ(engine.initDocContent(1), 0);
    engine.replace(L"$N$", L"1", false, false);
    engine.replace(L"$N$", L"2", false, false);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(row)), L"[1]\n[2]\n");

    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    EXPECT_EQ(engine.replaceWithContents(L"$L<row.rtf>$", row), 1);
    EXPECT_EQ(engine.replaceWithContents(L"$L<row.rtf>$", row), 0) << "no marker left";
    // The pattern removes the fields with a reference in angle brackets and
    // keeps the text between two fields.
    engine.replace(L"$*[<]*[>]$", L"", true, true);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"Start [1]\n[2]\n  end\n");

    engine.switchToParent(row);
    EXPECT_EQ(engine.getActivDocName(), row);
    EXPECT_EQ(engine.closeRtfFile2(row, false), 0);
    EXPECT_EQ(engine.getActivDocName(), main);

    // Appending a file, and the doubled line break at the end removed once.
    const std::wstring tail = write("tail.rtf", std::string(kHeader) + "\\pard Tail\\par \\par }");
    engine.appendContentFile(tail);
    EXPECT_EQ(engine.delDoubleLineBreakAtEnd(), 1);
    EXPECT_EQ(engine.delDoubleLineBreakAtEnd(), 0);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"Start [1]\n[2]\n  end\nTail\n");
}

TEST_F(RtfEngine, InsertFileTakesTheBodyOfAnRtfFileOrTheTextOfAnyOther)
{
    const std::wstring main = write("main.rtf", std::string(kHeader) + "\\pard <$F$|$G$>\\par}");
    const std::wstring part = write("part.rtf", std::string(kHeader) + "\\pard\\b Bold\\b0\\par}");
    const std::wstring text = write("note.txt", "a{b}\r\nc");
    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    engine.replace(L"$F$", L"<INSERTFILE>" + part, false, false);
    engine.replace(L"$G$", L"<INSERTFILE>" + text, false, false);
    EXPECT_NE(engine.sourceOf(main).find(L"\\b Bold"), std::wstring::npos) << "RTF is inserted as RTF";
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"<Bold\n|a{b}\nc>\n");
}

TEST_F(RtfEngine, SavingNeverFollowsALinkAndKeepsTheOldFileOnFailure)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard x\\par}");
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, dir + "/link.rtf");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.saveAsRtfFile(path("link.rtf")), -1);
    std::ifstream in(victim);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(engine.saveAsRtfFile(path("nofolder/x.rtf")), -1);
    EXPECT_EQ(engine.getActivDocName(), doc) << "a failed save keeps the name";
    EXPECT_EQ(engine.saveAsRtfFile(path("out.docx")), -1) << "Word formats are not written";
}

TEST_F(RtfEngine, PdfExportFailsCleanlyWithoutAConverter)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard x\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    // The office program the settings name is not there.
    write("voskare.ini", "[GLOBAL]\nPRJ_PATH=" + dir + "\n[QBR_PDF]\nOFFICE_PROGRAM=" + dir + "/no-such-office\n");
    {
        wintest::ScopedEnv ini("VOSKARE_INI", dir + "/voskare.ini");
        vc_Environment::reload();
        EXPECT_EQ(engine.exportAsPDF(path("out.pdf")), -1);
    }
    vc_Environment::reload();
    EXPECT_FALSE(fs::exists(dir + "/out.pdf"));
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        left += entry.path().filename().string().rfind(".pdf-", 0) == 0;
    EXPECT_EQ(left, 0u);
}

}  // namespace rtf_document_engine_test
