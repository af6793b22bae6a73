// The user exchange file: export and import of the user structure.
#include "cm_ExportUserRigths.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "vc_Collection.h"
#include "vc_DbObject.h"
#include "vc_NeutralFile.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace cm_ExportUserRigths_cpp {

const char kUnit[] = "cmexpusr";

const char* const kTypes[] = {"VCS-UMGR", "VCS-USER", "VCS-UGRP", "VCS-ROLE",
                              "VCS-STAT", "VCS-GACC", "VCS-CACC", "VCS-SACC"};

struct LinkWord {
    int kind;
    const wchar_t* word;
};
// In the order the records list them.
const LinkWord kLinkWords[] = {{ow_LinkKind::PROJECT, L"PROJECT"},     {ow_LinkKind::DOCUMENT, L"DOCUMENT"},
                               {ow_LinkKind::COMPOSITE, L"COMPOSITE"}, {ow_LinkKind::STRUCTURE, L"STRUCTURE"},
                               {ow_LinkKind::GRAPHIC, L"GRAPHIC"},     {ow_LinkKind::CONNECTED, L"CONNECTED"}};

int linkKindOf(const std::wstring& word)
{
    for (const LinkWord& w : kLinkWords)
        if (word == w.word)
            return w.kind;
    return 0;
}

bool isUserStructureType(const zel_String& type)
{
    for (const char* t : kTypes)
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
    return theDatabase();
}

bool systemDatabaseOpen()
{
    ow_Database& db = database();
    return !db.systemDbName().isEmpty() && db.isConnected(db.systemDbName());
}

std::wstring loidOf(zel_PersistentObject* object)
{
    return vc_String(database().loidText(object).asChar()).wstr();
}

// The stored password hash of a user: the user class hands it to nobody
// else, the file needs it as it is.
struct StoredHash : ow_User {
    static std::wstring of(const ow_User& user) { return (user.*(&StoredHash::pUcPasswd)).asWChar(); }
};

// The objects of the user structure in the system database, in the order
// the database gives them.
std::vector<zel_WorldObject*> userStructure()
{
    std::vector<zel_WorldObject*> objects;
    ow_DirtyHelper guard;
    PLinkVstr found =
        PClassObject<zel_WorldObject>::Pointer()->select(database().systemDbName().asAsciiChar(), 1, PPredicate());
    for (std::size_t i = 0; i < found.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(found[i].get()))
            if (isUserStructureType(object->type()))
                objects.push_back(object);
    return objects;
}

using RecordEntries = vc_NeutralEntries;

void addValues(zel_WorldObject* object, RecordEntries& entries)
{
    vc_Collection<zel_Property> values;
    object->getProperties(values, 255);
    std::vector<zel_UcString> names;
    for (std::uint32_t i = 0; i < values.count(); ++i)
        names.emplace_back(values.at(i)->name().asChar());
    object->deletePropertyList(values);
    for (const zel_UcString& name : names) {
        if (name == zel_UcString(L"P_loid"))
            continue;
        zel_OwnedProperty value(object, name);
        if (!value)
            continue;
        entries.add(entries.props, std::wstring(name.asWChar()) + L";" + value->value().asWChar());
    }
    if (auto* user = dynamic_cast<ow_User*>(object))
        entries.add(entries.props, L"P_password;" + StoredHash::of(*user));
}

void addLinks(zel_WorldObject* object, RecordEntries& entries)
{
    const std::wstring own = loidOf(object);
    const zel_TypeNumberList none;
    for (const bool subs : {false, true}) {
        for (const LinkWord& w : kLinkWords) {
            vc_Collection<zel_PropertyObject> linked;
            if (subs)
                object->collectSubObjects(linked, w.kind, none, none);
            else
                object->collectMajorObjects(linked, w.kind, none, none);
            for (std::uint32_t i = 0; i < linked.count(); ++i) {
                const std::wstring other = loidOf(linked.at(i));
                if (other.empty())
                    continue;
                entries.add(entries.links, subs ? L"SUBLNK;" + std::wstring(w.word) + L";" + own + L";" + other
                                                : L"MAJLNK;" + std::wstring(w.word) + L";" + other + L";" + own);
            }
        }
    }
}

using ReadRecord = vc_NeutralRecord;

// The values of a record on a new object; a user's password from its hash.
void applyValues(zel_WorldObject* object, const ReadRecord& record)
{
    auto* user = dynamic_cast<ow_User*>(object);
    for (const auto& value : record.values) {
        if (value.first == L"P_password") {
            if (user != nullptr)
                user->setPasswordHash(vc_String(value.second.c_str()).copyAsUTF8());
        } else if (value.first == L"P_name") {
            object->setName(zel_UcString(value.second.c_str()));
        } else {
            object->setPropertyText(vc_String(value.first.c_str()), vc_String(value.second.c_str()), false);
        }
    }
}

void deleteAll(const std::vector<zel_WorldObject*>& objects)
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        (*it)->deleteObject();
}

// The import's wait dialog, closed on every way out.
class Progress {
public:
    // Placed where the user left it and shown: it is all the user sees of
    // the import.
    Progress() : m_dialog(giu_GuiContext::instance().dialogParent())
    {
        m_dialog.open();
        m_dialog.restorePlacement(true);
    }
    void show(int step, const std::wstring& text) { m_dialog.setProgress(step, vc_String(text.c_str())); }
    static std::wstring text(const wchar_t* key) { return zel_LangInterface::langStr(key).wstr(); }

private:
    zel_WaitDialog m_dialog;
};

}  // namespace cm_ExportUserRigths_cpp

namespace ceu = cm_ExportUserRigths_cpp;

int cm_ExportUserRigths::exportUsers(const vc_String& fileName)
{
    if (!ceu::systemDatabaseOpen())
        return 0;
    try {
        const std::vector<zel_WorldObject*> objects = ceu::userStructure();
        vc_NeutralFile file(fileName, 1);
        if (file.setEncoding(1) != vc_NeutralFile::kDone)
            return 0;
        for (zel_WorldObject* object : objects) {
            ceu::RecordEntries entries;
            ceu::addValues(object, entries);
            ceu::addLinks(object, entries);
            vc_DbConvLoid id(0, 0);
            id.fromString(vc_String(ceu::loidOf(object).c_str()));
            vc_DbObject record(id);
            record.setTypes(vc_String(object->type().asChar()), vc_String(object->class_name()));
            record.setProps(entries.props);
            record.setLinks(entries.links);
            if (file.writeObject(record) != vc_NeutralFile::kDone)
                return 0;
        }
        return file.close() == vc_NeutralFile::kDone ? 1 : 0;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ceu::kUnit, __LINE__);
        return 0;
    }
}

int cm_ExportUserRigths::importUsers(const vc_String& fileName)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (manager == nullptr) {
        ceu::console(L"Invalide objectmanager!");
        return 0;
    }
    if (!ceu::systemDatabaseOpen())
        return 0;
    ow_Database& db = ceu::database();
    // The whole file first: a file that cannot be read changes nothing.
    std::vector<ceu::ReadRecord> records;
    if (!vc_readNeutralRecords(fileName, records) || records.empty()) {
        ceu::console(L"The user file " + fileName.wstr() + L" cannot be read; the users stay as they were.");
        return 0;
    }

    ceu::Progress progress;
    progress.show(1, ceu::Progress::text(L"TEXT_INITUSERMANAGEMENT") + db.systemDbName().wstr());
    const vc_String previous = db.defaultDatabaseName();
    std::vector<zel_WorldObject*> made;
    try {
        std::vector<zel_WorldObject*> old = ceu::userStructure();
        zel_WorldObject* userManager = nullptr;
        progress.show(8, ceu::Progress::text(L"TEXT_CREATEUSERS"));
        db.setDefaultDatabase(db.systemDbName());
        std::map<std::wstring, zel_WorldObject*> byOldLoid;
        for (const ceu::ReadRecord& record : records) {
            zel_WorldObject* object = nullptr;
            if (record.type1 == L"VCS-UMGR") {
                if (userManager == nullptr) {
                    userManager = db.userManagerObject();
                    // Its own old sub objects go with the old structure;
                    // it stays, as the file's user management.
                    old.erase(std::remove(old.begin(), old.end(), userManager), old.end());
                    const std::vector<zel_WorldObject*> now = ceu::userStructure();
                    for (zel_WorldObject* o : now)
                        if (o != userManager && std::find(old.begin(), old.end(), o) == old.end() &&
                            std::find(made.begin(), made.end(), o) == made.end())
                            old.push_back(o);
                }
                object = userManager;
            } else {
                object = manager->createObjectOfType(record.type1.c_str());
                if (object != nullptr)
                    made.push_back(object);
            }
            if (object == nullptr) {
                ceu::console(L"Can't create the object from type " + record.type1 + L"!");
                continue;
            }
            if (object != userManager)
                ceu::applyValues(object, record);
            byOldLoid[record.loid] = object;
        }

        // Every link is in the records of both its ends: made once.
        std::set<std::tuple<zel_WorldObject*, zel_WorldObject*, int>> linked;
        for (const ceu::ReadRecord& record : records) {
            for (const std::wstring& line : record.links) {
                vc_TokenString words(vc_String(line.c_str()), vc_String(L";"));
                const int kind = ceu::linkKindOf(words.word(1).wstr());
                auto major = byOldLoid.find(words.word(2).wstr());
                auto sub = byOldLoid.find(words.word(3).wstr());
                if (kind == 0 || major == byOldLoid.end() || sub == byOldLoid.end()) {
                    ceu::console(L"The link " + line + L" names an object the file does not hold; left out.");
                    continue;
                }
                if (linked.insert({major->second, sub->second, kind}).second)
                    major->second->addSubObject(sub->second, kind);
            }
        }
        db.setDefaultDatabase(previous);
        // Only now the old structure goes.
        ceu::deleteAll(old);
        db.commit();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ceu::kUnit, __LINE__);
        db.setDefaultDatabase(previous);
        try {
            ceu::deleteAll(made);
        } catch (const PError& again) {
            reportCaughtDatabaseError(again, ceu::kUnit, __LINE__);
        }
        return 0;
    }
    progress.show(100, ceu::Progress::text(L"TEXT_READY"));
    return 1;
}
