// The log of the texts a translator could not translate, and its showing.

#include "owu_ObjectTranslator.h"

#include "ProcessRunner.h"
#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <set>

namespace owu_TranslationLog_cpp {

const wchar_t* const kHeadLine = L"Translation - Logfile / undefined Strings";
const wchar_t* const kEmptyValue = L"999999999";

// A user name as part of a folder name: letters, digits, ".", "-" and "_".
std::wstring folderNameOf(const std::wstring& user)
{
    std::wstring name;
    for (wchar_t c : user) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'.' || c == L'-' || c == L'_';
        name += plain ? c : L'_';
    }
    if (name.empty() || name == L"." || name == L"..")
        name = L"user";
    return name;
}

// A Unicode text file as the base library's writer makes it: the mark FF FE,
// then each line in UTF-16LE with CR LF.
void appendLine(std::string& bytes, const std::wstring& line)
{
    bytes += win::wideToUtf16le(line + L"\r\n");
}

}  // namespace owu_TranslationLog_cpp

namespace translationlog_cpp = owu_TranslationLog_cpp;

// The temporary folder is shared by every user of the machine unless it is
// the user's own; a log of a fixed name there could be read, replaced or
// planted as a link by someone else. So the logs go into a folder of the
// user's own below it.
vc_String owu_ObjectTranslator::logFolder()
{
    const std::wstring temp = win::ToNativePath(vc_Environment::tempPath().wstr());
    if (!temp.empty() && win::IsUsersOwnFolder(temp))
        return vc_String(temp);
    const std::wstring base = temp.empty() ? std::wstring(L"/tmp") : temp;
    return vc_String(base + L"/voskare-" + translationlog_cpp::folderNameOf(vc_Environment::userName().wstr()));
}

int owu_ObjectTranslator::writeLog()
{
    if (m_undefinedTexts.count() == 0)
        return 1;
    const std::wstring path = win::ToNativePath(m_logFile.wstr());
    const std::wstring folder = path.substr(0, path.find_last_of(L'/'));
    if (!win::DirectoryExists(folder))
        win::CreatePrivateDirectory(folder);
    if (!win::IsUsersOwnFolder(folder) || ow_FileUtil::isSymbolicLink(vc_String(path)))
        return 1;
    std::string bytes = "\xFF\xFE";
    translationlog_cpp::appendLine(bytes, translationlog_cpp::kHeadLine);
    std::set<std::wstring> written;
    for (uint32_t i = 0; i < m_undefinedTexts.count(); ++i) {
        const std::wstring& text = m_undefinedTexts.at(i)->wstr();
        if (text.empty() || text == translationlog_cpp::kEmptyValue || !written.insert(text).second)
            continue;
        translationlog_cpp::appendLine(bytes, text);
    }
    // Whole or not at all: a failed write leaves the last log as it was.
    win::WriteFileAtomically(path, bytes, 0600);
    return 1;
}

// The viewer is a program the installation configures, never one named by
// data; the log's path is handed to it as one argument of its own, so no
// character of it is ever read as part of a command.
void owu_ObjectTranslator::showLog()
{
    if (m_undefinedTexts.count() == 0)
        return;
    if (m_reportDictionaryLog)
        writeLog();
    const std::wstring path = win::ToNativePath(m_logFile.wstr());
    vc_String viewer = settings::TranslationLogViewer.text();
    viewer.trim();
    if (viewer.isEmpty()) {
        zel_ReportScope report;
        const vc_String text = zel_LangInterface::langStr(vc_String(L"INFO_TRANSLATIONLOG_NO_VIEWER"));
        report->reportDetail(zel_UcString(text.asWChar()), path.c_str());
        return;
    }
    // The setting may give the viewer's own options after its name.
    std::vector<std::wstring> args = win::CommandLineToArgv(viewer.wstr());
    if (args.empty())
        return;
    args.front() = win::ToNativePath(args.front());
    args.push_back(path);
    ProcessRunner().runExternalProgram(args);
}
