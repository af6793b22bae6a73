// The check-in run: the step machine on the dialog's timer, the search of
// the objects, the document check and the analysis that fills the conflict
// table (see the header).

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"

#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "kit.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_OutSession.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <map>
#include <string>

namespace gi_CheckIn_run_cpp {

ow_Database& runDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

vc_String number(long long value)
{
    return vc_String(std::to_wstring(value));
}

// The link kinds of the walks: composite and structure (12); composite,
// structure, graphic and connected (60).
constexpr int kMajorKinds = 12;
constexpr int kSubKinds = 60;

// The node the check-in reaches the server by: the check-out server's when
// the setting names one, else the database-id node of the default domain's
// section, when the installation has a default domain; empty when neither.
std::wstring serverNode()
{
    std::wstring use = settings::CheckoutServer.text().wstr();
    if (!use.empty())
        return use;
    const std::wstring domain = vc_trimmed(
        vc_Environment::getEntry(vc_String(settings::DefaultDomain.section()), vc_String(settings::DefaultDomain.key()))
            .wstr());
    if (domain.empty())
        return use;
    const vc_String section = vc_Environment::actualSection();
    vc_Environment::setEnvSection(vc_String(domain.c_str()));
    use = settings::VersantDbidNode.text().wstr();
    vc_Environment::setEnvSection(section);
    return use;
}

}  // namespace gi_CheckIn_run_cpp

vc_String gi_CheckIn::serverDatabaseOf(const zel_String& named)
{
    const std::wstring name = vc_String(named.asChar()).wstr();
    const std::size_t at = name.find(L'@');
    if (at == std::wstring::npos)
        return vc_String(name.c_str());
    const std::wstring node = name.substr(at + 1);
    const std::wstring own = settings::VersantDbidNode.text().wstr();
    std::wstring use = gi_CheckIn_run_cpp::serverNode();
    if (use.empty())
        use = own;
    if (use.empty() || vc_lower(node) == vc_lower(own))
        return vc_String(name.c_str());
    return vc_String((name.substr(0, at) + L"@" + use).c_str());
}

void gi_CheckIn::onTick()
{
    // While the table waits only the choice or the abort goes on.
    if (!control(L"protocol") || waitingForChoice)
        return;
    if (step())
        addToProtocol(stepText);
    if (waitingForChoice)
        return;
    if (stepCounter != 0) {
        timer->startOnce(0);
        return;
    }
    if (abortRequested) {
        undoRun();
        disconnectServer();
    }
    endRun(!abortRequested);
}

vc_String gi_CheckIn::searchMessage(long long found)
{
    // The estimate at this system's pace, as the check-out's (ten seconds
    // an object would give 20 seconds for two that take less than one).
    vc_String text = gi_CheckIn_run_cpp::lang(L"CHECK_OBJ_SEARCH") + L" " + gi_CheckIn_run_cpp::number(found) + L" " +
                     gi_CheckIn_run_cpp::lang(L"CHECK_OBJ_SEARCH1") + L" ";
    const uint32_t seconds = gi_CheckOut::estimatedSeconds(uint64_t(std::max(found, 0LL)));
    if (seconds < 120)
        text += gi_CheckIn_run_cpp::number(seconds) + L" " + gi_CheckIn_run_cpp::lang(L"CHECK_DWG_SEARCH2");
    else
        text += gi_CheckIn_run_cpp::number(seconds / 60) + L" " + gi_CheckIn_run_cpp::lang(L"CHECK_OBJ_SEARCH2");
    appendLineEnd(text);
    return text;
}

vc_String gi_CheckIn::documentMessage(long long documents, int32_t& kb)
{
    vc_String text = gi_CheckIn_run_cpp::lang(L"CHECK_DWG_SEARCH") + L" " + gi_CheckIn_run_cpp::number(documents) +
                     L" " + gi_CheckIn_run_cpp::lang(L"CHECK_DWG_SEARCH1") + L" ";
    if (kb > 4999) {
        kb /= 1024;
        text += gi_CheckIn_run_cpp::number(kb) + L" " + gi_CheckIn_run_cpp::lang(L"CHECK_DWG_SEARCH3");
    } else {
        text += gi_CheckIn_run_cpp::number(kb) + L" " + gi_CheckIn_run_cpp::lang(L"CHECK_DWG_SEARCH2");
    }
    appendLineEnd(text);
    return text;
}

bool gi_CheckIn::step()
{
    stepText = vc_String();
    if (abortRequested) {
        if (stepCounter > 0)
            --stepCounter;
        return false;
    }
    ow_KernelState& state = ow_KernelState::instance();
    switch (stepCounter) {
    case 1:
        // The search ran at the start (searchCheckedOut); the estimate is
        // of the objects the sessions hold, not of all that were found.
        stepText = searchMessage(m_checkedOutCount);
        ++stepCounter;
        return true;
    case 2:
        stepCounter = 3;
        if (!(options & gi_CheckInOption::Documents) || documentSet.count() == 0)
            return false;
        if (sumDrawingSizes()) {
            stepText = documentMessage(documentSet.count(), fileSizeKb);
        } else {
            stepText = gi_CheckIn_run_cpp::lang(L"CHECK_DWG_NOTINDB");
            appendLineEnd(stepText);
            stepText += gi_CheckIn_run_cpp::lang(L"ERROR_CHECK_IN");
            appendLineEnd(stepText);
            stepCounter = 0;
            abortRequested = true;
        }
        return true;
    case 3:
        stepText =
            gi_CheckIn_run_cpp::lang(boxChecked(L"noconfcheck") ? L"CHECK_NO_KONFLICTCHECK" : L"CHECK_START_KONFLICT");
        appendLineEnd(stepText);
        ++stepCounter;
        return true;
    case 4:
        // The work copy's lists condensed first: a property changed several
        // times, or a link made and taken back, is compared and applied
        // once, as it stands now.
        if (checkManager)
            checkManager->compressChangeLists();
        analyse();
        ++stepCounter;
        return false;
    case 5:
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_EXT_CHECKIN");
        appendLineEnd(stepText);
        ++stepCounter;
        return true;
    case 6:
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_COPY_NEW");
        ++stepCounter;
        return true;
    case 7:
        state.setCheckRun(true);
        copyNewObjects();
        if (!abortRequested && keepCheckedOut && (options & gi_CheckInOption::CopyServerNew))
            copyServerNewObjects();
        state.setCheckRun(false);
        ++stepCounter;
        return !stepText.isEmpty();
    case 8:
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_COPY_OK");
        appendLineEnd(stepText);
        stepText += gi_CheckIn_run_cpp::lang(L"CHECK_START_CANGELINK");
        ++stepCounter;
        return true;
    case 9:
        // The links were replayed with the new objects (step 7).
        ++stepCounter;
        return false;
    case 10:
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_COPY_OK");
        appendLineEnd(stepText);
        stepText += gi_CheckIn_run_cpp::lang(L"CHECK_START_CANGEOBJ");
        ++stepCounter;
        return true;
    case 11:
        state.setCheckRun(true);
        stampWorkCopy();
        transferDocuments();
        state.setCheckRun(false);
        gi_CheckIn_run_cpp::runDatabase().commit();
        ++stepCounter;
        return false;
    case 12:
        ++stepCounter;
        if (keepCheckedOut)
            return false;
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_COPY_OK");
        appendLineEnd(stepText);
        stepText += gi_CheckIn_run_cpp::lang(L"CHECK_START_CLEANDB");
        return true;
    case 13: {
        VNotifier::instance().beginBusy();
        finishSessions();
        VNotifier::instance().endBusy();
        ++stepCounter;
        return false;
    }
    case 14:
        stepText = gi_CheckIn_run_cpp::lang(L"CHECK_START_COPY_OK");
        appendLineEnd(stepText);
        stepText += gi_CheckIn_run_cpp::lang(L"CHECK_CHEK_INOK");
        appendLineEnd(stepText);
        ++stepCounter;
        return true;
    default:
        stepCounter = 0;
        return false;
    }
}

long long gi_CheckIn::searchCheckedOut()
{
    options = gi_CheckInOption::Always | gi_CheckInOption::MajorObjects | gi_CheckInOption::Documents;
    if (keepCheckedOut && boxChecked(L"copyservernew"))
        options |= gi_CheckInOption::CopyServerNew;
    collectObjects();
    m_checkedOutCount = 0;
    if (!checkManager)
        return 0;
    // The sessions take their objects out of a copy of the found set, as
    // the conflict search does with the set itself.
    vc_SSPCollection<zel_PropertyObject> pool(foundSet);
    bool anySession = false;
    for (;;) {
        gi_SessLst entry;
        if (!checkManager->nextTargetSession(pool, entry.objects, entry.objectIds))
            break;
        anySession = true;
        m_checkedOutCount += entry.objects.count();
    }
    // Without a session nothing is checked in; with one, the objects made
    // in the work copy since go along too.
    if (!anySession)
        return 0;
    ow_CheckPrjManager::ObjectSet made;
    checkManager->collectNewObjects(0, 0, ow_CheckPrjManager::ObjectSet(), made);
    for (uint32_t i = 0; i < pool.count(); ++i)
        if (made.count(pool.at(i)) != 0)
            ++m_checkedOutCount;
    return m_checkedOutCount;
}

void gi_CheckIn::collectObjects()
{
    const zel_TypeNumberList all;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        if (options & gi_CheckInOption::MajorObjects)
            object->collectMajorObjectSet(foundSet, gi_CheckIn_run_cpp::kMajorKinds, all, all, 0);
        foundSet.insert(object);
        object->collectSubObjectSet(foundSet, gi_CheckIn_run_cpp::kSubKinds, all, all, 0);
    }
    const bool documents = options & gi_CheckInOption::Documents;
    for (int32_t i = int32_t(foundSet.count()) - 1; i >= 0; --i) {
        if (i >= int32_t(foundSet.count()))
            continue;
        zel_PropertyObject* object = foundSet.at(uint32_t(i));
        const int kind = object ? object->kindCode() : 0;
        if (kind == 6 || (kind == 9 && !documents)) {
            foundSet.removeAt(uint32_t(i));
        } else if (kind == 5 || kind == 8) {
            if (std::string(object->type().asChar()) == "VCS-REVI" && object->loid1() != 0) {
                foundSet.removeAt(uint32_t(i));
                revisionSet.insert(object);
            } else if (documents) {
                documentSet.insert(object);
                if (kind == 5)
                    object->collectSubObjectSet(foundSet, gi_CheckIn_run_cpp::kSubKinds, all, all, 0);
            } else {
                foundSet.removeAt(uint32_t(i));
            }
        }
    }
}

bool gi_CheckIn::sumDrawingSizes()
{
    long long total = 0;
    for (int32_t i = int32_t(documentSet.count()) - 1; i >= 0; --i) {
        zel_PropertyObject* object = documentSet.at(uint32_t(i));
        if (!object || !object->is_instance_of(PClassObject<ow_Document>::Pointer()))
            continue;
        auto* document = static_cast<ow_Document*>(object);
        // hasNoFile answers for documents without a file and for those
        // whose file is kept in the database alike.
        if (!document->hasNoFile())
            return false;
        if (!document->hasNoStoredContents())
            total += document->getSize();
    }
    fileSizeKb = int32_t(total / 1024);
    return true;
}

void gi_CheckIn::analyse()
{
    findConflicts();
    if (abortRequested)
        return;
    captureInput(false);
    enableNamed(L"startcheckin", true);
    enableNamed(L"abortimport", true);
    waitingForChoice = true;
    // A new start would clear the lines the table waits on.
    enableNamed(L"startconflikt", false);
    if (conflictLines.count() != 0) {
        m_shownLines.clear();
        for (uint32_t i = 0; i < conflictLines.count(); ++i)
            m_shownLines.append(conflictLines.at(i));
        if (conflictTable) {
            conflictTable->setObjects(&m_shownLines, 1, false);
            conflictTable->setCurrentRow(0);
        }
        selectSheet1();
        if (conflictTable)
            conflictTable->fitColumnWidths(true);
    } else if (!boxChecked(L"noconfcheck")) {
        vc_String text = gi_CheckIn_run_cpp::lang(L"CHECK_NO_KONF");
        appendLineEnd(text);
        addToProtocol(text);
    }
}

void gi_CheckIn::findConflicts()
{
    clearConflictLines();
    sessionList.clearAndDestroy();
    m_conflicts.clear();
    const bool projectCheckIn = objects.count() != 0 && objects.at(0) && objects.at(0)->kindCode() == 4;

    ow_CheckPrjManager::ObjectSet selection;
    for (uint32_t i = 0; i < foundSet.count(); ++i)
        selection.insert(foundSet.at(i));
    vc_SSPCollection<zel_PropertyObject> pool(foundSet);
    int smallestNew = INT_MAX;
    int linksOfSmallest = 0;
    for (;;) {
        auto entry = std::make_unique<gi_SessLst>();
        ow_OutSession* session = checkManager->nextTargetSession(pool, entry->objects, entry->objectIds);
        if (!session)
            break;
        entry->session = session;
        session->getIndexes(entry->newPosition, entry->deletedPosition, entry->linkPosition, entry->changePosition);
        if (entry->newPosition < smallestNew) {
            smallestNew = entry->newPosition;
            linksOfSmallest = entry->linkPosition;
        }
        if (!projectCheckIn) {
            ow_CheckPrjManager::RefSet references;
            for (uint32_t i = 0; i < entry->objects.count(); ++i)
                references.insert(entry->objects.at(i)->loidWords());
            ow_CheckPrjManager::ObjectSet fresh;
            checkManager->collectNewObjects(entry->linkPosition, entry->newPosition, ow_CheckPrjManager::ObjectSet(),
                                            fresh);
            checkManager->collectSessionNewObjects(entry->linkPosition, entry->newPosition, fresh, newWorkSet,
                                                   references);
        }
        sessionList.append(entry.release());
    }
    if (projectCheckIn && sessionList.count() != 0)
        checkManager->collectNewObjects(linksOfSmallest, smallestNew, ow_CheckPrjManager::ObjectSet(), newWorkSet);

    if (sessionList.count() == 0) {
        abortWith(L"ABORT_CHECK_NO_SESS");
        return;
    }

    // The server: the database the first session names, connected here and
    // the default database while the run works in it. The twins of the
    // sessions are found there.
    ow_Database& db = gi_CheckIn_run_cpp::runDatabase();
    clientDbName = gi_CheckIn::serverDatabaseOf(static_cast<ow_OutSession*>(sessionList.at(0)->session)->database());
    if (VWindow* shown = control(L"G01"))
        shown->setText(clientDbName.wstr());
    if (!clientDbName.isEmpty() && (db.isConnected(clientDbName) || db.connectDatabase(clientDbName))) {
        db.setDefaultDatabase(clientDbName);
    } else if (!clientDbName.isEmpty()) {
        // Without its server the run can neither compare nor check in: it
        // stops before it offers a choice.
        addToProtocol(stopWithoutServer(L"W1001_CANNOTCONNECT2PRJDB"));
        return;
    }

    // The server side: the session records' twins, their project's manager.
    for (uint32_t i = 0; i < sessionList.count() && !m_serverManager; ++i) {
        zel_PropertyObject* twin = objectFromLoidWords(sessionList.at(i)->session);
        if (!twin)
            continue;
        clientDbName = twin->databaseName().asChar();
        m_serverManager = twin->checkPrjManager();
        if (VWindow* shown = control(L"G01"))
            shown->setText(clientDbName.wstr());
    }
    // The flag this client's registration in the manager's database left:
    // the run changes that database and must have had it alone.
    if (m_serverManager) {
        if (!gi_CheckIn_run_cpp::runDatabase().isShared(m_serverManager->databaseName())) {
            abortWith(L"ABORT_CHECK_DB_LOCKED");
            return;
        }
    }

    // The conflicts of every session with a twin, one table per entry.
    const bool compare = !boxChecked(L"noconfcheck");
    int smallestServerNew = INT_MAX;
    int serverLinks = 0;
    for (uint32_t i = 0; i < sessionList.count(); ++i) {
        gi_SessLst* entry = sessionList.at(i);
        auto table = std::make_unique<zel_CheckInConflicts>();
        auto* session = static_cast<ow_OutSession*>(entry->session);
        ow_OutSession* twin = ow_CheckPrjManager::sourceSessionOf(session);
        if (twin && m_serverManager) {
            int n = 0, d = 0, l = 0, c = 0;
            twin->getIndexes(n, d, l, c);
            if (n < smallestServerNew) {
                smallestServerNew = n;
                serverLinks = l;
            }
            if (compare) {
                ow_CheckPrjManager::RefSet references;
                for (uint32_t j = 0; j < entry->objects.count(); ++j)
                    references.insert(entry->objects.at(j)->loidWords());
                table->collect(checkManager, m_serverManager, session, references);
            }
        }
        m_conflicts.push_back(std::move(table));
    }
    if (m_serverManager && smallestServerNew != INT_MAX)
        m_serverManager->collectNewObjects(serverLinks, smallestServerNew, ow_CheckPrjManager::ObjectSet(),
                                           newServerSet);

    // The work copy's objects by the identity words they carry: each record
    // finds its object at once.
    std::map<uint64_t, zel_PropertyObject*> byLoid;
    for (uint32_t i = 0; i < sessionList.count(); ++i) {
        gi_SessLst* entry = sessionList.at(i);
        for (uint32_t j = 0; j < entry->objects.count(); ++j)
            if (zel_PropertyObject* object = entry->objects.at(j))
                byLoid.emplace(object->loidWords(), object);
    }
    using C = zel_CheckInConflicts;
    for (std::size_t e = 0; e < m_conflicts.size(); ++e) {
        const C& table = *m_conflicts[e];
        for (int row = 0; row < table.lineCount(); ++row) {
            const C::Line& conflict = table.line(row);
            const auto found = byLoid.find(conflict.object);
            if (found == byLoid.end())
                continue;
            zel_PropertyObject* object = found->second;
            auto* line = new zel_TableLine();
            const wchar_t* kind = conflict.kind == C::Kind::Value  ? L"CHECK_SAME_OBJ_CHG"
                                  : conflict.kind == C::Kind::Link ? L"CHECK_SAME_LINK_1_N"
                                                                   : L"CHECK_SAME_ARTICLE";
            line->setPropertyText(vc_String(L"CHECK_CONFLICT"), gi_CheckIn_run_cpp::lang(kind), false);
            if (conflict.kind == C::Kind::Value) {
                line->setPropertyText(vc_String(L"P_name"), vc_String(object->name().asWChar()), false);
                zel_OwnedProperty property(object, zel_UcString(conflict.property.c_str()));
                line->setPropertyText(vc_String(L"Attribut"),
                                      property ? vc_String(property->label().asWChar())
                                               : gi_CheckIn_run_cpp::lang(conflict.property.c_str()),
                                      false);
                property.reset();
            } else {
                line->setPropertyText(vc_String(L"P_name"), vc_String(object->treeText().asWChar()), false);
                line->setPropertyText(vc_String(L"Attribut"), vc_String(table.cell(row, C::WhatColumn).asWChar()),
                                      false);
            }
            const std::wstring client = std::wstring(conflict.workCopyWins ? L"[X] " : L"[ ] ") + conflict.workCopy;
            const std::wstring server = std::wstring(conflict.workCopyWins ? L"[ ] " : L"[X] ") + conflict.source;
            line->setPropertyText(vc_String(L"CHECK_CLIENT"), vc_String(client), false);
            line->setPropertyText(vc_String(L"CHECK_SERVER"), vc_String(server), false);
            line->setPropertyText(vc_String(L"CHECK_USER_SER"), vc_String(table.cell(row, C::AuthorColumn).asWChar()),
                                  false);
            line->setPropertyText(vc_String(L"CHECK_TIME_SER"), vc_String(conflict.time.c_str()), false);
            if (conflict.counter)
                line->setPropertyText(vc_String(L"COUNTABLE"), vc_String(L"1"), false);
            line->setLoids(o_4b(conflict.sourcePosition), o_4b(conflict.ownPosition));
            conflictLines.append(line);
            m_lineSource[line] = {int(e), row};
        }
    }

    // An as-built server keeps only some documents of a check-in.
    const zel_TokenString asBuilt(zel_String(settings::ProjectAsBuiltDb.text().asChar()), ";");
    const std::string serverDb = std::string(clientDbName.asChar()).substr(0, clientDbName.wstr().find(L'@'));
    serverIsAsBuilt = !serverDb.empty() && asBuilt.findWord(zel_String(serverDb.c_str())) >= 0;
}

void gi_CheckIn::abortWith(const wchar_t* key)
{
    vc_String text;
    appendLineEnd(text);
    text += gi_CheckIn_run_cpp::lang(key);
    text += L"....";
    appendLineEnd(text);
    addToProtocol(text);
    abortRequested = true;
}

void gi_CheckIn::undoRun()
{
    // The notices go out without a commit: the program's update manager
    // commits pending changes at every flush of its own, which would keep
    // what the rollback is to undo.
    if (zel_UpdateManager* manager = zel_UpdateManager::instance())
        manager->zel_UpdateManager::flush(false);
    else
        zel_ChangeNotices::current()->flush(false);
    if (dom)
        dom->rollback();
}

void gi_CheckIn::disconnectServer()
{
    // The run finds the server through the session's twins, so the server
    // database was connected before the run and stays so; the project
    // database becomes the default database again.
    if (!gi_CheckIn_run_cpp::runDatabase().projectDbName().isEmpty())
        gi_CheckIn_run_cpp::runDatabase().setDefaultDatabase(gi_CheckIn_run_cpp::runDatabase().projectDbName());
}
