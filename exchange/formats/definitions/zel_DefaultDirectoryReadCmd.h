#pragma once
// zel_DefaultDirectoryReadCmd: reads every default-object file (".def",
// any case) in a folder tree into the database, each through the
// registering read command, so that its objects become default objects of
// the object manager. Files are read in path order (byte order of their
// paths), so that a run reads the same library in the same order on every
// system; the wait display counts the files in 15 steps.

#include "zel_Command.h"

class zel_String;
class zel_UcString;

class zel_DefaultDirectoryReadCmd : public zel_Command {
public:
    zel_DefaultDirectoryReadCmd() = default;
    ~zel_DefaultDirectoryReadCmd() override;

    // The whole library folder (BIB_PATH); always 1.
    int step() override;
    // The files of the folder and its subfolders; the text is not used.
    // The number of files read.
    int readDirectory(const zel_UcString& folder, const zel_String& unused);
    // The wait display's step of file i of n: 15 * i / n, truncated.
    static int stepNumber(int index, int count);
};
