// Printing a table view as the program does it: the print dialog drawn by
// the Qt presenter on Qt's screenless platform, the table written as a PDF
// by the presenter's PDF writer, and for a print queue that file handed to
// lp. lpstat and lp are small fake programs first in PATH that record their
// arguments; the PDF's text is read back with Ghostscript's text device. The
// dialog's picture is kept beside the test binary
// (artefacts/table_print_dialog.png).

#include "info_qt_application.h"
#include "table_view_test_world.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "ui_QtTablePrint.h"
#include "win_process.h"
#include "win_test_support.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TablePrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zel_TablePrint_qt_test_cpp {

// A file name as a message shows it: a long one by its first and last 30
// characters (the test's folder, in the temporary folder, may be long).
std::string inMessage(const std::string& path)
{
    return path.size() < 64 ? path : path.substr(0, 30) + "..." + path.substr(path.size() - 30);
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
    std::string shown(const wchar_t* format, const zel_MessageArgs& args)
    {
        zel_UcString text;
        formatMessage(format, args, text);
        return tableviewtest::narrow(text);
    }
    std::vector<std::string> infos;
    std::vector<std::string> errors;
};

// The text of a PDF as Ghostscript reads it; empty when it cannot.
std::string pdfText(const std::string& path)
{
    win::Process gs;
    win::ProcessOptions options;
    options.captureOutput = true;
    const std::wstring file(path.begin(), path.end());
    if (!gs.Start({L"gs", L"-q", L"-dNOPAUSE", L"-dBATCH", L"-dSAFER", L"-sDEVICE=txtwrite", L"-sOutputFile=-", file},
                  options))
        return "";
    if (!gs.Wait(20000)) {
        gs.Kill();
        return "";
    }
    // Ghostscript keeps the gaps between words as tabs or runs of blanks.
    std::string text;
    for (char c : gs.Output()) {
        const char blank = c == '\t' ? ' ' : c;
        if (!(blank == ' ' && !text.empty() && text.back() == ' '))
            text += blank;
    }
    return text;
}

// How many pages the PDF has, and whether they lie across (the page objects
// of Qt's writer name their media box in plain text).
int pageCount(const std::string& bytes)
{
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
         at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    return pages;
}

bool landscape(const std::string& bytes)
{
    const std::size_t at = bytes.find("/MediaBox [0 0 ");
    if (at == std::string::npos)
        return false;
    double width = 0;
    double height = 0;
    return std::sscanf(bytes.c_str() + at, "/MediaBox [0 0 %lf %lf", &width, &height) == 2 && width > height;
}

class TablePrintDialogQt : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        TableViewWorld::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        std::filesystem::create_directories(bin);
        // lpstat lists two queues; lp records its arguments and keeps a copy
        // of the file it was given, then waits, answers and ends as the files
        // lp.sleep, lp.answer and lp.status say (the print programs get only
        // a small environment).
        script("lpstat", "printf 'Office\\nPlotter A3\\n'\n");
        script("lp", "printf '%s\\n' \"$@\" > '" + dir.file("lp.log") +
                         "'\n"
                         "for a; do f=\"$a\"; done\n"
                         "cp \"$f\" '" +
                         dir.file("printed.pdf") +
                         "'\n"
                         "cd '" +
                         dir.path() +
                         "'\n"
                         "[ -f lp.sleep ] && sleep \"$(cat lp.sleep)\"\n"
                         "[ -f lp.answer ] && cat lp.answer >&2\n"
                         "[ -f lp.status ] && exit \"$(cat lp.status)\"\n"
                         "exit 0\n");
        path = std::make_unique<wintest::ScopedEnv>("PATH", bin + ":/usr/bin:/bin");
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        giu_GuiContext::instance().setMainView(&boxes);
        core.setPresenter(&presenter);
        core.useRealTime(true);
        zel_TableView::setTablePrinter(&printer);
    }
    void TearDown() override
    {
        zel_TableView::setTablePrinter(nullptr);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        path.reset();
        layouts.reset();
        TableViewWorld::TearDown();
    }
    void script(const std::string& name, const std::string& body)
    {
        wintest::writeBytes(bin + "/" + name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
    }
    // A view over pipes, pumps and valves with three columns.
    zel_TableView* shownTable(std::initializer_list<int> positions)
    {
        pick(rows, positions);
        zel_TableView* view = newView();
        view->setObjects(&rows, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->setColumnTitles(zel_UcTokenString(L"Name;Medium;Size", L";"));
        return view;
    }
    // Runs Print on the view; act gets the print dialog while it runs.
    void printWith(zel_TableView* view, std::function<void(VWindow& dialog)> act)
    {
        bool acted = false;
        VTimer step([&] {
            VWindow* dialog = VNotifier::instance().modalTop();
            ASSERT_NE(dialog, nullptr) << "the print dialog runs";
            acted = true;
            act(*dialog);
        });
        step.startOnce(50);
        VTimer guard([] {
            while (VWindow* dialog = VNotifier::instance().modalTop())
                if (auto* box = dynamic_cast<VDialog*>(dialog))
                    box->endModal(0);
        });
        guard.startOnce(15000);
        view->onPrint();
        EXPECT_TRUE(acted);
    }
    QWidget* widget(VWindow& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findWindow(name);
        return control != nullptr ? presenter.widget(control->handle()) : nullptr;
    }
    void press(VWindow& dialog, const wchar_t* name)
    {
        auto* button = qobject_cast<QPushButton*>(widget(dialog, name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void choosePrinter(VWindow& dialog, int row)
    {
        auto* list = kit_cast<VListBox>(dialog.findWindow(L"printers"));
        ASSERT_NE(list, nullptr);
        list->setChosenRow(row);
    }
    static void type(VWindow& dialog, const wchar_t* name, const std::string& text)
    {
        auto* line = kit_cast<VEditLine>(dialog.findWindow(name));
        ASSERT_NE(line, nullptr);
        line->setText(std::wstring(text.begin(), text.end()));
    }

    const std::string bin = dir.file("bin");
    std::unique_ptr<wintest::ScopedEnv> path;
    std::unique_ptr<wintest::ScopedEnv> layouts;
    BoxKeepingView boxes;
    ui::QtPresenter presenter{core};
    zel_TablePrintService printer{&ui::writeTablePdfPages};
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(TablePrintDialogQt, TheDialogOffersTheQueuesAndWritesTheShownTableAsAPdfFile)
{
    zel_TableView* view = shownTable({0, 1, 2, 10, 20});
    const std::string file = dir.file("table.pdf");
    const std::string picture = (infotest::artefactFolder() / "table_print_dialog.png").string();
    std::filesystem::remove(picture);
    std::vector<std::wstring> printers;
    printWith(view, [&](VWindow& dialog) {
        auto* list = kit_cast<VListBox>(dialog.findWindow(L"printers"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->rowCount(), 3) << "the PDF file and the two queues";
        EXPECT_EQ(list->chosenRow(), 0) << "the PDF file first";
        auto* all = qobject_cast<QCheckBox*>(widget(dialog, L"allpages"));
        ASSERT_NE(all, nullptr);
        EXPECT_TRUE(all->isChecked());
        EXPECT_NE(qobject_cast<QCheckBox*>(widget(dialog, L"landscape")), nullptr);
        for (const wchar_t* name : {L"pdffile", L"frompage", L"topage"})
            EXPECT_NE(qobject_cast<QLineEdit*>(widget(dialog, name)), nullptr);
        // The page numbers count only once "all pages" is off.
        QWidget* from = widget(dialog, L"frompage");
        ASSERT_NE(from, nullptr);
        EXPECT_FALSE(from->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
        EXPECT_FALSE(all->isChecked());
        EXPECT_TRUE(from->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2));
        EXPECT_TRUE(all->isChecked());
        auto* ok = qobject_cast<QPushButton*>(widget(dialog, L"okbutton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QString("Print")) << "the language file's text";
        QWidget* window = presenter.widget(dialog.handle());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString("Print table"));
        const QImage image = window->grab().toImage();
        EXPECT_LE(image.width(), 1280 / 2);
        EXPECT_TRUE(image.save(QString::fromStdString(picture)));
        type(dialog, L"pdffile", file);
        press(dialog, L"okbutton");
    });
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front();
    ASSERT_EQ(boxes.infos.size(), 1u);
    EXPECT_EQ(boxes.infos[0], "The table was printed to the file " + inMessage(file) + ".");
    const std::string bytes = wintest::readBytes(file);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(pageCount(bytes), 1);
    EXPECT_FALSE(landscape(bytes));
    EXPECT_FALSE(std::filesystem::exists(dir.file("lp.log"))) << "a file goes to no queue";
    const std::string text = pdfText(file);
    ASSERT_FALSE(text.empty()) << "Ghostscript reads the file";
    for (const char* expected :
         {"Name", "Medium", "Size", "Pipe 01", "Pipe 02", "Pipe 03", "Pump 01", "Valve 01", "Water", "Oil", "Steam"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Pipe 05"), std::string::npos) << "only the shown rows";
}

TEST_F(TablePrintDialogQt, AQueueGetsThePdfThroughLpAsItsArgumentVector)
{
    zel_TableView* view = shownTable({0, 10, 20});
    printWith(view, [&](VWindow& dialog) {
        choosePrinter(dialog, 2);
        press(dialog, L"okbutton");
    });
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front();
    ASSERT_EQ(boxes.infos.size(), 1u);
    EXPECT_EQ(boxes.infos[0], "The table was sent to the printer Plotter A3.");
    const std::string log = wintest::readBytes(dir.file("lp.log"));
    const std::string start = "-d\nPlotter A3\n";
    ASSERT_EQ(log.substr(0, start.size()), start) << log << "a queue's blank stays inside its argument";
    const std::string sent = log.substr(start.size(), log.size() - start.size() - 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << "lp -d <queue> <file>";
    EXPECT_EQ(sent.substr(sent.size() - 4), ".pdf");
    EXPECT_FALSE(std::filesystem::exists(sent)) << "the temporary file goes once lp took it";
    const std::string text = pdfText(dir.file("printed.pdf"));
    for (const char* expected : {"Name", "Pipe 01", "Pump 01", "Valve 01"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(TablePrintDialogQt, PagesAndOrientationAreThoseChosen)
{
    // Thirty rows 40 pixels high fill more than one portrait page.
    zel_TableView* view = shownTable(
        {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
    for (int r = 0; r < view->rowCount(); ++r)
        view->tableModel()->setRowHeight(r, 40);
    const std::string all = dir.file("all.pdf");
    const std::string second = dir.file("second.pdf");
    printWith(view, [&](VWindow& dialog) {
        type(dialog, L"pdffile", all);
        press(dialog, L"okbutton");
    });
    printWith(view, [&](VWindow& dialog) {
        type(dialog, L"pdffile", second);
        kit_cast<VCheckBox>(dialog.findWindow(L"allpages"))->setChecked(false);
        kit_cast<VCheckBox>(dialog.findWindow(L"landscape"))->setChecked(true);
        type(dialog, L"frompage", "2");
        type(dialog, L"topage", "2");
        press(dialog, L"okbutton");
    });
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front();
    const std::string allBytes = wintest::readBytes(all);
    const std::string secondBytes = wintest::readBytes(second);
    EXPECT_GE(pageCount(allBytes), 2);
    EXPECT_FALSE(landscape(allBytes));
    EXPECT_EQ(pageCount(secondBytes), 1);
    EXPECT_TRUE(landscape(secondBytes));
    const std::string text = pdfText(second);
    EXPECT_EQ(text.find("Pipe 01"), std::string::npos) << "page 1 is left out\n" << text;
    EXPECT_NE(text.find("Name"), std::string::npos) << "the titles head every page\n" << text;
}

TEST_F(TablePrintDialogQt, PagesThatAreNoRangeKeepTheDialogOpen)
{
    zel_TableView* view = shownTable({0, 1});
    bool stillOpen = false;
    printWith(view, [&](VWindow& dialog) {
        kit_cast<VCheckBox>(dialog.findWindow(L"allpages"))->setChecked(false);
        type(dialog, L"frompage", "3");
        type(dialog, L"topage", "2");
        press(dialog, L"okbutton");
        stillOpen = VNotifier::instance().modalTop() == &dialog;
        press(dialog, L"cancelbutton");
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0], "Enter the pages as numbers from 1, the first not after the last.");
    EXPECT_TRUE(boxes.infos.empty()) << "nothing printed";
}

// Each failure is told, and nothing is told as printed.
TEST_F(TablePrintDialogQt, AFailedPrintIsToldAndNotReportedAsPrinted)
{
    shownTable({0});
    struct Case {
        const char* what;
        std::string queue;
        std::string file;
        int fromPage;
        const char* status;
        const char* answer;
        std::string told;
    };
    const Case cases[] = {
        {"lp refuses the job", "Office", "", 0, "1", "lp: The printer or class does not exist.",
         "The printer Office did not take the table: lp: The printer or class does not exist."},
        {"no such page", "", dir.file("none.pdf"), 5, "0", "",
         "The table has none of the chosen pages. Nothing was printed."},
        {"an unwritable file", "", dir.file("no/folder/t.pdf"), 0, "0", "",
         "The PDF file " + inMessage(dir.file("no/folder/t.pdf")) + " could not be written. Nothing was printed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.errors.clear();
        boxes.infos.clear();
        wintest::writeBytes(dir.file("lp.status"), c.status);
        wintest::writeBytes(dir.file("lp.answer"), c.answer);
        zel_TablePrintJob job;
        job.rows = 2;
        job.columns = 1;
        job.cells = {L"Name", L"Pipe 01"};
        zel_TablePrintChoice choice;
        choice.queue = std::wstring(c.queue.begin(), c.queue.end());
        choice.file = std::wstring(c.file.begin(), c.file.end());
        choice.allPages = c.fromPage == 0;
        choice.fromPage = c.fromPage;
        choice.toPage = c.fromPage;
        EXPECT_FALSE(printer.print(job, choice));
        ASSERT_EQ(boxes.errors.size(), 1u);
        EXPECT_EQ(boxes.errors[0], c.told);
        EXPECT_TRUE(boxes.infos.empty()) << boxes.infos.front();
        if (!c.file.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.file));
        }
    }
}

TEST_F(TablePrintDialogQt, WithoutLpOrWithAStuckLpNothingIsPrinted)
{
    zel_TablePrintJob job;
    job.rows = 2;
    job.columns = 1;
    job.cells = {L"Name", L"Pipe 01"};
    zel_TablePrintChoice choice;
    choice.queue = L"Office";
    {
        // A PATH without lp (nor lpstat: the dialog would list no queue).
        const wintest::ScopedEnv noLp("PATH", dir.file("empty"));
        std::filesystem::create_directories(dir.file("empty"));
        EXPECT_TRUE(zel_TablePrintService::queues().empty());
        EXPECT_FALSE(printer.print(job, choice));
        ASSERT_EQ(boxes.errors.size(), 1u);
        EXPECT_NE(boxes.errors[0].find("The print program lp could not be started"), std::string::npos)
            << boxes.errors[0];
    }
    boxes.errors.clear();
    {
        const wintest::ScopedEnv limit("PRINT_TIMEOUT", std::string("1"));
        wintest::writeBytes(dir.file("lp.sleep"), "5");
        EXPECT_FALSE(printer.print(job, choice));
        ASSERT_EQ(boxes.errors.size(), 1u);
        EXPECT_EQ(boxes.errors[0], "The printer Office did not answer within 1 seconds. Nothing was printed.");
    }
    EXPECT_TRUE(boxes.infos.empty());
}

// The PDF is written whole in the file's place: a link at the chosen name is
// replaced by the file and what it points at stays as it was; no temporary
// file is left beside it.
TEST_F(TablePrintDialogQt, ALinkAtTheChosenNameIsReplacedNotWrittenThrough)
{
    zel_TableView* view = shownTable({0, 10});
    const std::string victim = dir.file("victim.txt");
    wintest::writeBytes(victim, "someone else's file\n");
    std::filesystem::create_directories(dir.file("out"));
    const std::string file = dir.file("out/table.pdf");
    std::filesystem::create_symlink(victim, file);
    printWith(view, [&](VWindow& dialog) {
        type(dialog, L"pdffile", file);
        press(dialog, L"okbutton");
    });
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front();
    ASSERT_EQ(boxes.infos.size(), 1u);
    EXPECT_EQ(wintest::readBytes(victim), "someone else's file\n") << "the link was written through";
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(wintest::readBytes(file).substr(0, 5), "%PDF-");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"table.pdf"});
}

// The file first offered is the home folder's; without a home none is
// offered (never a fixed name in the shared temporary folder), and the
// dialog asks for one.
TEST_F(TablePrintDialogQt, WithoutAHomeNoFileIsOfferedAndOneIsAskedFor)
{
    {
        const wintest::ScopedEnv home("HOME", dir.path());
        const std::string expected = dir.file("voskare_table.pdf");
        EXPECT_EQ(zel_TablePrintService::defaultFile(), std::wstring(expected.begin(), expected.end()));
    }
    const wintest::ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(zel_TablePrintService::defaultFile(), L"");
    zel_TableView* view = shownTable({0, 1});
    std::wstring offered = L"?";
    bool stillOpen = false;
    printWith(view, [&](VWindow& dialog) {
        offered = kit_cast<VEditLine>(dialog.findWindow(L"pdffile"))->text();
        press(dialog, L"okbutton");
        stillOpen = VNotifier::instance().modalTop() == &dialog;
        press(dialog, L"cancelbutton");
    });
    EXPECT_EQ(offered, L"");
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0], "Enter the name of the PDF file.");
    EXPECT_TRUE(boxes.infos.empty()) << "nothing printed";
}

}  // namespace zel_TablePrint_qt_test_cpp
