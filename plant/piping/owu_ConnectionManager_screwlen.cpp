// Bolt lengths: the two rounding tables (metric and imperial) with their files in the global configuration
// folder, the rounding of a length to its row's step, and the sizing of a bolt set (length before and after
// rounding, quantities of bolts, nuts, washers and insulation sets) written to the bolt objects.

#include "owu_BoltRules.h"
#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <unistd.h>

namespace {

using owu_bolts::CatalogValue;
using owu_bolts::readValue;
using owu_piping::kUnit;

constexpr const wchar_t* kMetricFile = L"ScrewLenRoundUpTableMetric.csv";
constexpr const wchar_t* kImperialFile = L"ScrewLenRoundUpTableImp.csv";
constexpr double kMillimetre = 0.001;
constexpr double kInch = 0.0254;
// A remainder this close to 0 (or to the step) counts as an exact multiple.
constexpr double kRoundingTolerance = 1.1e-10;
constexpr double kDefaultExtraLength = 0.005;

void appendRow(vc_Collection<ScrewLenRoundingInfo>& table, double from, double to, double step)
{
    auto* row = new ScrewLenRoundingInfo;
    row->from = from;
    row->to = to;
    row->step = step;
    table.append(row);
}

void appendBuiltInRows(vc_Collection<ScrewLenRoundingInfo>& table, bool metric)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    if (metric) {
        appendRow(table, 0, 0.1, 0.005);
        appendRow(table, 0.1, 0.3, 0.01);
        appendRow(table, 0.3, kLargest, 0.02);
    } else {
        appendRow(table, 0, 4 * kInch, 0.2 * kInch);
        appendRow(table, 4 * kInch, 12 * kInch, 0.4 * kInch);
        appendRow(table, 12 * kInch, kLargest, 0.8 * kInch);
    }
}

// The table file of that name in the global configuration folder, as the suite names it; empty when no
// folder is configured (there is then no file to look for).
vc_String tableFile(const wchar_t* name)
{
    const vc_String folder = vc_Environment::globalCfgPath();
    if (folder.isEmpty())
        return vc_String();
    return folder + L"\\" + name;
}

bool fileExists(const vc_String& path)
{
    if (path.isEmpty())
        return false;
    const std::wstring onDisk = win::PathOnDiskNoCase(win::ToNativePath(path.wstr()));
    return ::access(win::ToOsPath(onDisk).c_str(), F_OK) == 0;
}

vc_String textOfDouble(double value)
{
    vc_String text;
    text.format(L"%.20lf", value);
    return text;
}

vc_String textOfInt(int value)
{
    vc_String text;
    text.format(L"%d", value);
    return text;
}

// What the catalogue says of a bolt set, read once from the first bolt.
struct BoltData {
    int nutsPerBolt = 0;
    int washersPerBolt = 0;
    bool washerCountGiven = false;
    bool washersRequired = false;
    double nutThickness = 0;
    double washerThickness = 0;
    double extraLength = kDefaultExtraLength;
    double insulationThickness = 0;
    int insulationPerBolt = 0;
    bool imperial = false;
};

}  // namespace

owu_bolts::CatalogValue owu_bolts::readValue(zel_PropertyObject* object, const wchar_t* name)
{
    CatalogValue value;
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return value;
    value.present = true;
    value.text = vc_String(property->value().asWChar());
    value.empty = value.text.isEmpty() || property->isEmpty();
    return value;
}

void owu_ConnectionManager::loadScrewLengthTables()
{
    for (bool metric : {true, false}) {
        vc_Collection<ScrewLenRoundingInfo>& table = metric ? metricScrewTable : imperialScrewTable;
        table.clearAndDestroy();
        const vc_String path = tableFile(metric ? kMetricFile : kImperialFile);
        if (fileExists(path))
            readScrewLengthTable(path, metric, table);
        else
            appendBuiltInRows(table, metric);
    }
}

void owu_ConnectionManager::readScrewLengthTable(const vc_String& path, bool metric,
                                                 vc_Collection<ScrewLenRoundingInfo>& table)
{
    const double factor = metric ? kMillimetre : kInch;
    zel_FileReader reader(zel_UcString(path.asWChar()));
    if (!reader.isOpen())
        return;
    reader.readLine();  // the header line, whatever it holds
    while (!reader.eof()) {
        const vc_TokenString words(vc_String(reader.readLine()), vc_String(L";"));
        if (words.wordNumber() < 2)
            continue;
        appendRow(table, words.word(0).asDouble() * factor, words.word(1).asDouble() * factor,
                  words.word(2).asDouble() * factor);
    }
}

double owu_ConnectionManager::findScrewLengthStep(double length, bool metric)
{
    const vc_Collection<ScrewLenRoundingInfo>& table = metric ? metricScrewTable : imperialScrewTable;
    for (uint32_t i = 0; i < table.count(); ++i) {
        const ScrewLenRoundingInfo* row = table.at(i);
        if (row && row->to > length)
            return row->step;
    }
    return 0;
}

double owu_ConnectionManager::roundUpScrewLength(double length, bool metric)
{
    const double step = findScrewLengthStep(length, metric);
    if (step == 0)
        return length;  // fmod by 0 would give NaN: a row without step leaves the length as it is
    const double rest = std::fmod(length, step);
    return std::fabs(rest) > kRoundingTolerance ? length - rest + step : length;
}

double owu_ConnectionManager::roundDownScrewLength(double length, bool metric)
{
    const double step = findScrewLengthStep(length, metric);
    if (step == 0)
        return length;
    const double rest = std::fmod(length, step);
    return std::fabs(rest - step) > kRoundingTolerance ? length - rest : length;
}

void owu_ConnectionManager::computeScrewLength(zel_PropertyObject* bolt1, int count1, zel_PropertyObject* bolt2,
                                               int count2, double clamp1, double clamp2, const vc_String& boltKind,
                                               bool blind, bool insulation)
{
    if (!bolt1) {
        if (!bolt2)
            return;
        bolt1 = bolt2;
        count1 = count2;
        clamp1 = clamp2;
        blind = true;
        bolt2 = nullptr;
    }
    try {
        BoltData data;
        data.nutsPerBolt = readValue(bolt1, L"NUT_PERSCREW").asInt();
        const CatalogValue washers = readValue(bolt1, L"WASHER_PERSCREW");
        data.washerCountGiven = washers.given();
        if (data.washerCountGiven)
            data.washersPerBolt = washers.asInt();
        else
            data.washersRequired = readValue(bolt1, L"WASHER_REQ").text == vc_String(L"YES");
        data.nutThickness = readValue(bolt1, L"NUT_THICK").asDouble();
        data.washerThickness = readValue(bolt1, L"WASHER_THICK").asDouble();
        const CatalogValue extra = readValue(bolt1, L"SCREW_ADDLENGTH");
        if (extra.given())
            data.extraLength = extra.asDouble();

        if (insulation) {
            bool mismatch = false;
            const CatalogValue thickness = readValue(bolt1, L"INSU_THICKNESS");
            data.insulationThickness = thickness.asDouble();
            if (!thickness.given() || data.insulationThickness <= 0) {
                data.insulationThickness = 0;
                mismatch = true;
            }
            const CatalogValue sets = readValue(bolt1, L"INSU_PERSCREW");
            data.insulationPerBolt = sets.present ? sets.asInt() : 0;
            if (!sets.present || data.insulationPerBolt < 1 || data.insulationPerBolt > 2) {
                data.insulationPerBolt = 0;
                mismatch = true;
            }
            if (mismatch)
                if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
                    host->showInfo(
                        zel_UcString(zel_LangInterface::langStr(vc_String(L"I2404_INSULATION_MISMATCH")).asWChar()),
                        bolt1);
        }
        // The property's value is not looked at: a catalogue that carries it at all sizes in inches.
        data.imperial = readValue(bolt1, L"P_unit_system").present;

        zel_PropertyObject* current = bolt1;
        int count = count1;
        double clamp = clamp1;
        bool currentBlind = blind;
        for (;;) {
            int nuts = data.nutsPerBolt;
            int washerCount = data.washersPerBolt;
            int insulationSets = data.insulationPerBolt;
            double extraLength = data.extraLength;
            if (!currentBlind) {
                if (boltKind == vc_String(L"BOLT"))
                    extraLength = 2 * data.extraLength;
                else if (boltKind != vc_String(L"SCREW") && nuts > 1)
                    extraLength = 2 * data.extraLength;
                if (!data.washerCountGiven && data.washersRequired)
                    washerCount = 2;
            } else {
                if (data.washerCountGiven)
                    washerCount = std::max(0, data.washersPerBolt - 1);
                else
                    washerCount = data.washersRequired ? 1 : 0;
                nuts = std::max(0, data.nutsPerBolt - 1);
                insulationSets = std::max(0, data.insulationPerBolt - 1);
                if (boltKind != vc_String(L"BOLT"))
                    extraLength = 0;
            }
            double length = data.nutThickness * nuts + clamp + extraLength + data.washerThickness * washerCount;
            if (data.insulationThickness > 0 && insulationSets != 0)
                length += data.insulationThickness * insulationSets;
            const bool metric = !data.imperial;
            const double rounded = extraLength == 0 && currentBlind ? roundDownScrewLength(length, metric)
                                                                    : roundUpScrewLength(length, metric);

            current->setPropertyValue(vc_String(L"SCREW_LENGTH_CALC"), textOfDouble(length).asWChar());
            current->setPropertyValue(vc_String(L"SCREW_LENGTH"), textOfDouble(rounded).asWChar());
            current->setPropertyValue(vc_String(L"QUANTITY"), textOfInt(count).asWChar());
            current->setPropertyValue(vc_String(L"QUANTITY_NUT"), textOfInt(count * nuts).asWChar());
            current->setPropertyValue(vc_String(L"QUANTITY_WASHER"), textOfInt(count * washerCount).asWChar());
            current->setPropertyValue(vc_String(L"INSU_QUANTITY"), textOfInt(count * insulationSets).asWChar());

            if (current != bolt1 || !bolt2 || bolt2 == bolt1)
                break;
            current = bolt2;
            count = count2;
            clamp = clamp2;
            currentBlind = true;
        }
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
}
