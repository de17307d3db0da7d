#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The CD title look-up over the CDDB protocol (libcddb), against the server of the
// audiowall settings ("host" or "host:port"; port 8880 when none is given).
struct tyFreeDBDiscInfo {
    QString AlbumArtist, AlbumName, Genre, Year;
    qint16 NumTracks = 0;
    QStringList TrackTitles; // index 0 holds track 1
    // A track's own artist, where the disc gives one ("Artist / Song" in its title line);
    // empty where the track is the album artist's.
    QStringList TrackArtists;
};

class cFreeDBLookup {
public:
    static constexpr const char* kDefaultServer = "gnudb.gnudb.org";

    QString ClientName = "Breakfill";
    QString ClientVersion = "4.0.0";
    QString EmailAddress;
    QString ServerName;
    qint32 TimeoutSeconds = 10;

    // The disc identifier of a table of contents: each track's start and the lead-out in
    // frames (75 a second, counting the 150 before track 1), as eight hexadecimal digits.
    static QString GetDiscID(const std::vector<qint32>& trackFrames, qint32 leadOutFrame);

    // Asks the server; 0 when it knows no such disc or cannot be reached (LastError says
    // which), 1 with DiscInfo filled when it does.
    qint32 QueryDisc(const std::vector<qint32>& trackFrames, qint32 leadOutFrame);
    const tyFreeDBDiscInfo& DiscInfo() const { return mInfo; }
    QString LastError() const { return mLastError; }

private:
    tyFreeDBDiscInfo mInfo;
    QString mLastError;
};
