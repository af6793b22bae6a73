#pragma once
// The base library's date and time service. Times are seconds since 1970
// (UTC) and are shown in the local time zone.
//
// The time-stamp text is "YYYY-MM-DD hh:mm:ss" (for example
// "2024-03-05 09:07:02"): fixed width, so stamps sort as texts in time order.

#include "vc_String.h"

#include <cstdint>

class vc_DateTime {
public:
    vc_DateTime() = default;
    virtual ~vc_DateTime() = default;

    // The current time, or the test time while one is set.
    static std::int64_t now();

    // The time-stamp text of the current time, and of a given time.
    vc_String getTimeStampString() const;
    static vc_String getTimeStampString(std::int64_t time);
    // The current day as the marks of documents show it: "D.M.YYYY".
    static vc_String formatedActualDate();

    // Reads a time-stamp text back; false (and time untouched) when the text
    // is not one.
    static bool parseTimeStamp(const vc_String& stamp, std::int64_t& time);

    // Negative when a is the earlier stamp, 0 when both tell the same second,
    // positive when a is the later. Stamps that cannot be read are ordered
    // before those that can, and among themselves as texts.
    static int compareTimeStamps(const vc_String& a, const vc_String& b);

    // Date texts: "YYYY-MM-DD" (the date of a time stamp, time and all
    // after it ignored) or "D.M.YYYY". Equal when both name the same day;
    // texts that are no date are equal only as equal texts.
    static bool isDateEqual(const vc_String& a, const vc_String& b);
    // True when a names an earlier day than b. A text that is no date comes
    // before every date, and before another such text when it sorts first.
    static bool compareDate(const vc_String& a, const vc_String& b);

    // Tests fix the clock: every later call of now() answers this time until
    // clearTestTime().
    static void setTestTime(std::int64_t time);
    static void clearTestTime();
};
