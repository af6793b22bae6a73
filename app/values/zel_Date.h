#pragma once
// zel_Date: a calendar date with its text form, a transient value (it is not
// part of the database schema). A new date is today's.

#include "VDate.h"
#include "zel_PersistentObject.h"

class zel_String;

class zel_Date : public zel_PersistentObject {
public:
    zel_Date();
    zel_Date(const zel_Date& other);
    ~zel_Date() noexcept(false) override;

    int dayOfMonth() const noexcept { return pDate.day_of_month(); }
    int month() const noexcept { return pDate.month(); }
    int year() const noexcept { return pDate.year(); }
    // day.month.year without leading zeros: 5.3.2021.
    zel_String text() const;

protected:
    VDate pDate;
};
