// Source unit UDELOBJ: deleting objects with what belongs to them.

#include "zel_ObjectDeleter.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ObjectManipulator.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_EventListener.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>

namespace {

constexpr const char kDeleterUnit[] = "UDELOBJ";
constexpr int kDeleterComposite = 4;
constexpr int kDeleterStructure = 8;
constexpr int kDeleterMaxGroupSteps = 100;

using Objects = vc_Collection<zel_PropertyObject>;

bool isLiveForDeletion(zel_PropertyObject* object)
{
    return theDatabase().isValidObject(object, true);
}

bool hasTypeCode(zel_PropertyObject* object, std::initializer_list<const char*> types)
{
    if (types.size() == 0)
        return true;
    for (const char* type : types)
        if (std::strcmp(object->type().asChar(), type) == 0)
            return true;
    return false;
}

// The direct sub or major objects over the link kinds, of the types (every
// type for none), appended to result.
void collectLinked(zel_PropertyObject* object, bool up, int kinds, std::initializer_list<const char*> types,
                   Objects& result)
{
    Objects all;
    if (up)
        object->collectMajorObjects(all, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    else
        object->collectSubObjects(all, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < all.count(); ++i)
        if (all.at(i) && hasTypeCode(all.at(i), types))
            result.append(all.at(i));
}

zel_PropertyObject* firstMajorOfTypes(zel_PropertyObject* object, int kinds, std::initializer_list<const char*> types)
{
    Objects found;
    collectLinked(object, true, kinds, types, found);
    return found.count() ? found.at(0) : nullptr;
}

bool inWorkingList(const Objects& list, const zel_PropertyObject* object)
{
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (list.at(i) == object)
            return true;
    return false;
}

// Whether the property is there with a display text other than the empty one.
bool showsValue(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    const bool shown = value->displayText().length() != 0;
    return shown;
}

// Into the error file and before the user: the deletion goes on all the same.
void warnMessage(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportAndShow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
}

void warnDisplay(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

}  // namespace

void zel_ObjectDeleter::resetOptions()
{
    m_deleteAtOnce = false;
    m_deleteFiles = true;
    m_clearReadOnly = false;
    m_deleteChangedFiles = false;
    m_folderFlag = true;
    m_deleteFolderFiles = true;
    m_deleteSpdfObjects = false;
    m_blockRecover = false;
    m_excluded = vc_SSPCollection<zel_PropertyObject>();
    m_hasExcluded = false;
}

void zel_ObjectDeleter::setOptions(bool deleteFiles, bool clearReadOnly, bool deleteChangedFiles)
{
    m_deleteFiles = deleteFiles;
    m_clearReadOnly = clearReadOnly;
    m_deleteChangedFiles = deleteChangedFiles;
}

void zel_ObjectDeleter::setFolderOptions(bool folderFlag, bool deleteFolderFiles)
{
    m_folderFlag = folderFlag;
    m_deleteFolderFiles = deleteFolderFiles;
}

void zel_ObjectDeleter::setExcludedObjects(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    m_excluded = objects;
    m_hasExcluded = m_excluded.count() != 0;
}

int zel_ObjectDeleter::deleteObject(zel_PropertyObject* object, int kindFlags, bool releaseCounters, bool poolFlag,
                                    bool checkSap)
{
    if (!object)
        return 0;
    Objects one;
    one.append(object);
    return deleteObjects(one, kindFlags, releaseCounters, poolFlag, checkSap);
}

int zel_ObjectDeleter::deleteObjects(Objects& objects, int kindFlags, bool releaseCounters, bool poolFlag,
                                     bool checkSap)
{
    if (objects.count() == 0)
        return 0;
    // An object the user may not change would stay while its sub objects go:
    // one access list that refuses the user refuses the whole deletion,
    // before anything is removed.
    std::unordered_set<zel_PropertyObject*> asked;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        try {
            if (refusedByAccessList(objects.at(i), kindFlags, asked))
                return 0;
        } catch (const PError& error) {
            // A list that cannot be read admits nobody.
            reportCaughtDatabaseError(error, kDeleterUnit, __LINE__);
            return 0;
        }
    }
    int result = 1;
    Objects working;
    working.appendAll(objects);
    if (checkSap)
        checkSapAndInterfaces(objects);

    ow_UtilityContext& utility = ow_UtilityContext::instance();
    const int32_t mode = utility.operationMode();
    if (mode != 0)
        utility.setOperationMode(2);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (deleteOne(working, objects.at(i), kindFlags, releaseCounters) == 0)
            result = 0;

    if (!m_deleteAtOnce && working.count() != 0) {
        // One basket takes the whole run: the first object's database's.
        ow_Database& db = theDatabase();
        zel_PropertyObject* first = working.at(0);
        ow_WasteBasket* basket = isLiveForDeletion(first) ? db.wasteBasket(db.databaseNameOf(first)) : nullptr;
        if (basket) {
            Objects handed;
            handed.appendAll(working);
            basket->putObjects(handed, poolFlag ? 1 : 0, m_blockRecover);
        }
    }
    utility.setOperationMode(mode);
    // The graphics the deletion touched follow in the drawing.
    if (ow_ObjectManipulator* manipulator = ow_GlobalContext::instance().objectManipulator())
        manipulator->updateTouchedConnections();
    return result;
}

namespace {

// Runs the step; false, after the report, when it throws.
template <class Step>
bool reportingFailure(Step&& step)
{
    try {
        step();
        return true;
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kDeleterUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kDeleterUnit, __LINE__);
    }
    return false;
}

// Whether the ERP change manager watches deletions: "USE_CHANGE_MANAGER" 1
// and an "OBSERVATION" file in "SAP-INITIALISIERUNG". The ERP interface of
// the exchange layer answers the same (useChangeManager); the deleter lies
// below that layer and reads the two entries itself.
bool erpUsesChangeManager()
{
    return settings::UseChangeManager.on() && !vc_trimmed(settings::ErpObservation.text().wstr(), L" \t").empty();
}

}  // namespace

void zel_ObjectDeleter::checkSapAndInterfaces(Objects& objects)
{
    const bool changeManager = erpUsesChangeManager();
    zel_EventListener* listener = ow_GlobalContext::instance().eventListener();
    bool stopped = false;
    for (std::uint32_t i = 0; i < objects.count() && !stopped; ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        try {
            if (!changeManager) {
                if (showsValue(object, L"SAP_POS")) {
                    stopped = true;
                    warnMessage(L"WARNING_SAPDELPOS");
                }
                if (!stopped && showsValue(object, L"SAP_RESNO")) {
                    stopped = true;
                    warnMessage(L"WARNING_SAPDELPOS");
                }
                if (showsValue(object, L"SAP_BANFN")) {
                    stopped = true;
                    warnMessage(L"WARNING_SAPDELPOS");
                }
                if (!stopped && showsValue(object, L"SAP_BNFPO")) {
                    stopped = true;
                    warnMessage(L"WARNING_SAPDELPOS");
                }
                if (zel_OwnedProperty equipment{object, zel_UcString(L"SAP_EQUIPMENT")}) {
                    const bool warn = !equipment->isEmpty() && std::strcmp(object->type().asChar(), "QBR-SDEL") != 0 &&
                                      equipment->displayText().length() != 0;
                    equipment.reset();
                    if (warn) {
                        stopped = true;
                        warnDisplay(L"WARNING_SAP_PM_DELPOS");
                    }
                }
            }
            if (listener && listener->isInterfaceObject(object) && !stopped) {
                warnDisplay(std::strcmp(object->type().asChar(), "QBR-DELO") == 0 ? L"WARING_DELETE_INTERFACEDELOBJECT"
                                                                                  : L"WARNING_DELETE_INTERFACEOBJECT");
                return;
            }
        } catch (const PError& error) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, object, 0,
                                      kDeleterUnit, __LINE__);
        }
    }
}

int zel_ObjectDeleter::deleteOne(Objects& working, zel_PropertyObject* object, int kindFlags, bool releaseCounters)
{
    if (!isLiveForDeletion(object))
        return 0;
    Objects kept;
    deleteSubObjects(working, object, releaseCounters, kindFlags, kept);
    relinkKeptDocuments(working, kept);
    if (!isLiveForDeletion(object))
        return 0;
    if (!reportingFailure([&] { leaveEmptyConnectionSet(working, object, releaseCounters); }))
        return 0;
    if (!object->prepareChange())
        return 1;
    return reportingFailure([&] { finish(working, object, releaseCounters); }) ? 1 : 0;
}

void zel_ObjectDeleter::leaveEmptyConnectionSet(Objects& working, zel_PropertyObject* object, bool releaseCounters)
{
    Objects sets;
    collectLinked(object, true, kDeleterStructure, {"ZEL-CSET"}, sets);
    collectLinked(object, true, kDeleterComposite, {"ZEL-CSET"}, sets);
    if (sets.count() == 0)
        return;
    zel_PropertyObject* set = sets.at(0);
    Objects members;
    collectLinked(set, false, kDeleterStructure, {}, members);
    collectLinked(set, false, kDeleterComposite, {}, members);
    for (std::uint32_t i = 0; i < members.count(); ++i)
        if (!inWorkingList(working, members.at(i)))
            return;
    set->removeSubObject(object, kDeleterStructure);
    set->removeSubObject(object, kDeleterComposite);
    deleteOne(working, set, 0, releaseCounters);
}

void zel_ObjectDeleter::finish(Objects& working, zel_PropertyObject* object, bool releaseCounters)
{
    if (releaseCounters)
        this->releaseCounters(object);
    deleteObjectFiles(object);
    if (m_deleteAtOnce)
        object->deleteObject();
    else
        working.appendIfAbsent(object);
}

bool zel_ObjectDeleter::mayGoToWasteBasket(zel_PropertyObject* object)
{
    ow_UserManager* users = ow_UserManager::instance();
    if (users && users->mayDelete(object->type()) == 0)
        return false;
    return !object->isReadOnly() && !object->is3dLocked();
}

void zel_ObjectDeleter::collectCandidates(zel_PropertyObject* object, int kindFlags, Objects& candidates)
{
    if ((kindFlags & WithoutComposite) == 0) {
        collectLinked(object, false, kDeleterComposite, {}, candidates);
        const std::uint32_t direct = candidates.count();
        for (std::uint32_t i = 0; i < direct; ++i) {
            Objects deep;
            candidates.at(i)->collectSubObjectsDeep(deep, kDeleterStructure | kDeleterComposite, zel_TypeNumberList(),
                                                    zel_TypeNumberList(), 0);
            for (std::uint32_t j = 0; j < deep.count(); ++j)
                candidates.appendIfAbsent(deep.at(j));
        }
    }
    if (kindFlags & WithStructure) {
        if (dynamic_cast<zel_CadDrawing*>(object))
            collectLinked(object, false, kDeleterStructure, {"QBR-REDL", "QBR-SPDF"}, candidates);
        else
            collectLinked(object, false, kDeleterStructure, {}, candidates);
    } else if (kindFlags & WithDocumentGroups) {
        collectLinked(object, false, kDeleterStructure, {"ZEL-DGRP"}, candidates);
    }
    if (m_hasExcluded) {
        Objects left;
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            if (!m_excluded.contains(candidates.at(i)))
                left.append(candidates.at(i));
        candidates = left;
    }
}

bool zel_ObjectDeleter::refusedByAccessList(zel_PropertyObject* object, int kindFlags,
                                            std::unordered_set<zel_PropertyObject*>& seen)
{
    // Links may run in a circle; each object is asked once.
    if (!isLiveForDeletion(object) || !seen.insert(object).second)
        return false;
    if (object->isAccessDenied())
        return true;
    Objects candidates;
    collectCandidates(object, kindFlags, candidates);
    for (std::uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        if (!isLiveForDeletion(candidate))
            continue;
        // The waste basket leaves a read-only sub object where it is, and an
        // object the user may not change is read-only; a spared PDF stays too.
        if (!m_deleteAtOnce && !mayGoToWasteBasket(candidate))
            continue;
        if (!m_deleteSpdfObjects && std::strcmp(candidate->type().asChar(), "QBR-SPDF") == 0)
            continue;
        if (refusedByAccessList(candidate, kindFlags, seen))
            return true;
    }
    return false;
}

void zel_ObjectDeleter::deleteSubObjects(Objects& working, zel_PropertyObject* object, bool releaseCounters,
                                         int kindFlags, Objects& kept)
{
    if (!isLiveForDeletion(object))
        return;
    Objects candidates;
    collectCandidates(object, kindFlags, candidates);
    for (std::uint32_t i = candidates.count(); i-- > 0;) {
        zel_PropertyObject* candidate = candidates.at(i);
        // A candidate may have gone with an earlier one's sub objects.
        if (!isLiveForDeletion(candidate))
            continue;
        try {
            if (!m_deleteAtOnce && !mayGoToWasteBasket(candidate))
                continue;
            if (!m_deleteSpdfObjects && std::strcmp(candidate->type().asChar(), "QBR-SPDF") == 0) {
                kept.append(candidate);
                continue;
            }
            deleteSubObjects(working, candidate, releaseCounters, kindFlags, kept);
            if (isLiveForDeletion(candidate) && candidate->prepareChange())
                finish(working, candidate, releaseCounters);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kDeleterUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kDeleterUnit, __LINE__);
        }
    }
}

void zel_ObjectDeleter::relinkKeptDocuments(Objects& working, Objects& kept)
{
    for (std::uint32_t i = 0; i < kept.count(); ++i) {
        zel_PropertyObject* document = kept.at(i);
        if (!isLiveForDeletion(document))
            continue;
        zel_PropertyObject* owner =
            firstMajorOfTypes(document, kDeleterStructure, {"CadDrawing", "ZEL-RDOC", "ZEL-REPO"});
        if (!owner)
            owner = firstMajorOfTypes(document, kDeleterStructure, {"VCS-DGRP"});
        if (!owner)
            continue;
        zel_PropertyObject* target = nullptr;
        zel_PropertyObject* at = owner;
        for (int step = 0; step < kDeleterMaxGroupSteps; ++step) {
            zel_PropertyObject* group = firstMajorOfTypes(at, kDeleterStructure, {"VCS-DGRP"});
            if (!group)
                break;
            if (!inWorkingList(working, group)) {
                target = group;
                break;
            }
            at = group;
        }
        if (target)
            target->addSubObject(document, kDeleterStructure);
    }
}
