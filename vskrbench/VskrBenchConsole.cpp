#include "VskrBenchConsole.h"

#include "VskrBenchDlg.h"
#include "VskrBenchResources.h"
#include "mfc.h"
#include "ui_Core.h"
#include "ui_Script.h"
#include "win_codepage.h"

#include <chrono>
#include <string>

namespace {

// The log pane seen so far: prints the lines added since, one line of output
// for each. The pane puts CR LF before every line, so every line in it is
// whole once it is there.
class LogEcho {
public:
    explicit LogEcho(std::FILE* out) : m_out(out) {}

    void update()
    {
        ui::Core& core = ui::Core::instance();
        std::wstring text;
        if (!core.getText(core.dialogItem(core.topModal(), IDC_LOG), text))
            return;
        std::size_t line = 0;
        for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2)) {
            if (++line <= m_printed)
                continue;
            const std::size_t next = text.find(L"\r\n", at + 2);
            const std::wstring_view shown(text.data() + at + 2,
                                          (next == std::wstring::npos ? text.size() : next) - at - 2);
            std::fprintf(m_out, "%s\n", win::wideToUtf8(shown).c_str());
            m_finished = m_finished || shown == L"Benchmark finished.";
            m_failed = m_failed || shown.starts_with(L"ATTENTION:");
            m_printed = line;
        }
        std::fflush(m_out);
    }

    // The run reached its end, and its line reached Bench.csv.
    bool finished() const { return m_finished && !m_failed; }

private:
    std::FILE* m_out;
    std::size_t m_printed = 0;
    bool m_finished = false;
    bool m_failed = false;
};

CVskrBenchDlg* benchDialog()
{
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CVskrBenchDlg*>(app->m_pMainWnd) : nullptr;
}

// What a user without stored names must do; the dialog starts only on the
// names it has stored.
const char kNoNames[] =
    "vskr_bench --no-window: no database and project to run on. It runs on the names used last, and none\n"
    "are stored (values \"DBNAME\" and \"PRJNAME\" of \"VSKRBench\"). Start vskr_bench once with its window\n"
    "and enter them, or make a demo with \"vskr_demodb <database> <project>\", which stores its names\n"
    "(scripts/run-benchmark does both).\n";

}  // namespace

int runBenchmarkWithoutWindow(std::FILE* out, std::FILE* err)
{
    ui::Core& core = ui::Core::instance();
    core.useRealTime(true);
    LogEcho echo(out);
    bool noNames = false;
    // A run takes as long as the extraction does; the limit only keeps a
    // run that never ends from holding the program for ever.
    const auto runLimit = std::chrono::hours(24);
    core.script()
        .then(
            [&core, &noNames] {
                CVskrBenchDlg* dialog = benchDialog();
                if (dialog == nullptr)
                    throw ui::ScriptError("the benchmark dialog is not there");
                // Without both names the start button takes no click: the
                // dialog is closed again without a run.
                noNames = dialog->dbName.isEmpty() || dialog->projectName.isEmpty();
                if (!noNames && !core.click(core.dialogItem(core.topModal(), IDC_START_SINGLE)))
                    throw ui::ScriptError("the start button does not take the click");
            },
            "start on the names used last")
        .waitUntil(
            [&echo] {
                echo.update();
                CVskrBenchDlg* dialog = benchDialog();
                return dialog == nullptr || !dialog->workerThread;
            },
            runLimit, "the run's end")
        .then([&echo] { echo.update(); }, "the last lines")
        .click(IDOK);
    int result = 1;
    try {
        result = AfxWinMain(&vskrBenchResources());
    } catch (const ui::ScriptError& error) {
        // The dialog did not go as the run expects: said, not aborted on.
        std::fprintf(err, "vskr_bench --no-window stopped: %s\n", error.what());
        return 1;
    }
    if (noNames) {
        std::fputs(kNoNames, err);
        return 2;
    }
    return result == 0 && echo.finished() ? 0 : 1;
}
