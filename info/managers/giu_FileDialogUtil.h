#pragma once
// giu_FileDialogUtil: the file and directory choices of dialogs and
// commands, on the user-interface core's file dialog parented on
// giu_GuiContext::dialogParent. It has no state; callers make it on the
// stack.
//
// A filter is pairs of a description and a pattern, each part followed by
// "|" ("CSV files|*.csv|All files|*.*|"). Paths are split at "\" and "/";
// a directory made here ends in the platform's separator.

#include "vc_TokenString.h"
#include "zel_UcString.h"

class giu_FileDialogUtil {
public:
    // The kinds of selectFile.
    static constexpr int kOpen = 0;
    static constexpr int kOpenExisting = 1;
    static constexpr int kSave = 2;

    // The file chosen, empty when cancelled. A file to save without an
    // extension gets the one of the filter's first pattern ("*.csv" gives
    // ".csv"; "*.*" gives none).
    zel_UcString selectFile(const zel_UcString& title, const zel_UcString& filter, const zel_UcString& initialPath,
                            int kind);
    // The folder followed by the names chosen in it, separated by blanks;
    // empty when cancelled.
    vc_TokenString selectFiles(const zel_UcString& title, const zel_UcString& filter, const zel_UcString& folder);
    // True when the directory may be used: an existing one (quiet, or the
    // user answers Yes to "YESNO_PATHEXIST"), or one created now with every
    // missing parent.
    bool ensureDirectory(const zel_UcString& path, bool quiet);
    // A directory chosen in the file dialog, started in startPath's folder
    // with its last word preselected; startPath when cancelled. The
    // process's current directory is left as it was.
    zel_UcString selectDirectory(const zel_UcString& startPath);
    // The start path (first offered for a choice with selectFirst) as long
    // as ensureDirectory refuses it, a new choice. A cancelled choice ends
    // the offers: an empty text, no directory.
    zel_UcString chooseDirectory(const zel_UcString& startPath, bool selectFirst, bool quiet);

private:
    bool selectDirectory(const std::wstring& startPath, std::wstring& chosen);
};
