// Structure assignment through connections: an object connected to others goes under the structure major that
// most of its neighbours share, two objects just connected hand their structure majors to each other, and the
// links made so are undone when the connection goes. The connection lock ("P_cplock") stops the automatic
// assignment once it was made; the auto-lock switch decides whether the assignment sets it.
//
// "P_linkonconnection" remembers how a connection linked an object: "S" by a structure link, "C" by another
// kind, empty once undone.

#include "ConnectUtil.h"
#include "owu_ConnectionSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "owu_ConnectionManager.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using owu_connect::kUnit;

constexpr const wchar_t* kLockName = L"P_cplock";
constexpr const wchar_t* kLinkName = L"P_linkonconnection";

// The types whose objects never become structure majors through a connection.
bool isExcludedType(zel_PropertyObject* object)
{
    for (const char* code : {"Project", "CadDrawing", "ZEL-CSET", "VCS-CPOS", "VCS-PUNT"})
        if (typeIs(object, code))
            return true;
    return false;
}

bool isLine(zel_XObjectGraphic* graphic)
{
    return graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer());
}

bool isBranchMarker(zel_XConnectionMarker* marker)
{
    owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager();
    return manager && manager->isBranchMarker(marker);
}

zel_ObjectManager* objectManager()
{
    return ow_GlobalContext::instance().objectManager();
}

int mayAssign(zel_PropertyObject* major, zel_PropertyObject* sub)
{
    zel_ObjectManager* objects = objectManager();
    return objects ? objects->mayAssign(major, sub) : 0;
}

void removeExcluded(vc_Collection<zel_PropertyObject>& objects, bool alsoInvalid)
{
    vc_Collection<zel_PropertyObject> kept;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!isValid(object) ? !alsoInvalid : !isExcludedType(object))
            kept.append(object);
    }
    objects = kept;
}

void structureMajors(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& majors)
{
    object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
}

// The object's structure majors without those of the excluded types (and without invalid ones).
vc_Collection<zel_PropertyObject> filteredStructureMajors(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> majors;
    structureMajors(object, majors);
    removeExcluded(majors, true);
    return majors;
}

bool holds(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* object)
{
    return objects.indexOf(object) >= 0;
}

bool holdsType(const vc_Collection<zel_PropertyObject>& objects, const zel_String& type)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) && objects.at(i)->type() == type)
            return true;
    return false;
}

// A transient value the object hands out, released however the scope ends.
class HeldValue {
public:
    HeldValue(zel_PropertyObject* owner, const wchar_t* name)
        : m_owner(owner), m_value(owner->getProperty(zel_UcString(name)))
    {}
    ~HeldValue() { release(); }
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;

    zel_Property* get() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    zel_Property* operator->() const { return m_value; }
    void release()
    {
        if (m_value)
            m_owner->deleteProperty(m_value);
    }

private:
    zel_PropertyObject* m_owner;
    zel_Property* m_value;
};

// The display format of a new "P_cplock" value, made in the definition database when there is none.
void makeLockFormat(zel_PropertyObject* object)
{
    ow_Database& database = theDatabase();
    const vc_String definitions = database.definitionDbName();
    ow_accessData* record = definitions.isEmpty() ? nullptr : database.accessData(definitions);
    ow_GlobalElements* elements = record ? record->globalElements : nullptr;
    if (!elements)
        return;
    ow_model::DefaultDatabaseSwitch inDefinitions(elements);
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat;
    const zel_String name = zel_String("P_cplock") + "_" + object->type();
    format->setName(zel_UcString(name.asChar()));
    format->setUcUnit(zel_UcString());
    format->setUcUnitImperial(zel_UcString());
    format->setSheets(zel_TokenString("PGR_VOSKARE", ","));
    if (!elements->addFormat(format))
        delete format;
}

// The first "P_cplock" of an object: editable text with its two choices and "0" as standard value.
void storeNewLock(zel_PropertyObject* object)
{
    auto* value = new zel_Property("P_cplock", L"1", object);
    if (ow_PropertyDefinition* definition = value->definition()) {
        definition->setAccessTypeName(zel_String("EDITABLE"));
        definition->setDataTypeName(zel_String("TEXT"));
        definition->setStep(zel_TokenString("0%Nicht gesperrt:1%Gesperrt", ":"));
        definition->setStandardProperty(zel_UcString(L"0"), true);
    }
    if (!value->propertyFormat())
        makeLockFormat(object);
    object->setPropertyFrom(value);
    object->deleteProperty(value);
}

// Whether the plant is already a major (structure or composite) of one of the object's majors.
bool isAboveMajors(zel_PropertyObject* plant, zel_PropertyObject* object)
{
    const int both = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjects(majors, both, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        if (!isValid(majors.at(i)))
            continue;
        vc_Collection<zel_PropertyObject> above;
        majors.at(i)->collectMajorObjects(above, both, zel_TypeNumberList(), zel_TypeNumberList());
        if (holds(above, plant))
            return true;
    }
    return false;
}

// The winner of one type's candidates: the object named most often; none when two or more share the count.
zel_PropertyObject* majority(const std::vector<zel_PropertyObject*>& group)
{
    std::unordered_map<zel_PropertyObject*, int> counts;
    zel_PropertyObject* winner = nullptr;
    int best = 0;
    bool tie = false;
    for (zel_PropertyObject* candidate : group) {
        const int count = ++counts[candidate];
        if (count > best) {
            best = count;
            winner = candidate;
            tie = false;
        } else if (count == best && candidate != winner) {
            tie = true;
        }
    }
    return tie ? nullptr : winner;
}

// Calls visit with the graphic of every partner that a connection marker of the graphic is joined to; a branch
// marker on either side joins nothing.
template <class Visit>
void forEachJoinedGraphic(zel_XObjectGraphic* graphic, Visit&& visit)
{
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        if (!isValid(marker))
            continue;
        ow_model::guardAccess(marker, kUnit, __LINE__, [&] {
            if (isBranchMarker(marker))
                return;
            vc_Collection<zel_XConnectionMarker> partners;
            marker->getIndependentMarkers(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j) {
                zel_XConnectionMarker* partner = partners.at(j);
                if (!isValid(partner) || isBranchMarker(partner))
                    continue;
                if (zel_XObjectGraphic* other = partner->objectGraphic(); isValid(other))
                    visit(other);
            }
        });
    }
}

}  // namespace

// --- the auto-lock switch ------------------------------------------------------------------------------------------

void ConnectUtil::readAutoLockSetting()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return;
    if (zel_OwnedProperty lock{project, zel_UcString(L"CPLOCK")}) {
        autoLock = lock->boolValue();
        return;
    }
    autoLock = settings::CpAutoLock.on();
}

// --- the structure around a graphic ----------------------------------------------------------------------------

int ConnectUtil::collectConnectedStructure(zel_XObjectGraphic* graphic, vc_Collection<zel_PropertyObject>& candidates,
                                           vc_Collection<zel_PropertyObject>& connected, bool objectMode)
{
    candidates.clear();
    connected.clear();
    if (!isValid(graphic))
        return 0;
    if (objectMode) {
        zel_ObjectWithGraphic* owner = graphic->graphicObject();
        if (isValid(owner)) {
            vc_Collection<zel_ObjectWithGraphic> neighbours;
            owner->collectMarkerLinkedObjects(neighbours);
            for (std::uint32_t i = neighbours.count(); i-- > 0;) {
                zel_ObjectWithGraphic* neighbour = neighbours.at(i);
                if (!isValid(neighbour))
                    continue;
                ow_model::guardAccess(neighbour, kUnit, __LINE__, [&] {
                    vc_Collection<zel_PropertyObject> majors;
                    structureMajors(neighbour, majors);
                    for (std::uint32_t j = majors.count(); j-- > 0;)
                        candidates.appendIfAbsent(majors.at(j));
                    connected.appendIfAbsent(neighbour);
                });
            }
        }
    } else {
        forEachJoinedGraphic(graphic, [&](zel_XObjectGraphic* other) {
            zel_ObjectWithGraphic* neighbour = other->graphicObject();
            if (!isValid(neighbour))
                return;
            // One candidate for every pair of a neighbour and one of its majors: the vote counts them.
            structureMajors(neighbour, candidates);
            connected.appendIfAbsent(neighbour);
        });
    }
    removeExcluded(candidates, false);
    return 1;
}

int ConnectUtil::assignStructureFromConnections(zel_XObjectGraphic* graphic)
{
    if (!isValid(graphic))
        return 0;
    zel_ObjectWithGraphic* object = graphic->graphicObject();
    if (!isValid(object))
        return 0;
    if (typeIs(object, "ZEL-CABI"))
        return 1;
    if (typeIs(object, "ZEL-POLT")) {
        zel_ConnectionPoint* point = object->findConnectionPoint(zel_String("2"));
        if (!isValid(point) || !typeIs(point, "VCS-CPLC"))
            return 1;
        vc_Collection<zel_ConnectionPoint> partners;
        point->getConnectedPoints(partners);
        if (partners.count() == 0)
            return 1;
    }
    vc_Collection<zel_PropertyObject> candidates;
    vc_Collection<zel_PropertyObject> neighbours;
    if (!collectConnectedStructure(graphic, candidates, neighbours, false))
        return 0;
    const bool line = isLine(graphic);

    // A graphic connected to one object alone hangs under it as the link dependence says, lock or not.
    if (neighbours.count() == 1) {
        zel_PropertyObject* only = neighbours.at(0);
        zel_ObjectManager* objects = objectManager();
        if (const int kind = objects ? objects->dependentLinkKind(only, object) : 0)
            if (only->addSubObject(object, kind) == 1 && !line)
                setLinkOnConnection(object, kind);
    }
    if (candidates.count() == 0)
        return 1;

    HeldValue lock(object, kLockName);
    if (lock && lock->boolValue())
        return 1;

    const vc_Collection<zel_PropertyObject> own = filteredStructureMajors(object);
    const bool mayTakePipeLine = mayInheritPipeLine(object);

    // The candidates under which the object may go by a structure link.
    std::vector<zel_PropertyObject*> admitted;
    admitted.reserve(candidates.count());
    for (std::uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        const bool keep = isValid(candidate) && !isExcludedType(candidate) &&
                          (mayTakePipeLine || !typeIs(candidate, "ZEL-PLIN")) &&
                          mayAssign(candidate, object) == ow_LinkKind::STRUCTURE;
        admitted.push_back(keep ? candidate : nullptr);
    }

    // One vote per type, in the order the types first come; a line takes no second major of a type it has.
    std::vector<std::string> types;
    std::unordered_map<std::string, std::vector<zel_PropertyObject*>> groups;
    for (zel_PropertyObject* candidate : admitted) {
        if (!candidate)
            continue;
        const std::string type = candidate->type().asChar();
        auto& group = groups[type];
        if (group.empty())
            types.push_back(type);
        group.push_back(candidate);
    }
    bool linked = false;
    for (const std::string& type : types) {
        if (line && holdsType(own, zel_String(type.c_str())))
            continue;
        zel_PropertyObject* winner = majority(groups[type]);
        if (!winner || holds(own, winner))
            continue;
        if (typeIs(winner, "ZEL-PLNT") && settings::CheckMajorPlntAttach.on() && isAboveMajors(winner, object))
            continue;
        ow_KernelState& state = ow_GlobalContext::instance().kernelState();
        const bool quiet = state.setQuietAdd(true);
        winner->addSubObject(object, ow_LinkKind::STRUCTURE);
        state.setQuietAdd(quiet);
        graphic->refreshAllFromDrawing(false);
        linked = true;
    }

    if (autoLock) {
        try {
            if (lock) {
                lock->setValue(L"1");
                object->setProperty(lock.get(), true);
            } else {
                storeNewLock(object);
            }
        } catch (...) {
            // The lock is a convenience: the assignment made stays whatever became of it.
        }
    }
    lock.release();
    if (linked && !line)
        setLinkOnConnection(object, ow_LinkKind::STRUCTURE);
    return 1;
}

int ConnectUtil::assignStructureAroundGraphic(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    graphics.append(graphic);
    if (isValid(graphic)) {
        forEachJoinedGraphic(graphic, [&](zel_XObjectGraphic* other) { graphics.appendIfAbsent(other); });
    }
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        assignStructureFromConnections(graphics.at(i));
    return 1;
}

int ConnectUtil::assignStructureForGraphics(vc_Collection<zel_XCadObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (isValid(object) && object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer()))
            assignStructureAroundGraphic(static_cast<zel_XObjectGraphic*>(object));
    }
    return 1;
}

// --- after connecting and disconnecting ---------------------------------------------------------------------------

int ConnectUtil::shareStructureMajors(zel_PropertyObject* a, bool, zel_PropertyObject* b, bool)
{
    if (!isValid(a) || !isValid(b))
        return 0;
    if (a == b)
        return 1;
    zel_ObjectManager* objects = objectManager();
    if (!objects)
        return 0;
    const vc_Collection<zel_PropertyObject> majorsOfB = filteredStructureMajors(b);
    const vc_Collection<zel_PropertyObject> majorsOfA = filteredStructureMajors(a);
    const bool aMayTakePipeLine = mayInheritPipeLine(a);
    const bool bMayTakePipeLine = mayInheritPipeLine(b);
    int result = 1;
    for (std::uint32_t i = 0; i < majorsOfA.count(); ++i) {
        zel_PropertyObject* major = majorsOfA.at(i);
        if (major == b || holds(majorsOfB, major) || (typeIs(major, "ZEL-PLIN") && !bMayTakePipeLine))
            continue;
        if (const int kind = objects->mayAssign(major, b)) {
            major->addSubObject(b, kind);
            setLinkOnConnection(b, kind);
            result = 3;
        }
    }
    for (std::uint32_t i = 0; i < majorsOfB.count(); ++i) {
        zel_PropertyObject* major = majorsOfB.at(i);
        if (major == a || holds(majorsOfA, major) || (typeIs(major, "ZEL-PLIN") && !aMayTakePipeLine))
            continue;
        if (const int kind = objects->mayAssign(major, a)) {
            major->addSubObject(a, kind);
            setLinkOnConnection(a, kind);
            result = 2;
        }
    }
    return result;
}

int ConnectUtil::releaseStructureMajors(zel_PropertyObject* x, zel_PropertyObject* y)
{
    if (!isValid(x) || !isValid(y))
        return 0;
    if (x == y)
        return 1;
    zel_ObjectManager* objects = objectManager();
    if (!objects)
        return 0;
    vc_Collection<zel_PropertyObject> majorsOfX = filteredStructureMajors(x);
    const vc_Collection<zel_PropertyObject> majorsOfY = filteredStructureMajors(y);
    zel_UcString how;
    {
        HeldValue link(x, kLinkName);
        if (!link)
            return 1;
        how = link->value();
        if (how.length() > 0) {
            link->setValue(L"");
            x->setProperty(link.get(), true);
        }
    }
    int result = 1;
    if (how == L"S") {
        for (std::uint32_t i = 0; i < majorsOfY.count(); ++i) {
            zel_PropertyObject* major = majorsOfY.at(i);
            if (major == x)
                continue;
            for (std::uint32_t j = 0; j < majorsOfX.count(); ++j) {
                if (majorsOfX.at(j) != major)
                    continue;
                if (const int kind = objects->mayAssign(major, x)) {
                    major->removeSubObject(x, kind);
                    result = 2;
                }
            }
        }
    } else if (how == L"C") {
        x->collectMajorObjects(majorsOfX, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        if (majorsOfX.count() == 1 && isValid(majorsOfX.at(0))) {
            majorsOfX.at(0)->removeSubObject(x, ow_LinkKind::COMPOSITE);
            result = 2;
        }
    }
    return result;
}

// --- small operations -----------------------------------------------------------------------------------------------

void ConnectUtil::setLinkOnConnection(zel_PropertyObject* object, int32_t linkKind)
{
    if (!isValid(object))
        return;
    const wchar_t* how = linkKind == ow_LinkKind::STRUCTURE ? L"S" : L"C";
    HeldValue link(object, kLinkName);
    if (link) {
        link->setValue(how);
        object->setProperty(link.get(), true);
        return;
    }
    auto* value = new zel_Property("P_linkonconnection", how, object);
    object->setPropertyFrom(value);
    object->deleteProperty(value);
}

bool ConnectUtil::mayInheritPipeLine(zel_PropertyObject* object)
{
    if (!isValid(object))
        return false;
    vc_Collection<zel_PropertyObject> composites;
    object->collectMajorObjects(composites, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < composites.count(); ++i) {
        zel_PropertyObject* composite = composites.at(i);
        if (isValid(composite) && (typeIs(composite, "ZEL-PFIT") || typeIs(composite, "ZEL-MWAY")))
            return false;
    }
    return true;
}

int ConnectUtil::releaseConnectionLock(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return 0;
    zel_XObjectGraphic* graphic = marker->objectGraphic();
    if (!isValid(graphic))
        return 0;
    try {
        zel_ObjectWithGraphic* object = graphic->graphicObject();
        if (!isValid(object))
            return 1;
        HeldValue lock(object, kLockName);
        if (lock) {
            lock->setValue(L"0");
            object->setProperty(lock.get(), true);
        }
    } catch (...) {
        // Releasing the lock is best effort; the disconnection stands.
    }
    return 1;
}
