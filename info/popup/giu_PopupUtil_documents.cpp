// The document-file entries of the popups: writing files out of the
// database, reading them in, cancelling either, purging, renaming and
// redlining; and the read-in and rename commands.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>
#include <unordered_set>

namespace giu_PopupUtil_documents_cpp {

using giu_PopupUtil_sections_cpp::isExactly;
using giu_PopupUtil_sections_cpp::isKind;

namespace gps = giu_PopupUtil_sections_cpp;

// Whether the popup object has document-file entries at all.
bool qualifies(zel_PropertyObject* object, bool networkEntry)
{
    if (networkEntry) {
        const int kind = object->kindCode();
        return kind == 4 || kind == 5 || kind == 8 || kind == 9 || typeIs(object, "VCS-TITL");
    }
    if (isExactly<zel_WorldObject>(object))
        return typeIs(object, "VCS-TITL");
    return isKind<ow_Document>(object) || isKind<ow_DocuGroup>(object) || isKind<zel_Project>(object);
}

// The extension of a file name, with its dot; empty without one.
std::wstring extensionOf(const std::wstring& name)
{
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? std::wstring() : name.substr(dot);
}

}  // namespace giu_PopupUtil_documents_cpp

namespace gdo = giu_PopupUtil_documents_cpp;

void giu_PopupUtil::addDocumentFileEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    using gdo::gps::readOnlySession;
    if (m_severalObjects || window == nullptr || menu == nullptr || object == nullptr)
        return;
    if (!gdo::qualifies(object, m_objectKind == NetworkEntry))
        return;
    const bool plainDocument = !typeIs(object, "Project") && !typeIs(object, "VCS-DGRP");
    const bool inDatabase =
        gdo::isKind<zel_ObjectWithGraphic>(object) && static_cast<zel_ObjectWithGraphic*>(object)->hasOptionBits(0x10);
    const bool currentDrawing =
        object == static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentDrawing());
    const bool onDisk = plainDocument && !inDatabase;
    const bool stored = plainDocument && inDatabase;
    const bool revision = typeIs(object, "VCS-REVI");

    // Each condition that greys an entry names itself as the reason.
    const auto notCurrent = [=] { return !currentDrawing || gdo::gps::refuse(L"MENUWHY_CURRENTDRAWING"); };
    const auto notOnDisk = [=] { return !onDisk || gdo::gps::refuse(L"MENUWHY_FILEONDISK"); };
    const auto notStored = [=] { return !stored || gdo::gps::refuse(L"MENUWHY_FILEINDATABASE"); };
    const auto notRevision = [=] {
        return !revision || gdo::gps::refuse(L"MENUWHY_TYPE", gdo::gps::text(L"VCS-REVI"));
    };
    addEntry(menu, L"MENU_WRITEFILE", &giu_PopupUtil::onWriteFile,
             [=] { return !readOnlySession() && notCurrent() && notOnDisk() && notRevision(); });
    addEntry(menu, L"MENU_WRITEFILEREADONLY", &giu_PopupUtil::onWriteFileReadOnly,
             [=] { return notCurrent() && notOnDisk(); });
    addEntry(menu, L"MENU_CANCELWRITEFILE", &giu_PopupUtil::onCancelWriteFile,
             [=] { return !readOnlySession() && notCurrent() && notStored() && gdo::gps::isAdministrator(); });
    addEntry(menu, L"MENU_READFILE", &giu_PopupUtil::onReadFile,
             [=] { return !readOnlySession() && notCurrent() && notStored(); });
    addEntry(menu, L"MENU_CANCELREADFILE", &giu_PopupUtil::onCancelReadFile,
             [=] { return !readOnlySession() && notCurrent() && notOnDisk() && gdo::gps::isAdministrator(); });
    addEntry(menu, L"MENU_PURGEDOCUMENTS", &giu_PopupUtil::onPurgeDocuments,
             [] { return gdo::gps::isAdministrator() && !readOnlySession(); });

    if (typeIs(object, "ZEL-RDOC") || typeIs(object, "CadDrawing") || typeIs(object, "ZEL-REPO")) {
        addEntry(menu, L"MENU_RENAMEDOC", &giu_PopupUtil::onRenameDocument, [] { return !readOnlySession(); });
        addEntry(menu, L"MENU_REDLINEDOC", &giu_PopupUtil::onRedlineDocument, [] { return !readOnlySession(); });
    }
}

void giu_PopupUtil::onReadFile(VMenuItem&)
{
    if (m_currentObject == nullptr)
        return;
    auto* entry = m_objectKind == NetworkEntry ? static_cast<ow_DbNetwork*>(m_currentObject) : nullptr;
    vc_Collection<ow_Document> documents;
    collectDocuments(documents);
    // The composite sub-documents at any depth join the list. Each document
    // is taken once: composite links may run in a circle.
    std::unordered_set<const ow_Document*> listed;
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        listed.insert(documents.at(i));
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        vc_Collection<zel_PropertyObject> parts;
        documents.at(i)->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t j = 0; j < parts.count(); ++j)
            if (gdo::isKind<ow_Document>(parts.at(j)) && listed.insert(static_cast<ow_Document*>(parts.at(j))).second)
                documents.append(static_cast<ow_Document*>(parts.at(j)));
    }
    if (documents.count() > 0) {
        giu_DocumentUtil util;
        if (!util.readInDocuments(documents, true) && entry != nullptr) {
            vc_SSPCollection<zel_PersistentObject> visited;
            ow_DbNetwork::updateEntry(entry, vc_String(), visited, nullptr, 1, -1);
        }
    } else if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
        // Nothing to read in: the user is told, not left guessing.
        errors->showMessage(gdo::gps::text(L"INFO_NO_DOCUMENT_FILES").asWChar());
    }
    if (entry != nullptr)
        ow_DbNetwork::closeProject(entry);
    VNotifier::instance().endBusy();
}

void giu_PopupUtil::onRenameDocument(VMenuItem&)
{
    if (!gdo::isKind<zel_PropertyObject>(m_currentObject))
        return;
    auto* entry = m_objectKind == NetworkEntry ? static_cast<ow_DbNetwork*>(m_currentObject) : nullptr;
    zel_PropertyObject* object = entry != nullptr ? ow_DbNetwork::openProject(entry) : m_currentObject;
    const auto finish = [entry] {
        if (entry != nullptr)
            ow_DbNetwork::closeProject(entry);
    };
    if (object == nullptr || object->project() == nullptr || !gdo::isKind<ow_Document>(object))
        return finish();
    auto* document = static_cast<ow_Document*>(object);
    if (!document->hasNoFile()) {
        giu_DocumentUtil util;
        util.checkDocumentsReadIn(document, false, false);
    }
    if (!document->hasNoFile()) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(gdo::gps::text(L"INFO_DOCUMENTNOTINDB").asWChar());
        return finish();
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return finish();
    const std::wstring path = document->filePath().asWChar();
    const std::size_t cut = path.rfind(L'\\');
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    const std::wstring oldName = cut == std::wstring::npos ? path : path.substr(cut + 1);
    bool confirmed = false;
    const zel_UcString answer = view->askText(confirmed, gdo::gps::text(L"TITLE_RENAMEDOC").asWChar(), oldName.c_str(),
                                              gdo::gps::text(L"TEXT_RENAMEDOC").asWChar());
    if (!confirmed)
        return finish();
    std::wstring newName = answer.asWChar();
    const std::wstring oldExtension = gdo::extensionOf(oldName);
    if (gdo::extensionOf(newName).empty())
        newName += oldExtension;
    const std::wstring newPath = folder + newName;

    const vc_String caption = gdo::gps::text(L"TITLE_DOCUMENTMANAGEMENT");
    const auto refuse = [&](const wchar_t* key) {
        view->infoBox(caption.asWChar(), gdo::gps::text(key).asWChar(), newName);
    };
    auto* project = dynamic_cast<zel_Project*>(document->project());
    if (project != nullptr && project->isDocumentFileNameUsed(vc_String(newName.c_str()), document))
        refuse(L"INFO_SAMENAMESINPRJ");
    else if (newName.find_first_of(L"<>:\"/\\|*?") != std::wstring::npos)
        refuse(L"INFO_INVALIDFNAME");
    else if (gdo::extensionOf(newName).empty())
        refuse(L"INFO_FILEEXTMISSING");
    else if (!document->renameFile(zel_UcString(newPath.c_str())) && !win::FileExists(path) &&
             !win::PathExists(newPath))
        // The file lives in the database only: its stored name is all there
        // is to rename.
        document->setFileName(zel_UcString(newPath.c_str()));
    finish();
}
