// The table view's exports on stored objects: the CSV text and the
// spreadsheet XML byte for byte, the CSV read back field by field, the
// viewer's argument vector, and a temporary folder that takes no file.

#include "zel_TableView_menu_world.h"

#include "cm_TableText.h"
#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_Report.h"
#include "zel_TableLine.h"

#include "kit.h"
#include "ui_Core.h"
#include "ui_Presenter.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using tvmenutest::TableWorld;

// The cells of each record as the CSV import reads them (its own reader).
std::vector<std::vector<std::string>> readCsv(const std::string& text)
{
    std::vector<std::wstring> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        lines.push_back(vc_String(text.substr(at, stop - at).c_str()).wstr());
        at = end == std::string::npos ? text.size() : end + 2;
    }
    std::vector<std::vector<std::string>> cells;
    for (const cm_TableText::Record& record : cm_TableText::records(lines)) {
        cells.emplace_back();
        for (const std::wstring& cell : cm_TableText::splitLine(record.text))
            cells.back().push_back(vc_String(cell.c_str()).asChar());
    }
    return cells;
}

class TableExportTest : public TableWorld {
protected:
    // The rows every case shows: texts, a two-line note, numbers and
    // lengths, a text with the separator and quotation marks in it, and a
    // pipe without values.
    void fillRows()
    {
        row({{"NAME", L"Main line"}, {"NOTE", L"first\r\nsecond"}, {"R", L"-1.5"}, {"L", L"12.5"}});
        row({{"NAME", L"a;b \"c\""}, {"NOTE", L"x"}, {"R", L"2"}, {"L", L"100"}});
        row({{"NAME", L"=1+1"}});
    }
    void showAll() { show("NAME;NOTE;R;L;NOTHERE", L"Name;Note;Ratio;Length;Other"); }
    // The text with each row's identity written as "row-n": the golden
    // files do not depend on the identities the store hands out.
    std::string withRowNames(std::string text)
    {
        for (std::uint32_t i = 0; i < rows.count(); ++i) {
            const std::string id = db->loidText(rows.at(i)).asChar();
            const std::string name = "row-" + std::to_string(i + 1);
            for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + name.size()))
                text.replace(at, id.size(), name);
        }
        return text;
    }
};

TEST_F(TableExportTest, CsvIsWrittenByteForByteAndReadsBackField)
{
    fillRows();
    showAll();
    const std::string text = withRowNames(view->csvText());
    EXPECT_EQ(text, fixture("export_table.csv"));

    // What the CSV import reads from it: the columns stay in place even
    // where a text holds the separator or quotation marks (written by the
    // table data export's writer, a quote inside doubled); the identity the
    // import finds the objects by comes first.
    const auto lines = readCsv(text);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 7u) << "the identity, five columns and the length's unit";
    EXPECT_EQ(lines[0][0], "P_loid (P_loid)");
    EXPECT_EQ(lines[1][0], "'row-1");
    EXPECT_EQ(lines[0][4], "Length [mm] (L)");
    EXPECT_EQ(lines[0][5], "Unit (NAME_UNIT)");
    EXPECT_EQ(lines[1][1], "'Main line");
    EXPECT_EQ(lines[1][2], "'first\\nsecond") << "the note's line break written as \\n";
    EXPECT_EQ(lines[1][3], "'-1.5") << "a leading minus would start a formula";
    EXPECT_EQ(lines[1][4], "12.50");
    EXPECT_EQ(lines[1][5], "mm");
    EXPECT_EQ(lines[2][1], "'a;b \"c\"");
    EXPECT_EQ(lines[3][1], "'=1+1");
    EXPECT_EQ(lines[3][4], "") << "an empty length keeps both its fields";
}

TEST_F(TableExportTest, SpreadsheetXmlIsWrittenByteForByteAndWellFormed)
{
    fillRows();
    showAll();
    const std::string text = view->spreadsheetXmlText();
    EXPECT_EQ(withRowNames(text), fixture("export_table.xml"));
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        return;
    const std::string file = dir.file("check.xml");
    wintest::writeBytes(file, text);
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
}

TEST_F(TableExportTest, EmptyTablesGiveTheHeaderAlone)
{
    // No rows: no magnitude column can be known (nor the format of a title),
    // one header line, one row.
    showAll();
    EXPECT_EQ(view->csvText(), "Name (NAME);Note (NOTE);Ratio (R);Length (L);Other (NOTHERE)\r\n")
        << "no row, no identity to write";
    const std::string xml = view->spreadsheetXmlText();
    EXPECT_NE(xml.find("ss:ExpandedColumnCount=\"5\" ss:ExpandedRowCount=\"1\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<Row>"), xml.rfind("<Row>")) << "the header row alone";
}

TEST_F(TableExportTest, TheViewerGetsTheWrittenFileAsItsOneArgument)
{
    fillRows();
    showAll();
    const std::string csv = vc_String(view->exportCsv()).asChar();
    const std::string xml = vc_String(view->exportSpreadsheetXml()).asChar();
    ASSERT_FALSE(csv.empty());
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(csv.substr(csv.size() - 4), ".csv");
    EXPECT_EQ(xml.substr(xml.size() - 4), ".xml");
    EXPECT_EQ(wintest::readBytes(csv), view->csvText());
    EXPECT_EQ(wintest::readBytes(xml), view->spreadsheetXmlText());
    const std::string log = viewerLog(2);
    EXPECT_NE(log.find(csv + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(xml + "\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "one argument each";
}

TEST_F(TableExportTest, AFolderThatTakesNoFileStopsTheExport)
{
    fillRows();
    showAll();
    zel_ErrorManager errors;
    ow_GlobalContext::instance().setErrorManager(&errors);
    {
        wintest::ScopedEnv missing("TEMP_PATH", dir.file("no/such/folder"));
        EXPECT_TRUE(view->exportCsv().isEmpty());
        EXPECT_TRUE(view->exportSpreadsheetXml().isEmpty());
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_NE(errorFile().find("The file could not be opened."), std::string::npos) << errorFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(wintest::readBytes(dir.file("viewer.log")), "") << "no viewer started";
}

// The main view's boxes as the user would read them.
class BoxKeepingView : public zel_InfoManager {
public:
    BoxKeepingView() : zel_InfoManager(false) {}
    int infoBox(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        infos.push_back(shown(format, args));
        return 1;
    }
    int errorBoxCaption(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        errors.push_back(shown(format, args));
        return 1;
    }
    std::wstring shown(const wchar_t* format, const zel_MessageArgs& args)
    {
        zel_UcString text;
        formatMessage(format, args, text);
        return text.asWChar();
    }
    std::vector<std::wstring> infos;
    std::vector<std::wstring> errors;
};

class TableExportToldTest : public TableExportTest {
protected:
    std::string moreTexts() const override
    {
        return "INFO_EXPORT_NOVIEWER=No viewer could be started. The table was written to %s.\n";
    }
    void SetUp() override
    {
        TableExportTest::SetUp();
        giu_GuiContext::instance().setMainView(&boxes);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        TableExportTest::TearDown();
    }
    BoxKeepingView boxes;
};

// A viewer that does not start left the file unnoticed in the temporary
// folder: the user now reads where it is; a started viewer says nothing.
TEST_F(TableExportToldTest, WithoutAViewerTheUserIsToldWhereTheFileIs)
{
    fillRows();
    showAll();
    const std::string viewer = wintest::readBytes(dir.file("viewer.sh"));
    {
        std::filesystem::remove(dir.file("viewer.sh"));
        const vc_String csv = view->exportCsv();
        const vc_String xml = view->exportSpreadsheetXml();
        ASSERT_FALSE(csv.isEmpty());
        ASSERT_FALSE(xml.isEmpty());
        ASSERT_EQ(boxes.infos.size(), 2u);
        EXPECT_EQ(boxes.infos[0], L"No viewer could be started. The table was written to " + csv.wstr() + L".");
        EXPECT_EQ(boxes.infos[1], L"No viewer could be started. The table was written to " + xml.wstr() + L".");
        EXPECT_EQ(wintest::readBytes(vc_String(csv).asChar()), view->csvText()) << "the file is there";
    }
    wintest::writeBytes(dir.file("viewer.sh"), viewer);
    std::filesystem::permissions(dir.file("viewer.sh"), std::filesystem::perms::owner_all);
    boxes.infos.clear();
    EXPECT_FALSE(view->exportCsv().isEmpty());
    EXPECT_FALSE(viewerLog(1).empty());
    EXPECT_TRUE(boxes.infos.empty()) << "a started viewer shows the file itself";
    EXPECT_TRUE(boxes.errors.empty());
}

// Without a viewer setting the desktop's program for the file opens it:
// "xdg-open" found in the folders of PATH, given the file alone; when there
// is none, the user is told where the file is.
class TableExportDesktopTest : public TableExportToldTest {
protected:
    std::string extraIni() const override { return moreIni(); }
};

TEST_F(TableExportDesktopTest, WithoutASettingTheDesktopOpensTheFile)
{
    fillRows();
    showAll();
    std::filesystem::create_directories(dir.file("bin"));
    const std::string opener = dir.file("bin/xdg-open");
    wintest::writeBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + dir.file("viewer.log") + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    {
        wintest::ScopedEnv path("PATH", dir.file("bin"));
        const vc_String csv = view->exportCsv();
        ASSERT_FALSE(csv.isEmpty());
        EXPECT_EQ(viewerLog(1), std::string(csv.asChar()) + "\n") << "the file as the one argument";
        EXPECT_TRUE(boxes.infos.empty());
    }
    std::filesystem::remove(opener);
    wintest::ScopedEnv path("PATH", dir.file("bin"));
    const vc_String csv = view->exportCsv();
    ASSERT_EQ(boxes.infos.size(), 1u) << "no desktop program";
    EXPECT_EQ(boxes.infos[0], L"No viewer could be started. The table was written to " + csv.wstr() + L".");
}

TEST_F(TableExportToldTest, AFailedExportIsToldInABox)
{
    fillRows();
    showAll();
    wintest::ScopedEnv missing("TEMP_PATH", dir.file("no/such/folder"));
    EXPECT_TRUE(view->exportCsv().isEmpty());
    EXPECT_TRUE(view->exportSpreadsheetXml().isEmpty());
    EXPECT_EQ(boxes.errors,
              (std::vector<std::wstring>{L"The file could not be opened.", L"The file could not be opened."}));
    EXPECT_TRUE(boxes.infos.empty());
}

// A large table says what it writes while it writes: the information
// window shows for the time of the write, and is gone once the file is
// complete; a smaller one writes without it.
class TableExportWritingTest : public TableExportTest {
protected:
    std::string moreTexts() const override { return "INFO_WRITING_TABLE=Writing %d rows\n"; }
};

TEST_F(TableExportWritingTest, ALargeTableSaysWhatItWritesWhileItWrites)
{
    // The screen notes each information window it is asked to show, and
    // whether one is still there.
    struct Watching : ui::Presenter {
        void windowChanged(ui::Handle window, ui::Change what) override
        {
            auto* report = kit_cast<zel_Report>(VWindow::fromHandle(window));
            if (report == nullptr)
                return;
            if (what == ui::Change::Visible && !report->isHidden())
                if (VWindow* message = report->findControl(vc_String(L"message")))
                    shown.push_back(message->text());
            if (what == ui::Change::Created)
                ++open;
            if (what == ui::Change::Destroyed)
                --open;
        }
        void timersChanged() override {}
        void wake() override {}
        void runModalLoop(ui::Handle) override {}
        void modalEnded(ui::Handle) override {}
        int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 1; }
        std::vector<std::wstring> shown;
        int open = 0;
    };
    const wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    std::vector<std::unique_ptr<zel_TableLine>> lines;
    for (const int count : {1999, 2000}) {
        SCOPED_TRACE(count);
        while (static_cast<int>(lines.size()) < count) {
            lines.push_back(std::make_unique<zel_TableLine>());
            lines.back()->setPropertyText(vc_String(L"NAME"), vc_String(L"line"), false);
            rows.append(lines.back().get());
        }
        show("NAME", L"Name");
        Watching screen;
        ui::Core::instance().setPresenter(&screen);
        const vc_String csv = view->exportCsv();
        ui::Core::instance().setPresenter(nullptr);
        ASSERT_FALSE(csv.isEmpty());
        EXPECT_EQ(screen.shown,
                  count >= 2000 ? std::vector<std::wstring>{L"Writing 2000 rows"} : std::vector<std::wstring>{});
        EXPECT_EQ(screen.open, 0) << "the window is gone with the write";
        viewerLog(1);
    }
    rows.clear();
}

}  // namespace
