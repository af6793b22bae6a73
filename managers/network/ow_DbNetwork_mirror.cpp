// ow_DbNetwork: filling the network from the databases. The domain refresh
// keeps a host entry per node and a database entry per project database;
// the database refresh and the updates mirror the objects of a project
// database as entries of the system database.
//
// The children of an entry are found by the LOID of the object they stand
// for. A run over objects the mirror already shows meets its children in the
// order they were made, so the child after the last one found is asked
// first; only when that guess fails is an index by LOID built, once per run.
// What stays is decided by that order too: a child that was found in step
// stays, and only for the others is a set of the LOIDs seen made. Mirroring
// n objects costs O(n), and a run that changes nothing touches no table per
// child at all.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "ow_TypeManager.h"
#include "vc_AddressSet.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorReport.h"
#include "zel_GlobalValues.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cstdint>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const char kMirrorUnit[] = "owdbnet";
const wchar_t kAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

// Makes the system database the default one while entries are made and
// filled (their property values go where the entry is), and the previous
// default again on every way out.
class SystemDefault {
public:
    SystemDefault() : m_previous(theDatabase().defaultDatabaseName())
    {
        ow_Database& db = theDatabase();
        m_switched = !db.systemDbName().isEmpty() && !db.isDefaultDatabase(db.systemDbName()) &&
                     db.setDefaultDatabase(db.systemDbName());
    }
    ~SystemDefault()
    {
        if (m_switched)
            theDatabase().setDefaultDatabase(m_previous);
    }
    SystemDefault(const SystemDefault&) = delete;
    SystemDefault& operator=(const SystemDefault&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

void reportAccess(const PError& e, zel_PersistentObject* owner, int line)
{
    reportObjectDatabaseError(vc_String(kAccessFailure), e, owner, 0, kMirrorUnit, line);
}

std::string loidOf(zel_PersistentObject* object)
{
    return theDatabase().loidText(object).asChar();
}

bool isOfType(const zel_PropertyObject* object, const char* type)
{
    return object->type() == zel_String(type);
}

bool isGraphicObject(zel_PropertyObject* object)
{
    return object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1);
}

// The update time of an object with graphics as text; empty for others.
std::string updateTimeText(zel_PropertyObject* object)
{
    if (!isGraphicObject(object))
        return std::string();
    zel_String text;
    static_cast<zel_ObjectWithGraphic*>(object)->getUpdateDateTimeText(text);
    return text.asChar();
}

// The sub objects a mirror run looks at: those of the link kinds and types,
// and for a project its task containers, which hang below no object.
void collectMirrored(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& subs, int linkKinds,
                     const zel_TokenString& codesA, const zel_TokenString& codesB)
{
    object->collectSubObjectsBySpec(subs, linkKinds, codesA, codesB);
    if (auto* project = dynamic_cast<zel_Project*>(object))
        project->getTaskContainers(subs);
}

}  // namespace

// Access to the entry's child links for the mirror's own helpers.
class ow_DbNetworkMirror {
public:
    static BiLinkVstr<zel_WorldObject>& children(ow_DbNetwork* entry) { return entry->pWorldObjects; }

    // The entry at child position i; null when the link does not lead to an entry.
    static ow_DbNetwork* childAt(ow_DbNetwork* entry, std::size_t i)
    {
        zel_WorldObject* child = entry->pWorldObjects.relative(i);
        if (child == nullptr || !child->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
            return nullptr;
        return static_cast<ow_DbNetwork*>(child);
    }

    // The first of the first n children by LOID; children that cannot be read
    // are reported and passed over.
    static std::unordered_map<std::string, std::size_t> indexByLoid(ow_DbNetwork* entry, std::size_t n)
    {
        std::unordered_map<std::string, std::size_t> index;
        index.reserve(n);
        if (n > 0)
            entry->readLinkVector(entry->pWorldObjects.links());
        for (std::size_t i = 0; i < n; ++i) {
            try {
                if (ow_DbNetwork* child = childAt(entry, i))
                    index.emplace(child->pLoid.asChar(), i);
            } catch (const PError& e) {
                reportAccess(e, entry, __LINE__);
            }
        }
        return index;
    }

    // A new entry below the parent, made in the system database and linked
    // without a search of the parent's children: it is new, so it cannot be
    // there yet.
    static ow_DbNetwork* newChild(ow_DbNetwork* parent, const char* type)
    {
        ow_DbNetwork* child = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork();
        if (type[0] != '\0')
            child->setType(type);
        child->pStatus = parent->pStatus;
        parent->pWorldObjects.add(child);
        zel_UpdateManager::instance()->linkAdded(parent, child, ow_LinkKind::STRUCTURE);
        return child;
    }

    // A linked object the mirror did not make: a session object, or anything
    // else that is no entry. It is never deleted with its parent; it only
    // loses the link.
    static bool isForeign(zel_WorldObject* linked)
    {
        return !linked->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1) || isOfType(linked, "VCS-SESS");
    }

    // The foreign objects linked anywhere below the entries, for the deleter
    // to leave alone.
    static void collectForeign(ow_DbNetwork* entry, vc_SSPCollection<zel_PropertyObject>& foreign,
                               std::unordered_set<ow_DbNetwork*>& seen)
    {
        if (!seen.insert(entry).second)
            return;
        for (std::size_t i = 0; i < entry->pWorldObjects.size(); ++i) {
            try {
                zel_WorldObject* linked = entry->pWorldObjects.relative(i);
                if (linked == nullptr)
                    continue;
                if (isForeign(linked))
                    foreign.insert(linked);
                else
                    collectForeign(static_cast<ow_DbNetwork*>(linked), foreign, seen);
            } catch (const PError& e) {
                reportAccess(e, entry, __LINE__);
            }
        }
    }

    // Deletes the entries with the entries below them at once through the
    // object deleter (with its guard against ERP and interface objects for
    // database entries). The deleter walks the entries' sub objects, and an
    // entry not yet filled would fill itself from its database on that walk:
    // the network refresh stays off until the deleter is done.
    static void deleteEntries(vc_Collection<zel_PropertyObject>& entries, bool databaseEntries)
    {
        if (entries.count() == 0)
            return;
        struct RefreshOff {
            RefreshOff() : previous(ow_KernelState::instance().setSkipNetworkRefresh(true)) {}
            ~RefreshOff() { ow_KernelState::instance().setSkipNetworkRefresh(previous); }
            RefreshOff(const RefreshOff&) = delete;
            RefreshOff& operator=(const RefreshOff&) = delete;
            bool previous;
        } refreshOff;
        vc_SSPCollection<zel_PropertyObject> foreign;
        std::unordered_set<ow_DbNetwork*> seen;
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            collectForeign(static_cast<ow_DbNetwork*>(entries.at(i)), foreign, seen);
        zel_ObjectDeleter deleter(true);
        deleter.setExcludedObjects(foreign);
        deleter.deleteObjects(entries, zel_ObjectDeleter::WithStructure, false, false, databaseEntries);
    }

    // Removes the children at the first n positions that keep(child, position) refuses,
    // last first, announcing each removal.
    template <class Keep>
    static void removeStale(ow_DbNetwork* entry, std::size_t n, Keep keep)
    {
        for (std::size_t i = n; i-- > 0;) {
            try {
                if (i >= entry->pWorldObjects.size())
                    continue;
                zel_WorldObject* linked = entry->pWorldObjects.relative(i);
                if (linked != nullptr && !linked->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
                    continue;  // a linked session object: not an entry of the mirror
                auto* child = static_cast<ow_DbNetwork*>(linked);
                if (child != nullptr && keep(child, i))
                    continue;
                if (child == nullptr) {
                    entry->pWorldObjects.shift_over_index(i);
                    continue;
                }
                if (!child->prepareChange())
                    continue;
                zel_UpdateManager::instance()->linkRemoved(entry, child, ow_LinkKind::STRUCTURE);
                entry->pWorldObjects.shift_over_index(i);
                // A session object is an object of its project database: it
                // leaves the tree, it is not deleted.
                if (isForeign(child))
                    continue;
                vc_Collection<zel_PropertyObject> gone;
                gone.append(child);
                deleteEntries(gone, false);
            } catch (const PError& e) {
                reportAccess(e, entry, __LINE__);
            }
        }
    }

    static void setSearchedDirectly(ow_DbNetwork* entry, bool searched) { entry->pSearched = searched ? 1 : 0; }

    // The entry's first n children found by the LOID they stand for, as the
    // index by LOID finds them (the first child of a LOID), and the LOIDs
    // taken by the run. While each LOID asked for is the one the next child
    // stands for, that child is the answer: it is the first of its LOID, as
    // no LOID was asked for twice (parts share the LOID of the object they
    // belong to, so a LOID may come again). The first other question builds
    // the index and answers from it for the rest of the run.
    class Finder {
    public:
        Finder(ow_DbNetwork* entry, std::size_t n) : m_entry(entry), m_n(n)
        {
            if (n > 0)
                entry->readLinkVector(entry->pWorldObjects.links());
        }

        ow_DbNetwork* find(const std::string& loid)
        {
            if (m_inStep) {
                if (ow_DbNetwork* next = nextInStep(loid)) {
                    ++m_stepped;
                    return next;
                }
                m_inStep = false;
                m_index = indexByLoid(m_entry, m_n);
            }
            const auto found = m_index.find(loid);
            if (found == m_index.end())
                return nullptr;
            try {
                return childAt(m_entry, found->second);
            } catch (const PError& e) {
                reportAccess(e, m_entry, __LINE__);
            }
            return nullptr;
        }

        // A LOID the run keeps (the empty one for the session object).
        void keep(std::string loid) { m_kept.push_back(std::move(loid)); }

        // Whether the child at position i of the first n stands for a LOID the run kept.
        bool kept(ow_DbNetwork* child, std::size_t i)
        {
            if (i < m_stepped)
                return true;  // found in step: its LOID was asked for
            if (!m_keptSet) {
                m_keptSet = std::make_unique<std::unordered_set<std::string>>();
                m_keptSet->reserve(m_kept.size());
                for (const std::string& loid : m_kept)
                    m_keptSet->insert(loid);
            }
            return m_keptSet->count(child->loid().asChar()) != 0;
        }

    private:
        ow_DbNetwork* nextInStep(const std::string& loid)
        {
            if (m_stepped >= m_n || loid.empty() || !m_asked.insert(askedKey(loid)))
                return nullptr;
            try {
                ow_DbNetwork* next = childAt(m_entry, m_stepped);
                if (next != nullptr && loid == next->pLoid.asChar())
                    return next;
            } catch (const PError&) {
                // The index reads the child again and reports it.
            }
            return nullptr;
        }

        // The LOIDs asked for are held by a hash of their text in the address
        // set: two LOIDs of the same hash end the step as a LOID asked twice
        // does, which costs the index, never a wrong answer.
        static const void* askedKey(const std::string& loid)
        {
            const std::size_t hash = std::hash<std::string>()(loid);
            return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(hash ? hash : 1));
        }

        ow_DbNetwork* m_entry;
        std::size_t m_n;
        bool m_inStep = true;
        std::size_t m_stepped = 0;  // the children found in step: positions 0 to m_stepped - 1
        vc_AddressSet m_asked;      // the LOIDs asked for while in step
        std::unordered_map<std::string, std::size_t> m_index;
        std::vector<std::string> m_kept;
        std::unique_ptr<std::unordered_set<std::string>> m_keptSet;
    };
};

// The document-like types of a project database, the program's one list of
// them among the global values.
const char* ow_DbNetwork::mirrorTypes()
{
    return zel_GlobalValues::documentTypes().asChar();
}

int ow_DbNetwork::refreshDepth()
{
    const vc_String value = settings::SystreeRefreshIterations.text();
    if (value.isEmpty())
        return -1;
    try {
        return std::stoi(value.wstr());
    } catch (...) {
        return -1;
    }
}

void ow_DbNetwork::setSearched(bool searched)
{
    // Whether the network was searched is the reading's own record.
    const zel_ChangeNotices::ReadRecords searching;
    if (!prepareChange())
        return;
    pSearched = searched ? 1 : 0;
}

void ow_DbNetwork::takeOverObject(zel_PropertyObject* object)
{
    if (object == nullptr || !prepareChange())
        return;
    zel_PropertyObject::copyContents(*object);
    if (isGraphicObject(object)) {
        auto* graphic = static_cast<zel_ObjectWithGraphic*>(object);
        // pWOptions and the update time are what the tree and the next
        // comparison read; the object's own graphic entries stay its own.
        std::uint32_t options = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (graphic->hasOptionBits(1u << bit))
                options |= 1u << bit;
        pWOptions = o_4b(options);
        takeUpdateDateTime(*graphic);
    }
    vc_Collection<zel_Property> pseudo;
    object->getProperties(pseudo, 4);
    for (std::uint32_t i = 0; i < pseudo.count(); ++i) {
        zel_Property* value = pseudo.at(i);
        if (value == nullptr || value->name() == zel_String("P_loid"))
            continue;
        zel_OwnedProperty own(object, zel_UcString(vc_String(value->name().asChar()).asWChar()));
        if (own) {
            setPropertyFrom(own.get());
        }
    }
    object->deletePropertyList(pseudo);
    setType(object->type().asChar());
    if (zel_OwnedProperty view{this, zel_UcString(L"P_viewstring")}) {
        view.reset();
        setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    }
    const int state = object->objectState();
    if (state != 0 && state != 3) {
        for (const wchar_t* name :
             {L"P_creationuser", L"P_updateuser", L"P_comment", L"P_revisioncomment", L"P_shortname"})
            setPropertyValue(vc_String(name), object->getPropertyValue(name).asWChar());
        if (isGraphicObject(object))
            takeUpdateDateTime(*static_cast<zel_ObjectWithGraphic*>(object));
    }
    zel_UpdateManager::instance()->propertyChanged(this, "dummy", "", "x", 0);
}

void ow_DbNetwork::syncChildren(ow_DbNetwork* entry, zel_PropertyObject* object, int linkKinds,
                                const zel_TokenString& codesA, const zel_TokenString& codesB, int depth)
{
    if (entry == nullptr || object == nullptr || !entry->prepareChange())
        return;
    if (isOfType(entry, "CadDrawing"))
        linkKinds &= ~ow_LinkKind::STRUCTURE;

    vc_Collection<zel_PropertyObject> subs;
    collectMirrored(object, subs, linkKinds, codesA, codesB);

    using M = ow_DbNetworkMirror;
    const std::size_t n = M::children(entry).size();
    M::Finder children(entry, n);

    SystemDefault systemDefault;
    for (std::uint32_t s = 0; s < subs.count(); ++s) {
        zel_PropertyObject* sub = subs.at(s);
        if (sub == nullptr)
            continue;
        if (isOfType(sub, "VCS-SESS")) {
            // The session object itself hangs in the tree; it is no entry of the run.
            children.keep(std::string());
            if (sub->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1) && sub->prepareChange() &&
                !M::children(entry).contains(sub)) {
                M::children(entry).add(static_cast<zel_WorldObject*>(sub));
                zel_UpdateManager::instance()->linkAdded(entry, sub, ow_LinkKind::STRUCTURE);
            }
            continue;
        }
        const std::string loid = loidOf(sub);
        children.keep(loid);
        ow_DbNetwork* child = children.find(loid);
        if (child == nullptr) {
            child = M::newChild(entry, sub->type().asChar());
            child->takeOverObject(sub);
            child->typeNumber();
            child->pLoid = zel_String(loid.c_str());
        } else if (isGraphicObject(sub) && updateTimeText(sub) != updateTimeText(child)) {
            child->takeOverObject(sub);
            child->typeNumber();
            child->setLoid(zel_String(loid.c_str()));
        }
        if (depth != 0)
            syncChildren(child, sub, linkKinds, codesA, codesB, depth - 1);
    }

    const bool isProject = object->kindCode() == 4 || object->kindCode() == 6;
    M::removeStale(entry, n, [&](ow_DbNetwork* child, std::size_t i) {
        if (children.kept(child, i))
            return true;
        // A child of a project whose type was not asked for stays.
        return isProject && codesA.findWord(child->type()) < 0 && codesB.findWord(child->type()) < 0;
    });
    M::setSearchedDirectly(entry, depth != 0);
}

void ow_DbNetwork::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                     const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    const bool structure = (linkKinds & ow_LinkKind::STRUCTURE) != 0;
    const bool composite = (linkKinds & ow_LinkKind::COMPOSITE) != 0;
    // A walk that must not reach into the databases (a tree's search) takes
    // the entries as they are; the entry stays to be filled later.
    const bool refresh = !ow_KernelState::instance().isSkipNetworkRefresh();
    if (pSearched == 0 && (structure || composite) && refresh) {
        try {
            o_2b databaseType = 0, projectType = 0, taskType = 0;
            if (ow_TypeManager* types = typeManager()) {
                databaseType = types->typeNumber(zel_String("VCS-DB"));
                projectType = types->typeNumber(zel_String("Project"));
                taskType = types->typeNumber(zel_String("CTN-TASK"));
            }
            const bool tasksWanted = taskType != 0 && listA.indexOf(taskType) >= 0;
            const auto wants = [&](o_2b number) { return listA.count() == 0 || listA.indexOf(number) >= 0; };
            if (structure && isOfType(this, "VCS-DOM")) {
                setSearched(true);
                refreshDomain(this);
            } else if (structure && isOfType(this, "VCS-NODE")) {
                if (pStatus == 0 && wants(databaseType)) {
                    setSearched(true);
                    refreshDomainOf(this);
                }
            } else if (structure && isOfType(this, "VCS-DB")) {
                if (wants(projectType)) {
                    setSearched(true);
                    refreshDatabase(this);
                }
            } else if (pLoid.length() > 0) {
                // A mirror entry below an unreachable host shows nothing at all.
                if (hostStatus(this) != 0)
                    return;
                if (!expandMirror(linkKinds, listA, listB, tasksWanted))
                    return;
            }
        } catch (const PError& e) {
            reportAccess(e, this, __LINE__);
        }
    }
    zel_WorldObject::collectSubObjects(result, linkKinds, listA, listA);
}

bool ow_DbNetwork::expandMirror(int linkKinds, const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                bool tasksWanted)
{
    if (!prepareChange())
        return true;
    ow_DbNetwork* databaseEntry = databaseEntryAbove(this);
    if (databaseEntry == nullptr)
        return true;
    ow_Database& db = theDatabase();
    const vc_String database(databaseEntry->name().asWChar());
    bool connectedHere = false;
    if (!db.isConnected(database)) {
        // Task containers are looked for only where the database is open.
        if (tasksWanted || !db.connectDatabase(database))
            return true;
        connectedHere = true;
    }
    if (db.isShared(database)) {
        pSearched = 1;
        zel_PersistentObject* found = db.objectFromLoid(pLoid);
        if (found != nullptr && found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)) {
            auto* object = static_cast<zel_PropertyObject*>(found);
            const zel_String loid = pLoid;
            if (isGraphicObject(object) && updateTimeText(object) != updateTimeText(this)) {
                SystemDefault systemDefault;
                takeOverObject(object);
                typeNumber();
                setLoid(loid);
            }
            zel_TokenString codesA, codesB;
            if (ow_TypeManager* types = typeManager()) {
                codesA = types->typeCodes(listA);
                codesB = types->typeCodes(listB);
            }
            syncChildren(this, object, linkKinds, codesA, codesB, refreshDepth());
        }
    }
    if (connectedHere)
        db.disconnectDatabase(database);
    return true;
}

void ow_DbNetwork::refreshDatabase(ow_DbNetwork* entry)
{
    if (entry == nullptr || hostStatus(entry) != 0)
        return;
    ow_Database& db = theDatabase();
    const vc_String name(entry->name().asWChar());
    bool connectedHere = false;
    if (!db.isConnected(name)) {
        if (!db.connectDatabase(name))
            return;
        connectedHere = true;
    }
    zel_RootProject* root = nullptr;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr roots = PClassObject<zel_RootProject>::Pointer()->select(name.asAsciiChar(), 0, PPredicate());
        if (roots.size() > 0)
            root = static_cast<zel_RootProject*>(roots[0].get());
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, entry, 0, kMirrorUnit, __LINE__);
        root = nullptr;
    }
    if (root != nullptr) {
        entry->setLoid(db.loidText(root));
        const zel_TokenString& mirror = zel_GlobalValues::documentTypes();
        syncChildren(entry, root, ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, mirror,
                     mirror, refreshDepth());
    }
    if (connectedHere)
        db.disconnectDatabase(name);
}

void ow_DbNetwork::refreshDomainOf(ow_DbNetwork* entry)
{
    for (int depth = 0; entry != nullptr && depth < 256; ++depth) {
        if (isOfType(entry, "VCS-DOM")) {
            ow_DbNetworkMirror::setSearchedDirectly(entry, true);
            refreshDomain(entry);
            return;
        }
        entry = entry->parentEntry();
    }
}

void ow_DbNetwork::refreshDomain(ow_DbNetwork* domain)
{
    if (domain == nullptr || !isOfType(domain, "VCS-DOM"))
        return;
    using M = ow_DbNetworkMirror;
    ow_Database& db = theDatabase();
    vc_Collection<zel_String> names, owners, created, versions;
    vc_Collection<int> ids, types;
    db.projectDatabaseList(names, ids, types, owners, created, versions);

    // The direct hosts of the domain by name, without regard to case.
    std::unordered_map<std::wstring, ow_DbNetwork*> hosts;
    for (std::size_t i = 0; i < M::children(domain).size(); ++i) {
        try {
            ow_DbNetwork* child = M::childAt(domain, i);
            if (child != nullptr && isOfType(child, "VCS-NODE"))
                hosts.emplace(vc_lower(child->name()), child);
        } catch (const PError& e) {
            reportAccess(e, domain, __LINE__);
        }
    }
    const auto hostNamed = [&](const vc_String& node) {
        const zel_UcString name(node.asWChar());
        const auto it = hosts.find(vc_lower(name));
        if (it != hosts.end()) {
            ow_DbNetworkMirror::setSearchedDirectly(it->second, true);
            return it->second;
        }
        ow_DbNetwork* host = createEntry(zel_String("VCS-NODE"), name);
        if (host == nullptr)
            return host;
        ow_DbNetworkMirror::setSearchedDirectly(host, true);
        domain->addSubObject(host, ow_LinkKind::STRUCTURE);
        hosts.emplace(vc_lower(name), host);
        return host;
    };
    zel_String node = db.dbidNodeName();
    if (node.length() == 0)
        node = zel_String(db.localHostName().asChar());
    if (node.length() > 0)
        hostNamed(vc_String(node.asChar()));

    // The database entries below the domain, its hosts and groups (not below
    // database entries, whose children are mirrors).
    std::unordered_map<std::wstring, ow_DbNetwork*> existing;
    std::vector<ow_DbNetwork*> pending{domain};
    std::unordered_set<ow_DbNetwork*> seen{domain};
    while (!pending.empty()) {
        ow_DbNetwork* at = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < M::children(at).size(); ++i) {
            try {
                ow_DbNetwork* child = M::childAt(at, i);
                if (child == nullptr || !seen.insert(child).second)
                    continue;
                if (isOfType(child, "VCS-DB"))
                    existing.emplace(vc_lower(child->name()), child);
                else if (isOfType(child, "VCS-NODE") || isOfType(child, "VCS-DBGP") || isOfType(child, "VCS-DOM"))
                    pending.push_back(child);
            } catch (const PError& e) {
                reportAccess(e, at, __LINE__);
            }
        }
    }

    for (std::uint32_t i = 0; i < names.count(); ++i) {
        const std::string full = names.at(i)->asChar();
        const zel_UcString name(vc_String(full.c_str()).asWChar());
        const auto it = existing.find(vc_lower(name));
        if (it != existing.end()) {
            existing.erase(it);
            continue;
        }
        const std::size_t at = full.find('@');
        const std::string nodePart = at == std::string::npos ? std::string() : full.substr(at + 1);
        ow_DbNetwork* host = nodePart.empty() ? domain : hostNamed(vc_String(nodePart.c_str()));
        if (host == nullptr)
            continue;
        if (ow_DbNetwork* entry = createEntry(zel_String("VCS-DB"), name, 0, ids.at(i), types.at(i), owners.at(i),
                                              created.at(i), versions.at(i)))
            host->addSubObject(entry, ow_LinkKind::STRUCTURE);
    }
    names.clearAndDestroy();
    ids.clearAndDestroy();
    types.clearAndDestroy();
    owners.clearAndDestroy();
    created.clearAndDestroy();
    versions.clearAndDestroy();

    // What no listed database matched is gone, all in one deletion.
    vc_Collection<zel_PropertyObject> gone;
    for (auto& [name, entry] : existing)
        gone.append(entry);
    try {
        M::deleteEntries(gone, true);
    } catch (const PError& e) {
        reportAccess(e, domain, __LINE__);
    }
}

bool ow_DbNetwork::updateEntry(ow_DbNetwork* entry, const vc_String& database,
                               vc_SSPCollection<zel_PersistentObject>& visited, zel_PropertyObject* object, int mode,
                               int depth)
{
    if (entry == nullptr || visited.indexOf(entry) >= 0)
        return true;
    // An update is no change the user waits for: an entry locked elsewhere
    // is passed over at once instead of waited for, on every way out.
    struct Unimportant {
        Unimportant() { ow_KernelState::instance().countRefresh(true); }
        ~Unimportant() { ow_KernelState::instance().countRefresh(false); }
        Unimportant(const Unimportant&) = delete;
        Unimportant& operator=(const Unimportant&) = delete;
    } unimportant;
    ow_Database& db = theDatabase();
    try {
        vc_String name = database;
        if (name.isEmpty())
            name = vc_String(databaseNameOfEntry(entry).asWChar());
        if (name.isEmpty() || !db.isConnected(name))
            return false;
        if (!db.isShared(name) || !entry->prepareChange())
            return true;
        entry->pSearched = 1;
        if (object == nullptr) {
            zel_PersistentObject* named = db.objectFromLoid(entry->pLoid);
            if (named != nullptr && named->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
                object = static_cast<zel_PropertyObject*>(named);
        }
        if (object == nullptr)
            return true;
        const bool graphic = isGraphicObject(object);
        const bool container = object->is_instance_of(PClassObject<ow_NamedContainer>::Pointer(), 1);
        if (!graphic && !container)
            return true;
        zel_UpdateManager::instance()->propertyChanged(entry, "dummy", "", "x", 0);
        const zel_String previousType = entry->type();
        const zel_String previousLoid = entry->pLoid;
        {
            SystemDefault systemDefault;
            entry->takeOverObject(object);
        }
        if (previousType == zel_String("VCS-DB")) {
            // A database entry stays a database entry, named by its database.
            entry->setType("VCS-DB");
            entry->setName(zel_UcString(object->databaseName().asWChar()));
        }
        entry->typeNumber();
        entry->setLoid(previousLoid.length() > 0 ? previousLoid : db.loidText(object));
        visited.insert(object);
        visited.insert(entry);
        if (mode == 0 || container) {
            entry->pSearched = 0;
            return true;
        }
        updateChildren(entry, name, object, visited, mode == 2 ? 2 : 0, depth);
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, entry, 0, kMirrorUnit, __LINE__);
    } catch (...) {
        // Anything else leaves the entry as far as it came.
    }
    return true;
}

void ow_DbNetwork::updateChildren(ow_DbNetwork* entry, const vc_String& database, zel_PropertyObject* object,
                                  vc_SSPCollection<zel_PersistentObject>& visited, int mode, int depth)
{
    using M = ow_DbNetworkMirror;
    const int kinds = isOfType(entry, "CadDrawing")
                          ? (ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE)
                          : (ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE);
    const zel_TokenString& mirror = zel_GlobalValues::documentTypes();
    vc_Collection<zel_PropertyObject> subs;
    collectMirrored(object, subs, kinds, mirror, mirror);

    const std::size_t n = M::children(entry).size();
    const std::unordered_map<std::string, std::size_t> index = M::indexByLoid(entry, n);
    std::unordered_set<std::string> kept;
    kept.reserve(subs.count());
    for (std::uint32_t s = 0; s < subs.count(); ++s) {
        zel_PropertyObject* sub = subs.at(s);
        if (sub == nullptr)
            continue;
        const std::string loid = loidOf(sub);
        kept.insert(loid);
        const auto found = index.find(loid);
        ow_DbNetwork* child = found != index.end() ? M::childAt(entry, found->second) : nullptr;
        if (child != nullptr) {
            if (mode == 0 && child->type().length() > 0)
                continue;
            if (depth != 0)
                updateEntry(child, database, visited, sub, mode, depth - 1);
            else
                child->pSearched = 0;
            continue;
        }
        {
            SystemDefault systemDefault;
            child = M::newChild(entry, "");
            child->pLoid = zel_String(loid.c_str());
        }
        if (mode == 2)
            updateEntry(child, database, visited, sub, depth != 0 ? 2 : 0, depth != 0 ? depth - 1 : 0);
        else
            updateEntry(child, database, visited, sub, 0, depth);
    }
    ow_Database& db = theDatabase();
    M::removeStale(entry, n, [&](ow_DbNetwork* child, std::size_t) {
        return kept.count(child->loid().asChar()) != 0 || !db.isValidObject(child, false);
    });
    entry->pSearched = 1;
}
