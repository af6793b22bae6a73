#include "VskrBenchRun.h"

#include "PError.h"
#include "VskrBenchDlg.h"
#include "VskrBenchErrors.h"
#include "VskrBenchTypes.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_FileWriter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const wchar_t kRule[] = L"--------------------------------";
const wchar_t kResultHeader[] =
    L"Start;Client;DB name;Project name;Object count;Duration (ms);Objects/sec;Size of objects (kB);kB/sec;"
    L"MBit/sec;End";
// Bytes counted per extracted object.
constexpr double kBytesPerObject = 160.0;

std::atomic<VskrBenchSteps> g_steps{nullptr};
std::atomic<VskrBenchHook> g_extractionHook{nullptr};

// Truncation toward zero into 32 bits; a figure beyond the range is held at
// its limit instead of overflowing.
std::int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

vc_String formatted(const wchar_t* format, std::int32_t value)
{
    vc_String text;
    text.format(format, value);
    return text;
}

vc_String decimal(std::int32_t value)
{
    return formatted(L"%d", value);
}

}  // namespace

VskrBenchFigures computeBenchFigures(std::int32_t count, std::uint32_t durationMs)
{
    VskrBenchFigures figures;
    figures.count = count;
    figures.durationMs = durationMs;
    // A run faster than the tick counter can tell reads 0 ms; its rates are
    // given as for 1 ms rather than as an infinite value.
    const double rateFactor = 1000.0 / static_cast<double>(durationMs == 0 ? 1u : durationMs);
    figures.objectsPerSecond = truncated(count * rateFactor);
    // 160 bytes for every object: the sum is exact in a double for every count.
    figures.kiloBytes = count * kBytesPerObject / 1024.0;
    figures.kiloBytesTruncated = truncated(figures.kiloBytes);
    figures.kiloBytesPerSecond = truncated(figures.kiloBytes * rateFactor);
    figures.megaBitsPerSecond = figures.kiloBytes * 8.0 / 1024.0 * rateFactor;
    return figures;
}

// ===== the frame of a run =====

VskrBenchRun::VskrBenchRun(CVskrBenchDlg& dialog, const vc_String& dbName, const vc_String& projectName)
    : m_dialog(dialog), m_dbName(dbName), m_projectName(projectName), m_resultLine(vc_String(), vc_String(L";"))
{}

void VskrBenchRun::log(const vc_String& line)
{
    m_dialog.appendLog(line);
}

void VskrBenchRun::setButtons(bool enabled)
{
    m_dialog.setRunButtons(enabled);
}

void VskrBenchRun::begin()
{
    setButtons(false);
    // Stored before the connection is tried: a failed run keeps the names too.
    vc_Environment::setRegUserVar(kBenchSettings, L"DBNAME", m_dbName);
    vc_Environment::setRegUserVar(kBenchSettings, L"PRJNAME", m_projectName);

    const vc_String start = m_clock.getTimeStampString();
    log(kRule);
    log(L"Benchmark started.");
    log(start);

    m_resultLine.addWord(L"'" + start);
    // COMPUTERNAME when it is set, else the host name.
    m_resultLine.addWord(vc_Environment::computerName());

    vc_String connecting;
    connecting.format(L"Connection to project '%s' in database '%s'...", m_projectName, m_dbName);
    log(connecting);
    m_resultLine.addWord(m_dbName);
    m_resultLine.addWord(m_projectName);
}

void VskrBenchRun::connectFailed(const std::vector<vc_String>& reasons)
{
    log(L"Failed to connect to database.");
    for (const vc_String& reason : reasons)
        for (const vc_String& line : logLinesOf(reason))
            log(line);
}

void VskrBenchRun::projectDatabaseError(const char* description)
{
    log(L"Failed to get project. Versant Error:");
    // The description as the binding hands it over: at most 255 characters.
    log(vc_String(description != nullptr ? description : "").left(255));
}

void VskrBenchRun::projectUnknownError()
{
    log(L"Failed to get project. Unknown Error.");
}

void VskrBenchRun::projectMissing()
{
    log(L"Project does not exist. Disconnect and cancel benchmark.");
}

void VskrBenchRun::extractionFailed(const char* description)
{
    if (description == nullptr) {
        log(L"Failed to extract objects. Unknown Error.");
        return;
    }
    log(L"Failed to extract objects. Versant Error:");
    log(vc_String(description).left(255));
}

void VskrBenchRun::extracted(std::int32_t count, std::uint32_t startTick, std::uint32_t endTick)
{
    // Unsigned: right across the counter's wrap.
    const std::uint32_t duration = endTick - startTick;
    const VskrBenchFigures figures = computeBenchFigures(count, duration);

    log(formatted(L"Extracted objects: %d", figures.count));
    m_resultLine.addWord(decimal(figures.count));
    const auto shownDuration = static_cast<std::int32_t>(figures.durationMs);
    log(formatted(L"Duration: %d msec", shownDuration));
    m_resultLine.addWord(decimal(shownDuration));
    log(formatted(L"Objects per second: %d", figures.objectsPerSecond));
    m_resultLine.addWord(decimal(figures.objectsPerSecond));
    log(formatted(L"Overall data size: ~%d kB", figures.kiloBytesTruncated));
    m_resultLine.addWord(decimal(figures.kiloBytesTruncated));
    log(L"Transferrate:");
    log(formatted(L"  ~%d kB/sec", figures.kiloBytesPerSecond));
    m_resultLine.addWord(decimal(figures.kiloBytesPerSecond));
    vc_String megaBits;
    megaBits.format(L"  ~%.2f MBit/sec", figures.megaBitsPerSecond);
    log(megaBits);
    vc_String megaBitsField;
    megaBitsField.format(L"'%.2f", figures.megaBitsPerSecond);
    m_resultLine.addWord(megaBitsField);
    log(L"Disconnect from project");
}

void VskrBenchRun::finish()
{
    const vc_String end = m_clock.getTimeStampString();
    log(L"Benchmark finished.");
    log(end);
    log(kRule);
    log(vc_String());
    m_resultLine.addWord(L"'" + end);

    const vc_String path = vc_Environment::prjPath() + L"\\Bench.csv";
    zel_FileWriter writer;
    // A folder of that name counts as the file: no header, and the append fails.
    if (!win::PathExists(path.wstr())) {
        writer.open(path, false);
        if (writer.isOpen())
            writer.writeLine(kResultHeader);
    }
    if (writer.openForAppend(path, false)) {
        writer.writeLine(m_resultLine.asWChar());
        return;
    }
    log(L"ATTENTION: failed to write to log file Bench.csv");
    log(vc_String());
}

// ===== the worker =====

VskrBenchSteps setBenchmarkSteps(VskrBenchSteps steps)
{
    return g_steps.exchange(steps);
}

VskrBenchHook setBenchmarkExtractionHook(VskrBenchHook hook)
{
    return g_extractionHook.exchange(hook);
}

void callBenchmarkExtractionHook()
{
    if (const VskrBenchHook hook = g_extractionHook.load())
        hook();
}

std::uint32_t benchmarkThread(CVskrBenchDlg* dialog)
{
    VskrBenchButtons buttons;
    vc_String dbName;
    vc_String projectName;
    if (!dialog->runInputs(dbName, projectName, buttons))
        return 0;  // the window is gone: nothing to run for
    try {
        VskrBenchRun run(*dialog, dbName, projectName);
        const VskrBenchSteps steps = g_steps.load();
        (steps != nullptr ? steps : &runBenchmarkSteps)(run);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kBenchSourceUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kBenchSourceUnit, __LINE__);
    }
    dialog->runEnded(buttons);
    return 0;
}
