#pragma once
// owu_QbrArchiv: the standard archiving of databases, with its settings from
// the environment section "QBR_ARCHIVE": the archive group's name
// ("ArchivFolder", default "Zum Archivieren"), the recycle-bin group
// ("RecycleBinFolder") and the archive path ("ArchivPath"). What is here is
// what the network popup asks of it; archiving and restoring come with the
// archive's own share of the system.

#include "vc_String.h"

class owu_QbrArchiv {
public:
    // Reads the settings.
    owu_QbrArchiv();

    bool hasArchivePath() const { return !m_archivePath.isEmpty(); }
    const vc_String& archiveFolder() const { return m_archiveFolder; }
    const vc_String& recycleBinFolder() const { return m_recycleBinFolder; }
    // Whether the request file "RestoreFromArchiv.txt" in the temporary
    // folder holds a line that is not empty.
    bool isRestorePending() const;

private:
    vc_String m_archiveFolder;
    vc_String m_recycleBinFolder;
    vc_String m_archivePath;
};

// owu_YokArchiv: the customer variant of the archiving, with settings and a
// request file of its own. Its settings are not part of this system yet
// (owu_YokArchiv_standins.cpp): it is never configured and offers nothing.
class owu_YokArchiv {
public:
    owu_YokArchiv() = default;

    bool isConfigured() const;
    vc_String archiveFolder() const;
    bool isRestorePending() const;
};
