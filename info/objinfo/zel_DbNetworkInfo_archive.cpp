// Source unit idbnet: archiving databases (moving their entries into the
// archive group), the no-automatic-archiving mark, and the restore of
// archived databases from their ZIP archives, for the standard and the
// customer archiving.
#include "zel_DbNetworkInfo.h"

#include "NameValueList.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_UserManager.h"
#include "owu_DefaultObjectUtil.h"
#include "owu_QbrArchiv.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_DbNetworkInfo_archive_cpp {

const char kUnit[] = "idbnet";

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

zel_InfoManager* mainView()
{
    return giu_GuiContext::instance().mainView();
}

void errorBox(const wchar_t* captionKey, const std::wstring& message)
{
    if (zel_InfoManager* view = mainView())
        view->errorBoxCaption(langText(captionKey).c_str(), L"%s", message);
}

// The request files lie in the temporary folder, where others may write.
// A request is taken only from a regular file (no link) of the user's own
// (or the system's) that nobody else may change. A file that is there but
// refused is named to the user with the reason, as the entry was offered
// for it and would otherwise do nothing; a missing file is no request.
bool isTrustedRequestFile(const wchar_t* fileName)
{
    const std::wstring path = win::JoinPath(vc_Environment::tempPath().wstr(), fileName);
    struct stat info {};
    if (::lstat(win::ToOsPath(win::ToNativePath(path)).c_str(), &info) != 0)
        return false;
    const wchar_t* reasonKey = nullptr;
    if (!S_ISREG(info.st_mode))
        reasonKey = L"ERR_RESTORE_REQUEST_NOT_A_FILE";
    else if (info.st_uid != ::geteuid() && info.st_uid != 0)
        reasonKey = L"ERR_RESTORE_REQUEST_OF_ANOTHER_USER";
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        reasonKey = L"ERR_RESTORE_REQUEST_WRITABLE_BY_OTHERS";
    if (reasonKey == nullptr)
        return true;
    if (zel_InfoManager* view = mainView())
        view->errorBoxCaption(langText(L"ERR_ARCHIV_RESTORE_FAILED").c_str(), langText(reasonKey).c_str(), path);
    return false;
}

bool mayRestore()
{
    const ow_UserManager& users = *ow_UserManager::instance();
    return users.isAdministrator() != 0 || users.mayImportArchive() != 0;
}

// The part of a requested name before its first ".prj"; the whole name
// when it has none.
vc_String baseNameOf(const vc_String& requested)
{
    const std::wstring text = requested.wstr();
    const std::size_t at = text.find(L".prj");
    return vc_String(at == std::wstring::npos ? text : text.substr(0, at));
}

// The wait dialog of one restore, finished and gone on every way out.
class RestoreWait {
public:
    RestoreWait() : m_wait(std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent()))
    {
        m_wait->open();
        m_wait->restorePlacement(true);
    }
    ~RestoreWait() { finish(); }
    RestoreWait(const RestoreWait&) = delete;
    RestoreWait& operator=(const RestoreWait&) = delete;
    void step(int number, const wchar_t* key)
    {
        if (m_wait)
            m_wait->setProgress(number, zel_LangInterface::langStr(key));
    }
    void finish()
    {
        if (!m_wait)
            return;
        m_wait->setProgress(100, zel_LangInterface::langStr(L"INFO_READY"));
        m_wait.reset();
    }

private:
    std::unique_ptr<zel_WaitDialog> m_wait;
};

}  // namespace zel_DbNetworkInfo_archive_cpp

namespace znia = zel_DbNetworkInfo_archive_cpp;

// ===== archiving ==================================================================================

void zel_DbNetworkInfo::archiveDatabase(VMenuItem&)
{
    // Both variants' rows need the right to archive; asked again here, as a
    // greyed entry can still be chosen.
    const ow_UserManager& users = *ow_UserManager::instance();
    if (m_entry == nullptr || !(users.isAdministrator() != 0 || users.mayExportArchive() != 0))
        return;
    owu_QbrArchiv standard;
    owu_YokArchiv customer;
    zel_InfoManager* view = znia::mainView();
    if (view == nullptr || !view->askYesNo(true, nullptr, znia::langText(L"TEXT_REALLY_DO_ARCHIVE").c_str()))
        return;
    bool assigned = false;
    vc_String error;
    if (m_archivingVariant == 1) {
        assigned = customer.assignArchiveGroup(m_entry, customer.archiveFolderName());
        error = customer.errorText();
    } else {
        assigned = standard.assignArchiveGroup(m_entry, standard.archiveFolderName());
        error = standard.errorText();
    }
    if (!assigned && !error.isEmpty())
        znia::errorBox(L"ERROR_ATTENTIONE", error.wstr());
    theDatabase().commit();
}

void zel_DbNetworkInfo::toggleNoAutoArchive(VMenuItem&)
{
    // The popup offers the mark to administrators only.
    if (m_entry == nullptr || ow_UserManager::instance()->isAdministrator() == 0)
        return;
    zel_OwnedProperty mark(m_entry, zel_UcString(L"P_noAutoArchive"));
    if (!mark) {
        // A missing mark starts as "0" (and so becomes 1), a choice of the
        // two values that the entry's inspector shows among its general
        // values.
        mark.reset(new zel_Property("P_noAutoArchive", L"0", m_entry));
        const zel_TokenString choices("0%:1%", ":");
        ow_DbNetwork::makeEditableSystemValue(mark.get(), m_entry->type(), &choices, znia::kUnit);
        m_entry->setPropertyFrom(mark.get());
    }
    mark->setValue(mark->boolValue() ? L"0" : L"1");
    m_entry->setProperty(mark.get(), false);
    mark.reset();
    theDatabase().commit();
}

// ===== restore ====================================================================================

void zel_DbNetworkInfo::restoreFromArchive(VMenuItem&)
{
    if (m_entry == nullptr || !znia::mayRestore() || !znia::isTrustedRequestFile(L"RestoreFromArchiv.txt"))
        return;
    owu_QbrArchiv archive;
    std::vector<vc_String> requests;
    if (!archive.readRestoreRequests(requests))
        return;
    // Each request on its own: one failing does not stop the next.
    for (const vc_String& request : requests)
        restoreArchivedDatabase(archive, request);
}

namespace zel_DbNetworkInfo_archive_cpp {

// The steps both variants share after the archive was found: the dump out
// of the ZIP file, the import, the project files, and the failure report.
template <class Archive>
struct RestoreCourse {
    zel_DbNetworkInfo& info;
    Archive& archive;
    bool customer;

    // The database entry of the result name among the shown entry's sub-entries.
    ow_DbNetwork* restoredEntry(ow_DbNetwork* shown, const vc_String& name)
    {
        if (name.isEmpty() || shown == nullptr)
            return nullptr;
        vc_Collection<zel_PropertyObject> below;
        shown->subEntries(below);
        for (std::uint32_t i = 0; i < below.count(); ++i) {
            try {
                zel_PropertyObject* entry = below.at(i);
                if (entry != nullptr && entry->type() == zel_String("VCS-DB") &&
                    std::wstring(entry->name().asWChar()) == name.wstr() &&
                    entry->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
                    return static_cast<ow_DbNetwork*>(entry);
            } catch (const PError&) {
                reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit,
                                          __LINE__);
            }
        }
        return nullptr;
    }

    // The update question after a good restore of an archive older than the
    // last model change.
    void offerModelUpdate(const vc_String& name)
    {
        if (!archive.needsProjectUpdate())
            return;
        zel_InfoManager* view = mainView();
        if (view == nullptr)
            return;
        const int answer =
            view->askWithButtons(false, langText(L"TITLE_UPDTPROJECT").c_str(), langText(L"TEXT_YES").c_str(),
                                 langText(L"TEXT_NO").c_str(), nullptr, langText(L"YESNO_UPDTPROJECT").c_str());
        if (answer != 1)
            return;
        ow_Database& db = theDatabase();
        try {
            if (db.connectDatabase(name)) {
                owu_DefaultObjectUtil::updateExternalModelObjects(name, true);
                db.disconnectDatabase(name);
            }
        } catch (const PError&) {
            reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit,
                                      __LINE__);
        }
    }

    void reportFailure(const wchar_t* reasonKey, int line)
    {
        const std::wstring reason = langText(reasonKey);
        const std::wstring logged = reason + L"  ( " + vc_String(kUnit).wstr() + L" / " + std::to_wstring(line) + L" )";
        const auto writeLog = [&] {
            zel_ReportScope scope;
            scope->writeErrorFile(logged.c_str());
        };
        const auto showBox = [&] {
            if (zel_InfoManager* view = mainView())
                view->errorBoxCaption(langText(L"ERR_ARCHIV_RESTORE_FAILED").c_str(), L"%s", reason);
        };
        if (customer) {
            showBox();
            writeLog();
        } else {
            writeLog();
            showBox();
        }
    }

    // From the extraction on; true when the database came back.
    bool run(ow_DbNetwork* shown, RestoreWait& wait, const vc_String& requested)
    {
        const vc_String base = baseNameOf(requested);
        wait.step(2, L"UNZIPPING_ARCHIV");
        vc_String dump;
        if (!archive.extractDatabaseFile(dump)) {
            wait.finish();
            errorBox(L"ERROR_ATTENTIONE", langText(L"ERR_FAILED_TO_UNZIP_DB_FILE"));
            return false;
        }
        wait.finish();
        NameValueList profile;
        const bool hasProfile = theDatabase().loadBackendProfileFile(archive.zipFilePath(), &profile);
        vc_String result = requested;
        // The archive names its files the Windows way; the tools want the file's own path.
        const std::wstring native = win::ToNativePath(dump.wstr());
        const bool imported = info.importDatabase(base.asChar(), vc_String(native.c_str()).asChar(), result, false,
                                                  hasProfile ? &profile : nullptr);
        ::unlink(win::ToOsPath(native).c_str());
        ow_DbNetwork* entry = restoredEntry(shown, result);
        const wchar_t* reason = nullptr;
        int line = 0;
        if (!imported) {
            reason = L"ERR_DURING_DBIMPORT_ON_ARCHIV";
            line = __LINE__;
        } else if (!archive.adjustProjectFiles(result)) {
            reason = L"ERR_FAILED_TO_ADJUST_PROJECT_FILES";
            line = __LINE__;
        }
        if (reason != nullptr) {
            reportFailure(reason, line);
            if (entry != nullptr)
                archive.assignArchiveGroup(entry, archive.recycleBinFolderName());
            return false;
        }
        finishRequest(requested);
        offerModelUpdate(result);
        return true;
    }

    void finishRequest(const vc_String& requested);
};

template <>
void RestoreCourse<owu_QbrArchiv>::finishRequest(const vc_String& requested)
{
    archive.removeRestoreRequest(requested);
}

template <>
void RestoreCourse<owu_YokArchiv>::finishRequest(const vc_String&)
{
    archive.deleteRestoreRequest();
}

}  // namespace zel_DbNetworkInfo_archive_cpp

bool zel_DbNetworkInfo::restoreArchivedDatabase(owu_QbrArchiv& archive, const vc_String& request)
{
    znia::RestoreWait wait;
    wait.step(1, L"CHECKING_ARCHIV");
    if (!archive.prepareRestore(request)) {
        wait.finish();
        znia::errorBox(L"ERROR_ATTENTIONE", znia::langText(L"ERR_WRONG_REVISION"));
        return false;
    }
    znia::RestoreCourse<owu_QbrArchiv> course{*this, archive, false};
    return course.run(m_entry, wait, request);
}

void zel_DbNetworkInfo::restoreYokArchive(VMenuItem&)
{
    if (m_entry == nullptr || !znia::mayRestore())
        return;
    owu_YokArchiv archive;
    znia::RestoreWait wait;
    wait.step(1, L"CHECKING_ARCHIV");
    vc_String requested;
    if (!znia::isTrustedRequestFile(L"reak.txt") || !archive.nextRestoreRequest(requested))
        return;
    if (!archive.prepareRestore()) {
        wait.finish();
        znia::errorBox(L"ERROR_ATTENTIONE", znia::langText(L"ERR_WRONG_REVISION"));
        return;
    }
    znia::RestoreCourse<owu_YokArchiv> course{*this, archive, true};
    if (!course.run(m_entry, wait, requested))
        return;
    if (!archive.postProcess() && !archive.errorText().isEmpty())
        znia::errorBox(L"ERROR_ATTENTIONE", archive.errorText().wstr());
}
