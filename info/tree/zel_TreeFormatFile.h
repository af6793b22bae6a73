#pragma once
// zel_TreeFormatFile: the tree-format files (".tdf") of the configuration
// (vc_Environment::getTdfFiles). A file holds one tree definition, a word
// per line position (comment lines count a position and add nothing; an
// empty line adds an empty word):
//   0  the name, or "name@application code@display name" for a format of
//      one application only ("HLV" Halvard, "KOV" Kovel, "VEL"
//      Voskare-Veltrin), shown with the display name
//   1  link kinds ("PROJECT", "STRUCTURE", "COMPOSITE", ... separated by ",")
//   2  the first type-code list
//   3  the second type-code list
//   4  joined to position 3 by "," into one further word
//   5… further words, one per line
// giving the ";"-separated definition: name;SUB;1;2;3;3,4;5;...
// The tree-format command (zel_ReadTreeFormatCmd) reads the files into the
// GUI context; the tree-definition editor (mfc_treeDefinitionDialog) is the
// one that writes them.

#include "vc_String.h"

#include <string>
#include <vector>

namespace zel_TreeFormatFile {

// The definition text one file yields (words joined by ";", name still with
// its application parts); empty when the file cannot be opened or yields no
// word. A UTF-16 file holding a surrogate that no other completes (text
// that could not be written back) is not read: empty, and why is said
// through the registered error manager, naming the file.
std::wstring read(const vc_String& path);
// The same; a refused file's reason (the text the error manager gets) goes
// to refusal too, which is empty otherwise.
std::wstring read(const vc_String& path, std::wstring* refusal);

// The definition to use in the running application: the text itself, the
// text with the display name for a format of this application, or empty for
// a format of another one.
std::wstring forApplication(const std::wstring& format, const std::string& applicationName);

// The name a definition of that stored name has in the session: the display
// name of a three-part name, else the name itself.
std::wstring shownName(const std::wstring& storedName);

// The lines of a file that reads back as these words. False when the words
// cannot be stored so: fewer than two words, word 1 other than "SUB", word 5
// not beginning with word 4 and ",", or a word holding a line break or
// ";", or one that would read as a comment line.
bool toLines(const std::vector<std::wstring>& words, std::vector<std::wstring>& lines);

// Writes the words to path as UTF-8 (with its mark), whole or not at all
// (win::WriteFileAtomically): a failed write leaves the old file as it was.
// The comment lines of a file written over are kept, in their order, after
// the definition's lines (where they move no word).
// False when the words cannot be stored (toLines) or the file cannot be
// written.
bool write(const vc_String& path, const std::vector<std::wstring>& words);

}  // namespace zel_TreeFormatFile
