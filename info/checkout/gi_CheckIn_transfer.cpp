// The transfer steps of the check-in: the work copy's changes go to the
// server project through the engine's check-in of each session (new
// objects, links, deletions, values, with the choices of the conflict
// table), the files of changed documents follow, and after a plain check-in
// the work copy may be deleted (see the header).

#include "gi_CheckIn.h"

#include "QBRDatabaseMgr.h"
#include "kit.h"
#include "ow_CheckOutRun.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_OutSession.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_UpdateManagerInfo.h"

namespace gi_CheckIn_transfer_cpp {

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

} // namespace gi_CheckIn_transfer_cpp


void gi_CheckIn::copyNewObjects()
{
    m_serverProject = ow_CheckOutRun::sourceProjectOf(project);
    if (!m_serverProject) {
        // Without a connected server database its project cannot be found either.
        gi_CheckIn_transfer_cpp::reportError(clientDbName.isEmpty() || !gi_CheckIn_transfer_cpp::transferDatabase().isConnected(clientDbName) ? L"W1001_CANNOTCONNECT2PRJDB"
                                                                                   : L"W1002_CANNOTFINDPRJ");
        abortRequested = true;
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
    for (uint32_t i = 0; i < sessionList.count(); ++i) {
        auto* session = static_cast<ow_OutSession*>(sessionList.at(i)->session);
        if (ow_CheckOutRun::checkIn(project, session, stamps, choices) == ow_CheckOutRun::Result::Failed) {
            appendLineEnd(stepText);
            stepText += zel_LangInterface::langStr(vc_String(L"ERROR_CHECK_IN"));
            appendLineEnd(stepText);
            abortRequested = true;
            return;
        }
    }
}

void gi_CheckIn::transferDocuments()
{
    // Changed documents bring their stored files to their server twins; the
    // documents the work copy made were copied with their files.
    for (int32_t i = int32_t(documentSet.count()) - 1; i >= 0; --i) {
        ow_Document* document = gi_CheckIn_transfer_cpp::asDocument(documentSet.at(uint32_t(i)));
        if (!document || newWorkSet.count(document) != 0)
            continue;
        ow_Document* twin = gi_CheckIn_transfer_cpp::asDocument(objectFromLoidWords(document));
        if (!twin || twin == document)
            continue;
        if (!document->isReadOnly())
            twin->copyFileContentsFrom(document);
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
}

void gi_CheckIn::finishSessions()
{
    zel_ChangeNotices::current()->flush(false);
    gi_CheckIn_transfer_cpp::transferDatabase().commit();
    if (!keepCheckedOut) {
        m_cleanOffered = true;
        if (auto* clean = kit_cast<VPushButton>(control(L"cleanbutton"))) {
            clean->uponClick([this] { cleanWorkCopy(); });
            clean->show();
        }
        if (auto* cancel = kit_cast<VPushButton>(control(L"cancelbutton")))
            cancel->uponClick([this] { onClose(); });
    }
    disconnectServer();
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
        vc_Collection<zel_PropertyObject> doomed;
        doomed.append(project);
        zel_ObjectDeleter deleter(true);
        if (deleter.deleteObjects(doomed, zel_ObjectDeleter::WithStructure, true, false, false) != 0) {
            project = nullptr;
            checkManager = nullptr;
        }
        zel_ChangeNotices::current()->flush(false);
        gi_CheckIn_transfer_cpp::transferDatabase().commit();
    }
    disconnectServer();
    close();
}
