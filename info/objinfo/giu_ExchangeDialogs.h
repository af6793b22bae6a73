#pragma once
// giu_ExchangeDialogs: the dialogs the outside exchange asks the user with,
// on this layer's dialogs: the file choice of the system's file dialog, the
// folder dialog, the table dialog for the Aucotec selection tables, the
// busy phase of the layer and the update manager's flush before a modal
// dialog. The exchange sits below this layer and owns only the interfaces;
// the layer's start-up installs one instance for both.

#include "ErpInterface.h"
#include "owu_FileDialogs.h"
#include "qbr_AucotecDialogs.h"

class giu_ExchangeDialogs : public owu_FileDialogs, public qbr_AucotecDialogs {
public:
    // The update manager's pending changes are flushed (and committed), so
    // that the windows behind the dialog show the objects as they are.
    void processPendingChanges() override;
    // Mode 0 is a file to write (a name may be typed), any other mode an
    // existing file to open. startPath is a folder followed by a pattern
    // ("C:\\out\\*.vaz"): the dialog starts in the folder; the filter's
    // pattern is what it lists. The result's text is the chosen path.
    int getFileName(int mode, const vc_String& startPath, const vc_String& filter, int flags, int options,
                    vc_TokenString& result) override;
    int getDirectory(const vc_String& title, const vc_String& startFolder, vc_String& folder) override;

    // The table dialog (the main view's shared one when it offers one) on
    // the dialog parent.
    bool runSelection(const vc_String& title, Objects& rows, const zel_UcTokenString& titles,
                      const zel_TokenString& columns, int mode, Objects& preselected, Objects& chosen) override;
    void beginBusy() override;
    void endBusy() override;
    // The notice in a box (the error manager's message).
    void tell(const vc_String& text) override;

    // The folder a start path names: the path without a last part that is
    // a pattern, in the system's form.
    static vc_String startFolderOf(const vc_String& startPath);
};

// The wait of the ERP runs for a bridge's result file, on this layer: the
// wait cursor while it waits, and, when no file came, the system's file
// dialog for the user to pick one. The layer's start-up installs it.
class giu_ErpWaitHost : public ErpInterface::WaitHost {
public:
    void setBusy(bool busy) override;
    bool chooseFile(const vc_String& title, const vc_String& initialFolder, const vc_String& filter,
                    vc_String& path) override;

private:
    bool m_wasBusy = false;
};
