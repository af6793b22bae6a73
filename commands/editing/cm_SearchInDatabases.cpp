// The search command: the dialog, the walk over the chosen databases and the
// table of hits. The engine is in cm_SearchInDatabases_engine.cpp.
#include "cm_SearchInDatabases.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "cm_SearchDialog.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyManager.h"
#include "ow_TypeMaster.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableDialog.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>

namespace cm_SearchInDatabases_cpp {

constexpr const char* kCommandUnit = "csearchindbs";

struct CommandProjectMembers : zel_Project {
    static constexpr auto typeMasters = &CommandProjectMembers::pTypeMasters;
};

void showCommandMessage(const wchar_t* key)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The current project when it is the named project of the open project database.
zel_PropertyObject* currentProjectNamed(const vc_String& database, const vc_String& project)
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (current == nullptr || std::wstring(current->name().asWChar()) != project.wstr())
        return nullptr;
    // Callers name a database with or without its node.
    ow_Database& db = theDatabase();
    return db.sameDatabase(db.projectDbName(), database) ? current : nullptr;
}

}  // namespace cm_SearchInDatabases_cpp

using namespace cm_SearchInDatabases_cpp;

cm_SearchInDatabases::cm_SearchInDatabases() = default;

cm_SearchInDatabases::cm_SearchInDatabases(const vc_String& databaseName) : m_databaseName(databaseName) {}

cm_SearchInDatabases::cm_SearchInDatabases(const vc_String& databaseName, const vc_String& projectName)
    : m_databaseName(databaseName), m_projectName(projectName)
{}

cm_SearchInDatabases::~cm_SearchInDatabases() = default;

void cm_SearchInDatabases::setLibraryMode(bool on, const zel_UcString& libraryName)
{
    m_libraryMode = on;
    m_libraryName = vc_String(libraryName.asWChar());
}

void cm_SearchInDatabases::getResults(Objects& result) const
{
    result.clear();
    for (std::uint32_t i = 0; i < m_results.count(); ++i)
        result.append(m_results.at(i));
}

int cm_SearchInDatabases::step()
{
    Names databases;
    collectProjectDatabases(databases);
    zel_UpdateManagerInfo::instance()->flushPending();
    const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_MFCSEARCHDIALOG"));

    std::unique_ptr<cm_SearchDialog> own;
    mfc_SearchDialog* dialog = mfc_SearchDialog::installed();
    if (dialog == nullptr) {
        own = std::make_unique<cm_SearchDialog>(giu_GuiContext::instance().dialogParent());
        dialog = own.get();
    }
    mfc_SearchDialog::Lists lists;
    lists.projects = &collectProjects;
    lists.types = &collectTypes;
    lists.properties = &collectProperties;
    mfc_SearchDialog::Choice choice;
    int answer = 0;
    if (!m_databaseName.isEmpty() && !m_projectName.isEmpty()) {
        answer = dialog->run(title, m_databaseName, m_projectName, lists, choice, 1);
        if (choice.databases.empty())
            choice.databases.push_back(m_databaseName);
        if (choice.projects.empty())
            choice.projects.emplace_back(vc_String(m_projectName.wstr() + L":" + m_databaseName.wstr()),
                                         vc_String(L":"));
    } else if (!m_databaseName.isEmpty()) {
        if (m_libraryMode) {
            answer = dialog->run(title, m_databaseName, lists, choice, 1, 1, m_libraryName);
        } else {
            m_libraryName.clear();
            answer = dialog->run(title, m_databaseName, lists, choice, 1, 0, vc_String());
        }
        if (choice.databases.empty())
            choice.databases.push_back(m_databaseName);
    } else {
        answer = dialog->run(title, databases, lists, choice);
    }
    if (answer == 1)
        search(choice.databases, choice.projects, choice.types, choice.conditions, true);
    return 1;
}

void cm_SearchInDatabases::search(const Names& databases, const Tokens& projects, const Names& types,
                                  const Tokens& conditions, bool showResultsAfter)
{
    if (databases.empty()) {
        showCommandMessage(L"INFO_NODBSELECTED");
        return;
    }
    if (projects.empty() && !m_libraryMode) {
        showCommandMessage(L"INFO_NOPROJECTSSELECTED");
        return;
    }
    if (types.empty()) {
        showCommandMessage(L"INFO_NOTYPESSELECTED");
        return;
    }
    if (conditions.empty()) {
        showCommandMessage(L"INFO_NOPROPERTIESSELECTED");
        return;
    }
    if (m_libraryMode) {
        searchDefaultObjects(types, conditions);
        return;
    }
    ow_Database& db = theDatabase();
    std::vector<vc_String> connected;
    // The hits each connected database gave: its objects leave memory with it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> connectedHits;
    bool last = true;
    for (const vc_String& database : databases) {
        if (!last)
            break;
        Tokens own;
        for (const vc_TokenString& selection : projects)
            if (selection.word(1) == database)
                own.push_back(selection);
        if (own.empty())
            continue;
        // The open project database, and any other that is connected
        // already, is searched as it is and left connected.
        const bool connectHere = !db.sameDatabase(database, db.projectDbName()) && !db.isConnected(database);
        if (connectHere) {
            if (!db.connectDatabase(database))
                continue;
            connected.push_back(database);
        }
        const std::uint32_t first = m_results.count();
        last = searchDatabase(database, own, types, conditions);
        if (connectHere)
            connectedHits.emplace_back(first, m_results.count());
    }
    if (showResultsAfter && last)
        showResults();
    for (const vc_String& database : connected)
        db.disconnectDatabase(database);
    // Disconnecting released those objects: the list keeps no address of a
    // freed object.
    if (connectedHits.empty())
        return;
    Objects kept;
    std::size_t range = 0;
    for (std::uint32_t i = 0; i < m_results.count(); ++i) {
        while (range < connectedHits.size() && i >= connectedHits[range].second)
            ++range;
        if (range < connectedHits.size() && i >= connectedHits[range].first)
            continue;
        kept.append(m_results.at(i));
    }
    m_results.clear();
    for (std::uint32_t i = 0; i < kept.count(); ++i)
        m_results.append(kept.at(i));
}

void cm_SearchInDatabases::showResults()
{
    // An empty result table would leave the user guessing whether anything
    // was searched at all.
    if (m_results.count() == 0) {
        showCommandMessage(L"INFO_NOTHINGFOUND");
        return;
    }
    const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SEARCHRESULT"));
    // The project of each hit leads the table.
    zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        dialog.setFixedColumns("P_project", "");
        Objects chosen;
        dialog.runSelection(chosen, m_results, title.asWChar(), 1);
    });
}

void cm_SearchInDatabases::collectProjectDatabases(Names& result)
{
    vc_Collection<zel_String> names, owners, created, versions;
    vc_Collection<int> ids, types;
    theDatabase().projectDatabaseList(names, ids, types, owners, created, versions);
    for (std::uint32_t i = names.count(); i-- > 0;) {
        const vc_String name(names.at(i)->asChar());
        if (name.wildCardCheck(vc_String(L"*.prj@*"), true))
            result.push_back(name);
    }
    for (auto* list : {&names, &owners, &created, &versions})
        for (std::uint32_t i = 0; i < list->count(); ++i)
            delete list->at(i);
    for (auto* list : {&ids, &types})
        for (std::uint32_t i = 0; i < list->count(); ++i)
            delete list->at(i);
}

void cm_SearchInDatabases::collectProjects(const vc_String& database, Names& names)
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    const bool connectHere = !db.isConnected(system);
    if (connectHere && !db.connectDatabase(system))
        return;
    try {
        ow_DirtyHelper guard;
        const PPredicate projects(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("Project"));
        const PLinkVstr found = PClassObject<ow_DbNetwork>::Pointer()->select(system.asChar(), 0, projects);
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* entry = static_cast<ow_DbNetwork*>(found[i].get());
            if (entry == nullptr)
                continue;
            const zel_UcString above = ow_DbNetwork::databaseNameOfEntry(entry);
            if (db.sameDatabase(vc_String(above.asWChar()), database))
                names.emplace_back(entry->name().asWChar());
        }
    } catch (const PError& error) {
        zel_UcString text;
        text.appendDateTime();
        text += zel_UcString(L"   ");
        vc_String rest;
        rest.format(L"%hs(%d)caught database exception: %hs", kCommandUnit, 85, error.what());
        text += zel_UcString(rest.asWChar());
        zel_Object::reportError(text);
    }
    if (connectHere)
        db.disconnectDatabase(system);
}

void cm_SearchInDatabases::collectTypes(const vc_String& database, const vc_String& project, Names& types)
{
    if (zel_PropertyObject* current = currentProjectNamed(database, project)) {
        if (auto* plant = dynamic_cast<zel_Project*>(current)) {
            const auto& masters = plant->*CommandProjectMembers::typeMasters;
            for (std::size_t i = 0; i < masters.size(); ++i)
                if (ow_TypeMaster* master = masters(i))
                    types.emplace_back(master->type().asChar());
        }
        return;
    }
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (objects == nullptr)
        return;
    vc_Collection<zel_WorldObject> defaults;
    objects->defaultObjects(defaults);
    for (std::uint32_t i = 0; i < defaults.count(); ++i)
        if (defaults.at(i) != nullptr)
            types.emplace_back(defaults.at(i)->type().asChar());
}

void cm_SearchInDatabases::collectProperties(const vc_String& database, const vc_String& project, const vc_String& type,
                                             Names& names)
{
    if (currentProjectNamed(database, project) != nullptr) {
        ow_PropertyManager* manager = propertyManagerOf(database, 178, 178);
        if (manager == nullptr)
            return;
        vc_Collection<vc_String> found;
        manager->definitionNames(type, found);
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            names.push_back(*found.at(i));
            delete found.at(i);
        }
        return;
    }
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (objects == nullptr)
        return;
    zel_WorldObject* model = objects->defaultObjectOfType(type.asChar());
    if (model == nullptr)
        return;
    vc_Collection<zel_Property> properties;
    model->getProperties(properties, 255);
    for (std::uint32_t i = 0; i < properties.count(); ++i)
        if (properties.at(i) != nullptr)
            names.emplace_back(properties.at(i)->name().asChar());
    model->deletePropertyList(properties);
}
