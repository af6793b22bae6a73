// The object's side of its connection points: making, taking, giving up, finding and listing points, the
// values that mirror them on the object ("CONNECTION_" values and values taken over from a point), the
// description of the present connections, and the points and connection sets of a copy.

#include "zel_ObjectWithGraphic.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kUnit = "OBJWGRA";

std::string pointNameOf(zel_ConnectionPoint* point)
{
    return win::wideToUtf8(point->name().asWChar());
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

struct PointMarks : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};

// A value taken over from a point gets the description that the point's type keeps for it on objects (the
// definition "<name>_OBJECTPROPDEF" of the point's type) when its own definition has no data type yet; the
// definition keeps its name, name number and object type.
void takeOverObjectDefinition(zel_ConnectionPoint* point, const zel_String& valueName, zel_Property* made)
{
    ow_PropertyDefinition* target = made->definition();
    if (!target || target->hasDataType())
        return;
    const std::string markerName = std::string(valueName.asChar()) + "_OBJECTPROPDEF";
    zel_Property marker(markerName.c_str(), L"", point);
    ow_PropertyDefinition* description = marker.definition();
    if (!description || description == target || !description->hasDataType())
        return;
    const zel_String name = target->name();
    const int nameNr = target->nameNr();
    const zel_String objectType = target->objectType();
    *target = *description;
    target->setName(name);
    target->setNameNr(nameNr);
    target->setObjectType(objectType);
}

}  // namespace

zel_ConnectionPoint* zel_ObjectWithGraphic::createConnectionPoint(const zel_String& name, const zel_String& typeCode)
{
    ow_model::DefaultDatabaseSwitch inDatabase(this);
    zel_String code = typeCode;
    ow_GlobalElements* elements = globalElements();
    if ((code.length() == 0) && elements) {
        const std::string own = type().asChar();
        zel_String* found = elements->connectionPointType(zel_String((own + "_" + name.asChar()).c_str()));
        if (!found)
            found = elements->connectionPointType(zel_String((own + "_DEFAULT").c_str()));
        if (found)
            code = *found;
    }
    zel_ConnectionPoint* templatePoint =
        (!(code.length() == 0) && elements) ? elements->connectionPoint(code) : nullptr;
    zel_ConnectionPoint* point = nullptr;
    if (checkPersistent())
        point = templatePoint ? new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint(*templatePoint)
                              : new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
    else
        point = templatePoint ? new zel_ConnectionPoint(*templatePoint) : new zel_ConnectionPoint;
    point->setName(zel_UcString(win::utf8ToWide(name.asChar()).c_str()));
    addConnectionPoint(point);
    return point;
}

void zel_ObjectWithGraphic::getConnectionPoints(vc_Collection<zel_ConnectionPoint>& points)
{
    for (std::size_t i = 0; i < pConnectionPoints.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>())
                points.append(point);
        });
}

zel_ConnectionPoint* zel_ObjectWithGraphic::findConnectionPoint(const zel_String& name)
{
    const std::string wanted = name.asChar();
    for (std::size_t i = 0; i < pConnectionPoints.size(); ++i) {
        zel_ConnectionPoint* found = nullptr;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>();
            if (point && pointNameOf(point) == wanted)
                found = point;
        });
        if (found)
            return found;
    }
    return nullptr;
}

void zel_ObjectWithGraphic::addConnectionPoint(zel_ConnectionPoint* point)
{
    if (!point || !prepareChange() || !point->prepareChange())
        return;
    if (zel_ObjectWithGraphic* owner = point->getGraphicObject())
        owner->removeConnectionPoint(point);
    pConnectionPoints.add(point);
    zel_ChangeNotices::current()->linkAdded(this, point, ow_LinkKind::CONNECTED);

    const std::string name = pointNameOf(point);
    const std::wstring wideName = point->name().asWChar();
    const std::string connectionName = "CONNECTION_" + name;
    if (zel_OwnedProperty value{this, zel_UcString(connectionName.c_str())}) {
        if (value->value().length() == 0) {
            value->setValue(wideName.c_str());
            setProperty(value.get(), true);
        }
    } else if (!typeIs(point, "VCS-CPSL")) {
        setPropertyText(vc_String(connectionName.c_str()), vc_String(wideName.c_str()), false);
    }

    if (!(typeIs(point, "VCS-CPLC") && startsWith(name, "EXTERNAL_"))) {
        vc_Collection<zel_Property> values;
        point->getProperties(values, 8);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* pointValue = values.at(i);
            if (!pointValue)
                continue;
            const zel_String valueName = pointValue->name();
            if (zel_OwnedProperty own{this, zel_UcString(valueName.asChar())}) {
                continue;
            }
            ow_model::DefaultDatabaseSwitch inDatabase(this);
            setPropertyText(vc_String(valueName.asChar()), vc_String(pointValue->value().asWChar()), false);
            zel_PropertyFormat* format = pointValue->propertyFormat();
            zel_OwnedProperty made(this, zel_UcString(valueName.asChar()));
            if (made)
                takeOverObjectDefinition(point, valueName, made.get());
            if (made && format && !made->propertyFormat()) {
                if (ow_GlobalElements* elements = globalElements()) {
                    auto* copy = static_cast<zel_PropertyFormat*>(format->copyPersistent());
                    if (copy) {
                        const std::string formatName = std::string(valueName.asChar()) + "_" + type().asChar();
                        copy->setName(zel_UcString(formatName.c_str()));
                        if (!elements->addFormat(copy))
                            delete copy;
                    }
                }
            }
        }
        point->deletePropertyList(values);
    }
    noteChangeDone();
    point->noteChangeDone();
}

void zel_ObjectWithGraphic::removeConnectionPoint(zel_ConnectionPoint* point)
{
    if (!point || !prepareChange() || !point->prepareChange())
        return;
    pConnectionPoints.remove(point);
    zel_ChangeNotices::current()->linkRemoved(this, point, ow_LinkKind::CONNECTED);
    const std::string connectionName = "CONNECTION_" + pointNameOf(point);
    if (zel_OwnedProperty value{this, zel_UcString(connectionName.c_str())}) {
        resetProperty(value.get());
    }
    noteChangeDone();
    point->noteChangeDone();
}

void zel_ObjectWithGraphic::collectConnectionPoints(vc_Collection<zel_PropertyObject>& objects,
                                                    vc_Collection<vc_TokenString>& descriptions)
{
    ow_model::guardAccess(this, kUnit, __LINE__, [&] {
        readLinkVector(pConnectionPoints.links());
        for (std::size_t i = 0; i < pConnectionPoints.size(); ++i) {
            zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>();
            if (!point)
                continue;
            BiLinkVstr<zel_ConnectionPoint>& partners = plantlinks::partnersOf(point);
            for (std::size_t j = 0; j < partners.size(); ++j) {
                zel_ConnectionPoint* partner = partners[j].as<zel_ConnectionPoint>();
                if (!partner)
                    continue;
                zel_ObjectWithGraphic* owner = plantlinks::ownerLinkOf(partner).get();
                if (!owner || owner == this)
                    continue;
                objects.append(owner);
                auto* description = new vc_TokenString(vc_String(L""), vc_String(L";"));
                description->addWord(vc_String(point->name().asWChar()));
                description->addWord(vc_String(partner->name().asWChar()));
                descriptions.append(description);
            }
        }
    });
}

bool zel_ObjectWithGraphic::connectPoints(zel_PropertyObject* other, const vc_String& ownPoint,
                                          const vc_String& otherPoint)
{
    if (!other || !other->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()))
        return false;
    zel_ConnectionPoint* own = findConnectionPoint(zel_String(win::wideToUtf8(ownPoint.asWChar()).c_str()));
    if (!own)
        return false;
    zel_ConnectionPoint* partner = static_cast<zel_ObjectWithGraphic*>(other)->findConnectionPoint(
        zel_String(win::wideToUtf8(otherPoint.asWChar()).c_str()));
    if (!partner)
        return false;
    own->connect(partner);
    return true;
}

int zel_ObjectWithGraphic::connectionSetObjectNumber()
{
    zel_OwnedProperty value(this, zel_UcString("CONSETOBJNUM"));
    if (!value)
        return 0;
    const int number = value->intValue();
    return number;
}

void zel_ObjectWithGraphic::setConnectionSetObjectNumber(unsigned number)
{
    if (zel_OwnedProperty value{this, zel_UcString("CONSETOBJNUM")}) {
        value->setIntValue(int(number));
        setProperty(value.get(), true);
        return;
    }
    setPropertyText(vc_String(L"CONSETOBJNUM"), vc_String(std::to_wstring(number).c_str()), false);
}

void zel_ObjectWithGraphic::collectMarkerLinkedObjects(vc_Collection<zel_ObjectWithGraphic>& objects)
{
    for (std::size_t i = 0; i < pConnectionPoints.size(); ++i)
        collectMarkerLinkedObjectsAt(i, objects);
}

void zel_ObjectWithGraphic::collectMarkerLinkedObjectsAt(std::size_t position,
                                                         vc_Collection<zel_ObjectWithGraphic>& objects)
{
    if (position >= pConnectionPoints.size())
        return;
    zel_ConnectionPoint* point = nullptr;
    if (!ow_model::guardAccess(this, kUnit, __LINE__,
                               [&] { point = pConnectionPoints[position].as<zel_ConnectionPoint>(); }) ||
        !point)
        return;
    BiLinkVstr<zel_XConnectionMarker>& marks = point->*(&PointMarks::pConMarks);
    for (std::size_t i = 0; i < marks.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = marks[i].as<zel_XConnectionMarker>();
            if (!marker)
                return;
            vc_Collection<zel_XConnectionMarker> linked;
            marker->getDependentMarkers(linked);
            marker->getIndependentMarkers(linked);
            for (std::uint32_t j = 0; j < linked.count(); ++j) {
                zel_XObjectGraphic* graphic = linked.at(j)->objectGraphic();
                zel_ObjectWithGraphic* owner = graphic ? graphic->graphicObject() : nullptr;
                if (owner)
                    objects.appendIfAbsent(owner);
            }
        });
}

void zel_ObjectWithGraphic::resetUnconnectedPointProperties()
{
    if (pObjGraphics.is_empty())
        return;
    for (std::size_t i = 0; i < pConnectionPoints.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>();
            if (!point || !plantlinks::partnersOf(point).is_empty() || !(point->*(&PointMarks::pConMarks)).is_empty())
                return;
            const std::string connectionName = "CONNECTION_" + pointNameOf(point);
            if (zel_OwnedProperty value{this, zel_UcString(connectionName.c_str())}) {
                resetProperty(value.get());
            }
            vc_Collection<zel_Property> values;
            point->getProperties(values, 8);
            for (std::uint32_t j = 0; j < values.count(); ++j)
                if (zel_OwnedProperty own{this, zel_UcString(values.at(j)->name().asChar())}) {
                    resetProperty(own.get());
                }
            point->deletePropertyList(values);
        });
}

void zel_ObjectWithGraphic::changeHook(ObjectPairMap& pairs)
{
    zel_PropertyObject::changeHook(pairs);
    auto* source = dynamic_cast<zel_ObjectWithGraphic*>(pairs.firstOf(this));
    if (!source)
        return;
    const ow_KernelState& state = ow_KernelState::instance();
    for (std::size_t i = 0; i < source->pConnectionPoints.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_ConnectionPoint* point = source->pConnectionPoints[i].as<zel_ConnectionPoint>();
            if (!point || pairs.secondOf(point))
                return;
            const std::string name = pointNameOf(point);
            if (typeIs(point, "VCS-CPLC") || startsWith(name, "EXTERNAL_"))
                return;
            zel_ConnectionPoint* fresh = nullptr;
            if (state.isLoidCopy())
                fresh = dynamic_cast<zel_ConnectionPoint*>(loidCopyPartner(point, this));
            if (fresh) {
                addConnectionPoint(fresh);
            } else {
                ow_model::DefaultDatabaseSwitch inDatabase(this);
                fresh = point->copyPersistent();
                if (fresh) {
                    pairs.add(point, fresh, false);
                    addConnectionPoint(fresh);
                }
            }
            if (!fresh || !startsWith(name, "CSET") || !typeIs(this, "ZEL-CSET"))
                return;
            BiLinkVstr<zel_ConnectionPoint>& partners = plantlinks::partnersOf(point);
            for (std::size_t j = partners.size(); j-- > 0;)
                ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                    zel_ConnectionPoint* partner = partners[j].as<zel_ConnectionPoint>();
                    zel_ObjectWithGraphic* member = partner ? partner->getGraphicObject() : nullptr;
                    if (!member)
                        return;
                    auto* target = dynamic_cast<zel_ObjectWithGraphic*>(pairs.secondOf(member));
                    if (!target && state.checkMode() == 0)
                        target = member;
                    if (!target)
                        return;
                    if (zel_ConnectionPoint* there = target->findConnectionPoint(zel_String(name.c_str())))
                        fresh->connect(there);
                });
        });
    for (std::size_t i = 0; i < source->pLayoutGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XLayoutGraphic* layout = source->pLayoutGraphics[i].as<zel_XLayoutGraphic>();
            if (!layout)
                return;
            if (auto* copy = dynamic_cast<zel_XLayoutGraphic*>(pairs.secondOf(layout)))
                addLayoutGraphic(copy);
        });
}
