#pragma once
// zel_ReadTreeFormatCmd: reads the tree-format files of the configuration
// (vc_Environment::getTdfFiles, in that order) into the GUI context's list
// of tree definitions, which it empties first; a tree view given no
// definition takes the first. All the work is in the first step (answer 1).
//
// A file holds one tree format, a word per line position (comment lines
// count a position and add nothing; an empty line adds an empty word):
//   0  the name, or "name@application code@display name" for a format of
//      one application only ("HLV" Halvard, "KOV" Kovel, "VEL"
//      Voskare-Veltrin), shown with the display name
//   1  link kinds ("PROJECT", "STRUCTURE", "COMPOSITE", ... separated by ",")
//   2  the first type-code list
//   3  the second type-code list
//   4  joined to position 3 by "," into one further word
//   5… further words, one per line
// giving the ";"-separated definition: name;SUB;1;2;3;3,4;5;...
// Without any format the list holds "WHOLETREE;SUB;PROJECT,STRUCTURE,COMPOSITE;;".

#include "vc_String.h"
#include "zel_Command.h"

#include <string>

class zel_ReadTreeFormatCmd : public zel_Command {
public:
    zel_ReadTreeFormatCmd() = default;
    ~zel_ReadTreeFormatCmd() override;

    int step() override;

    // The definition text one file yields (words joined by ";", name still
    // with its application parts); empty when the file cannot be opened or
    // yields no word.
    static std::wstring readFormat(const vc_String& path);
    // The definition to use in the running application: the text itself,
    // the text with the display name for a format of this application, or
    // empty for a format of another one.
    static std::wstring forApplication(const std::wstring& format, const std::string& applicationName);
};
