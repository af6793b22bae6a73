#include "owu_VskrAddIns.h"

#include "ErpWaitDisplay.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_path.h"
#include "win_process.h"
#include "win_sharedmem.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace owu_VskrAddIns_state {
// (named: the unity build joins this file with others)

vc_Collection<VskrAddIn> g_addIns;
bool g_addInsRead = false;
// The block of the last run stays open so that the add-in can open it by
// name after it was started; the next run replaces it.
win::SharedMemory g_block;

int asInteger(const vc_String& text)
{
    try {
        return std::stoi(text.wstr());
    } catch (...) {
        return 0;
    }
}

void readAddIns()
{
    for (const vc_String& line : vc_Environment::getAllSectionEntries(L"AddIns")) {
        const std::wstring entry = vc_trimmed(line.wstr(), L" \t");
        if (entry.empty() || entry[0] == L'#' || entry[0] == L';')
            continue;
        const vc_String section(entry.c_str());
        const vc_String menu = vc_Environment::getEntry(section, L"MENU");
        const vc_String exe = vc_Environment::getEntry(section, L"EXE");
        auto* addIn = new VskrAddIn();
        if (menu.wstr().empty() || exe.wstr().empty()) {
            if (entry.compare(0, 9, L"SEPARATOR") == 0) {
                addIn->name = L"SEPARATOR";
                g_addIns.append(addIn);
            } else {
                delete addIn;
            }
            continue;
        }
        int realBefore = 0;
        for (uint32_t i = 0; i < g_addIns.count(); ++i)
            if (g_addIns.at(i)->index >= 0)
                ++realBefore;
        addIn->name = section;
        addIn->menuText = zel_LangInterface::langStr(menu);
        const vc_String help = vc_Environment::getEntry(section, L"MENU_HELP");
        addIn->menuHelp = help.wstr().empty() ? vc_String() : zel_LangInterface::langStr(help);
        addIn->exe = exe;
        addIn->exeArgs = vc_Environment::getEntry(section, L"EXE_ARGS");
        const std::wstring start = win::LowerCase(vc_Environment::getEntry(section, L"STARTOBJECTS").wstr());
        addIn->startObjects = start == L"table" ? 2 : start == L"tree" ? 1 : 0;
        addIn->index = realBefore;
        addIn->wait = asInteger(vc_Environment::getEntry(section, L"WAIT")) == 1;
        addIn->updateStartObjectsAfterWait =
            addIn->wait && asInteger(vc_Environment::getEntry(section, L"UPDATE_STARTOBJECTS_AFTER_WAIT")) == 1;
        g_addIns.append(addIn);
    }
}

vc_String loidOf(zel_PropertyObject* object)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    return db ? vc_String(db->loidText(object).asChar()) : vc_String();
}

}  // namespace owu_VskrAddIns_state

vc_Collection<VskrAddIn>* owu_VskrAddIns::addIns()
{
    if (!owu_VskrAddIns_state::g_addInsRead) {
        owu_VskrAddIns_state::g_addInsRead = true;
        owu_VskrAddIns_state::readAddIns();
    }
    return &owu_VskrAddIns_state::g_addIns;
}

void owu_VskrAddIns::forgetAddIns()
{
    owu_VskrAddIns_state::g_addIns.clearAndDestroy();
    owu_VskrAddIns_state::g_addInsRead = false;
}

vc_String owu_VskrAddIns::blockName(const vc_String& exe)
{
    const std::wstring& path = exe.wstr();
    const auto cut = path.find_last_of(L"\\/");
    const std::wstring file = win::UpperCase(cut == std::wstring::npos ? path : path.substr(cut + 1));
    return vc_String((L"Local\\" + file).c_str());
}

vc_String owu_VskrAddIns::contextText(const VskrAddIn& addIn, vc_Collection<zel_PropertyObject>& objects)
{
    static const std::wstring kSeparator = L"\u00a7$%";
    std::wstring text;
    if (const ow_UserManager* users = ow_UserManager::instance())
        text = vc_String(users->currentUserLoid().asChar()).wstr();
    text += kSeparator;  // the second word stays empty
    text += kSeparator;
    if (ow_Database* db = getDatabaseMgr()->getDatabase())
        text += db->projectDbName().wstr();
    text += kSeparator;
    if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject())
        text += project->name().asWChar();
    if (addIn.startObjects == 1 && objects.count() > 0) {
        text += kSeparator + L"TREE" + kSeparator;
        text += owu_VskrAddIns_state::loidOf(objects.at(0)).wstr();
    } else if (addIn.startObjects == 2) {
        text += kSeparator + L"TABLE" + kSeparator;
        std::wstring list;
        bool first = true;
        for (uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* object = objects.at(i);
            if (!object)
                continue;
            const std::wstring loid = owu_VskrAddIns_state::loidOf(object).wstr();
            const std::size_t needed = list.size() + (first ? 0 : 1) + loid.size();
            if (needed > 19999) {
                // The list ends with the separator that followed the last
                // object taken.
                if (!first)
                    list += L':';
                break;
            }
            if (!first)
                list += L':';
            list += loid;
            first = false;
        }
        text += list;
    }
    const std::size_t kMaxCharacters = kBlockSize / sizeof(char16_t) - 1;  // and the zero
    if (text.size() > kMaxCharacters)
        text.resize(kMaxCharacters);
    return vc_String(text.c_str());
}

int owu_VskrAddIns::runAddIn(const VskrAddIn* addIn, vc_Collection<zel_PropertyObject>& objects)
{
    if (!addIn || !ow_GlobalContext::instance().currentProject())
        return -1;
    owu_VskrAddIns_state::g_block.close();
    if (!owu_VskrAddIns_state::g_block.create(blockName(addIn->exe).wstr(), kBlockSize)) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(zel_LangInterface::langStr(L"ERROR_ADDIN_INIT_FAILED").wstr().c_str());
        return 0;
    }
    if (void* view = owu_VskrAddIns_state::g_block.map()) {
        // The add-in reads UTF-16 text ended by a zero character.
        const std::wstring text = contextText(*addIn, objects).wstr();
        auto* out = static_cast<char16_t*>(view);
        for (std::size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char16_t>(text[i]);
        out[text.size()] = 0;
        owu_VskrAddIns_state::g_block.unmap();
    }
    std::wstring commandLine = addIn->exe.wstr();
    if (!addIn->exeArgs.wstr().empty())
        commandLine += L" " + addIn->exeArgs.wstr();
    ProcessRunner runner;
    if (!addIn->wait)
        return runner.runExternalProgram(zel_UcString(commandLine.c_str()), false) ? 1 : 0;
    // An add-in that is waited for holds the program up no longer than an
    // ERP bridge may, and the wait display's cancel ends it as well; what an
    // add-in that was stopped left behind is not read back.
    const ProcessRunner::WaitEnd end = ErpWaitDisplay::runBridge(
        win::CommandLineToArgv(commandLine), ErpWaitDisplay::bridgeWaitLimit(settings::BridgeWaitTime.text()));
    if (end == ProcessRunner::WaitEnd::NotStarted)
        return 0;
    if (end != ProcessRunner::WaitEnd::Ended) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(zel_LangInterface::langStr(end == ProcessRunner::WaitEnd::TimedOut
                                                               ? L"ERROR_ADDIN_TIMEOUT"
                                                               : L"ERROR_ADDIN_CANCELLED")
                                    .wstr()
                                    .c_str());
        return 0;
    }
    if (addIn->updateStartObjectsAfterWait) {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        vc_SSPCollection<zel_PersistentObject> refreshed;
        for (uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* object = objects.at(i);
            if (object && db && db->isValidObject(object, true))
                object->refresh(refreshed);
        }
        vc_SSPCollection<zel_PropertyObject> done;
        for (uint32_t i = 0; i < refreshed.count(); ++i)
            if (auto* world = dynamic_cast<zel_WorldObject*>(refreshed.at(i)))
                world->recalculate(done, addIn->startObjects == 1, true, true);
    }
    return 1;
}
