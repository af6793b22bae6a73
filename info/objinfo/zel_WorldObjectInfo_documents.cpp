// The document, report and default-object commands of plant objects: the
// report utility's commands, the outside document-management system, opening
// and viewing documents, hyperlinks, document groups and new default objects.
#include "zel_WorldObjectInfo.h"

#include "CDummyContextMenu.h"
#include "PError.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_FileViewer.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_ReportUtil.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "win_path.h"
#include "zel_CmdInfoManager.h"
#include "zel_DocuManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <cwctype>
#include <string>

namespace zel_WorldObjectInfo_documents_cpp {

// The file name of a title or revision in lower case when it names a drawing
// the host opens (".dwg" or ".vsd"); empty otherwise.
std::wstring hostDrawingFile(zel_PropertyObject* object)
{
    zel_OwnedProperty value(object, zel_UcString(L"P_filename"));
    if (!value)
        return std::wstring();
    std::wstring file = value->value().asWChar();
    value.reset();
    for (wchar_t& c : file)
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    const std::size_t dot = file.rfind(L'.');
    const std::wstring last = dot == std::wstring::npos ? file : file.substr(dot + 1);
    return last == L"dwg" || last == L"vsd" ? file : std::wstring();
}

// The document-management call ends the wait cursor before its failure is
// told, so the message is never shown under the hourglass.
void runDocuCall(int (zel_DocuManager::*call)(zel_PropertyObject*), zel_PropertyObject* document,
                 const wchar_t* failureKey, bool readAfterwards, bool writeBefore = false)
{
    giu_BusyPhase busy;
    if (writeBefore)
        zel_DocuManager::docuManager()->writeValues(document);
    const int done = (zel_DocuManager::docuManager()->*call)(document);
    if (done != 0 && readAfterwards)
        zel_DocuManager::docuManager()->readValues(document);
    if (done == 0) {
        giu_GuiContext::instance().endBusy();
        giu_consoleNotice(failureKey);
    }
}

// The schemes a stored hyperlink may open: web pages and local files. Any
// other text (a program's path, a "javascript:" or custom handler URL) is
// refused, so a value in the database cannot start a program of its choice.
bool isOpenableUrl(const std::wstring& url)
{
    std::wstring lower;
    for (wchar_t c : url)
        lower.push_back(static_cast<wchar_t>(std::towlower(c)));
    for (const wchar_t* scheme : {L"http://", L"https://", L"file://"})
        if (lower.rfind(scheme, 0) == 0)
            return lower.size() > std::wcslen(scheme);
    return false;
}

// The text of the key with the one argument in the place its "%s" marks.
std::wstring textWith(const wchar_t* key, const std::wstring& argument)
{
    return placeArgument(zel_LangInterface::langStr(vc_String(key)), vc_String(argument.c_str())).wstr();
}

// A structure and composite walk of the whole sub tree, the object itself
// not included.
vc_Collection<zel_PropertyObject> subTree(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectSubObjectsDeep(found, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    return found;
}

}  // namespace zel_WorldObjectInfo_documents_cpp

namespace wdoc = zel_WorldObjectInfo_documents_cpp;

// ===== report and file commands =====

void zel_WorldObjectInfo::recreateReport(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    // Made again in place from its template, after the check dialog, and shown.
    giu_ReportUtil reports;
    reports.updateReport(m_worldObject, true, true, -1);
}

void zel_WorldObjectInfo::printReport(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    giu_ReportUtil reports;
    reports.printReport(m_worldObject);
}

void zel_WorldObjectInfo::updateReport(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    // A renewed copy beside the report, shown.
    giu_ReportUtil reports;
    reports.recreateReportCopy(m_worldObject, true, -1);
}

void zel_WorldObjectInfo::addDocumentFiles(VMenuItem&)
{
    if (m_worldObject == nullptr || giu_sessionObjectManager() == nullptr)
        return;
    giu_ReportUtil reports;
    reports.setOwner(owner());
    reports.addFilesToObject(m_worldObject, nullptr, nullptr, false);
}

void zel_WorldObjectInfo::attachFileToDocument(VMenuItem&)
{
    if (m_worldObject == nullptr || giu_sessionObjectManager() == nullptr)
        return;
    giu_ReportUtil::attachFileToDocument(m_worldObject);
}

// ===== the outside document-management system =====

void zel_WorldObjectInfo::checkInDocument(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wdoc::runDocuCall(&zel_DocuManager::checkIn, m_worldObject, L"INFO_ERRORON_CHECKIN", true, true);
}

void zel_WorldObjectInfo::checkOutDocument(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wdoc::runDocuCall(&zel_DocuManager::checkOut, m_worldObject, L"INFO_ERRORON_CHECKOUT", true);
}

void zel_WorldObjectInfo::cancelDocumentCheckOut(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wdoc::runDocuCall(&zel_DocuManager::cancelCheckout, m_worldObject, L"INFO_ERRORON_CANCELCHECKOUT", true);
}

void zel_WorldObjectInfo::insertIntoDocumentManager(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wdoc::runDocuCall(&zel_DocuManager::newDocument, m_worldObject, L"INFO_ERRORON_INSERT", false);
}

void zel_WorldObjectInfo::readDocumentValues(VMenuItem&)
{
    if (m_worldObject != nullptr)
        wdoc::runDocuCall(&zel_DocuManager::readValues, m_worldObject, L"INFO_ERRORON_READVALUES", false);
}

void zel_WorldObjectInfo::clearDocumentHandle(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_OwnedProperty handle(m_worldObject, zel_UcString(L"DOCUMANAGER_ID"));
    if (!handle)
        return;
    handle->setValue(zel_UcString(L""));
    m_worldObject->setProperty(handle.get(), true);
}

// ===== opening and viewing =====

void zel_WorldObjectInfo::openHyperlink(VMenuItem&)
{
    auto* document = dynamic_cast<ow_Document*>(m_worldObject);
    if (document == nullptr)
        return;
    const std::wstring link = document->getPropertyValue(L"HYPERLINK").wstr();
    if (link.empty())
        return;
    if (!wdoc::isOpenableUrl(link)) {
        informationBox(L"%ls", wdoc::textWith(L"ERROR_HYPERLINK_REFUSED", link).c_str());
        return;
    }
    // The configured opener, with the link as one argument of its own.
    const std::vector<std::wstring> args = ow_FileUtil::programArguments(
        ow_FileUtil::defaultOpenProgram(), vc_String(), zel_UcString(link.c_str()), vc_String(), vc_String());
    if (!giu_FileViewer::open(args, link, L"LINK_NOTOPENED"))
        informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"ERROR_NOVIEWER")).asWChar());
}

bool zel_WorldObjectInfo::closeOutermostDialog()
{
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    VWindow* view = kit_cast<VWindow>(mainView);
    VWindow* outermost = this;
    while (outermost->parentWindow() != nullptr && outermost->parentWindow() != view)
        outermost = outermost->parentWindow();
    // An information object of a popup alone shows nothing to close: closing
    // it would end the object whose entry is running.
    if (outermost == this && loadedDialog() == nullptr)
        return true;
    if (kit_cast<zel_CmdInfoManager>(outermost) != nullptr) {
        outermost->close();
    } else if (auto* tree = kit_cast<zel_TreeView>(outermost)) {
        VNotifier::sendMessage(tree->hostWindowHandle(), giu_closeMfcDialogMessage, 0);
    } else if (auto* menu = kit_cast<CDummyContextMenu>(outermost)) {
        std::intptr_t host =
            mainView != nullptr ? static_cast<std::intptr_t>(mainView->mfcWindowHandle()) : std::intptr_t{0};
        if (host == 0) {
            host = menu->hostWindowHandle();
            if (host == -1)
                return false;
        }
        if (host != 0)
            VNotifier::sendMessage(static_cast<std::uintptr_t>(host), giu_closeMfcDialogMessage, 0);
    } else {
        outermost->close();
    }
    return true;
}

void zel_WorldObjectInfo::openDocument(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    if (giu_DocumentUtil().readOutForOpening(m_worldObject, true) == 0)
        return;
    ow_Database& db = theDatabase();
    // The drawing of a title or revision opens in the CAD host when one is
    // attached, by its file name in lower case; without a host it opens in
    // its program like any other document.
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host != nullptr && (typeIs(m_worldObject, "VCS-TITL") || typeIs(m_worldObject, "VCS-REVI"))) {
        const std::wstring file = wdoc::hostDrawingFile(m_worldObject);
        if (!file.empty()) {
            db.commit();
            if (!closeOutermostDialog())
                return;
            host->openDrawingOfFile(zel_UcString(file.c_str()));
            return;
        }
    }
    ow_FileUtil files;
    files.openDrawing(m_worldObject, m_worldObject->databaseName(), vc_String(db.loidText(m_worldObject).asChar()),
                      false, false);
}

void zel_WorldObjectInfo::viewDocument(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_PropertyObject* shown = nullptr;
    if (typeIs(m_worldObject, "VCS-TITL")) {
        vc_Collection<zel_PropertyObject> parents;
        m_worldObject->collectMajorObjects(parents, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < parents.count() && shown == nullptr; ++i)
            if (typeIs(parents.at(i), "CadDrawing"))
                shown = parents.at(i);
        if (shown == nullptr)
            shown = m_worldObject;
    } else if (dynamic_cast<ow_Document*>(m_worldObject) != nullptr) {
        shown = m_worldObject;
    } else {
        return;
    }
    giu_BusyPhase busy;
    std::wstring path;
    if (auto* document = dynamic_cast<ow_Document*>(shown)) {
        path = document->filePath().asWChar();
        giu_DocumentUtil().readOutDocument(document, false, true);
    }
    if (vc_equalsNoCase(win::SplitPath(path).ext, L".DWG")) {
        const vc_String viewer = vc_Environment::dwgViewer();
        if (viewer.isEmpty()) {
            giu_GuiContext::instance().endBusy();
            informationBox(L"%ls",
                           wdoc::textWith(L"ERROR_NOENVDWGVIEWER", ow_FileUtil::suiteIniFileName().wstr()).c_str());
            return;
        }
        // A missing drawing file starts no viewer; the user is told which.
        if (!giu_ReportUtil::fileExists(vc_String(path.c_str()))) {
            giu_GuiContext::instance().endBusy();
            informationBox(L"%ls", wdoc::textWith(L"ERROR_FILENOTFOUND", path).c_str());
            return;
        }
        // The viewer and the drawing as two arguments: no shell reads them;
        // the drawing as the system names it (a project's paths hold "\\").
        if (!ProcessRunner().runExternalProgram(ow_FileUtil::programArguments(
                viewer, vc_String(), zel_UcString(win::ToNativePath(path).c_str()), vc_String(), vc_String()))) {
            giu_GuiContext::instance().endBusy();
            informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"ERROR_NOVIEWER")).asWChar());
        }
        return;
    }
    ow_Database& db = theDatabase();
    ow_FileUtil files;
    files.openDrawing(shown, m_worldObject->databaseName(), vc_String(db.loidText(shown).asChar()), false, true);
}

// ===== document groups =====

void zel_WorldObjectInfo::addDocumentGroup(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    zel_CommandActionScope action(L"OBJECT_INSERT", m_worldObject);
    zel_WorldObject* group = manager->createObject(L"VCS-DGRP");
    if (group == nullptr)
        return;
    m_worldObject->addSubObject(group, ow_LinkKind::STRUCTURE);
    zel_PropertyObject* project = m_worldObject->project();
    if (project != nullptr && project->is_instance_of(PClassObject<zel_Project>::Pointer(), 1)) {
        const zel_UcString folder = static_cast<zel_Project*>(project)->newDocumentGroupFolder(zel_UcString(), 0);
        group->setPropertyValue(vc_String(L"FOLDER"), folder.asWChar());
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr && view->editObject(group, 0, 0))
        return;
    zel_ObjectDeleter deleter(true);
    deleter.deleteObject(group, 0, false, false, true);
}

// ===== new default objects =====

void zel_WorldObjectInfo::addToDefaults(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    // The right the object manager's own window asks before it makes a
    // default object.
    if (!zel_NewObjectManagerInfo::mayCreateDefaultsOf(m_worldObject->type())) {
        informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).asWChar());
        return;
    }
    giu_BusyPhase busy;
    // Documents whose file lies outside the database would lose it in the
    // definition database: nothing is copied then.
    const vc_Collection<zel_PropertyObject> below = wdoc::subTree(m_worldObject);
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        auto* document = dynamic_cast<ow_Document*>(below.at(i));
        if (document != nullptr && !document->hasNoFile()) {
            giu_GuiContext::instance().endBusy();
            giu_consoleNotice(L"INFO_DOCUMENTNOTINDB");
            return;
        }
    }

    ow_KernelState& kernel = ow_KernelState::instance();
    kernel.setCheckMode(1);
    zel_WorldObject* copy = nullptr;
    try {
        zel_ObjectCopier copier;
        copier = vc_TokenString("CadDrawing;ZEL-RDOC;ZEL-REPO;VCS-TITL;VCS-REVI;VCS-OREV", ";");
        copy = copier.copyObjectWithSubObjects(m_worldObject, true, vc_String());
    } catch (...) {
        kernel.setCheckMode(0);
        throw;
    }
    kernel.setCheckMode(0);
    if (copy == nullptr)
        return;

    vc_Collection<zel_PropertyObject> copies = wdoc::subTree(copy);
    copies.insertAt(0, copy);
    // Revisions go after the walk: their deletion may take objects of the
    // list with them.
    vc_Collection<zel_PropertyObject> revisions;
    for (std::uint32_t i = 0; i < copies.count(); ++i) {
        zel_PropertyObject* object = copies.at(i);
        if (auto* document = dynamic_cast<ow_Document*>(object)) {
            std::wstring path = document->filePath().asWChar();
            const std::size_t cut = path.find_last_of(L"\\/");
            document->setFileName(zel_UcString((cut == std::wstring::npos ? path : path.substr(cut + 1)).c_str()));
        }
        if (typeIs(object, "VCS-REVI") || typeIs(object, "VCS-OREV")) {
            revisions.append(object);
            continue;
        }
        for (const wchar_t* name : {L"REVISION", L"P_revisioncomment"})
            object->setPropertyValue(vc_String(name), L"");
        for (const wchar_t* name : {L"P_lastobjrevisionuser", L"P_lastobjrevisiondate"}) {
            zel_OwnedProperty value(object, zel_UcString(name));
            if (!value)
                continue;
            object->resetProperty(value.get());
        }
    }
    if (revisions.count() > 0)
        zel_ObjectDeleter(true).deleteObjects(revisions, 0, false, false, true);
    if (!copy->getDefaultFileName().isEmpty())
        copy->setDefaultFileName(vc_String(L""));
    copy->setDefaultObjectLibrary(zel_LangInterface::langStr(vc_String(L"defaultbib")));
    manager->addDefaultObject(copy);
    // A tree that offered the command shows the new default where it lists
    // objects of its type.
    if (auto* tree = kit_cast<zel_TreeView>(owner()))
        tree->refillForType(copy->type(), 0);
}
