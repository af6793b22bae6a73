#include "zel_HelpFile.h"

#include "giu_FileViewer.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Help.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zel_HelpFile_cpp {

std::wstring ownProgramPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : self.wstring();
}

}  // namespace zel_HelpFile_cpp

using namespace zel_HelpFile_cpp;

std::wstring zel_HelpFile::fileFor(const std::wstring& topic)
{
    if (topic.find(L"Voduzu") != std::wstring::npos)
        return vc_helpFolder() + L"/" + vc_Environment::language().wstr() + L"/voduzu.chm";
    return vc_programHelpFile();
}

int zel_HelpFile::contextFor(const std::wstring& topic, const std::wstring& programPath)
{
    if (topic.find(L"Voduzu") != std::wstring::npos)
        return 0;
    int context = 0;
    if (topic.find(L"CF") != std::wstring::npos) {
        const std::wstring number = L"501" + (topic.size() > 2 ? topic.substr(2) : std::wstring());
        context = int(std::wcstol(number.c_str(), nullptr, 10));
    } else if (!topic.empty()) {
        context = int(std::wcstol(topic.c_str(), nullptr, 10));
    }
    if (context == 0 || context == 1) {
        const std::wstring program = vc_upper(programPath);
        if (program.find(L"KOVEL.EXE") != std::wstring::npos)
            context = 10097;
        else if (program.find(L"OSTMAR.EXE") != std::wstring::npos)
            context = 10095;
        else if (program.find(L"VELTRIN.EXE") != std::wstring::npos || program.find(L"ACAD.EXE") == std::wstring::npos)
            context = 1;
        else
            context = 10191;
    }
    return context;
}

zel_HelpFile::zel_HelpFile(const zel_UcString& topic)
{
    const std::wstring text = topic.asWChar() != nullptr ? std::wstring(topic.asWChar()) : std::wstring();
    m_file = fileFor(text);
    m_context = contextFor(text, ownProgramPath());
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(m_file), error)) {
        // Noted in the error file and told in a box: the user asked for
        // the help and would otherwise see nothing happen.
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            std::wstring format = zel_LangInterface::langStr(vc_String(L"HELPFILE_NOT_FOUND")).wstr();
            if (format.size() > 511)
                format.resize(511);
            errors->messageFormatted(0, 0, format.c_str(), m_file.c_str());
            vc_String message;
            message.format(format.c_str(), m_file.c_str());
            errors->showMessage(message.asWChar());
        }
        return;
    }
    // The viewer shows the file; a desktop viewer knows no numeric context,
    // so the file opens at its start page (the context 1 fallback).
    // The opener as every configured program is read: its words, a path
    // with blanks in double quotes (ow_FileUtil::programArguments). One that
    // starts and finds no program for the file (the desktop's opener) is
    // told in a box when it ends.
    const std::vector<std::wstring> args = ow_FileUtil::programArguments(
        ow_FileUtil::defaultOpenProgram(), vc_String(), zel_UcString(m_file.c_str()), vc_String(), vc_String());
    m_opened = !args.empty() && giu_FileViewer::open(args, m_file, L"HELPVIEWER_NOTOPENED");
    // The user is told in a message, not only in the error log: without a
    // viewer the help cannot show at all.
    if (!m_opened)
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            vc_String message;
            message.format(zel_LangInterface::langStr(vc_String(L"HELPVIEWER_NOT_STARTED")).asWChar(),
                           args.empty() ? L"" : args.front().c_str(), m_file.c_str());
            errors->showMessage(message.asWChar());
        }
}
