// Source unit OPROPOBJ: the property object, its identity, option bits and managers, and its stored layout.
// The stored values by name are read in zel_PropertyObject_values.cpp, changed (with the change protocol)
// in zel_PropertyObject_change.cpp; what the three share is in zel_PropertyObject_detail.h.
//
// The object's kind, its state and its switches are bits of pOptions; the kinds 0 to 9 are stored under other
// codes (kStoredCodeOfKind).

#include "zel_PropertyObject.h"
#include "zel_PropertyObject_detail.h"

#include "OwHyperlinkManager.h"
#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "win_codepage.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_FirstWordBuiltIns.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>

using namespace zel_schema;

namespace {

// The kind numbers 0 to 9 are stored under other codes.
constexpr int kStoredCodeOfKind[10] = {0, 2, 1, 4, 5, 6, 7, 3, 8, 9};
constexpr int kKindOfStoredCode[10] = {0, 2, 1, 7, 3, 4, 5, 6, 8, 9};

// The type codes for which a change of the check-out mark or the write
// protection is remembered for the database network.
bool isRememberedType(const char* type)
{
    static const char* const kTypes[] = {"Project",  "CadDrawing", "ZEL-RDOC", "ZEL-REPO",
                                         "VCS-DGRP", "VCS-REVI",   "VCS-TITL"};
    for (const char* candidate : kTypes)
        if (std::strcmp(type, candidate) == 0)
            return true;
    return false;
}

}  // namespace

namespace zel_PropertyObject_cpp {

// The access test of an access-controlled object, the user manager's: the
// object's "P_access" list against the user, the user's groups and roles.
bool userIsRefused(zel_PropertyObject* object)
{
    return ow_ManagerServices::current().isAccessDenied(object, object->getPropertyValue(L"P_access"));
}

}  // namespace zel_PropertyObject_cpp

// --- construction --------------------------------------------------------------------------------

zel_PropertyObject::zel_PropertyObject() : pTypeNr(0), pLoid1(0), pLoid2(0), pOptions(0), pAccessStruct(nullptr)
{
    initialize();
}

zel_PropertyObject::zel_PropertyObject(const zel_UcString& name)
    : pTypeNr(0), pLoid1(0), pLoid2(0), pOptions(0), pAccessStruct(nullptr)
{
    initialize();
    pUcName = name;
    pName = win::wideToUtf8(name.asWChar()).c_str();
}

zel_PropertyObject::zel_PropertyObject(_V_ACT* act)
    : zel_PersistentObject(act), pType(act), pName(act), pUcName(act), pProperties(act)
{}

void zel_PropertyObject::initialize()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_PropertyObject>::Pointer()->vppConstruct(this);
    // The option word starts at 0, so object state 2 and kind 0 leave it
    // as it is.
    pAccessStruct = nullptr;
    pOptions = 0;
    pTypeNr = 0;
    pLoid1 = 0;
    pLoid2 = 0;
    zel_ChangeNotices::current()->objectCreated(this);
}

zel_PropertyObject::~zel_PropertyObject() noexcept(false)
{
    // A container of copies must not keep a link to an object that is gone.
    ow_GlobalContext::instance().takeOutOfCurrentContainer(this);
    zel_ChangeNotices::current()->objectDeleted(this, false, true);
    pAccessStruct = nullptr;
}

// --- identity ----------------------------------------------------------------------------------------

o_2b zel_PropertyObject::typeNumber()
{
    if (pTypeNr != 0)
        return pTypeNr;
    if (pType.length() == 0)
        return 0;
    ow_TypeManager* manager = typeManager();
    // The number is kept in the object once it is read: no change of the
    // user's.
    const zel_ChangeNotices::ReadRecords keeping;
    if (!manager || !prepareChange())
        return pTypeNr;
    // Within a batch of new objects a code keeps the number it got first.
    zel_creation::Batch* batch = zel_creation::current();
    if (batch)
        if (const int known = zel_creation::knownTypeNumber(*batch, manager, pType); known != 0) {
            pTypeNr = o_2b(known);
            return pTypeNr;
        }
    pTypeNr = manager->typeNumber(pType);
    if (batch)
        zel_creation::rememberTypeNumber(*batch, manager, pType, pTypeNr);
    return pTypeNr;
}

void zel_PropertyObject::resetTypeNumber()
{
    if (checkPersistent())
        dirty();
    pTypeNr = 0;
}

int zel_PropertyObject::kindCode() const
{
    const int code = pOptions & kKindBits;
    return code < 10 ? kKindOfStoredCode[code] : 0;
}

void zel_PropertyObject::setKindCode(int kind)
{
    const int code = kind >= 1 && kind <= 9 ? kStoredCodeOfKind[kind] : 0;
    const o_4b wanted = (pOptions & ~kKindBits) | code;
    if (wanted == pOptions || !prepareChange())
        return;
    pOptions = wanted;
    noteChangeDone();
}

zel_String* zel_PropertyObject::typeCopy() const
{
    return new zel_String(pType);
}

const zel_UcString& zel_PropertyObject::name() const
{
    return pUcName;
}

void zel_PropertyObject::setName(const zel_UcString& name)
{
    if (name == pUcName || !prepareChange())
        return;
    // The name is not the object's own string (that one is equal and ended
    // above): its wide form, asked once for the notice and the own string,
    // stays valid while the notice is recorded and the own one is set.
    const wchar_t* const before = pUcName.asWChar();
    const wchar_t* const wide = name.asWChar();
    zel_ChangeNotices::current()->propertyChanged(this, "P_name", before, wide, 0);
    pUcName = wide;
    pName = win::wideToUtf8(wide).c_str();
    if (!viewStringUnbuilt())
        setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    noteChangeDone();
}

// --- option bits -----------------------------------------------------------------------------------

void zel_PropertyObject::setOption(int mask, bool on)
{
    if (hasOption(mask) == on || !prepareChange())
        return;
    if (on)
        pOptions |= mask;
    else
        pOptions &= ~mask;
    noteChangeDone();
}

void zel_PropertyObject::raiseRevisionFlags()
{
    if (hasOption(kRevisionFlags) && !hasBothRevisionFlags() && prepareChange()) {
        pOptions |= kRevisionFlags;
        noteChangeDone();
    }
}

void zel_PropertyObject::setCheckOutMark(bool on)
{
    if (hasCheckOutMark() == on)
        return;
    if (isRememberedType(pType.asChar()) && is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        theDatabase().rememberObject(static_cast<zel_WorldObject*>(this), false);
    setOption(kCheckOutMark, on);
}

void zel_PropertyObject::setWriteProtected(bool on)
{
    if (isReadOnly() == on)
        return;
    if (isRememberedType(pType.asChar()) && is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        theDatabase().rememberObject(static_cast<zel_WorldObject*>(this), false);
    setOption(kWriteProtected, on);
}

void zel_PropertyObject::setActiveCheckOut(bool on)
{
    if (isActiveCheckOut() == on)
        return;
    setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    setOption(kActiveCheckOut, on);
}

bool zel_PropertyObject::is3dLocked() const
{
    return hasOption(k3dLocked);
}

void zel_PropertyObject::set3dLocked(bool locked)
{
    if (is3dLocked() == locked || !prepareChange())
        return;
    setOption(k3dLocked, locked);
    zel_ChangeNotices::current()->propertyChanged(this, "LOCK3D", locked ? "0" : "1", locked ? "1" : "0", 0);
}

bool zel_PropertyObject::isReadOnly()
{
    if (hasOption(kWriteProtected))
        return true;
    return hasOption(kAccessControlled) && userIsRefused(this);
}

bool zel_PropertyObject::isAccessDenied()
{
    return hasOption(kAccessControlled) && userIsRefused(this);
}

bool zel_PropertyObject::mayEdit(int rights)
{
    if (ow_KernelState::instance().isReadOnly() || hasCheckOutMark() || isReadOnly())
        return false;
    if (rights == 0)
        return true;
    return ow_ManagerServices::current().holdsRightOf(rights);
}

int zel_PropertyObject::objectState() const
{
    switch (pOptions & 0xf00) {
    case 0x100:
        return 3;
    case 0x200:
        return 0;
    case 0x300:
        return 1;
    default:
        return 2;
    }
}

// --- the managers of the object's database -------------------------------------------------------

ow_accessData* zel_PropertyObject::accessData()
{
    // The record is kept in memory only; one that the database object has
    // dropped since (disconnection, end of session) is looked up again.
    ow_Database& db = theDatabase();
    auto* cached = static_cast<ow_accessData*>(pAccessStruct);
    if (cached && db.accessRecords().indexOf(cached) >= 0)
        return cached;
    // Within a batch of new objects the record is the one an earlier object
    // of the same database got: the record of a database is found by its
    // name, and the call connects and disconnects nothing.
    zel_creation::Batch* batch = zel_creation::current();
    std::string database;
    if (batch && db.isSessionOpen() && checkPersistent()) {
        try {
            if (char* remote = PLink::fromLoid(getloid()).findremoteobj()) {
                database = remote;
                std::free(remote);
            }
        } catch (...) {
            // The ordinary way meets the failure again and reports it.
            database.clear();
        }
        if (!database.empty()) {
            if (auto* known = static_cast<ow_accessData*>(zel_creation::knownAccessRecord(*batch, database));
                known && db.accessRecords().indexOf(known) >= 0) {
                pAccessStruct = known;
                return known;
            }
        }
    }
    ow_accessData* record = db.accessDataOf(this);
    pAccessStruct = record;
    // Kept only when the record is the one of that database (its name
    // begins with the database's: a failed look-up answers another one).
    if (!database.empty() && record &&
        record->name.wstr().rfind(std::wstring(database.begin(), database.end()), 0) == 0)
        zel_creation::rememberAccessRecord(*batch, database, record);
    return record;
}

vc_String zel_PropertyObject::databaseName()
{
    const ow_accessData* record = accessData();
    return record ? record->name : vc_String();
}

ow_PropertyManager* zel_PropertyObject::propertyManager()
{
    const ow_accessData* record = accessData();
    return record ? record->propertyManager : nullptr;
}

ow_TypeManager* zel_PropertyObject::typeManager()
{
    const ow_accessData* record = accessData();
    return record ? record->typeManager : nullptr;
}

ow_GlobalElements* zel_PropertyObject::globalElements()
{
    const ow_accessData* record = accessData();
    return record ? record->globalElements : nullptr;
}

ow_GraphicEntryManager* zel_PropertyObject::graphicEntryManager()
{
    const ow_accessData* record = accessData();
    return record ? record->graphicEntryManager : nullptr;
}

zel_PropertyObject* zel_PropertyObject::project()
{
    return nullptr;
}

ow_CheckPrjManager* zel_PropertyObject::checkPrjManager()
{
    zel_PropertyObject* owner = project();
    // A project that names itself as its project answers for itself.
    if (!owner || owner == this)
        return nullptr;
    return owner->checkPrjManager();
}

// --- hooks that classes with graphics and plant objects fill ------------------------------------

void zel_PropertyObject::takeOverCreationData(const zel_PropertyObject*) {}

void zel_PropertyObject::collectConnectionPoints(vc_Collection<zel_PropertyObject>&, vc_Collection<vc_TokenString>&) {}

bool zel_PropertyObject::connectPoints(zel_PropertyObject*, const vc_String&, const vc_String&)
{
    return false;
}

void zel_PropertyObject::collectGraphics(vc_Collection<zel_PersistentObject>&, vc_Collection<vc_LinkAction>&) {}

int zel_PropertyObject::addSubObject(zel_PropertyObject* object, int)
{
    if (!object)
        return 0;
    // The object and its majors: a small first block.
    vc_SSPCollection<zel_PropertyObject> done(8);
    object->recalculate(done, true, true, true);
    return 1;
}

int zel_PropertyObject::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    return zel_PropertyObject::addSubObject(object, linkKind);
}

bool zel_PropertyObject::hasDependents()
{
    return true;
}

void zel_PropertyObject::recalculate(vc_SSPCollection<zel_PropertyObject>&, bool, bool, bool) {}

// --- stored layout -----------------------------------------------------------------------------------

int zel_PropertyObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PropertyObject> p(obj);
    zel_PropertyObject* s = p.get();
    if (!s)
        return 8804;
    // 2 of the base, 3 for each text, 1 for each other attribute.
    setCount(ctx, PClassObject<zel_PropertyObject>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeNr, "pTypeNr", 2, 1, "o_2b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pType, "pType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid1, "pLoid1", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid2, "pLoid2", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOptions, "pOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProperties, "pProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAccessStruct, "pAccessStruct", 8, 1, "o_ptr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_PropertyObject, 10)

bool zel_admitsType(const zel_TypeNumberList& types, zel_PropertyObject* object)
{
    return types.count() == 0 || types.indexOf(object->typeNumber()) >= 0;
}
zel_OwnedProperty::zel_OwnedProperty(zel_PropertyObject* owner, const zel_UcString& name)
    : m_owner(owner), m_value(owner ? owner->getProperty(name) : nullptr)
{}

zel_OwnedProperty& zel_OwnedProperty::operator=(zel_OwnedProperty&& other)
{
    if (this != &other) {
        reset();
        m_owner = other.m_owner;
        m_value = other.release();
    }
    return *this;
}

void zel_OwnedProperty::reset()
{
    zel_Property* value = release();
    if (!value)
        return;
    if (m_owner)
        m_owner->deleteProperty(value);
    else
        delete value;
}

void zel_OwnedProperty::reset(zel_Property* value)
{
    reset();
    m_value = value;
}
