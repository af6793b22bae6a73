// The document commands of the popups: the documents an object stands for,
// the moves of their files between the database and the disk, the reset of
// the status fields, the redlining copy of a document and the tank export.
#include "giu_PopupCommands_frame.h"
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "owu_ObjectDescriptionWriter.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <functional>
#include <string>
#include <unordered_set>

namespace giu_PopupCommands_documents_cpp {

using giu_PopupUtil_sections_cpp::isExactly;
using giu_PopupUtil_sections_cpp::isKind;

namespace gps = giu_PopupUtil_sections_cpp;

void showMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(gps::text(key).asWChar());
}

void flushPending()
{
    if (zel_UpdateManagerInfo* info = zel_UpdateManagerInfo::instance())
        info->flushPending();
}

bool mayResetStatusFields()
{
    return !gps::readOnlySession() &&
           (gps::isAdministrator() || ow_UserManager::instance()->mayResetStateFields() != 0);
}

// Appends the documents among the objects that the list does not hold yet.
void appendDocuments(vc_Collection<ow_Document>& documents, std::unordered_set<const ow_Document*>& listed,
                     vc_Collection<zel_PropertyObject>& objects, const char* skippedType)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!isKind<ow_Document>(object) || (skippedType != nullptr && typeIs(object, skippedType)))
            continue;
        auto* document = static_cast<ow_Document*>(object);
        if (listed.insert(document).second)
            documents.append(document);
    }
}

// Sets the property when the object has it (missing: created when create
// is set); stored and released again.
void setIfPresent(zel_PropertyObject* object, const wchar_t* name, const std::wstring& value, bool create)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property) {
        if (create)
            object->setPropertyText(vc_String(name), vc_String(value), false);
        return;
    }
    property->setValue(value.c_str());
    object->setProperty(property.get(), true);
}

}  // namespace giu_PopupCommands_documents_cpp

namespace gdc = giu_PopupCommands_documents_cpp;

// ===== the documents of an object ======================================================================

void giu_PopupUtil::collectDocuments(vc_Collection<ow_Document>& documents)
{
    zel_PropertyObject* object = m_currentObject;
    if (object == nullptr)
        return;
    if (gdc::isExactly<ow_DbNetwork>(object))
        object = ow_DbNetwork::openProject(static_cast<ow_DbNetwork*>(object));
    if (object == nullptr)
        return;
    std::unordered_set<const ow_Document*> listed;
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        listed.insert(documents.at(i));
    vc_Collection<zel_PropertyObject> found;
    if (gdc::isKind<ow_Document>(object)) {
        if (listed.insert(static_cast<ow_Document*>(object)).second)
            documents.append(static_cast<ow_Document*>(object));
        // A drawing brings its sheets, at any depth.
        if (gdc::isKind<zel_CadDrawing>(object) && object->typeManager() != nullptr) {
            zel_TypeNumberList types;
            types.append(object->typeManager()->typeNumber(zel_String("CadDrawing")));
            object->collectSubObjectsDeep(found, ow_LinkKind::STRUCTURE, types, types, 0);
            gdc::appendDocuments(documents, listed, found, nullptr);
        }
    } else if (gdc::isKind<ow_DocuGroup>(object)) {
        object->collectSubObjectsDeep(found, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                      zel_TypeNumberList(), 0);
        gdc::appendDocuments(documents, listed, found, "QBR-SPDF");
    } else if (gdc::isKind<zel_Project>(object)) {
        static_cast<zel_Project*>(object)->getDocuments(found);
        gdc::appendDocuments(documents, listed, found, nullptr);
    } else if (gdc::isExactly<zel_WorldObject>(object) && typeIs(object, "VCS-TITL")) {
        object->collectMajorObjectsBySpec(found, ow_LinkKind::STRUCTURE, zel_TokenString("CadDrawing", ","),
                                          zel_TokenString("CadDrawing", ","));
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            if (gdc::isKind<ow_Document>(found.at(i))) {
                auto* drawing = static_cast<ow_Document*>(found.at(i));
                if (listed.insert(drawing).second)
                    documents.append(drawing);
                break;
            }
        }
    }
}

// ===== moving files ====================================================================================

namespace giu_PopupCommands_documents_cpp {

using FileOperation = std::function<bool(giu_DocumentUtil&, vc_Collection<ow_Document>&)>;

// The frame of the file commands: the documents of the popup's object, the
// operation on them, and for a network entry the re-examination after a
// failed operation and the close of its project.
void moveFiles(giu_PopupUtil& popup, const FileOperation& operation, bool endBusy)
{
    zel_PropertyObject* object = popup.currentObject();
    if (object == nullptr)
        return;
    ow_DbNetwork* entry = isExactly<ow_DbNetwork>(object) ? static_cast<ow_DbNetwork*>(object) : nullptr;
    vc_Collection<ow_Document> documents;
    popup.collectDocuments(documents);
    if (documents.count() > 0) {
        giu_DocumentUtil util;
        if (!operation(util, documents) && entry != nullptr) {
            vc_SSPCollection<zel_PersistentObject> visited;
            ow_DbNetwork::updateEntry(entry, vc_String(), visited, nullptr, 1, -1);
        }
    } else {
        // The entry would otherwise end without a word.
        showMessage(L"INFO_NO_DOCUMENT_FILES");
    }
    if (entry != nullptr)
        ow_DbNetwork::closeProject(entry);
    // The document utility may leave a busy phase open.
    if (endBusy)
        giu_GuiContext::instance().endBusy();
}

bool mayWrite()
{
    return !gps::readOnlySession();
}

bool mayCancel()
{
    return !gps::readOnlySession() && gps::isAdministrator();
}

}  // namespace giu_PopupCommands_documents_cpp

void giu_PopupUtil::onWriteFile(VMenuItem&)
{
    if (!gdc::mayWrite())
        return;
    gdc::moveFiles(
        *this,
        [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
            return util.readOutDocuments(documents, true, false);
        },
        false);
}

void giu_PopupUtil::onWriteFileReadOnly(VMenuItem&)
{
    // A read-only copy changes nothing in the database: no right needed.
    gdc::moveFiles(
        *this,
        [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
            return util.readOutDocuments(documents, true, true);
        },
        false);
}

void giu_PopupUtil::onCancelWriteFile(VMenuItem&)
{
    if (!gdc::mayCancel())
        return;
    gdc::moveFiles(
        *this,
        [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
            return util.cancelReadOut(documents, true);
        },
        true);
}

void giu_PopupUtil::onCancelReadFile(VMenuItem&)
{
    if (!gdc::mayCancel())
        return;
    gdc::moveFiles(
        *this,
        [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
            return util.cancelReadIn(documents, true);
        },
        true);
}

void giu_PopupUtil::onPurgeDocuments(VMenuItem&)
{
    if (!gdc::mayCancel())
        return;
    gdc::moveFiles(
        *this,
        [](giu_DocumentUtil& util, vc_Collection<ow_Document>& documents) {
            return util.purgeReadOutDocuments(documents);
        },
        true);
}

// ===== status fields ===================================================================================

void giu_PopupUtil::resetStatusFields(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    // Documents and title blocks carry the same status fields: one list, the document's.
    if (auto* document = dynamic_cast<ow_Document*>(object))
        document->resetApprovalProperties();
    else
        ow_Document::resetApprovalPropertiesOf(*object);
}

void giu_PopupUtil::onResetStatusFields(VMenuItem&)
{
    if (m_currentObject == nullptr || !gdc::mayResetStatusFields())
        return;
    bool done = false;
    if (m_objectKind == NetworkEntry) {
        auto* entry = static_cast<ow_DbNetwork*>(m_currentObject);
        zel_PropertyObject* object = openNetworkObject(entry);
        if (object == nullptr)
            return;
        if (gdc::isKind<ow_Document>(object)) {
            done = true;
            resetStatusFields(object);
            zel_UpdateManager::instance()->propertyChanged(entry, "dummy", "d1", "d2", 0);
        } else if (typeIs(object, "VCS-TITL")) {
            done = true;
            resetStatusFields(object);
        }
        if (zel_PropertyObject* pipeline = findIsoPipeline(object))
            setLayerLock3D(pipeline, false);
        closeNetworkObject(entry);
    } else {
        zel_PropertyObject* object = m_currentObject;
        zel_PropertyObject* pipeline = nullptr;
        if (typeIs(object, "ZEL-PLIN")) {
            pipeline = object;
            if (zel_PropertyObject* drawing = findIsoDrawing(pipeline))
                object = drawing;
        } else {
            pipeline = findIsoPipeline(object);
        }
        if (gdc::isKind<ow_Document>(object) || typeIs(object, "VCS-TITL")) {
            done = true;
            resetStatusFields(object);
        }
        if (pipeline != nullptr)
            setLayerLock3D(pipeline, false);
    }
    gdc::showMessage(done ? L"INFO_STATUSFIELDS_RESETED" : L"INFO_OBJECT_IS_NO_DOCUMENT");
}

// ===== redlining =======================================================================================

void giu_PopupUtil::onRedlineDocument(VMenuItem&)
{
    zel_PropertyObject* object = m_currentObject;
    if (!gdc::isKind<ow_Document>(object) || object->project() == nullptr || gdc::gps::readOnlySession())
        return;
    auto* document = static_cast<ow_Document*>(object);
    auto* project = dynamic_cast<zel_Project*>(document->project());
    if (project == nullptr)
        return;
    gdc::flushPending();
    vc_TokenString paths(vc_String(), vc_String(L"#\u00a7#"));
    giu_PopupCommandDialogs::current().getFileName(1, vc_String(L"*.*"),
                                                   vc_String(L"dwg|*.dwg|pdf|*.pdf|tif|*.tif|*.*|*.*||"), 0, 1, paths);
    if (paths.wordNumber() == 0 || paths.word(0).isEmpty())
        return;
    const std::wstring source = paths.word(0).wstr();

    const win::PathParts file = win::SplitPath(document->filePath().asWChar());
    const std::wstring redlining = file.drive + file.dir + file.name + L"_REDLINING" + win::SplitPath(source).ext;

    zel_ObjectManager* objects = giu_sessionObjectManager();
    zel_WorldObject* made = objects != nullptr ? objects->createObjectOfType(L"QBR-REDL") : nullptr;
    if (made == nullptr)
        return;
    const std::wstring target =
        project->makeUniqueDocumentFileName(vc_String(redlining), dynamic_cast<ow_Document*>(made)).wstr();
    // Never over a file that is there, nor through a link left at the name.
    const bool copied =
        !target.empty() && !ow_FileUtil::isSymbolicLink(vc_String(target)) && win::CopyFile(source, target, true);
    if (!copied) {
        zel_ObjectDeleter().deleteObject(made, 0, false, false, true);
        return;
    }
    document->addSubObject(made, ow_LinkKind::STRUCTURE);
    made->takeOverValues(document, false, false, false);
    gdc::setIfPresent(made, L"P_filename", target, false);
    gdc::setIfPresent(made, L"APPLICATION_CD",
                      ow_FileUtil().redliningApplicationForExtension(zel_UcString(target.c_str())).asWChar(), true);
    gdc::setIfPresent(made, L"VIEWTYPE", L"REDLINING", false);
    ow_GlobalContext::instance().markDataChanged();
}

// ===== tank export =====================================================================================

void giu_PopupUtil::onExportTank(VMenuItem&)
{
    if (!gdc::isKind<zel_WorldObject>(m_currentObject))
        return;
    gdc::flushPending();
    vc_TokenString path(vc_String(), vc_String(L"#\u00a7#"));
    giu_PopupCommandDialogs::current().getFileName(1, vc_String(L"*.*"), vc_String(L"*.*"), 0, 0, path);
    const bool written = owu_ObjectDescriptionWriter().writeFile(m_currentObject, path);
    gdc::showMessage(written ? L"TANKEXPORT_OK" : L"TANKEXPORT_NOTOK");
}
