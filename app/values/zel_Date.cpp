#include "zel_Date.h"

#include "zel_String.h"

#include <cstdio>

zel_Date::zel_Date() = default;

zel_Date::zel_Date(const zel_Date& other) : zel_PersistentObject(other)
{
    if (this != &other && prepareChange())
        pDate = other.pDate;
}

zel_Date::~zel_Date() noexcept(false) {}

zel_String zel_Date::text() const
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", dayOfMonth(), month(), year());
    return zel_String(buffer);
}
