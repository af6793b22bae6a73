// The user manager's reading of the object model.

#include "ow_UserWalks.h"

#include "PError.h"
#include "PLink.h"
#include "ow_GlobalElements.h"
#include "vc_Collection.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The stored members these readings need; the classes carry no operation for
// them yet.
struct WorldObjectFields : zel_WorldObject {
    static constexpr auto below = &WorldObjectFields::pWorldObjects;
    static constexpr auto above = &WorldObjectFields::pStructureObjects;
};
struct ElementsFields : ow_GlobalElements {
    static constexpr auto formats = &ElementsFields::pFormats;
};
struct FormatFields : zel_PropertyFormat {
    static constexpr auto sheets = &FormatFields::pSheets;
    static constexpr auto name = &FormatFields::pName;
};

bool hasType(const zel_PropertyObject* object, const char* type)
{
    return !type || std::strcmp(object->type().asChar(), type) == 0;
}

owusr::ObjectList linked(zel_PropertyObject* object, const char* type, bool below)
{
    owusr::ObjectList found;
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!world)
        return found;
    const BiLinkVstr<zel_WorldObject>& links =
        below ? world->*WorldObjectFields::below : world->*WorldObjectFields::above;
    for (std::size_t i = 0; i < links.size(); ++i) {
        try {
            zel_WorldObject* other = links.relative(i);
            if (other && hasType(other, type))
                found.push_back(other);
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, object, __LINE__);
        }
    }
    return found;
}

// The first ":"-separated part of a word.
vc_String groupPart(const std::string& word)
{
    const std::size_t colon = word.find(':');
    return vc_String(word.substr(0, colon).c_str());
}

}  // namespace

namespace owusr {

void reportAccessFailure(const PError& error, zel_PropertyObject* object, int line)
{
    reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, object, 0, kUnit, line);
}

ObjectList subObjects(zel_PropertyObject* object, const char* type)
{
    if (!object)
        return {};
    if (auto* project = dynamic_cast<zel_Project*>(object)) {
        // The project answers from its type masters; the type code narrows
        // the walk to the links asked for.
        vc_Collection<zel_PropertyObject> result;
        const zel_TokenString codes(type ? type : "", ";");
        try {
            project->collectSubObjectsBySpec(result, ow_LinkKind::STRUCTURE, codes, codes);
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, object, __LINE__);
        }
        ObjectList found;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            if (zel_PropertyObject* sub = result.at(i); sub && hasType(sub, type))
                found.push_back(sub);
        return found;
    }
    return linked(object, type, true);
}

ObjectList majorObjects(zel_PropertyObject* object, const char* type)
{
    if (!object)
        return {};
    return linked(object, type, false);
}

zel_PropertyObject* firstSubObject(zel_PropertyObject* object)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!world)
        return nullptr;
    const BiLinkVstr<zel_WorldObject>& links = world->*WorldObjectFields::below;
    if (links.size() == 0)
        return nullptr;
    return links.relative(0);
}

vc_String uidOf(zel_PropertyObject* object)
{
    if (!object)
        return vc_String();
    if (zel_Property* value = object->getStoredProperty(zel_String("P_uid"))) {
        const vc_String text(value->value().asWChar());
        object->deleteProperty(value);
        return text;
    }
    object->setPropertyText(vc_String(L"P_uid"), vc_String(object->name().asWChar()), true);
    if (zel_Property* value = object->getStoredProperty(zel_String("P_uid"))) {
        const vc_String text(value->value().asWChar());
        object->deleteProperty(value);
        return text;
    }
    return vc_String();
}

namespace {

bool isEmptyMarker(const wchar_t* text)
{
    int nines = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'.')
            continue;
        if (*c != L'9')
            break;
        ++nines;
    }
    return nines == 9;
}

}  // namespace

int intValue(zel_Property* value)
{
    if (!value)
        return 0;
    const std::wstring text = value->value().asWChar();
    const wchar_t* start = text.c_str();
    while (*start == L' ' || *start == L'\t')
        ++start;
    if (!*start || isEmptyMarker(start))
        return 0;
    wchar_t* end = nullptr;
    errno = 0;
    const double number = std::wcstod(start, &end);
    if (end == start)
        return 0;
    if (number >= double(INT_MAX))
        return INT_MAX;
    if (number <= double(INT_MIN))
        return INT_MIN;
    return int(number);
}

vc_String valueText(zel_Property* value)
{
    return value ? vc_String(value->value().asWChar()) : vc_String();
}

vc_String rightLabel(const char* right)
{
    return zel_LangInterface::langStr(vc_String(right) + vc_String(L"_VCS-USER"));
}

vc_String formattedValue(zel_Property* value)
{
    const vc_String text = valueText(value);
    if (text.isEmpty() || isEmptyMarker(text.asWChar()))
        return vc_String(L"---");
    return text;
}

vc_String formatGroup(ow_GlobalElements* elements, const char* propertyName, const char* type, bool& found)
{
    found = false;
    if (!elements || !propertyName)
        return vc_String();
    std::string typed = std::string(propertyName) + "_" + (type ? type : "");
    std::string upper = typed;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string names[] = {typed, upper, propertyName};
    const LinkVstr<zel_PropertyFormat>& formats = elements->*ElementsFields::formats;
    for (const std::string& wanted : names) {
        for (std::size_t i = 0; i < formats.size(); ++i) {
            try {
                zel_PropertyFormat* format = formats[i].get();
                if (!format || wanted != (format->*FormatFields::name).asChar())
                    continue;
                found = true;
                const zel_TokenString& sheets = format->*FormatFields::sheets;
                return groupPart(sheets.asChar());
            } catch (const PError& e) {
                owusr::reportAccessFailure(e, elements, __LINE__);
            }
        }
    }
    return vc_String();
}

vc_String propertyGroupOf(zel_Property* value)
{
    zel_PropertyObject* owner = value ? value->owner() : nullptr;
    if (!owner)
        return vc_String();
    bool found = false;
    return formatGroup(owner->globalElements(), value->name().asChar(), owner->type().asChar(), found);
}

}  // namespace owusr
