#pragma once
// One benchmark run: the worker thread's routine, the frame of the run (the
// buttons, the per-user names, the time stamps, every log line and figure,
// Bench.csv) and the database steps it wraps.
//
// The database steps are one function, runBenchmarkSteps: the login, the
// connection, the search for the project, the current project, the timed
// extraction and the disconnection. It calls back into the run's frame at
// the points where the run logs or reports. Tests put their own steps in
// its place (setBenchmarkSteps) to drive the frame with chosen figures.

#include "vc_DateTime.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <vector>

class CVskrBenchDlg;

// The enabled states of "Start single Benchmark", "Start Benchmark Loop" and
// "Stop Benchmark Loop" when a run starts; the run puts them back at its end.
struct VskrBenchButtons {
    bool startSingle = false;
    bool startLoop = false;
    bool stopLoop = false;
};

// The figures of one extraction.
struct VskrBenchFigures {
    std::int32_t count = 0;
    std::uint32_t durationMs = 0;
    std::int32_t objectsPerSecond = 0;
    double kiloBytes = 0.0;  // 160 bytes per object
    std::int32_t kiloBytesTruncated = 0;
    std::int32_t kiloBytesPerSecond = 0;
    double megaBitsPerSecond = 0.0;
};

// The rates divide by the duration; a duration below the tick counter's
// resolution (0 ms) counts as 1 ms. Integer figures are truncated toward zero
// and held at the limits of a 32-bit integer.
VskrBenchFigures computeBenchFigures(std::int32_t count, std::uint32_t durationMs);

// The extraction's object spec: "Everything;SUB;PROJECT,STRUCTURE,COMPOSITE;;"
// and the benchmark's object-type codes joined by ",".
vc_String benchmarkObjectSpecText();

class VskrBenchRun {
public:
    // The names as they stood when the run started.
    VskrBenchRun(CVskrBenchDlg& dialog, const vc_String& dbName, const vc_String& projectName);

    const vc_String& dbName() const { return m_dbName; }
    const vc_String& projectName() const { return m_projectName; }

    // After the login: disables the buttons, stores the names as per-user
    // values, logs the start and the connection, and starts the result line.
    void begin();
    // The failures before the extraction; the steps end the run after each.
    // A failed connection logs its reasons after the failure line, each
    // line of them on a line of its own: the texts the error manager was
    // given while the connection was tried.
    void connectFailed(const std::vector<vc_String>& reasons);
    void projectDatabaseError(const char* description);
    void projectUnknownError();
    void projectMissing();
    // A failure after the project was found (making it current, the
    // extraction): logged with the error's description, at most 255
    // characters (null: an unknown error); the run ends without figures.
    void extractionFailed(const char* description);
    // The extraction's count and tick readings: logs the figures, adds them
    // to the result line, and logs the disconnection that follows.
    void extracted(std::int32_t count, std::uint32_t startTick, std::uint32_t endTick);
    // After the disconnection: logs the end and appends the result line to
    // Bench.csv.
    void finish();

    // A line in the dialog's log pane.
    void log(const vc_String& line);

private:
    void setButtons(bool enabled);

    CVskrBenchDlg& m_dialog;
    vc_String m_dbName;
    vc_String m_projectName;
    vc_DateTime m_clock;
    vc_TokenString m_resultLine;
};

// The database steps of a run (VskrBenchSteps.cpp).
void runBenchmarkSteps(VskrBenchRun& run);

using VskrBenchSteps = void (*)(VskrBenchRun& run);
// Puts other steps in place of runBenchmarkSteps (null: runBenchmarkSteps
// again); answers the steps in place before.
VskrBenchSteps setBenchmarkSteps(VskrBenchSteps steps);

using VskrBenchHook = void (*)();
// Called by runBenchmarkSteps on the worker when the project is current and
// the extraction is about to begin, before the first tick reading (null:
// none). Tests hold a real run there to look at the window while the run is
// under way; answers the hook in place before.
VskrBenchHook setBenchmarkExtractionHook(VskrBenchHook hook);
// Calls the hook in place, if any (runBenchmarkSteps).
void callBenchmarkExtractionHook();

// The worker thread's routine: one run for the dialog. Answers 0.
std::uint32_t benchmarkThread(CVskrBenchDlg* dialog);
