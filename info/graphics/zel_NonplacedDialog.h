#pragma once
// The dialog of the objects not placed in a drawing yet. Stand-in: the
// graphic management dialogs are not built yet; this one is only the window
// the tree commands recognise as their parent, and its list is not filled,
// so refreshing it does nothing.

#include "kit_Window.h"

#include <string>

class zel_NonplacedDialog : public VDialog {
public:
    zel_NonplacedDialog(const VFrame& frame, VWindow* owner, const std::wstring& title);
    ~zel_NonplacedDialog() override;

    // Reads the objects not placed anew and shows them; nothing yet.
    virtual void refreshList();
};
