// Connecting wires and cables with the objects they end at, and clearing the
// modification marks of the cable change tracking.
#include "giu_WiringHelper.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_GlobalContext.h"
#include "ow_TypeMaster.h"
#include "ow_UserManager.h"
#include "owu_CableChangeTracker.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace giu_WiringHelper_cpp {

bool isConnected(zel_ConnectionPoint* point)
{
    if (point == nullptr)
        return false;
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    return partners.count() > 0;
}

zel_String nameOf(zel_ConnectionPoint* point)
{
    return zel_String(point->name().asWChar());
}

// The end of the carrier a new connection takes: the given point, else
// "1", else "2" when "1" is connected; empty when both are (an end holds
// one connection).
zel_String carrierEnd(zel_ObjectWithGraphic* carrier, zel_ConnectionPoint* given)
{
    if (given != nullptr)
        return nameOf(given);
    if (!isConnected(carrier->findConnectionPoint(zel_String("1"))))
        return zel_String("1");
    if (!isConnected(carrier->findConnectionPoint(zel_String("2"))))
        return zel_String("2");
    return zel_String();
}

// A point for every stored property "CONNECTION_<name>" the target has no
// point of.
void addNamedPoints(zel_ObjectWithGraphic* target)
{
    vc_Collection<zel_Property> values;
    target->getStoredProperties(values);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        if (value == nullptr)
            continue;
        const std::string name = value->name().asChar();
        const std::size_t split = name.find('_');
        if (split != std::string::npos && name.compare(0, split, "CONNECTION") == 0) {
            const std::size_t end = name.find('_', split + 1);
            names.push_back(name.substr(split + 1, end == std::string::npos ? std::string::npos : end - split - 1));
        }
    }
    target->deletePropertyList(values);
    for (const std::string& name : names)
        if (!name.empty() && target->findConnectionPoint(zel_String(name.c_str())) == nullptr)
            target->createConnectionPoint(zel_String(name.c_str()), zel_String(""));
}

// The user's choice among the target's connection points; none when it
// has none or the choice was cancelled.
zel_ConnectionPoint* choosePoint(zel_ObjectWithGraphic* target)
{
    vc_Collection<zel_ConnectionPoint> points;
    target->getConnectionPoints(points);
    if (points.count() == 0)
        return nullptr;
    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < points.count(); ++i)
        rows.append(points.at(i));
    const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_CONNECTIONPOINT"));
    const vc_String column = zel_LangInterface::langStr(vc_String(L"P_name"));
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
            dialog.runSelection(chosen, title.wstr().c_str(), rows, zel_UcTokenString(column.wstr().c_str(), L";"),
                                zel_TokenString("P_name", ";"), 1, -1, false, false);
        });
    if (!accepted || chosen.count() == 0)
        return nullptr;
    return dynamic_cast<zel_ConnectionPoint*>(chosen.at(0));
}

// A point that holds a connection takes another one only when the user says so.
bool mayAddToConnected(zel_ConnectionPoint* point)
{
    if (!isConnected(point))
        return true;
    zel_UpdateManagerInfo::instance()->flushPending();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return false;
    const vc_String question = zel_LangInterface::langStr(vc_String(L"Q1000_YESNO_ADDWIRETOTERM"));
    return view->askYesNo(true, L"", question.wstr().c_str(), zel_MessageArgs());
}

bool connect(zel_PropertyObject* carrierObject, zel_ConnectionPoint* carrierPoint, zel_PropertyObject* targetObject,
             zel_ConnectionPoint* targetPoint, bool wire)
{
    auto* carrier = dynamic_cast<zel_ObjectWithGraphic*>(carrierObject);
    auto* target = dynamic_cast<zel_ObjectWithGraphic*>(targetObject);
    if (carrier == nullptr || target == nullptr || carrier == target)
        return false;
    const zel_String end = carrierEnd(carrier, carrierPoint);
    if (end.length() == 0)
        return false;
    zel_String targetEnd = targetPoint != nullptr ? nameOf(targetPoint) : zel_String(wire ? "" : "99");
    if (wire) {
        if (targetPoint == nullptr) {
            addNamedPoints(target);
            targetPoint = choosePoint(target);
            if (targetPoint == nullptr)
                return false;
            targetEnd = nameOf(targetPoint);
        }
        if (!mayAddToConnected(targetPoint))
            return false;
    }
    if (targetEnd.length() == 0)
        return false;
    // A missing end is made as every new point is: its type (and with it its
    // values) from the database's connection-point types.
    auto pointNamed = [](zel_ObjectWithGraphic* object, const zel_String& name) {
        zel_ConnectionPoint* point = object->findConnectionPoint(name);
        return point != nullptr ? point : object->createConnectionPoint(name, zel_String(""));
    };
    zel_ConnectionPoint* carrierAt = carrierPoint != nullptr ? carrierPoint : pointNamed(carrier, end);
    zel_ConnectionPoint* targetAt = targetPoint != nullptr ? targetPoint : pointNamed(target, targetEnd);
    if (carrierAt == nullptr || targetAt == nullptr)
        return false;
    // Connecting recalculates the carrier and then the target.
    carrierAt->connect(targetAt);
    return true;
}

// The cable change tracking is off while the scope lives and registered
// again (its update callback only) on every way out.
class TrackingPause {
public:
    TrackingPause() : m_context(giu_WiringHelper::changeTrackingContext())
    {
        zel_UpdateManager::instance()->flush(false);
        if (m_context != nullptr)
            zel_UpdateManager::instance()->removeObserver(m_context);
    }
    ~TrackingPause()
    {
        zel_UpdateManager::instance()->flush(false);
        if (m_context != nullptr)
            zel_UpdateManager::instance()->addObserver(m_context, &owu_CableChangeTracker::updateCallback, nullptr,
                                                       nullptr, nullptr, nullptr);
    }
    TrackingPause(const TrackingPause&) = delete;
    TrackingPause& operator=(const TrackingPause&) = delete;

private:
    void* m_context;
};

bool isSet(zel_PropertyObject* object, const char* name, bool& exists)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    exists = value.get() != nullptr;
    const bool set = value.get() != nullptr && value->value().length() > 0;
    return set;
}

void clearMarks(zel_PropertyObject* object)
{
    bool exists = false;
    if (isSet(object, "OJM_MODIFY", exists))
        object->setPropertyText(vc_String(L"OJM_MODIFY"), vc_String(L""), false);
    if (object->type() != zel_String("ZEL-TERM"))
        return;
    bool hasA = false, hasE = false;
    const bool setA = isSet(object, "OJM_MODIFY_A", hasA);
    const bool setE = isSet(object, "OJM_MODIFY_E", hasE);
    if (hasA && hasE && (setA || setE)) {
        object->setPropertyText(vc_String(L"OJM_MODIFY_A"), vc_String(L""), false);
        object->setPropertyText(vc_String(L"OJM_MODIFY_E"), vc_String(L""), false);
    }
}

// The type masters of a project, read as the search command reads them.
struct ProjectMembers : zel_Project {
    static constexpr auto typeMasters = &ProjectMembers::pTypeMasters;
};

// A project's marked objects are found by the search across databases: the
// objects of the project's types whose marks are set (any of them), without
// showing the hits; those below the project over project, composite and
// structure links are cleared.
bool clearProjectMarks(zel_PropertyObject* object)
{
    auto* project = dynamic_cast<zel_Project*>(object->project());
    if (project == nullptr)
        return false;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_COMMAND_NOT_AVAILABLE")).asWChar());
        return false;
    }
    const vc_String database = object->databaseName();
    const std::vector<vc_String> databases{database};
    const std::vector<vc_TokenString> projects{
        vc_TokenString((vc_String(project->name().asWChar()).wstr() + L";" + database.wstr()).c_str(), L";")};
    std::vector<vc_String> types;
    const auto& masters = project->*ProjectMembers::typeMasters;
    for (std::size_t i = 0; i < masters.size(); ++i)
        if (ow_TypeMaster* master = masters(i))
            types.emplace_back(master->type().asChar());
    std::vector<vc_TokenString> conditions;
    for (const wchar_t* mark : {L"OJM_MODIFY;<>;", L"OJM_MODIFY_A;<>;", L"OJM_MODIFY_E;<>;"})
        conditions.emplace_back(mark, L";");
    vc_Collection<zel_PropertyObject> found;
    commands->searchDatabases(databases, projects, types, conditions, true, found);
    TrackingPause pause;
    for (std::uint32_t i = 0; i < found.count(); ++i) {
        zel_PropertyObject* hit = found.at(i);
        if (hit == nullptr)
            continue;
        vc_Collection<zel_PropertyObject> majors;
        hit->collectMajorObjectsDeep(majors, ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                     zel_TypeNumberList(), zel_TypeNumberList(), 0);
        bool below = false;
        for (std::uint32_t k = 0; k < majors.count() && !below; ++k)
            below = majors.at(k) == project;
        if (below)
            clearMarks(hit);
    }
    return true;
}

}  // namespace giu_WiringHelper_cpp

namespace gwh = giu_WiringHelper_cpp;

void*& giu_WiringHelper::changeTrackingContext()
{
    static void* context = nullptr;
    return context;
}

bool giu_WiringHelper::connectCableEnd(zel_PropertyObject* cable, zel_ConnectionPoint* cablePoint,
                                       zel_PropertyObject* target, zel_ConnectionPoint* targetPoint)
{
    return gwh::connect(cable, cablePoint, target, targetPoint, false);
}

bool giu_WiringHelper::connectWireEnd(zel_PropertyObject* wire, zel_ConnectionPoint* wirePoint,
                                      zel_PropertyObject* target, zel_ConnectionPoint* targetPoint)
{
    return gwh::connect(wire, wirePoint, target, targetPoint, true);
}

bool giu_WiringHelper::clearModificationMarks(zel_PropertyObject* object)
{
    if (object == nullptr)
        return false;
    // The marks show what changed since the last revision: clearing them is
    // revision work.
    ow_UserManager* users = ow_UserManager::instance();
    if (users->mayReviseObjects() == 0 && users->isAdministrator() == 0) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_NORIGHT_CLEARMODIFY")).asWChar());
        return false;
    }
    giu_BusyPhase busy;
    if (object->type() == zel_String("Project"))
        return gwh::clearProjectMarks(object);
    // Any other object's are its structure and composite sub objects.
    vc_Collection<zel_PropertyObject> objects;
    object->collectObjectsBySpec(objects, zel_TokenString("name;SUB;STRUCTURE,COMPOSITE;;;", ";"), 0);
    bool hasSelf = false;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        hasSelf = hasSelf || objects.at(i) == object;
    if (!hasSelf)
        objects.append(object);
    gwh::TrackingPause pause;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) != nullptr)
            gwh::clearMarks(objects.at(i));
    return true;
}
