#include "zel_CalculateLightCmd.h"

#include "ProcessRunner.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zel_CalculateLightCmd_cpp {

constexpr std::size_t kMaxLine = 999;
constexpr std::size_t kMaxText = 1 << 20;

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void reportText(const std::wstring& text)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportWithUser(text.c_str());
}

std::string word(const std::vector<std::string>& all, std::size_t index)
{
    return index < all.size() ? all[index] : std::string();
}

std::string blanked(std::string line)
{
    for (char& c : line)
        if (c == '\t' || c == '\r')
            c = ' ';
    return line;
}

std::string withoutFirstWord(const std::string& line)
{
    const std::size_t blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

bool printable(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// A number word as "%lf" reads it (0 for none); false for one that is no
// finite number.
bool number(const std::string& text, double& value)
{
    value = 0;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1)
        value = 0;
    return std::isfinite(value);
}

struct Read {
    int count = 0;
    double illumination = 0, illuLum = 0, length = 0, width = 0, height = 0, effPower = 0;
    std::string illuminationUnit, illuLumUnit, lengthUnit, widthUnit, heightUnit, effPowerUnit;
    std::string luminaireType, lampType;
};

}  // namespace zel_CalculateLightCmd_cpp

namespace zcl = zel_CalculateLightCmd_cpp;

zel_CalculateLightCmd::~zel_CalculateLightCmd() noexcept = default;

int zel_CalculateLightCmd::step()
{
    switch (m_step) {
    case 1:
        startProgram();
        return 0;
    case 2:
        readResults();
        return 0;
    case 3:
        createLuminaires();
        return 0;
    default:
        return 1;
    }
}

void zel_CalculateLightCmd::startProgram()
{
    timedOut = false;
    const std::wstring program = settings::RadenoPath.text().wstr() + L"\\radeno.exe";
    const long seconds = settings::RadenoTimeout.read();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool expired = false;
    ProcessRunner runner;
    const bool ended = runner.runExternalProgramAndWait(std::vector<std::wstring>{win::ToNativePath(program)}, [&] {
        expired = std::chrono::steady_clock::now() >= until;
        return expired;
    });
    if (expired) {
        timedOut = true;
        vc_String text;
        text.format(zcl::lang(L"ERROR_LIGHTCALC_TIMEOUT").c_str(), program.c_str(), seconds);
        zcl::reportText(text.wstr());
    } else if (!ended) {
        vc_String text;
        text.format(zcl::lang(L"ERROR_NOEDITOR").c_str(), program.c_str());
        zcl::reportText(text.wstr());
    }
}

void zel_CalculateLightCmd::readResults()
{
    // A program ended for running too long left no result of this run.
    if (timedOut)
        return;
    vc_String text;
    if (!giu_GuiContext::instance().clipboardText(text))
        return;
    if (!readResultText(zel_String(text.asWChar()).asChar()))
        zcl::reportText(zcl::lang(L"ERROR_LIGHTCALC_RESULT"));
}

bool zel_CalculateLightCmd::readResultText(const std::string& text)
{
    using namespace zcl;
    if (text.size() > kMaxText)
        return false;
    std::vector<std::string> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    Read read;
    bool any = false;
    auto line = [&](std::size_t index) { return index < lines.size() ? blanked(lines[index]) : std::string(); };
    for (const std::string& one : lines)
        if (one.size() > kMaxLine)
            return false;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].find("Berechnungsergebnis") != std::string::npos) {
            const std::string countLine = i + 1 < lines.size() ? lines[i + 1] : std::string();
            int count = 0;
            if (std::sscanf(word(vc_split(countLine, ' '), 0).c_str(), "%d", &count) != 1)
                count = 0;
            if (count < 0 || count > kMaxLuminaires)
                return false;
            read.count = count;
            const std::vector<std::string> values = vc_split(line(i + 2), ' ');
            if (!number(word(values, 2), read.illumination))
                return false;
            read.illuminationUnit = word(values, 3);
            any = true;
            i += 2;
        } else if (lines[i].find("Leuchtendaten") != std::string::npos) {
            read.luminaireType = withoutFirstWord(line(i + 1));
            read.lampType = withoutFirstWord(line(i + 2));
            const std::vector<std::string> lum = vc_split(line(i + 3), ' ');
            const std::vector<std::string> sizes = vc_split(line(i + 8), ' ');
            const std::vector<std::string> power = vc_split(line(i + 9), ' ');
            if (!number(word(lum, 1), read.illuLum) || !number(word(sizes, 1), read.length) ||
                !number(word(sizes, 4), read.width) || !number(word(sizes, 7), read.height) ||
                !number(word(power, 1), read.effPower))
                return false;
            read.illuLumUnit = word(lum, 2);
            read.lengthUnit = word(sizes, 2);
            read.widthUnit = word(sizes, 5);
            std::string unit;
            for (char c : word(sizes, 8))
                if (std::isalnum(static_cast<unsigned char>(c)))
                    unit += c;
            read.heightUnit = unit;
            read.effPowerUnit = word(power, 2);
            any = true;
            i += 10;
        } else {
            ++i;
        }
    }
    for (const std::string* piece : {&read.luminaireType, &read.lampType, &read.illuminationUnit, &read.illuLumUnit,
                                     &read.lengthUnit, &read.widthUnit, &read.heightUnit, &read.effPowerUnit})
        if (!printable(*piece))
            return false;
    if (!any)
        return true;
    luminaireCount = read.count;
    luminaireType = zel_String(read.luminaireType.c_str());
    lampType = zel_String(read.lampType.c_str());
    auto take = [](zel_Magnitude& magnitude, double value, const std::string& unit) {
        magnitude.setValue(zel_Float(value));
        magnitude.setUnit(zel_UcString(unit.c_str()));
    };
    take(illumination, read.illumination, read.illuminationUnit);
    take(illuLum, read.illuLum, read.illuLumUnit);
    take(length, read.length, read.lengthUnit);
    take(width, read.width, read.widthUnit);
    take(height, read.height, read.heightUnit);
    take(effPower, read.effPower, read.effPowerUnit);
    return true;
}

void zel_CalculateLightCmd::setMagnitude(zel_PropertyObject* object, const wchar_t* name, const zel_Magnitude& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return;
    property->setMagnitudeValue(value);
    object->setProperty(property.get(), true);
}

void zel_CalculateLightCmd::setText(zel_PropertyObject* object, const wchar_t* name, const zel_String& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return;
    property->setValueText(zel_UcString(value.asChar()).asWChar());
    object->setProperty(property.get(), true);
}

void zel_CalculateLightCmd::createLuminaires()
{
    // Without the main view nobody can answer the question: nothing is made.
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const int answer = view->askWithButtons(
        true, zcl::lang(L"TITLE_TIRVENRECTANGLE").c_str(), zcl::lang(L"BUTTON_TIRVENRECTANGLE").c_str(),
        zcl::lang(L"BUTTON_TIRVENROUND").c_str(), zcl::lang(L"BUTTON_TIRVENCANCEL").c_str(),
        zcl::lang(L"ASK_TIRVENUSEDATA").c_str(), zel_MessageArgs());
    if (answer != 1 && answer != 2)
        return;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    for (int i = 0; i < luminaireCount; ++i) {
        if (room == nullptr || objects == nullptr)
            return;
        zel_WorldObject* made = objects->createObject(answer == 1 ? L"TIRVEN_RECTANGULAR" : L"TIRVEN_ROUND");
        if (made == nullptr)
            made = objects->createObjectFromDefinition("ZEL-ILLU");
        if (made == nullptr)
            continue;
        setText(made, L"TYPE", luminaireType);
        setText(made, L"LAMP_TYPE", lampType);
        setMagnitude(made, L"ILLU_LUM", illuLum);
        setMagnitude(made, L"LENGTH", length);
        setMagnitude(made, L"WIDTH", width);
        setMagnitude(made, L"HEIGHT", height);
        setMagnitude(made, L"EFF_PWR", effPower);
        setMagnitude(room, L"ILLUMINATION", illumination);
        room->addSubObject(made, ow_LinkKind::STRUCTURE);
    }
}
