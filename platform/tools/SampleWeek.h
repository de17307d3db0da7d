#pragma once

#include <QDate>
#include <QString>

class IStationDatabase;

namespace platform {

// A sample scheduled log of songs, links and advert breaks, standing in for what the
// station's music scheduler makes, so the program can be tried out and tested.
class SampleWeek {
public:
    // Advert breaks of each hour, minutes past the hour.
    static constexpr int kBreakMinutes[] = {14, 29, 44};

    struct Result {
        bool ok = false;
        QString error;
        int hours = 0;
        int items = 0;
        int breaks = 0;
    };

    // Fills Days days from Start, every hour with its start and end items. Refused, with
    // nothing written, when the log already holds items at or after Start (the log's
    // references order its items in time, so new hours go after the last one) or when Days
    // is not 1 to 31.
    static Result Fill(IStationDatabase& db, const QDate& start, int days = 7);
};

} // namespace platform
