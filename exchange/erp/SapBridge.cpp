#include "SapBridge.h"

#include "ProcessRunner.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_guid.h"

#include <filesystem>
#include <system_error>

namespace {

// Removes the password file on every way out.
class PasswordFile {
public:
    bool create(const vc_String& password)
    {
        const std::wstring folder = win::GetUserTempPath();
        if (folder.empty())
            return false;
        for (int attempt = 0; attempt < 5 && m_path.empty(); ++attempt) {
            const std::wstring candidate = folder + L"sapbridge-" + win::NewGuidString() + L".pwd";
            if (win::CreateNewFile(candidate, win::wideToUtf8(password.wstr())))
                m_path = candidate;
        }
        return !m_path.empty();
    }
    const std::wstring& path() const { return m_path; }
    ~PasswordFile()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(win::wideToUtf8(m_path)), ignored);
        }
    }

private:
    std::wstring m_path;
};

} // namespace

std::wstring SapBridge::program()
{
    const vc_String configured = vc_Environment::getEnvironment(vc_String(L"SAP_BRIDGE_PROGRAM"));
    return configured.wstr().empty() ? std::wstring(L"ZeduZuvE.exe") : configured.wstr();
}

bool SapBridge::run(const std::vector<std::wstring>& words, const vc_String& password)
{
    PasswordFile secret;
    std::vector<std::wstring> args;
    args.push_back(program());
    args.insert(args.end(), words.begin(), words.end());
    if (!password.wstr().empty()) {
        if (!secret.create(password))
            return false;
        args.push_back(L"PASSFILE=" + secret.path());
    }
    return ProcessRunner().runExternalProgramAndWait(args);
}
