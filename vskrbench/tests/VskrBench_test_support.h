#pragma once
// The scratch world of the benchmark dialog's tests: an INI file whose project
// folder lies in a temporary folder, per-user values of their own, a fixed
// clock and time zone, the computer name "host7", the headless user-interface
// core with the program's resources, and database steps of the tests' own
// that report chosen figures and can hold a run under way.

#include "win_test_support.h"

#include "VskrBenchDlg.h"
#include "VskrBenchResources.h"
#include "VskrBenchRun.h"
#include "mfc.h"
#include "ui_Core.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace benchtest {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

constexpr std::int64_t kTestTime = 1709629622;  // 2024-03-05 09:07:02 UTC
inline const std::wstring kStamp = L"2024-03-05 09:07:02";

// What the tests' steps do in place of the database.
struct FakeSteps {
    enum class Outcome {
        Figures,
        ConnectFails,
        DatabaseError,
        UnknownError,
        NoProject,
        ExtractionError,
        ExtractionUnknown
    };

    Outcome outcome = Outcome::Figures;
    std::int32_t count = 0;
    std::uint32_t startTick = 0;
    std::uint32_t endTick = 0;
    std::string errorText = "object not found";
    // What the error manager was told while the connection was tried.
    std::vector<std::wstring> connectReasons;
    // Holds every run after its start until release().
    bool hold = false;
    // Called on the worker after the run's start was logged.
    std::function<void(VskrBenchRun&)> afterBegin;

    std::atomic<int> runs{0};
    std::atomic<bool> waiting{false};

    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }

    void waitForRelease()
    {
        std::unique_lock<std::mutex> guard(lock);
        waiting = true;
        changed.wait(guard, [this] { return released; });
        waiting = false;
        released = false;
    }

    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
};

inline FakeSteps*& fakeSteps()
{
    static FakeSteps* steps = nullptr;
    return steps;
}

inline void runFakeSteps(VskrBenchRun& run)
{
    FakeSteps& steps = *fakeSteps();
    ++steps.runs;
    run.begin();
    if (steps.afterBegin)
        steps.afterBegin(run);
    if (steps.hold)
        steps.waitForRelease();
    switch (steps.outcome) {
    case FakeSteps::Outcome::ConnectFails: {
        std::vector<vc_String> reasons(steps.connectReasons.begin(), steps.connectReasons.end());
        run.connectFailed(reasons);
        return;
    }
    case FakeSteps::Outcome::DatabaseError:
        run.projectDatabaseError(steps.errorText.c_str());
        return;
    case FakeSteps::Outcome::UnknownError:
        run.projectUnknownError();
        return;
    case FakeSteps::Outcome::NoProject:
        run.projectMissing();
        return;
    case FakeSteps::Outcome::ExtractionError:
        run.extractionFailed(steps.errorText.c_str());
        return;
    case FakeSteps::Outcome::ExtractionUnknown:
        run.extractionFailed(nullptr);
        return;
    case FakeSteps::Outcome::Figures:
        run.extracted(steps.count, steps.startTick, steps.endTick);
        run.finish();
        return;
    }
}

// The lines of a log pane: each line is preceded by CR LF.
inline std::wstring paneOf(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += L"\r\n" + line;
    return text;
}

class BenchWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("prj").c_str(), 0755);
        writeIni("ENGLISH");
        ::tzset();
        vc_DateTime::setTestTime(kTestTime);
        core.reset();
        AfxSetResourceHandle(&vskrBenchResources());
        SetThreadUILanguage(ui::kLanguageEnglish);
        fakeSteps() = &steps;
        setBenchmarkSteps(&runFakeSteps);
    }

    void TearDown() override
    {
        setBenchmarkSteps(nullptr);
        fakeSteps() = nullptr;
        core.reset();
        AfxSetResourceHandle(nullptr);
        vc_DateTime::clearTestTime();
        ini.reset();
        vc_Environment::reload();
    }

    void writeIni(const std::string& language)
    {
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.file("prj") + "\nLANGUAGE=" + language + "\n");
        ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
        vc_Environment::reload();
    }

    static void setUserValue(const wchar_t* name, const wchar_t* value)
    {
        ASSERT_TRUE(vc_Environment::setRegUserVar(L"VSKRBench", name, value));
    }
    static std::wstring userValue(const wchar_t* name)
    {
        return vc_Environment::getRegUserVar(L"VSKRBench", name).wstr();
    }

    // The topmost dialog's control.
    ui::Handle item(int id) const { return core.dialogItem(core.topModal(), id); }
    std::wstring textOf(int id)
    {
        std::wstring text;
        core.getText(item(id), text);
        return text;
    }
    bool enabled(int id) { return core.isEnabled(item(id)); }
    // "Start single", "Start loop", "Stop loop", as 1 and 0.
    std::string buttons()
    {
        std::string states;
        for (int id : {IDC_START_SINGLE, IDC_START_LOOP, IDC_STOP_LOOP})
            states += enabled(id) ? '1' : '0';
        return states;
    }

    ui::Script& script() { return core.script(); }
    ui::Script& waitForRunEnd(CVskrBenchDlg& dialog)
    {
        return script().waitUntil([&dialog] { return !dialog.workerThread; }, std::chrono::seconds(10),
                                  "the run's end");
    }
    ui::Script& waitUntilHeld()
    {
        return script().waitUntil([this] { return steps.waiting.load(); }, std::chrono::seconds(10),
                                  "the run to be held");
    }

    std::string benchCsv() const { return readBytes(dir.file("prj/Bench.csv")); }
    bool benchCsvExists() const
    {
        struct stat info;
        return ::stat(dir.file("prj/Bench.csv").c_str(), &info) == 0;
    }

    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv tmp{"TMPDIR", dir.path()};
    ScopedEnv computer{"COMPUTERNAME", std::string("host7")};
    ScopedEnv tz{"TZ", std::string("UTC0")};
    std::optional<ScopedEnv> ini;

    ui::Core& core = ui::Core::instance();
    CWinApp app{L"VskrBench"};
    FakeSteps steps;
};

}  // namespace benchtest
