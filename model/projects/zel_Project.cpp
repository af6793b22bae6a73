// Source unit OPROJECT: zel_Project, the root object of a plant project: its construction, copying and
// deletion, its consistency check, its type masters and world objects, and the collection of its objects.
//
// A project holds its world objects through its type masters (pTypeMasters, one ow_TypeMaster per type code,
// each with the list of its objects), so it answers the walks over its sub-objects from them. addWorldObject
// takes an object out of its previous project and into the master of its type number, making that master in
// the project's database when there is none, and places the object beside the project in the store, so that
// reading a project is close to sequential. The master of a type number is found through a per-thread index of
// the master list (TypeMasterIndex), kept only while the list holds the masters it was read from in the same
// places; otherwise the list is scanned from its end, and a later master of a number wins either way.
//
// The walks, section by section below. The project's direct structure sub-objects are its top-level world
// objects (selectWorldObjects): those of the listed types without a composite or structure major object of
// those types. Up to "SELECT_ON_WOCOUNT" stored world objects the candidates and their majors are read in two
// group reads and judged in memory (Candidates); above it one database query per master judges them. The
// choice is made once per project and database, and the last one is shared by the process (SelectionChoice). For
// all types (list A empty) the store's link marks name the objects with neither a composite nor a structure major
// link, and only those (and the drawings) are read and judged (TopLevelMarks); the rest stand below a major. A
// whole-project deep walk over structure and composite links takes the masters' lists as they are
// (canCollectFromTypeMasters); any other deep walk starts with the selection, which then reads ahead the levels
// below the top-level objects, a whole level per request (LevelReadScope, readLevelsBelow). Whatever memory
// cannot answer takes the ordinary road of collectSubObjects and collectMajorObjects, with its faults and
// reports, so that every road finds the same objects as the plain walk.
//
// The consistency check (clean) takes out of the master list the masters that cannot be read (when it
// repairs) and those that name another project (linked again both ways when it repairs with checkLinks 2), and
// when it repairs puts a project without a structure major under its database's root project.

#include "zel_Project.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "PVstr.h"
#include "QBRDatabaseMgr.h"
#include "engine/work_pool.h"
#include "odb_c.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "ow_WalkList.h"
#include "ow_WorkingArray.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_RootProject.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace zel_schema;

namespace {

const char kProjectUnit[] = "OPROJECT";

// The choice between the database query and the walk for the top-level objects, shared by every project of
// the process: the database it was last made for and what it chose.
struct SelectionChoice {
    std::string database;
    bool queryMode = false;
};
SelectionChoice& selectionChoice()
{
    static SelectionChoice choice;  // made once, thread-safe
    return choice;
}

const char kStructureMajorTypes[] = "zel_WorldObject::pStructureObjects.PBiLinkVstr::uvstr\t"
                                    "zel_PropertyObject::pType.zel_String::pStr";
const char kCompositeMajorType[] = "zel_WorldObject::pCompositeMajorObjects.PBiLink::ulink\t"
                                   "zel_PropertyObject::pType.zel_String::pStr";
const char kGraphicDrawingTypes[] = "zel_ObjectWithGraphic::pObjGraphics.PBiLinkVstr::uvstr\t"
                                    "zel_XCadObject::pDrawing.PBiLink::ulink\t"
                                    "zel_PropertyObject::pType.zel_String::pStr";
const char kTypeMasterObjects[] = "ow_TypeMaster::pWorldObjects.PBiLinkVstr::uvstr";

// The store keeps beside every world object's row whether it has a composite or a structure major link, and
// if not, whether it has object graphics (whose drawings count as majors): the selection over all types then
// looks only at the objects without majors, which the store's index names (TopLevelMarks).
[[maybe_unused]] const bool kLinkMarkDeclared = odb::declareLinkMark(
    "zel_WorldObject",
    {"zel_WorldObject::pCompositeMajorObjects.PBiLink::ulink", "zel_WorldObject::pStructureObjects.PBiLinkVstr::uvstr"},
    {"zel_ObjectWithGraphic::pObjGraphics.PBiLinkVstr::uvstr"});
const char kDocumentProject[] = "zel_WorldObject::pTypeMaster.PBiLink::ulink\t"
                                "ow_TypeMaster::pProject.PBiLink::ulink";

bool listHolds(const zel_TypeNumberList& list, o_2b number)
{
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (list.at(i) == number)
            return true;
    return false;
}

// Repairs change a two-way link on this side only: the far side already points elsewhere.
struct BiListAccess : PBiLinkVstr {
    using PBiLinkVstr::uvstr;
};
struct BiLinkAccess : PBiLink {
    using PBiLink::ulink;
};
void removeOneSided(PObject* owner, PBiLinkVstr& links, std::size_t i)
{
    owner->dirty();
    (links.*(&BiListAccess::uvstr)).remove_at(i);
}
void clearOneSided(PObject* owner, PBiLink& link)
{
    owner->dirty();
    (link.*(&BiLinkAccess::ulink)).clear();
}

bool isDocumentLikeType(const zel_String& type, bool removal)
{
    static const char* const kCodes[] = {"CadDrawing", "ZEL-RDOC", "ZEL-REPO", "VCS-DGRP",
                                         "VCS-IPTD",   "VCS-IAMD", "VCS-IPND", "VCS-IDWD"};
    // Removing one of the last four leaves the remembered project alone.
    const int count = removal ? 4 : 8;
    // The first characters compared before the whole texts: most types differ from every code there.
    const char* const text = type.asChar();
    for (int i = 0; i < count; ++i)
        if (text[0] == kCodes[i][0] && std::strcmp(text, kCodes[i]) == 0)
            return true;
    return false;
}

// Whether the database stores more world objects than the threshold. A database that stores none yet does
// not know their class: that is no count above it either. The store counts one row past the threshold at
// most.
bool storedWorldObjectsAbove(const std::string& db, long threshold)
{
    if (!dom || db.empty() || threshold < 0)
        return false;
    try {
        if (!dom->locateclass("zel_WorldObject", db.c_str()))
            return false;
        return dom->stored_instances_above(db.c_str(), "zel_WorldObject", static_cast<std::uint64_t>(threshold));
    } catch (const PError&) {
        return false;
    }
}

// "Not (some object on the path has a type matching the pattern)".
PPredicate noMajorOfType(const char* path, const std::string& pattern)
{
    return !PPredicate(PPredTerm(PAttribute(path), 6, PBuffer(pattern)));
}

// The objects already in a result, for the each-object-once test of the top-level selection: a mark of the
// selection in each object's descriptor, an address set for objects that carry no mark.
class PresentSet {
public:
    explicit PresentSet(const vc_Collection<zel_PropertyObject>& result)
    {
        for (std::uint32_t i = 0; i < result.count(); ++i)
            firstTime(result.at(i));
    }
    void appendOnce(vc_Collection<zel_PropertyObject>& result, zel_PropertyObject* object)
    {
        if (firstTime(object))
            result.append(object);
    }

private:
    bool firstTime(const zel_PropertyObject* object)
    {
        const int marked = object ? m_marks.mark(object) : -1;
        return marked >= 0 ? marked == 1 : m_objects.insert(object).second;
    }

    odb::WalkMarks m_marks;
    std::unordered_set<const zel_PropertyObject*> m_objects;
};

}  // namespace

// --- construction, copying, deletion --------------------------------------------------------------------

zel_Project::zel_Project()
    : zel_WorldObject(zel_String("Project"), 4), pFixed(0), pInDB(0), pProjectNumber(0), pAutoNumber(0)
{
    construct(nullptr);
}

zel_Project::zel_Project(zel_RootProject* root)
    : zel_WorldObject(zel_String("Project"), 4), pFixed(0), pInDB(0), pProjectNumber(0), pAutoNumber(0)
{
    construct(root);
}

void zel_Project::construct(zel_RootProject* root)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_Project>::Pointer()->vppConstruct(this);
    m_selectionDecided = false;
    if (root)
        root->addProject(this);
    pInDB = 0;
    setFixed(0);
    pAutoNumber = 0;
    initNewProject();
}

zel_Project::zel_Project(const zel_Project& other)
    : zel_WorldObject(), pFixed(0), pInDB(0), pProjectNumber(0), pAutoNumber(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_Project>::Pointer()->vppConstruct(this);
    m_selectionDecided = false;
    if (&other == this || !prepareChange())
        return;
    pProjectNumber = other.pProjectNumber;
    pAutoNumber = other.pAutoNumber;
    pProjectState = other.pProjectState;
    pInDB = other.pInDB;
    pFixed = other.pFixed;
    pUcWholePath = other.pUcWholePath;
    // A copy lives in a folder of its own: of a whole path only the last folder name is kept.
    const zel_UcTokenString parts(pUcWholePath, L"\\");
    if (parts.wordNumber() > 1)
        pUcWholePath = parts.word(parts.wordNumber() - 1);
    copyFrom(other);
    noteChangeDone();
}

zel_Project::zel_Project(_V_ACT* act)
    : zel_WorldObject(act), pWholePath(act), pUcWholePath(act), pTypeMasters(act), pCheckPrjMgr(act), pAddOnDatas(act),
      pProjectState(act), m_selectionDecided(false)
{}

zel_Project::~zel_Project() noexcept(false)
{
    if (!checkPersistent())
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.currentProject() == this)
        context.setCurrentProject(nullptr, true);
    zel_ChangeNotices::current()->projectClosed();
    for (std::size_t i = pTypeMasters.size(); i-- > 0;) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (!master) {
                pTypeMasters.shift_over_index(i);
                return;
            }
            pTypeMasters.remove(master);
            zel_ChangeNotices::current()->linkRemoved(this, master, ow_LinkKind::STRUCTURE);
            // Takes its world objects with it.
            delete master;
        });
    }
    if (zel_RootProject* root = getRootProject())
        root->removeSubObject(this, ow_LinkKind::STRUCTURE);
    if (!pCheckPrjMgr.is_null())
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] { delete pCheckPrjMgr.get(); });
}

zel_Project* zel_Project::clone() const
{
    try {
        return new zel_Project(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zel_Project* zel_Project::copyPersistent() const
{
    try {
        return new (PClassObject<zel_Project>::Pointer()) zel_Project(*this);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kProjectUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kProjectUnit, __LINE__);
    }
    return nullptr;
}

// --- consistency --------------------------------------------------------------------------------------------

bool zel_Project::clean(bool repair, int checkLinks)
{
    bool result = zel_WorldObject::clean(repair, checkLinks);
    std::vector<ow_TypeMaster*> strays;
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        ow_TypeMaster* master = nullptr;
        try {
            master = pTypeMasters.relative(i);
        } catch (...) {
            result = true;
            if (repair) {
                removeOneSided(this, pTypeMasters, i);
                --i;
            }
            continue;
        }
        if (!master || checkLinks == 0)
            continue;
        zel_Project* named = nullptr;
        try {
            named = master->pProject.get();
        } catch (...) {
        }
        if (named == this)
            continue;
        // The type master belongs elsewhere: it leaves this list whatever repair says.
        if (checkLinks == 2)
            strays.push_back(master);
        removeOneSided(this, pTypeMasters, i);
        --i;
        result = true;
    }
    if (repair && !strays.empty()) {
        dirty();
        for (ow_TypeMaster* master : strays) {
            master->dirty();
            pTypeMasters.add(master);
        }
    }
    if (pStructureObjects.size() == 0 && !isDeleted())
        result = attachToRootProject(repair) || result;
    if (!pCheckPrjMgr.is_null()) {
        try {
            ow_CheckPrjManager* manager = pCheckPrjMgr.get();
            if (manager && checkLinks != 0 && manager->pProject.get() != this) {
                manager->dirty();
                manager->pProject.set(this);
            }
        } catch (...) {
            result = true;
            if (repair)
                clearOneSided(this, pCheckPrjMgr);
        }
    }
    return result;
}

bool zel_Project::attachToRootProject(bool repair)
{
    const vc_String name = theDatabase().databaseNameOf(this);
    if (name.isEmpty() || !theDatabase().isProjectDatabaseName(name))
        return false;
    PLinkVstr roots;
    try {
        ow_DirtyHelper keepDirty;
        const std::string db = name.asChar();
        roots = PClassObject<zel_RootProject>::Pointer()->select(db.c_str(), 0, PPredicate());
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kProjectUnit, __LINE__);
        return false;
    }
    if (roots.size() == 0)
        return false;
    if (repair) {
        auto* root = static_cast<zel_RootProject*>(roots[0].get());
        dirty();
        root->dirty();
        // The two-way link puts the project under the root project too.
        pStructureObjects.add(root);
    }
    return true;
}

// --- small accessors ------------------------------------------------------------------------------------------

bool zel_Project::hasDependents()
{
    return pTypeMasters.size() != 0;
}

void zel_Project::setFixed(int fixed)
{
    if (!prepareChange())
        return;
    pFixed = char(fixed);
    noteChangeDone();
}

void zel_Project::setInDB(int inDB)
{
    if (!prepareChange())
        return;
    pInDB = char(inDB);
    noteChangeDone();
}

// --- type masters and world objects ------------------------------------------------------------------------

void zel_Project::addTypeMaster(ow_TypeMaster* master)
{
    if (!master)
        return;
    zel_Project* previous = master->pProject.get();
    if (previous == this)
        return;
    if (previous)
        previous->removeTypeMaster(master);
    if (!prepareChange() || !master->prepareChange())
        return;
    pTypeMasters.add(master);
    zel_ChangeNotices::current()->linkAdded(this, master, ow_LinkKind::STRUCTURE);
    noteChangeDone();
    master->noteChangeDone();
}

void zel_Project::removeTypeMaster(ow_TypeMaster* master)
{
    if (!master || !prepareChange() || !master->prepareChange())
        return;
    if (pTypeMasters.remove(master))
        zel_ChangeNotices::current()->linkRemoved(this, master, ow_LinkKind::STRUCTURE);
    noteChangeDone();
    master->noteChangeDone();
}

bool zel_Project::typeMasterTakes(ow_TypeMaster* master, o_2b type, const vc_String& user, int splitMode)
{
    if (!master || master->typeNumber() != type)
        return false;
    switch (splitMode) {
    case 0:
        return true;
    case 1:
        return master->worldObjectCount() < 1000;
    case 2:
        return master->name() == zel_UcString(user.wstr().c_str());
    default:
        return false;
    }
}

namespace {

// Which of a project's type masters takes each type number, as the scan from the list's end finds it. Kept for the
// list it was read from: it answers only while the project's list holds the same masters in the same places, so any
// change of the list (a master added, removed or merged, a rollback, a refresh) makes it be read again. A master's
// number never changes once it has one; a master without one yet (its type not numbered so far) might get one
// later, so such a list is not kept and is scanned each time.
struct TypeMasterIndex {
    const void* project = nullptr;
    std::vector<odb::Loid> loids;
    std::unordered_map<o_2b, std::size_t> lastOfType;
    bool read = false;    // loids is the list as last read
    bool usable = false;  // and lastOfType answers for it

    // Whether the list begins with the masters read (it may have more behind them: masters added since).
    bool beginsList(const void* p, const PLinkVstr& links) const
    {
        return read && project == p && loids.size() <= links.size() &&
               (loids.empty() || std::memcmp(loids.data(), links.loids(), loids.size() * sizeof(odb::Loid)) == 0);
    }
};

thread_local TypeMasterIndex t_typeMasters;

}  // namespace

ow_TypeMaster* zel_Project::scanTypeMasters(o_2b type, const vc_String& user, int splitMode)
{
    ow_TypeMaster* taker = nullptr;
    // The project's type masters in memory, found at once rather than one dereference each.
    const ow_model::WalkList masters(pTypeMasters.links(), PClassObject<ow_TypeMaster>::Pointer());
    for (std::size_t i = pTypeMasters.size(); i-- > 0 && !taker;) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            PObject* found = masters.at(i);
            ow_TypeMaster* master = found ? static_cast<ow_TypeMaster*>(found) : pTypeMasters.relative(i);
            if (typeMasterTakes(master, type, user, splitMode))
                taker = master;
        });
    }
    return taker;
}

void zel_Project::readTypeMasterIndex(std::size_t from)
{
    TypeMasterIndex& index = t_typeMasters;
    index.usable = false;
    index.read = true;
    index.project = this;
    const PLinkVstr& links = pTypeMasters.links();
    if (from == 0)
        index.lastOfType.clear();
    index.loids.assign(links.loids(), links.loids() + links.size());
    const ow_model::WalkList masters(links, PClassObject<ow_TypeMaster>::Pointer());
    bool sound = true;
    for (std::size_t i = from; i < index.loids.size() && sound; ++i) {
        if (index.loids[i] == 0)
            continue;  // an empty link: the scan passes it by as well
        // A master that cannot be read now leaves the look-up unused: the scan then meets it and reports it.
        try {
            PObject* found = masters.at(i);
            ow_TypeMaster* master = found ? static_cast<ow_TypeMaster*>(found) : pTypeMasters.relative(i);
            const o_2b number = master ? master->typeNumber() : 0;
            if (!master || (number == 0 && master->type().length() != 0))
                sound = false;  // not there, or its number may come later
            else
                index.lastOfType[number] = i;  // a later place wins, as in the scan from the end
        } catch (...) {
            sound = false;
        }
    }
    index.usable = sound;
}

ow_TypeMaster* zel_Project::typeMasterOf(o_2b type)
{
    const PLinkVstr& links = pTypeMasters.links();
    if (!t_typeMasters.beginsList(this, links))
        readTypeMasterIndex(0);
    else if (t_typeMasters.loids.size() != links.size())  // masters added behind those read
        readTypeMasterIndex(t_typeMasters.usable ? t_typeMasters.loids.size() : 0);
    if (!t_typeMasters.usable)
        return scanTypeMasters(type, vc_String(), 0);
    const auto place = t_typeMasters.lastOfType.find(type);
    if (place == t_typeMasters.lastOfType.end())
        return nullptr;
    ow_TypeMaster* master = nullptr;
    ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] { master = pTypeMasters.relative(place->second); });
    if (master && master->typeNumber() == type)
        return master;
    // Not as it was read: read it again next time, and scan now.
    t_typeMasters.read = false;
    t_typeMasters.usable = false;
    return scanTypeMasters(type, vc_String(), 0);
}

void zel_Project::addWorldObject(zel_PropertyObject* object)
{
    if (!object || !object->checkPersistent() || object->project() == this)
        return;
    if (!object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        return;
    auto* world = static_cast<zel_WorldObject*>(object);
    if (world->type().length() == 0) {
        zel_ReportScope report(false);
        if (report) {
            const std::wstring text =
                zel_LangInterface::langStr(vc_String(L"WARNING_ADD_OBJECT_WITHOUT_TYPE_TO_PROJECT")).wstr();
            report->reportWithUser(text.substr(0, 511).c_str());
        }
    }
    if (zel_PropertyObject* previous = world->project())
        if (previous->is_instance_of(PClassObject<zel_Project>::Pointer()))
            static_cast<zel_Project*>(previous)->removeWorldObject(world);
    const o_2b type = world->typeNumber();
    // Without a split one master per type code takes every object, found through the look-up; a split by size or
    // by user asks each master of the type in turn.
    const int splitMode = vc_Environment::splitTypeMasters();
    // The user is asked only when needed: the name costs a system call.
    vc_String user = splitMode == 2 ? vc_Environment::userName() : vc_String();
    ow_TypeMaster* taker = splitMode == 0 ? typeMasterOf(type) : scanTypeMasters(type, user, splitMode);
    if (!taker) {
        // Named after the user who makes it.
        if (splitMode != 2)
            user = vc_Environment::userName();
        ow_model::DefaultDatabaseSwitch here(this);
        taker = new (PClassObject<ow_TypeMaster>::Pointer()) ow_TypeMaster(world->type());
        taker->setName(zel_UcString(user.wstr().c_str()));
        addTypeMaster(taker);
        if (dom)
            dom->placeobj(taker, this);
    }
    taker->addWorldObject(world);
    // Stored beside the project's other objects: reading a project is then close to sequential.
    if (dom)
        dom->placeobj(world, this);
    if (isDocumentLikeType(world->type(), false))
        theDatabase().rememberObject(this, true);
}

void zel_Project::removeWorldObject(zel_PropertyObject* object)
{
    if (!object || !object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        return;
    auto* world = static_cast<zel_WorldObject*>(object);
    const o_2b type = world->typeNumber();
    auto takeOut = [&] {
        for (std::size_t i = pTypeMasters.size(); i-- > 0;) {
            bool removed = false;
            ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
                ow_TypeMaster* master = pTypeMasters.relative(i);
                removed = master && master->typeNumber() == type && master->removeWorldObject(world);
            });
            if (!removed)
                continue;
            if (isDocumentLikeType(world->type(), true))
                theDatabase().rememberObject(this, true);
            return true;
        }
        return false;
    };
    if (takeOut())
        return;
    if (!is_dirty() && prepareChange()) {
        const bool found = takeOut();
        noteChangeDone();
        if (found)
            return;
    }
    if (world->project() == this)
        reportCaughtDatabaseError(vc_String(L"removeWorldObject"), kProjectUnit, __LINE__);
}

int zel_Project::addSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object)
        return 0;
    const bool kindFits = linkKind == ow_LinkKind::STRUCTURE || (linkKind & ow_LinkKind::DOCUMENT);
    if (kindFits && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer())) {
        addWorldObject(object);
        // A group filed here has its folder in the project's folder, beside
        // the other groups there: it keeps a folder of its own.
        if (auto* group = dynamic_cast<ow_DocuGroup*>(object))
            group->prepareFolder();
    }
    return 1;
}

int zel_Project::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object)
        return 0;
    const bool kindFits = linkKind == ow_LinkKind::STRUCTURE || (linkKind & ow_LinkKind::DOCUMENT);
    if (kindFits && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        removeWorldObject(object);
    return 1;
}

// --- check-out ------------------------------------------------------------------------------------------------

ow_CheckPrjManager* zel_Project::getCheckPrjManager()
{
    if (pCheckPrjMgr.is_null()) {
        // A project outside any database has no changes to record, and a link cannot hold a transient object.
        if (!checkPersistent())
            return nullptr;
        ow_model::DefaultDatabaseSwitch here(this);
        auto* manager = new (PClassObject<ow_CheckPrjManager>::Pointer()) ow_CheckPrjManager();
        dirty();
        pCheckPrjMgr.set(manager);
    }
    if (pCheckPrjMgr.is_null())
        return nullptr;
    ow_CheckPrjManager* manager = nullptr;
    ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] { manager = pCheckPrjMgr.get(); });
    return manager;
}

ow_CheckPrjManager* zel_Project::checkPrjManager()
{
    return getCheckPrjManager();
}

// --- the object collection -------------------------------------------------------------------------------------

namespace {

struct WorldObjectLinks : zel_WorldObject {
    using zel_ObjectWithGraphic::pObjGraphics;
    using zel_WorldObject::pCompositeMajorObjects;
    using zel_WorldObject::pCompositeSubObjects;
    using zel_WorldObject::pStructureObjects;
    using zel_WorldObject::pWorldObjects;
};

// A structure list this long is filtered by the database when the walk has a type filter (as the world object's
// own walk does): its objects are not read ahead.
constexpr std::size_t kQueriedStructureList = 1000;

// What the project's deep walk asks of the selection it runs first: to read ahead, level by level, what the
// walk will meet below the top-level objects.
struct LevelReadRequest {
    const zel_Project* project = nullptr;
    int linkKinds = 0;
    const zel_TypeNumberList* listB = nullptr;
    int depth = 0;
    // Whether the selection had to read its candidates: with all of them in memory already, what hangs below
    // them most likely is too, and the walk reads what is not list by list, as it meets it.
    bool selectionRead = true;
};
thread_local LevelReadRequest* t_levelRead = nullptr;

class LevelReadScope {
public:
    LevelReadScope(const zel_Project* project, int linkKinds, const zel_TypeNumberList& listB, int depth)
        : m_request{project, linkKinds, &listB, depth, true}, m_outer(t_levelRead)
    {
        t_levelRead = &m_request;
    }
    ~LevelReadScope() { t_levelRead = m_outer; }
    LevelReadScope(const LevelReadScope&) = delete;
    LevelReadScope& operator=(const LevelReadScope&) = delete;

    // Told by the project's selection whether it read its candidates.
    static void noteSelectionRead(const zel_Project* project, bool read)
    {
        if (t_levelRead && t_levelRead->project == project)
            t_levelRead->selectionRead = read;
    }

    // The request for this project's selection, taken once: later selections of the same walk read as before.
    static std::optional<LevelReadRequest> takeFor(const zel_Project* project)
    {
        LevelReadRequest* request = t_levelRead;
        if (!request || request->project != project)
            return std::nullopt;
        const LevelReadRequest taken = *request;
        request->project = nullptr;
        return taken;
    }

private:
    LevelReadRequest m_request;
    LevelReadRequest* m_outer;
};

// Reads every world object that a deep walk over structure and composite links meets below the objects
// from[start..] with one request per level of the trees: the whole next level of every list at once, instead of
// one request for each list with something missing (one per object where a list holds one object of a type the
// selection did not read). Only reads: the walk that follows takes the objects as before, and an object the
// read could not bring (an error, another database) is met by the walk one by one, with the error it gives.
void readLevelsBelow(const vc_Collection<zel_PropertyObject>& from, std::uint32_t start, int linkKinds,
                     const zel_TypeNumberList& listB, int depth, const std::string& db)
{
    const bool structure = (linkKinds & ow_LinkKind::STRUCTURE) != 0;
    const bool composite = (linkKinds & ow_LinkKind::COMPOSITE) != 0;
    if ((!structure && !composite) || !dom || depth == 1)
        return;
    PClass* worldClass = PClassObject<zel_WorldObject>::Pointer();
    odb::WalkMarks marks;
    std::unordered_set<const zel_PropertyObject*> unmarked;  // objects that carry no walk mark
    auto firstMeeting = [&](const zel_PropertyObject* object) {
        const int marked = marks.mark(object);
        return marked >= 0 ? marked == 1 : unmarked.insert(object).second;
    };
    std::vector<zel_WorldObject*> level;
    for (std::uint32_t i = start; i < from.count(); ++i) {
        zel_PropertyObject* object = from.at(i);
        if (object && object->is_instance_of(worldClass) && firstMeeting(object))
            level.push_back(static_cast<zel_WorldObject*>(object));
    }
    std::vector<odb::Loid> loids, absent;
    std::vector<std::size_t> absentAt;
    std::vector<PObject*> objects, read;
    std::vector<zel_WorldObject*> next;
    PLinkVstr links;
    auto gather = [&](const PLinkVstr& list) { loids.insert(loids.end(), list.loids(), list.loids() + list.size()); };
    for (int reached = 1; !level.empty() && (depth <= 0 || reached < depth); ++reached) {
        loids.clear();
        for (zel_WorldObject* object : level) {
            if (structure) {
                const PLinkVstr& subs = (object->*(&WorldObjectLinks::pWorldObjects)).links();
                if (listB.count() == 0 || subs.size() < kQueriedStructureList)
                    gather(subs);
            }
            if (composite)
                gather((object->*(&WorldObjectLinks::pCompositeSubObjects)).links());
        }
        if (loids.empty())
            return;
        links.set_bytes(loids.data(), loids.size() * sizeof(odb::Loid));
        objects.assign(loids.size(), nullptr);
        if (links.resident_objects(worldClass, objects.data()) != 0) {
            // Only the links not answered from memory are asked for, and looked at again.
            absentAt.clear();
            absent.clear();
            for (std::size_t i = 0; i < loids.size(); ++i)
                if (!objects[i] && loids[i] != 0) {
                    absentAt.push_back(i);
                    absent.push_back(loids[i]);
                }
            links.set_bytes(absent.data(), absent.size() * sizeof(odb::Loid));
            try {
                dom->greadobjs(links, db.empty() ? nullptr : db.c_str(), dom->get_default_lock());
            } catch (const PError&) {
                return;
            }
            read.assign(absent.size(), nullptr);
            links.resident_objects(worldClass, read.data());
            for (std::size_t k = 0; k < absentAt.size(); ++k)
                objects[absentAt[k]] = read[k];
        }
        next.clear();
        for (PObject* found : objects) {
            auto* object = static_cast<zel_WorldObject*>(found);
            if (object && zel_admitsType(listB, object) && firstMeeting(object))
                next.push_back(object);
        }
        level.swap(next);
    }
}

}  // namespace

void zel_Project::readTypeMasters()
{
    const PLinkVstr& links = pTypeMasters.links();
    if (links.size() == 0 || !dom || links.all_cached())
        return;
    const std::string db = databaseName().asChar();
    dom->greadobjs(links, db.c_str(), dom->get_default_lock());
}

void zel_Project::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                    const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    if (linkKinds & ow_LinkKind::STRUCTURE) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            bool sessionsWanted = false;
            if (ow_TypeManager* types = typeManager())
                sessionsWanted = listHolds(listA, types->typeNumber(zel_String("VCS-COSS"))) ||
                                 listHolds(listA, types->typeNumber(zel_String("VCS-CISS")));
            if (sessionsWanted)
                if (ow_CheckPrjManager* manager = getCheckPrjManager())
                    manager->collectSubObjects(result, linkKinds, listA, listB);
            const std::uint32_t topLevel = result.count();
            selectWorldObjects(listA, listB, result);
            if (const std::optional<LevelReadRequest> levels = LevelReadScope::takeFor(this);
                levels && levels->selectionRead)
                readLevelsBelow(result, topLevel, levels->linkKinds, *levels->listB, levels->depth,
                                databaseName().asChar());
        });
        return;
    }
    if (!(linkKinds & ow_LinkKind::DOCUMENT))
        return;
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        zel_PropertyObject* document = documents.at(i);
        if (listB.count() == 0 || listHolds(listB, document->typeNumber()))
            result.append(document);
    }
}

bool zel_Project::canCollectFromTypeMasters(int linkKinds, const zel_TypeNumberList& listA,
                                            const zel_TypeNumberList& listB, int depth)
{
    const int wanted = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;
    if ((linkKinds & wanted) != wanted || (linkKinds & ~0xF) != 0 || depth > 0)
        return false;
    if (listB.count() == 0)
        return listA.count() == 0;
    // A type that list B lets through but list A does not would be reached below the top-level objects only
    // if it has objects at all.
    for (std::uint32_t i = 0; i < listB.count(); ++i) {
        const o_2b type = listB.at(i);
        if (listHolds(listA, type))
            continue;
        zel_TypeNumberList one;
        one.append(type);
        vc_Collection<zel_PropertyObject> found;
        collectObjectsOfTypeNumbers(found, one);
        if (found.count() != 0)
            return false;
    }
    return true;
}

namespace {

// The shortcut's answer: the objects of the type masters of the listed types,
// or every world object of the project when the list is empty.
void collectFromTypeMasters(zel_Project& project, const zel_TypeNumberList& listA,
                            vc_Collection<zel_PropertyObject>& collected)
{
    if (listA.count() != 0)
        project.collectObjectsOfTypeNumbers(collected, listA);
    else
        project.getAllWorldObjects(collected);
}

}  // namespace

void zel_Project::collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                        const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth)
{
    if (!canCollectFromTypeMasters(linkKinds, listA, listB, depth)) {
        // The walk's first step is this project's selection of its top-level objects. A walk level by level
        // reads what each level misses itself; for any other, the selection reads ahead what the walk meets
        // below them, a level of the trees at a time.
        if (walksByLevels(linkKinds, listB, depth)) {
            zel_WorldObject::collectSubObjectsDeep(result, linkKinds, listA, listB, depth);
            return;
        }
        const LevelReadScope levels(this, linkKinds, listB, depth);
        zel_WorldObject::collectSubObjectsDeep(result, linkKinds, listA, listB, depth);
        return;
    }
    vc_Collection<zel_PropertyObject> collected;
    collectFromTypeMasters(*this, listA, collected);
    result.reserve(result.count() + collected.count());
    for (std::uint32_t i = 0; i < collected.count(); ++i)
        result.append(collected.at(i));
}

void zel_Project::collectSubObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                      const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth)
{
    if (!canCollectFromTypeMasters(linkKinds, listA, listB, depth)) {
        zel_WorldObject::collectSubObjectSet(set, linkKinds, listA, listB, depth);
        return;
    }
    vc_Collection<zel_PropertyObject> collected;
    collectFromTypeMasters(*this, listA, collected);
    for (std::uint32_t i = 0; i < collected.count(); ++i)
        set.insert(collected.at(i));
}

std::vector<ow_TypeMaster*> zel_Project::typeMastersOf(const zel_TypeNumberList* types)
{
    std::vector<ow_TypeMaster*> masters;
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i)
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (master && (types == nullptr || listHolds(*types, master->typeNumber())))
                masters.push_back(master);
        });
    return masters;
}

void zel_Project::collectObjectsOfTypeNumbers(vc_Collection<zel_PropertyObject>& result,
                                              const zel_TypeNumberList& types)
{
    ow_TypeMaster::readWorldObjectsOf(typeMastersOf(&types));
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (master && listHolds(types, master->typeNumber()))
                master->collectWorldObjects(result);
        });
    }
    if (pTypeNr != 0 && listHolds(types, pTypeNr))
        result.append(this);
}

void zel_Project::getAllWorldObjects(vc_Collection<zel_PropertyObject>& result)
{
    getWorldObjects(result);
}

void zel_Project::getWorldObjects(vc_Collection<zel_PropertyObject>& result)
{
    ow_TypeMaster::readWorldObjectsOf(typeMastersOf(nullptr));
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->collectWorldObjects(result);
        });
    }
}

void zel_Project::getCadDrawings(vc_Collection<zel_CadDrawing>& result)
{
    PClass* drawingClass = PClassObject<zel_CadDrawing>::Pointer();
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (!master || !typeIs(master, "CadDrawing"))
                return;
            vc_Collection<zel_PropertyObject> objects;
            master->collectWorldObjects(objects);
            for (std::uint32_t k = 0; k < objects.count(); ++k)
                if (objects.at(k) && objects.at(k)->is_instance_of(drawingClass))
                    result.append(static_cast<zel_CadDrawing*>(objects.at(k)));
        });
    }
}

int zel_Project::countDocuments()
{
    int count = 0;
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (master && (typeIs(master, "CadDrawing") || typeIs(master, "ZEL-RDOC") || typeIs(master, "ZEL-REPO")))
                count += master->worldObjectCount();
        });
    }
    return count;
}

bool zel_Project::getDocuments(vc_Collection<zel_PropertyObject>& result)
{
    PLinkVstr found;
    const std::string db = databaseName().asChar();
    const PPredicate ofThisProject(PPredTerm(PAttribute(kDocumentProject), O_EQ, PBuffer(static_cast<PObject*>(this))));
    try {
        ow_DirtyHelper keepDirty;
        found = PClassObject<ow_Document>::Pointer()->select(db.c_str(), 1, ofThisProject);
    } catch (const PError&) {
        return false;
    } catch (...) {
        return false;
    }
    try {
        if (dom && found.size() != 0)
            dom->greadobjs(found, db.c_str(), dom->get_default_lock());
        for (std::size_t i = 0; i < found.size(); ++i) {
            try {
                if (auto* document = static_cast<ow_Document*>(found[i].get()))
                    result.append(document);
            } catch (...) {
                reportCaughtException(kProjectUnit, __LINE__);
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

namespace {

// Whether the object is one of the project's top-level objects: it has no major of the listed types
// (composite, structure, or a drawing of one of its graphics), or it is a drawing filed only under drawings.
bool standsAtTop(zel_PropertyObject* object, const zel_TypeNumberList& listA, vc_Collection<zel_PropertyObject>& majors)
{
    majors.clear();
    object->collectMajorObjects(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, listA, listA);
    bool topLevel = majors.count() == 0;
    if (!topLevel && typeIs(object, "CadDrawing")) {
        // A drawing filed only under drawings stands at the top too.
        topLevel = true;
        for (std::uint32_t m = 0; m < majors.count() && topLevel; ++m)
            topLevel = majors.at(m) && typeIs(majors.at(m), "CadDrawing");
    }
    return topLevel;
}

void selectTopLevelByWalk(ow_TypeMaster* master, const zel_TypeNumberList& listA,
                          vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& majors,
                          PresentSet& present, vc_Collection<zel_PropertyObject>& result)
{
    objects.clear();
    master->collectWorldObjects(objects);
    for (std::uint32_t k = 0; k < objects.count(); ++k) {
        zel_PropertyObject* object = objects.at(k);
        if (!object)
            continue;
        if (standsAtTop(object, listA, majors))
            present.appendOnce(result, object);
    }
}

// The predicate of the top-level query: no major of one of the codes' types (of any type without codes);
// for the type masters of other types than drawings also no drawing of a graphic of one.
PPredicate topLevelPredicate(const std::vector<std::string>& codes, bool drawings)
{
    auto noMajorOf = [&](const std::string& pattern) {
        PPredicate p = noMajorOfType(kCompositeMajorType, pattern) && noMajorOfType(kStructureMajorTypes, pattern);
        if (!drawings)
            p = p && noMajorOfType(kGraphicDrawingTypes, pattern);
        return p;
    };
    PPredicate predicate;
    if (codes.empty()) {
        predicate = noMajorOf("*");
    } else {
        for (const std::string& code : codes)
            predicate = predicate && noMajorOf(code);
    }
    return predicate;
}

void selectTopLevelByQuery(ow_TypeMaster* master, const PPredicate& predicate, const std::string& db,
                           PresentSet& present, vc_Collection<zel_PropertyObject>& result)
{
    const PLinkVstr noLinkTypes;
    const PLinkVstr found = dom->select_with_vstr(db.c_str(), 0, noLinkTypes, 0xC0, 0, 0, predicate, master,
                                                  PAttribute(kTypeMasterObjects));
    // The objects that passed, taken from memory in one hold of the engine; any not in memory (or no longer
    // there as a live object) is taken link by link, with its fault and its errors.
    std::vector<PObject*> objects(found.size());
    found.resident_objects(nullptr, objects.data());
    for (std::size_t k = 0; k < found.size(); ++k) {
        PObject* taken = objects[k] ? objects[k] : found[k].get();
        if (auto* object = static_cast<zel_WorldObject*>(taken))
            present.appendOnce(result, object);
    }
}

}  // namespace

namespace {

// Group-reads those of the links whose objects are not in memory yet.
void readLinks(const PLinkVstr& links, const std::string& db)
{
    if (links.size() != 0 && dom && !links.all_cached())
        dom->greadobjs(links, db.c_str(), dom->get_default_lock());
}

// A set of type numbers with a constant-time test; the empty list admits every type (as zel_admitsType).
class TypeNumberSet {
public:
    explicit TypeNumberSet(const zel_TypeNumberList& list) : m_any(list.count() == 0)
    {
        for (std::uint32_t i = 0; i < list.count(); ++i) {
            const auto number = static_cast<std::uint16_t>(list.at(i));
            m_bits[number >> 6] |= std::uint64_t(1) << (number & 63);
        }
    }
    bool admits(zel_PropertyObject* object) const
    {
        if (m_any)
            return true;
        const auto number = static_cast<std::uint16_t>(object->typeNumber());
        return ((m_bits[number >> 6] >> (number & 63)) & 1) != 0;
    }

private:
    bool m_any;
    std::array<std::uint64_t, 1024> m_bits{};
};

// The candidates of the project's selection (the world objects of the listed type masters, in their order) and
// the majors of those in memory, each list taken from memory in one hold of the engine. The top-level test of
// an object answered from memory is the one standsAtTop makes through collectMajorObjects; whatever memory
// cannot answer (a major not in memory, deleted or of another class, graphics whose drawings count as majors,
// a drawing with majors) takes that road, with its faults and reports. The answer follows
// zel_WorldObject::collectMajorObjects (and its graphics' part): a world-object class that overrides it must be
// taken the long way here.
class Candidates {
public:
    // Notes the master's candidates: its list itself, which nothing changes while the selection runs (it only
    // reads objects), is looked up in resolve.
    void addMaster(ow_TypeMaster* master, const PLinkVstr& links)
    {
        m_spans.push_back({master, m_count, links.size(), &links, false});
        m_count += links.size();
    }
    // Notes a part of the master's candidates, the others being known not to stand at the top: the list
    // (which the caller keeps for the life of this object) is what the master's own road then takes.
    void addMasterPart(ow_TypeMaster* master, const PLinkVstr& part)
    {
        m_spans.push_back({master, m_count, part.size(), &part, true});
        m_count += part.size();
    }
    // The part of the master's candidates noted by addMasterPart; null when all of them were noted.
    const PLinkVstr* partOf(const ow_TypeMaster* master)
    {
        const Span* span = spanOf(master);
        return span && span->part ? span->links : nullptr;
    }

    // Finds the candidates in memory; those that are not are read in one group read. True when there was
    // something to read.
    bool resolve(const std::string& db)
    {
        PClass* worldClass = PClassObject<zel_WorldObject>::Pointer();
        m_objects.resize(m_count);
        if (lookUp(worldClass) == 0)
            return false;
        if (dom) {
            std::vector<odb::Loid> loids;
            loids.reserve(m_count);
            for (const Span& span : m_spans)
                loids.insert(loids.end(), span.links->loids(), span.links->loids() + span.count);
            PLinkVstr links;
            links.set_bytes(loids.data(), loids.size() * sizeof(odb::Loid));
            dom->greadobjswithneighbours(links, db.c_str(), dom->get_default_lock());
            PLinkVstr::resident_objects_pooled(loids.data(), loids.size(), worldClass, m_objects.data());
        }
        return true;
    }

    // The composite and structure majors of the candidates in memory, in one list.
    void gatherMajors()
    {
        m_majorBegin.assign(m_objects.size() + 1, 0);
        m_graphics.assign(m_objects.size(), false);
        m_majorLoids.clear();
        auto objectAt = [this](std::size_t i) { return static_cast<zel_WorldObject*>(m_objects[i]); };
        auto fetchFields = [&](std::size_t i) {
            if (zel_WorldObject* object = objectAt(i)) {
                __builtin_prefetch(&(object->*(&WorldObjectLinks::pCompositeMajorObjects)));
                __builtin_prefetch(&(object->*(&WorldObjectLinks::pStructureObjects)));
                __builtin_prefetch(&(object->*(&WorldObjectLinks::pObjGraphics)));
            }
        };
        auto fetchList = [&](std::size_t i) {
            if (zel_WorldObject* object = objectAt(i))
                if (const void* block = (object->*(&WorldObjectLinks::pStructureObjects)).links()._v_block())
                    __builtin_prefetch(block);
        };
        ow_model::visitAhead(m_objects.size(), fetchFields, fetchList, [&](std::size_t i) {
            m_majorBegin[i] = static_cast<std::uint32_t>(m_majorLoids.size());
            zel_WorldObject* object = objectAt(i);
            if (!object)
                return;
            const auto& composite = object->*(&WorldObjectLinks::pCompositeMajorObjects);
            if (!composite.is_null())
                m_majorLoids.push_back(composite.link().loid());
            const PLinkVstr& structure = (object->*(&WorldObjectLinks::pStructureObjects)).links();
            const odb::Loid* loids = structure.loids();
            for (std::size_t k = 0, n = structure.size(); k < n; ++k)
                if (loids[k] != 0)
                    m_majorLoids.push_back(loids[k]);
            m_graphics[i] = (object->*(&WorldObjectLinks::pObjGraphics)).size() != 0;
        });
        m_majorBegin[m_objects.size()] = static_cast<std::uint32_t>(m_majorLoids.size());
    }

    PLinkVstr majorLinks() const
    {
        PLinkVstr links;
        links.set_bytes(m_majorLoids.data(), m_majorLoids.size() * sizeof(odb::Loid));
        return links;
    }

    void resolveMajors()
    {
        m_majors.resize(m_majorLoids.size());
        PLinkVstr::resident_objects_pooled(m_majorLoids.data(), m_majorLoids.size(),
                                           PClassObject<zel_WorldObject>::Pointer(), m_majors.data());
        m_majorsResolved = true;
    }

    // Appends the master's top-level objects; false (nothing appended) when some of its candidates are not in
    // memory: the caller takes the master the long way.
    bool selectTopLevel(ow_TypeMaster* master, const TypeNumberSet& types, const zel_TypeNumberList& listA,
                        vc_Collection<zel_PropertyObject>& majors, PresentSet& present,
                        vc_Collection<zel_PropertyObject>& result)
    {
        if (!m_majorsResolved)
            return false;
        const Span* span = spanOf(master);
        if (!span || !span->whole(master))
            return false;
        for (std::size_t i = span->begin; i < span->begin + span->count; ++i)
            if (!m_objects[i])
                return false;
        for (std::size_t i = span->begin; i < span->begin + span->count; ++i) {
            auto* object = static_cast<zel_WorldObject*>(m_objects[i]);
            const Answer answer = topLevelFromMemory(i, object, types);
            if (answer == Answer::Top || (answer == Answer::Unknown && standsAtTop(object, listA, majors)))
                present.appendOnce(result, object);
        }
        return true;
    }

    // Appends the master's objects that pass the top-level query, judged in memory as one list; false (nothing
    // appended) when some of its candidates are not in memory: the caller asks the database. With readMajors the
    // judging reads the majors it meets that are not in memory, a group read per step of a path.
    bool selectByQuery(ow_TypeMaster* master, const PPredicate& predicate, const std::string& db, bool readMajors,
                       PresentSet& present, vc_Collection<zel_PropertyObject>& result)
    {
        const Span* span = spanOf(master);
        if (!dom || !span || !span->whole(master))
            return false;
        PObject* const* objects = m_objects.data() + span->begin;
        for (std::size_t k = 0; k < span->count; ++k)
            if (!objects[k])
                return false;
        const std::size_t index = std::size_t(span - m_spans.data());
        const char* passes = nullptr;
        std::vector<char> own;
        if (index < m_judged.size() && m_judged[index] == &predicate) {
            passes = m_passes.data() + span->begin;
        } else {
            own.resize(span->count);
            dom->select_resident(db.c_str(), predicate, objects, span->count, own.data(), readMajors);
            passes = own.data();
        }
        // The objects that passed were judged a while ago: their first lines and descriptors (which the present
        // set marks) are fetched ahead, so that the misses of many overlap.
        m_passed.clear();
        for (std::size_t k = 0; k < span->count; ++k)
            if (passes[k])
                m_passed.push_back(static_cast<zel_WorldObject*>(objects[k]));
        ow_model::visitAhead(
            m_passed.size(), [&](std::size_t i) { __builtin_prefetch(m_passed[i]); },
            [&](std::size_t i) { PLinkVstr::fetch_descriptor(m_passed[i]); },
            [&](std::size_t i) { present.appendOnce(result, m_passed[i]); });
        return true;
    }

    // Notes that the master's candidates are to be judged by predicate with the others queued (when they are
    // all in memory; selectByQuery takes any other master its own way).
    void queueForQuery(ow_TypeMaster* master, const PPredicate* predicate)
    {
        const Span* span = spanOf(master);
        if (!dom || !span || !span->whole(master))
            return;
        for (std::size_t k = 0; k < span->count; ++k)
            if (!m_objects[span->begin + k])
                return;
        m_queued.emplace_back(std::size_t(span - m_spans.data()), predicate);
    }

    // Judges the queued masters' candidates, those of masters in a row with one predicate as one list of a
    // bounded length: the engine spreads a list over its worker threads (and reads the majors the list misses
    // at once), where a master at a time would wake them hundreds of times for lists of a few thousand, and
    // the engine's working memory for a list stays small enough to be used again from list to list. The
    // answers of an object do not depend on the list it is judged in. When judging a list fails, its masters
    // are left to selectByQuery's own way, which reports the failure at the master it belongs to.
    void judgeQueued(const std::string& db, bool readMajors)
    {
        constexpr std::size_t kListLength = 16384;
        m_judged.assign(m_spans.size(), nullptr);
        m_passes.assign(m_objects.size(), 0);
        std::vector<PObject*> list;
        std::vector<char> passes;
        for (std::size_t q = 0; q < m_queued.size();) {
            const PPredicate* predicate = m_queued[q].second;
            std::size_t length = 0;
            bool adjacent = true;  // the spans follow each other in m_objects
            std::size_t last = q;
            for (; last < m_queued.size() && m_queued[last].second == predicate &&
                   (last == q || length + m_spans[m_queued[last].first].count <= kListLength);
                 ++last) {
                const Span& span = m_spans[m_queued[last].first];
                if (last != q && span.begin != m_spans[m_queued[q].first].begin + length)
                    adjacent = false;
                length += span.count;
            }
            // Adjacent spans are judged where they lie, their answers written in place; others are gathered.
            PObject* const* objects = nullptr;
            char* answers = nullptr;
            if (adjacent) {
                const std::size_t begin = m_spans[m_queued[q].first].begin;
                objects = m_objects.data() + begin;
                answers = m_passes.data() + begin;
            } else {
                list.clear();
                for (std::size_t k = q; k < last; ++k) {
                    const Span& span = m_spans[m_queued[k].first];
                    list.insert(list.end(), m_objects.begin() + long(span.begin),
                                m_objects.begin() + long(span.begin + span.count));
                }
                passes.assign(length, 0);
                objects = list.data();
                answers = passes.data();
            }
            bool judged = true;
            try {
                dom->select_resident(db.c_str(), *predicate, objects, length, answers, readMajors);
            } catch (...) {
                judged = false;
            }
            for (std::size_t at = 0; judged && q < last; ++q) {
                const Span& span = m_spans[m_queued[q].first];
                if (!adjacent)
                    std::copy(passes.begin() + long(at), passes.begin() + long(at + span.count),
                              m_passes.begin() + long(span.begin));
                at += span.count;
                m_judged[m_queued[q].first] = predicate;
            }
            q = last;
        }
        m_queued.clear();
    }

private:
    struct Span {
        ow_TypeMaster* master;
        std::size_t begin;
        std::size_t count;
        const PLinkVstr* links;  // the master's list of candidates, or the part of it to look at
        bool part;

        // Whether the candidates are those the master holds now (a part always is: the master's list is not
        // changed while the selection runs).
        bool whole(const ow_TypeMaster* m) const { return part || m->worldObjectCount() == long(count); }
    };

    // The candidates looked up in memory, the masters' lists shared out over the worker pool when there are
    // many: m_objects as resident_objects gives it, but null for an object whose class layout is not built
    // (see PLinkVstr::ResidentReader; such a master is taken the long way). Returns how many candidates are
    // not in memory.
    std::size_t lookUp(PClass* worldClass)
    {
        constexpr std::size_t kPooled = std::size_t(1) << 15;
        if (m_count < kPooled || odb::workerThreads() < 2) {
            std::size_t missing = 0;
            for (const Span& span : m_spans)
                missing += PLinkVstr::resident_objects(span.links->loids(), span.count, worldClass,
                                                       m_objects.data() + span.begin);
            return missing;
        }
        const PLinkVstr::ResidentReader reader(worldClass, false);
        std::atomic<std::size_t> missing{0};
        odb::forEachChunk(m_spans.size(), 1, [&](std::size_t begin, std::size_t end) {
            std::size_t here = 0;
            for (std::size_t k = begin; k < end; ++k) {
                const Span& span = m_spans[k];
                here += reader.objects(span.links->loids(), span.count, m_objects.data() + span.begin);
            }
            if (here)
                missing.fetch_add(here, std::memory_order_relaxed);
        });
        return missing.load(std::memory_order_relaxed);
    }
    enum class Answer { Top, NotTop, Unknown };

    const Span* spanOf(const ow_TypeMaster* master)
    {
        // The masters come in the order they were added.
        for (std::size_t tried = 0; tried < m_spans.size(); ++tried, m_next = (m_next + 1) % m_spans.size())
            if (m_spans[m_next].master == master)
                return &m_spans[m_next];
        return nullptr;
    }

    Answer topLevelFromMemory(std::size_t i, zel_WorldObject* object, const TypeNumberSet& types) const
    {
        if (m_graphics[i])
            return Answer::Unknown;
        for (std::size_t k = m_majorBegin[i]; k < m_majorBegin[i + 1]; ++k) {
            auto* major = static_cast<zel_WorldObject*>(m_majors[k]);
            if (!major)
                return Answer::Unknown;
            if (types.admits(major))
                return isDrawing(object) ? Answer::Unknown : Answer::NotTop;
        }
        return Answer::Top;
    }

    // Whether the object's type is the drawings': its code compared once per type number.
    bool isDrawing(zel_WorldObject* object) const
    {
        const auto number = static_cast<std::uint16_t>(object->storedTypeNumber());
        if (number == 0)
            return typeIs(object, "CadDrawing");
        const std::uint64_t bit = std::uint64_t(1) << (number & 63);
        if (!(m_typeKnown[number >> 6] & bit)) {
            m_typeKnown[number >> 6] |= bit;
            if (typeIs(object, "CadDrawing"))
                m_drawingType[number >> 6] |= bit;
        }
        return (m_drawingType[number >> 6] & bit) != 0;
    }

    std::vector<Span> m_spans;
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    ow_model::WorkingArray<PObject*> m_objects;  // every entry written by resolve
    std::vector<std::uint32_t> m_majorBegin;
    std::vector<bool> m_graphics;
    std::vector<odb::Loid> m_majorLoids;
    std::vector<PObject*> m_majors;
    bool m_majorsResolved = false;
    // Masters queued for judging (span, predicate); the predicate each span was judged by, and the answers.
    std::vector<std::pair<std::size_t, const PPredicate*>> m_queued;
    std::vector<const PPredicate*> m_judged;
    std::vector<char> m_passes;
    std::vector<zel_WorldObject*> m_passed;
    mutable std::array<std::uint64_t, 1024> m_typeKnown{};
    mutable std::array<std::uint64_t, 1024> m_drawingType{};
};

// The store's link marks of the project's database (odb::declareLinkMark below): the world objects with
// neither a composite nor a structure major link, those of them with object graphics told apart. With list A
// empty, an object that has one of those links stands below its major whatever the major's type, so only the
// others need looking at; the store's index names them without reading the rest.
class TopLevelMarks {
public:
    // False when the store keeps no marks for this program (a server store, say): every candidate is looked
    // at then.
    bool load(const std::string& db)
    {
        std::vector<std::pair<std::uint64_t, int>> marks;
        if (!dom || db.empty() || !dom->select_link_marks(db.c_str(), marks))
            return false;
        m_loids.reserve(marks.size());
        for (const auto& mark : marks)
            m_loids.push_back(mark.first);  // free, doubtful or not known: each is looked at
        // The database's own objects by number in a bit set, when their numbers are dense enough for one.
        std::uint64_t largest = 0;
        for (odb::Loid loid : m_loids)
            largest = std::max<std::uint64_t>(largest, odb::loidNumber(loid));
        if (largest < (std::uint64_t(1) << 28)) {
            m_bits.assign(std::size_t(largest / 64 + 1), 0);
            for (odb::Loid loid : m_loids)
                m_bits[std::size_t(odb::loidNumber(loid) / 64)] |= std::uint64_t(1) << (odb::loidNumber(loid) % 64);
        }
        return true;
    }

    // The part of a master's list to look at: its objects with marks other than 0, and those of other
    // databases (the marks are this database's), in the list's order.
    PLinkVstr part(const PLinkVstr& links, std::uint16_t ownDbid) const
    {
        std::vector<odb::Loid> kept;
        const odb::Loid* loids = links.loids();
        for (std::size_t k = 0, n = links.size(); k < n; ++k)
            if (loids[k] != 0 && lookAt(loids[k], ownDbid))
                kept.push_back(loids[k]);
        PLinkVstr out;
        out.set_bytes(kept.data(), kept.size() * sizeof(odb::Loid));
        return out;
    }

private:
    bool lookAt(odb::Loid loid, std::uint16_t ownDbid) const
    {
        if (odb::loidDbid(loid) != ownDbid)
            return true;
        const std::uint64_t number = odb::loidNumber(loid);
        if (!m_bits.empty() || m_loids.empty())
            return number / 64 < m_bits.size() && ((m_bits[std::size_t(number / 64)] >> (number % 64)) & 1) != 0;
        return std::binary_search(m_loids.begin(), m_loids.end(), loid);
    }

    std::vector<odb::Loid> m_loids;  // sorted
    std::vector<std::uint64_t> m_bits;
};

// The objects of a part of a master's list (see TopLevelMarks), from memory where they are, else link by link
// with their faults and errors.
void objectsOfPart(const PLinkVstr& part, const std::string& db, std::vector<zel_WorldObject*>& objects)
{
    PClass* worldClass = PClassObject<zel_WorldObject>::Pointer();
    const ow_model::WalkList list(part, worldClass, [&](const PLinkVstr& links) { readLinks(links, db); });
    objects.clear();
    for (std::size_t i = 0; i < part.size(); ++i) {
        PObject* found = list.at(i);
        objects.push_back(static_cast<zel_WorldObject*>(found ? found : part[i].get_typed(worldClass)));
    }
}

// A master's part the long way: the walk's test of each object.
void selectPartByWalk(const PLinkVstr& part, const std::string& db, const zel_TypeNumberList& listA,
                      vc_Collection<zel_PropertyObject>& majors, PresentSet& present,
                      vc_Collection<zel_PropertyObject>& result)
{
    std::vector<zel_WorldObject*> objects;
    objectsOfPart(part, db, objects);
    for (zel_WorldObject* object : objects)
        if (object && standsAtTop(object, listA, majors))
            present.appendOnce(result, object);
}

// A master's part the long way: the query's predicate judged over its objects.
void selectPartByQuery(const PLinkVstr& part, const PPredicate& predicate, const std::string& db, PresentSet& present,
                       vc_Collection<zel_PropertyObject>& result)
{
    std::vector<zel_WorldObject*> objects;
    objectsOfPart(part, db, objects);
    std::vector<PObject*> judged;
    for (zel_WorldObject* object : objects)
        if (object)
            judged.push_back(object);
    std::vector<char> passes(judged.size(), 0);
    if (dom && !judged.empty())
        dom->select_resident(db.c_str(), predicate, judged.data(), judged.size(), passes.data(), true);
    for (std::size_t k = 0; k < judged.size(); ++k)
        if (passes[k])
            present.appendOnce(result, static_cast<zel_WorldObject*>(judged[k]));
}

}  // namespace

void zel_Project::selectWorldObjects(const zel_TypeNumberList& listA, const zel_TypeNumberList& /*listB*/,
                                     vc_Collection<zel_PropertyObject>& result)
{
    SelectionChoice& choice = selectionChoice();
    const std::string db = databaseName().asChar();
    if (m_selectionDecided && choice.database != db)
        m_selectionDecided = false;
    if (!m_selectionDecided) {
        const long configured = settings::SelectOnWoCount.read();
        const long threshold = configured != 0 ? configured : settings::SelectOnWoCount.defaultValue();
        choice.queryMode = false;
        if (threshold != -1) {
            choice.queryMode = threshold >= 0 && storedWorldObjectsAbove(db, threshold);
            choice.database = db;
        }
        m_selectionDecided = true;
    }
    const bool queryMode = choice.queryMode;
    ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
        readTypeMasters();

        // The selection looks at every world object of the listed types and at the majors of each. Reading
        // them in two requests (the engine sorts them) reads the project's part of the database about once, in
        // file order, instead of object by object as the selection meets them; with every candidate in memory
        // the walk answers each from memory, its majors found in one look-up over all of them.
        //
        // For all types (list A empty) an object with a composite or structure major is below it whatever the
        // major is, and the store's marks say which objects have neither: only those, and the drawings (which
        // may stand at the top under other drawings), are read.
        TopLevelMarks marks;
        const bool marked = listA.count() == 0 && marks.load(db);
        const std::uint16_t ownDbid = odb::loidDbid(PLink(this).loid());
        std::deque<PLinkVstr> parts;
        Candidates candidates;
        for (std::size_t i = 0; i < pTypeMasters.size(); ++i)
            ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
                ow_TypeMaster* master = pTypeMasters.relative(i);
                if (!master || (listA.count() != 0 && !listHolds(listA, master->typeNumber())))
                    return;
                if (marked && !typeIs(master, "CadDrawing")) {
                    parts.push_back(marks.part(master->pWorldObjects.links(), ownDbid));
                    candidates.addMasterPart(master, parts.back());
                } else {
                    candidates.addMaster(master, master->pWorldObjects.links());
                }
            });
        // With all of them in memory already, their majors most likely are too: any that is not is read
        // when it is met. The query reads the majors it misses while it judges a type master's candidates (a
        // group read for each step of a path): the candidates are passed over once.
        const bool reading = candidates.resolve(db);
        LevelReadScope::noteSelectionRead(this, reading);
        if (!queryMode) {
            candidates.gatherMajors();
            if (reading)
                readLinks(candidates.majorLinks(), db);
            candidates.resolveMajors();
        }
        PresentSet present(result);
        std::vector<std::string> codes;
        std::unique_ptr<ow_DirtyHelper> keepDirty;
        if (queryMode) {
            if (ow_TypeManager* types = typeManager()) {
                const zel_TokenString words = types->typeCodes(listA);
                for (int i = 0; i < words.wordNumber(); ++i)
                    codes.emplace_back(words.word(i).asChar());
            }
            keepDirty = std::make_unique<ow_DirtyHelper>();
        }
        vc_Collection<zel_PropertyObject> objects;
        vc_Collection<zel_PropertyObject> majors;
        std::unique_ptr<PPredicate> objectPredicate;
        std::unique_ptr<PPredicate> drawingPredicate;
        const TypeNumberSet types(listA);
        if (queryMode) {
            // The candidates of all masters judged first, a list per predicate; a master that fails here is
            // taken again below, where its failure is reported.
            for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
                try {
                    ow_TypeMaster* master = pTypeMasters.relative(i);
                    if (!master || (listA.count() != 0 && !listHolds(listA, master->typeNumber())))
                        continue;
                    const bool drawings = typeIs(master, "CadDrawing");
                    std::unique_ptr<PPredicate>& predicate = drawings ? drawingPredicate : objectPredicate;
                    if (!predicate)
                        predicate = std::make_unique<PPredicate>(topLevelPredicate(codes, drawings));
                    candidates.queueForQuery(master, predicate.get());
                } catch (...) {
                }
            }
            candidates.judgeQueued(db, reading);
        }
        for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
            ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] {
                ow_TypeMaster* master = pTypeMasters.relative(i);
                if (!master || (listA.count() != 0 && !listHolds(listA, master->typeNumber())))
                    return;
                if (queryMode) {
                    // The same two predicates serve every type master.
                    const bool drawings = typeIs(master, "CadDrawing");
                    std::unique_ptr<PPredicate>& predicate = drawings ? drawingPredicate : objectPredicate;
                    if (!predicate)
                        predicate = std::make_unique<PPredicate>(topLevelPredicate(codes, drawings));
                    if (candidates.selectByQuery(master, *predicate, db, reading, present, result))
                        return;
                    if (const PLinkVstr* part = candidates.partOf(master))
                        selectPartByQuery(*part, *predicate, db, present, result);
                    else
                        selectTopLevelByQuery(master, *predicate, db, present, result);
                } else if (!candidates.selectTopLevel(master, types, listA, majors, present, result)) {
                    if (const PLinkVstr* part = candidates.partOf(master))
                        selectPartByWalk(*part, db, listA, majors, present, result);
                    else
                        selectTopLevelByWalk(master, listA, objects, majors, present, result);
                }
            });
        }
        if (keepDirty)
            ow_model::guardAccess(this, kProjectUnit, __LINE__, [&] { keepDirty.reset(); });
    });
}

int zel_Project::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Project> p(obj);
    zel_Project* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Project>::Pointer(), 58);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFixed, "pFixed", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pInDB, "pInDB", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pWholePath, "pWholePath");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcWholePath, "pUcWholePath");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pTypeMasters, "pTypeMasters");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckPrjMgr, "pCheckPrjMgr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAddOnDatas, "pAddOnDatas", 8, -1, "zel_AddOnData");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProjectNumber, "pProjectNumber", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAutoNumber, "pAutoNumber", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pProjectState, "pProjectState");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_Project, 23)

// The inverse pairs of the two-way links this class declares.
const int zel_Project::s_pairTypeMasters =
    register_bilink_inverse(PClassObject<zel_Project>::Pointer(), PClassObject<ow_TypeMaster>::Pointer(),
                            memberOffset(&zel_Project::pTypeMasters), memberOffset(&ow_TypeMaster::pProject));
const int zel_Project::s_pairCheckPrjMgr =
    register_bilink_inverse(PClassObject<zel_Project>::Pointer(), PClassObject<ow_CheckPrjManager>::Pointer(),
                            memberOffset(&zel_Project::pCheckPrjMgr), memberOffset(&ow_CheckPrjManager::pProject));
