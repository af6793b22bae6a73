// Source unit OWRLDOBJ: zel_WorldObject, its construction and its stored layout, its defaults, copies,
// refresh, clean-up and destruction, and its walks over structure, composite, document and article links.

#include "zel_WorldObject.h"

#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_TypeMaster.h"
#include "ow_WalkList.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_PresenceIndex.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "vc_sortColl.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

using namespace zel_schema;

namespace {

constexpr const char* kWorldObjectUnit = "OWRLDOBJ";
// A structure list this long with a type filter is filtered by the database.
constexpr std::size_t kQueryThreshold = 1000;

zel_ChangeNotices* updates()
{
    return zel_ChangeNotices::current();
}

// Reads the objects of a link list that are not in memory yet with one request (the engine passes over
// those it has).
void readGroup(zel_PropertyObject* owner, const PLinkVstr& links)
{
    if (links.size() == 0 || !dom || links.all_cached() || !owner->accessData())
        return;
    const std::string db = owner->databaseName().asChar();
    dom->greadobjs(links, db.empty() ? nullptr : db.c_str(), dom->get_default_lock(), 0, 0);
}

// The group read of a walk list that is known to miss objects.
void readMissing(zel_PropertyObject* owner, const PLinkVstr& links)
{
    if (!dom || !owner->accessData())
        return;
    const std::string db = owner->databaseName().asChar();
    dom->greadobjs(links, db.empty() ? nullptr : db.c_str(), dom->get_default_lock(), 0, 0);
}

zel_WorldObject* worldObjectAt(const PBiLinkVstr& links, std::size_t i)
{
    return links[i].as<zel_WorldObject>();
}

// The world object of entry i of a walk list: as the engine found it in
// memory, else taken by the link.
zel_WorldObject* walkObjectAt(const ow_model::WalkList& objects, const PBiLinkVstr& links, std::size_t i)
{
    if (PObject* found = objects.at(i))
        return static_cast<zel_WorldObject*>(found);
    return worldObjectAt(links, i);
}

struct TypeMasterAccess : ow_TypeMaster {
    using ow_TypeMaster::pWorldObjects;
};

// Whether the type master lists the object among its world objects.
bool typeMasterHolds(ow_TypeMaster* master, const zel_WorldObject* object)
{
    return (master->*(&TypeMasterAccess::pWorldObjects)).contains(object);
}

}  // namespace

// --- construction -------------------------------------------------------------------------------------

zel_WorldObject::zel_WorldObject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_WorldObject>::Pointer()->vppConstruct(this);
    initDefaults(true);
}

zel_WorldObject::zel_WorldObject(bool registerInProject)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_WorldObject>::Pointer()->vppConstruct(this);
    initDefaults(registerInProject);
}

zel_WorldObject::zel_WorldObject(const zel_String& type, int kind)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_WorldObject>::Pointer()->vppConstruct(this);
    setType(type.asChar());
    setKindCode(kind);
    initDefaults(true);
}

zel_WorldObject::zel_WorldObject(const zel_WorldObject& other) : zel_ObjectWithGraphic()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_WorldObject>::Pointer()->vppConstruct(this);
    copyFrom(other);
    if (!ow_KernelState::instance().isCopying()) {
        const vc_String user = vc_Environment::userName();
        for (const char* name : {"P_creationuser", "P_updateuser"}) {
            zel_Property* value = new zel_Property(name, user.asWChar(), this);
            setPropertyFrom(value);
            deleteProperty(value);
        }
    }
    registerWithCurrentProject();
}

zel_WorldObject::zel_WorldObject(_V_ACT* act)
    : zel_ObjectWithGraphic(act), pCalculationProperties(act), pReadOnlyProperties(act), pArticle(act),
      pTypeMaster(act), pStructureObjects(act), pCompositeMajorObjects(act), pWorldObjects(act),
      pCompositeSubObjects(act)
{}

void zel_WorldObject::initDefaults(bool registerInProject)
{
    if (kindCode() == 0)
        setKindCode(2);
    setCanLink(true);
    setCanHaveArticle(true);
    // Only the constructors come here: the object is a plain world object
    // then (whatever class is being made), without article or structure
    // objects, so its getProperty answers these names from stored and
    // standard values alone (tested name by name): they are set the short
    // way, with the same result as setPropertyText.
    static const zel_UcString kNone(L"");
    // Marks a view string that is not built yet.
    static const zel_UcString kViewNotBuilt(L"$empty$");
    // The library name and the user's name: within a batch as the call's
    // first object found them.
    const zel_UcString* library = nullptr;
    const zel_UcString* user = nullptr;
    std::unique_ptr<zel_UcString> ownLibrary;
    std::unique_ptr<zel_UcString> ownUser;
    // In a batch the names and texts are the same for every object of the
    // call: the batch's texts (which it keeps unchanged) and constants.
    static const char kDefaultsToken = 0;
    const void* token = nullptr;
    if (zel_creation::Batch* batch = zel_creation::current()) {
        zel_creation::newObjectTexts(*batch, library, user);
        token = &kDefaultsToken;
    } else {
        ownLibrary = std::make_unique<zel_UcString>(zel_LangInterface::langStr(vc_String(L"defaultbib")).asWChar());
        ownUser = std::make_unique<zel_UcString>(vc_Environment::userName().asWChar());
        library = ownLibrary.get();
        user = ownUser.get();
    }
    static const char* const kNames[] = {"DEFAULTOBJBIB",     "P_creationuser", "P_updateuser",       "P_comment",
                                         "P_revisioncomment", "P_shortname",    "DEFAULTOBJECTCOUNT", "P_viewstring"};
    const zel_UcString* const texts[] = {library, user, user, &kNone, &kNone, &kNone, &kNone, &kViewNotBuilt};
    // Without a library name the library value is left out.
    const std::size_t first = library->length() == 0 ? 1 : 0;
    setNewObjectTexts(kNames + first, texts + first, std::size(kNames) - first, token);
    if (registerInProject)
        registerWithCurrentProject();
    else
        pTypeMaster.clear();
}

void zel_WorldObject::registerWithCurrentProject()
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (!current || ow_KernelState::instance().checkMode() != 0 ||
        !current->is_instance_of(PClassObject<zel_Project>::Pointer())) {
        pTypeMaster.clear();
        return;
    }
    // One access record holds one database name: the names are compared
    // only for two records.
    const ow_accessData* own = accessData();
    const ow_accessData* project = current->accessData();
    const bool same = own == project ? true : databaseName() == current->databaseName();
    if (same)
        static_cast<zel_Project*>(current)->addWorldObject(this);
}

bool zel_WorldObject::answersStoredText(const char* name, const zel_UcString& text)
{
    // getProperty asks the article first and, for a name without "P_", a
    // space object above; "P_name" and "P_type" are not stored values. A
    // derived class may answer names of its own.
    if (typeid(*this) != typeid(zel_WorldObject) || !pArticle.is_null() || std::strncmp(name, "P_", 2) != 0 ||
        std::strcmp(name, "P_name") == 0 || std::strcmp(name, "P_type") == 0)
        return false;
    // A text with "$" holds value parts (or a formula) that reading takes
    // apart; an empty one may be filled in by a counter.
    if (text.length() == 0 || text.contains(L"$"))
        return false;
    const ow_Property* stored = storedValueInMemory(name);
    if (!stored || !(stored->ucValue() == text))
        return false;
    // The value is answered as it is stored: no link or calculation takes its
    // place, and no rule hides it (the rule would be asked for a value).
    const ow_PropertyDefinition* definition = stored->definitionInMemory();
    if (!definition || definition->isRuleControlled())
        return false;
    const int access = definition->accessType();
    return access == ow_PropertyAccessType::EDITABLE || access == ow_PropertyAccessType::READONLY ||
           access == ow_PropertyAccessType::NOOVERWRITE;
}

template <class Visit>
void zel_WorldObject::walkStructureObjects(Visit&& visit)
{
    if (pStructureObjects.size() == 0)
        return;
    const ow_model::WalkList objects(pStructureObjects.links(), PClassObject<zel_WorldObject>::Pointer());
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i)
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            if (zel_WorldObject* major = walkObjectAt(objects, pStructureObjects, i))
                visit(major);
        });
}

zel_Property* zel_WorldObject::plainNameValue(zel_PropertyObject* object, const zel_UcString& name,
                                              const std::string& narrow)
{
    const wchar_t* wide = name.asWChar();
    if (typeid(*object) != typeid(zel_WorldObject) || (wide[0] == L'P' && wide[1] == L'_') ||
        std::wcschr(wide, L'.') != nullptr)
        return object->getProperty(name);
    auto* self = static_cast<zel_WorldObject*>(object);
    // Graphics add their drawings to the majors a space object is looked for in.
    if (self->pObjGraphics.size() != 0)
        return self->getProperty(name);
    // getProperty's steps for such a name. The built-ins of this class and of
    // its bases all have "P_" in front or a dot (the graphics' "CadDrawing"
    // and "CadGraphic" answer only with one), so once the article, a space
    // object above and the stored and standard values have no answer, none
    // comes.
    if (zel_Property* value = self->articleValue(name))
        return value;
    if (self->pStructureObjects.size() > 0) {
        // Every major is taken as collectMajorObjects takes it; only the first
        // space among them is asked.
        zel_WorldObject* space = nullptr;
        self->walkStructureObjects([&](zel_WorldObject* major) {
            if (!space && major->type() == "VCS-SPCE")
                space = major;
        });
        if (space)
            if (zel_Property* value = plainNameValue(space, name, narrow)) {
                value->setReadOnly(true);
                return self->evaluated(value);
            }
    }
    bool answered = false;
    zel_Property* value = self->storedOrStandardValue(narrow, answered);
    if (!value)
        return nullptr;
    // A linked value whose link leads nowhere has no value at all.
    zel_Property* result = self->calculatedValue(name, value);
    return result ? self->evaluated(result) : nullptr;
}

// --- destruction -----------------------------------------------------------------------------------------

zel_WorldObject::~zel_WorldObject() noexcept(false)
{
    // A stored default object leaves the session's object manager's list first, so that the list keeps no link
    // to an object that is gone.
    if (checkPersistent() && objectState() == 0)
        zel_ObjectManagerRules::current().removeDefaultObject(this);
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        if (ow_TypeMaster* master = pTypeMaster.get())
            master->removeWorldObject(this);
    });
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        if (zel_WorldObject* major = pCompositeMajorObjects.get()) {
            updates()->linkRemoved(major, this, ow_LinkKind::COMPOSITE);
            major->removeSubObject(this, ow_LinkKind::COMPOSITE);
        }
    });
    for (std::size_t i = pCompositeSubObjects.size(); i-- > 0;) {
        if (i >= pCompositeSubObjects.size())
            continue;
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            zel_WorldObject* part = worldObjectAt(pCompositeSubObjects, i);
            if (!part || !part->prepareChange())
                return;
            updates()->linkRemoved(this, part, ow_LinkKind::COMPOSITE);
            pCompositeSubObjects.remove(part);
            delete part;
        });
    }
    for (std::size_t i = pStructureObjects.size(); i-- > 0;) {
        if (i >= pStructureObjects.size())
            continue;
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            zel_WorldObject* major = worldObjectAt(pStructureObjects, i);
            if (!major)
                return;
            updates()->linkRemoved(major, this, ow_LinkKind::STRUCTURE);
            // The structure object is told first (it may hand the object to a drawing's area or plant once
            // it knows what it holds), then the link goes.
            major->detachObject(this, nullptr);
            major->removeSubObject(this, ow_LinkKind::STRUCTURE);
        });
    }
}

// --- small operations ----------------------------------------------------------------------------------------

int zel_WorldObject::defaultObjectCount()
{
    zel_OwnedProperty value(this, zel_UcString("DEFAULTOBJECTCOUNT"));
    if (!value)
        return 0;
    const int count = value->value().asInt();
    return count;
}

int zel_WorldObject::objectState() const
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

const zel_UcString& zel_WorldObject::name() const
{
    if (pArticle.is_null())
        return pUcName;
    const zel_UcString* articleName = nullptr;
    auto* self = const_cast<zel_WorldObject*>(this);
    ow_model::guardAccess(self, kWorldObjectUnit, __LINE__, [&] {
        if (ow_Article* article = pArticle.as<ow_Article>())
            if (article->name().length() > 0)
                articleName = &article->name();
    });
    return articleName ? *articleName : pUcName;
}

zel_PropertyObject* zel_WorldObject::project()
{
    if (pTypeMaster.is_null())
        return nullptr;
    zel_PropertyObject* found = nullptr;
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        if (ow_TypeMaster* master = pTypeMaster.get())
            found = master->project();
    });
    return found;
}

bool zel_WorldObject::hasArticle()
{
    if (pArticle.is_null())
        return false;
    bool readable = false;
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] { readable = pArticle.as<ow_Article>() != nullptr; });
    return readable;
}

bool zel_WorldObject::hasDependents()
{
    if (!pCompositeSubObjects.is_empty() || !pWorldObjects.is_empty())
        return true;
    return zel_ObjectWithGraphic::hasDependents();
}

void zel_WorldObject::set3dLockWithParts(bool lock)
{
    set3dLocked(lock);
    vc_Collection<zel_PropertyObject> subs;
    const zel_TypeNumberList none;
    collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, none, none);
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        if (sub->is_instance_of(PClassObject<zel_CadDrawing>::Pointer()))
            continue;
        sub->set3dLocked(lock);
        if (!sub->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
            continue;
        // The 3D graphics of the sub are drawn again as a whole, locked or not: their layers follow the lock.
        auto* world = static_cast<zel_WorldObject*>(sub);
        for (std::size_t g = 0; g < world->pObjGraphics.size(); ++g)
            ow_model::guardAccess(nullptr, kWorldObjectUnit, __LINE__, [&] {
                zel_XObjectGraphic* graphic = world->pObjGraphics[g].as<zel_XObjectGraphic>();
                if (graphic && graphic->getGraphicKey().getReality() == zel_GraphicKey::Real3D)
                    graphic->setOption(zel_XCadObject::Moved | zel_XCadObject::UpdatePending, true);
            });
    }
}

// --- copies ----------------------------------------------------------------------------------------------------

zel_WorldObject* zel_WorldObject::copyFrom(const zel_WorldObject& source)
{
    if (&source == this || !prepareChange())
        return this;
    pCalculationProperties.set_size_bytes(0);
    pReadOnlyProperties.set_size_bytes(0);
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        if (source.pArticle.is_null())
            return;
        // An article of another database is shared through this database's article manager: the copy links
        // the equal article of its own database.
        ow_Article* article = source.pArticle.as<ow_Article>();
        ow_ArticleManager* manager = getArticleManager();
        ow_Article* shared =
            article && manager && manager->checkPersistent() ? manager->getSharedArticle(article) : article;
        if (shared && shared->checkPersistent())
            pArticle = shared;
    });
    copyContents(source);
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        auto& from = const_cast<zel_WorldObject&>(source);
        for (std::size_t i = 0; i < from.pReadOnlyProperties.size(); ++i) {
            ow_Property* stored = from.pReadOnlyProperties[i].get();
            if (!stored)
                continue;
            zel_Property probe(&from, stored);
            if (zel_OwnedProperty own{this, zel_PropertyObject::getProperty(zel_UcString(probe.name().asChar()))}) {
                if (own->storedProperty())
                    pReadOnlyProperties.add(own->storedProperty());
            }
        }
    });
    noteChangeDone();
    return this;
}

zel_WorldObject* zel_WorldObject::clone() const
{
    return new zel_WorldObject(*this);
}

zel_WorldObject* zel_WorldObject::copyPersistent() const
{
    try {
        return new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kWorldObjectUnit, __LINE__);
    }
    return nullptr;
}

namespace {
// The parts of source, deep-copied by copy, linked as parts of target.
template <class Copy>
void copyParts(const zel_WorldObject* source, zel_WorldObject* target, const BiLinkVstr<zel_WorldObject>& parts,
               BiLinkVstr<zel_WorldObject>& targetParts, Copy copy)
{
    for (std::size_t i = 0; i < parts.size(); ++i)
        ow_model::guardAccess(const_cast<zel_WorldObject*>(source), kWorldObjectUnit, __LINE__, [&] {
            zel_WorldObject* part = worldObjectAt(parts, i);
            if (!part)
                return;
            auto* partCopy = static_cast<zel_WorldObject*>(copy(part));
            if (!partCopy)
                return;
            targetParts.add(partCopy);
            updates()->linkAdded(target, partCopy, ow_LinkKind::COMPOSITE);
        });
}
}  // namespace

zel_PersistentObject* zel_WorldObject::cloneOrSelf(zel_PersistentObject* target) const
{
    auto* copy = static_cast<zel_WorldObject*>(target ? target : clone());
    if (!copy)
        return nullptr;
    copyParts(this, copy, pCompositeSubObjects, copy->pCompositeSubObjects,
              [](zel_WorldObject* part) { return part->cloneOrSelf(nullptr); });
    return copy;
}

zel_PersistentObject* zel_WorldObject::copyPersistentOrSelf(zel_PersistentObject* target) const
{
    auto* copy = static_cast<zel_WorldObject*>(target ? target : copyPersistent());
    if (!copy)
        return nullptr;
    copyParts(this, copy, pCompositeSubObjects, copy->pCompositeSubObjects,
              [](zel_WorldObject* part) { return part->copyPersistentOrSelf(nullptr); });
    return copy;
}

// --- refresh and clean-up ---------------------------------------------------------------------------------

int zel_WorldObject::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_ObjectWithGraphic::refresh(refreshed);
    if (result != 1)
        return result;
    auto refreshLink = [&](const PLink& link) {
        if (link.is_null() || !link.is_pinned())
            return;
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__,
                              [&] { link.as<zel_PersistentObject>()->refresh(refreshed); });
    };
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i)
        refreshLink(pStructureObjects[i]);
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i)
        refreshLink(pWorldObjects[i]);
    refreshLink(pTypeMaster.link());
    for (std::size_t i = 0; i < pCompositeSubObjects.size(); ++i)
        refreshLink(pCompositeSubObjects[i]);
    refreshLink(pCompositeMajorObjects.link());
    return result;
}

namespace {

template <class T>
T* readAs(const PLink& link)
{
    try {
        return link.as<T>();
    } catch (...) {
        return nullptr;
    }
}

// One list of world objects whose far side must hold owner: pointsBack answers that for an entry. With
// duplicates, an earlier entry of an object that occurs again is dropped.
bool cleanWorldList(zel_WorldObject* owner, BiLinkVstr<zel_WorldObject>& links, bool repair, int linkCheck,
                    bool (*pointsBack)(zel_WorldObject* entry, zel_WorldObject* owner), bool dropDuplicates)
{
    bool found = false;
    std::vector<zel_WorldObject*> setAside;
    std::unordered_set<odb::Loid> later;
    for (std::size_t i = links.size(); i-- > 0;) {
        if (i >= links.size())
            continue;
        const odb::Loid loid = links[i].loid();
        zel_WorldObject* entry = readAs<zel_WorldObject>(links[i]);
        if (!entry) {
            found = true;
            if (repair)
                plantlinks::removeOneSided(owner, links, i);
            continue;
        }
        if (linkCheck == 0)
            continue;
        if (dropDuplicates && !later.insert(loid).second) {
            found = true;
            plantlinks::removeOneSided(owner, links, i);
            continue;
        }
        bool back = false;
        try {
            back = pointsBack(entry, owner);
        } catch (...) {
            back = false;
        }
        if (!back) {
            found = true;
            plantlinks::removeOneSided(owner, links, i);
            if (linkCheck == 2)
                setAside.push_back(entry);
        }
    }
    if (repair && !setAside.empty()) {
        owner->dirty();
        for (zel_WorldObject* entry : setAside) {
            entry->dirty();
            links.add(entry);
        }
    }
    return found;
}

// Entries of a list of stored values whose value object is gone.
bool cleanValueList(zel_WorldObject* owner, LinkVstr<ow_Property>& links, bool repair)
{
    bool found = false;
    for (std::size_t i = links.size(); i-- > 0;) {
        if (readAs<ow_Property>(links[i]))
            continue;
        found = true;
        if (repair) {
            owner->dirty();
            links.remove_at(i);
        }
    }
    return found;
}

}  // namespace

bool zel_WorldObject::clean(bool repair, int linkCheck)
{
    bool found = zel_ObjectWithGraphic::clean(repair, linkCheck);
    found = cleanWorldList(
                this, pStructureObjects, repair, linkCheck,
                [](zel_WorldObject* e, zel_WorldObject* o) { return e->pWorldObjects.contains(o); }, false) ||
            found;
    found = cleanWorldList(
                this, pWorldObjects, repair, linkCheck,
                [](zel_WorldObject* e, zel_WorldObject* o) { return e->pStructureObjects.contains(o); }, true) ||
            found;
    found = cleanWorldList(
                this, pCompositeSubObjects, repair, linkCheck,
                [](zel_WorldObject* e, zel_WorldObject* o) { return e->pCompositeMajorObjects.link() == PLink(o); },
                false) ||
            found;

    // The composite major object and the type master, whatever linkCheck is.
    if (!pCompositeMajorObjects.is_null()) {
        zel_WorldObject* major = readAs<zel_WorldObject>(pCompositeMajorObjects.link());
        if (!major) {
            found = true;
            if (repair)
                plantlinks::clearOneSided(this, pCompositeMajorObjects);
        } else if (!major->pCompositeSubObjects.contains(this)) {
            found = true;
            if (linkCheck == 2) {
                dirty();
                major->dirty();
                plantlinks::clearOneSided(this, pCompositeMajorObjects);
                major->pCompositeSubObjects.add(this);
            } else if (repair) {
                plantlinks::clearOneSided(this, pCompositeMajorObjects);
            }
        }
    }
    if (!pTypeMaster.is_null()) {
        ow_TypeMaster* master = readAs<ow_TypeMaster>(pTypeMaster.link());
        if (!master) {
            found = true;
            if (repair)
                plantlinks::clearOneSided(this, pTypeMaster);
        } else if (!typeMasterHolds(master, this)) {
            found = true;
            if (linkCheck == 2) {
                dirty();
                master->dirty();
                plantlinks::clearOneSided(this, pTypeMaster);
                master->addWorldObject(this);
            } else if (repair) {
                plantlinks::clearOneSided(this, pTypeMaster);
            }
        }
    }
    if (!pArticle.is_null() && !readAs<ow_Article>(pArticle)) {
        found = true;
        if (repair) {
            dirty();
            pArticle.clear();
        }
    }
    found = cleanValueList(this, pCalculationProperties, repair) || found;
    found = cleanValueList(this, pReadOnlyProperties, repair) || found;
    return found;
}

// --- sub and major objects ----------------------------------------------------------------------------------

void zel_WorldObject::collectStructureSubObjects(vc_Collection<zel_PropertyObject>& result,
                                                 const zel_TypeNumberList& listB)
{
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        const ow_model::WalkList objects(pWorldObjects.links(), PClassObject<zel_WorldObject>::Pointer(),
                                         [&](const PLinkVstr& links) {
                                             if (checkPersistent())
                                                 readMissing(this, links);
                                         });
        for (std::size_t i = 0; i < pWorldObjects.size(); ++i)
            ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
                zel_WorldObject* sub = walkObjectAt(objects, pWorldObjects, i);
                if (sub && zel_admitsType(listB, sub))
                    result.append(sub);
            });
    });
}

void zel_WorldObject::queryStructureSubObjects(vc_Collection<zel_PropertyObject>& result,
                                               const zel_TypeNumberList& listB)
{
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        const PAttribute typeNumber("zel_PropertyObject::pTypeNr");
        PPredicate predicate(typeNumber == PBuffer(0));
        for (std::uint32_t i = 0; i < listB.count(); ++i)
            predicate = predicate || PPredicate(typeNumber == PBuffer(int(listB.at(i))));
        const std::string db = databaseName().asChar();
        const PLinkVstr noTypes;
        PLinkVstr found = dom->select_with_vstr(db.empty() ? nullptr : db.c_str(), 0, noTypes, 0, 0, 0, predicate, this,
                                                PAttribute("zel_WorldObject::pWorldObjects.PBiLinkVstr::uvstr"));
        for (std::size_t i = 0; i < found.size(); ++i)
            ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
                zel_WorldObject* sub = found[i].as<zel_WorldObject>();
                if (!sub)
                    return;
                // Objects whose number is not stored yet come back from the query and are filtered here.
                if (sub->storedTypeNumber() != 0 || zel_admitsType(listB, sub))
                    result.append(sub);
            });
        found.release();
    });
}

void zel_WorldObject::collectParts(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB)
{
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
        const ow_model::WalkList objects(pCompositeSubObjects.links(), PClassObject<zel_WorldObject>::Pointer(),
                                         [&](const PLinkVstr& links) { readMissing(this, links); });
        vc_PresenceIndex<zel_PropertyObject> present(result);
        for (std::size_t i = 0; i < pCompositeSubObjects.size(); ++i)
            ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
                zel_WorldObject* part = walkObjectAt(objects, pCompositeSubObjects, i);
                if (part && zel_admitsType(listB, part) && !present.holds(part))
                    result.append(part);
            });
    });
}

void zel_WorldObject::collectDocuments(vc_Collection<zel_PropertyObject>& result)
{
    vc_PresenceIndex<zel_PropertyObject> present(result);
    auto walk = [&](BiLinkVstr<zel_WorldObject>& links, bool persistentOnly) {
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            if (!persistentOnly || checkPersistent())
                readGroup(this, links.links());
            for (std::size_t i = 0; i < links.size(); ++i)
                ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
                    zel_WorldObject* object = worldObjectAt(links, i);
                    if (object && object->is_instance_of(PClassObject<ow_Document>::Pointer()) &&
                        !present.holds(object))
                        result.append(object);
                });
        });
    };
    walk(pWorldObjects, true);
    walk(pCompositeSubObjects, false);
}

void zel_WorldObject::fetchSubListsAhead(const vc_Collection<zel_PropertyObject>& objects, std::uint32_t begin,
                                         std::uint32_t end)
{
    // A deep walk goes on into these objects' own lists of sub-objects: the lists' handles, then the lists,
    // are fetched for all of them at once, so that their cache misses overlap instead of coming one object at a
    // time as the walk meets them. Only prefetches: what the walk reads does not change.
    constexpr std::uint32_t kFetched = 64;
    end = std::min(end, begin + kFetched);
    for (std::uint32_t i = begin; i < end; ++i) {
        const auto* object = static_cast<const zel_WorldObject*>(objects.at(i));
        __builtin_prefetch(&object->pWorldObjects);
        __builtin_prefetch(&object->pCompositeSubObjects);
    }
    for (std::uint32_t i = begin; i < end; ++i) {
        const auto* object = static_cast<const zel_WorldObject*>(objects.at(i));
        if (const void* block = object->pWorldObjects.links()._v_block())
            __builtin_prefetch(block);
        if (const void* block = object->pCompositeSubObjects.links()._v_block())
            __builtin_prefetch(block);
    }
}

void zel_WorldObject::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                        const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_ObjectWithGraphic::collectSubObjects(result, linkKinds, listA, listB);
    const std::uint32_t treeBegin = result.count();
    if (linkKinds & ow_LinkKind::STRUCTURE) {
        bool query = false;
        if (listB.count() != 0 && pWorldObjects.size() >= kQueryThreshold)
            query = !settings::AvoidDbQuery.on() && dom;
        if (query)
            queryStructureSubObjects(result, listB);
        else
            collectStructureSubObjects(result, listB);
    }
    if (linkKinds & ow_LinkKind::COMPOSITE)
        collectParts(result, listB);
    if (linkKinds & (ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE))
        fetchSubListsAhead(result, treeBegin, result.count());
    if (linkKinds & ow_LinkKind::DOCUMENT)
        collectDocuments(result);
    if ((linkKinds & ow_LinkKind::ARTICLELINK) && !pArticle.is_null())
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            if (ow_Article* article = pArticle.as<ow_Article>())
                result.append(article);
        });
}

void zel_WorldObject::collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                          const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    collectOwnMajors(result, linkKinds, listA, listB);
    zel_ObjectWithGraphic::collectMajorObjects(result, linkKinds, listA, listB);
}

void zel_WorldObject::collectOwnMajors(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                       const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    if (linkKinds & ow_LinkKind::PROJECT) {
        zel_PropertyObject* owner = project();
        if (owner && owner != this && zel_admitsType(listA, owner))
            result.append(owner);
    }
    if ((linkKinds & ow_LinkKind::COMPOSITE) && !pCompositeMajorObjects.is_null())
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            zel_WorldObject* major = pCompositeMajorObjects.get();
            if (major && zel_admitsType(listB, major))
                result.append(major);
        });
    if (linkKinds & ow_LinkKind::STRUCTURE)
        walkStructureObjects([&](zel_WorldObject* major) {
            if (zel_admitsType(listB, major))
                result.append(major);
        });
}

// --- deletion --------------------------------------------------------------------------------------------------

void zel_WorldObject::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                      vc_Collection<vc_LinkAction>& actions)
{
    zel_ObjectWithGraphic::collectGraphics(objects, actions);
    if (!prepareChange())
        return;
    vc_PresenceIndex<zel_PersistentObject> deleting(objects);
    for (std::size_t i = pStructureObjects.size(); i-- > 0;) {
        if (i >= pStructureObjects.size())
            continue;
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
            zel_WorldObject* major = worldObjectAt(pStructureObjects, i);
            if (!major || deleting.holds(major))
                return;
            major->removeSubObject(this, ow_LinkKind::STRUCTURE);
            actions.append(new vc_LinkAction(major, this, ow_LinkKind::STRUCTURE, 1));
            updates()->linkRemoved(major, this, ow_LinkKind::STRUCTURE);
        });
    }
    auto cutSubs = [&](BiLinkVstr<zel_WorldObject>& links, int kind) {
        for (std::size_t i = links.size(); i-- > 0;) {
            if (i >= links.size())
                continue;
            ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] {
                zel_WorldObject* sub = worldObjectAt(links, i);
                if (!sub || deleting.holds(sub) || !sub->prepareChange())
                    return;
                updates()->linkRemoved(this, sub, kind);
                links.remove(sub);
                actions.append(new vc_LinkAction(this, sub, kind, 1));
                updates()->linkRemoved(this, sub, kind);
                sub->noteChangeDone();
            });
        }
    };
    cutSubs(pWorldObjects, ow_LinkKind::STRUCTURE);
    cutSubs(pCompositeSubObjects, ow_LinkKind::COMPOSITE);
    // A stored default object leaves the session's object manager's list, unless the manager goes too.
    if (checkPersistent() && objectState() == 0) {
        zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
        zel_PropertyObject* manager = rules.objectManager();
        if (manager && !deleting.holds(manager)) {
            rules.removeDefaultObject(this);
            actions.append(new vc_LinkAction(manager, this, ow_LinkKind::STRUCTURE, 1));
            updates()->linkRemoved(manager, this, ow_LinkKind::STRUCTURE);
        }
    }
    zel_WorldObject* major = nullptr;
    ow_model::guardAccess(this, kWorldObjectUnit, __LINE__, [&] { major = pCompositeMajorObjects.get(); });
    zel_PropertyObject* owner = project();
    if (owner && !deleting.holds(owner) && owner->is_instance_of(PClassObject<zel_Project>::Pointer())) {
        actions.append(new vc_LinkAction(owner, this, ow_LinkKind::STRUCTURE, 1));
        if (!pStructureObjects.is_empty() || major)
            static_cast<zel_Project*>(owner)->removeWorldObject(this);
        else
            owner->removeSubObject(this, ow_LinkKind::STRUCTURE);
        updates()->linkRemoved(owner, this, ow_LinkKind::STRUCTURE);
    }
    if (major && !deleting.holds(major)) {
        ow_model::guardAccess(this, kWorldObjectUnit, __LINE__,
                              [&] { major->removeSubObject(this, ow_LinkKind::COMPOSITE); });
        actions.append(new vc_LinkAction(major, this, ow_LinkKind::COMPOSITE, 1));
        updates()->linkRemoved(major, this, ow_LinkKind::COMPOSITE);
    }
    noteChangeDone();
}

// --- stored layout -------------------------------------------------------------------------------------------

int zel_WorldObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_WorldObject> p(obj);
    zel_WorldObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_WorldObject>::Pointer(), 40);
    int rc = describeBase(ctx, s, static_cast<zel_ObjectWithGraphic*>(s), "zel_ObjectWithGraphic",
                          &zel_ObjectWithGraphic::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCalculationProperties, "pCalculationProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pReadOnlyProperties, "pReadOnlyProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pArticle, "pArticle", 8, 1, "ow_Article");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pStructureObjects, "pStructureObjects");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pWorldObjects, "pWorldObjects");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pTypeMaster, "pTypeMaster");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCompositeSubObjects, "pCompositeSubObjects");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCompositeMajorObjects, "pCompositeMajorObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_WorldObject, 18)

// The inverse pairs of the two-way links this class declares.
const int zel_WorldObject::s_pairCompositeSubObjects = register_bilink_inverse(
    PClassObject<zel_WorldObject>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
    memberOffset(&zel_WorldObject::pCompositeSubObjects), memberOffset(&zel_WorldObject::pCompositeMajorObjects));
const int zel_WorldObject::s_pairStructureObjects = register_bilink_inverse(
    PClassObject<zel_WorldObject>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
    memberOffset(&zel_WorldObject::pStructureObjects), memberOffset(&zel_WorldObject::pWorldObjects));
