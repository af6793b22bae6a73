// Source unit idbnet: new hosts and database groups of the network, the
// search over databases, and cut, copy and paste of the objects network
// entries stand for, through the system database's clipboard.
#include "zel_DbNetworkInfo.h"
#include "zel_DbNetworkInfo_transfer.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <cwctype>
#include <string>
#include <typeinfo>

namespace zel_DbNetworkInfo_network_cpp {

using namespace zel_DbNetworkInfo_transfer;

// A name of the network: not empty, no blank at either end, no control
// characters; a host's name also only what host names hold.
bool isValidEntryName(const std::wstring& name, bool host)
{
    if (name.empty() || std::iswspace(name.front()) || std::iswspace(name.back()))
        return false;
    for (wchar_t c : name) {
        if (std::iswcntrl(c))
            return false;
        if (host && !std::iswalnum(c) && c != L'-' && c != L'.' && c != L'_')
            return false;
    }
    return true;
}

// The system database's clipboard is the current one while a command on
// network entries runs; the one before comes back afterwards.
class SystemClipBoard {
public:
    SystemClipBoard() : m_previous(ow_GlobalContext::instance().clipBoardManager())
    {
        giu_GuiContext::instance().beginBusy();
        try {
            if (zel_ClipBoardManager* manager = theDatabase().systemClipBoardManager())
                ow_GlobalContext::instance().setClipBoardManager(manager);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kTransferUnit, __LINE__);
        }
    }
    ~SystemClipBoard()
    {
        giu_GuiContext::instance().endBusy();
        ow_GlobalContext::instance().setClipBoardManager(m_previous);
    }
    SystemClipBoard(const SystemClipBoard&) = delete;
    SystemClipBoard& operator=(const SystemClipBoard&) = delete;
    zel_ClipBoardManager* manager() const { return ow_GlobalContext::instance().clipBoardManager(); }

private:
    zel_ClipBoardManager* m_previous;
};

zel_UcString userName()
{
    return zel_UcString(vc_Environment::userName().asWChar());
}

}  // namespace zel_DbNetworkInfo_network_cpp

namespace ntxNetwork = zel_DbNetworkInfo_network_cpp;

// ===== new hosts and groups =======================================================================

void zel_DbNetworkInfo::addNetworkEntry(const char* type, const wchar_t* caption, const wchar_t* prompt)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || m_entry == nullptr)
        return;
    const bool host = std::string(type) == "VCS-NODE";
    std::wstring name;
    for (;;) {
        bool confirmed = false;
        name = view->askText(confirmed, ntxNetwork::text(caption).asWChar(), L"", ntxNetwork::text(prompt).asWChar())
                   .asWChar();
        if (!confirmed)
            return;
        // A host's name is looked up on the network and a group's shown in
        // the tree: an empty or odd one would make an entry nobody can use.
        if (ntxNetwork::isValidEntryName(name, host))
            break;
        view->infoBox(nullptr, ntxNetwork::text(L"INFO_NETNAMENOVALID").asWChar(), vc_String(name.c_str()));
    }
    ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name.c_str()));
    if (made != nullptr)
        m_entry->addSubObject(made, ow_LinkKind::STRUCTURE);
    theDatabase().commit();
}

void zel_DbNetworkInfo::addHost(VMenuItem&)
{
    addNetworkEntry("VCS-NODE", L"TITLE_ADDNODE", L"TEXT_TYPENODENAME");
}

void zel_DbNetworkInfo::addDatabaseGroup(VMenuItem&)
{
    addNetworkEntry("VCS-DBGP", L"TITLE_ADDDBGRP", L"TEXT_TYPEDBGRPNAME");
}

// ===== search =====================================================================================

// The search command lives in the command layer: it gets the database entry
// (or the project entry, whose database it finds above it), or no object for
// a search over all databases.
void zel_DbNetworkInfo::searchObjects(VMenuItem&)
{
    if (m_entry == nullptr)
        return;
    zel_PropertyObject* scope = nullptr;
    if (typeIs(m_entry, "VCS-DB")) {
        scope = m_entry;
    } else if (typeIs(m_entry, "Project")) {
        if (ow_DbNetwork::databaseEntryAbove(m_entry->parentEntry()) == nullptr)
            return;
        scope = m_entry;
    }
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_SearchInDatabases", scope, nullptr);
}

// ===== cut, copy, paste ===========================================================================

void zel_DbNetworkInfo::copyEntryObject(bool cut)
{
    if (ow_KernelState::instance().isReadOnly() || m_entry == nullptr)
        return;
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr)
        return;
    if (!opened->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1) ||
        typeid(*opened) == typeid(zel_CadDrawing)) {
        closeEntryObject();
        return;
    }
    auto* object = static_cast<zel_PropertyObject*>(opened);
    {
        ntxNetwork::SystemClipBoard clipBoard;
        vc_Collection<zel_PropertyObject> objects;
        objects.append(object);
        const ow_UserManager* users = ow_UserManager::instance();
        // A cut deletes: the user must hold the right to delete the object
        // before anything reaches the clipboard.
        const bool mayDelete = users == nullptr || (users->mayDelete(object->type()) != 0 && !object->isReadOnly());
        if (cut && !mayDelete) {
            // Said in a box: the cut would otherwise end without a word.
            informationBox(L"%ls %ls", ntxNetwork::text(L"SYSWARNING_NO_DELETE_RIGHT").asWChar(),
                           zel_LangInterface::langStr(vc_String(object->type().asChar())).asWChar());
        } else if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
            // The command layer's interactive copy, and for a cut its delete
            // command on what the copy took, as the trees and tables do: into
            // the system database's clipboard, current meanwhile.
            if (cut)
                commands->cutInteractive(objects);
            else
                commands->copyInteractive(objects);
        } else {
            informationBox(L"%ls", ntxNetwork::text(L"INFO_COMMAND_NOT_AVAILABLE").asWChar());
        }
    }
    closeEntryObject();
}

void zel_DbNetworkInfo::cutObject(VMenuItem&)
{
    copyEntryObject(true);
}

void zel_DbNetworkInfo::copyObject(VMenuItem&)
{
    copyEntryObject(false);
}

void zel_DbNetworkInfo::pasteObjects(VMenuItem&)
{
    if (ow_KernelState::instance().isReadOnly() || m_entry == nullptr)
        return;
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr)
        return;
    if (opened->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)) {
        ntxNetwork::SystemClipBoard clipBoard;
        zel_ClipBoardManager* manager = clipBoard.manager();
        // An empty clipboard pastes nothing: the user is told so.
        if (manager == nullptr || manager->isEmpty(ntxNetwork::userName())) {
            informationBox(L"%ls", ntxNetwork::text(L"INFO_CLIPBOARD_EMPTY").asWChar());
        } else if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
            // The paste command: the user's paste container holds the copies.
            vc_Collection<zel_PropertyObject> pasted;
            commands->pasteClipboard(static_cast<zel_PropertyObject*>(opened), 1, vc_String(), nullptr, pasted);
        } else {
            informationBox(L"%ls", ntxNetwork::text(L"INFO_COMMAND_NOT_AVAILABLE").asWChar());
        }
    }
    closeEntryObject();
}
