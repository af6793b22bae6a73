// Stand-in of the dialog of objects not placed: its list is not built yet.
#include "zel_NonplacedDialog.h"

zel_NonplacedDialog::zel_NonplacedDialog(const VFrame& frame, VWindow* owner, const std::wstring& title)
    : VDialog(frame, owner, title)
{
}

zel_NonplacedDialog::~zel_NonplacedDialog() = default;

void zel_NonplacedDialog::refreshList() {}
