// Files and folders dropped onto a tree object become document groups and
// documents of its project: a folder a group (type "VCS-DGRP") with its own
// folder on disk, a file a document of the type the template files give for
// its extension, whose file is copied into the folder of the object it goes
// below and, when the user agrees, handed over to the document-management
// system.
#include "zel_TreeView.h"

#include "PError.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_FileDropSource.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TreeControl.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace zel_TreeView_filedrop_cpp {

constexpr const char* kUnit = "ITREVIEW";

// The folder on disk of an object that takes dropped entries, ending in
// "\"; empty for any other object.
std::wstring folderOf(zel_PropertyObject* object)
{
    std::wstring folder;
    if (auto* project = dynamic_cast<zel_Project*>(object))
        folder = project->getProjectPath().asWChar();
    else if (auto* group = dynamic_cast<ow_DocuGroup*>(object))
        folder = group->getFilePath().asWChar();
    else
        return std::wstring();
    if (folder.empty())
        return folder;
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    ow_FileUtil::createDirectoryPath(vc_String(folder.c_str()));
    return folder;
}

// A dropped entry as the file system names it, and a name of it back:
// names that are not UTF-8 keep their bytes (a wide conversion of the
// library's would refuse them and end the drop).
std::filesystem::path osPath(const std::wstring& path)
{
    return std::filesystem::path(win::ToOsPath(path));
}
std::wstring wideName(const std::filesystem::path& path)
{
    return win::FromOsPath(path.native());
}

// The key of a folder of the dropped entries: its path ending in "/".
std::wstring folderKey(const std::filesystem::path& folder)
{
    std::wstring key = wideName(folder);
    if (key.empty() || key.back() != L'/')
        key += L'/';
    return key;
}

// The last part of a path of the system ("\\" or "/" before it).
std::wstring lastPart(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The look-up hands out a copy of the value, released here.
bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    return true;
}

// Entries of the file system: a regular file is copied to its destination,
// which must not be a link; links and anything else are refused.
class PathSource : public zel_FileDropSource {
public:
    explicit PathSource(const std::vector<std::wstring>& entries) : m_entries(entries) {}
    std::wstring filePath(int index) override { return m_entries.at(static_cast<std::size_t>(index)); }
    bool copyFile(int index, const std::wstring& destination) override
    {
        return ow_FileUtil::copyRegularFile(m_entries.at(static_cast<std::size_t>(index)),
                                            win::ToNativePath(destination));
    }

private:
    const std::vector<std::wstring>& m_entries;
};

// What the template files give for an extension; the property pairs are
// the reader's and go with this.
struct DocumentType {
    vc_String type;
    vc_String application;
    vc_String viewType;
    vc_Collection<vc_TokenString> pairs;
    DocumentType() = default;
    DocumentType(const DocumentType&) = delete;
    DocumentType& operator=(const DocumentType&) = delete;
    ~DocumentType()
    {
        for (std::uint32_t i = 0; i < pairs.count(); ++i)
            delete pairs.at(i);
    }
};

// Sets the value of the name, adding it when the object has none.
void setValue(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    if (!object->setPropertyValue(vc_String(name), text.c_str()))
        object->setPropertyText(vc_String(name), vc_String(text.c_str()), false);
}

// The folders of the access lists made with their rights, once per folder
// and run.
void applyGroupAccess(ow_DocuGroup* group)
{
    vc_TokenString folders(vc_String(), vc_String(L"|"));
    vc_TokenString visibility(vc_String(), vc_String(L"|"));
    vc_TokenString readOnly(vc_String(), vc_String(L"|"));
    group->collectFolderAccessLists(folders, visibility, readOnly);
    ow_FileUtil::createFoldersWithRights(folders, visibility, readOnly);
}

// Gives a new drawing its three graphic keys of the view type and binds the
// drawing file to it; false when the file belongs to another drawing of
// the database already.
bool bindDrawing(zel_CadDrawing* drawing, const vc_String& viewType, const std::wstring& dest)
{
    vc_Collection<zel_GraphicKey> keys;
    for (const wchar_t* reality : {L"SYMBOL", L"2D", L"3D"})
        keys.append(new zel_GraphicKey(zel_UcString(L""), zel_UcString(reality), zel_String(viewType.asChar())));
    drawing->setGraphicKeys(keys);
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        delete keys.at(i);
    ow_Database& db = theDatabase();
    return giu_ReportUtil::registerDrawingFile(vc_String(dest.c_str()), db.databaseNameOf(drawing),
                                               vc_String(db.loidText(drawing).asChar())) != 0;
}

}  // namespace zel_TreeView_filedrop_cpp

namespace ztd = zel_TreeView_filedrop_cpp;

void zel_TreeView::insertDroppedFiles(zel_PropertyObject* target, int count, zel_FileDropSource* source)
{
    if (target == nullptr || source == nullptr || count < 0)
        return;
    // A network entry stands for its project, opened for the drop and
    // closed again at its end.
    ow_DbNetwork* network = dynamic_cast<ow_DbNetwork*>(target);
    if (network != nullptr) {
        zel_PropertyObject* opened = ow_DbNetwork::openProject(network);
        if (opened == nullptr)
            return;
        if (dynamic_cast<zel_WorldObject*>(opened) == nullptr) {
            ow_DbNetwork::closeProject(network);
            return;
        }
        target = opened;
    }
    auto* project = dynamic_cast<zel_Project*>(target->project());
    // The session's object manager, opened from the definition database
    // when no command has needed it yet.
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    if (project == nullptr || manager == nullptr || ztd::folderOf(target).empty()) {
        if (network != nullptr)
            ow_DbNetwork::closeProject(network);
        return;
    }
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    const bool editNew = settings::ShowObjectEditorOnNew.on();
    std::map<std::wstring, zel_PropertyObject*> folders;
    if (count >= 1)
        folders[ztd::folderKey(ztd::osPath(source->filePath(0)).parent_path())] = target;
    {
        zel_CommandActionScope scope(L"OBJECT_INSERT", target);
        zel_UpdateManager* updates = zel_UpdateManager::instance();
        updates->holdUpdates(true);
        // Each folder gets its rights once in this drop.
        ow_KernelState::instance().resetHandledFiles();
        zel_PropertyObject* parent = nullptr;
        std::wstring folder;
        ow_FileUtil files;
        bool handOverAsked = false;
        bool handOver = false;
        try {
            for (int i = 0; i < count; ++i) {
                const std::filesystem::path dropped = ztd::osPath(source->filePath(i));
                const std::wstring file = ztd::wideName(dropped.filename());
                const auto mapped = folders.find(ztd::folderKey(dropped.parent_path()));
                if (file.empty() || mapped == folders.end() || mapped->second == nullptr)
                    continue;
                if (mapped->second != parent) {
                    const std::wstring parentFolder = ztd::folderOf(mapped->second);
                    if (parentFolder.empty())
                        continue;
                    parent = mapped->second;
                    folder = parentFolder;
                }
                std::error_code error;
                const bool isFolder = std::filesystem::is_directory(dropped, error);
                ztd::DocumentType kind;
                if (isFolder) {
                    kind.type = vc_String(L"VCS-DGRP");
                } else {
                    std::wstring ext = ztd::wideName(dropped.extension());
                    if (!ext.empty() && ext.front() == L'.')
                        ext.erase(0, 1);
                    kind.type = files.documentTypeForExtension(vc_String(ext.c_str()), kind.application, kind.pairs,
                                                               kind.viewType);
                }
                if (kind.type.isEmpty())
                    continue;
                const std::wstring dest =
                    project->makeUniqueDocumentFileName(vc_String((folder + file).c_str()), nullptr).wstr();
                if (!isFolder) {
                    if (!source->copyFile(i, dest))
                        continue;
                    kind.pairs.append(
                        new vc_TokenString(vc_String((L"DESCRIPTION_1:" + file).c_str()), vc_String(L":")));
                }
                zel_WorldObject* made = manager->createObject(kind.type.asWChar());
                if (made == nullptr)
                    continue;
                if (made->project() != project)
                    project->addWorldObject(made);
                if (isFolder) {
                    parent->addSubObject(made, ow_LinkKind::STRUCTURE);
                    if (ztd::hasProperty(made, L"FOLDER"))
                        made->setPropertyValue(vc_String(L"FOLDER"), ztd::lastPart(dest).c_str());
                    folders[ztd::folderKey(dropped)] = made;
                    if (auto* group = dynamic_cast<ow_DocuGroup*>(made))
                        ztd::applyGroupAccess(group);
                    continue;
                }
                const bool drawing = kind.type == vc_String(L"CadDrawing");
                if (drawing) {
                    auto* cad = dynamic_cast<zel_CadDrawing*>(made);
                    if (cad != nullptr && !ztd::bindDrawing(cad, kind.viewType, dest)) {
                        delete made;
                        continue;
                    }
                }
                if (kind.type != vc_String(L"ZEL-RDOC"))
                    made->setName(zel_UcString(dest.c_str()));
                made->setPropertyValue(vc_String(L"P_filename"), dest.c_str());
                if (!made->setPropertyValue(vc_String(L"APPLICATION_CD"), kind.application.asWChar()))
                    made->setPropertyText(vc_String(L"APPLICATION_CD"), kind.application, false);
                made->setPropertyValue(vc_String(L"VIEWTYPE"), kind.viewType.asWChar());
                for (std::uint32_t p = 0; p < kind.pairs.count(); ++p) {
                    const std::wstring pair = kind.pairs.at(p)->wstr();
                    const std::size_t colon = pair.find(L':');
                    if (colon == std::wstring::npos)
                        continue;
                    made->setPropertyValue(vc_String(pair.substr(0, colon).c_str()), pair.substr(colon + 1).c_str());
                }
                parent->addSubObject(made, ow_LinkKind::STRUCTURE);
                ow_GlobalContext::instance().markDataChanged();
                if (editNew && gui.mainView() != nullptr) {
                    updates->holdUpdates(false);
                    gui.mainView()->editObject(made, 1, 0);
                    updates->holdUpdates(true);
                }
                if (auto* document = dynamic_cast<ow_Document*>(made))
                    document->createFoldersWithRights();
                // The question comes with the first document of the drop and
                // holds for all of them.
                if (!handOverAsked) {
                    handOverAsked = true;
                    handOver = giu_ReportUtil::askHandOverToDms();
                }
                if (handOver)
                    giu_ReportUtil::handOverToDms(made, dest, drawing);
            }
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztd::kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(ztd::kUnit, __LINE__);
        }
        ow_KernelState::instance().resetHandledFiles();
        updates->holdUpdates(false);
    }
    if (network != nullptr)
        ow_DbNetwork::closeProject(network);
    gui.endBusy();
}

std::function<void(zel_TreeView&)>& zel_TreeView::fileDropInstaller()
{
    static std::function<void(zel_TreeView&)> install;
    return install;
}

void zel_TreeView::dropFilesAt(int x, int y, const std::vector<std::wstring>& entries)
{
    zel_PropertyObject* target = nullptr;
    if (m_treeControl != nullptr) {
        std::uint32_t flags = 0;
        target = m_treeControl->objectAt(x, y, flags);
    }
    if (target == nullptr)
        target = m_rootObject;
    ztd::PathSource source(entries);
    insertDroppedFiles(target, static_cast<int>(entries.size()), &source);
}
