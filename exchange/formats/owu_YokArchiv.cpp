#include "owu_QbrArchiv.h"

#include "owu_ArchiveSteps.h"

#include "ErpWaitDisplay.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_PropertyObject.h"

#include <cwchar>
#include <string>

namespace owu_YokArchiv_cpp {

constexpr char kYokUnit[] = "owu_Yok_Archiv";
constexpr wchar_t kYokRequestFile[] = L"reak.txt";
constexpr int kYokSteps = 15;
// The SAP order data a restored project must not carry over: sixteen values
// emptied, and the mark that the data is to be sent again.
constexpr wchar_t kClearedOrderInfo[] =
    L"SAP_RESDATE:;SAP_RESNO:;SAP_RESPOS:;SAP_POS:;SAP_ERRMSG:;SAP_STATE:;SAP_BANFN:;SAP_BNFPO:;SAP_BANFNO:;"
    L"SAP_BANFPOS:;SAP_FEHLNR:;SAP_FEHLER:;SAP_WARNG:;SAP_AFNAM:;SAP_DATUM:;SAP_EQUIPMENT:;SAP_UPDATE:1";

bool isOn(const vc_String& text)
{
    return vc_trimmed(text.wstr(), L" \t\r\n") == L"1";
}

// A decimal number at the start of the text; 0 for a text that is none.
long numberOf(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10);
}

// Raises the kernel's nesting counter, when asked and not yet raised, for as
// long as it lives.
class NestingGuard {
public:
    explicit NestingGuard(bool wanted) : m_raised(wanted && !ow_KernelState::instance().isNested())
    {
        if (m_raised)
            ow_KernelState::instance().countNesting(true);
    }
    ~NestingGuard()
    {
        if (m_raised)
            ow_KernelState::instance().countNesting(false);
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    bool m_raised;
};

PLinkVstr allObjects(const vc_String& database)
{
    try {
        ow_DirtyHelper guard;
        return PClassObject<zel_PropertyObject>::Pointer()->select(database.asAsciiChar(), 1, PPredicate());
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kYokUnit, __LINE__);
        return PLinkVstr();
    }
}

}  // namespace owu_YokArchiv_cpp

using namespace owu_YokArchiv_cpp;

owu_YokArchiv::owu_YokArchiv() : m_lastChange(vc_String(), vc_String(L"."))
{
    readConfiguration();
}

owu_YokArchiv::~owu_YokArchiv() = default;

void owu_YokArchiv::readConfiguration()
{
    m_customerNaming = settings::YokEnv.on();
    if (m_customerNaming) {
        m_archiveFolderName = settings::ArchivFolder.text();
        m_recycleBinFolderName = settings::ArchiveRecycleBinFolder.text();
        m_archivePath = settings::ArchivPath.text();
        m_lastChange.assign(settings::LastModelChange.text());
        m_batchRequest = vc_String();
    } else {
        m_batchRequest = settings::ArchiveBatchAskForProject.text();
        m_archiveFolderName = settings::OtherArchivFolder.text();
        m_recycleBinFolderName = settings::OtherRecycleBinFolder.text();
        m_archivePath = settings::OtherArchivePath.text();
        m_lastChange.assign(settings::OtherLastChange.text());
    }
    if (m_archiveFolderName.isEmpty())
        m_archiveFolderName = owu_ArchiveSteps::kDefaultArchiveGroup;
    m_resetRevision = m_resetCreator = m_clearSap = false;
    m_creatorName = vc_String();
}

bool owu_YokArchiv::isRestoreConfigured() const
{
    return !m_batchRequest.isEmpty() && !m_archivePath.isEmpty();
}

bool owu_YokArchiv::isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except)
{
    return owu_ArchiveSteps::isDatabaseNameUsed(name, except, kYokUnit);
}

bool owu_YokArchiv::assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName)
{
    return owu_ArchiveSteps::assignArchiveGroup(entry, groupName, m_errorText, kYokUnit);
}

bool owu_YokArchiv::readRestoreRequest(int)
{
    m_requestedName = vc_String();
    const vc_String file = owu_ArchiveSteps::tempFile(kYokRequestFile);
    std::vector<std::wstring> lines;
    if (!owu_ArchiveSteps::readLines(file, lines))
        return false;
    lines.resize(6);
    const std::wstring name = vc_trimmed(lines[0], L" \t\r\n");
    if (name.empty())
        return false;
    m_requestFile = file;
    m_requestedName = vc_String(name);
    m_requestedVersion = vc_String(lines[1]);
    setPostProcessOptions(vc_String(lines[2]), vc_String(lines[3]), vc_String(lines[5]), vc_Environment::userName());
    return true;
}

bool owu_YokArchiv::nextRestoreRequest(vc_String& name)
{
    if (!readRestoreRequest())
        return false;
    name = m_requestedName;
    return true;
}

void owu_YokArchiv::setRestoreRequest(const vc_String& name, const vc_String& version, const vc_String& archiveDbName,
                                      const vc_String& resetRevision, const vc_String& resetCreator,
                                      const vc_String& creatorName, const vc_String& clearSap)
{
    m_requestedName = name;
    m_requestedVersion = version;
    m_archiveDbName = archiveDbName;
    setPostProcessOptions(resetRevision, resetCreator, clearSap, vc_String(vc_trimmed(creatorName.wstr(), L" \t\r\n")));
}

void owu_YokArchiv::setPostProcessOptions(const vc_String& resetRevision, const vc_String& resetCreator,
                                          const vc_String& clearSap, const vc_String& creatorName)
{
    m_resetRevision = isOn(resetRevision);
    m_resetCreator = isOn(resetCreator);
    m_clearSap = isOn(clearSap);
    m_creatorName = creatorName;
}

bool owu_YokArchiv::prepareRestore()
{
    const vc_String part = owu_ArchiveSteps::databasePart(m_requestedName);
    // The request comes from a file outside the system: it names one folder
    // below the archive path and never leads elsewhere.
    if (!owu_ArchiveSteps::isPlainFolderName(part))
        return false;
    std::wstring folder = m_archivePath.wstr() + L"\\" + part.wstr();
    const long version = numberOf(m_requestedVersion.wstr());
    if (!m_customerNaming && !m_requestedVersion.isEmpty() && version > 0)
        folder += L"_" + std::to_wstring(version);
    folder += L"\\";
    m_archiveFolder = vc_String(folder);
    m_baseName = owu_ArchiveSteps::baseName(part, m_customerNaming);
    vc_String archived;
    if (!owu_ArchiveSteps::readFirstLine(vc_String(folder + L"version.txt"), archived))
        archived = vc_String();
    const std::wstring requested = m_requestedVersion.wstr();
    if (win::EqualsNoCase(archived.wstr(), requested))
        return true;
    return numberOf(archived.wstr()) == numberOf(requested);
}

bool owu_YokArchiv::extractDatabaseFile(vc_String& databaseFile)
{
    m_zipFile = vc_String(m_archiveFolder.wstr() + m_baseName.wstr() + L".zip");
    return owu_ArchiveSteps::extractDatabaseFile(m_zipFile, databaseFile, kYokUnit);
}

bool owu_YokArchiv::adjustProjectFiles(const vc_String& databaseName)
{
    return owu_ArchiveSteps::adjustProjectFiles(m_archiveFolder, databaseName, kYokUnit,
                                                [&] { m_restoredDatabase = databaseName; });
}

void owu_YokArchiv::deleteRestoreRequest()
{
    if (m_requestFile.isEmpty())
        return;
    win::DeleteFile(win::ToNativePath(m_requestFile.wstr()));
    m_requestFile = vc_String();
}

bool owu_YokArchiv::needsProjectUpdate() const
{
    return owu_ArchiveSteps::needsProjectUpdate(m_lastChange, m_zipFile);
}

bool owu_YokArchiv::readFirstLine(const vc_String& path, vc_String& line)
{
    return owu_ArchiveSteps::readFirstLine(path, line);
}

void owu_YokArchiv::findProjectFilesFolder(vc_String& folder) const
{
    folder = owu_ArchiveSteps::findProjectFilesFolder(m_archiveFolder);
}

bool owu_YokArchiv::postProcess()
{
    if (!m_resetRevision && !m_resetCreator && !m_clearSap)
        return true;
    ErpWaitDisplay::begin(L"ARCHIV_POSTPROCESS");
    ow_Database& db = theDatabase();
    bool connectedHere = false;
    double factor = 0;
    int step = 0;
    bool ok = true;
    if (m_resetRevision || m_resetCreator) {
        // The environment's user name comes back when the pass ends.
        const vc_SaveRestoreBy userName(vc_Environment::userName(), &vc_Environment::setUserName);
        if (m_resetCreator)
            vc_Environment::setUserName(m_creatorName);
        if (!db.isConnected(m_restoredDatabase)) {
            if (!db.connectDatabase(m_restoredDatabase)) {
                ErpWaitDisplay::end(L"WAIT_READY");
                m_errorText = zel_LangInterface::langStr(L"ERR_FAILED_TO_CONNECT_TO_DB1");
                return false;
            }
            connectedHere = true;
        }
        if (!resetPass(factor, step)) {
            m_errorText = zel_LangInterface::langStr(L"ERR_POST_PROCESSING_RESET_FAILED");
            ok = false;
        }
    }
    if (m_clearSap && !sapPass(factor, step, connectedHere)) {
        if (!connectedHere && !db.isConnected(m_restoredDatabase)) {
            ErpWaitDisplay::end(L"WAIT_READY");
            m_errorText = zel_LangInterface::langStr(L"ERR_FAILED_TO_CONNECT_TO_DB2");
            return false;
        }
        ok = false;
    }
    if (connectedHere)
        db.disconnectDatabase(m_restoredDatabase);
    ErpWaitDisplay::end(L"WAIT_READY");
    return ok;
}

bool owu_YokArchiv::resetPass(double& factor, int& step)
{
    try {
        const PLinkVstr objects = allObjects(m_restoredDatabase);
        vc_TokenString options(vc_String(), vc_String(L";"));
        std::wstring list;
        if (m_resetRevision)
            list = L"resetDocumentRevision";
        if (m_resetCreator)
            list += std::wstring(list.empty() ? L"" : L";") + L"resetCreatorAndCreationTime;resetCreator";
        options.assign(vc_String(list));
        // Without new creators the objects change without the update stamp.
        NestingGuard nesting(!m_resetCreator);
        const std::size_t count = objects.size();
        if (count > 0)
            factor = m_clearSap ? double(kYokSteps) / (2.0 * double(count)) : double(kYokSteps) / double(count);
        vc_Collection<zel_PersistentObject> reset;
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 100 == 0)
                ErpWaitDisplay::step(L"ARCHIV_POSTPROCESS_RESET", static_cast<int>(factor * step));
            auto* object = static_cast<zel_PropertyObject*>(objects[i].get());
            if (object != nullptr) {
                zel_ObjectCopier::applyResetOptions(object, options);
                reset.append(object);
            }
            ++step;
        }
        zel_ObjectCopier::deleteRevisionCopies(reset, options);
        return true;
    } catch (const PError&) {
        return false;
    }
}

bool owu_YokArchiv::sapPass(double& factor, int& step, bool& connectedHere)
{
    ow_Database& db = theDatabase();
    if (!connectedHere && !db.isConnected(m_restoredDatabase)) {
        if (!db.connectDatabase(m_restoredDatabase))
            return false;
        connectedHere = true;
    }
    const PLinkVstr objects = allObjects(m_restoredDatabase);
    const std::size_t count = objects.size();
    if (factor == 0 && count > 0)
        factor = (m_resetRevision || m_resetCreator) ? double(kYokSteps) / (2.0 * double(count))
                                                     : double(kYokSteps) / double(count);
    vc_String setting = settings::ErpClearOrderInfo.text();
    if (setting.isEmpty())
        setting = kClearedOrderInfo;
    std::vector<std::pair<vc_String, vc_String>> pairs;
    const vc_TokenString words(setting, vc_String(L";"));
    for (int i = 0; i < words.wordNumber(); ++i) {
        const vc_TokenString pair(words.word(i), vc_String(L":"));
        const vc_String name = pair.word(0);
        if (!name.isEmpty())
            pairs.emplace_back(name, pair.word(1));
    }
    bool ok = true;
    for (std::size_t k = 0; k < count; ++k) {
        if (k % 100 == 0)
            ErpWaitDisplay::step(L"ARCHIV_POSTPROCESS_CLEARSAP", static_cast<int>(factor * step));
        ++step;
        auto* object = static_cast<zel_PropertyObject*>(objects[k].get());
        if (object == nullptr)
            continue;
        try {
            for (const auto& [name, value] : pairs)
                object->setPropertyValue(name, value.asWChar());
        } catch (const PError&) {
            m_errorText += zel_LangInterface::langStr(L"ERR_POST_PROCESSING_SAP_FAILED");
            ok = false;
        }
    }
    return ok;
}
