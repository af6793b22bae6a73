#pragma once
// giu_FileViewer: a file the program wrote or found for the user, handed to
// the program that shows it (the desktop's opener, or a viewer a setting
// names) as an argument vector, never through a shell. The opener starts
// and may still find no program for the file (xdg-open without a program
// for its type ends with an error at once): the user is then told in a box
// what the file is, where it is and that no program opened it.

#include <string>
#include <vector>

namespace giu_FileViewer {

// Starts the viewer program on the file (args: the program, its words and
// the file, as the program is to get them) and returns at once. False when
// it could not be started (the caller says so, as it knows which setting
// names the program). When it started and then ends with an error, a box
// on the user-interface thread shows the language text of notOpenedKey, a
// format whose %s, %s and %d take the file, the program and its exit code.
bool open(const std::vector<std::wstring>& args, const std::wstring& file, const wchar_t* notOpenedKey);

// Makes the file utilities' desktop opener (a document's or a drawing's
// file without a program of its own) this one, its box
// "DOCUMENT_NOTOPENED"; the layer's start-up calls it.
void installAsDesktopOpener();

// The text of that box.
std::wstring notOpenedText(const wchar_t* notOpenedKey, const std::wstring& file, const std::wstring& program,
                           int exitCode);

}  // namespace giu_FileViewer
