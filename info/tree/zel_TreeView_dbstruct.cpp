// The database-network structure file: export and import (cm_ExportDBStructure).

#include "cm_ExportDBStructure.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_DbObject.h"
#include "vc_NeutralFile.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace zel_TreeView_dbstruct_cpp {

const char kUnit[] = "ITREVIEW";

struct LinkWord {
    int kind;
    const wchar_t* word;
};
const LinkWord kLinkWords[] = {{ow_LinkKind::STRUCTURE, L"STRUCTURE"}, {ow_LinkKind::COMPOSITE, L"COMPOSITE"}};

int linkKindOf(const std::wstring& word)
{
    for (const LinkWord& w : kLinkWords)
        if (word == w.word)
            return w.kind;
    return 0;
}

bool isNetworkType(const zel_String& type)
{
    for (const char* t : {"VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB"})
        if (type == zel_String(t))
            return true;
    return false;
}

void console(const std::wstring& text)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text.c_str());
}

ow_Database& database()
{
    return *getDatabaseMgr()->getDatabase();
}

std::wstring loidOf(zel_PersistentObject* object)
{
    return vc_String(database().loidText(object).asChar()).wstr();
}

// The network entries of the system database as the engine holds them.
std::vector<zel_WorldObject*> networkEntries()
{
    std::vector<zel_WorldObject*> entries;
    ow_Database& db = database();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return entries;
    ow_DirtyHelper guard;
    PLinkVstr found =
        PClassObject<zel_WorldObject>::Pointer()->select(db.systemDbName().asAsciiChar(), 1, PPredicate());
    for (std::size_t i = 0; i < found.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(found[i].get()))
            if (isNetworkType(object->type()))
                entries.push_back(object);
    return entries;
}

// The direct links of an entry as stored: a network entry's own walk would
// look up the databases first.
void linksOf(zel_WorldObject* object, int kind, bool subs, vc_Collection<zel_PropertyObject>& out)
{
    const zel_TypeNumberList none;
    if (subs)
        object->zel_WorldObject::collectSubObjects(out, kind, none, none);
    else
        object->zel_WorldObject::collectMajorObjects(out, kind, none, none);
}

std::wstring oneLine(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n')
            c = L'|';
    return text;
}

using RecordEntries = vc_NeutralEntries;

void fillRecord(zel_WorldObject* object, RecordEntries& entries)
{
    entries.add(entries.props, L"P_name;" + oneLine(vc_String(object->name().asWChar()).wstr()));
    if (auto* entry = dynamic_cast<ow_DbNetwork*>(object))
        if (!entry->loid().isBlank())
            entries.add(entries.props, L"P_standsfor;" + vc_String(entry->loid().asChar()).wstr());
    vc_Collection<zel_Property> values;
    object->getStoredProperties(values);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        const std::wstring name = vc_String(value->name().asChar()).wstr();
        if (name != L"P_loid" && name != L"P_name")
            entries.add(entries.props, name + L";" + oneLine(vc_String(value->storedUcValue().asWChar()).wstr()));
        object->deleteProperty(value);
    }
    const std::wstring own = loidOf(object);
    for (const LinkWord& w : kLinkWords) {
        vc_Collection<zel_PropertyObject> majors;
        linksOf(object, w.kind, false, majors);
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            entries.add(entries.links, std::wstring(L"MAJLNK;") + w.word + L";" + loidOf(majors.at(i)) + L";" + own);
        vc_Collection<zel_PropertyObject> subs;
        linksOf(object, w.kind, true, subs);
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            entries.add(entries.links, std::wstring(L"SUBLNK;") + w.word + L";" + own + L";" + loidOf(subs.at(i)));
    }
}

using ReadRecord = vc_NeutralRecord;

const std::wstring* valueOf(const ReadRecord& record, const wchar_t* name)
{
    for (const auto& value : record.values)
        if (value.first == name)
            return &value.second;
    return nullptr;
}

void deleteEntries(const std::vector<zel_WorldObject*>& entries)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        try {
            (*it)->deleteObject();
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        }
    }
}

}  // namespace zel_TreeView_dbstruct_cpp

namespace zds = zel_TreeView_dbstruct_cpp;

zel_WorldObject* cm_ExportDBStructure::createStructureObject(const vc_NeutralRecord& record)
{
    using namespace zel_TreeView_dbstruct_cpp;
    if (record.type2 != L"ow_DbNetwork" || !isNetworkType(zel_String(record.type1.c_str())))
        return nullptr;
    ow_Database& db = database();
    const vc_String previous = db.defaultDatabaseName();
    if (!db.setDefaultDatabase(db.systemDbName()))
        return nullptr;
    ow_DbNetwork* entry = nullptr;
    try {
        entry = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String(record.type1.c_str()));
        for (const auto& value : record.values) {
            if (value.first == L"P_name")
                entry->setName(zel_UcString(value.second.c_str()));
            else if (value.first == L"P_standsfor")
                entry->setLoid(zel_String(value.second.c_str()));
            else
                entry->setPropertyText(vc_String(value.first.c_str()), vc_String(value.second.c_str()), false);
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        entry = nullptr;
    }
    db.setDefaultDatabase(previous);
    return entry;
}

void cm_ExportDBStructure::resolveLinks(const std::vector<vc_NeutralRecord>& records,
                                        const std::map<std::wstring, zel_WorldObject*>& byOldLoid)
{
    // The links, each once: from the side that holds the sub-object.
    std::set<std::tuple<zel_WorldObject*, zel_WorldObject*, int>> linked;
    for (const vc_NeutralRecord& record : records) {
        for (const std::wstring& line : record.links) {
            vc_TokenString words(vc_String(line.c_str()), vc_String(L";"));
            if (words.word(0).wstr() != L"SUBLNK")
                continue;
            const int kind = zds::linkKindOf(words.word(1).wstr());
            auto owner = byOldLoid.find(words.word(2).wstr());
            auto sub = byOldLoid.find(words.word(3).wstr());
            if (kind == 0 || owner == byOldLoid.end() || sub == byOldLoid.end())
                continue;
            // Every link is new: the entries made here had none before.
            if (linked.insert({owner->second, sub->second, kind}).second)
                owner->second->addSubObject(sub->second, kind);
        }
    }
}

bool cm_ExportDBStructure::exportStructure(const vc_String& fileName)
{
    ow_Database& db = zds::database();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return false;
    vc_NeutralFile file(fileName, 1);
    if (file.setEncoding(1) != vc_NeutralFile::kDone)
        return false;
    for (zel_WorldObject* object : zds::networkEntries()) {
        zds::console(L"Write " + vc_String(object->name().asWChar()).wstr());
        zds::RecordEntries entries;
        zds::fillRecord(object, entries);
        vc_DbConvLoid id(0, 0);
        id.fromString(vc_String(zds::loidOf(object).c_str()));
        vc_DbObject record(id);
        // TYPE1 the type code, TYPE2 the class name.
        record.setTypes(vc_String(object->type().asChar()),
                        vc_String(dynamic_cast<ow_DbNetwork*>(object) ? L"ow_DbNetwork" : L"zel_WorldObject"));
        record.setProps(entries.props);
        record.setLinks(entries.links);
        if (file.writeObject(record) != vc_NeutralFile::kDone)
            return false;
    }
    return file.close() == vc_NeutralFile::kDone;
}

bool cm_ExportDBStructure::importStructure(const vc_String& fileName)
{
    if (ow_GlobalContext::instance().objectManager() == nullptr) {
        zds::console(L"Invalide objectmanager!");
        return false;
    }
    ow_Database& db = zds::database();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return false;
    std::vector<zds::ReadRecord> records;
    if (!vc_readNeutralRecords(fileName, records) || records.empty())
        return false;

    const std::vector<zel_WorldObject*> before = zds::networkEntries();
    std::map<std::wstring, zel_WorldObject*> keptDomains;  // by name
    std::vector<zel_WorldObject*> old;
    for (zel_WorldObject* entry : before) {
        if (entry->type() == zel_String("VCS-DOM"))
            keptDomains.emplace(vc_String(entry->name().asWChar()).wstr(), entry);
        else
            old.push_back(entry);
    }

    // The new entries, all of them before anything old goes.
    std::map<std::wstring, zel_WorldObject*> byOldLoid;
    std::vector<zel_WorldObject*> made;
    for (const zds::ReadRecord& record : records) {
        if (record.type1 == L"VCS-DOM") {
            const std::wstring* name = zds::valueOf(record, L"P_name");
            auto kept = keptDomains.find(name ? *name : L"");
            if (kept != keptDomains.end()) {
                byOldLoid[record.loid] = kept->second;
                continue;
            }
        }
        zel_WorldObject* entry = createStructureObject(record);
        if (entry == nullptr) {
            zds::console(L"Can't create the object from type " + record.type1 + L"!");
            zds::deleteEntries(made);
            return false;
        }
        made.push_back(entry);
        byOldLoid[record.loid] = entry;
    }

    try {
        resolveLinks(records, byOldLoid);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, zds::kUnit, __LINE__);
        zds::deleteEntries(made);
        return false;
    }

    // Only now the old network goes; the kept domains let go of it first.
    const std::set<zel_PropertyObject*> going(old.begin(), old.end());
    for (auto& domain : keptDomains) {
        for (const zds::LinkWord& w : zds::kLinkWords) {
            vc_Collection<zel_PropertyObject> subs;
            zds::linksOf(domain.second, w.kind, true, subs);
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (going.count(subs.at(i)) != 0)
                    domain.second->removeSubObject(subs.at(i), w.kind);
        }
    }
    zds::deleteEntries(old);
    try {
        db.commit();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, zds::kUnit, __LINE__);
        return false;
    }
    return true;
}
