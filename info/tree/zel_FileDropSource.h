#pragma once
// zel_FileDropSource: the files and folders dropped onto a tree object, as
// the window that received the drop hands them on. Entries are numbered
// from 0; a folder's entries follow the folder itself.

#include <string>

class zel_FileDropSource {
public:
    virtual ~zel_FileDropSource() = default;
    // The full path of the entry.
    virtual std::wstring filePath(int index) = 0;
    // Places the entry's file at the destination (the system's path text);
    // false skips the entry.
    virtual bool copyFile(int index, const std::wstring& destination) = 0;
};
