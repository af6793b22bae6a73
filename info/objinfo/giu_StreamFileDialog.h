#pragma once
// giu_StreamFileDialog: the file questions of the database import and
// export, on the dialog parent. Stream files are ".db" files; their backend
// profile lies beside them as ".be".

#include "vc_String.h"

class giu_StreamFileDialog {
public:
    // The stream file to import: an existing file, empty when cancelled.
    static vc_String askImportFile();
    // The stream file to write, proposed as given: asked again on an empty
    // answer; an existing file only after the overwrite question. Empty when
    // cancelled.
    static vc_String askExportFile(const vc_String& proposal);
};
