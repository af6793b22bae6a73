// Source unit idbnet: the copy of a database into a new one below a host or
// group, with the copy tool or through a stream file, then the copy fitted
// to its name and reset as the user asks.
#include "zel_DbNetworkInfo.h"
#include "zel_DbNetworkInfo_transfer.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "gi_CheckObjects.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DatabaseAdmin.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_WaitDialog.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zel_DbNetworkInfo_copy_cpp {

using namespace zel_DbNetworkInfo_transfer;

const wchar_t kDefaultErpClearing[] =
    L"SAP_RESDATE:;SAP_RESNO:;SAP_RESPOS:;SAP_POS:;SAP_ERRMSG:;SAP_STATE:;SAP_BANFN:;SAP_BNFPO:;SAP_BANFNO:;"
    L"SAP_BANFPOS:;SAP_FEHLNR:;SAP_FEHLER:;SAP_WARNG:;SAP_AFNAM:;SAP_DATUM:;SAP_EQUIPMENT:;SAP_UPDATE:1";

bool isHostOrGroup(ow_DbNetwork* entry)
{
    return typeIs(entry, "VCS-NODE") || typeIs(entry, "VCS-DBGP");
}

void copyFailedBox()
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->errorBoxCaption(text(L"ERROR_PRJCOPY").asWChar(), text(L"ERROR_PRJNOTCOPY").asWChar());
}

std::unique_ptr<zel_WaitDialog> openWait(int step, const wchar_t* key)
{
    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(step, text(key));
    return wait;
}

// The name/value pairs of the ERP clearing: "name:value" words; a word
// without a name is no pair.
std::vector<std::pair<vc_String, std::wstring>> erpPairs()
{
    vc_String list = settings::ErpClearOrderInfo.text();
    if (list.isEmpty())
        list = vc_String(kDefaultErpClearing);
    std::vector<std::pair<vc_String, std::wstring>> pairs;
    const vc_TokenString words(list, vc_String(L";"));
    for (int i = 0; i < words.wordNumber(); ++i) {
        const std::wstring word = words.word(i).wstr();
        const std::size_t colon = word.find(L':');
        const std::wstring name = word.substr(0, colon);
        if (name.empty())
            continue;
        pairs.emplace_back(vc_String(name.c_str()),
                           colon == std::wstring::npos ? std::wstring() : word.substr(colon + 1));
    }
    return pairs;
}

}  // namespace zel_DbNetworkInfo_copy_cpp

namespace ntxCopy = zel_DbNetworkInfo_copy_cpp;

void zel_DbNetworkInfo::copyDroppedDatabase(ow_DbNetwork* entry, ow_DbNetwork* target)
{
    m_entry = entry;
    m_copyTarget = target;
    copyDatabase();
}

void zel_DbNetworkInfo::copyDatabase(VMenuItem&)
{
    copyDatabase();
}

void zel_DbNetworkInfo::copyDatabase()
{
    if (!typeIs(m_entry, "VCS-DB") || (m_copyTarget != nullptr && !ntxCopy::isHostOrGroup(m_copyTarget)))
        return;
    const vc_String source(ow_DbNetwork::databaseNameOfEntry(m_entry).asWChar());
    ow_DbNetwork* target = m_copyTarget != nullptr ? m_copyTarget : m_entry;
    while (target != nullptr && !ntxCopy::isHostOrGroup(target))
        target = target->parentEntry();
    if (target == nullptr)
        return;

    if (!connectForTransfer(source, L"ERROR_PRJNOTCOPY"))
        return;
    auto wait = ntxCopy::openWait(1, L"WAIT_READDWGS");
    if (hasDocumentOutsideDatabase(source)) {
        wait->setProgress(100, ntxCopy::text(L"TEXT_READY"));
        wait.reset();
        ntxCopy::printMessage(L"INFO_DOCUMENTNOTINDB");
        endTransferConnection(source);
        return;
    }
    theDatabase().commit();
    wait->setProgress(100, ntxCopy::text(L"TEXT_READY"));
    wait.reset();

    if (settings::UseVcopydb.on())
        copyWithTool(source, target);
    else
        copyThroughStream(source, target);
}

void zel_DbNetworkInfo::copyThroughStream(const vc_String& source, ow_DbNetwork* target)
{
    auto wait = ntxCopy::openWait(3, L"WAIT_COPYDATABASE");
    NameValueList profile;
    zel_String streamFile;
    if (!streamOutDatabase(source, streamFile, &profile)) {
        ntxCopy::copyFailedBox();
        wait.reset();
        endTransferConnection(source);
        return;
    }
    wait->setProgress(100, ntxCopy::text(L"TEXT_READY"));
    endTransferConnection(source);
    wait.reset();

    ow_DbNetwork* shown = m_entry;
    m_entry = target;
    vc_String made;
    const bool imported = importDatabase(nullptr, streamFile.asChar(), made, true, &profile);
    m_entry = shown;
    ::unlink(streamFile.asChar());
    if (imported)
        finishCopy(made, target);
}

void zel_DbNetworkInfo::copyWithTool(const vc_String& source, ow_DbNetwork* target)
{
    ow_DbNetwork* shown = m_entry;
    m_entry = target;
    const vc_String made = createDatabase(false, false, nullptr, nullptr, 0);
    m_entry = shown;
    if (made.isEmpty()) {
        endTransferConnection(source);
        return;
    }
    auto wait = ntxCopy::openWait(3, L"WAIT_COPYDATABASE");
    theDatabase().commit();
    vc_String errorLine;
    bool streamed = false;
    if (!runDatabaseTool(L"vcopydb", {vc_String(L"-nocreate"), source, made}, false, errorLine, streamed)) {
        ntxCopy::copyFailedBox();
        wait.reset();
        endTransferConnection(source);
        // An empty database nobody asked for is not left behind.
        removeMadeDatabase(target, made);
        return;
    }
    endTransferConnection(source);
    if (!errorLine.isEmpty()) {
        // What a failed copy left is no copy: it goes again, and nothing is
        // reset or fitted on it.
        showToolFailure(L"ERROR_PRJCOPYFAILED", errorLine);
        wait.reset();
        removeMadeDatabase(target, made);
        return;
    }
    wait.reset();
    finishCopy(made, target);
}

void zel_DbNetworkInfo::finishCopy(const vc_String& name, ow_DbNetwork* target)
{
    ow_Database& db = theDatabase();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    auto wait = ntxCopy::openWait(4, L"WAIT_CONNECTDB");
    const bool connectedHere = !db.isConnected(name);
    if (connectedHere && !db.connectDatabase(name)) {
        ntxCopy::printMessage(L"ERROR_PRJNOTCOPY");
        return;
    }
    ow_DbNetwork* entry = databaseEntryBelow(target, name);
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool nested = !kernel.isNested();
    if (nested)
        kernel.countNesting(true);
    adjustImportedDatabase(name, entry);
    if (entry != nullptr) {
        try {
            ow_DbNetwork::refreshDatabase(entry);
        } catch (const PError&) {
            reportCaughtDatabaseError(ntxCopy::text(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), ntxCopy::kTransferUnit,
                                      __LINE__);
        }
    }
    wait->setProgress(100, ntxCopy::text(L"TEXT_READY"));
    wait.reset();

    gi_CheckObjects check(giu_GuiContext::instance().dialogParent());
    check.show();
    if (check.wasAccepted() != 0)
        resetCopiedObjects(name, check);
    if (nested)
        kernel.countNesting(false);
    db.commit();
    // The source's client records say who worked on the source; in the copy
    // nobody has yet.
    if (!odbase::runServerTool(L"dropinst", {vc_String(L"-D"), name, vc_String(L"-y"), vc_String(L"ow_LockObject")},
                               nullptr))
        reportCaughtException(ntxCopy::kTransferUnit, __LINE__);
    if (connectedHere)
        db.disconnectDatabase(name);
}

void zel_DbNetworkInfo::resetCopiedObjects(const vc_String& name, gi_CheckObjects& check)
{
    auto wait = ntxCopy::openWait(5, L"WAIT_CHECKOBJECTS");
    std::wstring steps;
    const auto step = [&](bool on, const wchar_t* word) {
        if (!on)
            return;
        if (!steps.empty())
            steps += L";";
        steps += word;
    };
    step(check.resetAccessLists(), L"resetVisibility");
    step(check.resetObjectRevision(), L"resetObjectRevision");
    step(check.resetDocumentRevision(), L"resetDocumentRevision");
    step(check.resetCreator(), L"resetCreatorAndCreationTime");
    step(check.resetCreator(), L"resetCreator");
    step(check.resetCounter(), L"resetCounter");
    const vc_String options(steps.c_str());

    const auto selectAll = [&](vc_Collection<zel_PersistentObject>& into) {
        try {
            const PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(name.asChar(), 1, PPredicate());
            for (std::size_t i = 0; i < found.size(); ++i)
                if (auto* object = static_cast<zel_PropertyObject*>(found[i].get()))
                    into.append(object);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ntxCopy::kTransferUnit, __LINE__);
        }
    };
    vc_Collection<zel_PersistentObject> objects;
    selectAll(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        zel_ObjectCopier::applyResetOptions(static_cast<zel_PropertyObject*>(objects.at(i)), options);
    zel_ObjectCopier::deleteRevisionCopies(objects, options);

    if (check.resetErpData()) {
        const auto pairs = ntxCopy::erpPairs();
        vc_Collection<zel_PersistentObject> again;
        selectAll(again);
        const std::uint32_t count = again.count();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i % 100 == 0)
                wait->setProgress(static_cast<int>(static_cast<long long>(i) * 15 / count),
                                  ntxCopy::text(L"ARCHIV_POSTPROCESS_CLEARSAP"));
            auto* object = static_cast<zel_PropertyObject*>(again.at(i));
            try {
                for (const auto& [property, value] : pairs)
                    object->setPropertyValue(property, value.c_str());
            } catch (const PError&) {
                // The pairs of this object stop; the next object follows.
            }
        }
    }
    wait->setProgress(100, ntxCopy::text(L"TEXT_READY"));
}
