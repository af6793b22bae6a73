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
// Extraction is all or nothing and never writes outside the extraction
// folder. Before anything is written every entry is checked, and the archive
// is refused whole for a name that is empty, absolute, holds "..", or is a
// symbolic link, for two files that would land on one path (letter case
// ignored; without folder names, two files of one name in different
// folders), and for declared sizes beyond the limits of the section
// "QBR_ARCHIVE": "UnzipMaxSizeMB" for all files together (default 4096) and
// "UnzipMaxRatio" for a file's size to its packed size (default 100; files up
// to 1 MB pass whatever their ratio). An entry's data are never written past
// the size it declares: more data are damage. The files are written into a
// private folder inside the extraction folder (".unzip-<pid>-XXXXXX", left
// behind only by a killed run and removed by a later extraction once that
// process is gone) and renamed into place only when all are whole; on any
// failure nothing in the extraction folder has changed. An existing file of
// the same name is replaced only when it is a regular file.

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
    // extraction folder. True only when every file was written whole. False
    // (the last results kept, the extraction folder as it was) for a missing
    // or damaged archive, a refused archive and a failed write; also for an
    // archive without files, which empties the results.
    bool unzip(const vc_String& archivePath, bool keepFolderNames);
    // Why the last unzip answered false: the key of its language text
    // ("ERR_ZIP_..."), and the entry it concerns (control characters shown as
    // "?"; empty when it concerns none). Both empty after a success.
    const vc_String& errorKey() const { return m_errorKey; }
    const vc_String& errorEntry() const { return m_errorEntry; }
    // The full path of the first file of the last extraction; empty when none.
    void firstExtractedFile(vc_String& path) const;
    // The full paths of the last extraction, in archive order; the count.
    std::size_t extractedFiles(std::vector<vc_String>& files) const;

private:
    vc_String m_createdArchive;
    vc_String m_extractFolder;
    vc_String m_archivePath;
    std::vector<vc_String> m_extractedFiles;
    vc_String m_errorKey;
    vc_String m_errorEntry;
};
