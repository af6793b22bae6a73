// The makers of the check dialogs (see the header).

#include "gi_CheckDialogs.h"

#include "giu_CheckDialogs.h"

#include <memory>

namespace gi_CheckDialogs_cpp {
gi_CheckOut* makeCheckOut(VWindow* parent)
{
    return new gi_CheckOut(parent);
}
gi_CheckIn* makeCheckIn(VWindow* parent)
{
    return new gi_CheckIn(parent);
}

// One check-in on the owner; each call makes, runs and deletes the dialog.
class CheckInDialog : public giu_CheckInOutDialog {
public:
    explicit CheckInDialog(VWindow* owner) : m_owner(owner) {}
    void checkOut(zel_PropertyObject*, bool, bool) override {}
    void checkIn(zel_PropertyObject* object, int mode, zel_PropertyObject* drawing) override
    {
        std::unique_ptr<gi_CheckIn> dialog(gi_CheckDialogs::checkInMaker(m_owner));
        dialog->open(object, mode == 1, drawing);
    }

private:
    VWindow* m_owner;
};

}  // namespace gi_CheckDialogs_cpp

std::unique_ptr<giu_CheckInOutDialog> gi_CheckDialogs::newCheckInDialog(VWindow* owner)
{
    return std::make_unique<gi_CheckDialogs_cpp::CheckInDialog>(owner);
}

gi_CheckDialogs::CheckOutMaker gi_CheckDialogs::checkOutMaker = &gi_CheckDialogs_cpp::makeCheckOut;
gi_CheckDialogs::CheckInMaker gi_CheckDialogs::checkInMaker = &gi_CheckDialogs_cpp::makeCheckIn;
