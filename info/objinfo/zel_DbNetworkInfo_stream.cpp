// Source unit idbnet: whole databases to stream files and back, with the
// database client's stream tool, and the helpers the database copy shares.
#include "zel_DbNetworkInfo.h"
#include "zel_DbNetworkInfo_transfer.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_FileUtil.h"
#include "giu_GuiContext.h"
#include "mfc_infoDialog.h"
#include "ow_Database.h"
#include "ow_DatabaseAdmin.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WaitDialog.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zel_DbNetworkInfo_stream_cpp {

using namespace zel_DbNetworkInfo_transfer;

// Characters that no file name may hold become "_".
vc_String validFileName(const std::wstring& name)
{
    std::wstring result = name;
    for (wchar_t& c : result)
        if (c == L'"' || c == L'*' || c == L'/' || c == L':' || c == L'<' || c == L'>' || c == L'?' || c == L'\\' ||
            c == L'|')
            c = L'_';
    return vc_String(result.c_str());
}

// The folder and name part of a path, without its extension; the extension.
std::wstring extensionOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return std::wstring();
    return path.substr(dot);
}

// Whole MiB, rounded down, plus one; 0 when the file cannot be read.
int fileMiB(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<int>(static_cast<long long>(info.st_size) / (1024 * 1024)) + 1;
}

}  // namespace zel_DbNetworkInfo_stream_cpp

namespace ntxStream = zel_DbNetworkInfo_stream_cpp;

// The size a database needs for a stream file of m MiB: a tenth more, at
// most 100 MiB more.
int zel_DbNetworkInfo::importSizeMiB(int fileMiB)
{
    const int reserve = static_cast<int>(fileMiB / 100.0 * 10);
    return fileMiB + (reserve < 100 ? reserve : 100);
}

// ===== the database tools =========================================================================

bool zel_DbNetworkInfo::runDatabaseTool(const wchar_t* tool, const std::vector<vc_String>& arguments, bool firstError,
                                        vc_String& errorLine, bool& succeeded)
{
    errorLine = vc_String();
    succeeded = false;
    std::vector<vc_String> lines;
    // An argument vector: names and paths are words of their own, never
    // read by a shell; the tool comes from the database tools' folder.
    if (!odbase::runServerTool(tool, arguments, &lines))
        return false;
    bool haveError = false;
    zel_ReportScope scope;
    for (const vc_String& line : lines) {
        // Short lines are the tool's message keys; outside text is always
        // the argument of the format, never the format.
        const vc_String shown = line.length() > 39 ? line : zel_LangInterface::langStr(line.wstr().c_str());
        scope->showFormatted(L"%s", shown.asWChar());
        const std::wstring raw = line.wstr();
        if (raw.find(L" error") != std::wstring::npos || raw.find(L"Stack Overflow") != std::wstring::npos) {
            if (!haveError || !firstError)
                errorLine = line;
            haveError = true;
        }
        if (raw.find(L"class instance streamed") != std::wstring::npos)
            succeeded = true;
    }
    if (haveError)
        succeeded = false;
    return true;
}

void zel_DbNetworkInfo::showToolFailure(const wchar_t* failureKey, const vc_String& line)
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    const std::wstring message = ntxStream::text(failureKey).wstr() + L"\r\n\r\n" + line.wstr();
    mfc_infoDialog(1, ntxStream::text(L"TEXT_CHECKERROR").asWChar(), L"", message.c_str(), L"", L"", L"", 5);
}

ow_Document* zel_DbNetworkInfo::documentFromLink(const PLink& link)
{
    auto* document = static_cast<ow_Document*>(link.get());
    if (document == nullptr)
        throw PError(PError::LinkTargetMissing, "the linked document cannot be had");
    return document;
}

bool zel_DbNetworkInfo::hasDocumentOutsideDatabase(const vc_String& database)
{
    try {
        const PLinkVstr documents = PClassObject<ow_Document>::Pointer()->select(database.asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < documents.size(); ++i) {
            ow_Document* document = documentFromLink(documents[i]);
            if (!document->hasNoFile() && document->project() != nullptr)
                return true;
        }
    } catch (const PError&) {
        // The check is a help, not a lock: an unreadable selection lets the
        // operation go on.
        reportCaughtException(ntxStream::kTransferUnit, __LINE__);
    }
    return false;
}

ow_DbNetwork* zel_DbNetworkInfo::databaseEntryBelow(ow_DbNetwork* parent, const vc_String& name)
{
    if (parent == nullptr)
        return nullptr;
    vc_Collection<zel_PropertyObject> below;
    parent->subEntries(below);
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        try {
            zel_PropertyObject* sub = below.at(i);
            if (sub == nullptr || !(vc_String(sub->name().asWChar()) == name))
                continue;
            // The first of that name decides.
            return typeIs(static_cast<ow_DbNetwork*>(sub), "VCS-DB") ? static_cast<ow_DbNetwork*>(sub) : nullptr;
        } catch (const PError&) {
            reportCaughtDatabaseError(ntxStream::text(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"),
                                      ntxStream::kTransferUnit, __LINE__);
        }
    }
    return nullptr;
}

void zel_DbNetworkInfo::adjustImportedDatabase(const vc_String& name, ow_DbNetwork* entry)
{
    ow_KernelState& kernel = ow_KernelState::instance();
    zel_RootProject* root = nullptr;
    try {
        const PLinkVstr roots = PClassObject<zel_RootProject>::Pointer()->select(name.asChar(), 1, PPredicate());
        if (roots.size() > 0)
            root = static_cast<zel_RootProject*>(roots[0].get());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ntxStream::kTransferUnit, __LINE__);
    }
    if (root != nullptr) {
        kernel.setCalculationOff(true);
        try {
            root->setDBName(zel_String(name.asChar()));
            root->setName(zel_UcString(name.asWChar()));
            root->setPath(zel_UcString(L""));
            root->getPath();
            if (entry != nullptr) {
                const vc_TokenString names(vc_String(L"P_dbtype;P_dbid;P_dbowner;P_dbversion"), vc_String(L";"));
                for (int i = 0; i < names.wordNumber(); ++i) {
                    const vc_String property = names.word(i);
                    const zel_UcString key(property.asWChar());
                    const zel_OwnedProperty onEntry(entry, key);
                    const zel_OwnedProperty onRoot(root, key);
                    if (!onEntry || !onRoot)
                        continue;
                    root->setPropertyValue(property, entry->getPropertyValue(property.asWChar()).asWChar());
                }
            }
        } catch (const PError&) {
            reportCaughtDatabaseError(ntxStream::text(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"),
                                      ntxStream::kTransferUnit, __LINE__);
        }
        kernel.setCalculationOff(false);
    }
    try {
        const PLinkVstr documents = PClassObject<ow_Document>::Pointer()->select(name.asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < documents.size(); ++i)
            documentFromLink(documents[i])->moveInlineContents();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ntxStream::kTransferUnit, __LINE__);
    }
}

void zel_DbNetworkInfo::removeMadeDatabase(ow_DbNetwork* parent, const vc_String& name)
{
    ow_Database& db = theDatabase();
    if (ow_DbNetwork* made = databaseEntryBelow(parent, name)) {
        parent->removeSubObject(made, ow_LinkKind::STRUCTURE);
        made->deleteObject();
    }
    db.commit();
    if (db.isConnected(name))
        db.disconnectDatabase(name);
    db.deleteDatabase(name);
}

bool zel_DbNetworkInfo::connectForTransfer(const vc_String& database, const wchar_t* failureKey)
{
    ow_Database& db = theDatabase();
    m_transferProject = db.projectDbName();
    if (db.isConnected(database))
        db.disconnectDatabase(database);
    m_transferMode = vc_Environment::setMultiUser(vc_MultiUser);
    if (!db.connectDatabase(database)) {
        db.disconnectDatabase(database);
        vc_Environment::setMultiUser(static_cast<vc_MultiUserType>(m_transferMode));
        ntxStream::printMessage(failureKey);
        return false;
    }
    db.setProjectDbName(database);
    return true;
}

void zel_DbNetworkInfo::endTransferConnection(const vc_String& database)
{
    ow_Database& db = theDatabase();
    db.disconnectDatabase(database);
    db.setProjectDbName(m_transferProject);
    vc_Environment::setMultiUser(static_cast<vc_MultiUserType>(m_transferMode));
}

// ===== export =====================================================================================

bool zel_DbNetworkInfo::streamOutDatabase(const vc_String& database, zel_String& streamFile, NameValueList* profile)
{
    const vc_String size = settings::VersantVstreamSize.text();
    if (profile != nullptr)
        theDatabase().readBackendProfile(database, profile);
    if (streamFile.length() == 0)
        streamFile = zel_String(vc_Environment::tempRTFFile(vc_String(L".db")).asChar());
    std::vector<vc_String> arguments{vc_String(L"-o"), vc_String(L"-d"), database};
    // The limit goes to the tool only as a number: a text that is none
    // would make the tool refuse the whole run.
    if (!size.isEmpty()) {
        char* end = nullptr;
        const std::string digits = size.asChar();
        const long limit = std::strtol(digits.c_str(), &end, 10);
        if (end != digits.c_str() && *end == '\0' && limit >= 0) {
            arguments.push_back(vc_String(L"-n"));
            arguments.push_back(vc_String(std::to_wstring(limit).c_str()));
        }
    }
    arguments.push_back(vc_String(streamFile.asChar()));

    vc_String errorLine;
    bool succeeded = false;
    if (!runDatabaseTool(L"vstream", arguments, true, errorLine, succeeded)) {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->errorBoxCaption(ntxStream::text(L"ERROR_PRJEXPORT").asWChar(),
                                  ntxStream::text(L"ERROR_PRJNOTEXPORT").asWChar());
        return false;
    }
    if (succeeded)
        return true;
    if (errorLine.isEmpty())
        errorLine = vc_String(L"No success message '<x> class instance streamed' received from VSTREAM.");
    showToolFailure(L"ERROR_PRJEXPORTFAILED", errorLine);
    return false;
}

void zel_DbNetworkInfo::exportDatabase(VMenuItem&)
{
    if (!typeIs(m_entry, "VCS-DB"))
        return;
    // The stream tool reads the stored database: what the session holds
    // goes into the file only once the user has it stored, and without that
    // the export does not begin.
    giu_FileUtil files;
    if (files.confirmDataSaved() == 0)
        return;
    const vc_String database(m_entry->name().asWChar());
    const vc_TokenString words(database, vc_String(L".prj@"));
    const std::wstring base = words.wordNumber() > 1 ? words.word(0).wstr() : std::wstring();
    // "YYYY-MM-DD hh:mm:ss": the blank and the colons become "_".
    std::wstring stamp = vc_DateTime::getTimeStampString(vc_DateTime::now()).wstr();
    for (wchar_t& c : stamp)
        if (c == L' ')
            c = L'_';
    const vc_String proposal = ntxStream::validFileName(base + L"_" + stamp + L".db");
    vc_String chosen = files.askExportDatabaseName(proposal);
    if (chosen.isEmpty())
        return;
    if (ntxStream::extensionOf(chosen.wstr()).empty())
        chosen += L".db";

    ow_Database& db = theDatabase();
    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(1, ntxStream::text(L"WAIT_CONNECTDB"));
    if (!connectForTransfer(database, L"ERROR_PRJNOTEXPORT"))
        return;
    const auto restore = [&] { endTransferConnection(database); };

    wait->setProgress(3, ntxStream::text(L"WAIT_READDWGS"));
    if (hasDocumentOutsideDatabase(database)) {
        ntxStream::printMessage(L"INFO_DOCUMENTNOTINDB");
        restore();
        return;
    }
    wait->setProgress(7, ntxStream::text(L"TEXT_EXPORTOBJECTS"));
    NameValueList profile;
    zel_String file(chosen.asChar());
    const bool streamed = streamOutDatabase(database, file, &profile);
    if (streamed)
        db.commit();
    restore();
    // The profile belongs beside the stream file also after a failed run:
    // whatever the tool wrote can then still be read back with its settings.
    db.saveBackendProfileFile(vc_String(file.asChar()), &profile);
    wait->setProgress(100, ntxStream::text(L"TEXT_READY"));
}

// ===== import =====================================================================================

void zel_DbNetworkInfo::importDatabase(VMenuItem&)
{
    vc_String made;
    importDatabase(nullptr, nullptr, made, false, nullptr);
}

bool zel_DbNetworkInfo::importDatabase(const char* defaultName, const char* streamFile, vc_String& newName,
                                       bool skipPostProcessing, NameValueList* profile)
{
    newName = vc_String();
    if (!typeIs(m_entry, "VCS-DBGP") && !typeIs(m_entry, "VCS-NODE"))
        return false;
    const vc_String file = streamFile != nullptr ? vc_String(streamFile) : giu_FileUtil().askImportDatabaseName();
    if (file.isEmpty())
        return false;

    // A profile beside the stream file wins over the caller's.
    NameValueList fileProfile;
    if (!(ntxStream::extensionOf(file.wstr()) == L".be") && theDatabase().loadBackendProfileFile(file, &fileProfile))
        profile = &fileProfile;
    const int size = importSizeMiB(ntxStream::fileMiB(file.asChar()));

    ow_DbNetwork* parent = m_entry;
    const vc_String name = createDatabase(false, true, defaultName, profile, size);
    newName = name;
    if (name.isEmpty())
        return false;

    ow_Database& db = theDatabase();
    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(1, ntxStream::text(L"TEXT_IMPORTDATABASE"));

    vc_String errorLine;
    bool succeeded = false;
    const bool started =
        runDatabaseTool(L"vstream", {vc_String(L"-i"), vc_String(L"-d"), name, file}, false, errorLine, succeeded);
    if (!started || !succeeded) {
        if (!started) {
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->errorBoxCaption(ntxStream::text(L"ERROR_PRJIMPORT").asWChar(),
                                      ntxStream::text(L"ERROR_PRJNOTIMPORT").asWChar());
        } else {
            if (errorLine.isEmpty())
                errorLine = vc_String(L"No success message '<x> class instance streamed' received from VSTREAM.");
            showToolFailure(L"ERROR_PRJIMPORTFAILED", errorLine);
        }
        // A half-read database is nobody's: it goes again with its entry,
        // whoever chose the file, and nothing works on it.
        removeMadeDatabase(parent, name);
        newName = vc_String();
        return false;
    }
    if (skipPostProcessing)
        return true;

    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    wait->setProgress(10, ntxStream::text(L"WAIT_CONNECTDB"));
    const bool connectedHere = !db.isConnected(name);
    if (connectedHere && !db.connectDatabase(name)) {
        ntxStream::printMessage(L"ERROR_PRJNOTIMPORT");
        return false;
    }
    ow_DbNetwork* entry = databaseEntryBelow(parent, name);
    adjustImportedDatabase(name, entry);
    wait->setProgress(100, ntxStream::text(L"TEXT_READY"));
    if (entry != nullptr) {
        try {
            ow_DbNetwork::refreshDatabase(entry);
        } catch (const PError&) {
            reportCaughtDatabaseError(ntxStream::text(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"),
                                      ntxStream::kTransferUnit, __LINE__);
        }
    }
    db.commit();
    if (connectedHere)
        db.disconnectDatabase(name);
    return true;
}
