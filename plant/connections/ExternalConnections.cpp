// Source unit UCONNMGR: the external connection definitions. A connection marker of one graphic may touch
// the graphic of another object where that graphic has no marker; the definition files "\system.aec" and
// "\custom.aec" of the suite's default folder say, per view type and pair of object types, whether such a
// touch becomes a connection. Where it does, the touched graphic receives a new marker "EXTERNAL_<n>" at the
// touching marker's position, and the marker connection of the update joins the two.
//
// A definition file is a profile file: each section is a view type, each line "A_B=1" lets graphics of
// objects of type A receive a marker where a marker of a graphic of type B touches them; any other value
// withdraws what an earlier line or file allowed.

#include "ConnectionPointUtil.h"
#include "owu_ConnectionSupport.h"

#include "ConnectionServices.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

using owu_connections::kReportMode;
using owu_connmgr::kUnit;

// Reports of a failure with one element name no object.

// The buffers the definitions are read through, as the profile functions of Windows fill them: a list
// that does not fit is left out as a whole rather than taken cut.
constexpr std::size_t kProfileBuffer = 16384;
constexpr int kProfileCut = int(kProfileBuffer - 2);

constexpr const wchar_t* kSystemDefinitions = L"\\system.aec";
constexpr const wchar_t* kCustomDefinitions = L"\\custom.aec";
constexpr const wchar_t* kExternalPrefix = L"EXTERNAL_";

// The position of a CAD-side object, read from the drawing when it is not known yet; false when there is
// none.
bool originOf(zel_XCadObject* object, zel_Point& origin)
{
    object->getOrigin();
    return object->getValidOrigin(origin) != 0;
}

// The definition file of that name ("\system.aec") in the folder, as it lies on disk in whatever letter
// case; empty when the folder is unknown or the file would lie outside it (a link leading elsewhere).
std::wstring definitionFile(const std::wstring& folder, const wchar_t* name)
{
    if (folder.empty())
        return {};
    const std::wstring onDisk = win::PathOnDiskNoCase(folder + name);
    return ow_FileUtil::confinedPath(folder, onDisk);
}

bool startsWith(const zel_UcString& text, const wchar_t* prefix)
{
    const wchar_t* units = text.asWChar();
    return units && std::wstring_view(units).substr(0, std::wcslen(prefix)) == prefix;
}

}  // namespace

void ConnectionPointUtil::readExternalDefinitions(const std::wstring& fileName)
{
    // The file is read once and its sections taken from what was read, as Windows' profile functions would
    // give them for a file that does not change meanwhile.
    win::Profile file;
    if (!file.Load(fileName))
        return;
    std::vector<std::wstring> sections;
    if (file.SectionNames(sections, kProfileBuffer) == kProfileCut)
        return;
    for (const std::wstring& section : sections) {
        std::vector<std::wstring> lines;
        if (file.SectionLines(section, lines, kProfileBuffer) == kProfileCut)
            continue;
        for (const std::wstring& line : lines) {
            const std::vector<std::wstring> entry = vc_split(line, L'=');
            if (entry.size() != 2 || (!line.empty() && line.front() == L'#'))
                continue;
            const bool allow = entry[1] == L"1";
            const std::vector<std::wstring> types = vc_split(entry[0], L'_');
            if (types.size() != 2)
                continue;
            const std::wstring& receiver = types[0];
            const std::wstring key = section + types[1];
            auto found = m_externalDefinitions.find(key);
            if (found == m_externalDefinitions.end()) {
                if (allow)
                    m_externalDefinitions.emplace(key, std::vector<std::wstring>{receiver});
                continue;
            }
            std::vector<std::wstring>& allowed = found->second;
            auto at = std::find(allowed.begin(), allowed.end(), receiver);
            if (allow && at == allowed.end())
                allowed.push_back(receiver);
            else if (!allow && at != allowed.end())
                allowed.erase(at);
        }
    }
}

std::vector<std::wstring> ConnectionPointUtil::externalConnectionTypes(const std::wstring& key) const
{
    auto found = m_externalDefinitions.find(key);
    return found == m_externalDefinitions.end() ? std::vector<std::wstring>() : found->second;
}

void ConnectionPointUtil::applyExternalConnections(vc_Collection<zel_XCadObject>& graphics)
{
    for (uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XCadObject* element = graphics.at(i);
        ow_model::guardAccess(
            nullptr, kUnit, __LINE__,
            [&] {
                if (!isValid(element))
                    return;
                if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(element))
                    addExternalConnections(graphic, 0);
            },
            kReportMode);
    }
}

int ConnectionPointUtil::addExternalConnections(zel_XObjectGraphic* graphic, int update)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ow_GlobalContext& global = ow_GlobalContext::instance();
    zel_ObjectManager* objects = global.objectManager();
    // The definitions are read with the first host that could use them: without one nothing is read, and
    // the next call tries again.
    if (!context.cadEntityInterface() || !context.cadApplication() || !objects)
        return 0;
    if (!m_externalLoaded) {
        const std::wstring folder = vc_Environment::defaultPath().wstr();
        for (const wchar_t* name : {kSystemDefinitions, kCustomDefinitions}) {
            const std::wstring path = definitionFile(folder, name);
            if (!path.empty())
                readExternalDefinitions(path);
        }
        m_externalLoaded = 1;
    }

    if (!isValid(graphic))
        return 0;
    zel_ObjectWithGraphic* owner = graphic->graphicObject();
    if (!isValid(owner))
        return 0;
    ow_GraphicEntry* entry = graphic->graphicEntry();
    if (!entry) {
        if (zel_ErrorManager* errors = global.errorManager())
            errors->writeErrorFile(
                zel_LangInterface::langStr(vc_String(L"GRA_WITHOUT_GRAPHIC_ENTRY_FOR_EXTERNAL_CONNECTION")).asWChar());
        return 0;
    }
    const std::wstring key = vc_wide(entry->getGraphicKey().getViewType()) + vc_wide(owner->type());
    auto definition = m_externalDefinitions.find(key);
    if (definition == m_externalDefinitions.end())
        return 0;
    const std::vector<std::wstring>& receivers = definition->second;

    int result = 1;
    // The markers as they were before this call: the ones it adds go to other graphics, and a marker added
    // to this graphic by a nested update is no marker this call was asked about.
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        ow_model::guardAccess(
            nullptr, kUnit, __LINE__,
            [&] {
                if (!isValid(marker) || startsWith(marker->name(), kExternalPrefix))
                    return;
                vc_Collection<zel_XCadObject> candidates;
                if (!findExternalCandidates(marker, candidates))
                    return;
                zel_Point origin;
                if (!originOf(marker, origin))
                    return;
                for (uint32_t c = 0; c < candidates.count(); ++c) {
                    // A marker added with update brings connections up to date, which may delete graphics: every
                    // object is confirmed before it is used.
                    zel_XCadObject* candidate = candidates.at(c);
                    if (!isValid(candidate) || !isValid(owner) || !isValid(marker))
                        continue;
                    auto* other = dynamic_cast<zel_XObjectGraphic*>(candidate);
                    if (!other)
                        continue;
                    zel_ObjectWithGraphic* otherOwner = other->graphicObject();
                    if (!isValid(otherOwner) || !objects->mayConnect(owner, otherOwner, marker, nullptr))
                        continue;
                    zel_CadDrawing* current = global.currentDrawing();
                    if (!current || other->getDrawing() != current)
                        continue;
                    if (std::find(receivers.begin(), receivers.end(), vc_wide(otherOwner->type())) == receivers.end())
                        continue;

                    // The new marker faces the touching one: its first direction points back along the touching
                    // marker's direction, its second at right angles to it.
                    zel_Point second(0, 0, 0);
                    zel_Point third(0, 0, 0);
                    zel_Vector direction;
                    const double length = marker->getDirection(direction) ? direction.length() : 0.0;
                    if (length > 0.0) {
                        const zel_Vector unit(direction.x() / length, direction.y() / length, direction.z() / length);
                        second = origin - unit;
                        third = origin - perpendicularVector(unit);
                    }
                    // A connection line places further markers along its course, a symbol about its origin.
                    zel_XConnectionMarker* added = other->createConnectionMarker(zel_String(""), origin, second, third,
                                                                                 update != 0, 0.0, 0.0, 0.0);
                    if (added)
                        result = 2;
                }
            },
            kReportMode);
    }
    return result;
}

int ConnectionPointUtil::findExternalCandidates(zel_XConnectionMarker* marker,
                                                vc_Collection<zel_XCadObject>& candidates)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_XCadEvent* host = context.cadApplication();
    if (!context.cadEntityInterface() || !host || !ow_GlobalContext::instance().objectManager())
        return 0;
    if (!isValid(marker))
        return 0;
    zel_XObjectGraphic* own = marker->objectGraphic();
    zel_Point origin;
    if (!isValid(own) || !originOf(marker, origin))
        return 0;
    if (!host->selectAtPoint(origin, 0))
        return 0;

    vc_Collection<zel_PersistentObject> selected;
    host->selectedObjects(selected);
    for (uint32_t i = 0; i < selected.count(); ++i) {
        zel_PersistentObject* object = selected.at(i);
        if (!object || object == own || !isValid(object))
            continue;
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
        if (!graphic)
            continue;
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        bool markerThere = false;
        for (uint32_t m = 0; m < markers.count() && !markerThere; ++m) {
            zel_XConnectionMarker* other = markers.at(m);
            ow_model::guardAccess(
                nullptr, kUnit, __LINE__, [&] { markerThere = isValid(other) && other->compareOrigin(marker) == 0; },
                kReportMode);
        }
        // A graphic the host names twice is still one candidate, which gets one marker.
        if (!markerThere)
            candidates.appendIfAbsent(graphic);
    }
    return 1;
}

zel_Vector ConnectionPointUtil::perpendicularVector(const zel_Vector& vector)
{
    const double x = vector.x();
    const double y = vector.y();
    const bool onZ = std::fabs(x) < 1e-4 && std::fabs(y) < 1e-4;
    return zel_Vector(onZ ? 1.0 : y, -x, vector.z());
}
