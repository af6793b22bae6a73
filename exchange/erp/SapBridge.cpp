#include "SapBridge.h"

#include "ProcessRunner.h"
#include "ow_GlobalContext.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_guid.h"
#include "win_path.h"
#include "zel_ErrorManager.h"

#include <filesystem>
#include <system_error>

namespace {

// The program and its words, and the password file when there is a
// password; false when that file cannot be made.
bool bridgeArguments(const std::vector<std::wstring>& words, const vc_String& password, SapBridge::PasswordFile& holder,
                     std::vector<std::wstring>& args)
{
    args.push_back(SapBridge::program());
    args.insert(args.end(), words.begin(), words.end());
    if (password.wstr().empty())
        return true;
    if (!holder.create(password))
        return false;
    args.push_back(L"PASSFILE=" + holder.path());
    return true;
}

}  // namespace

SapBridge::PasswordFile::~PasswordFile()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(win::wideToUtf8(m_path)), ignored);
    }
}

bool SapBridge::PasswordFile::create(const vc_String& password)
{
    const std::wstring folder = win::GetUserTempPath();
    if (folder.empty() || !m_path.empty())
        return false;
    for (int attempt = 0; attempt < 5 && m_path.empty(); ++attempt) {
        const std::wstring guid = win::NewGuidString();
        const std::wstring candidate = folder + L"sapbridge-" + guid.substr(1, guid.size() - 2) + L".pwd";
        if (win::CreateNewFile(candidate, win::wideToUtf8(password.wstr())))
            m_path = candidate;
    }
    return !m_path.empty();
}

std::wstring SapBridge::program()
{
    const vc_String configured = settings::SapBridgeProgram.text();
    const std::wstring named = configured.wstr().empty() ? std::wstring(L"ZeduZuvE.exe") : configured.wstr();
    // An absolute path, or a bare name found in the program folders; never
    // the current folder or PATH. What is not found is named as configured
    // when it is a path, so that the start fails on it; a bare name or a
    // relative path gives nothing to start.
    std::wstring found;
    if (ProcessRunner::findConfiguredProgram(named, found) == ProcessRunner::Lookup::Found)
        return found;
    return win::IsPathSeparator(named.front()) ? named : std::wstring();
}

bool SapBridge::start(const std::vector<std::wstring>& words, const vc_String& password, PasswordFile& holder)
{
    std::vector<std::wstring> args;
    return bridgeArguments(words, password, holder, args) && ProcessRunner().runExternalProgram(args);
}

bool SapBridge::run(const std::vector<std::wstring>& words, const vc_String& password)
{
    PasswordFile holder;
    std::vector<std::wstring> args;
    if (!bridgeArguments(words, password, holder, args))
        return false;
    // The wait has no time limit: the user may cancel it from the wait
    // display, which ends the bridge.
    return ProcessRunner().runExternalProgramAndWait(args, [] {
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        return errors != nullptr && errors->waitCancelled();
    });
}
