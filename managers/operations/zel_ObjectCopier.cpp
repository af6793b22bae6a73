// Source unit UCOPYOBJ: copies of objects, structures and closed sets, the
// identity exchange of check-out and check-in copies, deleting copies and
// cutting the links that leave a set.

#include "zel_ObjectCopier.h"

#include "ObjectPairMap.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <typeinfo>

namespace {

constexpr const char kCopierUnit[] = "UCOPYOBJ";
// Sub objects copied along: structure and composite, every type, every level.
constexpr const char kCopySpec[] = "dummy;SUB;STRUCTURE,COMPOSITE;;;;;";
// Sub objects deleted with a copy: structure links only.
constexpr const char kDeleteSpec[] = "dummy;SUB;STRUCTURE;;;;;";

zel_PropertyObject* asPropertyObject(zel_PersistentObject* object)
{
    return dynamic_cast<zel_PropertyObject*>(object);
}

// A stored copy in the object's own class, without its links; null when it
// cannot be made.
zel_PersistentObject* storedCopyOf(zel_PersistentObject* object)
{
    try {
        // A document's own copy carries its file name and contents, which the plain object's copy leaves
        // out; the other classes of their own are made first and take the plain object's copy.
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        if (world && !dynamic_cast<ow_Document*>(world))
            if (zel_WorldObject* made = zel_ObjectManager::newOfSameClass(world))
                return made->copyFrom(*world);
        return static_cast<const zel_PersistentObject*>(object)->copyPersistent();
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kCopierUnit, __LINE__);
    } catch (...) {
        ow_model::reportAccessFailure(object, kCopierUnit, __LINE__, 1);
    }
    return nullptr;
}

// The stored copy with the copy options carried out on it; null when it
// cannot be made.
zel_PersistentObject* copyWithOptions(zel_PersistentObject* object, const vc_String& options)
{
    zel_PersistentObject* copy = storedCopyOf(object);
    if (copy && !options.isEmpty())
        if (zel_PropertyObject* target = asPropertyObject(copy))
            zel_ObjectCopier::applyResetOptions(target, options);
    return copy;
}

zel_WorldObject* viewAsWorldObject(zel_PersistentObject* object)
{
    try {
        if (object && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
            return static_cast<zel_WorldObject*>(object);
    } catch (const PError&) {
        // Left out of the result.
    }
    return nullptr;
}

// The sub objects of an object by one of the fixed specifications, without the object itself.
void collectBySpec(zel_PropertyObject* object, const char* spec, vc_Collection<zel_PropertyObject>& result)
{
    ow_model::guardAccess(object, kCopierUnit, __LINE__,
                          [&] { object->collectObjectsBySpec(result, zel_TokenString(spec, ";"), 0); });
}

void reportInCatch(int line)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportFormatted(L"%s  ( %s / %d )", zel_LangInterface::langStr(vc_String(L"ERROR_IN_CATCH")).asWChar(),
                               vc_String(kCopierUnit).asWChar(), line);
}

// The current project, and with copies in the definition database the
// session's default database, as they were at the start of a copy run.
class CopyRunScope {
public:
    CopyRunScope(bool inDefinitionDatabase, bool restoreDatabase)
        : m_project(ow_GlobalContext::instance().currentProject()),
          m_restoreDatabase(restoreDatabase || inDefinitionDatabase)
    {
        ow_Database& db = theDatabase();
        if (m_restoreDatabase)
            m_database = db.defaultDatabaseName();
        if (inDefinitionDatabase) {
            db.setDefaultDatabase(db.definitionDbName());
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        }
    }
    ~CopyRunScope()
    {
        if (m_restoreDatabase && !m_database.isEmpty())
            theDatabase().setDefaultDatabase(m_database);
        ow_GlobalContext::instance().setCurrentProject(m_project, false);
    }
    CopyRunScope(const CopyRunScope&) = delete;
    CopyRunScope& operator=(const CopyRunScope&) = delete;

private:
    zel_PropertyObject* m_project;
    bool m_restoreDatabase;
    vc_String m_database;
};

void clearStateOf(zel_PersistentObject* copy)
{
    if (zel_PropertyObject* object = asPropertyObject(copy))
        ow_model::guardAccess(object, kCopierUnit, __LINE__, [&] { object->setObjectState(0); });
}

// Each object once, then the sub objects the walk of spec finds below it,
// each of those once too, in the order found.
template <class Element>
void gatherWithSubObjects(const vc_Collection<zel_PropertyObject>& objects, const char* spec,
                          vc_Collection<Element>& gathered)
{
    vc_SSPCollection<zel_PropertyObject> seen;
    auto take = [&](zel_PropertyObject* object) {
        if (object && !seen.contains(object)) {
            seen.insert(object);
            gathered.append(object);
        }
    };
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        take(object);
        vc_Collection<zel_PropertyObject> subs;
        collectBySpec(object, spec, subs);
        for (std::uint32_t s = 0; s < subs.count(); ++s)
            take(subs.at(s));
    }
}

}  // namespace

zel_ObjectCopier::zel_ObjectCopier() = default;
zel_ObjectCopier::~zel_ObjectCopier() = default;

zel_ObjectCopier& zel_ObjectCopier::operator=(const vc_TokenString& excludedTypes)
{
    vc_TokenString::operator=(excludedTypes);
    return *this;
}

zel_ObjectCopier& zel_ObjectCopier::global()
{
    static zel_ObjectCopier copier;
    return copier;
}

zel_ObjectCopier& zel_ObjectCopier::setKeepIdentity(bool on)
{
    m_keepIdentity = on;
    return *this;
}

zel_ObjectCopier& zel_ObjectCopier::setBlockRecover(bool on)
{
    m_blockRecover = on;
    return *this;
}

void zel_ObjectCopier::linkCopies(vc_Collection<zel_PersistentObject>& sources,
                                  vc_Collection<zel_PersistentObject>& copies,
                                  const vc_SSPCollection<zel_PersistentObject>* skipped)
{
    ObjectPairMap pairs(sources, copies);
    if (skipped)
        pairs.setSkipSet(*skipped);
    relink(pairs);
    sources.clear();
    copies.clear();
    copies.reserve(pairs.count());
    sources.reserve(pairs.count());
    for (std::uint32_t i = 0; i < pairs.count(); ++i)
        if (pairs.secondAt(i)) {
            sources.append(pairs.firstAt(i));
            copies.append(pairs.secondAt(i));
        }
}

zel_PersistentObject* zel_ObjectCopier::storedCopy(zel_PersistentObject* object)
{
    return object ? storedCopyOf(object) : nullptr;
}

void zel_ObjectCopier::relink(ObjectPairMap& pairs, void (*beforeEach)(void*, std::uint32_t, std::uint32_t),
                              void* context)
{
    // The hooks may copy further objects along (parts that were not copied,
    // objects filed under a dependent copy): their pairs are appended and
    // their hooks run in turn.
    for (std::uint32_t i = 0; i < pairs.count(); ++i) {
        if (beforeEach)
            beforeEach(context, i, pairs.count());
        zel_PersistentObject* copy = pairs.secondAt(i);
        if (copy)
            ow_model::guardAccess(
                copy, kCopierUnit, __LINE__, [&] { copy->changeHook(pairs); }, 1);
    }
}

void zel_ObjectCopier::copyObjects(const vc_Collection<zel_PropertyObject>& objects,
                                   vc_Collection<zel_WorldObject>& result, bool inDefinitionDatabase,
                                   bool withSubObjects, const vc_String& options)
{
    CopyRunScope scope(inDefinitionDatabase, false);
    const bool excluding = wordNumber() > 0;
    for (std::uint32_t n = 0; n < objects.count(); ++n) {
        zel_PropertyObject* object = objects.at(n);
        if (!object)
            continue;
        zel_PersistentObject* copy = copyWithOptions(object, options);
        if (!copy)
            continue;
        vc_Collection<zel_PersistentObject> sources;
        vc_Collection<zel_PersistentObject> copies;
        vc_SSPCollection<zel_PersistentObject> skipped;
        sources.append(object);
        copies.append(copy);
        if (withSubObjects) {
            vc_Collection<zel_PropertyObject> subs;
            collectBySpec(object, kCopySpec, subs);
            sources.reserve(subs.count() + 1);
            copies.reserve(subs.count() + 1);
            for (std::uint32_t i = 0; i < subs.count(); ++i) {
                zel_PropertyObject* sub = subs.at(i);
                if (!sub || sub == object)
                    continue;
                if (excluding && hasWord(vc_String(sub->type().asChar()))) {
                    // Neither copied nor paired: the hooks leave it alone.
                    skipped.insert(sub);
                    continue;
                }
                if (zel_PersistentObject* subCopy = storedCopyOf(sub)) {
                    sources.append(sub);
                    copies.append(subCopy);
                }
            }
        }
        linkCopies(sources, copies, skipped.count() ? &skipped : nullptr);
        if (inDefinitionDatabase)
            for (std::uint32_t i = 0; i < copies.count(); ++i)
                clearStateOf(copies.at(i));
        if (!options.isEmpty())
            deleteRevisionCopies(copies, options);
        for (std::uint32_t i = 0; i < copies.count(); ++i)
            if (zel_WorldObject* world = viewAsWorldObject(copies.at(i)))
                result.append(world);
    }
}

void zel_ObjectCopier::copyObjectsWithSubObjects(const vc_Collection<zel_PropertyObject>& objects,
                                                 vc_Collection<zel_WorldObject>& result, bool inDefinitionDatabase,
                                                 const vc_String& options)
{
    copyObjects(objects, result, inDefinitionDatabase, true, options);
}

zel_WorldObject* zel_ObjectCopier::copyObjectWithSubObjects(zel_PropertyObject* object, bool inDefinitionDatabase,
                                                            const vc_String& options)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    vc_Collection<zel_WorldObject> result;
    copyObjects(objects, result, inDefinitionDatabase, true, options);
    return result.count() ? result.at(0) : nullptr;
}

zel_WorldObject* zel_ObjectCopier::copyObject(zel_PropertyObject* object, bool inDefinitionDatabase,
                                              const vc_String& options)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    vc_Collection<zel_WorldObject> result;
    copyObjects(objects, result, inDefinitionDatabase, false, options);
    return result.count() ? result.at(0) : nullptr;
}

void zel_ObjectCopier::copyObjectSet(const vc_Collection<zel_PersistentObject>& objects,
                                     vc_Collection<zel_PersistentObject>& result,
                                     vc_Collection<zel_PersistentObject>& copies, const vc_String& options)
{
    vc_Collection<zel_PersistentObject> sources;
    vc_Collection<zel_PersistentObject> made;
    sources.reserve(objects.count());
    made.reserve(objects.count());
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PersistentObject* object = objects.at(i);
        if (!object)
            continue;
        zel_PersistentObject* copy = copyWithOptions(object, options);
        if (!copy)
            continue;
        sources.append(object);
        made.append(copy);
    }
    linkCopies(sources, made, nullptr);
    if (m_keepIdentity)
        for (std::uint32_t i = 0; i < made.count(); ++i) {
            try {
                zel_PropertyObject* source = asPropertyObject(sources.at(i));
                zel_PropertyObject* copy = asPropertyObject(made.at(i));
                if (source && copy)
                    copy->setLoidFromObject(source);
            } catch (const PError& error) {
                ow_model::reportDatabaseException(error, kCopierUnit, __LINE__);
            }
        }
    copies.clear();
    copies.appendAll(made);
    if (!options.isEmpty())
        deleteRevisionCopies(copies, options);
    // The property-object copies go in front of the result, in copying order.
    vc_Collection<zel_PersistentObject> front;
    vc_Collection<zel_PersistentObject> rest;
    for (std::uint32_t i = 0; i < copies.count(); ++i)
        (asPropertyObject(copies.at(i)) ? front : rest).append(copies.at(i));
    front.appendAll(result);
    result.clear();
    result.appendAll(front);
    copies.clear();
    copies.appendAll(rest);
}

void zel_ObjectCopier::copyStructure(const vc_Collection<zel_PropertyObject>& objects,
                                     vc_Collection<zel_PersistentObject>& result, bool inDefinitionDatabase,
                                     const vc_String& options)
{
    CopyRunScope scope(inDefinitionDatabase, true);
    vc_Collection<zel_PersistentObject> set;
    gatherWithSubObjects(objects, kCopySpec, set);
    vc_Collection<zel_PersistentObject> others;
    copyObjectSet(set, result, others, options);
    if (inDefinitionDatabase)
        for (std::uint32_t i = 0; i < result.count(); ++i)
            if (dynamic_cast<zel_ObjectWithGraphic*>(result.at(i)))
                clearStateOf(result.at(i));
}

void zel_ObjectCopier::copyForCheckTransfer(const vc_Collection<zel_PropertyObject>& sources,
                                            vc_Collection<zel_PropertyObject>& copies,
                                            zel_PropertyObject* targetProject, const vc_String& options, int mode)
{
    ow_KernelState& state = ow_KernelState::instance();
    const int oldMode = state.checkMode();
    state.setCheckMode(2);
    auto* target = dynamic_cast<zel_Project*>(targetProject);
    vc_Collection<zel_PersistentObject> firsts;
    vc_Collection<zel_PersistentObject> seconds;
    firsts.reserve(sources.count());
    seconds.reserve(sources.count());
    for (std::uint32_t i = 0; i < sources.count(); ++i) {
        zel_PropertyObject* source = sources.at(i);
        if (!source)
            continue;
        zel_PropertyObject* copy = nullptr;
        if (target && dynamic_cast<zel_Project*>(source)) {
            copy = target;
        } else {
            copy = asPropertyObject(storedCopyOf(source));
            if (copy) {
                if (!options.isEmpty())
                    applyResetOptions(copy, options);
                const int kind = copy->kindCode();
                if (target && kind > 0 && kind != 7)
                    ow_model::guardAccess(target, kCopierUnit, __LINE__, [&] { target->addWorldObject(copy); });
            }
        }
        firsts.append(source);
        seconds.append(copy);
    }
    {
        ObjectPairMap pairs(firsts, seconds);
        for (std::uint32_t i = 0; i < pairs.count(); ++i) {
            zel_PersistentObject* copy = pairs.secondAt(i);
            // The target project stands in for a project and is no copy.
            if (copy && copy != target)
                ow_model::guardAccess(
                    copy, kCopierUnit, __LINE__, [&] { copy->changeHook(pairs); }, 1);
        }
    }
    state.setCheckMode(oldMode);
    for (std::uint32_t i = 0; i < firsts.count(); ++i) {
        auto* source = static_cast<zel_PropertyObject*>(firsts.at(i));
        auto* copy = static_cast<zel_PropertyObject*>(seconds.at(i));
        copies.append(copy);
        if (!copy || copy == target)
            continue;
        ow_model::guardAccess(source, kCopierUnit, __LINE__, [&] {
            if (mode == 1) {
                if (source->hasCheckOutMark()) {
                    copy->setCheckOutMark(false);
                    source->setWriteProtected(true);
                }
                if (source->loid1() != 0) {
                    source->repairLoid();
                    copy->setLoids(source->loid1(), source->loid2());
                } else {
                    copy->setLoidFromObject(source);
                }
            } else if (mode == 2) {
                source->setLoidFromObject(copy);
                copy->setLoids(source->loid1(), source->loid2());
            }
        });
    }
}

void zel_ObjectCopier::deleteCopies(vc_Collection<zel_PropertyObject>& copies, bool releaseCounters, bool checkSap)
{
    vc_Collection<zel_PropertyObject> working;
    gatherWithSubObjects(copies, kDeleteSpec, working);
    zel_ObjectDeleter deleter;
    if (m_blockRecover)
        deleter.setBlockRecover(true);
    for (std::uint32_t i = working.count(); i-- > 0;) {
        zel_PropertyObject* object = working.at(i);
        // An earlier deletion may have taken it with its parent.
        if (!object || !theDatabase().isValidObject(object, true))
            continue;
        try {
            deleter.deleteObject(object, 0, releaseCounters, false, checkSap);
        } catch (...) {
            reportInCatch(__LINE__);
        }
    }
    copies.clear();
}

void zel_ObjectCopier::cutOutsideLinks(const vc_Collection<zel_PropertyObject>& objects,
                                       const vc_Collection<zel_PropertyObject>& inside)
{
    const zel_TypeNumberList all;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        for (int kind : {ow_LinkKind::PROJECT, ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            vc_Collection<zel_PropertyObject> majors;
            object->collectMajorObjects(majors, kind, all, all);
            for (std::uint32_t m = 0; m < majors.count(); ++m)
                if (zel_PropertyObject* major = majors.at(m); major && objects.indexOf(major) == -1)
                    major->removeSubObject(object, kind);
        }
        for (int kind :
             {ow_LinkKind::PROJECT, ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE, ow_LinkKind::CONNECTED}) {
            vc_Collection<zel_PropertyObject> subs;
            object->collectSubObjects(subs, kind, all, all);
            for (std::uint32_t s = 0; s < subs.count(); ++s)
                if (zel_PropertyObject* sub = subs.at(s); sub && objects.indexOf(sub) == -1)
                    object->removeSubObject(sub, kind);
        }
    }
    for (std::uint32_t i = 0; i < inside.count(); ++i) {
        zel_PropertyObject* object = inside.at(i);
        if (!object || typeid(*object) != typeid(zel_ConnectionPoint))
            continue;
        auto* point = static_cast<zel_ConnectionPoint*>(object);
        vc_Collection<zel_ConnectionPoint> partners;
        point->getConnectedPoints(partners);
        for (std::uint32_t p = partners.count(); p-- > 0;)
            if (zel_ConnectionPoint* partner = partners.at(p); partner && inside.indexOf(partner) == -1)
                point->disconnect(partner);
    }
}

void zel_ObjectCopier::deleteCopy(zel_PropertyObject* copy, bool releaseCounters, bool checkSap)
{
    vc_Collection<zel_PropertyObject> one;
    one.append(copy);
    deleteCopies(one, releaseCounters, checkSap);
}

bool zel_ObjectCopier::migrateObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& from,
                                      const vc_String& to)
{
    if (!dom)
        return false;
    PLinkVstr links;
    try {
        // The session's dirty objects stay dirty through the preparation.
        ow_DirtyHelper keepDirty;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (zel_PropertyObject* object = objects.at(i))
                links.add(object);
    } catch (const PError&) {
        reportInCatch(__LINE__);
        return false;
    }
    try {
        PLinkVstr failed;
        dom->migrateobjs(links, from.asChar(), to.asChar(), &failed);
        return true;
    } catch (...) {
        reportInCatch(__LINE__);
    }
    return false;
}
