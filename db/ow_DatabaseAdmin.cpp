// Helpers of the administration sources of the database object.

#include "ow_DatabaseAdmin.h"

#include "ow_Database.h"

#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_module.h"
#include "win_path.h"
#include "win_process.h"
#include "win_sync.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <cstdlib>
#include <cwctype>

namespace odbase {

void splitName(const vc_String& name, vc_String& database, vc_String& node)
{
    const vc_TokenString words(name, vc_String(L"@"));
    database = words.word(0);
    node = words.wordNumber() >= 2 ? words.word(1) : vc_String();
}

bool isIPv4(const vc_String& text)
{
    const vc_TokenString parts(text, vc_String(L"."));
    if (parts.wordNumber() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const vc_String part = parts.word(i);
        if (part.isEmpty() || part.length() > 3)
            return false;
        for (int c = 0; c < part.length(); ++c)
            if (!std::iswdigit(part.charAt(c)))
                return false;
        if (part.asInt() > 255)
            return false;
    }
    return true;
}

namespace {

vc_String joinName(const vc_String& database, const vc_String& node)
{
    return node.isEmpty() ? database : database + L"@" + node;
}

}  // namespace

vc_String withHostNode(ow_Database& db, const vc_String& name)
{
    vc_String database, node;
    splitName(name, database, node);
    if (!db.useInternalIps() || !isIPv4(node))
        return name;
    return joinName(database, db.hostOfAddress(node));
}

vc_String withAddressNode(ow_Database& db, const vc_String& name)
{
    vc_String database, node;
    splitName(name, database, node);
    if (!db.useInternalIps() || node.isEmpty() || isIPv4(node))
        return name;
    return joinName(database, db.addressOfHost(node));
}

namespace {

vc_String placeArguments(const char* key, const std::vector<const vc_String*>& arguments)
{
    const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    std::wstring out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size()) {
            if (text[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            if (text[i + 1] == L's' && next < arguments.size()) {
                out += arguments[next++]->wstr();
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return vc_String(std::move(out));
}

}  // namespace

vc_String langTextWith(const char* key, const vc_String& argument)
{
    return placeArguments(key, {&argument});
}

vc_String langTextWith(const char* key, const vc_String& first, const vc_String& second)
{
    return placeArguments(key, {&first, &second});
}

void showText(const vc_String& text)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}

void* plainAllocate(std::size_t size)
{
    return std::malloc(size);
}

std::wstring serverToolPath(const wchar_t* tool)
{
    const vc_String folder = settings::DbToolsPath.text();
    if (!folder.isEmpty())
        return win::ToNativePath(win::JoinPath(folder.wstr(), tool));
    const win::PathParts program = win::SplitPath(win::GetModuleFileName());
    if (!program.dir.empty()) {
        const std::wstring beside = win::ToNativePath(win::JoinPath(program.drive + program.dir, tool));
        if (win::FileExists(beside))
            return beside;
    }
    return tool;
}

bool runServerTool(const wchar_t* tool, const std::vector<vc_String>& arguments, std::vector<vc_String>* output)
{
    std::vector<std::wstring> argv;
    argv.push_back(serverToolPath(tool));
    for (const vc_String& argument : arguments)
        argv.push_back(argument.wstr());
    win::ProcessOptions options;
    options.captureOutput = output != nullptr;
    options.captureErrors = output != nullptr;
    // The tools get what finds the installation, nothing more: no secret of
    // this process (DBA_PASSWORD) reaches them. None of them takes a password.
    options.environment = win::MinimalEnvironment({L"VERSANT_DB", L"VERSANT_DBID", L"VERSANT_DBID_NODE",
                                                   L"VERSANT_ROOT", L"XDG_CONFIG_HOME", L"HOMEDRIVE", L"HOMEPATH",
                                                   L"COMPUTERNAME", L"VOSKARE_ANSI_CODEPAGE"});
    win::Process process;
    if (!process.Start(argv, options))
        return false;
    process.Wait(win::INFINITE);
    if (output) {
        const vc_TokenString lines(vc_String(process.Output().c_str()), vc_String(L"\n"));
        const int count = lines.wordNumber();
        for (int i = 0; i < count; ++i) {
            vc_String line = lines.word(i);
            if (line.length() > 0 && line.charAt(line.length() - 1) == L'\r')
                line = line.left(line.length() - 1);
            // The text ends with a line end: no empty line after the last one.
            if (i == count - 1 && line.isEmpty())
                break;
            output->push_back(line);
        }
    }
    return true;
}

}  // namespace odbase
