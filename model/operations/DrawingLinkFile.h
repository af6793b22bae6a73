#pragma once
// The link file beside a CAD drawing file: "<drawing path>.ddf", a profile
// file whose section "VSKR" names the drawing object's LOID ("LOID") and its
// database ("DB"), so that the drawing object can be found from the file
// alone. Made on the stack around the drawing's stored file data; without
// that nothing is written.

#include "vc_String.h"

class zel_BinData;

class DrawingLinkFile {
public:
    explicit DrawingLinkFile(const zel_BinData* fileData) : m_fileData(fileData) {}

    // The link file's name: the drawing path with ".ddf" appended.
    static vc_String linkFilePath(const vc_String& drawingPath);

    // Writes "LOID", then "DB", keeping whatever else the file holds. True
    // when at least one of the two was written; false without file data.
    bool write(const vc_String& drawingPath, const vc_String& loid, const vc_String& database) const;

private:
    const zel_BinData* m_fileData;
};
