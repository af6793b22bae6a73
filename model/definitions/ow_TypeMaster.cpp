// Source unit owtypemaster: ow_TypeMaster, the world objects of one type in
// one project.

#include "ow_TypeMaster.h"

#include "ObjectPairMap.h"
#include "PDOM.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_WalkList.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace zel_schema;

namespace {

const char kTypeMasterUnit[] = "owtypemaster";

// The link vector of a two-way link, changed on this side only: the repairs
// drop entries whose other side already disagrees.
struct OneSided : PBiLinkVstr {
    static PLinkVstr& of(PBiLinkVstr& links) { return links.*(&OneSided::uvstr); }
};
struct OneSidedLink : PBiLink {
    static PLink& of(PBiLink& link) { return link.*(&OneSidedLink::ulink); }
};

zel_ChangeNotices* updates()
{
    return zel_ChangeNotices::current();
}

}  // namespace

ow_TypeMaster::ow_TypeMaster()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_TypeMaster>::Pointer()->vppConstruct(this);
}

ow_TypeMaster::ow_TypeMaster(const zel_String& type)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_TypeMaster>::Pointer()->vppConstruct(this);
    setType(type.asChar());
}

ow_TypeMaster::ow_TypeMaster(_V_ACT* act) : zel_PropertyObject(act), pProject(act), pWorldObjects(act) {}

ow_TypeMaster::~ow_TypeMaster() noexcept(false)
{
    zel_Project* owner = nullptr;
    try {
        owner = pProject.get();
    } catch (...) {
        reportCaughtException(kTypeMasterUnit, __LINE__);
    }
    for (std::size_t i = pWorldObjects.size(); i-- > 0;) {
        try {
            zel_WorldObject* object = pWorldObjects.relative(i);
            if (!object) {
                pWorldObjects.shift_over_index(i);
                continue;
            }
            pWorldObjects.remove(object);
            updates()->linkRemoved(this, object, ow_LinkKind::STRUCTURE);
            if (owner)
                updates()->linkRemoved(owner, object, ow_LinkKind::STRUCTURE);
            delete object;
        } catch (...) {
            reportCaughtException(kTypeMasterUnit, __LINE__);
        }
    }
    if (owner)
        owner->removeTypeMaster(this);
}

void ow_TypeMaster::addWorldObject(zel_WorldObject* object)
{
    if (!object || !object->checkPersistent())
        return;
    ow_TypeMaster* previous = object->pTypeMaster.get();
    if (previous == this)
        return;
    if (previous)
        previous->removeWorldObject(object);
    if (!prepareChange() || !object->prepareChange())
        return;
    pWorldObjects.add(object);
    updates()->linkAdded(this, object, ow_LinkKind::STRUCTURE);
    zel_Project* owner = nullptr;
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
        owner = project();
        if (owner)
            updates()->linkAdded(owner, object, ow_LinkKind::STRUCTURE);
    });
    if (owner && ow_GlobalContext::instance().kernelState().checkMode() != 2)
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__,
                              [&] { object->assignCounters(vc_String(owner->type().asChar()), false); });
    noteChangeDone();
    object->noteChangeDone();
}

bool ow_TypeMaster::removeWorldObject(zel_WorldObject* object)
{
    if (!object)
        return false;
    if (!prepareChange() || !object->prepareChange())
        return true;
    if (pWorldObjects.locate_index_of(object) < 0) {
        noteChangeDone();
        object->noteChangeDone();
        return false;
    }
    pWorldObjects.remove(object);
    updates()->linkRemoved(this, object, ow_LinkKind::STRUCTURE);
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
        if (zel_Project* owner = project())
            updates()->linkRemoved(owner, object, ow_LinkKind::STRUCTURE);
    });
    noteChangeDone();
    object->noteChangeDone();
    return true;
}

void ow_TypeMaster::collectWorldObjects(vc_Collection<zel_PropertyObject>& result)
{
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
        const ow_model::WalkList objects(pWorldObjects.links(), PClassObject<zel_WorldObject>::Pointer(),
                                         [&](const PLinkVstr& links) {
                                             if (!dom)
                                                 return;
                                             const std::string database = databaseName().asChar();
                                             dom->greadobjs(links, database.c_str(), dom->get_default_lock());
                                         });
        for (std::size_t i = 0; i < pWorldObjects.size(); ++i)
            ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
                PObject* found = objects.at(i);
                result.append(found ? static_cast<zel_WorldObject*>(found) : pWorldObjects.relative(i));
            });
    });
}

void ow_TypeMaster::readWorldObjectsOf(const std::vector<ow_TypeMaster*>& masters)
{
    if (!dom)
        return;
    // The LOIDs by the masters' databases in their order; those in memory
    // the read itself passes over.
    std::vector<std::pair<std::string, std::vector<odb::Loid>>> missing;
    for (ow_TypeMaster* master : masters) {
        if (master == nullptr || master->pWorldObjects.size() == 0)
            continue;
        const PLinkVstr& links = master->pWorldObjects.links();
        const std::string database = master->databaseName().asChar();
        auto into = std::find_if(missing.begin(), missing.end(), [&](const auto& d) { return d.first == database; });
        if (into == missing.end())
            into = missing.insert(missing.end(), {database, {}});
        const odb::Loid* loids = links.loids();
        for (std::size_t i = 0; i < links.size(); ++i)
            if (loids[i] != 0)
                into->second.push_back(loids[i]);
    }
    for (const auto& [database, loids] : missing) {
        if (loids.empty())
            continue;
        PLinkVstr links;
        links.set_bytes(loids.data(), loids.size() * sizeof(odb::Loid));
        try {
            dom->greadobjs(links, database.c_str(), dom->get_default_lock());
        } catch (const PError&) {
            // Each master's own read meets the failure again and reports it.
        }
    }
}

void ow_TypeMaster::updateCadHandles()
{
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i)
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
            if (zel_WorldObject* object = pWorldObjects.relative(i))
                object->sendGraphicHandles();
        });
}

zel_WorldObject* ow_TypeMaster::findWorldObjectByLoids(int32_t first, int32_t second)
{
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        zel_WorldObject* found = nullptr;
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
            zel_WorldObject* object = pWorldObjects.relative(i);
            if (object && object->loid2() != 0 && object->loid1() == first && object->loid2() == second)
                found = object;
        });
        if (found)
            return found;
    }
    return nullptr;
}

void ow_TypeMaster::collectMatchingObjects(const zel_TokenString& names, const zel_UcTokenString& values,
                                           vc_Collection<zel_PropertyObject>& result)
{
    // Only names that have a definition for this type restrict the match.
    struct Wanted {
        zel_UcString name;
        zel_UcString value;
    };
    std::vector<Wanted> wanted;
    ow_PropertyManager* manager = propertyManager();
    const int count = names.wordNumber();
    for (int i = 0; i < count; ++i) {
        const zel_String name = names.word(i);
        if (!manager || !manager->definition(name.asChar(), type().asChar()))
            continue;
        wanted.push_back({zel_UcString(name.asChar()), values.word(i)});
    }
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
            zel_WorldObject* object = pWorldObjects.relative(i);
            if (!object)
                return;
            for (const Wanted& w : wanted) {
                zel_OwnedProperty value(object, w.name);
                const bool differs = value && !(value->value() == w.value);
                value.reset();
                if (differs)
                    return;
            }
            result.append(object);
        });
    }
}

int ow_TypeMaster::firstObjectKindCode()
{
    int kind = 0;
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
        if (pWorldObjects.size() > 0)
            if (zel_WorldObject* object = pWorldObjects.relative(0))
                kind = object->kindCode();
    });
    return kind;
}

int ow_TypeMaster::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    if (!pProject.is_null() && pProject.link().is_pinned())
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__,
                              [&] { pProject.get()->zel_PropertyObject::refresh(refreshed); });
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        if (!pWorldObjects[i].is_pinned())
            continue;
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
            if (zel_WorldObject* object = pWorldObjects.relative(i))
                object->zel_PropertyObject::refresh(refreshed);
        });
    }
    return result;
}

void ow_TypeMaster::changeHook(ObjectPairMap& pairs)
{
    zel_PropertyObject::changeHook(pairs);
    // This is the copy: it joins the copy of its source's project when that was copied too, else (outside a
    // check run's copy) the source's project itself.
    auto* source = dynamic_cast<ow_TypeMaster*>(pairs.firstOf(this));
    if (!source)
        return;
    zel_Project* sourceProject = source->project();
    if (!sourceProject)
        return;
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
        if (auto* copiedProject = dynamic_cast<zel_Project*>(pairs.secondOf(sourceProject)))
            copiedProject->addTypeMaster(this);
        else if (ow_GlobalContext::instance().kernelState().checkMode() == 0)
            sourceProject->addTypeMaster(this);
    });
}

bool ow_TypeMaster::clean(bool repair, int checkLinks)
{
    bool result = zel_PropertyObject::clean(repair, checkLinks);
    PLinkVstr& entries = OneSided::of(pWorldObjects);
    std::vector<zel_WorldObject*> strays;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        zel_WorldObject* object = nullptr;
        try {
            object = pWorldObjects.relative(i);
        } catch (...) {
        }
        if (!object) {
            result = true;
            if (repair) {
                dirty();
                entries.remove_at(i--);
            }
            continue;
        }
        if (checkLinks == 0)
            continue;
        ow_TypeMaster* named = nullptr;
        try {
            named = object->pTypeMaster.get();
        } catch (...) {
        }
        if (named == this)
            continue;
        // The object names another type master (or none): it is not ours,
        // whatever repair says.
        result = true;
        if (checkLinks == 2)
            strays.push_back(object);
        dirty();
        entries.remove_at(i--);
    }
    if (repair && !strays.empty()) {
        dirty();
        for (zel_WorldObject* object : strays) {
            object->dirty();
            pWorldObjects.add(object);
        }
    }
    if (pProject.is_null())
        return result;
    try {
        zel_Project* owner = pProject.get();
        if (owner && !owner->pTypeMasters.contains(this)) {
            result = true;
            if (repair) {
                dirty();
                OneSidedLink::of(pProject).clear();
            }
            if (checkLinks == 2) {
                dirty();
                owner->dirty();
                owner->pTypeMasters.add(this);
            }
        }
    } catch (...) {
        result = true;
        if (repair) {
            dirty();
            OneSidedLink::of(pProject).clear();
        }
    }
    return result;
}

void ow_TypeMaster::collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions)
{
    zel_PropertyObject::collectGraphics(objects, actions);
    std::unordered_set<const zel_PersistentObject*> held;
    held.reserve(objects.count());
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        held.insert(objects.at(i));
    for (std::size_t i = pWorldObjects.size(); i-- > 0;) {
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] {
            zel_WorldObject* object = pWorldObjects.relative(i);
            if (held.insert(object).second)
                objects.append(object);
        });
    }
}

zel_Project* ow_TypeMaster::project()
{
    zel_Project* owner = nullptr;
    ow_model::guardAccess(this, kTypeMasterUnit, __LINE__, [&] { owner = pProject.get(); });
    return owner;
}

zel_Property* ow_TypeMaster::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_PropertyObject::getProperty(name))
        return value;
    if (name == L"P_project") {
        zel_Project* owner = project();
        return owner ? new zel_Property("P_project", owner->name().asWChar(), this) : nullptr;
    }
    zel_Property* value = nullptr;
    const zel_UcTokenString words(name, L".");
    if (words.word(0) == L"P_project" && !pProject.is_null())
        ow_model::guardAccess(this, kTypeMasterUnit, __LINE__,
                              [&] { value = pProject.get()->getProperty(words.withoutWord(0)); });
    return value;
}

int ow_TypeMaster::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_TypeMaster> p(obj);
    ow_TypeMaster* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_TypeMaster>::Pointer(), 21);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pProject, "pProject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pWorldObjects, "pWorldObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_TypeMaster, 58)

// The inverse pairs of the two-way links this class declares.
const int ow_TypeMaster::s_pairWorldObjects =
    register_bilink_inverse(PClassObject<ow_TypeMaster>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
                            memberOffset(&ow_TypeMaster::pWorldObjects), memberOffset(&zel_WorldObject::pTypeMaster));
