// Source unit OPROJECT: the project's folder on disk and its paths: the root project, the folder name kept
// valid and unique within the database, and the creation of the folder.
//
// The folder lies below the environment's project path, in the folder of the root project (or of the
// database), and its last part is stored in the project. Names that come from property values or answers
// are one folder below that parent: a name that would reach another folder ("." or "..", or one with "/")
// is refused, so that no rename or creation ever works outside the projects' folders.

#include "zel_Project.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_ModelGuards.h"
#include "ow_TypeMaster.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_RootProject.h"

#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

const char kProjectFolderUnit[] = "OPROJECT";

// A silent or interactive folder check gives up after this many renames or answers.
constexpr int kMaxProjectFolderRounds = 100;

std::wstring replaceInFolderName(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A root path stays below the project path: relative, and without "." or ".." parts.
bool isContainedRootPath(const std::wstring& path)
{
    if (path.empty() || win::IsPathSeparator(path.front()) || path.find(L':') != std::wstring::npos)
        return false;
    std::wstring parts = path;
    for (auto& c : parts)
        if (c == L'/')
            c = L'\\';
    for (const std::wstring& part : vc_split(parts, L'\\'))
        if (part == L"." || part == L"..")
            return false;
    return true;
}

void reportRefusedFolderName(const std::wstring& name)
{
    zel_ReportScope report;
    const std::wstring text = L"The folder name \"" + name + L"\" would leave the project's folder; it is refused.";
    report->reportWithUser(text.c_str());
}

}  // namespace

// --- the root project ----------------------------------------------------------------------------------------

zel_RootProject* zel_Project::getRootProject()
{
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i) {
        zel_RootProject* root = nullptr;
        ow_model::guardAccess(this, kProjectFolderUnit, __LINE__, [&] {
            zel_WorldObject* major = pStructureObjects.relative(i);
            if (major && major->kindCode() == 6 && major->is_instance_of(PClassObject<zel_RootProject>::Pointer()))
                root = static_cast<zel_RootProject*>(major);
        });
        if (root)
            return root;
    }
    return nullptr;
}

zel_String zel_Project::getRootDatabaseName()
{
    zel_RootProject* root = getRootProject();
    return root ? root->getDBName() : zel_String();
}

zel_UcString zel_Project::databaseFolderName(const vc_String& database)
{
    std::wstring name = database.wstr();
    for (auto& c : name)
        if (!std::iswalnum(c))
            c = L'_';
    return zel_UcString(name.c_str());
}

// --- paths -------------------------------------------------------------------------------------------------------

zel_UcString zel_Project::getProjectPath()
{
    std::wstring base = vc_Environment::prjPath().wstr() + L"\\";
    ow_model::guardAccess(this, kProjectFolderUnit, __LINE__, [&] {
        const std::vector<std::wstring> parts = vc_split(pUcWholePath.asWChar(), L'\\');
        if (parts.size() > 1 && prepareChange()) {
            pUcWholePath = parts.back().c_str();
            noteChangeDone();
        }
        std::wstring parent;
        if (zel_RootProject* root = getRootProject()) {
            parent = root->getPath().asWChar();
            // A root path from a property value that would reach outside the project path is not followed.
            if (!isContainedRootPath(parent)) {
                reportRefusedFolderName(parent);
                parent = databaseFolderName(databaseName()).asWChar();
            }
        } else {
            parent = databaseFolderName(databaseName()).asWChar();
        }
        base += parent;
    });
    std::wstring folder = pUcWholePath.asWChar();
    // A stored name from older data that would reach another folder is not followed.
    if (!folder.empty() && !isSingleFolderName(folder)) {
        reportRefusedFolderName(folder);
        folder.clear();
    }
    return zel_UcString((base + L"\\" + folder).c_str());
}

zel_UcString zel_Project::getFolderName()
{
    const std::vector<std::wstring> parts = vc_split(getProjectPath().asWChar(), L'\\');
    return zel_UcString(parts.back().c_str());
}

zel_UcString zel_Project::getParentFolder()
{
    const std::wstring path = getProjectPath().asWChar();
    const std::size_t last = path.rfind(L'\\');
    return zel_UcString(path.substr(0, last == std::wstring::npos ? 0 : last).c_str());
}

// --- the folder name ------------------------------------------------------------------------------------------

void zel_Project::setFolderName(const zel_UcString& text)
{
    if (!prepareChange())
        return;
    std::wstring name = replaceInFolderName(text.asWChar(), L" ", L"_");
    name = replaceInFolderName(name, L"\\\\", L"\\");
    if (!name.empty() && name.back() == L'.')
        name.pop_back();
    name = vc_split(name, L'\\').back();
    // An empty name is made unique like any other; a name that reaches another folder is not taken.
    if (!name.empty() && !isSingleFolderName(name)) {
        reportRefusedFolderName(name);
        noteChangeDone();
        return;
    }
    std::set<std::wstring> used;
    ow_model::guardAccess(this, kProjectFolderUnit, __LINE__, [&] {
        ow_Database& db = theDatabase();
        vc_String dbName = db.databaseNameOf(this);
        if (dbName.isEmpty())
            dbName = db.projectDbName();
        if (dbName.isEmpty())
            return;
        PLinkVstr projects;
        {
            ow_DirtyHelper keepDirty;
            projects =
                PClassObject<zel_Project>::Pointer()->select(std::string(dbName.asChar()).c_str(), 0, PPredicate());
        }
        for (std::size_t i = 0; i < projects.size(); ++i) {
            ow_model::guardAccess(this, kProjectFolderUnit, __LINE__, [&] {
                auto* other = static_cast<zel_Project*>(projects[i].get());
                if (!other || other == this || !other->getRootProject())
                    return;
                vc_SSPCollection<zel_PersistentObject> done;
                other->refresh(done);
                used.insert(vc_upper(other->getPropertyValue(L"P_filepath").wstr()));
            });
        }
    });
    std::wstring candidate = name;
    for (int i = 1; used.count(vc_upper(candidate)) != 0; ++i)
        candidate = name + L"_" + std::to_wstring(i);
    pUcWholePath = candidate.c_str();
    noteChangeDone();
}

bool zel_Project::changeFolderName(const zel_UcString& text)
{
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        if (!static_cast<ow_Document*>(documents.at(i))->hasNoFile())
            return false;
    setFolderName(text);
    return true;
}

// --- the folder on disk ----------------------------------------------------------------------------------------

int zel_Project::checkProjectFolder(bool silent)
{
    std::vector<std::wstring> parts = vc_split(getProjectPath().asWChar(), L'\\');
    if (parts.size() >= 2)
        parts[parts.size() - 2] = databaseFolderName(databaseName()).asWChar();
    std::wstring path;
    for (std::size_t i = 0; i < parts.size(); ++i)
        path += (i ? L"\\" : L"") + parts[i];
    setFolderName(zel_UcString(path.c_str()));

    zel_OwnedProperty folder(this, zel_UcString(L"P_filepath"));
    if (!folder)
        return 0;
    int result = 1;
    // A new name is taken as the project's folder name only: what stands at the old path is not the project's
    // own (it arrived by paste or check-out), so nothing there is moved along.
    auto takeName = [&](const std::wstring& name) {
        setFolderName(zel_UcString(name.c_str()));
        folder->setValue(getFolderName());
        path = getProjectPath().asWChar();
    };
    if (silent) {
        for (int round = 0; ow_FileUtil::folderStatus(vc_String(path)) == -1; ++round) {
            const std::wstring before = getFolderName().asWChar();
            if (round == kMaxProjectFolderRounds) {
                result = 0;
                break;
            }
            takeName(std::wstring(folder->value().asWChar()) + L"_=");
            if (before == getFolderName().asWChar()) {
                result = 0;
                break;
            }
        }
    } else {
        for (int round = 0; fileExists(vc_String(path)); ++round) {
            zel_ReportScope report;
            if (round == kMaxProjectFolderRounds)
                break;
            if (report->askYesNo(zel_UcString(zel_LangInterface::langStr(vc_String(L"ASK_OVERWRITEDIR")).asWChar())))
                break;
            vc_String answer(folder->value().asWChar());
            const bool answered = report->askText(zel_LangInterface::langStr(vc_String(L"ASK_DIRNAME")), answer, 0);
            // An unchanged answer would ask the same again: it counts as no answer.
            if (!answered || answer.wstr() == folder->value().asWChar()) {
                report->showMessage(zel_LangInterface::langStr(vc_String(L"SYSWARNING_DIRNOTGEN")).asWChar());
                result = 0;
                break;
            }
            takeName(answer.wstr());
        }
    }
    return result;
}

bool zel_Project::createProjectFolder(bool silent)
{
    const int settled = checkProjectFolder(silent);
    const zel_UcString path = getProjectPath();
    if (!settled)
        return true;
    // A project without a folder name of its own would take the whole folder of its database.
    if (!isSingleFolderName(pUcWholePath.asWChar())) {
        reportRefusedFolderName(pUcWholePath.asWChar());
        return false;
    }
    const bool created = createDirectoryPath(vc_String(path.asWChar()));
    if (zel_OwnedProperty old{this, zel_UcString(L"P_oldfilepath")}) {
        old->setValue(path);
        setProperty(old.get(), true);
    } else {
        setPropertyText(vc_String(L"P_oldfilepath"), vc_String(path.asWChar()), false);
    }
    // The folder's rights, when an access-control client is there: the stored security identifiers, else
    // those of the users the project's lists name.
    const auto rightsOf = [&](const wchar_t* sids, const wchar_t* users) {
        const vc_String stored = getPropertyValue(sids);
        return vc_TokenString(stored.isEmpty() ? vc_String(ow_DocuGroup::securityIdsOf(getPropertyValue(users)))
                                               : stored,
                              vc_String(L"|"));
    };
    ow_FileUtil::createFoldersWithRights(vc_TokenString(vc_String(path.asWChar()), vc_String(L"|")),
                                         rightsOf(L"P_aclsid", L"P_acl"), rightsOf(L"P_accessid", L"P_access"));
    return created;
}

void zel_Project::refreshWithTypeMasters()
{
    vc_SSPCollection<zel_PersistentObject> done;
    zel_WorldObject::refresh(done);
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        if (!pTypeMasters[i].is_pinned())
            continue;
        ow_model::guardAccess(this, kProjectFolderUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->zel_PropertyObject::refresh(done);
        });
    }
}
