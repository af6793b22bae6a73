#include "zel_XExplorerSys.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zel_XExplorerSys_cpp {

// The file's keys, as written and (in any letter case) read.
constexpr const char* kConfigOptions = "EXPLORER_CONFIG_OPTIONS";
constexpr const char* kObjectSnapModes = "EXPLORER_OBJECT_SNAP_MODES";
constexpr const char* kClineModes = "EXPLORER_CLINE_MODES";
constexpr const char* kSystemModes = "EXPLORER_SYSTEM_MODES";
constexpr const char* kCrosshairMode = "EXPLORER_CROSSHAIR_MODE";
constexpr const char* kStepDistance = "EXPLORER_STEP_DISTANCE";
constexpr const char* kIconSize = "EXPLORER_ICON_SIZE";
constexpr const char* kSnapBoxRange = "EXPLORER_SNAP_BOX_RANGE";
constexpr const char* kObjectMemorySize = "EXPLORER_OBJECT_MEMORY_SIZE";
constexpr const char* kAngleList = "EXPLORER_ANGLE_LIST";

// The language text of the key to the registered error manager, if any.
void report(const wchar_t* key)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    if (text.size() > 511)
        text.resize(511);
    errors->reportWithUser(text.c_str());
}

// The shortest text that reads back to value; a whole number keeps a point.
std::string shortestNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eEni") == std::string::npos)
        text += '.';
    return text;
}

// The number of a value word; text that is no number reads as 0.
int64_t wordAsInteger(const zel_UcString& word)
{
    const std::string text = std::string(vc_String(word.asWChar()).asChar());
    return std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace zel_XExplorerSys_cpp

zel_XExplorerSys::~zel_XExplorerSys()
{
    clearAngles();
}

void zel_XExplorerSys::clearAngles()
{
    m_angles.clearAndDestroy();
}

bool zel_XExplorerSys::storeWord(uint32_t& word, int64_t value)
{
    if (value < 0 || value > int64_t(UINT32_MAX))
        return false;
    word = static_cast<uint32_t>(value);
    return true;
}

uint32_t zel_XExplorerSys::testObjectSnapModes(uint32_t mask) const
{
    if (mask == 0xFFFC0000u)
        return testBits(m_objectSnapModes, kUseVskrInsPoint);
    return testBits(m_objectSnapModes, mask);
}

bool zel_XExplorerSys::setCrosshairModeChecked(int32_t mode)
{
    if (mode < 0 || mode > 2)
        return false;
    m_crosshairMode = mode;
    return true;
}

int32_t zel_XExplorerSys::setAuxLevel(int32_t level)
{
    if (level < -1 || level > 10)
        return 0;
    return m_auxLevel = level;
}

double zel_XExplorerSys::stepDistanceInDrawingUnits() const
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    return host != nullptr ? host->toDrawingUnits(m_stepDistance) : m_stepDistance;
}

double zel_XExplorerSys::setStepDistanceFromDrawingUnits(double distance)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    m_stepDistance = host != nullptr ? host->fromDrawingUnits(distance) : distance;
    return distance;
}

zel_TokenString zel_XExplorerSys::angleListText() const
{
    std::string text;
    for (uint32_t i = 0; i < m_angles.count(); ++i) {
        if (i != 0)
            text += ';';
        text += zel_XExplorerSys_cpp::shortestNumber(double(*m_angles.at(i)));
    }
    return zel_TokenString(text.c_str(), ";");
}

void zel_XExplorerSys::setAngleList(const zel_TokenString& tokens)
{
    clearAngles();
    const int words = tokens.wordNumber();
    for (int i = 0; i < words; ++i) {
        const zel_String word = tokens.word(i);
        // A list that ends with its separator has an empty last word: no angle.
        if (i == words - 1 && i != 0 && word.length() == 0)
            break;
        const double value = word.asDouble();
        bool known = false;
        for (uint32_t j = 0; j < m_angles.count() && !known; ++j)
            // The angle's own comparison, so the list holds the values the
            // geometry also takes for one.
            known = *m_angles.at(j) == value;
        if (!known)
            m_angles.append(new zel_Angle(value));
    }
}

bool zel_XExplorerSys::setSnapBoxRange(int32_t range)
{
    if (range < 2 || range > 49)
        return true;
    m_snapBoxRange = range;
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->setSystemVariable(zel_UcString(L"APERTURE"), range);
    return true;
}

int32_t zel_XExplorerSys::adjustSnapBoxRange(int32_t range)
{
    if (range <= 0)
        return m_snapBoxRange;
    range = std::min(range, 10);
    setSnapBoxRange(range);
    return range;
}

int32_t zel_XExplorerSys::adjustIconSize(int32_t size)
{
    return size <= 0 ? m_iconSize : (m_iconSize = std::min(size, 10));
}

bool zel_XExplorerSys::setObjectMemorySize(int32_t size)
{
    m_objectMemorySize = size <= 0 ? 10 : (size > 20 ? 20 : size);
    return true;
}

int32_t zel_XExplorerSys::adjustObjectMemorySize(int32_t size)
{
    return size <= 0 ? m_objectMemorySize : (m_objectMemorySize = std::min(size, 20));
}

void zel_XExplorerSys::getPoints(vc_Collection<zel_Point>& points) const
{
    points.clear();
    for (uint32_t i = 0; i < m_points.count(); ++i)
        points.append(m_points.at(i));
}

// --- the configuration file --------------------------------------------------------------------------

vc_String zel_XExplorerSys::standardBasePath()
{
    return vc_String((vc_Environment::configPath().wstr() + L"\\" + kStandardName).c_str());
}

bool zel_XExplorerSys::loadStandard()
{
    return readFile(standardBasePath());
}

bool zel_XExplorerSys::saveStandard() const
{
    return writeFile(standardBasePath());
}

bool zel_XExplorerSys::writeFile(const vc_String& basePath) const
{
    using namespace zel_XExplorerSys_cpp;
    vc_FileWriter writer;
    if (!writer.openReplacing(vc_String((basePath.wstr() + L".xcf").c_str()), false)) {
        report(L"W2002");
        return false;
    }
    const auto pair = [](const char* key, const std::string& value) { return std::string(key) + ";" + value; };
    std::string angles = angleListText().asChar();
    for (char& c : angles)
        if (c == ';')
            c = ',';
    char distance[512];
    std::snprintf(distance, sizeof distance, "%.20lf", m_stepDistance);
    const std::string lines[] = {
        "#",
        "# Explorer configuration file",
        "#",
        pair(kConfigOptions, std::to_string(m_configOptions)),
        pair(kObjectSnapModes, std::to_string(m_objectSnapModes)),
        pair(kClineModes, std::to_string(m_clineModes)),
        pair(kSystemModes, std::to_string(m_systemModes)),
        pair(kCrosshairMode, std::to_string(m_crosshairMode)),
        "#",
        pair(kStepDistance, distance),
        pair(kIconSize, std::to_string(m_iconSize)),
        pair(kSnapBoxRange, std::to_string(m_snapBoxRange)),
        pair(kObjectMemorySize, std::to_string(m_objectMemorySize)),
        pair(kAngleList, angles),
        "#",
    };
    bool written = true;
    for (const std::string& line : lines)
        written = writer.writeLine(line.c_str()) && written;
    if (!writer.close() || !written) {
        report(L"W2002");
        return false;
    }
    return true;
}

bool zel_XExplorerSys::readFile(const vc_String& basePath)
{
    using namespace zel_XExplorerSys_cpp;
    zel_FileReader reader;
    reader.open(zel_UcString((basePath.wstr() + L".xcf").c_str()));
    if (!reader.isOpen()) {
        report(L"W2010");
        return false;
    }
    for (;;) {
        const zel_UcString line(reader.readLine());
        // The last line counts also when the file does not end with a line end.
        if (reader.eof() && line.length() == 0)
            break;
        const zel_UcTokenString words(line, zel_UcString(L";"));
        zel_UcString key = words.word(0);
        key.toUpper();
        const zel_UcString value = words.word(1);
        const std::string name = std::string(vc_String(key.asWChar()).asChar());
        const bool empty = value.length() == 0;
        const auto needs = [&](const char* expected) { return name == expected; };
        if (needs(kSystemModes) || needs(kAngleList)) {
            if (empty)
                continue;
            if (needs(kSystemModes))
                setSystemModes(wordAsInteger(value));
            else
                setAngleList(zel_TokenString(vc_String(value.asWChar()).asChar(), ","));
            continue;
        }
        const char* known[] = {kConfigOptions, kObjectSnapModes, kClineModes,   kCrosshairMode,
                               kStepDistance,  kIconSize,        kSnapBoxRange, kObjectMemorySize};
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || needs(k);
        if (!isKnown) {
            if (!zel_FileReader::isCommentLine(line))
                report(L"W2002");
            continue;
        }
        if (empty) {
            report(L"W2002");
            continue;
        }
        const int64_t number = wordAsInteger(value);
        if (needs(kConfigOptions))
            setConfigOptions(number);
        else if (needs(kObjectSnapModes))
            setObjectSnapModes(number);
        else if (needs(kClineModes))
            setClineModes(number);
        else if (needs(kCrosshairMode))
            setCrosshairModeChecked(static_cast<int32_t>(number));
        else if (needs(kStepDistance))
            m_stepDistance = std::fabs(std::strtod(vc_String(value.asWChar()).asChar(), nullptr));
        else if (needs(kIconSize))
            setIconSize(static_cast<int32_t>(number));
        else if (needs(kSnapBoxRange))
            setSnapBoxRange(static_cast<int32_t>(number));
        else
            setObjectMemorySize(static_cast<int32_t>(number));
    }
    return true;
}
