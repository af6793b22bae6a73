// The simulated CAD host's command arguments of their several kinds, the
// drawing explorer it registers, and the explorer's answers handed back.
#include "SimulatedCadHost.h"

#include "SimulatedCadHostText.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_PropertyObject.h"

#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "zel_Angle.h"
#include "zel_Float.h"
#include "zel_Point.h"

#include <cmath>
#include <cwchar>
#include <limits>
#include <optional>
#include <vector>

namespace SimulatedCadHost_explorer_cpp {

// "x,y" or "x,y,z": every part a whole finite number.
std::optional<zel_Point> pointOf(const std::wstring& text)
{
    const std::vector<std::wstring> parts = vc_split(text, L',', vc_Pieces::allOrNone);
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    double value[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        wchar_t* end = nullptr;
        value[i] = std::wcstod(parts[i].c_str(), &end);
        if (parts[i].empty() || end == nullptr || *end != L'\0' || !std::isfinite(value[i]))
            return std::nullopt;
    }
    return zel_Point(value[0], value[1], value[2]);
}

// "x,y;x,y;...": one point or more.
std::optional<std::vector<zel_Point>> pointsOf(const std::wstring& text)
{
    if (text.find(L';') == std::wstring::npos)
        return std::nullopt;
    std::vector<zel_Point> points;
    for (const std::wstring& part : vc_split(text, L';', vc_Pieces::nonEmpty)) {
        const std::optional<zel_Point> point = pointOf(part);
        if (!point)
            return std::nullopt;
        points.push_back(*point);
    }
    if (points.empty())
        return std::nullopt;
    return points;
}

bool isOfAnotherKind(const std::wstring& text)
{
    return pointOf(text) || pointsOf(text) || (!text.empty() && text[0] == L'@');
}

}  // namespace SimulatedCadHost_explorer_cpp

namespace sce = SimulatedCadHost_explorer_cpp;

// --- the arguments -------------------------------------------------------------------------------------------

int SimulatedCadHost::getWideStringArgument(zel_UcString& text, int index, int& next)
{
    if (!call("getWideStringArgument", std::to_string(index)))
        return 0;
    if (index < 1 || std::size_t(index) > m_arguments.size() ||
        sce::isOfAnotherKind(m_arguments[std::size_t(index) - 1]))
        return -1;
    text = zel_UcString(m_arguments[std::size_t(index) - 1].c_str());
    next = index + 1;
    return 1;
}

int SimulatedCadHost::getPointArgument(zel_Point& point, int index, int& next)
{
    if (!call("getPointArgument", std::to_string(index)))
        return 0;
    if (index < 1 || std::size_t(index) > m_arguments.size())
        return -1;
    const std::optional<zel_Point> given = sce::pointOf(m_arguments[std::size_t(index) - 1]);
    if (!given)
        return -1;
    point = *given;
    next = index + 1;
    return 1;
}

int SimulatedCadHost::getEntityArgument(EntityName& entity, int index, int& next)
{
    if (!call("getEntityArgument", std::to_string(index)))
        return 0;
    if (index < 1 || std::size_t(index) > m_arguments.size())
        return -1;
    const std::wstring& text = m_arguments[std::size_t(index) - 1];
    if (text.size() < 2 || text[0] != L'@' || m_drawing.entity(text.substr(1)) == nullptr)
        return -1;
    // The host's entity name: the handle's number (handles are hexadecimal).
    wchar_t* end = nullptr;
    const unsigned long long number = std::wcstoull(text.c_str() + 1, &end, 16);
    entity = EntityName{};
    entity.words[0] = end != nullptr && *end == L'\0' ? static_cast<std::int64_t>(number) : 0;
    next = index + 1;
    return 1;
}

zel_PropertyObject* SimulatedCadHost::objectOfEntity(const EntityName& entity)
{
    if (!call("objectOfEntity", std::to_string(entity.words[0])))
        return nullptr;
    for (const cad::Entity* one : m_drawing.entities()) {
        wchar_t* end = nullptr;
        const unsigned long long number = std::wcstoull(one->handle.c_str(), &end, 16);
        if (one->handle.empty() || end == nullptr || *end != L'\0' ||
            static_cast<std::int64_t>(number) != entity.words[0])
            continue;
        const std::optional<std::wstring> loid = data(one->handle, L"LOID");
        if (!loid || loid->empty())
            return nullptr;
        return dynamic_cast<zel_PropertyObject*>(theDatabase().objectFromLoid(zel_String(vc_toAscii(*loid).c_str())));
    }
    return nullptr;
}

int SimulatedCadHost::getPointListArgument(vc_Collection<zel_Point>& points, int index, int& next)
{
    if (!call("getPointListArgument", std::to_string(index)))
        return 0;
    if (index < 1 || std::size_t(index) > m_arguments.size())
        return -1;
    const std::optional<std::vector<zel_Point>> given = sce::pointsOf(m_arguments[std::size_t(index) - 1]);
    if (!given)
        return -1;
    for (const zel_Point& point : *given)
        points.append(new zel_Point(point));
    next = index + 1;
    return 1;
}

// --- the explorer's answers ----------------------------------------------------------------------------------

void SimulatedCadHost::setExplorerValue(double value)
{
    record("setExplorerValue", simhost::number(value));
}

void SimulatedCadHost::setExplorerPoint(const zel_Point& point, bool picked)
{
    record("setExplorerPoint", simhost::logPoint(point) + (picked ? " picked" : ""));
}

void SimulatedCadHost::insertObjectByLoid(const zel_String& loid)
{
    record("insertObjectByLoid", loid.asChar() ? loid.asChar() : "");
}

void SimulatedCadHost::openHostBatch()
{
    record("openHostBatch", "");
}

// --- the explorer --------------------------------------------------------------------------------------------

void SimulatedCadHost::registerExplorer()
{
    if (!m_explorer)
        m_explorer = std::make_unique<SimulatedExplorer>(m_drawing);
    ow_UtilityContext::instance().setExplorerSettings(m_explorer.get());
}

void SimulatedCadHost::unregisterExplorer()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (m_explorer && context.explorerSettings() == m_explorer.get())
        context.setExplorerSettings(nullptr);
}

SimulatedExplorer::SimulatedExplorer(const cad::Drawing& drawing) : m_drawing(drawing)
{
    setExplorerOn(true);
    setObjectSnapModesMask(kEndpointSnap, 1);
}

int SimulatedExplorer::explore(const int64_t (&)[2], vc_Collection<zel_Point>&, const zel_Point* point,
                               const zel_UcString&, const zel_UcString& firstText, zel_Point& resultPoint, zel_Angle&,
                               zel_Float&, zel_UcString&, int, bool, int)
{
    constexpr int kShowSettings = 99;
    constexpr int kOpenBatch = -2;
    constexpr int kSetPoint = 1;
    const wchar_t* first = firstText.asWChar();
    if (!m_settingsShown && first != nullptr && std::wcscmp(first, L"settings") == 0) {
        m_settingsShown = true;
        return kShowSettings;
    }
    if (point == nullptr)
        return kOpenBatch;
    resultPoint = *point;
    if (testObjectSnapModes(kEndpointSnap) == 0)
        return kSetPoint;
    double nearest = kAperture;
    for (const cad::Entity* entity : m_drawing.entities()) {
        if (entity->kind != cad::EntityKind::Line && entity->kind != cad::EntityKind::Polyline)
            continue;
        if (entity->vertices.empty())
            continue;
        for (const cad::Point* end : {&entity->vertices.front(), &entity->vertices.back()}) {
            const double distance = std::hypot(end->x - point->x(), end->y - point->y());
            if (distance <= nearest) {
                nearest = distance;
                resultPoint = zel_Point(end->x, end->y, end->z);
            }
        }
    }
    return kSetPoint;
}
