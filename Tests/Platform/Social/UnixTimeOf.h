#pragma once

#include <cstdint>
#include <ctime>

// The Unix seconds of a date and time in UTC.
inline int64_t UnixTimeOf(int year, int month, int day, int hour, int minute = 0)
{
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return timegm(&fields);
}
