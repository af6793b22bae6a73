// The layer's own check dialogs as the popup commands, the tree window and
// the table view run them: the check-out dialog for check-out and copy, the
// check-in dialog for check-in, synchronisation and the drawing check-in.

#include "gi_CheckDialogs.h"
#include "gi_CheckOut.h"
#include "giu_CheckDialogs.h"

#include <memory>

namespace gi_CheckOut_callers_cpp {

class CheckOutDialog : public giu_CheckInOutDialog {
public:
    explicit CheckOutDialog(VWindow* owner) : m_owner(owner) {}
    void checkOut(zel_PropertyObject* object, bool /*drawing*/, bool copy) override
    {
        std::unique_ptr<gi_CheckOut> dialog(gi_CheckDialogs::checkOutMaker(m_owner));
        dialog->open(object, copy);
    }
    void checkIn(zel_PropertyObject*, int, zel_PropertyObject*) override {}

private:
    VWindow* m_owner;
};

class LayerDialogs : public giu_CheckDialogs {
public:
    std::unique_ptr<giu_CheckInOutDialog> newOwnDialog(VWindow* owner, bool checkOut) override
    {
        if (checkOut)
            return std::make_unique<CheckOutDialog>(owner);
        return gi_CheckDialogs::newCheckInDialog(owner);
    }
};

}  // namespace gi_CheckOut_callers_cpp

giu_CheckDialogs& giu_CheckDialogs::layerDialogs()
{
    static gi_CheckOut_callers_cpp::LayerDialogs dialogs;
    return dialogs;
}
