// Source unit icheckout: the check-out worker (see the header).

#include "gi_CheckOut_worker.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "gi_CheckOut.h"
#include "gi_CheckOut_copy.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "ow_PropertyManager.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace gi_CheckOut_worker_cpp {

constexpr const char kUnit[] = "icheckout";

ow_Database& database()
{
    return *getDatabaseMgr()->getDatabase();
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

bool isOfType(zel_PropertyObject* object, const char* type)
{
    return std::string(object->type().asChar()) == type;
}

zel_PropertyObject* asPropertyObject(zel_PersistentObject* object)
{
    return dynamic_cast<zel_PropertyObject*>(object);
}

zel_PropertyObject* objectOfLoid(const vc_String& loid)
{
    if (loid.isEmpty())
        return nullptr;
    return asPropertyObject(database().objectFromLoid(zel_String(loid.asAsciiChar())));
}

// Every object of the class in the database, a failed query reported and
// counted as none.
template <class T>
std::vector<T*> selectAll(const vc_String& db, bool deep, int line)
{
    std::vector<T*> result;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<T>::Pointer()->select(db.asAsciiChar(), deep, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i)
            if (T* object = Link<T>(found[i]).get())
                result.push_back(object);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, line);
        result.clear();
    }
    return result;
}

// Puts the environment's user name back on every way out of the run.
class UserNameScope {
public:
    UserNameScope() : m_saved(vc_Environment::userName()) {}
    ~UserNameScope() { vc_Environment::setUserName(m_saved); }
    UserNameScope(const UserNameScope&) = delete;
    UserNameScope& operator=(const UserNameScope&) = delete;

private:
    vc_String m_saved;
};

// A copy step whose failure ends the run (the copy of the objects).
struct CopyFailed : std::runtime_error {
    CopyFailed() : std::runtime_error("the copy of the objects failed") {}
};

}  // namespace gi_CheckOut_worker_cpp

gi_CheckOutWorker::gi_CheckOutWorker(Hooks hooks) : m_hooks(std::move(hooks)) {}

void gi_CheckOutWorker::storeValue(zel_PropertyObject* object, const wchar_t* name, const vc_String& value)
{
    const zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return;
    property->setValue(value.asWChar());
    object->setProperty(property.get(), true);
}

void gi_CheckOutWorker::line(const vc_String& text)
{
    if (m_hooks.protocol)
        m_hooks.protocol(text);
}

void gi_CheckOutWorker::textLine(const wchar_t* key, const vc_String& middle, const wchar_t* endKey)
{
    using gi_CheckOut_worker_cpp::text;
    vc_String joined = text(key);
    joined += middle;
    joined += text(endKey);
    line(joined);
}

void gi_CheckOutWorker::stampedLine(const wchar_t* key)
{
    if (!m_details)
        return;
    // The dialog that runs the worker in its own process writes the line
    // itself; the worker program hands it on as any other line.
    if (m_hooks.stampedProtocol)
        m_hooks.stampedProtocol(key);
    else
        line(stampedProtocolLine(key));
}

// What the steps of one run share: the databases, the mode, the object lists
// and the objects found or made on the way.
struct gi_CheckOutWorker::Run {
    Run(ow_Database& database, const gi_CheckOutParameters& parameters)
        : db(database), server(parameters.serverDbName), client(parameters.clientDbName),
          copyMode(parameters.copyMode()), options(parameters.dialogStatus)
    {}

    ow_Database& db;
    const vc_String server;
    const vc_String client;
    const bool copyMode;
    const int options;
    gi_CheckOutCopy::Lists lists;
    vc_String exitText{L"EXIT "};
    zel_RootProject* root = nullptr;
    ow_OutSession* session = nullptr;
    bool sessionUser = false;
    vc_String sessionUserName;
    uint32_t sourceCount = 0;
    zel_Project* serverProject = nullptr;
    zel_Project* work = nullptr;
    bool created = false;
};

namespace gi_CheckOut_worker_cpp {

// The root project of the client database, made when it has none.
zel_RootProject* clientRootProject(const vc_String& client)
{
    zel_RootProject* root = nullptr;
    const std::vector<zel_RootProject*> roots = selectAll<zel_RootProject>(client, false, 3256);
    if (!roots.empty())
        root = roots.front();
    if (!root) {
        root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
        root->setName(zel_UcString(client.asWChar()));
    }
    return root;
}

// The objects whose work-copy documents are replaced ("<loid>;<loid>..."):
// their documents in the work copy are deleted, to be copied afresh. One
// lookup by logical id instead of a search per object.
void dropRecheckDocuments(const vc_String& client, const vc_String& recheckObjects)
{
    std::vector<zel_PropertyObject*> recheck;
    const zel_TokenString recheckWords(recheckObjects.asAsciiChar(), ";");
    for (int w = 0; w < recheckWords.wordNumber(); ++w)
        if (zel_PropertyObject* object = objectOfLoid(vc_String(recheckWords.word(w).asChar())))
            recheck.push_back(object);
    if (recheck.empty())
        return;
    std::unordered_map<uint64_t, ow_Document*> byLoid;
    for (ow_Document* document : selectAll<ow_Document>(client, true, 3298))
        if (document->loid2() != 0)
            byLoid.emplace(document->loidWords(), document);
    for (zel_PropertyObject* object : recheck) {
        auto found = byLoid.find(object->getloid());
        if (found == byLoid.end())
            continue;
        ow_Document* document = found->second;
        byLoid.erase(found);
        delete document;
    }
}

}  // namespace gi_CheckOut_worker_cpp

int gi_CheckOutWorker::run(const gi_CheckOutParameters& parameters)
{
    using namespace gi_CheckOut_worker_cpp;
    m_details = settings::WorkcopyDetails.on();
    UserNameScope userName;
    Run run(database(), parameters);
    ow_Database& db = run.db;
    const vc_String& client = run.client;

    if (!domainIsLocal(db))
        return Failed;
    if (client.isEmpty() || !db.connectDatabase(client)) {
        if (!client.isEmpty())
            db.unregisterClient(client, false);
        return NotConnected;
    }
    const vc_String savedDefault = db.defaultDatabaseName();
    auto giveUp = [&](int result) {
        db.disconnectDatabase(client);
        db.setDefaultDatabase(savedDefault);
        return result;
    };
    if (!lockDatabases(run))
        return giveUp(Failed);

    // What the run changes is undone to here when it fails.
    db.commit();
    db.setSavepoint();
    db.setDefaultDatabase(client);
    ow_KernelState& state = ow_KernelState::instance();
    const int savedCheckMode = state.checkMode();
    auto fail = [&](int result) {
        state.setCheckMode(savedCheckMode);
        db.undoToSavepoint();
        return giveUp(result);
    };

    try {
        if (const int result = buildWorkCopy(run, parameters); result != Done)
            return fail(result);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, gi_CheckOut_worker_cpp::kUnit, __LINE__);
        return fail(Failed);
    } catch (...) {
        reportCaughtException(gi_CheckOut_worker_cpp::kUnit, __LINE__);
        return fail(Failed);
    }
    state.setCheckMode(savedCheckMode);

    line(text(L"CHECKEXT_DISCONNECT"));
    db.commit();
    db.disconnectDatabase(client);
    db.setDefaultDatabase(savedDefault);
    if (m_hooks.writeStatus)
        m_hooks.writeStatus(run.exitText);
    return Done;
}

// The domain: both nodes known and equal.
bool gi_CheckOutWorker::domainIsLocal(ow_Database& db)
{
    using gi_CheckOut_worker_cpp::text;
    vc_String reported, configured;
    if (db.isDbidNodeLocal(reported, configured))
        return true;
    vc_String mismatch = text(L"ERROR_DOMAINERROR");
    mismatch += L"\nVERSANT-DOMAIN: ";
    mismatch += reported;
    mismatch += L"\nVOSKARE-DOMAIN: ";
    mismatch += configured;
    line(mismatch);
    return false;
}

// Nobody else may have either database open: the flag this client's
// registration there left (no other client had it open then). The client
// database was registered by the connect above, the server database by the
// session that opened it.
bool gi_CheckOutWorker::lockDatabases(const Run& run)
{
    if (!run.db.isShared(run.client)) {
        textLine(L"CHECKEXT_TARGET", run.client, L"CHECKEXT_CONNECT_CANNOTLOCK");
        return false;
    }
    textLine(L"CHECKEXT_TARGET", run.client, L"CHECKEXT_CONNECT");
    if (!run.db.isShared(run.server)) {
        textLine(L"CHECKEXT_SERVER", run.server, L"CHECKEXT_CONNECT_CANNOTLOCK");
        return false;
    }
    textLine(L"CHECKEXT_SERVER", run.server, L"CHECKEXT_CONNECT");
    return true;
}

// Everything the run changes in the databases, between the savepoint and the
// commit: Done, or the result the run fails with. An exception ends the run
// as a failure too.
int gi_CheckOutWorker::buildWorkCopy(Run& run, const gi_CheckOutParameters& parameters)
{
    using namespace gi_CheckOut_worker_cpp;
    run.root = clientRootProject(run.client);
    readServerSide(run, parameters);
    dropRecheckDocuments(run.client, parameters.recheckObjects);

    if (run.session && run.root && run.serverProject && run.sessionUser) {
        findWorkProject(run, parameters.targetProject());

        stampedLine(L"CHECKEXT_UPDDATEPROPDEFS");
        if (ow_PropertyManager* own = run.work->propertyManager())
            own->takeOverDefinitions(run.serverProject->propertyManager());

        copyObjects(run);
        stampCopies(run);
        linkCopies(run, parameters.addString);
        if (run.copyMode)
            gi_CheckOutCopy::resetCopies(run.lists, run.options, [this](const wchar_t* key) { stampedLine(key); });
        protectDocuments(run);
        if (!run.copyMode)
            if (const int result = recordCheckSession(run); result != Done)
                return result;
        run.exitText += vc_String(run.db.loidText(run.root).asChar());
        run.exitText += L" ";
        run.exitText += vc_String(run.db.loidText(run.work).asChar());
    }

    if (run.copyMode) {
        gi_CheckOutCopy::unifyCopies(
            run.lists, run.options, [this](const wchar_t* key) { stampedLine(key); }, m_hooks.parent);
        gi_CheckOutCopy::deleteRevisions(run.lists, [this](const wchar_t* key) { stampedLine(key); });
    }
    return Done;
}

// The server side: the out session's objects, its user and the project.
void gi_CheckOutWorker::readServerSide(Run& run, const gi_CheckOutParameters& parameters)
{
    using gi_CheckOut_worker_cpp::objectOfLoid;
    run.session = dynamic_cast<ow_OutSession*>(objectOfLoid(parameters.outSessionLoid));
    if (run.session) {
        run.session->collectCheckObjects(run.lists.sources);
        if (zel_OwnedProperty named{run.session, zel_UcString(L"USERNAME")}) {
            run.sessionUser = true;
            run.sessionUserName = vc_String(named->value().asWChar());
            named.reset();
            if (!run.sessionUserName.isEmpty())
                vc_Environment::setUserName(run.sessionUserName);
        }
    }
    run.sourceCount = run.lists.sources.count();
    run.serverProject = dynamic_cast<zel_Project*>(objectOfLoid(parameters.projectLoid));
}

// The work-copy project: by name in copy mode, else by logical id; a copy of
// the server project below the root project when there is none.
void gi_CheckOutWorker::findWorkProject(Run& run, const vc_String& target)
{
    using namespace gi_CheckOut_worker_cpp;
    zel_Project* work = nullptr;
    vc_Collection<zel_PropertyObject> candidates;
    run.root->collectSubObjects(candidates, ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList());
    const uint64_t serverId = run.serverProject->getloid();
    for (uint32_t i = 0; i < candidates.count() && !work; ++i) {
        auto* candidate = dynamic_cast<zel_Project*>(candidates.at(i));
        if (!candidate)
            continue;
        if (run.copyMode ? std::wstring(candidate->name().asWChar()) == target.wstr()
                         : (candidate->loid2() != 0 && candidate->loidWords() == serverId))
            work = candidate;
    }
    vc_String foundLine = text(L"CHECKEXT_PROJECT");
    if (work) {
        foundLine += vc_String(work->name().asWChar());
        foundLine += text(L"CHECKEXT_DATABASE");
        foundLine += run.client;
        foundLine += text(L"CHECKEXT_FOUND");
    } else {
        work =
            dynamic_cast<zel_Project*>(static_cast<const zel_PersistentObject*>(run.serverProject)->copyPersistent());
        if (!work)
            throw CopyFailed();
        work->setLoidFromObject(run.serverProject);
        run.serverProject->setLoids(work->loid1(), work->loid2());
        work->createProjectFolder(true);
        if (run.root->prepareChange()) {
            run.root->addProject(work);
            run.db.rememberObject(run.root, true);
        }
        run.created = true;
        foundLine += vc_String(work->name().asWChar());
        foundLine += text(L"CHECKEXT_DATABASE");
        foundLine += run.client;
        foundLine += text(L"CHECKEXT_CREATE");
    }
    run.work = work;
    line(foundLine);
    if (!run.copyMode) {
        line(text(L"CHECKEXT_STORE_INFO"));
        line(run.sourceCount == 1 ? text(L"CHECKEXT_ONE_CHECK")
                                  : vc_String(std::to_wstring(run.sourceCount)) + text(L"CHECKEXT_MORE_CHECK"));
    }
}

// The copy of the sources into the work project. A failure here ends the
// run: what it made is undone.
void gi_CheckOutWorker::copyObjects(Run& run)
{
    gi_CheckOutCopy::Lists& lists = run.lists;
    const bool copyMode = run.copyMode;
    if (copyMode)
        gi_CheckOutCopy::filterSources(lists, run.options, [this](const wchar_t* key) { stampedLine(key); });
    const vc_String copyOptions((run.options & gi_CheckOutCopy::ResetVisibility) ? L"resetVisibility" : L"");

    if (copyMode)
        pasteContainer = gi_CheckOutCopy::preparePasteContainer(run.work);
    // A plant object without a type cannot join the work-copy project: the
    // user reads which in the protocol (the project's own report of it goes
    // to the error file only).
    for (uint32_t i = 0; i < lists.sources.count(); ++i) {
        auto* world = dynamic_cast<zel_WorldObject*>(lists.sources.at(i));
        if (world != nullptr && world->type().length() == 0)
            line(gi_CheckOut_worker_cpp::text(L"WARNING_ADD_OBJECT_WITHOUT_TYPE_TO_PROJECT") +
                 vc_String(L" (" + std::wstring(world->name().asWChar()) + L")"));
    }
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    const bool notices = updates && updates->isEnabled();
    const uint32_t copied = lists.sources.count();
    // A work copy in the suite's own project database takes the sources
    // alone, quietly: no server project mapped onto it, no phase lines and
    // no new objects announced.
    const bool ownProjectDb = run.work->databaseName().wstr().find(L"quintar.prj") != std::wstring::npos;
    try {
        if (ownProjectDb) {
            if (updates)
                updates->setMode(0);
            zel_ObjectCopier copier;
            std::optional<ow_LoidCopyScope> byLoid;
            if (!copyMode)
                byLoid.emplace();
            copier.copyForCheckTransfer(lists.sources, lists.copies, run.work, copyOptions, 1);
            byLoid.reset();
            if (updates)
                updates->setMode(1);
        } else {
            copyAndAnnounce(run, notices);
        }
    } catch (...) {
        if (updates && (notices || ownProjectDb))
            updates->setMode(1);
        if (copyMode)
            gi_CheckOutCopy::releasePasteContainer(pasteContainer);
        throw;
    }
    if (copyMode) {
        // The target project stood in for the server project: it is no copy.
        while (lists.copies.count() > copied)
            lists.copies.removeAt(lists.copies.count() - 1);
        while (lists.sources.count() > copied)
            lists.sources.removeAt(lists.sources.count() - 1);
        gi_CheckOutCopy::shareAutoMergeIdentities(lists, run.options);
        gi_CheckOutCopy::releasePasteContainer(pasteContainer);
    }
}

// The general copy: the server project is mapped onto the work-copy
// project, the phases are written and, in copy mode, the copies announced.
void gi_CheckOutWorker::copyAndAnnounce(Run& run, bool notices)
{
    gi_CheckOutCopy::Lists& lists = run.lists;
    const bool copyMode = run.copyMode;
    const vc_String copyOptions((run.options & gi_CheckOutCopy::ResetVisibility) ? L"resetVisibility" : L"");
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    {
        lists.sources.append(run.serverProject);
        if (notices)
            updates->setMode(0);
        zel_ObjectCopier copier;
        {
            // A check-out's copy whose partner an earlier session took out
            // already joins that partner's work copy, found by its logical
            // id. A copy into another project takes no partners by logical
            // id: there they would be another project's objects. The bit
            // holds from the copy's protocol line on.
            std::optional<ow_LoidCopyScope> byLoid;
            if (!copyMode)
                byLoid.emplace();
            stampedLine(L"CHECKEXT_COPYPROCESS");
            copier.copyForCheckTransfer(lists.sources, lists.copies, run.work, copyOptions, 1);
        }
        stampedLine(L"CHECKEXT_COLLECTINGNEWOBJECTS");
        if (notices) {
            updates->setMode(1);
            if (copyMode)
                for (uint32_t i = 0; i < lists.copies.count(); ++i)
                    if (zel_PropertyObject* copy = lists.copies.at(i); copy && copy != run.work)
                        updates->objectCreated(copy);
        }
    }
}

// Check-out time and the creation data of the sources.
void gi_CheckOutWorker::stampCopies(Run& run)
{
    gi_CheckOutCopy::Lists& lists = run.lists;
    zel_Project* serverProject = run.serverProject;
    zel_OwnedProperty protocolSetting(serverProject, zel_UcString(L"PROTOCOLCHECKOUT"));
    const bool stamp = !run.copyMode && (!protocolSetting || std::wstring(protocolSetting->value().asWChar()) == L"1");
    protocolSetting.reset();
    zel_String checkOutTime;
    run.session->getCreationDateTimeText(checkOutTime);
    const vc_String timeText(checkOutTime.asChar());
    for (uint32_t i = 0; i < lists.copies.count() && i < lists.sources.count(); ++i) {
        zel_PropertyObject* copy = lists.copies.at(i);
        if (!copy || copy == run.work)
            continue;
        if (stamp)
            storeValue(copy, L"CHECKOUT_TIME", timeText);
        copy->takeOverCreationData(lists.sources.at(i));
    }
    if (stamp && run.created)
        storeValue(run.work, L"CHECKOUT_TIME", timeText);
}

// The links the dialog recorded, between copies found by logical id.
void gi_CheckOutWorker::linkCopies(Run& run, const vc_String& linkRecords)
{
    using gi_CheckOut_worker_cpp::text;
    ow_KernelState::instance().setCheckMode(2);
    const std::vector<gi_CheckOutLinkRecord> records = gi_CheckOutLinkRecord::parse(linkRecords);
    if (records.size() == 1)
        line(text(L"CHECKEXT_ONE_CONNECT"));
    else if (records.size() > 1)
        line(vc_String(std::to_wstring(records.size())) + text(L"CHECKEXT_MORE_CONNECT"));
    for (const gi_CheckOutLinkRecord& record : records) {
        int kind = record.linkKind;
        zel_PropertyObject* a =
            run.work->findObjectByLoid(zel_String(record.aType.asAsciiChar()), int(record.a0), int(record.a1));
        zel_PropertyObject* b =
            run.work->findObjectByLoid(zel_String(record.bType.asAsciiChar()), int(record.b0), int(record.b1));
        zel_PropertyObject* major = a;
        zel_PropertyObject* sub = b;
        if (kind < 0) {
            kind = -kind;
            std::swap(major, sub);
        }
        if (!major || !sub)
            continue;
        if (kind == ow_LinkKind::CONNECTED) {
            major->connectPoints(sub, record.word8, record.word9);
        } else {
            major->addSubObject(sub, kind);
            if (auto* group = dynamic_cast<ow_DocuGroup*>(sub); group && sub->kindCode() == 9)
                group->createFolder(false, true);
        }
    }
}

// Documents and drawings of the work copy are write-protected, but those
// whose sources were taken for editing.
void gi_CheckOutWorker::protectDocuments(Run& run)
{
    using gi_CheckOut_worker_cpp::isOfType;
    stampedLine(L"CHECKEXT_CHECKDOCSANDDRAWINGS");
    run.db.setProjectDbName(run.client);
    gi_CheckOutCopy::Lists& lists = run.lists;
    for (uint32_t i = 0; i < lists.copies.count(); ++i) {
        zel_PropertyObject* copy = lists.copies.at(i);
        if (!copy || (copy->kindCode() != 8 && copy->kindCode() != 5))
            continue;
        zel_PropertyObject* source = i < lists.sources.count() ? lists.sources.at(i) : nullptr;
        if (isOfType(copy, "VCS-REVI") || !copy->getPropertyValue(L"VODUZU-REVISION").isEmpty()) {
            if (!run.copyMode)
                copy->setWriteProtected(true);
            continue;
        }
        if (!run.copyMode && source && !source->isReadOnly())
            copy->setWriteProtected(true);
        // A drawing copied into the work copy names the work copy's database
        // as its own, in both modes: the drawing file opened from there finds
        // its objects in that database.
        if (auto* drawing = dynamic_cast<zel_CadDrawing*>(copy))
            drawing->takeProjectDbName();
    }
}

// The check session of the work copy: Done, or the result the run fails
// with.
int gi_CheckOutWorker::recordCheckSession(Run& run)
{
    using gi_CheckOut_worker_cpp::text;
    gi_CheckOutCopy::Lists& lists = run.lists;
    ow_CheckPrjManager* manager = run.work->getCheckPrjManager();
    if (!manager)
        return NoCheckManager;
    line(text(L"CHECKEXT_SAVE_INFO"));
    while (lists.copies.count() > run.sourceCount)
        lists.copies.removeAt(lists.copies.count() - 1);
    // Copying is no change of the work copy: nothing of it is recorded.
    manager->stopRecording();
    ow_OutSession* checkSession =
        manager->createTargetSession(zel_UcString(text(L"CHECKEXT_SESSION").asWChar()),
                                     zel_UcString(run.sessionUserName.asWChar()), zel_String(run.server.asAsciiChar()));
    if (!checkSession)
        return Failed;
    for (uint32_t i = 0; i < lists.copies.count(); ++i)
        if (zel_PropertyObject* copy = lists.copies.at(i); copy && copy->kindCode() != 0)
            checkSession->addCheckObject(copy);
    checkSession->setLoidFromObject(run.session);
    return Done;
}

int gi_CheckOut::runWorker(const vc_String& parameterFile)
{
    gi_CheckOutParameters parameters;
    const bool read = parameters.read(parameterFile);
    std::remove(parameterFile.asAsciiChar());
    if (!read)
        return gi_CheckOutWorker::Failed;
    gi_CheckOutWorker::Hooks hooks;
    hooks.protocol = [this](const vc_String& text) { appendProtocol(text); };
    hooks.stampedProtocol = [this](const wchar_t* key) { appendStampedProtocol(key); };
    hooks.writeStatus = [this](const vc_String& text) { writeStatusFile(text); };
    hooks.parent = this;
    gi_CheckOutWorker worker(std::move(hooks));
    worker.pasteContainer = static_cast<ow_NamedContainer*>(pasteContainer);
    const int result = worker.run(parameters);
    pasteContainer = worker.pasteContainer;
    return result;
}
