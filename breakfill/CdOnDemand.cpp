// The CD reader (libcdio and cdparanoia's reader) and the CDDB client, loaded when the program
// first reads a CD or looks up its titles instead of at every start (see OnDemand.h).
#include <cddb/cddb.h>
#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include "breakfill/OnDemand.h"

namespace {

// Defines functions with the names and C linkage of the libcdio, cdparanoia and libcddb calls, so
// code written against the ordinary headers uses them unchanged. Each body hands its arguments to
// the family that lists the library exporting that name. Because the real headers are included, a
// parameter list that differs from the library's declaration fails to compile. A paranoia read
// runs from cdio_open through cdio_cddap_identify_cdio, cdio_cddap_open and cdio_paranoia_init to
// the reads, and the handles are released in reverse order. A title lookup fills a disc with
// tracks, computes its disc id, then queries and reads.
BF_ON_DEMAND_FAMILY(cdio, "The CD reader (libcdio)", "libcdio.so.19", "libcdio_cdda.so.2", "libcdio_paranoia.so.2")

BF_ON_DEMAND_FAMILY(cddb, "The CDDB client (libcddb)", "libcddb.so.2")

} // namespace

extern "C" {

void cdio_destroy(CdIo_t* p_cdio)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_destroy, p_cdio);
}

// Memory that libcdio allocated, such as the string from cdio_get_default_device, goes back
// through here so that the library's own allocator frees it.
void cdio_free(void* p_memory)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_free, p_memory);
}

char* cdio_get_default_device(const CdIo_t* p_cdio)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_default_device, p_cdio);
}

track_t cdio_get_first_track_num(const CdIo_t* p_cdio)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_first_track_num, p_cdio);
}

// This is a count and not the last track number: with first track 1 and 12 tracks, the last is 1 +
// 12 - 1 = 12.
track_t cdio_get_num_tracks(const CdIo_t* p_cdio)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_num_tracks, p_cdio);
}

track_format_t cdio_get_track_format(const CdIo_t* p_cdio, track_t i_track)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_track_format, p_cdio, i_track);
}

// The last sector is inclusive, so a track from 0 to 14999 has 15000 sectors, or 200 seconds at 75
// sectors a second.
lsn_t cdio_get_track_last_lsn(const CdIo_t* p_cdio, track_t i_track)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_track_last_lsn, p_cdio, i_track);
}

lsn_t cdio_get_track_lsn(const CdIo_t* p_cdio, track_t i_track)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_get_track_lsn, p_cdio, i_track);
}

CdIo_t* cdio_open(const char* psz_source, driver_id_t driver_id)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_open, psz_source, driver_id);
}

// p_buf must hold 2352 bytes for each block asked for, so 10 blocks need 23520 bytes.
driver_return_code_t cdio_read_audio_sectors(const CdIo_t* p_cdio, void* p_buf, lsn_t i_lsn, uint32_t i_blocks)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_read_audio_sectors, p_cdio, p_buf, i_lsn, i_blocks);
}

// Closes the drive but leaves the CdIo_t it was identified from open, so the owner of that handle
// must still call cdio_destroy.
bool cdio_cddap_close_no_free_cdio(cdrom_drive_t* d)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_cddap_close_no_free_cdio, d);
}

cdrom_drive_t* cdio_cddap_identify_cdio(CdIo_t* p_cdio, int messagedest, char** ppsz_messages)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_cddap_identify_cdio, p_cdio, messagedest, ppsz_messages);
}

int cdio_cddap_open(cdrom_drive_t* d)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_cddap_open, d);
}

void cdio_paranoia_free(cdrom_paranoia_t* p)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_paranoia_free, p);
}

cdrom_paranoia_t* cdio_paranoia_init(cdrom_drive_t* d)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_paranoia_init, d);
}

void cdio_paranoia_modeset(cdrom_paranoia_t* p, int mode_flags)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_paranoia_modeset, p, mode_flags);
}

// The returned block belongs to the paranoia reader and must not be freed. It holds one sector,
// 1176 16-bit values or 588 stereo frames, to be copied before the next read.
int16_t* cdio_paranoia_read_limited(cdrom_paranoia_t* p, void (*callback)(long int, paranoia_cb_mode_t),
                                    int max_retries)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_paranoia_read_limited, p, callback, max_retries);
}

lsn_t cdio_paranoia_seek(cdrom_paranoia_t* p, int32_t seek, int whence)
{
    BF_ON_DEMAND_CALL(cdio(), cdio_paranoia_seek, p, seek, whence);
}

void cddb_cache_disable(cddb_conn_t* c)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_cache_disable, c);
}

void cddb_destroy(cddb_conn_t* c)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_destroy, c);
}

// The disc takes over the track and frees it in cddb_disc_destroy, so the caller must not destroy
// it as well.
void cddb_disc_add_track(cddb_disc_t* disc, cddb_track_t* track)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_add_track, disc, track);
}

// The id is derived from the track offsets and the disc length, so those must be set first.
int cddb_disc_calc_discid(cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_calc_discid, disc);
}

void cddb_disc_destroy(cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_destroy, disc);
}

const char* cddb_disc_get_artist(const cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_artist, disc);
}

const char* cddb_disc_get_category_str(cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_category_str, disc);
}

const char* cddb_disc_get_genre(const cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_genre, disc);
}

const char* cddb_disc_get_title(const cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_title, disc);
}

// track_no counts from 0, unlike the track numbers on the CD: CD track 1 is index 0 here.
cddb_track_t* cddb_disc_get_track(const cddb_disc_t* disc, int track_no)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_track, disc, track_no);
}

int cddb_disc_get_track_count(const cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_track_count, disc);
}

unsigned int cddb_disc_get_year(const cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_get_year, disc);
}

// The family call gets no arguments after the name here, a form the macro has to accept.
cddb_disc_t* cddb_disc_new(void)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_new);
}

void cddb_disc_set_length(cddb_disc_t* disc, unsigned int l)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_disc_set_length, disc, l);
}

cddb_error_t cddb_errno(const cddb_conn_t* c)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_errno, c);
}

const char* cddb_error_str(cddb_error_t errnum)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_error_str, errnum);
}

void cddb_http_disable(cddb_conn_t* c)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_http_disable, c);
}

void cddb_log_set_level(cddb_log_level_t level)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_log_set_level, level);
}

cddb_conn_t* cddb_new(void)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_new);
}

// Returns the number of matches, with 0 for none and -1 for an error. A match carries only brief
// data, and cddb_read then fetches the full entry by category and disc id.
int cddb_query(cddb_conn_t* c, cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_query, c, disc);
}

int cddb_read(cddb_conn_t* c, cddb_disc_t* disc)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_read, c, disc);
}

void cddb_set_client(cddb_conn_t* c, const char* cname, const char* cversion)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_set_client, c, cname, cversion);
}

int cddb_set_email_address(cddb_conn_t* c, const char* email)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_set_email_address, c, email);
}

void cddb_set_server_name(cddb_conn_t* c, const char* server)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_set_server_name, c, server);
}

void cddb_set_server_port(cddb_conn_t* c, int port)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_set_server_port, c, port);
}

void cddb_set_timeout(cddb_conn_t* c, unsigned int t)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_set_timeout, c, t);
}

const char* cddb_track_get_artist(cddb_track_t* track)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_track_get_artist, track);
}

const char* cddb_track_get_title(const cddb_track_t* track)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_track_get_title, track);
}

cddb_track_t* cddb_track_new(void)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_track_new);
}

// Offsets are in frames, 75 a second, and include the two-second lead-in: sector 0 of the disc is
// offset 150.
void cddb_track_set_frame_offset(cddb_track_t* track, int offset)
{
    BF_ON_DEMAND_CALL(cddb(), cddb_track_set_frame_offset, track, offset);
}

} // extern "C"
