/*
 * Computes CDDB disc identifiers and looks a disc up on a CDDB server through libcddb. GetDiscID
 * works offline from the frame offsets, while QueryDisc builds a libcddb disc from the same kind
 * of offsets, lets the library compute the identifier, queries the server and reads a match into
 * mInfo. Each query starts by clearing mInfo and mLastError, so afterwards they describe that
 * query alone.
 */
#include "breakfill/audio_import/FreeDBLookup.h"

#include <cddb/cddb.h>

QString cFreeDBLookup::GetDiscID(const std::vector<qint32>& frames, qint32 leadOut)
{
    if (frames.empty())
        return {};
    auto digitSum = [](qint32 n) {
        qint32 s = 0;
        for (; n > 0; n /= 10)
            s += n % 10;
        return s;
    };
    // One track at frame 150 with the lead-out at 15000: 150 / 75 is 2, so the digit sum is 2; the
    // length is 200 - 2 = 198 seconds, hexadecimal c6; with one track the identifier is 0200c601.
    qint32 sum = 0;
    for (qint32 f : frames)
        sum += digitSum(f / 75);
    const qint32 total = leadOut / 75 - frames.front() / 75;
    const quint32 id = (quint32(sum % 0xff) << 24) | (quint32(total) << 8) | quint32(frames.size());
    return QString("%1").arg(id, 8, 16, QChar('0'));
}

qint32 cFreeDBLookup::QueryDisc(const std::vector<qint32>& frames, qint32 leadOut)
{
    mInfo = {};
    mLastError.clear();
    if (frames.empty()) {
        mLastError = "the disc has no tracks";
        return 0;
    }
    cddb_conn_t* conn = cddb_new();
    if (!conn) {
        mLastError = "the look-up could not be started";
        return 0;
    }
    cddb_log_set_level(CDDB_LOG_CRITICAL);
    cddb_cache_disable(conn);
    cddb_http_disable(conn);
    QString server = ServerName.trimmed().isEmpty() ? QString(kDefaultServer) : ServerName.trimmed();
    int port = 8880;
    // The port is split off only when a number from 1 to 65535 follows the last colon; "host:abc"
    // stays whole as the server name and the port stays 8880.
    if (const qsizetype colon = server.lastIndexOf(':'); colon > 0) {
        bool ok = false;
        const int p = server.mid(colon + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            port = p;
            server = server.left(colon);
        }
    }
    cddb_set_server_name(conn, server.toUtf8().constData());
    cddb_set_server_port(conn, port);
    cddb_set_timeout(conn, static_cast<unsigned>(TimeoutSeconds));
    cddb_set_client(conn, ClientName.toUtf8().constData(), ClientVersion.toUtf8().constData());
    if (!EmailAddress.isEmpty())
        cddb_set_email_address(conn, EmailAddress.toUtf8().constData());

    cddb_disc_t* disc = cddb_disc_new();
    for (qint32 f : frames) {
        cddb_track_t* t = cddb_track_new();
        cddb_track_set_frame_offset(t, f);
        cddb_disc_add_track(disc, t);
    }
    cddb_disc_set_length(disc, static_cast<unsigned>(leadOut / 75));
    cddb_disc_calc_discid(disc);

    // A disc the server does not know gives 0 matches without an error, so mLastError stays empty
    // and tells that case from a failed query.
    qint32 result = 0;
    const int matches = cddb_query(conn, disc);
    if (matches > 0 && cddb_read(conn, disc)) {
        auto s = [](const char* p) { return p ? QString::fromUtf8(p) : QString(); };
        mInfo.AlbumArtist = s(cddb_disc_get_artist(disc));
        mInfo.AlbumName = s(cddb_disc_get_title(disc));
        mInfo.Genre = s(cddb_disc_get_genre(disc));
        if (mInfo.Genre.isEmpty())
            mInfo.Genre = s(cddb_disc_get_category_str(disc));
        const unsigned year = cddb_disc_get_year(disc);
        mInfo.Year = year ? QString::number(year) : QString();
        mInfo.NumTracks = static_cast<qint16>(cddb_disc_get_track_count(disc));
        for (int i = 0; i < mInfo.NumTracks; ++i) {
            cddb_track_t* t = cddb_disc_get_track(disc, i);
            mInfo.TrackTitles << (t ? s(cddb_track_get_title(t)) : QString());
            // The library splits "Artist / Song" into the two and answers the disc's artist
            // for a track without one of its own.
            const char* artist = t ? cddb_track_get_artist(t) : nullptr;
            mInfo.TrackArtists << (artist && artist != cddb_disc_get_artist(disc) ? s(artist) : QString());
        }
        result = 1;
    } else if (matches < 0 || cddb_errno(conn) != CDDB_ERR_OK) {
        mLastError = QString::fromUtf8(cddb_error_str(cddb_errno(conn)));
    }
    // The texts were copied into mInfo as QStrings, so the disc that owns the originals can go
    // now.
    cddb_disc_destroy(disc);
    cddb_destroy(conn);
    return result;
}
