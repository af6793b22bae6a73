#pragma once
// Dialog layouts: our own text format of the kit's resource files, read by
// the resource archiver (VRscArchiver) into dialog objects by layout name.
// docs/layouts.md describes the format; in short:
//
//     # a comment
//     layout Wait
//         frame 0 0 420 110
//         style caption sysmenu
//         tag "Wait;text:TITLE_WAIT"
//         control VTextBox 10 60 300 20 tag "help;G99"
//         control VPushButton 320 60 80 24 default tag "cancelbutton;G99;tab:10;text:BUTTON_CANCEL"
//     end
//
// A file that breaks the grammar is refused whole, with the file's name and
// the line at fault in the error text.

#include "kit_Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

class VClass;
class VWindow;

struct LayoutControl {
    std::string className;
    VFrame frame;
    std::uint32_t style = 0;
    std::wstring tag;
    std::wstring text;
    int line = 0;
};

struct LayoutDialog {
    std::wstring name;
    VFrame frame;
    std::uint32_t style = 0;
    std::wstring tag;
    int line = 0;
    std::vector<LayoutControl> controls;
};

class LayoutFile {
public:
    // Reads and checks a layout file: false with error ("<file>:<line>:
    // <what>") when it cannot be read or breaks the grammar. Only a regular
    // file of at most 1 MB of UTF-8 text is read.
    bool load(const std::wstring& path, std::wstring& error);
    // The same for text in memory; name stands for the file in errors.
    bool parse(const std::string& text, const std::wstring& name, std::wstring& error);

    const LayoutDialog* find(const std::wstring& name) const;
    const std::vector<LayoutDialog>& layouts() const { return m_layouts; }

private:
    std::vector<LayoutDialog> m_layouts;
};

// The kit's resource archiver over one layout file.
class VRscArchiver {
public:
    static constexpr int kRead = 2;  // the kit's open mode for reading

    VRscArchiver() = default;
    explicit VRscArchiver(std::wstring path) : m_path(std::move(path)) {}

    void setPath(const std::wstring& path) { m_path = path; }
    const std::wstring& path() const { return m_path; }
    // Opens the file for reading; false when it is missing or malformed
    // (error tells which, for a malformed file with its line).
    bool open(int mode);
    bool isOpen() const { return m_open; }
    void close();

    // Reads the layout name into target: the target gets the layout's frame,
    // style and tag text (its window is made, owned by parent, when it has
    // none) and a child window of the layout's class for each control, with
    // its frame, style, tag text as its name and its text. Control classes
    // come from the class table; restriction, when given, must be the
    // target's class or a base of it. Null when the file holds no such
    // layout or a class is unknown (error names the line).
    VWindow* readInto(VWindow* target, const std::wstring& name, const VClass* restriction, VWindow* parent, int flag);

    // Why the last open or read failed; empty after success and for a file
    // or layout that is simply missing.
    const std::wstring& error() const { return m_error; }
    bool missing() const { return m_missing; }

private:
    std::wstring m_path;
    LayoutFile m_file;
    bool m_open = false;
    bool m_missing = false;
    std::wstring m_error;
};
