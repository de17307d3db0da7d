#pragma once

#include <QtGlobal>

// The helper library's date-time record: a day serial (day 0 = 30 December 1899) and the
// seconds since midnight. -1 in either field marks an empty value.
struct tyDateTime {
    qint32 Date = -1;
    float Time = -1.0f;

    bool IsEmpty() const { return Date == -1 || Time < 0.0f; }
    bool operator==(const tyDateTime& other) const { return Date == other.Date && Time == other.Time; }
    bool operator!=(const tyDateTime& other) const { return !(*this == other); }
};
