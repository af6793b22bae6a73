// Source unit owcheckprjmgr: ow_CheckPrjManager, applying the recorded
// changes of a work copy to the source project at check-in.

#include "ow_CheckPrjManager.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckEntries.h"
#include "ow_CheckSession.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_Article.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ow_check;

namespace {

const char kApplyUnit[] = "owcheckprjmgr";
// The link kind of a plant object's layout graphics.
constexpr int kLayoutGraphicLink = 0x800;

void flushCheckNotices()
{
    zel_ChangeNotices::current()->flush(false);
}

// The object of the session whose own database LOID the reference names.

zel_WorldObject* plantObject(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer())
               ? static_cast<zel_WorldObject*>(object)
               : nullptr;
}

// An article entry applied: target takes the article that from links now
// (the shared equal one of target's database); a removal, or from without
// an article, takes target's article away.
void applyArticleEntry(zel_WorldObject* target, zel_WorldObject* from, bool removed)
{
    if (!target || !from)
        return;
    zel_Article* article = removed ? nullptr : from->getArticle();
    if (article)
        target->setArticle(*article, false);
    else
        target->removeArticle(false, false);
    zel_WorldObject::deleteArticle(article);
}

zel_ObjectWithGraphic* objectWithGraphic(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer())
               ? static_cast<zel_ObjectWithGraphic*>(object)
               : nullptr;
}

ow_GraphicEntry* graphicEntryObject(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<ow_GraphicEntry>::Pointer())
               ? static_cast<ow_GraphicEntry*>(object)
               : nullptr;
}

// A graphic-entry entry applied: target links (or, for a removal, unlinks)
// the shared entry of its own database equal to the entry the reference
// names. An entry the reference does not find directly is looked for in the
// project of lookIn, when one is given.
void applyGraphicEntryEntry(zel_ObjectWithGraphic* target, Ref entryRef, zel_PropertyObject* lookIn, bool removed)
{
    if (!target)
        return;
    ow_GraphicEntry* entry = graphicEntryObject(objectOfRef(entryRef));
    if (!entry && lookIn) {
        zel_PropertyObject* project = lookIn->project();
        if (project && project->is_instance_of(PClassObject<zel_Project>::Pointer()))
            entry = graphicEntryObject(static_cast<zel_Project*>(project)->findObjectByLoid(
                zel_String(""), int(firstWord(entryRef)), int(secondWord(entryRef))));
    }
    ow_GraphicEntryManager* manager = entry ? target->graphicEntryManager() : nullptr;
    ow_GraphicEntry* shared = manager ? manager->graphicEntryFor(entry) : nullptr;
    if (!shared)
        return;
    zel_GraphicEntry handle(shared, manager, target);
    if (removed)
        target->removeGraphicEntry(&handle);
    else
        target->addGraphicEntry(&handle);
}

// A link entry of kind between two objects applied: object graphics and
// layout graphics go through their own operations (graphics of other
// classes change nothing), every other kind is a sub-object link.
void applyObjectLink(zel_PropertyObject* major, zel_PropertyObject* sub, int kind, bool removed)
{
    zel_ObjectWithGraphic* owner = objectWithGraphic(major);
    if (kind == kLayoutGraphicLink) {
        if (!owner || !sub->is_instance_of(PClassObject<zel_XLayoutGraphic>::Pointer()))
            return;
        auto* layout = static_cast<zel_XLayoutGraphic*>(sub);
        if (removed)
            owner->removeLayoutGraphic(layout);
        else
            owner->addLayoutGraphic(layout);
        return;
    }
    if (removed) {
        major->removeSubObject(sub, kind);
    } else if (kind == ow_LinkKind::GRAPHIC) {
        if (owner && sub->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer()))
            owner->addObjectGraphic(static_cast<zel_XObjectGraphic*>(sub));
    } else {
        major->addSubObject(sub, kind);
    }
}

// The current moment as the object model's date-time text.
vc_String checkInTimeText()
{
    return vc_DateTime::getTimeStampString(vc_DateTime::now());
}

}  // namespace

zel_PropertyObject* ow_CheckPrjManager::linkedObjectOf(Ref ref, ObjectPairMap& pairs)
{
    if (ref == 0)
        return nullptr;
    if (firstWord(ref) != 0)
        return objectOfRef(ref);
    // A new object of the work copy: its copy on the source side.
    const std::size_t position = std::size_t(uint32_t(secondWord(ref)));
    try {
        if (position >= pNewObj.size())
            return nullptr;
        zel_PropertyObject* created = pNewObj[position].get();
        zel_PersistentObject* partner = created ? pairs.firstOf(created) : nullptr;
        if (partner && partner->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()))
            return static_cast<zel_PropertyObject*>(partner);
    } catch (...) {
        reportCaughtException(kApplyUnit, __LINE__);
    }
    return nullptr;
}

// Walks the link entries from the position on with the skip rule of the
// check-in (position + 1 in skip: left out; -(position + 1): applied in
// normal check mode, else check mode 2). The check mode is set back afterwards; a failing entry is reported and
// the walk goes on.
void ow_CheckPrjManager::forEachLinkEntry(int from, const SkipSet& skip,
                                          const std::function<void(bool removed, int kind, Ref major, Ref sub)>& apply)
{
    ow_KernelState& state = ow_KernelState::instance();
    const int32_t previousMode = state.checkMode();
    for (std::size_t i = std::size_t(std::max(from, 0)); i < pLinkTyp.size(); ++i) {
        if (skip.count(int(i) + 1) != 0)
            continue;
        state.setCheckMode(skip.count(-(int(i) + 1)) != 0 ? 0 : 2);
        try {
            const o_2b value = pLinkTyp[i];
            const int kind = linkKindOf(value);
            apply(isRemoval(value), kind, refFromField(pMajObj[i]), refFromField(pSubObj[i]));
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kApplyUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kApplyUnit, __LINE__);
        }
    }
    state.setCheckMode(previousMode);
}

void ow_CheckPrjManager::applyLinkChanges(bool deletions, int keep, const RefSet& selected, const SkipSet& ownSkip,
                                          const SkipSet& sourceSkip, ObjectPairMap& pairs, ow_OutSession* session)
{
    flushCheckNotices();
    stopRecording();
    int newFrom = 0, deletionsFrom = 0, linksFrom = 0, changesFrom = 0;
    if (session)
        session->getIndexes(newFrom, deletionsFrom, linksFrom, changesFrom);
    // Keep mode: the source project's link changes come into the work copy
    // first, and what is applied now is recorded on the source side.
    ow_OutSession* origin = keep && session ? sourceSessionOf(session) : nullptr;
    ow_CheckPrjManager* sourceManager = origin ? origin->sourceManager() : nullptr;
    if (sourceManager) {
        sourceManager->applyLinkChangesToWorkCopy(selected, sourceSkip, origin, session, pairs);
        setLinkMark(sourceManager->linkCount());
        flushCheckNotices();
        sourceManager->startRecording();
    }

    if (deletions) {
        // Only the objects being checked in are deleted: a deletion of an
        // object outside the selection stays recorded for a later check-in.
        vc_Collection<zel_PropertyObject> doomed;
        std::vector<zel_PropertyObject*> seen;
        for (std::size_t j = std::size_t(std::max(deletionsFrom, 0)); j < pDelObj.size(); ++j) {
            const Ref ref = refFromField(pDelObj[j]);
            if (ref == 0 || firstWord(ref) == 0 || selected.count(ref) == 0)
                continue;
            zel_PropertyObject* object = objectOfRef(ref);
            if (!object || std::find(seen.begin(), seen.end(), object) != seen.end())
                continue;
            seen.push_back(object);
            doomed.append(object);
        }
        // All in one deletion, with what belongs to them, as the delete command deletes.
        if (doomed.count() != 0)
            ow_ManagerServices::current().deleteObjects(doomed, false, true);
        flushCheckNotices();
        startRecording();
        return;
    }

    forEachLinkEntry(linksFrom, ownSkip, [&](bool removed, int kind, Ref majorRef, Ref subRef) {
        if (kind == ow_LinkKind::ARTICLELINK) {
            // The source object takes the article its copy has now; only
            // objects being checked in.
            if (!session || firstWord(majorRef) == 0 || selected.count(majorRef) == 0)
                return;
            applyArticleEntry(plantObject(objectOfRef(majorRef)),
                              plantObject(session->findByLoid(firstWord(majorRef), secondWord(majorRef))), removed);
            return;
        }
        if (kind == ow_LinkKind::GRAPHICENTRYLINK) {
            // The source object takes (or gives up) the graphic entry its
            // copy linked (or unlinked); only objects being checked in.
            if (!session || firstWord(majorRef) == 0 || selected.count(majorRef) == 0)
                return;
            zel_ObjectWithGraphic* target = objectWithGraphic(objectOfRef(majorRef));
            zel_PropertyObject* copy =
                target ? session->findByLoid(firstWord(majorRef), secondWord(majorRef)) : nullptr;
            if (copy)
                applyGraphicEntryEntry(target, subRef, copy, removed);
            return;
        }
        // A connection point goes with the object that owns it: its links
        // are checked in when the owner is.
        auto ownerChosen = [&](Ref ref) {
            if (firstWord(ref) == 0)
                return false;
            bool chosenByOwner = false;
            ow_model::guardAccess(this, kApplyUnit, __LINE__, [&] {
                auto* point = dynamic_cast<zel_ConnectionPoint*>(objectOfRef(ref));
                zel_ObjectWithGraphic* owner = point ? point->getGraphicObject() : nullptr;
                chosenByOwner = owner && selected.count(ownRefOf(*owner)) != 0;
            });
            return chosenByOwner;
        };
        bool chosen = selected.count(majorRef) != 0 || ownerChosen(majorRef);
        if (!chosen)
            chosen = selected.count(subRef) != 0 || ownerChosen(subRef);
        zel_PropertyObject* major = linkedObjectOf(majorRef, pairs);
        zel_PropertyObject* sub = linkedObjectOf(subRef, pairs);
        if (!chosen || !major || !sub)
            return;
        applyObjectLink(major, sub, kind, removed);
    });
    flushCheckNotices();
    if (sourceManager)
        sourceManager->stopRecording();
    startRecording();
}

void ow_CheckPrjManager::applyValueChanges(int keep, const RefSet& selected, const SkipSet& ownSkip,
                                           const SkipSet& sourceSkip, ow_OutSession* session, bool protocol)
{
    flushCheckNotices();
    stopRecording();
    const std::size_t n = pChgObj.size();
    int newFrom = 0, deletionsFrom = 0, linksFrom = 0, changesFrom = 0;
    if (session)
        session->getIndexes(newFrom, deletionsFrom, linksFrom, changesFrom);
    if (keep && session)
        if (ow_OutSession* origin = sourceSessionOf(session))
            if (ow_CheckPrjManager* sourceManager = origin->sourceManager())
                sourceManager->applyValueChangesToWorkCopy(selected, sourceSkip, origin, session);

    ow_CheckPrjManager* target = nullptr;
    int before = 0;
    std::vector<zel_PropertyObject*> changed;
    for (std::size_t i = std::size_t(std::max(changesFrom, 0)); i < n; ++i) {
        if (ownSkip.count(int(i)) != 0)
            continue;
        const Ref ref = refFromField(pChgObj[i]);
        if (ref == 0 || selected.count(ref) == 0)
            continue;
        zel_PropertyObject* object = objectOfRef(ref);
        if (!object)
            continue;
        try {
            if (!target) {
                target = object->checkPrjManager();
                if (!target) {
                    reportKey("ERROR_CHANGEOBJ_WITHOUT_MGR", kApplyUnit, __LINE__);
                    continue;
                }
                before = target->changeCount();
                flushCheckNotices();
                target->startRecording();
            }
            const std::wstring text = changeTextAt(i);
            if (text.empty())
                continue;
            std::wstring name, oldValue, newValue;
            parseChange(text, name, oldValue, newValue);
            object->setPropertyText(vc_String(name.c_str()), vc_String(newValue.c_str()), false);
            if (std::find(changed.begin(), changed.end(), object) == changed.end())
                changed.push_back(object);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kApplyUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kApplyUnit, __LINE__);
        }
    }
    flushCheckNotices();
    if (target)
        target->stopRecording();

    const vc_String now = checkInTimeText();
    const vc_String user = vc_Environment::userName();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        zel_PropertyObject* object = objectOfRef(*it);
        if (!object)
            continue;
        ow_model::guardAccess(object, kApplyUnit, __LINE__, [&] {
            if (keep == 0) {
                object->setWriteProtected(false);
                object->setCheckOutMark(false);
            }
            if (!protocol)
                return;
            // Only objects that carry these properties get them.
            for (const wchar_t* name : {L"CHECKIN_USER", L"CHECKIN_TIME"}) {
                zel_Property* value = object->storedPropertyByName(zel_String(name));
                if (!value)
                    continue;
                object->deleteProperty(value);
                object->setPropertyText(vc_String(name), name[8] == L'U' ? user : now, false);
            }
        });
    }
    // The revision step, recorded in the source project's manager; what it
    // reports changed is told by mail along with the objects whose values
    // were set.
    flushCheckNotices();
    if (target)
        target->startRecording();
    ow_KernelState& kernel = ow_KernelState::instance();
    kernel.countNesting(true);
    const zel_UcTokenString noTexts;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        zel_PropertyObject* object = objectOfRef(*it);
        if (!object)
            continue;
        bool revised = false;
        ow_model::guardAccess(object, kApplyUnit, __LINE__,
                              [&] { revised = object->revisions(false, false, noTexts); });
        if (revised && std::find(changed.begin(), changed.end(), object) == changed.end())
            changed.push_back(object);
    }
    kernel.countNesting(false);
    flushCheckNotices();
    if (target)
        target->stopRecording();
    if (target && !changed.empty()) {
        vc_Collection<zel_PropertyObject> notified;
        for (zel_PropertyObject* object : changed)
            notified.append(object);
        sendChangeNotification(before, notified);
    }
    flushCheckNotices();
    startRecording();
}

// --- keep mode: the source project's changes into the work copy (this = the source manager) ----------------

ow_OutSession* ow_CheckPrjManager::sourceSessionOf(ow_OutSession* workSession)
{
    zel_PropertyObject* found = objectFromLoidWords(workSession);
    if (found && found->is_instance_of(PClassObject<ow_OutSession>::Pointer()))
        return static_cast<ow_OutSession*>(found);
    return nullptr;
}

void ow_CheckPrjManager::applyValueChangesToWorkCopy(const RefSet& selected, const SkipSet& sourceSkip,
                                                     ow_OutSession* sourceSession, ow_OutSession* workSession)
{
    if (!workSession)
        return;
    int newFrom = 0, deletionsFrom = 0, linksFrom = 0, changesFrom = 0;
    if (sourceSession)
        sourceSession->getIndexes(newFrom, deletionsFrom, linksFrom, changesFrom);
    // Oldest first, so that of several changes of one property the newest
    // is the one that stays.
    for (std::size_t i = std::size_t(std::max(changesFrom, 0)); i < pChgObj.size(); ++i) {
        if (sourceSkip.count(int(i)) != 0)
            continue;
        try {
            const Ref ref = refFromField(pChgObj[i]);
            if (selected.count(ref) == 0)
                continue;
            zel_PropertyObject* copy = workSession->findByLoid(firstWord(ref), secondWord(ref));
            const std::wstring text = changeTextAt(i);
            if (!copy || text.empty())
                continue;
            std::wstring name, oldValue, newValue;
            parseChange(text, name, oldValue, newValue);
            copy->setPropertyText(vc_String(name.c_str()), vc_String(newValue.c_str()), false);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kApplyUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kApplyUnit, __LINE__);
        }
    }
}

void ow_CheckPrjManager::applyLinkChangesToWorkCopy(const RefSet& selected, const SkipSet& sourceSkip,
                                                    ow_OutSession* sourceSession, ow_OutSession* workSession,
                                                    ObjectPairMap& pairs)
{
    if (!workSession)
        return;
    int newFrom = 0, deletionsFrom = 0, linksFrom = 0, changesFrom = 0;
    if (sourceSession)
        sourceSession->getIndexes(newFrom, deletionsFrom, linksFrom, changesFrom);
    // The object of the work copy that a source-side reference names.
    auto inWorkCopy = [&](Ref ref) -> zel_PropertyObject* {
        if (ref == 0)
            return nullptr;
        if (firstWord(ref) != 0)
            return workSession->findByLoid(firstWord(ref), secondWord(ref));
        const std::size_t position = std::size_t(uint32_t(secondWord(ref)));
        zel_PropertyObject* created = position < pNewObj.size() ? newObjectAt(position) : nullptr;
        zel_PersistentObject* partner = created ? pairs.secondOf(created) : nullptr;
        return partner && partner->is_instance_of(PClassObject<zel_PropertyObject>::Pointer())
                   ? static_cast<zel_PropertyObject*>(partner)
                   : nullptr;
    };
    forEachLinkEntry(linksFrom, sourceSkip, [&](bool removed, int kind, Ref majorRef, Ref subRef) {
        if (kind == ow_LinkKind::ARTICLELINK) {
            // The copy takes the article its source object has now.
            if (firstWord(majorRef) == 0 || selected.count(majorRef) == 0)
                return;
            zel_PropertyObject* copy = workSession->findByLoid(firstWord(majorRef), secondWord(majorRef));
            applyArticleEntry(plantObject(copy), plantObject(copy ? objectFromLoidWords(copy) : nullptr), removed);
            return;
        }
        if (kind == ow_LinkKind::GRAPHICENTRYLINK) {
            // The copy takes (or gives up) the graphic entry its source
            // object linked (or unlinked).
            if (firstWord(majorRef) == 0 || selected.count(majorRef) == 0 || !objectOfRef(majorRef))
                return;
            applyGraphicEntryEntry(
                objectWithGraphic(workSession->findByLoid(firstWord(majorRef), secondWord(majorRef))), subRef, nullptr,
                removed);
            return;
        }
        if (selected.count(majorRef) == 0 && selected.count(subRef) == 0)
            return;
        zel_PropertyObject* major = inWorkCopy(majorRef);
        zel_PropertyObject* sub = inWorkCopy(subRef);
        if (!major || !sub)
            return;
        applyObjectLink(major, sub, kind, removed);
    });
}

// --- closing a session ----------------------------------------------------------------------------------------

bool ow_CheckPrjManager::checkInSessionObjects(ow_OutSession* sourceSession,
                                               const vc_Collection<zel_PropertyObject>& objects,
                                               ow_CheckSession* checkSession)
{
    if (!sourceSession)
        return false;
    // The change taken here ends on the way out: a manager left counted as
    // in use would never be released early again.
    const bool changeable = prepareChange();
    std::vector<std::pair<Ref, Ref>> moved;
    for (uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* source = objects.at(i) ? objectFromLoidWords(objects.at(i)) : nullptr;
        uint64_t oldWords = 0;
        uint64_t newWords = 0;
        if (source && source->restoreSavedLoid(oldWords, newWords))
            moved.emplace_back(oldWords, newWords);
    }
    if (!moved.empty() && changeable) {
        dirty();
        for (VEList<o_double>* list : {&pChgObj, &pMajObj, &pSubObj, &pDelObj})
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Ref ref = refFromField((*list)[i]);
                for (const auto& [from, to] : moved)
                    if (ref != 0 && ref == from) {
                        list->set(i, fieldFromRef(to));
                        break;
                    }
            }
        freeDeletionCache();
    }
    if (changeable)
        noteChangeDone();
    vc_SSPCollection<zel_PropertyObject> checkedIn;
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i))
            checkedIn.insert(objects.at(i));
    return sourceSession->removeCheckObjectsByLoid(checkedIn, checkSession);
}
