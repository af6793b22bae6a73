// ow_DocuGroup: its construction and stored layout, its folder path and the care of its folder on disk.

#include "ow_DocuGroup.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

constexpr const char* kGroupUnit = "ow_DocuGroup";

// Set around the renames makeFolderUnique makes: they neither check other groups nor touch the disk.
std::atomic<bool> g_internalChange{false};

void showInfo(const wchar_t* key, const std::wstring& argument = std::wstring())
{
    vc_String text = zel_LangInterface::langStr(vc_String(key));
    if (!argument.empty())
        text = placeArgument(text, vc_String(argument));
    // A message for the user: the program's error manager shows it in a box.
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.asWChar());
}

struct InternalChange {
    InternalChange() { g_internalChange = true; }
    ~InternalChange() { g_internalChange = false; }
};

}  // namespace

// A document group joins no project by itself: whoever files it decides where it goes. It is one by its type
// code (the project's groups are found by it) and its kind code 9.
ow_DocuGroup::ow_DocuGroup() : zel_WorldObject(false)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_DocuGroup>::Pointer()->vppConstruct(this);
    setType("VCS-DGRP");
    setKindCode(9);
}

ow_DocuGroup::ow_DocuGroup(_V_ACT* act) : zel_WorldObject(act) {}

ow_DocuGroup::~ow_DocuGroup() noexcept(false) {}

ow_DocuGroup* ow_DocuGroup::parentGroup()
{
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i) {
        ow_DocuGroup* group = nullptr;
        ow_model::guardAccess(this, kGroupUnit, __LINE__,
                              [&] { group = dynamic_cast<ow_DocuGroup*>(pStructureObjects.relative(i)); });
        if (group && group != this)
            return group;
    }
    return nullptr;
}

zel_UcString ow_DocuGroup::getFilePath()
{
    auto* project = dynamic_cast<zel_Project*>(this->project());
    if (!project)
        return zel_UcString(L"");
    // Groups above, at most as deep as a tree of groups can sensibly be (a loop of links ends here).
    std::vector<ow_DocuGroup*> chain{this};
    for (ow_DocuGroup* above = parentGroup(); above && chain.size() < 256; above = above->parentGroup()) {
        if (std::find(chain.begin(), chain.end(), above) != chain.end())
            break;
        chain.push_back(above);
    }
    std::wstring path = project->getProjectPath().asWChar();
    while (!path.empty() && win::IsPathSeparator(path.back()))
        path.pop_back();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        zel_OwnedProperty folder(*it, (*it)->zel_WorldObject::getProperty(zel_UcString(L"FOLDER")));
        if (!folder)
            continue;
        const std::wstring name = folder->value().asWChar();
        folder.reset();
        // A stored name that is no single folder (from older data) is not followed out of the project folder.
        if (isSingleFolderName(name))
            path += L"\\" + name;
    }
    // Nor through a folder that is a symbolic link to elsewhere: the folder is what the disk resolves it to.
    return zel_UcString(ow_FileUtil::confinedPath(project->getProjectPath().asWChar(), path).c_str());
}

zel_Property* ow_DocuGroup::getProperty(const zel_UcString& name)
{
    if (std::wstring(name.asWChar()) == L"P_filepath") {
        if (auto* project = dynamic_cast<zel_Project*>(this->project())) {
            const std::wstring path = getFilePath().asWChar();
            const std::wstring separator = std::wstring(project->getParentFolder().asWChar()) + L"\\";
            std::wstring value;
            const std::size_t at = path.find(separator);
            if (at != std::wstring::npos) {
                const std::size_t start = at + separator.size();
                const std::size_t next = path.find(separator, start);
                value = path.substr(start, next == std::wstring::npos ? std::wstring::npos : next - start);
            }
            return new zel_Property("P_filepath", value.c_str(), this);
        }
    }
    return zel_WorldObject::getProperty(name);
}

bool ow_DocuGroup::areAllDocumentsInDatabase()
{
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        zel_WorldObject* object = nullptr;
        ow_model::guardAccess(this, kGroupUnit, __LINE__, [&] { object = pWorldObjects.relative(i); });
        if (auto* group = dynamic_cast<ow_DocuGroup*>(object)) {
            if (group != this && !group->areAllDocumentsInDatabase())
                return false;
        } else if (auto* document = dynamic_cast<ow_Document*>(object)) {
            if (!document->hasNoFile())
                return false;
        }
    }
    return true;
}

bool ow_DocuGroup::projectGroups(vc_Collection<zel_PropertyObject>& groups)
{
    auto* current = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (!current)
        return false;
    const zel_TokenString code(zel_String("VCS-DGRP"), ";");
    vc_Collection<zel_PropertyObject> found;
    current->collectObjectsOfTypes(code, found);
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i) != this && dynamic_cast<ow_DocuGroup*>(found.at(i)))
            groups.append(found.at(i));
    return true;
}

int ow_DocuGroup::setProperty(zel_Property* value, bool recalculate)
{
    if (!value)
        return SET_NO_SUCH_PROPERTY;
    const std::string name = value->name().asChar();
    const bool folderName = name == "FOLDER";
    const bool internal = g_internalChange;
    std::wstring oldPath;
    std::wstring oldValue;
    if (folderName) {
        std::wstring wanted = value->value().asWChar();
        if (!wanted.empty() && wanted.back() == L'.') {
            zel_Property shorter(*value);
            wanted.pop_back();
            shorter.setValue(wanted.c_str());
            return setProperty(&shorter, true);
        }
        if (wanted.empty() || !areAllDocumentsInDatabase()) {
            // A run that must not stop for messages (the silent refreshes) refuses without a word.
            if (!ow_KernelState::instance().isRefreshing())
                showInfo(L"SYSINFO_DIRPATH_NOTCHANGED");
            return SET_NOT_STORED;
        }
        if (!ow_FileUtil::isValidFolderName(vc_String(wanted)) || !isSingleFolderName(wanted)) {
            showInfo(L"SYSINFO_FOLDER_NOTCHANGED");
            return SET_NOT_STORED;
        }
        oldPath = getFilePath().asWChar();
        oldValue = getPropertyValue(L"FOLDER").wstr();
        if (!internal && ow_GlobalContext::instance().currentProject()) {
            const std::size_t slash = oldPath.rfind(L'\\');
            const std::wstring newPath =
                (slash == std::wstring::npos ? std::wstring() : oldPath.substr(0, slash + 1)) + wanted;
            vc_Collection<zel_PropertyObject> groups;
            bool taken = false;
            try {
                projectGroups(groups);
                for (uint32_t i = 0; i < groups.count() && !taken; ++i)
                    taken =
                        win::EqualsNoCase(static_cast<ow_DocuGroup*>(groups.at(i))->getFilePath().asWChar(), newPath);
            } catch (...) {
                taken = false;
            }
            if (taken)
                return SET_NOT_STORED;
        }
    }
    int result = zel_WorldObject::setProperty(value, recalculate);
    if (name != "P_viewstring" && (result == 0 || result == 2))
        getDatabaseMgr()->getDatabase()->rememberObject(this, false);
    if (!folderName || internal || result != 2)
        return result;

    // The folder on disk follows the name. A folder that is not there yet is made later by createFolder;
    // one that cannot be moved keeps its name, and the change is undone.
    // A group that had no folder name of its own (a new one) stood for the folder above it: that folder is
    // not the group's to move (it would be moved into itself).
    const std::wstring newPath = getFilePath().asWChar();
    if (oldPath.empty() || oldPath == newPath || !isSingleFolderName(oldValue) || !win::DirectoryExists(oldPath))
        return result;
    if (win::MoveFile(oldPath, newPath, false))
        return result;
    showInfo(L"SYSINFO_FOLDER_NOTMOVED", oldPath);
    zel_Property back("FOLDER", oldValue.c_str(), this);
    {
        InternalChange guard;
        zel_WorldObject::setProperty(&back, recalculate);
    }
    return SET_NOT_STORED;
}

bool ow_DocuGroup::makeFolderUnique()
{
    auto* current = ow_GlobalContext::instance().currentProject();
    if (!current || project() != current)
        return false;
    zel_OwnedProperty folder(this, zel_WorldObject::getProperty(zel_UcString(L"FOLDER")));
    if (!folder)
        return false;
    const std::wstring base = folder->value().asWChar();
    folder.reset();
    try {
        vc_Collection<zel_PropertyObject> groups;
        projectGroups(groups);
        std::wstring path = getFilePath().asWChar();
        // A path refused for leading out of the project folder is shared with no group: numbering the name
        // would not bring it back.
        for (unsigned n = 1; n < 100000 && !path.empty(); ++n) {
            bool taken = false;
            for (uint32_t i = 0; i < groups.count() && !taken; ++i)
                taken = win::EqualsNoCase(static_cast<ow_DocuGroup*>(groups.at(i))->getFilePath().asWChar(), path);
            if (!taken)
                break;
            zel_Property numbered("FOLDER", (base + L"_" + std::to_wstring(n)).c_str(), this);
            int stored = SET_NO_SUCH_PROPERTY;
            {
                InternalChange guard;
                stored = setProperty(&numbered, true);
            }
            // A refused name (a document below still has its file on disk) is refused for every number: the
            // path stays shared rather than the numbering running on without end.
            if (stored != SET_STORED)
                break;
            path = getFilePath().asWChar();
        }
    } catch (...) {
        // The name stays as far as it got.
    }
    return true;
}

int ow_DocuGroup::prepareFolder()
{
    return makeFolderUnique() ? 1 : 0;
}

bool ow_DocuGroup::isPathShared()
{
    auto* current = ow_GlobalContext::instance().currentProject();
    if (!current || project() != current || getPropertyValue(L"FOLDER").isEmpty())
        return false;
    try {
        vc_Collection<zel_PropertyObject> groups;
        projectGroups(groups);
        const std::wstring path = getFilePath().asWChar();
        for (uint32_t i = 0; i < groups.count(); ++i)
            if (win::EqualsNoCase(static_cast<ow_DocuGroup*>(groups.at(i))->getFilePath().asWChar(), path))
                return true;
    } catch (...) {
    }
    return false;
}

bool ow_DocuGroup::createFolder(bool recurse, bool keepName)
{
    const bool create = keepName || makeFolderUnique();
    if (recurse) {
        for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
            ow_DocuGroup* group = nullptr;
            ow_model::guardAccess(this, kGroupUnit, __LINE__,
                                  [&] { group = dynamic_cast<ow_DocuGroup*>(pWorldObjects.relative(i)); });
            if (group && group != this)
                group->createFolder(recurse, keepName);
        }
    }
    if (!create)
        return true;
    const zel_UcString path = getFilePath();
    if (path.length() == 0)
        return false;
    const bool created = ow_FileUtil::createDirectoryPath(vc_String(path.asWChar()));
    if (zel_OwnedProperty old{this, zel_WorldObject::getProperty(zel_UcString(L"P_oldfilepath"))}) {
        old->setValue(path);
        setProperty(old.get(), true);
    } else {
        setPropertyText(vc_String(L"P_oldfilepath"), vc_String(path.asWChar()), false);
    }
    vc_TokenString folders(vc_String(), vc_String(L"|"));
    vc_TokenString visibility(vc_String(), vc_String(L"|"));
    vc_TokenString readOnly(vc_String(), vc_String(L"|"));
    collectFolderAccessLists(folders, visibility, readOnly);
    ow_FileUtil::createFoldersWithRights(folders, visibility, readOnly);
    return created;
}

void ow_DocuGroup::collectFolderAccessLists(vc_TokenString& folders, vc_TokenString& visibility,
                                            vc_TokenString& readOnly)
{
    collectFolderAccessLists(dynamic_cast<zel_Project*>(project()), this, this, folders, visibility, readOnly);
}

void ow_DocuGroup::collectFolderAccessLists(zel_Project* project, ow_DocuGroup* group, zel_PropertyObject* aclOwner,
                                            vc_TokenString& folders, vc_TokenString& visibility,
                                            vc_TokenString& readOnly)
{
    if (!project)
        return;
    auto add = [&](const std::wstring& folder, const std::wstring& sids, const std::wstring& readOnlySids) {
        folders.addWord(vc_String(folder));
        visibility.addWord(vc_String(sids));
        readOnly.addWord(vc_String(readOnlySids));
    };
    if (zel_RootProject* root = project->getRootProject())
        add(win::JoinPath(vc_Environment::prjPath().wstr(), root->getPath().asWChar()), L"", L"");
    // The paths as they are: a folder on disk is found only under its own name.
    add(project->getProjectPath().asWChar(), securityIdsOf(project->getPropertyValue(L"P_acl")),
        securityIdsOf(project->getPropertyValue(L"P_access")));
    // The group and those above it, outermost first, so that each folder comes after its parent.
    std::vector<ow_DocuGroup*> chain;
    for (ow_DocuGroup* above = group; above && chain.size() < 256; above = above->parentGroup()) {
        if (std::find(chain.begin(), chain.end(), above) != chain.end())
            break;
        chain.insert(chain.begin(), above);
    }
    const std::wstring ownSids = aclOwner ? securityIdsOf(aclOwner->getPropertyValue(L"P_acl")) : std::wstring();
    for (ow_DocuGroup* each : chain) {
        const vc_String aclSids = each->getPropertyValue(L"P_aclsid");
        add(each->getFilePath().asWChar(), aclSids.isEmpty() ? ownSids : aclSids.wstr(),
            each->getPropertyValue(L"P_accessid").wstr());
    }
}

std::wstring ow_DocuGroup::securityIdsOf(const vc_String& userIds)
{
    std::wstring result;
    const std::wstring ids = userIds.wstr();
    std::size_t start = 0;
    while (start <= ids.size()) {
        std::size_t end = ids.find(L';', start);
        if (end == std::wstring::npos)
            end = ids.size();
        const std::wstring uid = ids.substr(start, end - start);
        if (!uid.empty()) {
            zel_UcString windowsId;
            ow_GlobalContext::instance().userWindowsId(zel_UcString(uid.c_str()), windowsId);
            std::wstring sid = windowsId.asWChar();
            // The table may keep the whole "<>"-separated account; the security id is its second word.
            const std::size_t mark = sid.find(L"<>");
            if (mark != std::wstring::npos) {
                const std::size_t next = sid.find(L"<>", mark + 2);
                sid = sid.substr(mark + 2, next == std::wstring::npos ? std::wstring::npos : next - mark - 2);
            }
            if (!sid.empty())
                result += (result.empty() ? L"" : L";") + sid;
        }
        start = end + 1;
    }
    return result;
}

int ow_DocuGroup::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || !prepareChange() || !object->prepareChange())
        return 0;
    const int result = zel_WorldObject::removeSubObject(object, linkKind);
    if (result)
        if (auto* group = dynamic_cast<ow_DocuGroup*>(object))
            group->makeFolderUnique();
    noteChangeDone();
    object->noteChangeDone();
    return result;
}

int ow_DocuGroup::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DocuGroup> p(obj);
    ow_DocuGroup* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DocuGroup>::Pointer(), 40);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DocuGroup, 84)
