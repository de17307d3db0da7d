#pragma once

#include <QDate>
#include <QString>

class IStationDatabase;
class IPlayoutSystemAudio;

namespace platform {

// A sample scheduled log of songs, links and advert breaks, standing in for what the
// station's music scheduler makes, so the program can be tried out and tested.
class SampleWeek {
public:
    // Advert breaks of each hour, minutes past the hour.
    static constexpr int kBreakMinutes[] = {14, 29, 44};
    // The sample's music library: a cart for each song and link, from the first song cart on.
    static constexpr int kFirstSongCart = 9001;
    static constexpr int kSongs = 48;
    static constexpr int kFirstLinkCart = kFirstSongCart + kSongs;
    static constexpr int kLinks = 2;

    struct Result {
        bool ok = false;
        QString error;
        int hours = 0;
        int items = 0;
        int breaks = 0;
        int cartsMade = 0;
    };

    // Fills Days days from Start, every hour with its start and end items, its songs and
    // links on the library's carts, which are made in Carts where they are missing (their
    // lengths only: they hold no audio). Refused, with nothing written, when the log already
    // holds items at or after Start (the log's references order its items in time, so new
    // hours go after the last one), when Days is not 1 to 31, or when a library cart number
    // holds something else.
    static Result Fill(IStationDatabase& db, IPlayoutSystemAudio& carts, const QDate& start, int days = 7);

    // The song's (1 to kSongs) title, artist and length in seconds.
    static QString SongTitle(int song);
    static QString SongArtist(int song);
    static float SongLength(int song);
};

} // namespace platform
