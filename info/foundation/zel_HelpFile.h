#pragma once
// zel_HelpFile: opens the help at a topic. Made on the stack: the
// constructor picks the help file and the numeric help context of the topic
// and hands the file to the desktop's viewer program (VOSKARE_OPEN_PROGRAM,
// else xdg-open) as an argument vector, never through a shell.

#include "zel_UcString.h"

#include <string>

class zel_HelpFile {
public:
    zel_HelpFile() = default;
    explicit zel_HelpFile(const zel_UcString& topic);
    ~zel_HelpFile() = default;

    // The help file of a topic: voduzu.chm in the language's folder of the
    // help path for a "Voduzu" topic, else the setting HELP_FILE, else the
    // program's own help (voskare.html) in the help path (HELP_PATH, else
    // the installation's, else the one shipped beside the programs).
    static std::wstring fileFor(const std::wstring& topic);
    // The numeric context: "CF" topics are 501 followed by their digits,
    // other topics their number; 0 or 1 give the program's own start page.
    static int contextFor(const std::wstring& topic, const std::wstring& programPath);

    const std::wstring& file() const { return m_file; }
    int context() const { return m_context; }
    bool opened() const { return m_opened; }

private:
    std::wstring m_file;
    int m_context = 0;
    bool m_opened = false;
};
