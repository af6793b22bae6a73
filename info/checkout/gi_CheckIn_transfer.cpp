// The transfer steps of the check-in: the work copy's changes go to the
// server project through the engine's check-in of each session (new
// objects, links, deletions, values, with the choices of the conflict
// table), the files of changed documents follow, and after a plain check-in
// the work copy may be deleted (see the header).

#include "gi_CheckIn.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "kit.h"
#include "ow_CheckOutRun.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_OutSession.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"

#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace gi_CheckIn_transfer_cpp {

// The system database, connected for the length of a scope when it was
// not; what was changed in it is committed before it is disconnected again.
class SystemDatabase {
public:
    explicit SystemDatabase(ow_Database& db) : m_db(db), m_name(db.systemDbName())
    {
        if (!m_name.isEmpty() && !m_db.isConnected(m_name))
            m_connectedHere = m_db.connectDatabase(m_name);
    }
    ~SystemDatabase()
    {
        if (!m_connectedHere)
            return;
        m_db.commit();
        m_db.disconnectDatabase(m_name);
    }
    SystemDatabase(const SystemDatabase&) = delete;
    SystemDatabase& operator=(const SystemDatabase&) = delete;

private:
    ow_Database& m_db;
    vc_String m_name;
    bool m_connectedHere = false;
};

// The entries of the system database's network that stand for the project:
// its LOID in its database.
std::vector<ow_DbNetwork*> networkEntriesOf(ow_Database& db, zel_PropertyObject* project)
{
    std::vector<ow_DbNetwork*> found;
    const vc_String system = db.systemDbName();
    if (project == nullptr || system.isEmpty() || !db.isConnected(system))
        return found;
    const std::string loid = db.loidText(project).asChar();
    const std::wstring database = project->databaseName().wstr();
    try {
        ow_DirtyHelper guard;
        const PLinkVstr all = PClassObject<ow_DbNetwork>::Pointer()->select(system.asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto* entry = static_cast<ow_DbNetwork*>(all[i].get());
            if (entry != nullptr && !entry->isDeleted() && loid == entry->loid().asChar() &&
                std::wstring(ow_DbNetwork::databaseNameOfEntry(entry).asWChar()) == database)
                found.push_back(entry);
        }
    } catch (const PError&) {
        found.clear();
    }
    return found;
}

// Deletes the entries, each announced as taken from its place.
void removeEntries(const std::vector<ow_DbNetwork*>& entries)
{
    for (ow_DbNetwork* entry : entries) {
        if (!theDatabase().isValidObject(entry, false))
            continue;
        if (zel_UpdateManager* updates = zel_UpdateManager::instance())
            updates->linkRemoved(entry, entry, ow_LinkKind::STRUCTURE);
        delete entry;
    }
}

ow_Database& transferDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

void reportError(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->report(zel_UcString(zel_LangInterface::langStr(vc_String(key)).wstr().c_str()));
}

ow_Document* asDocument(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<ow_Document>::Pointer()) ? static_cast<ow_Document*>(object)
                                                                                  : nullptr;
}

}  // namespace gi_CheckIn_transfer_cpp

vc_String gi_CheckIn::stopWithoutServer(const wchar_t* key)
{
    // The reason goes to the error file, the protocol and the user: the run
    // stops here.
    gi_CheckIn_transfer_cpp::reportError(key);
    vc_String reason = zel_LangInterface::langStr(vc_String(key));
    if (!clientDbName.isEmpty())
        reason += vc_String(L" (" + clientDbName.wstr() + L")");
    vc_String lines = reason;
    appendLineEnd(lines);
    lines += zel_LangInterface::langStr(vc_String(L"ERROR_CHECK_IN"));
    appendLineEnd(lines);
    informationBox(L"%ls", reason.asWChar());
    abortRequested = true;
    return lines;
}

void gi_CheckIn::copyNewObjects()
{
    ow_Database& db = gi_CheckIn_transfer_cpp::transferDatabase();
    const bool connected =
        !clientDbName.isEmpty() && (db.isConnected(clientDbName) || db.connectDatabase(clientDbName));
    m_serverProject = connected ? ow_CheckOutRun::sourceProjectOf(project) : nullptr;
    if (!m_serverProject) {
        // Without a connected server database its project cannot be found
        // either.
        appendLineEnd(stepText);
        stepText += stopWithoutServer(connected ? L"W1002_CANNOTFINDPRJ" : L"W1001_CANNOTCONNECT2PRJDB");
        return;
    }
    // Stamps unless the server project says otherwise; a missing value
    // means "1" and is stored so.
    const vc_String protocol = m_serverProject->getPropertyValue(L"PROTOCOLCHECKOUT");
    const bool stamps = protocol.isEmpty() || protocol == vc_String(L"1");
    if (protocol.isEmpty())
        m_serverProject->setPropertyText(vc_String(L"PROTOCOLCHECKOUT"), vc_String(L"1"), false);

    ow_CheckOutRun::Choices choices;
    choices.ownValues = skippedWorkValues;
    choices.sourceValues = skippedServerValues;
    choices.ownLinks = workLinkChoices;
    choices.sourceLinks = serverLinkChoices;
    choices.keepCheckedOut = keepCheckedOut;
    // Kept checked out, each session is handed over to new records; with the work copy's "SESSIONMODE" at
    // "KEEP" the server keeps a closed copy of each session as it stood, with its objects and entries.
    choices.keepSessionCopy = keepCheckedOut && project->getPropertyValue(L"SESSIONMODE") == vc_String(L"KEEP");
    for (uint32_t i = 0; i < sessionList.count(); ++i) {
        auto* session = static_cast<ow_OutSession*>(sessionList.at(i)->session);
        ow_OutSession* handedOver = nullptr;
        const ow_CheckOutRun::Result result =
            ow_CheckOutRun::checkIn(project, session, stamps, choices, nullptr, nullptr, &handedOver);
        // The later steps go on with the session's new record.
        if (handedOver) {
            sessionList.at(i)->session = handedOver;
            handedOver->getIndexes(sessionList.at(i)->newPosition, sessionList.at(i)->deletedPosition,
                                   sessionList.at(i)->linkPosition, sessionList.at(i)->changePosition);
        }
        if (result == ow_CheckOutRun::Result::Failed) {
            appendLineEnd(stepText);
            stepText += zel_LangInterface::langStr(vc_String(L"ERROR_CHECK_IN"));
            appendLineEnd(stepText);
            abortRequested = true;
            return;
        }
    }
}

void gi_CheckIn::copyServerNewObjects()
{
    using namespace gi_CheckIn_transfer_cpp;
    if (!m_serverProject || !project || newServerSet.empty())
        return;
    // The session the new server objects join: the first whose twin the server holds.
    ow_OutSession* target = nullptr;
    ow_OutSession* twin = nullptr;
    for (uint32_t i = 0; i < sessionList.count() && !twin; ++i) {
        target = static_cast<ow_OutSession*>(sessionList.at(i)->session);
        twin = ow_CheckPrjManager::sourceSessionOf(target);
    }
    if (!twin)
        return;
    ow_Database& db = transferDatabase();
    const vc_String previousDefault = db.defaultDatabaseName();
    db.setDefaultDatabase(project->databaseName());
    db.rememberObject(project, true);
    db.rememberObject(m_serverProject, true);

    // What can travel: no session records, no drawings, and documents only with their files in the database
    // (or without a file); a document left behind is said.
    vc_String notes;
    vc_Collection<zel_PropertyObject> sources;
    for (zel_PropertyObject* object : newServerSet) {
        if (!object || object->is_instance_of(PClassObject<ow_OutSession>::Pointer()) ||
            object->is_instance_of(PClassObject<zel_CadDrawing>::Pointer()))
            continue;
        if (ow_Document* document = asDocument(object); document && !document->hasNoFile()) {
            appendLineEnd(notes);
            notes += zel_LangInterface::langStr(vc_String(L"CHECK_NOTINDB1"));
            notes += vc_String(L" " + std::wstring(document->name().asWChar()) + L" ");
            notes += zel_LangInterface::langStr(vc_String(L"CHECK_NOTINDB2"));
            continue;
        }
        object->setLoidFromObject(object);
        // Checked out from now on, as the session's other objects are.
        object->setCheckOutMark(true);
        sources.append(object);
    }

    ow_KernelState& state = ow_KernelState::instance();
    const int32_t checkMode = state.checkMode();
    vc_Collection<zel_PropertyObject> copies;
    {
        // The copies' hooks take the partners the server objects name by
        // logical id where the work copy holds them.
        const ow_QuietProjectSwitch current(project);
        const ow_LoidCopyScope byLoid;
        zel_ObjectCopier copier;
        copier.copyForCheckTransfer(sources, copies, project, vc_String(), 1);
    }
    state.setCheckMode(0);
    for (uint32_t i = 0; i < sources.count() && i < copies.count(); ++i) {
        zel_PropertyObject* source = sources.at(i);
        zel_PropertyObject* copy = copies.at(i);
        if (!copy)
            continue;
        copy->takeOverCreationData(source);
        if (copy->kindCode() == 8 || copy->kindCode() == 5) {
            if (auto* drawing = dynamic_cast<zel_CadDrawing*>(copy))
                drawing->takeProjectDbName();
            const bool revision = std::string(copy->type().asChar()) == "VCS-REVI";
            copy->setWriteProtected(!revision);
            copy->setCheckOutMark(!revision);
        }
        twin->addCheckObject(source);
        target->addCheckObject(copy);
        serverCopiedSet.insert(source);
    }
    state.setCheckMode(checkMode);
    db.setDefaultDatabase(previousDefault);
    stepText += notes;
}

void gi_CheckIn::stampWorkCopy()
{
    if (!keepCheckedOut || !m_serverProject || !project)
        return;
    const vc_String protocol = m_serverProject->getPropertyValue(L"PROTOCOLCHECKOUT");
    if (!protocol.isEmpty() && protocol != vc_String(L"1"))
        return;
    const vc_String now = vc_DateTime::getTimeStampString(vc_DateTime::now());
    const vc_String user = vc_Environment::userName();
    // The stamps are no change of the work copy's own: they are not recorded.
    zel_ChangeNotices::current()->flush(false);
    if (checkManager)
        checkManager->stopRecording();
    std::set<zel_PropertyObject*> stamped;
    {
        const ow_QuietProjectSwitch current(project);
        auto stamp = [&](zel_PropertyObject* object) {
            if (!object || !stamped.insert(object).second)
                return;
            for (const wchar_t* name : {L"CHECKIN_USER", L"CHECKIN_TIME"}) {
                zel_Property* value = object->storedPropertyByName(zel_String(name));
                if (!value)
                    continue;
                object->deleteProperty(value);
                object->setPropertyText(vc_String(name), name[8] == L'U' ? user : now, false);
            }
        };
        for (uint32_t i = 0; i < sessionList.count(); ++i) {
            vc_Collection<zel_PropertyObject> held;
            static_cast<ow_OutSession*>(sessionList.at(i)->session)->collectCheckObjects(held);
            for (uint32_t j = 0; j < held.count(); ++j)
                stamp(held.at(j));
        }
        // The work copy's side of the copied pairs, then the server's: the
        // copies of the work copy's new objects (the objects whose identity
        // the new objects took) and the server's new objects that came into
        // the work copy. The copies carried the work copy's former stamps; the
        // server's manager records nothing while the work copy is current.
        for (zel_PropertyObject* created : newWorkSet)
            stamp(created);
        for (zel_PropertyObject* created : newWorkSet)
            if (zel_PropertyObject* copy = created ? objectFromLoidWords(created) : nullptr; copy != created)
                stamp(copy);
        for (zel_PropertyObject* fresh : serverCopiedSet)
            stamp(fresh);
    }
    zel_ChangeNotices::current()->flush(false);
    if (checkManager && ow_GlobalContext::instance().currentProject() == project)
        checkManager->startRecording();
}

void gi_CheckIn::transferDocuments()
{
    using namespace gi_CheckIn_transfer_cpp;
    ow_Database& db = transferDatabase();
    // The server's database is the project database while the files move: a drawing records it as its own.
    const vc_String savedProjectDb = db.projectDbName();
    if (m_serverProject)
        db.setProjectDbName(m_serverProject->databaseName());
    ow_KernelState::instance().setCheckMode(0);
    giu_DocumentUtil files;
    // Changed documents bring their stored files to their server twins; the
    // documents the work copy made were copied with their files.
    for (int32_t i = int32_t(documentSet.count()) - 1; i >= 0; --i) {
        ow_Document* document = asDocument(documentSet.at(uint32_t(i)));
        if (!document || newWorkSet.count(document) != 0)
            continue;
        db.commit();
        ow_Document* twin = asDocument(objectFromLoidWords(document));
        if (twin == document)
            twin = nullptr;
        auto* drawing = dynamic_cast<zel_CadDrawing*>(document);
        if (document->isReadOnly()) {
            // A document the work copy only read: its file there may be written again.
            const vc_String path =
                drawing ? vc_String(document->filePath().asWChar()) : document->getPropertyValue(L"P_filename");
            if (!path.isEmpty())
                ow_FileUtil::setReadOnly(path, false);
            // Kept checked out, the read-only drawing is refreshed with the server's file.
            if (keepCheckedOut && drawing && twin) {
                files.readIntoDatabase(drawing, false);
                drawing->takeFileContents(twin);
                drawing->takeProjectDbName();
            }
            continue;
        }
        if (!twin)
            continue;
        if (auto* twinDrawing = dynamic_cast<zel_CadDrawing*>(twin); drawing && twinDrawing) {
            twinDrawing->setDbName(zel_String(savedProjectDb.asChar()));
            files.readIntoDatabase(twinDrawing, false);
            twinDrawing->takeFileContents(drawing);
            twinDrawing->takeProjectDbName();
        } else {
            files.readIntoDatabase(twin, false);
            twin->takeFileContents(document);
        }
        if (document == givenDocument) {
            twin->setWriteProtected(false);
            twin->setCheckOutMark(false);
            document->setWriteProtected(true);
            document->setCheckOutMark(true);
        }
    }
    for (uint32_t i = 0; i < revisionSet.count(); ++i)
        if (zel_PropertyObject* twin = objectFromLoidWords(revisionSet.at(i)))
            if (twin != revisionSet.at(i)) {
                twin->setWriteProtected(false);
                twin->setCheckOutMark(false);
            }
    if (serverIsAsBuilt)
        keepReleasedDocuments();
    db.setProjectDbName(savedProjectDb);
}

void gi_CheckIn::keepReleasedDocuments()
{
    using namespace gi_CheckIn_transfer_cpp;
    asBuiltList.clear();
    vc_Collection<zel_PropertyObject> doomed;
    for (zel_PropertyObject* created : newWorkSet) {
        if (!created || !asDocument(created))
            continue;
        // The server copy is the object whose identity the new document took at the check-in.
        zel_PropertyObject* copy = objectFromLoidWords(created);
        if (!copy || copy == created || copy->kindCode() != 8 || !transferDatabase().isValidObject(copy, false))
            continue;
        zel_OwnedProperty release(copy, zel_UcString(L"AS_BUILT_REL"));
        if (!release)
            continue;
        const std::wstring value = release->value().asWChar() ? release->value().asWChar() : L"";
        release.reset();
        if (value == L"1") {
            std::wstring file = copy->getPropertyValue(L"P_filename").wstr();
            for (wchar_t& c : file)
                c = wchar_t(std::towlower(c));
            if (file.size() >= 4 && file.compare(file.size() - 4, 4, L".pdf") == 0)
                copy->setPropertyText(vc_String(L"P_checkindata"), vc_String(L"CREATED_BY_CHECKIN"), false);
        } else if (newServerSet.count(copy) == 0) {
            doomed.append(copy);
            if (keepCheckedOut)
                asBuiltList.push_back(created);
        }
    }
    if (doomed.count() == 0)
        return;
    // Kept checked out, the server's session holds the copies: they leave it before they go.
    vc_SSPCollection<zel_PropertyObject> leaving;
    for (uint32_t i = 0; i < doomed.count(); ++i)
        leaving.insert(doomed.at(i));
    for (uint32_t i = 0; keepCheckedOut && i < sessionList.count(); ++i)
        if (ow_OutSession* twin =
                ow_CheckPrjManager::sourceSessionOf(static_cast<ow_OutSession*>(sessionList.at(i)->session)))
            twin->removeCheckObjects(leaving, nullptr);
    zel_ObjectDeleter deleter(true);
    deleter.deleteObjects(doomed, zel_ObjectDeleter::WithoutComposite, true, false, false);
}

void gi_CheckIn::finishSessions()
{
    zel_ChangeNotices::current()->flush(false);
    if (serverIsAsBuilt && keepCheckedOut)
        offerAsBuiltAgain();
    gi_CheckIn_transfer_cpp::transferDatabase().commit();
    if (!keepCheckedOut) {
        m_cleanOffered = true;
        if (auto* clean = kit_cast<VPushButton>(control(L"cleanbutton"))) {
            // A whole project goes: the user confirms it first.
            clean->uponClick([this] {
                if (confirmClean())
                    cleanWorkCopy();
            });
            clean->show();
        }
        if (auto* cancel = kit_cast<VPushButton>(control(L"cancelbutton")))
            cancel->uponClick([this] { onClose(); });
    }
    disconnectServer();
}

void gi_CheckIn::offerAsBuiltAgain()
{
    if (asBuiltList.empty() || !checkManager)
        return;
    ow_Database& db = gi_CheckIn_transfer_cpp::transferDatabase();
    // What follows is no change the user made: nothing of it is recorded but the entries written here.
    checkManager->stopRecording();
    for (zel_PropertyObject* document : asBuiltList) {
        if (!document || !db.isValidObject(document, true) || !document->prepareChange())
            continue;
        vc_SSPCollection<zel_PropertyObject> one;
        one.insert(document);
        for (uint32_t i = 0; i < sessionList.count(); ++i)
            if (auto* session = static_cast<ow_OutSession*>(sessionList.at(i)->session))
                session->removeCheckObjects(one, nullptr);
        // Its server copy was deleted: it names no server object any more.
        document->setLoids(0, 0);
        checkManager->recordNewObject(document);
        // The check-in takes a new object along with the session that holds its major object.
        for (int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            vc_Collection<zel_PropertyObject> majors;
            document->collectMajorObjects(majors, kind, zel_TypeNumberList(), zel_TypeNumberList());
            for (uint32_t i = 0; i < majors.count(); ++i)
                if (majors.at(i))
                    checkManager->recordLink(majors.at(i), document, kind, 0);
        }
    }
    asBuiltList.clear();
    zel_ChangeNotices::current()->flush(false);
    if (ow_GlobalContext::instance().currentProject() == project)
        checkManager->startRecording();
}

void gi_CheckIn::releaseSessions()
{
    // The engine closed the sessions of a plain check-in already; what is
    // left of them in the work copy goes with it.
    newOutSession = nullptr;
    checkSession = nullptr;
}

void gi_CheckIn::cleanWorkCopy()
{
    if (zel_UpdateManagerInfo* notices = zel_UpdateManagerInfo::instance())
        notices->flushPending();
    if (checkManager)
        checkManager->stopRecording();
    releaseSessions();
    if (project) {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        if (context.currentProject() == project)
            context.setCurrentProject(nullptr, true);
        ow_Database& db = gi_CheckIn_transfer_cpp::transferDatabase();
        const std::wstring name = project->name().asWChar();
        // The network's entries of the work copy, found while it is there:
        // once it is deleted they name nothing, and the start dialog must
        // not offer them.
        gi_CheckIn_transfer_cpp::SystemDatabase system(db);
        std::vector<ow_DbNetwork*> entries = gi_CheckIn_transfer_cpp::networkEntriesOf(db, project);
        vc_Collection<zel_PropertyObject> doomed;
        doomed.append(project);
        zel_ObjectDeleter deleter(true);
        const bool deleted = deleter.deleteObjects(doomed, zel_ObjectDeleter::WithStructure, true, false, false) != 0;
        if (deleted) {
            project = nullptr;
            checkManager = nullptr;
            gi_CheckIn_transfer_cpp::removeEntries(entries);
        }
        zel_ChangeNotices::current()->flush(false);
        db.commit();
        vc_String told;
        told.format(
            zel_LangInterface::langStr(vc_String(deleted ? L"INFO_WORKCOPY_DELETED" : L"ERROR_WORKCOPY_NOT_DELETED"))
                .asWChar(),
            name.c_str());
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(told.asWChar());
    }
    disconnectServer();
    close();
}
