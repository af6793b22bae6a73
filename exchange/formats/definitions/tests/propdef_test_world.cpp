#include "propdef_test_world.h"

#include "PClass.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "win_test_support.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace propdeftest {

namespace propdef_test_world_cpp {

std::string utf8(const wchar_t* text)
{
    return vc_String(text ? text : L"").copyAsUTF8();
}

std::string utf8(const zel_UcString& text)
{
    return utf8(text.asWChar());
}

std::string number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Gives the dump the lists the manager keeps to itself.
struct ManagerLists : zel_ObjectManager {
    static constexpr auto placeCommands = &ManagerLists::pPlaceCommands;
    static constexpr auto hiddenTypes = &ManagerLists::pHiddenTypes;
};

}  // namespace propdef_test_world_cpp

using namespace propdef_test_world_cpp;

Recorder::Recorder()
{
    ow_GlobalContext::instance().setErrorManager(this);
}

Recorder::~Recorder()
{
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

void Recorder::showMessage(const wchar_t* text)
{
    said.push_back(std::wstring(L"message: ") + (text ? text : L""));
}

void Recorder::reportFormatted(const wchar_t* format, ...)
{
    wchar_t buffer[2048];
    va_list args;
    va_start(args, format);
    std::vswprintf(buffer, 2048, format, args);
    va_end(args);
    said.push_back(std::wstring(L"report: ") + buffer);
}

void Recorder::reportWarning(const wchar_t* text)
{
    said.push_back(std::wstring(L"warning: ") + (text ? text : L""));
}

int Recorder::count(const std::wstring& fragment) const
{
    return int(std::count_if(said.begin(), said.end(),
                             [&](const std::wstring& text) { return text.find(fragment) != std::wstring::npos; }));
}

void PropdefTest::SetUp()
{
    SessionTest::SetUp();
    recorder = new Recorder;
    manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(manager);
}

void PropdefTest::TearDown()
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    delete recorder;
    recorder = nullptr;
    SessionTest::TearDown();
}

std::string PropdefTest::writeAnsi(const std::string& name, const std::string& text) const
{
    const std::string path = dir.file(name);
    wintest::writeBytes(path, text);
    return path;
}

std::string PropdefTest::writeUtf16(const std::string& name, const std::wstring& text) const
{
    std::string bytes = "\xff\xfe";
    for (wchar_t c : text) {
        bytes.push_back(char(c & 0xff));
        bytes.push_back(char((c >> 8) & 0xff));
    }
    return writeAnsi(name, bytes);
}

std::string PropdefTest::fixture(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

std::string PropdefTest::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ow_PropertyManager* PropdefTest::definitionProperties() const
{
    ow_accessData* data = db->accessData(db->definitionDbName());
    return data ? data->propertyManager : nullptr;
}

ow_GlobalElements* PropdefTest::definitionElements() const
{
    ow_accessData* data = db->accessData(db->definitionDbName());
    return data ? data->globalElements : nullptr;
}

std::string PropdefTest::dumpDefinitions() const
{
    std::vector<std::string> lines;
    ow_GlobalElements* elements = definitionElements();
    vc_Collection<ow_PropertyDefinition> definitions;
    if (ow_PropertyManager* properties = definitionProperties())
        properties->collectDefinitions(definitions);
    for (std::uint32_t i = 0; i < definitions.count(); ++i) {
        ow_PropertyDefinition* d = definitions.at(i);
        // The files give every definition they touch a display format; the
        // object model's own definitions have none.
        zel_PropertyFormat* format = d->propertyFormat(elements);
        if (!format)
            continue;
        std::string line = std::string("definition ") + d->objectType().asChar() + "." + d->name().asChar() +
                           " type=" + d->dataTypeName().asChar() + " unit=" + utf8(d->ucUnit()) +
                           " access=" + d->accessTypeName().asChar() + " formula=" + utf8(d->ucFormula()) +
                           " step=" + d->step().asChar() + " rule=" + d->rule().asChar();
        if (d->hasMinimum())
            line += " min=" + number(d->minimum());
        if (d->hasMaximum())
            line += " max=" + number(d->maximum());
        for (auto [bit, name] : {std::pair{ow_PropertyDefinition::Hidden, "hidden"},
                                 std::pair{ow_PropertyDefinition::RevisionProperty, "revision"},
                                 std::pair{ow_PropertyDefinition::DefaultProperty, "filedefined"},
                                 std::pair{ow_PropertyDefinition::RuleControlled, "dynamic"},
                                 std::pair{ow_PropertyDefinition::RuleIndependent, "controlling"}})
            if (d->testOption(bit))
                line += std::string(" ") + name;
        if (ow_Property* standard = d->standardProperty()) {
            zel_Property value(nullptr, standard);
            line += " standard='" + utf8(value.storedUcValue()) + "'";
        }
        lines.push_back(line);
        lines.push_back(
            std::string("format ") + utf8(format->name()) + " unit=" + utf8(format->ucUnit()) +
            " imperialunit=" + utf8(format->ucUnitImperial()) + " format=" + format->metricFormat().asChar() +
            " imperialformat=" + format->imperialFormat().asChar() + " sheets=" + format->sheets().asChar());
    }
    vc_Collection<zel_WorldObject> templates;
    manager->definitionObjects(templates);
    for (std::uint32_t i = 0; i < templates.count(); ++i) {
        zel_WorldObject* t = templates.at(i);
        std::string line = std::string("template ") + t->type().asChar() + " name=" + utf8(t->name()) +
                           " state=" + std::to_string(t->objectState()) + " gewerk=" + std::to_string(t->getGewerk());
        lines.push_back(line);
        // The template's values of the definitions dumped above.
        for (std::uint32_t k = 0; k < definitions.count(); ++k) {
            ow_PropertyDefinition* d = definitions.at(k);
            if (std::string(d->objectType().asChar()) != t->type().asChar() || !d->propertyFormat(elements))
                continue;
            zel_Property* value = t->getProperty(zel_UcString(vc_String(d->name().asChar()).asWChar()));
            lines.push_back(std::string("value ") + t->type().asChar() + "." + d->name().asChar() + "=" +
                            (value ? "'" + utf8(value->value()) + "'" : std::string("none")));
            if (value)
                t->deleteProperty(value);
        }
    }
    auto& places = manager->*ManagerLists::placeCommands;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (zel_TokenString* place = places[i].get())
            lines.push_back(std::string("place ") + std::to_string(i) + " " + place->asChar());
    lines.push_back(std::string("hidden ") + (manager->*ManagerLists::hiddenTypes).asChar());
    vc_Collection<zel_ConnectionPoint> points;
    if (elements)
        elements->connectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i)
        lines.push_back(std::string("point ") + points.at(i)->type().asChar() + " name=" + utf8(points.at(i)->name()) +
                        " state=" + std::to_string(points.at(i)->objectState()));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string PropdefTest::dumpLines(const std::string& prefix) const
{
    std::istringstream all(dumpDefinitions());
    std::string text;
    for (std::string line; std::getline(all, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            text += line + "\n";
    return text;
}

}  // namespace propdeftest
