#pragma once
// Where the program's own help lives, for every program of the suite: the
// information program's help entries and the benchmark's F1 open the same
// file.

#include <string>

// The folder of the help files: HELP_PATH, else "help" below the
// installation's root when it holds the help, else the help shipped beside
// the programs (share/voskare/help one folder above the program, in the
// build tree and in an installation).
std::wstring vc_helpFolder();

// The program's own help file: the setting HELP_FILE, else voskare.html in
// the help folder.
std::wstring vc_programHelpFile();
