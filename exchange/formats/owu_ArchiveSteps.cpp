#include "owu_ArchiveSteps.h"

#include "PError.h"

#include "owu_Zip.h"

#include "ErpWaitDisplay.h"
#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_UcString.h"

#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace owu_ArchiveSteps {

vc_String databasePart(const vc_String& name)
{
    const std::wstring& text = name.wstr();
    return vc_String(text.substr(0, text.find(L'@')));
}

vc_String baseName(const vc_String& part, bool customerNaming)
{
    if (!customerNaming)
        return part;
    const vc_TokenString words(vc_String(win::UpperCase(part.wstr())), vc_String(L".PRJ_"));
    const int count = words.wordNumber();
    if (count < 1)
        return part;
    const std::size_t keep = words.word(count - 1).wstr().size() + 4;
    return vc_String(part.wstr().substr(0, keep));
}

bool isPlainFolderName(const vc_String& name)
{
    const std::wstring& text = name.wstr();
    return !text.empty() && text != L"." && text != L".." && text.find_first_of(L"\\/") == std::wstring::npos &&
           !(text.size() > 1 && text[1] == L':');
}

vc_String tempFile(const wchar_t* name)
{
    return vc_String(win::JoinPath(vc_Environment::tempPath().wstr(), name));
}

bool readLines(const vc_String& path, std::vector<std::wstring>& lines)
{
    lines.clear();
    std::string bytes;
    if (!win::ReadFileBytes(win::ToNativePath(path.wstr()), bytes, 1 << 24))
        return false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.push_back(win::FromOsPath(bytes.substr(start, stop - start)));
        start = end + 1;
    }
    return true;
}

void writeError(const wchar_t* key, const char* unit, int line)
{
    const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr() + L"  ( " + vc_String(unit).wstr() +
                              L" / " + std::to_wstring(line) + L" )";
    zel_ReportScope errors;
    if (errors)
        errors->writeErrorFile(text.c_str());
}

bool isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except, const char* unit)
{
    ow_Database& db = theDatabase();
    PLinkVstr found;
    try {
        ow_DirtyHelper guard;
        found = PClassObject<zel_PropertyObject>::Pointer()->select(
            db.systemDbName().asAsciiChar(), 1,
            PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DB")));
    } catch (const PError&) {
        reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), unit, __LINE__);
        return false;
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        try {
            auto* object = static_cast<zel_PropertyObject*>(found[i].get());
            if (object == nullptr || object == except ||
                !object->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
                continue;
            if (win::EqualsNoCase(object->name().asWChar(), name.wstr()))
                return true;
        } catch (const PError&) {
            reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), unit,
                                      __LINE__);
        }
    }
    return false;
}

bool assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName, vc_String& errorText, const char* unit)
{
    if (entry == nullptr)
        return false;
    try {
        zel_PropertyObject* group = nullptr;
        {
            ow_DirtyHelper guard;
            const PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(
                theDatabase().systemDbName().asAsciiChar(), 1,
                PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DBGP")));
            const std::string wanted = groupName.copyAsUTF8();
            for (std::size_t i = 0; i < found.size() && group == nullptr; ++i) {
                auto* candidate = static_cast<zel_PropertyObject*>(found[i].get());
                if (candidate != nullptr && vc_String(candidate->name().asWChar()).copyAsUTF8() == wanted)
                    group = candidate;
            }
        }
        if (group == nullptr) {
            errorText = zel_LangInterface::langStr(L"ERR_ARCHIV_FOLDER_NOT_FOUND");
            return false;
        }
        group->addSubObject(entry, ow_LinkKind::STRUCTURE);
        zel_OwnedProperty value(entry, zel_UcString(L"P_archiveDbName"));
        if (value) {
            value->setValue(zel_UcString(L""));
            entry->setProperty(value.get(), true);
            value.reset();
        } else {
            entry->setPropertyText(vc_String(L"P_archiveDbName"), vc_String(), false);
        }
        return true;
    } catch (const PError&) {
        reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), unit, __LINE__);
        return false;
    }
}

bool extractDatabaseFile(const vc_String& zipFile, vc_String& databaseFile, const char* unit)
{
    CZip zip;
    if (!zip.unzip(zipFile, false)) {
        // The caller only says that the database file could not be unpacked;
        // the error file says why, with the entry it concerns.
        std::wstring text = zel_LangInterface::langStr(zip.errorKey()).wstr();
        if (!zip.errorEntry().isEmpty())
            text += L": " + zip.errorEntry().wstr();
        text += L"  ( " + vc_String(unit).wstr() + L" / " + std::to_wstring(__LINE__) + L" )";
        zel_ReportScope errors;
        if (errors)
            errors->writeErrorFile(text.c_str());
        return false;
    }
    zip.firstExtractedFile(databaseFile);
    return true;
}

bool readFirstLine(const vc_String& path, vc_String& line)
{
    std::vector<std::wstring> lines;
    if (!readLines(path, lines))
        return false;
    line = vc_String(lines.empty() ? std::wstring() : vc_trimmed(lines.front(), L" \t\r\n"));
    return true;
}

vc_String findProjectFilesFolder(const vc_String& archiveFolder)
{
    const std::wstring folder = win::ToNativePath(archiveFolder.wstr());
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*.*")))
        if (entry.isDirectory && !entry.isSymbolicLink)
            return vc_String(win::JoinPath(archiveFolder.wstr(), entry.name));
    return vc_String();
}

namespace files_cpp {

// The path with "/" as separator, for comparing paths written either way.
std::wstring slashed(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

// A network path (\\server\share\...) has no drive; such files stay alone.
bool isNetworkPath(const std::wstring& path)
{
    return path.size() > 1 && win::IsPathSeparator(path[0]) && win::IsPathSeparator(path[1]);
}

// Copies one archived project file over the document's file; the target must
// lie in the project folder, the source in the project-files folder, and
// neither may be reached through a link.
bool copyProjectFile(const std::wstring& filesFolder, const std::wstring& projectFolder, const std::wstring& filePath)
{
    // The part below the project folder, without its leading separator.
    const std::wstring relative = filePath.substr(projectFolder.size() + 1);
    const std::wstring source = win::ConfinePath(win::ToNativePath(filesFolder), relative);
    const std::wstring target = win::ConfinePath(win::ToNativePath(projectFolder), relative);
    if (source.empty() || target.empty())
        return false;
    const std::wstring parent = target.substr(0, target.find_last_of(L'/'));
    if (!createDirectoryPath(vc_String(parent)) || ow_FileUtil::isSymbolicLink(vc_String(target)) ||
        ow_FileUtil::isSymbolicLink(vc_String(source)) || !win::FileExists(source))
        return false;
    if (!win::CopyFile(source, target, false))
        return false;
    ow_FileUtil::setReadOnly(vc_String(target), false);
    return true;
}

}  // namespace files_cpp

using namespace files_cpp;

bool adjustProjectFiles(const vc_String& archiveFolder, const vc_String& databaseName, const char* unit,
                        const std::function<void()>& connected)
{
    const vc_String filesFolder = findProjectFilesFolder(archiveFolder);
    ow_Database& db = theDatabase();
    if (!db.connectDatabase(databaseName)) {
        db.disconnectDatabase(databaseName);
        return false;
    }
    if (connected)
        connected();
    bool ok = true;
    ErpWaitDisplay::begin(L"ADJUSTING_PROJECT_FILES");
    try {
        PLinkVstr roots;
        PLinkVstr documents;
        {
            ow_DirtyHelper guard;
            roots = PClassObject<zel_RootProject>::Pointer()->select(databaseName.asAsciiChar(), 0, PPredicate());
            documents = PClassObject<ow_Document>::Pointer()->select(databaseName.asAsciiChar(), 1, PPredicate());
        }
        auto* root = roots.size() > 0 ? static_cast<zel_RootProject*>(roots[0].get()) : nullptr;
        if (root == nullptr) {
            writeError(L"ERR_NO_ROOT_PROJECT_FOUND", unit, __LINE__);
            ok = false;
        } else {
            const std::wstring projectFolder =
                slashed(win::JoinPath(vc_Environment::prjPath().wstr(), root->getPath().asWChar()));
            const std::size_t count = documents.size();
            for (std::size_t i = 0; i < count; ++i) {
                ErpWaitDisplay::step(L"ADJUSTING_PROJECT_FILES", static_cast<int>((15 / count) * i));
                auto* document = static_cast<ow_Document*>(documents[i].get());
                if (document == nullptr)
                    continue;
                zel_UcString path;
                document->getFilePath(path);
                const std::wstring filePath = slashed(path.asWChar());
                if (filePath.empty() || isNetworkPath(path.asWChar()) || document->hasNoFile())
                    continue;
                // Only files below the project folder come from the archive.
                if (filePath.size() <= projectFolder.size() ||
                    !win::EqualsNoCase(filePath.substr(0, projectFolder.size()), projectFolder) ||
                    filePath[projectFolder.size()] != L'/')
                    continue;
                if (!copyProjectFile(slashed(filesFolder.wstr()), projectFolder, filePath))
                    writeError(L"ERR_FAILED_TO_COPY_ARCHIV_PROJECT_FILE", unit, __LINE__);
                if (document->storeFileInDatabase())
                    win::DeleteFile(win::ToNativePath(filePath));
            }
            zel_OwnedProperty expiry(root, zel_UcString(L"P_expirationDate"));
            if (expiry) {
                expiry->setValue(zel_UcString(L""));
                root->setProperty(expiry.get(), true);
            }
        }
    } catch (const PError&) {
        reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), unit, __LINE__);
        ok = false;
    } catch (...) {
        // Any other failure ends the adjustment too: the wait display closes
        // and the database is disconnected as after a database error.
        ok = false;
    }
    ErpWaitDisplay::end(L"WAIT_READY");
    db.disconnectDatabase(databaseName);
    return ok;
}

bool needsProjectUpdate(const vc_TokenString& lastChange, const vc_String& zipFile)
{
    if (lastChange.isEmpty() || zipFile.isEmpty())
        return true;
    struct stat info {};
    if (::stat(win::ToOsPath(win::ToNativePath(zipFile.wstr())).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    const std::wstring day = vc_trimmed(lastChange.word(0).wstr(), L" \t\r\n");
    const std::wstring month = vc_trimmed(lastChange.word(1).wstr(), L" \t\r\n");
    const std::wstring year = vc_trimmed(lastChange.word(2).wstr(), L" \t\r\n");
    if (day.empty() || month.empty() || year.empty())
        return true;
    std::tm limit{};
    try {
        limit.tm_mday = std::stoi(day);
        limit.tm_mon = std::stoi(month) - 1;
        limit.tm_year = std::stoi(year) - 1900;
    } catch (const std::exception&) {
        return true;
    }
    limit.tm_hour = 23;
    limit.tm_min = 59;
    limit.tm_sec = 59;
    limit.tm_isdst = -1;
    const std::tm asked = limit;
    const std::time_t end = std::mktime(&limit);
    // mktime carries an impossible day into the next month; such a date is no date.
    if (end == static_cast<std::time_t>(-1) || limit.tm_mday != asked.tm_mday || limit.tm_mon != asked.tm_mon ||
        limit.tm_year != asked.tm_year)
        return true;
    // Written later than the last second of that day: made from the current model.
    return !(info.st_mtime > end);
}

}  // namespace owu_ArchiveSteps
