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

#include <cstdint>
#include <cstdio>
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
    zel_Property* property = object->getProperty(zel_UcString(name));
    if (!property)
        return;
    property->setValue(value.asWChar());
    object->setProperty(property, true);
    object->deleteProperty(property);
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
    vc_String stamped = gi_CheckOut_worker_cpp::text(key);
    stamped += L" ";
    stamped += protocolStamp();
    appendLineEnd(stamped);
    line(stamped);
}

int gi_CheckOutWorker::run(const gi_CheckOutParameters& parameters)
{
    using namespace gi_CheckOut_worker_cpp;
    ow_Database& db = database();
    const vc_String server = parameters.serverDbName;
    const vc_String client = parameters.clientDbName;
    const bool copyMode = parameters.copyMode();
    const int options = parameters.dialogStatus;
    m_details = vc_Environment::getEnvironment(vc_String(L"WORKCOPY_DETAILS")).wstr() == L"ON";
    UserNameScope userName;

    // The domain: both nodes known and equal.
    vc_String reported, configured;
    if (!db.isDbidNodeLocal(reported, configured)) {
        vc_String mismatch = text(L"ERROR_DOMAINERROR");
        mismatch += L"\nVERSANT-DOMAIN: ";
        mismatch += reported;
        mismatch += L"\nVOSKARE-DOMAIN: ";
        mismatch += configured;
        line(mismatch);
        return Failed;
    }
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

    // Nobody else may have either database open.
    zel_UcString computer, user;
    if (!db.otherClients(client, computer, user)) {
        textLine(L"CHECKEXT_TARGET", client, L"CHECKEXT_CONNECT_CANNOTLOCK");
        return giveUp(Failed);
    }
    textLine(L"CHECKEXT_TARGET", client, L"CHECKEXT_CONNECT");
    if (!db.otherClients(server, computer, user)) {
        textLine(L"CHECKEXT_SERVER", server, L"CHECKEXT_CONNECT_CANNOTLOCK");
        return giveUp(Failed);
    }
    textLine(L"CHECKEXT_SERVER", server, L"CHECKEXT_CONNECT");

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

    gi_CheckOutCopy::Lists lists;
    vc_String exitText(L"EXIT ");
    try {
        // The root project of the client database.
        zel_RootProject* root = nullptr;
        const std::vector<zel_RootProject*> roots = selectAll<zel_RootProject>(client, false, 3256);
        if (!roots.empty())
            root = roots.front();
        if (!root) {
            root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
            root->setName(zel_UcString(client.asWChar()));
        }

        // The server side: the out session's objects, its user, the project
        // and the objects whose work-copy documents are replaced.
        auto* session = dynamic_cast<ow_OutSession*>(objectOfLoid(parameters.outSessionLoid));
        bool sessionUser = false;
        vc_String sessionUserName;
        if (session) {
            session->collectCheckObjects(lists.sources);
            if (zel_Property* named = session->getProperty(zel_UcString(L"USERNAME"))) {
                sessionUser = true;
                sessionUserName = vc_String(named->value().asWChar());
                session->deleteProperty(named);
                if (!sessionUserName.isEmpty())
                    vc_Environment::setUserName(sessionUserName);
            }
        }
        const uint32_t sourceCount = lists.sources.count();
        auto* serverProject = dynamic_cast<zel_Project*>(objectOfLoid(parameters.projectLoid));
        std::vector<zel_PropertyObject*> recheck;
        const zel_TokenString recheckWords(parameters.recheckObjects.asAsciiChar(), ";");
        for (int w = 0; w < recheckWords.wordNumber(); ++w)
            if (zel_PropertyObject* object = objectOfLoid(vc_String(recheckWords.word(w).asChar())))
                recheck.push_back(object);

        // The work copy's documents of the recheck objects are copied afresh:
        // one lookup by logical id instead of a search per object.
        if (!recheck.empty()) {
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

        if (session && root && serverProject && sessionUser) {
            // The work-copy project: by name in copy mode, else by logical id.
            zel_Project* work = nullptr;
            bool created = false;
            vc_Collection<zel_PropertyObject> candidates;
            root->collectSubObjects(candidates, ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList());
            const uint64_t serverId = serverProject->getloid();
            const vc_String target = parameters.targetProject();
            for (uint32_t i = 0; i < candidates.count() && !work; ++i) {
                auto* candidate = dynamic_cast<zel_Project*>(candidates.at(i));
                if (!candidate)
                    continue;
                if (copyMode ? std::wstring(candidate->name().asWChar()) == target.wstr()
                             : (candidate->loid2() != 0 && candidate->loidWords() == serverId))
                    work = candidate;
            }
            vc_String foundLine = text(L"CHECKEXT_PROJECT");
            if (work) {
                foundLine += vc_String(work->name().asWChar());
                foundLine += text(L"CHECKEXT_DATABASE");
                foundLine += client;
                foundLine += text(L"CHECKEXT_FOUND");
            } else {
                work = dynamic_cast<zel_Project*>(
                    static_cast<const zel_PersistentObject*>(serverProject)->copyPersistent());
                if (!work)
                    throw CopyFailed();
                work->setLoidFromObject(serverProject);
                serverProject->setLoids(work->loid1(), work->loid2());
                work->createProjectFolder(true);
                if (root->prepareChange()) {
                    root->adoptProject(work);
                    db.rememberObject(root, true);
                }
                created = true;
                foundLine += vc_String(work->name().asWChar());
                foundLine += text(L"CHECKEXT_DATABASE");
                foundLine += client;
                foundLine += text(L"CHECKEXT_CREATE");
            }
            line(foundLine);
            if (!copyMode) {
                line(text(L"CHECKEXT_STORE_INFO"));
                line(sourceCount == 1 ? text(L"CHECKEXT_ONE_CHECK")
                                      : vc_String(std::to_wstring(sourceCount)) + text(L"CHECKEXT_MORE_CHECK"));
            }

            stampedLine(L"CHECKEXT_UPDDATEPROPDEFS");
            if (ow_PropertyManager* own = work->propertyManager())
                own->takeOverDefinitions(serverProject->propertyManager());

            auto stamped = [this](const wchar_t* key) { stampedLine(key); };
            if (copyMode)
                gi_CheckOutCopy::filterSources(lists, options, stamped);
            const vc_String copyOptions((options & gi_CheckOutCopy::ResetVisibility) ? L"resetVisibility" : L"");

            // The copy. A failure here ends the run: what it made is undone.
            if (copyMode)
                pasteContainer = gi_CheckOutCopy::preparePasteContainer(work);
            zel_UpdateManager* updates = zel_UpdateManager::instance();
            const bool notices = updates && updates->isEnabled();
            const uint32_t copied = lists.sources.count();
            try {
                lists.sources.append(serverProject);
                if (notices)
                    updates->setMode(0);
                stampedLine(L"CHECKEXT_COPYPROCESS");
                zel_ObjectCopier copier;
                copier.copyForCheckTransfer(lists.sources, lists.copies, work, copyOptions, 1);
                stampedLine(L"CHECKEXT_COLLECTINGNEWOBJECTS");
                if (notices) {
                    updates->setMode(1);
                    if (copyMode)
                        for (uint32_t i = 0; i < lists.copies.count(); ++i)
                            if (zel_PropertyObject* copy = lists.copies.at(i); copy && copy != work)
                                updates->objectCreated(copy);
                }
            } catch (...) {
                if (notices)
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
                gi_CheckOutCopy::shareAutoMergeIdentities(lists, options);
                gi_CheckOutCopy::releasePasteContainer(pasteContainer);
            }

            // Check-out time and the creation data of the sources.
            zel_Property* protocolSetting = serverProject->getProperty(zel_UcString(L"PROTOCOLCHECKOUT"));
            const bool stamp =
                !copyMode && (!protocolSetting || std::wstring(protocolSetting->value().asWChar()) == L"1");
            if (protocolSetting)
                serverProject->deleteProperty(protocolSetting);
            zel_String checkOutTime;
            session->getCreationDateTimeText(checkOutTime);
            const vc_String timeText(checkOutTime.asChar());
            for (uint32_t i = 0; i < lists.copies.count() && i < lists.sources.count(); ++i) {
                zel_PropertyObject* copy = lists.copies.at(i);
                if (!copy || copy == work)
                    continue;
                if (stamp)
                    storeValue(copy, L"CHECKOUT_TIME", timeText);
                copy->takeOverCreationData(lists.sources.at(i));
            }
            if (stamp && created)
                storeValue(work, L"CHECKOUT_TIME", timeText);

            // The links the dialog recorded, between copies found by logical id.
            state.setCheckMode(2);
            const std::vector<gi_CheckOutLinkRecord> records = gi_CheckOutLinkRecord::parse(parameters.addString);
            if (records.size() == 1)
                line(text(L"CHECKEXT_ONE_CONNECT"));
            else if (records.size() > 1)
                line(vc_String(std::to_wstring(records.size())) + text(L"CHECKEXT_MORE_CONNECT"));
            for (const gi_CheckOutLinkRecord& record : records) {
                int kind = record.linkKind;
                zel_PropertyObject* a = work->findObjectByLoid(zel_String(record.aType.asAsciiChar()),
                                                               int(record.a0), int(record.a1));
                zel_PropertyObject* b = work->findObjectByLoid(zel_String(record.bType.asAsciiChar()),
                                                               int(record.b0), int(record.b1));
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

            if (copyMode)
                gi_CheckOutCopy::resetCopies(lists, options, stamped);

            // Documents and drawings of the work copy are write-protected,
            // but those whose sources were taken for editing.
            stampedLine(L"CHECKEXT_CHECKDOCSANDDRAWINGS");
            db.setProjectDbName(client);
            if (!copyMode) {
                for (uint32_t i = 0; i < lists.copies.count(); ++i) {
                    zel_PropertyObject* copy = lists.copies.at(i);
                    if (!copy || (copy->kindCode() != 8 && copy->kindCode() != 5))
                        continue;
                    zel_PropertyObject* source = i < lists.sources.count() ? lists.sources.at(i) : nullptr;
                    if (isOfType(copy, "VCS-REVI") || !copy->getPropertyValue(L"VODUZU-REVISION").isEmpty())
                        copy->setWriteProtected(true);
                    else if (source && !source->isReadOnly())
                        copy->setWriteProtected(true);
                }
            }

            // The check session of the work copy.
            if (!copyMode) {
                ow_CheckPrjManager* manager = work->getCheckPrjManager();
                if (!manager)
                    return fail(NoCheckManager);
                line(text(L"CHECKEXT_SAVE_INFO"));
                while (lists.copies.count() > sourceCount)
                    lists.copies.removeAt(lists.copies.count() - 1);
                // Copying is no change of the work copy: nothing of it is recorded.
                manager->stopRecording();
                ow_OutSession* checkSession = manager->createTargetSession(
                    zel_UcString(text(L"CHECKEXT_SESSION").asWChar()), zel_UcString(sessionUserName.asWChar()),
                    zel_String(server.asAsciiChar()));
                if (!checkSession)
                    return fail(Failed);
                for (uint32_t i = 0; i < lists.copies.count(); ++i)
                    if (zel_PropertyObject* copy = lists.copies.at(i); copy && copy->kindCode() != 0)
                        checkSession->addCheckObject(copy);
                checkSession->setLoidFromObject(session);
            }
            exitText += vc_String(db.loidText(root).asChar());
            exitText += L" ";
            exitText += vc_String(db.loidText(work).asChar());
        }

        if (copyMode) {
            gi_CheckOutCopy::unifyCopies(lists, options, [this](const wchar_t* key) { stampedLine(key); },
                                         m_hooks.parent);
            gi_CheckOutCopy::deleteRevisions(lists, [this](const wchar_t* key) { stampedLine(key); });
        }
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
        m_hooks.writeStatus(exitText);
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
    hooks.writeStatus = [this](const vc_String& text) { writeStatusFile(text); };
    hooks.parent = this;
    gi_CheckOutWorker worker(std::move(hooks));
    worker.pasteContainer = static_cast<ow_NamedContainer*>(pasteContainer);
    const int result = worker.run(parameters);
    pasteContainer = worker.pasteContainer;
    return result;
}
