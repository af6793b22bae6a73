// The delete command: collection and the step
// (see the header). The database network, the guards and the destructor
// are in zel_DeleteCmd_network.cpp.
#include "zel_DeleteCmd.h"

#include "mi_DeleteDialogs.h"
#include "zel_DeleteCmdDetail.h"

#include "ErpInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Settings.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_EventListener.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace zel_DeleteCmd_detail {

vc_String delLang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

zel_InfoManager* delMainView()
{
    return giu_GuiContext::instance().mainView();
}

void delShowText(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showText(delLang(key).asWChar());
}

void delReportText(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportAndShow(zel_UcString(delLang(key).asWChar()));
}

bool delAskYesNo(const wchar_t* key)
{
    zel_InfoManager* view = delMainView();
    if (view == nullptr)
        return false;
    return view->askYesNo(true, nullptr, delLang(key).asWChar());
}

bool delIsType(zel_PropertyObject* object, const char* type)
{
    return object != nullptr && std::string(object->type().asChar()) == type;
}

bool delHasText(zel_PropertyObject* object, const wchar_t* name, bool emptyCounts)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    bool filled = value->value().length() != 0;
    if (emptyCounts && value->isEmpty())
        filled = false;
    return filled;
}

int delIntProperty(zel_PropertyObject* object, const wchar_t* name, bool* present)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (present != nullptr)
        *present = value.get() != nullptr;
    if (!value)
        return 0;
    const int result = value->intValue();
    return result;
}

bool delOtherDrawingGraphic(zel_XObjectGraphic* graphic, zel_CadDrawing* current)
{
    if (graphic == nullptr)
        return false;
    zel_CadDrawing* drawing = graphic->getDrawing();
    const int reality = graphic->reality();
    return drawing != nullptr && drawing != current && reality != 3 && reality != 4;
}

// The object's composite sub objects with a graphic in a drawing other than
// the current one, in their order.
std::vector<zel_ObjectWithGraphic*> delCompositesElsewhere(zel_ObjectWithGraphic* object, zel_CadDrawing* current)
{
    std::vector<zel_ObjectWithGraphic*> found;
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, 4, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t s = 0; s < subs.count(); ++s) {
        auto* sub = dynamic_cast<zel_ObjectWithGraphic*>(subs.at(s));
        if (sub == nullptr)
            continue;
        vc_Collection<zel_XObjectGraphic> graphics;
        sub->getObjectGraphics(graphics);
        for (std::uint32_t g = 0; g < graphics.count(); ++g)
            if (delOtherDrawingGraphic(graphics.at(g), current)) {
                found.push_back(sub);
                break;
            }
    }
    return found;
}

}  // namespace zel_DeleteCmd_detail

using namespace zel_DeleteCmd_detail;

// ===== construction =====

void zel_DeleteCmd::setDefaults()
{
    m_withStructureSubs = false;
    m_withDocumentGroups = false;
    m_withoutCompositeSubs = false;
    m_silent = false;
    m_deleteFiles = true;
    m_deleteReadOnlyFiles = false;
    m_deleteChangedFiles = false;
    m_cadObjectsToManipulator = false;
    m_deleterExtraFlag = true;
    m_deleteFolderFiles = true;
    m_questionFlag = false;
    m_skipRightsCheck = false;
    m_deleteImmediately = false;
    m_quiet = false;
    m_autoWithStructureSubs = false;
    m_autoWithEmptyParents = false;
    m_deleteSpdfObjects = false;
    m_autoOptionsEnabled = false;
    m_cadAutoOptions = settings::CadDeleteAutoOptions.on();
}

zel_DeleteCmd::zel_DeleteCmd()
{
    setDefaults();
}

zel_DeleteCmd::zel_DeleteCmd(vc_Collection<zel_PropertyObject>& objects, bool silent, bool questionFlag,
                             bool skipRightsCheck)
{
    setDefaults();
    m_silent = silent;
    m_questionFlag = questionFlag;
    m_skipRightsCheck = skipRightsCheck;
    collect(objects);
}

zel_DeleteCmd::zel_DeleteCmd(zel_PropertyObject* object, bool silent)
{
    setDefaults();
    m_silent = silent;
    vc_Collection<zel_PropertyObject> one;
    if (object != nullptr)
        one.append(object);
    collect(one);
}

zel_DeleteCmd::zel_DeleteCmd(zel_PropertyObject* object, bool autoWithStructureSubs, bool autoWithEmptyParents)
{
    setDefaults();
    m_silent = true;
    m_quiet = true;
    m_autoWithStructureSubs = autoWithStructureSubs;
    m_autoWithEmptyParents = autoWithEmptyParents;
    vc_Collection<zel_PropertyObject> one;
    if (object != nullptr)
        one.append(object);
    collect(one);
}

void zel_DeleteCmd::setDeleterOptions(bool deleteReadOnlyFiles, bool withDocumentGroups, bool deleteFiles,
                                      bool deleteChangedFiles, bool deleterExtraFlag)
{
    m_deleteReadOnlyFiles = deleteReadOnlyFiles;
    m_withDocumentGroups = withDocumentGroups;
    m_deleteFiles = deleteFiles;
    m_deleteChangedFiles = deleteChangedFiles;
    m_deleterExtraFlag = deleterExtraFlag;
}

bool zel_DeleteCmd::mayDeleteObject(zel_PropertyObject* object)
{
    ow_UserManager* users = ow_UserManager::instance();
    const bool typeAllowed = users == nullptr || users->mayDelete(object->type()) != 0;
    return typeAllowed && !object->isReadOnly() && !object->is3dLocked();
}

void zel_DeleteCmd::collect(vc_Collection<zel_PropertyObject>& given)
{
    vc_SSPCollection<zel_PersistentObject> refreshed;
    std::unordered_set<ow_Document*> seenDocuments;
    vc_Collection<ow_Document> documents;
    std::uint32_t i = 0;
    while (i < given.count()) {
        zel_PropertyObject* object = given.at(i);
        bool removedFromGiven = false;
        try {
            if (object == nullptr) {
                ++i;
                continue;
            }
            if (!m_skipRightsCheck) {
                object->refresh(refreshed);
                if (!mayDeleteObject(object)) {
                    m_noRightObjects.append(object);
                    ++i;
                    continue;
                }
            }
            if (isAdministrator(object) && !passesAdministratorGuard(object)) {
                // The last administrator stays: it leaves the caller's list
                // too, and the object after it is the next one.
                given.removeAt(i);
                removedFromGiven = true;
                continue;
            }
            if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
                vc_Collection<zel_CadDrawing> drawings;
                withGraphic->getDrawings(drawings);
                for (std::uint32_t d = 0; d < drawings.count(); ++d)
                    if (drawings.at(d) != nullptr && seenDocuments.insert(drawings.at(d)).second)
                        documents.append(drawings.at(d));
            }
            if (auto* document = dynamic_cast<ow_Document*>(object))
                if (seenDocuments.insert(document).second)
                    documents.append(document);
            if (typeid(*object) == typeid(ow_OutSession))
                m_silent = true;
            if (auto* entry = dynamic_cast<ow_DbNetwork*>(object))
                handleNetworkEntry(entry);
            else
                m_objects.append(object);
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, object, kDeleteUnit, __LINE__);
        } catch (const std::exception&) {
            ow_model::reportAccessFailure(object, kDeleteUnit, __LINE__);
        }
        if (!removedFromGiven)
            ++i;
    }
    collectOpenDocuments(seenDocuments, documents);
}

void zel_DeleteCmd::collectOpenDocuments(std::unordered_set<ow_Document*>&, vc_Collection<ow_Document>& documents)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        ow_Document* document = documents.at(i);
        ow_model::guardAccess(document, kDeleteUnit, __LINE__, [&] {
            if (!document->isFileInUse())
                return;
            if (host != nullptr) {
                zel_UcString path;
                document->getFilePath(path);
                if (host->isDrawingOpen(path, 0))
                    return;
            } else if (document == current) {
                return;
            }
            m_openDocuments.append(document);
        });
    }
}

// ===== the step =====

int zel_DeleteCmd::refuse()
{
    m_networkEntries.clear();
    m_pendingDatabases.clear();
    m_pendingWithFolders.clear();
    m_pendingSubEntries.clear();
    return 4;
}

void zel_DeleteCmd::split(vc_Collection<zel_PropertyObject>& documentLike, vc_Collection<zel_PropertyObject>& plain)
{
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* object = m_objects.at(i);
        if (object == nullptr)
            continue;
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            auto* world = dynamic_cast<zel_WorldObject*>(object);
            if (world == nullptr) {
                plain.append(object);
                return;
            }
            zel_PropertyObject* project = object->project();
            if (project != nullptr && project != object && m_objects.find(project) != nullptr)
                return;
            if (dynamic_cast<zel_Project*>(object) || dynamic_cast<ow_Document*>(object) ||
                dynamic_cast<ow_DocuGroup*>(object))
                documentLike.append(object);
            else
                plain.append(object);
        });
    }
}

int zel_DeleteCmd::step()
{
    if (m_noRightObjects.count() != 0 || m_openDocuments.count() != 0) {
        if (!m_silent)
            delReportText(m_noRightObjects.count() != 0 ? L"SYSWARNING_NO_DELETE_RIGHT" : L"SYSWARNING_OPEN_DOCUMENTS");
        return refuse();
    }
    if (m_objects.count() == 0 && m_pendingDatabases.count() == 0)
        return refuse();
    if (m_autoOptionsEnabled && m_cadAutoOptions && ow_GlobalContext::instance().currentDrawing() != nullptr)
        cadPrePass();

    vc_Collection<zel_PropertyObject> documentLike;
    vc_Collection<zel_PropertyObject> plain;
    split(documentLike, plain);

    bool sessionDeletion = false;
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* object = m_objects.at(i);
        if (object == nullptr)
            continue;
        bool refused = false;
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            if (!sessionDeletion && (delIsType(object, "VCS-COSS") || delIsType(object, "VCS-CISS")))
                sessionDeletion = true;
            if (auto* group = dynamic_cast<ow_DocuGroup*>(object)) {
                if (!group->areAllDocumentsInDatabase()) {
                    giu_DocumentUtil().readInSubDocuments(group, !m_quiet);
                    if (!group->areAllDocumentsInDatabase())
                        refused = true;
                }
            } else if (auto* document = dynamic_cast<ow_Document*>(object)) {
                if (!document->hasNoFile()) {
                    giu_DocumentUtil().readInDocument(document, !m_quiet);
                    if (!document->hasNoFile())
                        refused = true;
                }
            }
        });
        if (refused) {
            if (!m_quiet)
                delShowText(L"INFO_DOCUMENTNOTINDB");
            return refuse();
        }
    }

    if (sessionDeletion && !m_quiet && !delAskYesNo(L"YESNO_DELSESS"))
        return refuse();

    if (!m_silent) {
        if (documentLike.count() != 0 && !runDeleteDialog(documentLike))
            return refuse();
        if (!runQuestionDialog(plain))
            return refuse();
        if (!askSapQuestion())
            return refuse();
    } else if (m_quiet) {
        automaticAdditions();
    }

    if (sessionDeletion)
        releaseSessions();

    if (m_objects.count() != 0 && !checkBeforeDelete(m_objects))
        return refuse();

    vc_Collection<zel_PropertyObject> deletable;
    vc_Collection<zel_PropertyObject> refusedObjects;
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* object = m_objects.at(i);
        if (object == nullptr)
            continue;
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            if (!mayDeleteObject(object)) {
                refusedObjects.append(object);
                return;
            }
            // An administrator that joined after the collection stays when
            // it would be the last one.
            if (isAdministrator(object) && m_acceptedAdministrators.count(object) == 0 &&
                !passesAdministratorGuard(object))
                return;
            deletable.append(object);
        });
    }
    if (refusedObjects.count() != 0) {
        if (!m_silent)
            delReportText(L"SYSWARNING_NO_DELETE_RIGHT");
        return refuse();
    }

    // Every check has passed: only now are the databases the user agreed to
    // remove taken away, so that a refusal above leaves them in place.
    removePendingDatabases(deletable);

    zel_ObjectDeleter deleter(m_deleteImmediately);
    deleter.setOptions(m_deleteFiles, m_deleteReadOnlyFiles, m_deleteChangedFiles);
    deleter.setFolderOptions(m_deleterExtraFlag, m_deleteFolderFiles);
    deleter.setDeleteSpdfObjects(m_deleteSpdfObjects);
    deleter.setExcludedObjects(m_keepObjects);
    int kindFlags = 0;
    if (m_withStructureSubs)
        kindFlags |= zel_ObjectDeleter::WithStructure;
    if (m_withDocumentGroups)
        kindFlags |= zel_ObjectDeleter::WithDocumentGroups;
    if (m_withoutCompositeSubs)
        kindFlags |= zel_ObjectDeleter::WithoutComposite;
    if (deletable.count() != 0)
        deleter.deleteObjects(deletable, kindFlags, false, false, false);
    return 1;
}

bool zel_DeleteCmd::runDeleteDialog(vc_Collection<zel_PropertyObject>& documentLike)
{
    zel_InfoManager* view = delMainView();
    auto* outside = view != nullptr ? static_cast<mi_DeleteDialog*>(view->newDeleteDialog()) : nullptr;
    zel_DeleteOptionsDialog own;
    mi_DeleteDialog* dialog = outside != nullptr ? outside : &own;
    try {
        dialog->setObjects(documentLike);
        if (!dialog->run())
            return false;
        dialog->getOptions(&m_withDocumentGroups, &m_withStructureSubs, &m_deleteFiles, &m_deleteReadOnlyFiles,
                           &m_deleteChangedFiles, &m_cadObjectsToManipulator, &m_deleterExtraFlag, &m_deleteFolderFiles,
                           &m_deleteSpdfObjects);
        return true;
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, documentLike.at(0), kDeleteUnit, __LINE__);
    } catch (const std::exception&) {
        ow_model::reportAccessFailure(documentLike.at(0), kDeleteUnit, __LINE__);
    }
    return false;
}

bool zel_DeleteCmd::runQuestionDialog(vc_Collection<zel_PropertyObject>& plain)
{
    if (plain.count() == 0)
        return true;
    zel_InfoManager* view = delMainView();
    auto* outside = view != nullptr ? static_cast<mi_DeleteQuestionDialog*>(view->newDeleteQuestionDialog()) : nullptr;
    zel_DeleteQuestionPrompt own;
    mi_DeleteQuestionDialog* dialog = outside != nullptr ? outside : &own;
    auto release = [&] {
        if (outside != nullptr)
            view->deleteDeleteQuestionDialog(outside);
    };
    try {
        dialog->setOption(m_questionFlag ? 1 : 0);
        if (m_autoOptionsEnabled)
            dialog->enableAutoOptions();
        dialog->setObjects(plain, m_dialogContext);
        if (!dialog->run()) {
            release();
            return false;
        }
        if (dialog->isSelectionMode()) {
            m_objects.clear();
            dialog->getSelection(m_objects);
            makeChosenEntriesDefault(m_objects);
        } else {
            dialog->updateObjects(m_objects);
            dialog->completeObjects(m_objects);
            dialog->getKeepObjects(m_keepObjects);
        }
        m_withStructureSubs = false;
        m_withDocumentGroups = false;
        const bool withComposite = dialog->withCompositeSubs();
        m_withoutCompositeSubs = !withComposite;
        zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
        if (m_autoOptionsEnabled && m_cadAutoOptions && current != nullptr && withComposite)
            keepCompositesElsewhere(current);
        release();
        return true;
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, plain.at(0), kDeleteUnit, __LINE__);
    } catch (const std::exception&) {
        ow_model::reportAccessFailure(plain.at(0), kDeleteUnit, __LINE__);
    }
    release();
    return false;
}

void zel_DeleteCmd::makeChosenEntriesDefault(const vc_Collection<zel_PropertyObject>& chosen)
{
    for (std::uint32_t i = 0; i < chosen.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(chosen.at(i));
        if (graphic == nullptr)
            continue;
        vc_Collection<zel_GraphicEntry> entries;
        try {
            ow_GraphicEntry* entry = graphic->graphicEntry();
            zel_ObjectWithGraphic* owner = graphic->graphicObject();
            if (entry == nullptr || owner == nullptr || entry->getGraphicKey().getReality() == zel_GraphicKey::Real3D)
                continue;
            owner->getGraphicEntries(&entries);
            zel_GraphicEntry* equal = nullptr;
            for (std::uint32_t k = 0; k < entries.count() && equal == nullptr; ++k) {
                ow_GraphicEntry* candidate = entries.at(k)->entry();
                if (candidate != nullptr && candidate->compare(entry, false) == 0)
                    equal = entries.at(k);
            }
            if (equal == nullptr) {
                zel_GraphicEntry added(entry, owner->graphicEntryManager(), nullptr);
                added.setDefaultEntry(true);
                owner->addGraphicEntry(&added);
            } else if (!equal->isDefaultEntry()) {
                for (std::uint32_t k = 0; k < entries.count(); ++k)
                    if (entries.at(k) != equal && entries.at(k)->isDefaultEntry())
                        entries.at(k)->setDefaultEntry(false);
                equal->setDefaultEntry(true);
            }
        } catch (...) {
            // The choice of the default entry is a convenience: the deletion goes on without it.
        }
        zel_GraphicEntry::deleteAll(entries);
    }
}

void zel_DeleteCmd::keepCompositesElsewhere(zel_CadDrawing* current)
{
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(m_objects.at(i));
        if (object == nullptr)
            continue;
        for (zel_ObjectWithGraphic* sub : delCompositesElsewhere(object, current))
            m_keepObjects.insert(sub);
    }
}

bool zel_DeleteCmd::askSapQuestion()
{
    vc_Collection<zel_PropertyObject> documentLike;
    vc_Collection<zel_PropertyObject> plain;
    split(documentLike, plain);
    const bool changeManager = ErpInterface().useChangeManager();
    zel_EventListener* listener = ow_GlobalContext::instance().eventListener();
    const wchar_t* key = nullptr;
    for (std::uint32_t i = 0; i < plain.count() && key == nullptr; ++i) {
        zel_PropertyObject* object = plain.at(i);
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            if (!changeManager && !delIsType(object, "QBR-DELO")) {
                for (const wchar_t* name : {L"SAP_POS", L"SAP_RESNO", L"SAP_BANFN", L"SAP_BNFPO"})
                    if (delHasText(object, name, false)) {
                        key = L"YESNO_DELETE_SAPOBJECT";
                        return;
                    }
            }
            if (!changeManager && delHasText(object, L"SAP_EQUIPMENT", true)) {
                key = delIsType(object, "QBR-SDEL") ? L"YESNO_DELETE_SAPPMDELOBJECT" : L"YESNO_DELETE_SAPPMOBJECT";
                return;
            }
            if (listener != nullptr && listener->isInterfaceObject(object))
                key = delIsType(object, "QBR-DELO") ? L"YESNO_DELETE_INTERFACEDELOBJECT"
                                                    : L"YESNO_DELETE_INTERFACEOBJECT";
        });
    }
    return key == nullptr || delAskYesNo(key);
}

void zel_DeleteCmd::cadPrePass()
{
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    for (std::uint32_t n = m_objects.count(); n > 0; --n) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(m_objects.at(n - 1));
        if (object == nullptr)
            continue;
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            if (delCompositesElsewhere(object, current).empty())
                return;
            if (!zel_OwnedProperty(object, zel_UcString(L"MADE_BY")))
                m_objects.removeAt(n - 1);
        });
    }
}

void zel_DeleteCmd::automaticAdditions()
{
    vc_Collection<zel_PropertyObject> documentLike;
    vc_Collection<zel_PropertyObject> plain;
    split(documentLike, plain);
    if (plain.count() == 0)
        return;
    vc_Collection<zel_PropertyObject> structureSubs;
    vc_Collection<zel_PropertyObject> owners;
    vc_Collection<zel_PropertyObject> composites;
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* object = m_objects.at(i);
        if (object == nullptr)
            continue;
        ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
            if (m_autoWithStructureSubs)
                object->collectSubObjects(structureSubs, 8, zel_TypeNumberList(), zel_TypeNumberList());
            if (m_autoWithEmptyParents) {
                object->collectMajorObjects(owners, 12, zel_TypeNumberList(), zel_TypeNumberList());
                object->collectSubObjects(composites, 4, zel_TypeNumberList(), zel_TypeNumberList());
            }
        });
    }
    for (std::uint32_t o = owners.count(); o > 0; --o) {
        zel_PropertyObject* owner = owners.at(o - 1);
        bool keep = true;
        ow_model::guardAccess(owner, kDeleteUnit, __LINE__, [&] {
            if (dynamic_cast<zel_CadDrawing*>(owner) != nullptr) {
                keep = false;
                return;
            }
            vc_Collection<zel_PropertyObject> subs;
            owner->collectSubObjects(subs, 12, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t s = 0; s < subs.count(); ++s) {
                zel_PropertyObject* sub = subs.at(s);
                if (sub == nullptr || m_objects.find(sub) != nullptr)
                    continue;
                if (composites.find(sub) != nullptr)
                    return;
                if (delIsType(owner, "ZEL-PLIN") && (delIsType(sub, "QBR-FROM") || delIsType(sub, "QBR-TO")))
                    continue;
                keep = false;
                return;
            }
        });
        if (!keep)
            owners.removeAt(o - 1);
    }
    for (std::uint32_t i = 0; i < structureSubs.count(); ++i)
        m_objects.appendIfAbsent(structureSubs.at(i));
    for (std::uint32_t i = 0; i < owners.count(); ++i)
        m_objects.appendIfAbsent(owners.at(i));
    m_withStructureSubs = false;
    m_withDocumentGroups = false;
    m_withoutCompositeSubs = false;
}

void zel_DeleteCmd::releaseSessions()
{
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        auto* session = dynamic_cast<ow_OutSession*>(m_objects.at(i));
        if (session == nullptr)
            continue;
        ow_model::guardAccess(session, kDeleteUnit, __LINE__, [&] {
            vc_Collection<zel_PropertyObject> checkedOut;
            session->collectCheckObjects(checkedOut);
            for (std::uint32_t c = 0; c < checkedOut.count(); ++c) {
                zel_PropertyObject* object = checkedOut.at(c);
                if (object == nullptr)
                    continue;
                object->setCheckOutMark(false);
                object->setWriteProtected(false);
                if (updates != nullptr)
                    updates->propertyChanged(object, "dummy", "d1", "d2", 0);
            }
        });
    }
}

// ===== without a command =====

void zel_DeleteCmd::orderForDeletion(vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_PropertyObject> projects;
    for (std::uint32_t i = objects.count(); i > 0; --i)
        if (dynamic_cast<zel_Project*>(objects.at(i - 1)) != nullptr)
            projects.insertAt(0, objects.removeAt(i - 1));
    for (std::uint32_t i = objects.count(); i > 0; --i) {
        zel_PropertyObject* object = objects.at(i - 1);
        if (object == nullptr)
            continue;
        bool inProject = dynamic_cast<zel_RootProject*>(object) != nullptr;
        if (!inProject) {
            vc_Collection<zel_PropertyObject> owners;
            ow_model::guardAccess(object, kDeleteUnit, __LINE__, [&] {
                object->collectMajorObjects(owners, 1, zel_TypeNumberList(), zel_TypeNumberList());
            });
            for (std::uint32_t o = 0; o < owners.count() && !inProject; ++o)
                inProject = projects.find(owners.at(o)) != nullptr;
        }
        if (inProject)
            objects.removeAt(i - 1);
    }
    for (std::uint32_t i = 0; i < projects.count(); ++i)
        objects.append(projects.at(i));
}

int zel_DeleteCmd::deleteOneObject(zel_PropertyObject* object)
{
    try {
        if (object == nullptr || !theDatabase().isValidObject(object, false))
            return 0;
        delete object;
        return 1;
    } catch (...) {
        reportCaughtException(kDeleteUnit, __LINE__);
        return 0;
    }
}
