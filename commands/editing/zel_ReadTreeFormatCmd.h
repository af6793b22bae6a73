#pragma once
// zel_ReadTreeFormatCmd: reads the tree-format files of the configuration
// (vc_Environment::getTdfFiles, in that order) into the GUI context's list
// of tree definitions, which it empties first; a tree view given no
// definition takes the first. All the work is in the first step (answer 1).
//
// The files and how a file gives a definition: zel_TreeFormatFile.h.
// Without any format the list holds "WHOLETREE;SUB;PROJECT,STRUCTURE,COMPOSITE;;".

#include "zel_Command.h"

class zel_ReadTreeFormatCmd : public zel_Command {
public:
    zel_ReadTreeFormatCmd() = default;
    ~zel_ReadTreeFormatCmd() override;

    int step() override;
};
