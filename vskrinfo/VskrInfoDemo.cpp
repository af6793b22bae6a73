#include "VskrInfoDemo.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoStored.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_UserWalks.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_profile.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <set>
#include <string>

namespace vskrinfo {

int fileProjectsBelowRoot(const vc_String& database)
{
    ow_Database& db = theDatabase();
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String oldProjectDb = db.projectDbName();
    db.setProjectDbName(database);
    db.setDefaultDatabase(db.projectDbName());
    int filed = -1;
    if (zel_RootProject* root = zel_SelectionManager::instance().storeObject()) {
        filed = 0;
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(db.projectDbName().asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < projects.size(); ++i) {
            auto* project = static_cast<zel_Project*>(projects[i].get());
            if (project == nullptr || project->getRootProject() == root)
                continue;
            root->addProject(project);
            ++filed;
        }
        db.commit();
    }
    db.setProjectDbName(oldProjectDb);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return filed;
}

int giveProjectADefaultTableLabel(const vc_String& database)
{
    ow_Database& db = theDatabase();
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    int made = -1;
    ow_GlobalElements* elements = storedOrNew<ow_GlobalElements>(database);
    if (elements != nullptr) {
        made = 0;
        if (elements->tableLabel(zel_UcString(L"Default")) == nullptr) {
            auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
            label->setName(zel_UcString(L"Default"));
            label->setTableProperties(zel_TokenString(kDemoTableColumns, ":"));
            label->setDefault(true);
            label->setGrid(true);
            if (elements->addTableLabel(label))
                made = 1;
            else
                label->remove();
        }
        // The inspector shows an object by the label of its type: every
        // type of the project's objects gets one where it has none.
        std::set<std::string> types;
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i)
            types.insert(static_cast<zel_WorldObject*>(objects[i].get())->type().asChar());
        objects.release();
        for (const std::string& type : types) {
            const std::wstring name = L"INSPECTOR" + vc_String(type.c_str()).wstr();
            if (elements->tableLabel(zel_UcString(name.c_str())) != nullptr)
                continue;
            auto* inspector = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
            inspector->setName(zel_UcString(name.c_str()));
            inspector->setTableProperties(zel_TokenString(kDemoInspectorLines, ":"));
            if (!elements->addTableLabel(inspector))
                inspector->remove();
        }
        db.commit();
    }
    db.setDefaultDatabase(previous);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return made;
}

int giveProjectDemoValueKinds(const vc_String& database)
{
    struct Kind {
        const char* name;
        int dataType;
        int access;
        const wchar_t* unit;
        const char* choices;
        const wchar_t* standard;
        // A link's target types and the property it shows of its target.
        const wchar_t* formula;
    };
    using T = ow_PropertyDataType;
    using A = ow_PropertyAccessType;
    static const Kind kinds[] = {
        {"DEMO_FLOW", T::MAGNITUDE, A::EDITABLE, L"m3/h", "", L"0", L""},
        {"DEMO_STATE", T::TEXT, A::EDITABLE, L"", "planned;running;stopped", L"planned", L""},
        {"DEMO_SERVICE", T::DATE, A::EDITABLE, L"", "", L"2026-01-01", L""},
        {"DEMO_NOTES", T::MEMO, A::EDITABLE, L"", "", L"-", L""},
        {"DEMO_DATASHEET", T::TEXT, A::FILETYPE, L"", "", L"-", L""},
        // The plant or area the object is filed below, chosen from the
        // project's plants and areas; its value is that object's name.
        {"DEMO_PLANT", T::TEXT, A::QUICKLINK, L"", "", L"-", L"ZEL-PLNT:ZEL-AREA.P_name"},
    };
    ow_Database& db = theDatabase();
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    int made = -1;
    if (ow_accessData* record = db.accessData(database); record != nullptr && record->propertyManager != nullptr) {
        ow_PropertyManager* manager = record->propertyManager;
        made = 0;
        std::set<std::string> types;
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i)
            types.insert(static_cast<zel_WorldObject*>(objects[i].get())->type().asChar());
        objects.release();
        for (const std::string& type : types)
            for (const Kind& kind : kinds) {
                if (manager->definition(kind.name, zel_String(type.c_str())) != nullptr)
                    continue;
                auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
                    ow_PropertyDefinition(zel_String(kind.name), zel_String(type.c_str()));
                definition->setDataType(kind.dataType);
                definition->setAccessType(kind.access);
                if (*kind.unit != 0)
                    definition->setUcUnit(zel_UcString(kind.unit));
                if (*kind.choices != 0)
                    definition->setStep(zel_TokenString(kind.choices, ";"));
                if (*kind.formula != 0)
                    definition->setUcFormula(zel_UcString(kind.formula));
                if (!manager->addDefinition(definition)) {
                    definition->remove();
                    continue;
                }
                // Every object shows the property, with this value until it
                // gets one of its own.
                definition->setDefaultProperty(true);
                definition->setStandardProperty(zel_UcString(kind.standard), true);
                ++made;
            }
        db.commit();
    }
    db.setDefaultDatabase(previous);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return made;
}

int giveDefinitionsADemoCatalogue()
{
    ow_Database& db = theDatabase();
    const vc_String database = db.definitionDbName();
    if (database.isEmpty())
        return -1;
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    zel_ObjectManager* manager = storedOrNew<zel_ObjectManager>(database);
    int made = 0;
    if (manager->defaultObjectCount() == 0) {
        auto* pump = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(kDemoDefaultType), 2);
        pump->setName(zel_UcString(kDemoDefaultObject));
        pump->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(kDemoLibrary), false);
        // Used once: the window's first tab, the most used objects, lists it.
        pump->setPropertyText(vc_String(L"DEFAULTOBJECTCOUNT"), vc_String(L"1"), false);
        // Every trade lists it.
        pump->setPropertyText(vc_String(L"GEWERK"), vc_String(L"511"), false);
        pump->setObjectState(0);
        if (manager->addDefaultObject(pump) == pump)
            made = 1;
        // The catalogue's valves are made of this one.
        auto* valve = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(kDemoValveType), 2);
        valve->setName(zel_UcString(kDemoValveObject));
        valve->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(kDemoLibrary), false);
        valve->setPropertyText(vc_String(L"GEWERK"), vc_String(L"511"), false);
        valve->setObjectState(0);
        if (manager->addDefaultObject(valve) == valve)
            ++made;
        for (const char* type : {kDemoDefaultType, kDemoValveType}) {
            const std::string belowPlants = std::string("ZEL-PLNT,ZEL-AREA;") + type + ";1:n;STRUCTURE";
            manager->addLinkType(zel_TokenString(belowPlants.c_str(), ";"));
        }
        // The popup's add-object submenu offers them below a plant or an area.
        const std::string addBelowPlants = std::string("ZEL-PLNT,ZEL-AREA;") + kDemoDefaultType + "," + kDemoValveType;
        manager->addAddRule(zel_TokenString(addBelowPlants.c_str(), ";"));
    }
    db.commit();
    db.setDefaultDatabase(previous);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return made;
}

int giveDefinitionsReportDocuments()
{
    ow_Database& db = theDatabase();
    const vc_String database = db.definitionDbName();
    if (database.isEmpty())
        return -1;
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    zel_ObjectManager* manager = storedOrNew<zel_ObjectManager>(database);
    int made = 0;
    // A report is a document of the project ("ZEL-REPO"), or a temporary
    // one ("ZEL-RDOC") while its file is shown; both are made from their
    // definition objects.
    for (const char* type : {"ZEL-REPO", "ZEL-RDOC"}) {
        if (manager->definitionObject(type) != nullptr)
            continue;
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        document->setType(type);
        document->setName(zel_UcString(zel_LangInterface::langStr(vc_String(type)).asWChar()));
        for (const wchar_t* name : {L"P_filename", L"DESCRIPTION", L"VIEWTYPE", L"DOC_HASNOFILE"})
            document->setPropertyText(vc_String(name), vc_String(L""), false);
        manager->addDefinitionObject(document);
        ++made;
    }
    // The document groups of the projects ("New document group") are made
    // of theirs.
    if (manager->definitionObject("VCS-DGRP") == nullptr) {
        auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        group->setType("VCS-DGRP");
        group->setName(zel_UcString(zel_LangInterface::langStr(vc_String(L"VCS-DGRP")).asWChar()));
        for (const wchar_t* name : {L"FOLDER", L"DESCRIPTION"})
            group->setPropertyText(vc_String(name), vc_String(L""), false);
        manager->addDefinitionObject(group);
        ++made;
    }
    db.commit();
    db.setDefaultDatabase(previous);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return made;
}

int recordDomainNode()
{
    if (!settings::VersantDbidNode.text().isEmpty())
        return 0;
    const vc_String file = vc_Environment::voskareInitFile();
    const zel_String node = theDatabase().dbidNodeName();
    if (file.isEmpty() || std::string(node.asChar()).empty())
        return -1;
    if (!win::WritePrivateProfileString(L"GLOBAL", L"VERSANT_DBID_NODE", vc_String(node.asChar()).wstr(), file.wstr()))
        return -1;
    vc_Environment::reload();
    return 1;
}

namespace {

// The engineer's rights on a user or a member link, each where it holds no
// value of it: what the demo's owner set stays.
void grantEngineerRights(zel_PropertyObject* holder)
{
    for (const wchar_t* right : kEngineerRights)
        if (holder->getPropertyValue(right).isEmpty())
            holder->setPropertyText(vc_String(right), vc_String(L"1"), false);
}

// The user of the directory with that name, capitals aside, as the login finds it.
ow_User* userNamed(zel_PropertyObject* directory, const vc_String& name)
{
    for (zel_PropertyObject* object : owusr::subObjects(directory, nullptr))
        if (auto* user = dynamic_cast<ow_User*>(object);
            user != nullptr && vc_upper(vc_String(user->name().asWChar())) == vc_upper(name))
            return user;
    return nullptr;
}

// The account's bound user in the system database, made when missing; null
// (with NotBound) when a user of that name logs in by a password.
ow_User* boundUser(ow_Database& db, const vc_String& account, MemberRecord& result)
{
    const vc_String system = db.systemDbName();
    if (system.isEmpty() || (!db.isConnected(system) && !db.connectDatabase(system)))
        return nullptr;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(system);
    ow_User* user = nullptr;
    zel_WorldObject* directory = db.userManagerObject();
    if (directory == nullptr)
        directory = db.findUserManagerObject();
    // Without a definition database's object manager the database layer
    // makes no user directory: the demo's is made here, as the layer names it.
    if (directory == nullptr) {
        directory = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        directory->setType("VCS-UMGR");
        directory->setName(zel_UcString(zel_LangInterface::langStr(vc_String(L"TEXT_USERMANAGER")).asWChar()));
    }
    {
        user = userNamed(directory, account);
        if (user == nullptr) {
            user = new (PClassObject<ow_User>::Pointer()) ow_User();
            user->setName(zel_UcString(account.asWChar()));
            user->setPropertyText(vc_String(L"NTSECURITY"), vc_String(L"1"), false);
            user->newUid();
            directory->addSubObject(user, ow_LinkKind::STRUCTURE);
        } else if (user->getPropertyValue(L"NTSECURITY").wstr() != L"1") {
            result = MemberRecord::NotBound;
            user = nullptr;
        }
        if (user != nullptr)
            grantEngineerRights(user);
    }
    db.setDefaultDatabase(previous);
    return user;
}

}  // namespace

MemberRecord recordAccountAsMember(const vc_String& database, vc_String& accountName)
{
    accountName = ow_OsAccount::current().processAccountName();
    if (accountName.isEmpty())
        return MemberRecord::NoAccount;
    ow_Database& db = theDatabase();
    MemberRecord result = MemberRecord::Failed;
    ow_User* user = boundUser(db, accountName, result);
    if (user == nullptr)
        return result;
    const vc_String uid = user->uid();
    const zel_UcString name = user->name();
    db.commit();

    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return MemberRecord::Failed;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(database.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project == nullptr)
            continue;
        bool linked = false;
        for (zel_PropertyObject* link : owusr::subObjects(project, "VCS-ULNK"))
            if (owusr::uidOf(link) == uid) {
                linked = true;
                grantEngineerRights(link);
            }
        if (linked)
            continue;
        // A member's link: the user's name and uid; the project's roles and
        // the user's own values give the rights.
        auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        link->setType("VCS-ULNK");
        link->setName(name);
        link->setPropertyText(vc_String(L"P_uid"), uid, false);
        grantEngineerRights(link);
        project->addSubObject(link, ow_LinkKind::STRUCTURE);
    }
    db.commit();
    db.setDefaultDatabase(previous);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return MemberRecord::Recorded;
}

}  // namespace vskrinfo
