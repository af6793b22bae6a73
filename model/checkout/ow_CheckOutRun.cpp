// Source unit owcheckoutrun: checking a part of a project out into a work
// copy and checking it back in (see the header for the two phases).

#include "ow_CheckOutRun.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace ow_check;

namespace {

const char kRunUnit[] = "owcheckoutrun";
const int kCopiedLinks[] = {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE};

ow_Database& runDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

std::string databaseNameOfObject(zel_PropertyObject* object)
{
    return object->databaseName().asChar();
}

// Registration of a manager follows the current project: after a run the
// manager of the current project records again, the others do not.
void restoreCheckRecording(ow_CheckPrjManager* manager, zel_Project* project)
{
    zel_ChangeNotices::current()->flush(false);
    if (ow_GlobalContext::instance().currentProject() == project)
        manager->startRecording();
    else
        manager->stopRecording();
}

// The text naming a target session in the closed session of its check-in.
vc_String checkInSessionKey(ow_OutSession* target)
{
    return vc_String(std::to_string(target->databaseLoid()).c_str());
}

// A stored copy of the object in the database of near (its own class's copy).
zel_PropertyObject* copyIntoDatabaseOf(zel_PropertyObject* object, zel_PersistentObject* near)
{
    ow_model::DefaultDatabaseSwitch here(near);
    zel_PersistentObject* copy = static_cast<const zel_PersistentObject*>(object)->copyPersistent();
    if (!copy || !copy->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()))
        return nullptr;
    return static_cast<zel_PropertyObject*>(copy);
}

}  // namespace

zel_Project* ow_CheckOutRun::sourceProjectOf(zel_Project* workCopy)
{
    if (!workCopy || workCopy->loid1() == 0)
        return nullptr;
    zel_PropertyObject* found = objectFromLoidWords(workCopy);
    if (!found || found == workCopy || !found->is_instance_of(PClassObject<zel_Project>::Pointer()))
        return nullptr;
    return static_cast<zel_Project*>(found);
}

ow_OutSession* ow_CheckOutRun::checkOut(zel_Project* source, const vc_Collection<zel_PropertyObject>& objects,
                                        zel_Project* workCopy, const zel_UcString& user)
{
    if (!source || !workCopy || objects.count() == 0)
        return nullptr;
    const std::string workDb = databaseNameOfObject(workCopy);
    if (workDb.empty() || workDb == databaseNameOfObject(source))
        return nullptr;
    ow_CheckPrjManager* sourceManager = source->getCheckPrjManager();
    ow_CheckPrjManager* workManager = workCopy->getCheckPrjManager();
    if (!sourceManager || !workManager)
        return nullptr;

    // The chosen objects with everything below them, each once.
    std::vector<zel_PropertyObject*> chosen;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        vc_Collection<zel_PropertyObject> below;
        below.append(object);
        object->collectSubObjectsDeep(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                      zel_TypeNumberList(), 0);
        for (uint32_t j = 0; j < below.count(); ++j)
            if (below.at(j) && std::find(chosen.begin(), chosen.end(), below.at(j)) == chosen.end())
                chosen.push_back(below.at(j));
    }

    // What is checked out into this database already has its copy there.
    vc_SSPCollection<zel_PropertyObject> already;
    sourceManager->collectCheckedOutObjects(already, zel_String(workDb.c_str()));
    for (uint32_t i = 0; i < already.count(); ++i)
        chosen.erase(std::remove(chosen.begin(), chosen.end(), already.at(i)), chosen.end());
    if (chosen.empty())
        return nullptr;

    // Copying is no change of the work copy: nothing of it is recorded.
    zel_ChangeNotices::current()->flush(false);
    workManager->stopRecording();
    sourceManager->stopRecording();

    ow_OutSession* target = nullptr;
    try {
        if (workCopy->loid1() == 0 && workCopy->prepareChange())
            workCopy->setLoidFromObject(source);
        std::map<zel_PropertyObject*, zel_PropertyObject*> copies;
        {
            // Copies between the databases run with the logical-id copy bit,
            // as the check-out worker's and the check-in's copies do.
            const ow_LoidCopyScope byLoid;
            for (zel_PropertyObject* object : chosen) {
                // An original names itself: so the source project's manager
                // records what happens to it while it is checked out.
                if (object->loid1() == 0)
                    object->setLoidFromObject(object);
                zel_PropertyObject* copy = copyIntoDatabaseOf(object, workCopy);
                if (!copy)
                    continue;
                copy->setLoidFromObject(object);
                copies[object] = copy;
            }
        }
        for (zel_PropertyObject* object : chosen) {
            auto copy = copies.find(object);
            if (copy == copies.end())
                continue;
            if (copy->second->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
                workCopy->addWorldObject(copy->second);
            for (int kind : kCopiedLinks) {
                vc_Collection<zel_PropertyObject> subs;
                object->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
                for (uint32_t j = 0; j < subs.count(); ++j) {
                    auto sub = copies.find(subs.at(j));
                    if (sub != copies.end())
                        copy->second->addSubObject(sub->second, kind);
                }
            }
        }

        ow_OutSession* origin = sourceManager->createOutSession(zel_String("Sitzung f\xc3\xbcr Ausgliederung"), user,
                                                                zel_String(workDb.c_str()));
        const vc_String name = zel_LangInterface::langStr(vc_String(L"CHECKEXT_SESSION"));
        target = workManager->createTargetSession(zel_UcString(name.asWChar()), user, zel_String(workDb.c_str()));
        if (origin && target) {
            target->setLoidFromObject(origin);
            for (auto& [object, copy] : copies) {
                origin->addCheckObject(object);
                object->setCheckOutMark(true);
                target->addCheckObject(copy);
            }
        } else {
            target = nullptr;
        }
        runDatabase().commit();
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kRunUnit, __LINE__);
        target = nullptr;
    } catch (...) {
        reportCaughtException(kRunUnit, __LINE__);
        target = nullptr;
    }
    restoreCheckRecording(sourceManager, source);
    restoreCheckRecording(workManager, workCopy);
    return target;
}

ow_CheckOutRun::Result ow_CheckOutRun::checkIn(zel_Project* workCopy, ow_OutSession* target, bool protocol,
                                               Progress progress, void* context)
{
    return checkIn(workCopy, target, protocol, Choices(), progress, context);
}

namespace {

// What the steps of one check-in share: the work copy and its source, their
// managers, the two sessions and how the run reports its progress.
struct CheckInRun {
    zel_Project* workCopy;
    zel_Project* source;
    ow_CheckPrjManager* workManager;
    ow_CheckPrjManager* sourceManager;
    ow_OutSession* target;
    ow_OutSession* origin = nullptr;
    vc_String key;
    ow_CheckOutRun::Progress progress;
    void* context;

    void report(int step) const
    {
        if (progress)
            progress(context, step);
    }
};

// The source-side copies of the work copy's new objects, with their originals.
using MadeCopies = std::vector<std::pair<zel_PropertyObject*, Ref>>;

// The source-side session of the target session, when it belongs to the source's manager.
ow_OutSession* originSessionOf(ow_OutSession* target, ow_CheckPrjManager* sourceManager)
{
    ow_OutSession* origin = nullptr;
    if (zel_PropertyObject* found = objectFromLoidWords(target))
        if (found->is_instance_of(PClassObject<ow_OutSession>::Pointer()))
            origin = static_cast<ow_OutSession*>(found);
    if (!origin || origin->sourceManager() != sourceManager)
        return nullptr;
    return origin;
}

// The objects checked in are those the source-side session holds: the work
// copy's session no longer lists objects deleted there.
ow_CheckPrjManager::RefSet checkedInRefs(const CheckInRun& run)
{
    ow_CheckPrjManager::RefSet selected;
    vc_Collection<zel_PropertyObject> checkedOut;
    run.origin->collectCheckObjects(checkedOut);
    for (uint32_t i = 0; i < checkedOut.count(); ++i)
        if (checkedOut.at(i))
            selected.insert(ownRefOf(*checkedOut.at(i)));
    selected.insert(ownRefOf(*run.source));
    return selected;
}

// The copier of the object operations, installed at start-up.
ow_CheckOutRun::TransferCopy g_transferCopy = nullptr;

// New objects of the work copy get their source-side copies. The new objects
// that go with this session: linked below its objects, or below such new
// objects; all of them when the project itself was checked out. The copier
// copies them as one set, so that links among them are re-made among the
// copies and a copy whose partner was not new (a graphic on a checked-out
// object, say) finds that partner's source by its logical id. False when no
// copier is installed.
bool copyNewObjectsToSource(const CheckInRun& run, const ow_CheckPrjManager::RefSet& selected, ObjectPairMap& pairs,
                            MadeCopies& made)
{
    if (!g_transferCopy)
        return false;
    int newFrom = 0, deletionsFrom = 0, linksFrom = 0, changesFrom = 0;
    run.target->getIndexes(newFrom, deletionsFrom, linksFrom, changesFrom);
    zel_ChangeNotices::current()->flush(false);
    ow_CheckPrjManager* workManager = run.workManager;
    ow_CheckPrjManager::ObjectSet fresh;
    workManager->collectNewObjects(linksFrom, newFrom, ow_CheckPrjManager::ObjectSet(), fresh);
    ow_CheckPrjManager::ObjectSet going;
    if (run.origin->containsCheckObject(run.source)) {
        going = fresh;
    } else {
        workManager->collectSessionNewObjects(linksFrom, newFrom, fresh, going, selected);
        workManager->collectSessionNewObjects(linksFrom, newFrom, ow_CheckPrjManager::ObjectSet(), going, selected);
    }
    vc_Collection<zel_PropertyObject> sources;
    for (std::size_t p = std::size_t(std::max(newFrom, 0)); p < workManager->newObjectCount(); ++p) {
        zel_PropertyObject* created = workManager->newObjectAt(p);
        if (created && going.count(created) != 0 && created->loid1() == 0 && sources.indexOf(created) == -1)
            sources.append(created);
    }
    if (sources.count() == 0)
        return true;
    vc_Collection<zel_PropertyObject> copies;
    {
        ow_model::DefaultDatabaseSwitch here(run.source);
        const ow_QuietProjectSwitch current(run.source);
        const ow_LoidCopyScope byLoid;
        g_transferCopy(sources, copies, run.source);
    }
    for (std::uint32_t i = 0; i < sources.count() && i < copies.count(); ++i) {
        zel_PropertyObject* copy = copies.at(i);
        if (!copy)
            continue;
        pairs.add(copy, sources.at(i), false);
        made.emplace_back(copy, ownRefOf(*sources.at(i)));
    }
    return true;
}

// The session's objects move into the new record and leave the old one,
// which goes (emptied first: a session deleted with objects gives them their
// former identities back).
void handOverObjects(ow_OutSession* from, ow_OutSession* to)
{
    vc_SSPCollection<zel_PropertyObject> held;
    from->collectCheckObjectSet(held);
    from->removeCheckObjects(held, to);
}

// A document or drawing copied to the source while the work copy stays
// checked out is edited in the work copy only: its source copy is
// write-protected and marked as checked out. Revision records are never
// edited in a work copy and stay free.
void protectCheckedOutDocument(zel_PropertyObject* copy)
{
    const int kind = copy->kindCode();
    if (kind != 8 && kind != 5)
        return;
    const bool revision = std::string(copy->type().asChar()) == "VCS-REVI";
    copy->setWriteProtected(!revision);
    copy->setCheckOutMark(!revision);
}

// The new objects stay checked out with their copies, and the session is
// handed over: new records on both sides begin at the current ends of the
// lists and take the objects, the old records go (the server keeps a closed
// copy of its record when asked), and both managers drop what no session
// needs any more. The whole check-in is done. False when the new records
// cannot be made.
bool keepSessionsCheckedOut(CheckInRun& run, const MadeCopies& made, bool keepCopy, ow_OutSession** handedOver)
{
    for (auto& [copy, original] : made) {
        zel_PropertyObject* created = objectOfRef(original);
        if (!created)
            continue;
        created->setLoidFromObject(copy);
        run.origin->addCheckObject(copy);
        protectCheckedOutDocument(copy);
        run.target->addCheckObject(created);
    }
    zel_ChangeNotices::current()->flush(false);
    if (keepCopy) {
        int32_t n = 0, d = 0, l = 0, c = 0;
        run.origin->getIndexes(n, d, l, c);
        // The copy keeps the objects that came back: the sources of the work copy's objects.
        if (ow_CheckSession* kept = run.sourceManager->keepSessionCopy(run.origin, n, d, l, c)) {
            vc_SSPCollection<zel_PropertyObject> checkedIn;
            run.target->collectCheckObjectSet(checkedIn);
            kept->addCheckObjectsByLoidSet(checkedIn);
        }
    }
    ow_OutSession* origin = run.sourceManager->createOutSessionFrom(run.origin);
    ow_OutSession* target = origin ? run.workManager->createTargetSessionFrom(run.target) : nullptr;
    if (!target)
        return false;
    target->setLoidFromObject(origin);
    handOverObjects(run.origin, origin);
    handOverObjects(run.target, target);
    run.sourceManager->removeSourceSession(run.origin, true);
    run.workManager->removeTargetSession(run.target, true);
    run.origin = origin;
    run.target = target;
    run.sourceManager->cleanListTilIndex();
    run.workManager->cleanListTilIndex();
    if (handedOver)
        *handedOver = target;
    run.report(ow_CheckOutRun::AppliedToSource);
    runDatabase().commit();
    run.report(ow_CheckOutRun::SourceCommitted);
    run.report(ow_CheckOutRun::WorkCopyUpdated);
    restoreCheckRecording(run.workManager, run.workCopy);
    restoreCheckRecording(run.sourceManager, run.source);
    return true;
}

// The source-side session is closed under the run's key, with the pairs of
// the copies made; its objects leave it for the closed one and lose their
// marks, and the session goes. The closed session as the source database
// holds it after the commit; null when there is none.
ow_CheckSession* closeSourceSession(const CheckInRun& run, const MadeCopies& made)
{
    ow_CheckPrjManager* sourceManager = run.sourceManager;
    ow_OutSession* origin = run.origin;
    int oNew = 0, oDel = 0, oLink = 0, oChg = 0;
    origin->getIndexes(oNew, oDel, oLink, oChg);
    ow_CheckSession* closed = sourceManager->createClosedSession(origin, oNew, oDel, oLink, oChg);
    if (!closed)
        return nullptr;
    closed->setPropertyText(vc_String(L"CHECKIN_SESSION"), run.key, false);
    for (auto& [copy, original] : made)
        sourceManager->addClosedPair(closed, copy, original);
    // The checked-in objects leave the session for the closed one; the whole
    // session is checked in, so whatever is left goes too.
    vc_Collection<zel_PropertyObject> copies;
    run.target->collectCheckObjects(copies);
    sourceManager->checkInSessionObjects(origin, copies, closed);
    vc_SSPCollection<zel_PropertyObject> released;
    origin->collectCheckObjectSet(released);
    for (uint32_t i = 0; i < released.count(); ++i)
        if (released.at(i))
            released.at(i)->setCheckOutMark(false);
    origin->removeCheckObjects(released, nullptr);
    sourceManager->removeSourceSession(origin, true);
    run.report(ow_CheckOutRun::AppliedToSource);
    runDatabase().commit();
    ow_CheckSession* done = sourceManager->closedSessionNamed(run.key);
    run.report(ow_CheckOutRun::SourceCommitted);
    return done;
}

// Phase 2: the work copy's database. Its new objects take the identities of
// their copies, the target session goes, and with its last session the work
// copy's lists have served.
void updateWorkCopy(const CheckInRun& run, ow_CheckSession* done)
{
    ow_CheckPrjManager* workManager = run.workManager;
    ow_CheckPrjManager* sourceManager = run.sourceManager;
    zel_ChangeNotices::current()->flush(false);
    workManager->stopRecording();
    for (std::size_t i = 0; i < sourceManager->closedPairCount(done); ++i) {
        zel_PropertyObject* copy = sourceManager->closedPairSource(done, i);
        zel_PropertyObject* original = objectOfRef(sourceManager->closedPairOriginal(done, i));
        if (copy && original && original->loid1() == 0)
            original->setLoidFromObject(copy);
    }
    vc_SSPCollection<zel_PropertyObject> objects;
    run.target->collectCheckObjectSet(objects);
    run.target->removeCheckObjects(objects, nullptr);
    workManager->removeTargetSession(run.target, true);
    if (workManager->sourceSessionCount() == 0 && workManager->targetSessionCount() == 0)
        workManager->clearChangeLists();
    run.report(ow_CheckOutRun::WorkCopyUpdated);
    runDatabase().commit();
}

}  // namespace

ow_CheckOutRun::TransferCopy ow_CheckOutRun::installTransferCopy(TransferCopy copy)
{
    return std::exchange(g_transferCopy, copy);
}

ow_CheckOutRun::Result ow_CheckOutRun::checkIn(zel_Project* workCopy, ow_OutSession* target, bool protocol,
                                               const Choices& choices, Progress progress, void* context,
                                               ow_OutSession** handedOver)
{
    zel_Project* source = sourceProjectOf(workCopy);
    ow_CheckPrjManager* workManager = workCopy ? workCopy->getCheckPrjManager() : nullptr;
    ow_CheckPrjManager* sourceManager = source ? source->getCheckPrjManager() : nullptr;
    if (!source || !workManager || !sourceManager || !target || target->targetManager() != workManager)
        return Result::Failed;
    CheckInRun run{workCopy, source, workManager, sourceManager, target, nullptr, checkInSessionKey(target),
                   progress, context};

    try {
        ow_CheckSession* done = sourceManager->closedSessionNamed(run.key);
        if (!done) {
            // Phase 1: the source database.
            run.origin = originSessionOf(target, sourceManager);
            if (!run.origin)
                return Result::Failed;
            const ow_CheckPrjManager::RefSet selected = checkedInRefs(run);
            ObjectPairMap pairs;
            MadeCopies made;
            if (!copyNewObjectsToSource(run, selected, pairs, made))
                return Result::Failed;

            const int keep = choices.keepCheckedOut ? 1 : 0;
            const ow_CheckPrjManager::SkipSet none;
            workManager->applyLinkChanges(false, keep, selected, choices.ownLinks, choices.sourceLinks, pairs, target);
            workManager->applyLinkChanges(true, 0, selected, none, none, pairs, target);
            {
                const ow_QuietProjectSwitch current(source);
                workManager->applyValueChanges(keep, selected, choices.ownValues, choices.sourceValues, target,
                                               protocol);
            }
            zel_ChangeNotices::current()->flush(false);
            workManager->stopRecording();

            if (choices.keepCheckedOut) {
                if (!keepSessionsCheckedOut(run, made, choices.keepSessionCopy, handedOver)) {
                    restoreCheckRecording(workManager, workCopy);
                    return Result::Failed;
                }
                return Result::CheckedIn;
            }
            done = closeSourceSession(run, made);
            if (!done)
                return Result::Failed;
        }
        updateWorkCopy(run, done);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kRunUnit, __LINE__);
        restoreCheckRecording(workManager, workCopy);
        return Result::Failed;
    } catch (...) {
        reportCaughtException(kRunUnit, __LINE__);
        restoreCheckRecording(workManager, workCopy);
        return Result::Failed;
    }
    restoreCheckRecording(workManager, workCopy);
    restoreCheckRecording(sourceManager, source);
    return Result::CheckedIn;
}
