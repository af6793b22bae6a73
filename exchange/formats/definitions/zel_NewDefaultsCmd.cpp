// The initialisation of the definition database from the module files.

#include "zel_NewDefaultsCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "vc_ModuleFiles.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_DefaultDirectoryReadCmd.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_DefaultObjectWriteCmd.h"
#include "zel_DefinitionDialogs.h"
#include "zel_DefinitionObjectReadCmd.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_LinkReaderCmd.h"
#include "zel_ModuleFiles.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_ObjectTableReader.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TableReader.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zel_NewDefaultsCmd_cpp {

constexpr const char kUnit[] = "CNEWDEF.CXX";

ow_Database* database()
{
    return getDatabaseMgr()->getDatabase();
}

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// A key shorter than 40 characters stands for its language text.
vc_String textOrLanguage(const vc_String& text)
{
    return text.length() < 40 ? zel_LangInterface::langStr(text) : text;
}

ow_GlobalElements* definitionElements()
{
    ow_accessData* data = database()->accessData(database()->definitionDbName());
    return data ? data->globalElements : nullptr;
}

vc_String joined(const vc_String& folder, const std::wstring& name)
{
    std::wstring path = folder.wstr();
    if (path.empty() || (path.back() != L'/' && path.back() != L'\\'))
        path += L'/';
    path += name;
    return vc_String(path.c_str());
}

// The file of a reader-list line inside its base folder; empty when the
// name leads out of it (through ".." or a link).
vc_String confined(const vc_String& folder, const std::wstring& name)
{
    if (folder.isEmpty())
        return vc_String();
    return vc_String(win::ConfinePath(win::ToNativePath(folder.wstr()), win::ToNativePath(name)).c_str());
}

// The language text of the key with the argument in the place of its "%s".
// The text with the argument in the place of its next "%s"; a text without
// one gets it appended in quotes, so that the message names it whatever the
// language file says.
vc_String withArgument(const vc_String& text, const vc_String& argument)
{
    const vc_String placed = placeArgument(text, argument);
    if (placed.wstr() != text.wstr())
        return placed;
    return vc_String((text.wstr() + L" '" + argument.wstr() + L"'").c_str());
}

vc_String withArgument(const wchar_t* key, const vc_String& argument)
{
    return withArgument(lang(key), argument);
}

// Keeps the module in the object manager's ";" list "P_objm" (a hidden
// TEXT property made when missing); "SYSTEM" and "CMN_OBJ" are never listed.
void addModuleName(zel_ObjectManager* manager, const vc_String& module)
{
    zel_OwnedProperty value(manager, zel_UcString(L"P_objm"));
    const bool known = value.get() != nullptr;
    vc_TokenString modules(known ? vc_String(value->value().asWChar()) : vc_String(L""), vc_String(L";"));
    value.reset();
    const bool add =
        !module.isEmpty() && !modules.hasWord(module) && module.wstr() != L"SYSTEM" && module.wstr() != L"CMN_OBJ";
    if (add)
        modules.addWord(module);
    if (!add && known)
        return;
    manager->setPropertyText(vc_String(L"P_objm"), modules, false);
    if (known)
        return;
    if (zel_OwnedProperty made{manager, zel_UcString(L"P_objm")}) {
        if (ow_PropertyDefinition* definition = made->definition()) {
            definition->setDataTypeName(zel_String("TEXT"));
            definition->setHidden(true);
        }
    }
}

// Gives the deletion the articles a manager lists.
struct ArticleList : ow_ArticleManager {
    static constexpr auto articles = &ArticleList::pArticles;
};

// Deletes the manager with the articles it lists: without their manager
// they would stay in the article database, reachable by nothing.
void deleteWithArticles(ow_ArticleManager* manager)
{
    auto& listed = manager->*ArticleList::articles;
    std::vector<ow_Article*> articles;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (ow_Article* article = listed[i].get())
            articles.push_back(article);
    for (std::size_t i = articles.size(); i-- > 0;)
        articles[i]->deleteObject();
    manager->deleteObject();
}

void warn(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->reportWarning(lang(key).asWChar());
}

}  // namespace zel_NewDefaultsCmd_cpp

namespace nd = zel_NewDefaultsCmd_cpp;

zel_NewDefaultsCmd::zel_NewDefaultsCmd()
{
    ow_Database* db = nd::database();
    const vc_String name = db->definitionDbName();
    db->unregisterClient(name, true);
    const vc_MultiUserType mode = vc_Environment::setMultiUser(vc_NoMultiUser);
    m_singleUserGranted = db->registerClient(name);
    vc_Environment::setMultiUser(mode);
}

zel_NewDefaultsCmd::~zel_NewDefaultsCmd()
{
    ow_Database* db = nd::database();
    const vc_String name = db->definitionDbName();
    db->unregisterClient(name, true);
    db->registerClient(name);
}

void zel_NewDefaultsCmd::consoleProgress(const char* text)
{
    if (ow_UtilityContext::instance().cadApplication())
        return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

std::wstring zel_NewDefaultsCmd::listPlace() const
{
    if (m_listLine <= 0)
        return {};
    return L"  ( " + m_listPath.wstr() + L" / " + std::to_wstring(m_listLine) + L" )";
}

bool zel_NewDefaultsCmd::checkFileExists(const vc_String& path)
{
    if (!path.isEmpty() && win::FileExists(win::ToNativePath(path.wstr())))
        return true;
    reportMissing(path);
    return false;
}

void zel_NewDefaultsCmd::reportMissing(const vc_String& path)
{
    zel_DefinitionDialogs::instance().infoBox(
        nd::lang(L"INFO_INITDB"), vc_String((nd::withArgument(L"INFO_NOFILE", path).wstr() + listPlace()).c_str()));
}

int zel_NewDefaultsCmd::step()
{
    // Only an administrator initialises: no option bit stands in for the right.
    if (!ow_UserManager::instance()->isAdministrator()) {
        nd::warn(L"SYSWARNING_NOADMINRIGHTS");
        return 1;
    }
    if (!m_singleUserGranted) {
        nd::warn(L"SYSWARNING_NOSINGLEUSER");
        return 1;
    }
    vc_TokenString options(vc_String(L""), vc_String(L";"));
    if (zel_DefinitionDialogs::instance().initDialog(options) != 0)
        return 1;
    const auto on = [&](int word) { return options.wordNumber() > word && options.word(word).wstr() == L"1"; };
    m_optReadModuleFiles = on(0);
    m_optReadDefaultObjects = on(1);
    m_optDefaultDirectory = on(3);
    m_optUpdateProjectDatabases = on(4);
    m_optUpdateSystemDatabase = on(5);
    m_optUpdateArticleDatabase = on(6);

    zel_UpdateManager* notices = zel_UpdateManager::instance();
    notices->setMode(0);
    ow_KernelState& state = ow_KernelState::instance();
    try {
        if (on(1) && on(2))
            offerDefaultObjectFileWrite();
        state.setCalculationOff(true);
        runAsOneTransaction([this] { initialiseFromModuleFiles(); });
        if (m_optUpdateProjectDatabases && !nd::database()->projectDatabaseNames().isEmpty())
            updateProjectDatabases();
        if (m_optUpdateSystemDatabase)
            updateDatabase(nd::database()->systemDbName(), false);
        if (m_optUpdateArticleDatabase)
            updateDatabase(nd::database()->articleDbName(), true);
        state.setCalculationOff(false);
    } catch (const PError& e) {
        state.setCalculationOff(false);
        reportCaughtDatabaseError(e, nd::kUnit, __LINE__);
    } catch (...) {
        state.setCalculationOff(false);
        reportCaughtException(nd::kUnit, __LINE__);
    }
    notices->setMode(1);
    return 1;
}

// The update of the project databases is a command of the command layer
// (the user chooses the databases in its dialog); it is reached through the
// command system the program installed.
void zel_NewDefaultsCmd::updateProjectDatabases()
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands && commands->runCommand("zel_UpdateProjectDBs", nullptr, nullptr))
        return;
    zel_DefinitionDialogs::instance().infoBox(nd::lang(L"INFO_INITDB"), nd::lang(L"INFO_COMMAND_NOT_AVAILABLE"));
}

void zel_NewDefaultsCmd::updateDatabase(const vc_String& name, bool alwaysDisconnect)
{
    ow_Database* db = nd::database();
    const bool wasConnected = db->isConnected(name);
    if (!db->connectDatabase(name))
        return;
    owu_DefaultObjectUtil::updateExternalModelObjects(name, false);
    if (alwaysDisconnect || !wasConnected)
        db->disconnectDatabase(name);
}

void zel_NewDefaultsCmd::offerDefaultObjectFileWrite()
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager || manager->defaultObjectCount() == 0)
        return;
    if (!zel_DefinitionDialogs::instance().askYesNo(nd::lang(L"TITLE_WRITEDEF"), nd::lang(L"YESNO_WRITEDEFFILES"),
                                                    false))
        return;
    zel_DefaultObjectWriteCmd writer(false);
    writer.step();
}

void zel_NewDefaultsCmd::runAsOneTransaction(const std::function<void()>& work)
{
    ow_Database* db = nd::database();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const bool outermost = m_runDepth == 0;
    if (!outermost) {
        work();
        return;
    }
    zel_ObjectManager* managerBefore = context.objectManager();
    const bool undoable = db->setSavepoint();
    m_runFailed = false;
    ++m_runDepth;
    const auto undo = [&] {
        db->undoToSavepoint();
        // What the run made is gone: the context gets back its manager, the
        // article database's record looks its manager up again, and the
        // rule tables are built anew from the lists as they were.
        context.setObjectManager(managerBefore);
        db->dropAccessData(db->articleDbName());
        zel_ObjectManager::discardSessionTables();
    };
    try {
        work();
    } catch (...) {
        --m_runDepth;
        if (undoable)
            undo();
        throw;
    }
    --m_runDepth;
    if (m_runFailed && undoable) {
        undo();
        return;
    }
    db->commit();
}

void zel_NewDefaultsCmd::commitUnlessInRun()
{
    if (m_runDepth == 0)
        nd::database()->commit();
}

void zel_NewDefaultsCmd::initialiseFromModuleFiles()
{
    {
        zel_ReportScope scope(false);
        if (scope)
            scope->statusText(nd::lang(L"").asWChar());
    }
    const std::wstring prefix = nd::lang(L"TEXT_INITIALIZE").wstr();
    if (m_optReadModuleFiles) {
        using Read = void (zel_NewDefaultsCmd::*)(const vc_String&);
        struct Pass {
            zel_ModuleFiles::Files files;
            Read read;
            bool definitionObjects;
            bool baseModulesFirst;
        };
        const bool relLikeObj = settings::RelOrderLikeObj.on();
        std::vector<Pass> passes;
        passes.push_back({zel_ModuleFiles::getUnitFiles(), &zel_NewDefaultsCmd::readUnits, false, false});
        passes.push_back({zel_ModuleFiles::getTabFiles(), &zel_NewDefaultsCmd::readTableLabels, false, false});
        passes.push_back({zel_ModuleFiles::getObjFiles(), &zel_NewDefaultsCmd::readDefinitionObjects, true, true});
        passes.push_back({zel_ModuleFiles::getRelFiles(), &zel_NewDefaultsCmd::readLinkTypes, false, relLikeObj});
        passes.push_back({zel_ModuleFiles::getConFiles(), &zel_NewDefaultsCmd::readConnectionTypes, false, false});
        passes.push_back({zel_ModuleFiles::getTblFiles(), &zel_NewDefaultsCmd::readObjectTables, false, false});
        passes.push_back({zel_ModuleFiles::getLstFiles(), &zel_NewDefaultsCmd::readViewTypes, false, false});
        passes.push_back(
            {zel_ModuleFiles::getCpdFiles(), &zel_NewDefaultsCmd::readConnectionPointDefinitions, false, false});
        std::size_t total = 0;
        for (const Pass& pass : passes)
            total += pass.files.size();
        const double increment = total ? 15.0 / double(total) : 0.0;
        double progress = 0;
        for (Pass& pass : passes) {
            vc_ModuleFiles::sortFilesForModules(pass.files, pass.baseModulesFirst);
            if (pass.definitionObjects && !pass.files.empty())
                if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager())
                    manager->clearHiddenTypes();
            for (const vc_String& file : pass.files) {
                {
                    zel_ReportScope scope(false);
                    if (scope)
                        scope->waitProgress(nd::textOrLanguage(vc_String((prefix + file.wstr()).c_str())).asWChar(),
                                            int(progress));
                }
                progress += increment;
                (this->*pass.read)(file);
            }
            pass.files.clear();
        }
    }
    if (m_optReadDefaultObjects)
        readDefaultObjects();
    zel_ReportScope scope(false);
    if (scope) {
        scope->waitText(nd::lang(L"").asWChar());
        scope->showMessage(nd::lang(L"INFO_INITIALIZEREADY").asWChar());
    }
}

// --- one file of a kind --------------------------------------------------------------------------------------------

void zel_NewDefaultsCmd::readUnits(const vc_String& path)
{
    if (m_pendingDeleteUnits) {
        m_pendingDeleteUnits = false;
        consoleProgress("\ndelete old Units");
        if (ow_GlobalElements* elements = nd::definitionElements())
            elements->removeAllUnitElements();
    }
    consoleProgress("\ncreate new Units");
    {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
        zel_UnitReader reader(path);
        reader.read();
    }
    consoleProgress("\nUnits created");
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::readTableLabels(const vc_String& path)
{
    try {
        if (m_pendingDeleteTableLabels) {
            m_pendingDeleteTableLabels = false;
            consoleProgress("\ndelete old default TableLabels");
            if (ow_GlobalElements* elements = nd::definitionElements())
                elements->removeAllTableLabels();
        }
        consoleProgress("\ncreate new default TableLabels");
        {
            zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
            zel_TableLabelReader reader(path);
            reader.read();
        }
        consoleProgress("\ndefault TableLabels created");
        commitUnlessInRun();
    } catch (...) {
        m_runFailed = true;
        reportCaughtException(nd::kUnit, __LINE__);
    }
}

void zel_NewDefaultsCmd::deleteViewTypes()
{
    ow_GlobalElements* elements = nd::definitionElements();
    if (!elements)
        return;
    try {
        // The view types are the lines of one object table: an empty table
        // of the name takes the place of the old one.
        auto* empty = new (PClassObject<zel_ObjectTable>::Pointer())
            zel_ObjectTable(zel_String(zel_ViewTableReader::kContainerName));
        if (!elements->objectTable(zel_String(zel_ViewTableReader::kContainerName)) ||
            !elements->addObjectTable(empty, true))
            empty->deleteObject();
    } catch (const PError&) {
        // The old view types stay; the file's types are added to them.
    } catch (...) {
        reportCaughtException(nd::kUnit, __LINE__);
    }
}

void zel_NewDefaultsCmd::readViewTypes(const vc_String& path)
{
    zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
    if (m_pendingDeleteViewTypes) {
        m_pendingDeleteViewTypes = false;
        consoleProgress("\ndelete old ViewTypes");
        deleteViewTypes();
    }
    consoleProgress("\ncreate new ViewTypes");
    {
        zel_ViewTableReader reader(path);
        reader.read();
    }
    consoleProgress("\nViewTypes created");
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::readObjectTables(const vc_String& path)
{
    if (m_pendingDeleteObjectTables) {
        m_pendingDeleteObjectTables = false;
        consoleProgress("\ndelete old ObjectTable");
        if (ow_GlobalElements* elements = nd::definitionElements()) {
            // The view types live in an object table of their own; they
            // have a file kind of their own and stay.
            zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
            zel_ObjectTable* views = elements->objectTable(zel_String(zel_ViewTableReader::kContainerName));
            zel_ObjectTable* kept =
                views ? new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(*views) : nullptr;
            elements->removeAllObjectTables();
            if (kept && !elements->addObjectTable(kept, false))
                kept->deleteObject();
        }
    }
    consoleProgress("\ncreate new ObjectTable");
    zel_ObjectTableReader reader(path);
    reader.read(vc_String(L""));
    consoleProgress("ObjectTable created");
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::readLinkTypes(const vc_String& path)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (m_pendingDeleteLinkTypes) {
        m_pendingDeleteLinkTypes = false;
        if (manager)
            manager->clearLinkTypes();
    }
    {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
        if (manager && manager->prepareChange()) {
            zel_LinkReaderCmd reader(path);
            reader.run();
        }
    }
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::readConnectionTypes(const vc_String& path)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (m_pendingDeleteConnectionTypes) {
        m_pendingDeleteConnectionTypes = false;
        if (manager)
            manager->clearConnectionTypes();
    }
    {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
        if (manager) {
            zel_ConnectionReader reader(path);
            reader.run();
        }
    }
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::readConnectionPointDefinitions(const vc_String& path)
{
    if (m_pendingDeleteConnectionPointDefinitions) {
        m_pendingDeleteConnectionPointDefinitions = false;
        consoleProgress("\ndelete old ConnectionPoint Definitions");
        if (ow_GlobalElements* elements = nd::definitionElements())
            elements->removeAllTypeNames();
    }
    zel_ConnectionPointDefinitionReader::read(path);
    commitUnlessInRun();
}

void zel_NewDefaultsCmd::deleteArticles()
{
    ow_Database* db = nd::database();
    ow_DirtyHelper keepChanges;
    const std::string articleDb = db->articleDbName().asAsciiChar();
    PLinkVstr managers = PClassObject<ow_ArticleManager>::Pointer()->select(articleDb.c_str(), 0, PPredicate());
    consoleProgress("\ndelete old articles");
    if (!managers.is_empty() && zel_DefinitionDialogs::instance().askYesNo(nd::lang(L"YESNO_DBINIT"),
                                                                           nd::lang(L"YESNO_DELOLDARTICLES"), false)) {
        for (std::size_t i = managers.size(); i-- > 0;) {
            try {
                if (ow_ArticleManager* manager = managers[i].as<ow_ArticleManager>())
                    nd::deleteWithArticles(manager);
            } catch (...) {
                reportCaughtException(nd::kUnit, __LINE__);
            }
        }
        // The record fetched its manager before: the articles read next must
        // reach a live one, so the record looks it up (or makes it) again.
        db->dropAccessData(db->articleDbName());
    }
    managers.release();
}

void zel_NewDefaultsCmd::readArticles(const vc_String& path)
{
    try {
        if (m_pendingDeleteArticles) {
            m_pendingDeleteArticles = false;
            deleteArticles();
        }
        consoleProgress("\ncreate new articles");
        {
            zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->articleDbName());
            zel_ArticleFileReader reader(path);
            reader.read();
        }
        consoleProgress("\narticles created");
        commitUnlessInRun();
    } catch (...) {
        m_runFailed = true;
        reportCaughtException(nd::kUnit, __LINE__);
    }
}

void zel_NewDefaultsCmd::readDefinitionObjects(const vc_String& path)
{
    ow_Database* db = nd::database();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    try {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(db->definitionDbName());
        {
            ow_DirtyHelper keepChanges;
            const std::string definitionDb = db->definitionDbName().asAsciiChar();
            PLinkVstr managers =
                PClassObject<zel_ObjectManager>::Pointer()->select(definitionDb.c_str(), 0, PPredicate());
            zel_ObjectManager* found = managers.is_empty() ? nullptr : managers[0].as<zel_ObjectManager>();
            managers.release();
            if (!found) {
                context.setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);
                m_pendingDeleteDefinitionObjects = false;
                zel_DefinitionObjectReadCmd reader(path);
                reader.run();
            } else {
                context.setObjectManager(found);
                if (m_pendingDeleteDefinitionObjects) {
                    m_pendingDeleteDefinitionObjects = false;
                    found->clearDefinitions();
                    zel_DefinitionObjectReadCmd reader(path);
                    reader.run();
                    if (zel_OwnedProperty list{found, zel_UcString(L"P_objm")}) {
                        list.reset();
                        found->setPropertyText(vc_String(L"P_objm"), vc_String(L""), false);
                    }
                } else {
                    zel_DefinitionObjectReadCmd reader(path);
                    reader.run();
                }
            }
        }
        const vc_String module = vc_ModuleFiles::moduleName(path);
        if (zel_ObjectManager* manager = context.objectManager())
            nd::addModuleName(manager, module);
        commitUnlessInRun();
    } catch (...) {
        m_runFailed = true;
        reportCaughtException(nd::kUnit, __LINE__);
    }
}

void zel_NewDefaultsCmd::readDefaultObjects()
{
    const vc_MultiUserType mode = vc_Environment::setMultiUser(vc_NoMultiUser);
    try {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(nd::database()->definitionDbName());
        zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
        if (!m_optDefaultDirectory) {
            owu_DefaultObjectUtil::applyDefaultObjects();
        } else if (manager) {
            manager->clearDefaultObjects();
            zel_DefaultDirectoryReadCmd reader;
            reader.run();
        }
        if ((manager = ow_GlobalContext::instance().objectManager()))
            manager->createDefaultObjectsFromDefinitions();
    } catch (...) {
        vc_Environment::setMultiUser(mode);
        throw;
    }
    commitUnlessInRun();
    vc_Environment::setMultiUser(mode);
}

// --- the reader list -------------------------------------------------------------------------------------------

bool zel_NewDefaultsCmd::readerListLine(const std::wstring& line, std::wstring& keyword, std::wstring& file)
{
    if (line.empty() || line.front() == L'#')
        return false;
    const zel_TableReader::Words words = zel_TableReader::split(line);
    if (words.empty())
        return false;
    keyword = vc_upper(words[0]);
    file = zel_TableReader::field(words, 1);
    return true;
}

bool zel_NewDefaultsCmd::isKnownReader(const std::wstring& keyword)
{
    for (const wchar_t* known :
         {L"OBJECTMANAGER", L"ARTICLEFILEREADER", L"TABLELABELREADER", L"LANGUAGESTRINGREADER",
          L"SYSTEMLANGUAGESTRINGREADER", L"UNITREADER", L"VIEWTYPEREADER", L"LINKREADER", L"CONNECTIONREADER",
          L"CONNECTIONMAPPINGREADER", L"DEFAULTOBJECTREADER", L"TABLEREADER", L"PROPERTYCHECKREADER", L"TREEDEFREADER",
          L"BITMAPDLLREADER", L"SYSTEMBITMAPDLLREADER", L"LAYERREADER", L"ARTICLEFILTERREADER"})
        if (keyword == known)
            return true;
    return false;
}

void zel_NewDefaultsCmd::readerListPass(const vc_String& path, bool unitsOnly)
{
    zel_FileReader reader{zel_UcString(path.asWChar())};
    {
        zel_ReportScope scope;
        scope->beginWait(L"");
    }
    int step = 1;
    int lineNumber = 0;
    while (!reader.eof()) {
        const std::wstring line = reader.readLine();
        if (line.empty() && reader.eof())
            break;
        ++lineNumber;
        std::wstring keyword, file;
        if (!readerListLine(line, keyword, file))
            continue;
        if (unitsOnly) {
            if (keyword != L"UNITREADER")
                continue;
            const vc_String unitPath = nd::confined(vc_Environment::defaultPath(), file);
            {
                zel_ReportScope scope;
                scope->waitProgress((nd::lang(L"TEXT_INITIALIZEUNIT").wstr() + unitPath.wstr()).c_str(), step++);
            }
            if (!unitPath.isEmpty())
                readUnits(unitPath);
            continue;
        }
        {
            zel_ReportScope scope;
            scope->waitProgress((nd::lang(L"TEXT_INITIALIZE").wstr() + file).c_str(), step++);
        }
        m_listPath = path;
        m_listLine = lineNumber;
        runReader(vc_String(keyword.c_str()), vc_String(file.c_str()));
        m_listLine = 0;
    }
    zel_ReportScope scope;
    scope->waitProgress(nd::lang(unitsOnly ? L"TEXT_INITUNITREADY" : L"TEXT_READY").asWChar(), 100);
}

void zel_NewDefaultsCmd::initialiseFromReaderList(const vc_String& path)
{
    runAsOneTransaction([&] { readerListPass(path, false); });
}

void zel_NewDefaultsCmd::readUnitsFromReaderList(const vc_String& path)
{
    runAsOneTransaction([&] { readerListPass(path, true); });
}

void zel_NewDefaultsCmd::runReader(const vc_String& keywordText, const vc_String& fileName)
{
    const std::wstring keyword = vc_upper(keywordText.wstr());
    vc_String base;
    if (keyword == L"ARTICLEFILEREADER")
        base = vc_Environment::catalogPath();
    else if (keyword == L"SYSTEMLANGUAGESTRINGREADER" || keyword == L"SYSTEMBITMAPDLLREADER")
        base = vc_Environment::rootPath();
    else
        base = vc_Environment::defaultPath();
    // The file stays inside its base folder; one outside counts as missing.
    const vc_String inside = nd::confined(base, fileName.wstr());
    const vc_String path = inside.isEmpty() ? nd::joined(base, fileName.wstr()) : inside;
    if (keyword != L"DEFAULTOBJECTREADER") {
        if (inside.isEmpty()) {
            reportMissing(path);
            return;
        }
        if (!checkFileExists(path))
            return;
    }
    if (keyword == L"OBJECTMANAGER")
        readDefinitionObjects(path);
    else if (keyword == L"ARTICLEFILEREADER")
        readArticles(path);
    else if (keyword == L"TABLELABELREADER")
        readTableLabels(path);
    else if (keyword == L"LANGUAGESTRINGREADER" || keyword == L"SYSTEMLANGUAGESTRINGREADER")
        readLanguageStrings(path);
    else if (keyword == L"VIEWTYPEREADER")
        readViewTypes(path);
    else if (keyword == L"LINKREADER")
        readLinkTypes(path);
    else if (keyword == L"CONNECTIONREADER")
        readConnectionTypes(path);
    else if (keyword == L"DEFAULTOBJECTREADER")
        readDefaultObjects();
    else if (keyword == L"TABLEREADER")
        readObjectTables(path);
    else if (!isKnownReader(keyword)) {
        const vc_String text =
            nd::withArgument(nd::withArgument(L"INFO_NOFILEREADER", vc_String(keyword.c_str())), fileName);
        zel_DefinitionDialogs::instance().infoBox(nd::lang(L"INFO_INITDB"),
                                                  vc_String((text.wstr() + listPlace()).c_str()));
    }
}
