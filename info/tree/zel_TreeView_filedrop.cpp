// Files and folders dropped onto a tree object become document groups and
// documents of its project: a folder a group (type "VCS-DGRP") with its own
// folder on disk, a file a document whose file is copied into the folder
// of the object it goes below.
#include "zel_TreeView.h"

#include "PError.h"

#include "ow_DocuGroup.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_FileDropSource.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "giu_GuiContext.h"
#include "win_path.h"
#include "zel_TreeControl.h"

#include <filesystem>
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

// The key of a folder of the dropped entries: its path ending in "/".
std::wstring folderKey(const std::filesystem::path& folder)
{
    std::wstring key = folder.wstring();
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
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (value == nullptr)
        return false;
    object->deleteProperty(value);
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
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path from(m_entries.at(static_cast<std::size_t>(index)));
        const fs::path to(win::ToOsPath(destination));
        if (fs::is_symlink(from, error) || !fs::is_regular_file(from, error) || fs::is_symlink(to, error))
            return false;
        if (fs::exists(to, error) && !fs::is_regular_file(to, error))
            return false;
        return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
    }

private:
    const std::vector<std::wstring>& m_entries;
};

}  // namespace zel_TreeView_filedrop_cpp

namespace ztd = zel_TreeView_filedrop_cpp;

void zel_TreeView::insertDroppedFiles(zel_PropertyObject* target, int count, zel_FileDropSource* source)
{
    if (target == nullptr || source == nullptr || count < 0)
        return;
    auto* project = dynamic_cast<zel_Project*>(target->project());
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (project == nullptr || manager == nullptr || ztd::folderOf(target).empty())
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    std::map<std::wstring, zel_PropertyObject*> folders;
    if (count >= 1)
        folders[ztd::folderKey(std::filesystem::path(source->filePath(0)).parent_path())] = target;
    {
        zel_CommandActionScope scope(L"OBJECT_INSERT", target);
        zel_UpdateManager* updates = zel_UpdateManager::instance();
        updates->holdUpdates(true);
        zel_PropertyObject* parent = nullptr;
        std::wstring folder;
        try {
            for (int i = 0; i < count; ++i) {
                const std::filesystem::path dropped(source->filePath(i));
                const std::wstring file = dropped.filename().wstring();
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
                const wchar_t* type = isFolder ? L"VCS-DGRP" : L"ZEL-RDOC";
                const std::wstring dest =
                    project->makeUniqueDocumentFileName(vc_String((folder + file).c_str()), nullptr).wstr();
                if (!isFolder && !source->copyFile(i, dest))
                    continue;
                zel_WorldObject* made = manager->createObject(type);
                if (made == nullptr)
                    continue;
                if (made->project() != project)
                    project->addWorldObject(made);
                if (isFolder) {
                    parent->addSubObject(made, ow_LinkKind::STRUCTURE);
                    if (ztd::hasProperty(made, L"FOLDER"))
                        made->setPropertyValue(vc_String(L"FOLDER"), ztd::lastPart(dest).c_str());
                    folders[ztd::folderKey(dropped)] = made;
                    continue;
                }
                if (ztd::hasProperty(made, L"P_filename"))
                    made->setPropertyValue(vc_String(L"P_filename"), dest.c_str());
                made->setPropertyText(vc_String(L"DESCRIPTION_1"), vc_String(file.c_str()), false);
                parent->addSubObject(made, ow_LinkKind::STRUCTURE);
                ow_GlobalContext::instance().markDataChanged();
            }
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztd::kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(ztd::kUnit, __LINE__);
        }
        updates->holdUpdates(false);
    }
    gui.endBusy();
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
