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

// One run of a dialog on the owner; each call makes, runs and deletes it.
class OwnDialog : public giu_CheckInOutDialog {
public:
    explicit OwnDialog(VWindow* owner) : m_owner(owner) {}
    void checkOut(zel_PropertyObject* object, bool /*drawing*/, bool copy) override
    {
        std::unique_ptr<gi_CheckOut> dialog(gi_CheckDialogs::checkOutMaker(m_owner));
        dialog->open(object, copy);
    }
    void checkIn(zel_PropertyObject* object, int mode, zel_PropertyObject* drawing) override
    {
        std::unique_ptr<gi_CheckIn> dialog(gi_CheckDialogs::checkInMaker(m_owner));
        dialog->open(object, mode == 1, drawing);
    }

private:
    VWindow* m_owner;
};

class OwnDialogs : public giu_CheckDialogs {
public:
    std::unique_ptr<giu_CheckInOutDialog> newOwnDialog(VWindow* owner, bool) override
    {
        return std::make_unique<OwnDialog>(owner);
    }
    giu_CheckInOutDialog* newCheckInOutDialog() override { return nullptr; }
    void deleteCheckInOutDialog(giu_CheckInOutDialog*) override {}
};

} // namespace gi_CheckDialogs_cpp

giu_CheckDialogs& gi_CheckDialogs::own()
{
    static gi_CheckDialogs_cpp::OwnDialogs dialogs;
    return dialogs;
}

gi_CheckDialogs::CheckOutMaker gi_CheckDialogs::checkOutMaker = &gi_CheckDialogs_cpp::makeCheckOut;
gi_CheckDialogs::CheckInMaker gi_CheckDialogs::checkInMaker = &gi_CheckDialogs_cpp::makeCheckIn;
