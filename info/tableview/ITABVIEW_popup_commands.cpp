// The commands of the table view's object menu that act on the selection as
// it is when the entry is chosen: copying users, the work-copy commands,
// locks, sum objects, reports, document files, modification marks,
// connection points and taking objects from their major objects.
#include "ITABVIEW_popup.h"
#include "zel_TableView.h"

#include "PError.h"
#include "giu_CheckDialogs.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "giu_PopupUtil.h"
#include "giu_ReportUtil.h"
#include "giu_SumObject.h"
#include "giu_UserCopy.h"
#include "giu_WiringHelper.h"
#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace ITABVIEW_popup_commands_cpp {

namespace gps = giu_PopupUtil_sections_cpp;
namespace tvp = ITABVIEW_popup_h;

constexpr int kKindDrawing = 5;

// The layer's own check dialog, with the old check-in-out switch set while
// it runs: check-out or the copy of a work copy for every selected object,
// or check-in or the status synchronisation of the first one. False with
// nothing selected.
bool runCheckDialog(zel_TableView& view, bool checkOut, bool secondMode)
{
    vc_Collection<zel_PropertyObject> selection;
    view.selectedObjects(selection);
    if (selection.count() == 0)
        return false;
    std::unique_ptr<giu_CheckInOutDialog> dialog =
        giu_CheckDialogs::layerDialogs().newOwnDialog(giu_GuiContext::instance().dialogParent(), checkOut);
    ow_KernelState& kernel = ow_GlobalContext::instance().kernelState();
    kernel.setOldCheckInOut(true);
    if (dialog != nullptr && checkOut)
        for (std::uint32_t i = 0; i < selection.count(); ++i)
            dialog->checkOut(selection.at(i), selection.at(i)->kindCode() == kKindDrawing, secondMode);
    else if (dialog != nullptr)
        dialog->checkIn(selection.at(0), secondMode ? 1 : 0, nullptr);
    dialog.reset();
    kernel.setOldCheckInOut(false);
    return true;
}

void changeLocks(zel_TableView& view, bool set)
{
    if (tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> selection;
    view.selectedObjects(selection);
    giu_GuiContext::instance().beginBusy();
    giu_PopupUtil util;
    for (std::uint32_t i = 0; i < selection.count(); ++i) {
        if (set)
            util.setLocks(selection.at(i));
        else
            util.deleteLocks(selection.at(i));
    }
    giu_GuiContext::instance().endBusy();
    util.tellLockChanges(set);
}

// The selected documents handed to one of the document utility's calls.
template <class Call>
void withDocuments(zel_TableView& view, Call call)
{
    if (tvp::readOnly())
        return;
    vc_Collection<ow_Document> documents;
    view.selectedDocuments(documents);
    if (documents.count() == 0)
        return;
    giu_DocumentUtil util;
    call(util, documents);
}

void removeLinks(zel_PropertyObject* major, zel_PropertyObject* sub, int kind)
{
    try {
        major->removeSubObject(sub, kind);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, "ITABVIEW", __LINE__);
    }
}

}  // namespace ITABVIEW_popup_commands_cpp

namespace itvc = ITABVIEW_popup_commands_cpp;

void zel_TableView::onCopyUser()
{
    giu_UserCopy::copyToProjects(ITABVIEW_popup_h::plantObjects(*this));
}

bool zel_TableView::onCheckOut()
{
    return itvc::runCheckDialog(*this, true, false);
}

bool zel_TableView::onCheckCopy()
{
    return itvc::runCheckDialog(*this, true, true);
}

bool zel_TableView::onCheckIn()
{
    return itvc::runCheckDialog(*this, false, false);
}

bool zel_TableView::onCheckSync()
{
    return itvc::runCheckDialog(*this, false, true);
}

bool zel_TableView::onDeleteSession()
{
    // What deleting a check session involves is not settled: the entry is
    // offered by its right and does nothing.
    return true;
}

void zel_TableView::onDeleteLocks()
{
    itvc::changeLocks(*this, false);
}

void zel_TableView::onSetLocks()
{
    itvc::changeLocks(*this, true);
}

void zel_TableView::onExplodeSumObjects()
{
    if (itvc::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> selection;
    selectedObjects(selection);
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        giu_explodeSumObject(selection.at(i));
}

void zel_TableView::onRecreateReports()
{
    vc_Collection<zel_PropertyObject> selection;
    selectedObjects(selection);
    popupState().reportUtil.updateReports(selection);
}

void zel_TableView::onPrintReports()
{
    vc_Collection<zel_PropertyObject> selection;
    selectedObjects(selection);
    popupState().reportUtil.printReports(selection);
}

void zel_TableView::onAddSpecSheets()
{
    if (itvc::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    zel_TableObjectServices::current().addSpecSheets(plant);
    invalidate();
}

void zel_TableView::onWriteFiles()
{
    itvc::withDocuments(*this, [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
        util.readOutDocuments(documents, true, false);
    });
}

void zel_TableView::onWriteFilesReadOnly()
{
    itvc::withDocuments(*this, [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
        util.readOutDocuments(documents, true, true);
    });
}

void zel_TableView::onCancelWriteFiles()
{
    itvc::withDocuments(*this, [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
        util.cancelReadOut(documents, true);
    });
}

void zel_TableView::onPurgeDocuments()
{
    const ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr || users->isAdministrator() == 0)
        return;
    itvc::withDocuments(*this, [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
        util.purgeReadOutDocuments(documents);
    });
}

void zel_TableView::onReadFiles()
{
    if (itvc::tvp::readOnly())
        return;
    vc_Collection<ow_Document> documents;
    selectedDocuments(documents);
    // Each document once: composite links between documents may close a
    // loop, and a document reached twice is read once.
    std::unordered_set<ow_Document*> listed;
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        listed.insert(documents.at(i));
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        vc_Collection<zel_PropertyObject> parts;
        documents.at(i)->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t p = 0; p < parts.count(); ++p) {
            auto* document = dynamic_cast<ow_Document*>(parts.at(p));
            if (document != nullptr && listed.insert(document).second)
                documents.append(document);
        }
    }
    if (documents.count() > 0)
        giu_DocumentUtil().readInDocuments(documents, true);
}

void zel_TableView::onClearModify()
{
    if (itvc::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    giu_WiringHelper wiring;
    // A refusal (the user may not revise) is told once, not per object.
    for (std::uint32_t i = 0; i < plant.count(); ++i)
        if (!wiring.clearModificationMarks(plant.at(i)))
            break;
}

void zel_TableView::onPropagateConnectionPoints()
{
    if (itvc::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    zel_TableObjectServices::current().propagateConnections(plant);
}

void zel_TableView::onRemoveFromMajor(VMenuItem* item)
{
    if (itvc::tvp::readOnly() || item == nullptr || item->itemData() < 0 ||
        item->itemData() >= static_cast<int>(m_removableMajors.count()))
        return;
    zel_PropertyObject* major = m_removableMajors.at(static_cast<std::uint32_t>(item->itemData()));
    const ow_UserManager* users = ow_UserManager::instance();
    if (major == nullptr || users == nullptr)
        return;
    vc_Collection<zel_PropertyObject> selection;
    selectedObjects(selection);
    for (std::uint32_t i = 0; i < selection.count(); ++i) {
        zel_PropertyObject* object = selection.at(i);
        if (object->isAccessDenied() || object->hasCheckOutMark())
            continue;
        // Each object by its own type's link right.
        if (users->mayLink(object->type()) == 0)
            continue;
        if (typeIs(major, "VCS-DGRP") && !giu_DocumentUtil().checkDocumentsReadIn(object, true, false))
            return;
        // The parts are read before the links change.
        vc_Collection<zel_PropertyObject> parts;
        object->collectSubObjectsBySpec(parts, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
        itvc::removeLinks(major, object, ow_LinkKind::STRUCTURE);
        itvc::removeLinks(major, object, ow_LinkKind::COMPOSITE);
        for (std::uint32_t p = 0; p < parts.count(); ++p)
            itvc::removeLinks(major, parts.at(p), ow_LinkKind::STRUCTURE);
    }
}
