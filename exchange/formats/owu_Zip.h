#pragma once
// CZip: the system's access to ZIP archives (PKWARE format, written and read
// through libzip). It writes one file into a new archive, writes a folder's
// content into an archive, and extracts an archive into a folder, keeping the
// names of what it extracted so that its callers learn what came out.
//
// Paths may be given the Windows way ("\", a drive) or natively; names come
// back with "\". The names of one operation are collected by the object
// itself, so operations of different objects do not disturb each other.
//
// Extraction never writes outside the extraction folder: before anything is
// written every entry is checked, and an archive holding an absolute name, a
// name with "..", or a symbolic link is refused whole. An existing file of
// the same name is replaced only when it is a regular file, and each file is
// written beside its target first and renamed over it, so a failed entry
// leaves the old file.

#include "vc_String.h"

#include <vector>

class CZip {
public:
    // The extraction folder starts as the user's temporary folder.
    CZip();
    virtual ~CZip();
    CZip(const CZip&) = delete;
    CZip& operator=(const CZip&) = delete;

    // A separator is appended unless the path ends with "\" or "/".
    void setExtractFolder(const vc_String& path);
    const vc_String& extractFolder() const { return m_extractFolder; }
    // The archive that zipFolder writes, and zipFile when it is set.
    void setArchivePath(const vc_String& path);

    // Writes the one file into a new archive: at the archive path when set,
    // else as a new unique file "QBRZ....tmp" beside the file. The entry is
    // the file's name without folder. True when the entry was added.
    bool zipFile(const vc_String& filePath);
    // The archive written by the last zipFile; empty when it failed.
    void createdArchivePath(vc_String& path) const { path = m_createdArchive; }

    // Writes the folder's content into the archive at the archive path: the
    // entries are named from the folder's own name on ("Proj\a.txt" for the
    // folder D:\Data\Proj), folders get entries of their own, and with
    // recurse subfolders are walked. The pattern (empty: every file) selects
    // files by name. Symbolic links are not followed. True when an entry was
    // added.
    bool zipFolder(const vc_String& folderPath, const vc_String& pattern, bool recurse);

    // Extracts every entry into the extraction folder, with the folders of
    // the entry names when keepFolderNames, else every file directly into the
    // extraction folder. False (the last results kept) for a missing or
    // damaged archive, a refused entry, a failed write, and an archive
    // without files.
    bool unzip(const vc_String& archivePath, bool keepFolderNames);
    // The full path of the first file of the last extraction; empty when none.
    void firstExtractedFile(vc_String& path) const;
    // The full paths of the last extraction, in archive order; the count.
    std::size_t extractedFiles(std::vector<vc_String>& files) const;

private:
    vc_String m_createdArchive;
    vc_String m_extractFolder;
    vc_String m_archivePath;
    std::vector<vc_String> m_extractedFiles;
};
