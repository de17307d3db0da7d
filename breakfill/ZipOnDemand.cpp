// libzip, loaded when the program first reads or writes an archive (cart transport files, the
// support file) instead of at every start: with it come the compression and the crypto
// libraries (see OnDemand.h).
#include <zip.h>

#include "breakfill/OnDemand.h"

#include <cstdarg>

namespace {

BF_ON_DEMAND_FAMILY(libzip, "libzip", "libzip.so.4")

} // namespace

extern "C" {

zip_t* zip_open(const char* path, int flags, int* errorp)
{
    BF_ON_DEMAND_CALL(libzip(), zip_open, path, flags, errorp);
}

int zip_close(zip_t* archive)
{
    BF_ON_DEMAND_CALL(libzip(), zip_close, archive);
}

void zip_discard(zip_t* archive)
{
    BF_ON_DEMAND_CALL(libzip(), zip_discard, archive);
}

const char* zip_strerror(zip_t* archive)
{
    BF_ON_DEMAND_CALL(libzip(), zip_strerror, archive);
}

void zip_error_init(zip_error_t* error)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_init, error);
}

void zip_error_init_with_code(zip_error_t* error, int code)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_init_with_code, error, code);
}

void zip_error_fini(zip_error_t* error)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_fini, error);
}

void zip_error_set(zip_error_t* error, int ze, int se)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_set, error, ze, se);
}

const char* zip_error_strerror(zip_error_t* error)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_strerror, error);
}

zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length)
{
    BF_ON_DEMAND_CALL(libzip(), zip_error_to_data, error, data, length);
}

zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source, zip_flags_t flags)
{
    BF_ON_DEMAND_CALL(libzip(), zip_file_add, archive, name, source, flags);
}

int zip_file_get_external_attributes(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* opsys,
                                     zip_uint32_t* attributes)
{
    BF_ON_DEMAND_CALL(libzip(), zip_file_get_external_attributes, archive, index, flags, opsys, attributes);
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    BF_ON_DEMAND_CALL(libzip(), zip_fopen_index, archive, index, flags);
}

zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length)
{
    BF_ON_DEMAND_CALL(libzip(), zip_fread, file, buffer, length);
}

int zip_fclose(zip_file_t* file)
{
    BF_ON_DEMAND_CALL(libzip(), zip_fclose, file);
}

const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    BF_ON_DEMAND_CALL(libzip(), zip_get_name, archive, index, flags);
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags)
{
    BF_ON_DEMAND_CALL(libzip(), zip_get_num_entries, archive, flags);
}

int zip_register_progress_callback_with_state(zip_t* archive, double precision, zip_progress_callback callback,
                                              void (*ud_free)(void*), void* ud)
{
    BF_ON_DEMAND_CALL(libzip(), zip_register_progress_callback_with_state, archive, precision, callback, ud_free, ud);
}

zip_source_t* zip_source_buffer(zip_t* archive, const void* data, zip_uint64_t length, int freep)
{
    BF_ON_DEMAND_CALL(libzip(), zip_source_buffer, archive, data, length, freep);
}

zip_source_t* zip_source_file(zip_t* archive, const char* name, zip_uint64_t start, zip_int64_t length)
{
    BF_ON_DEMAND_CALL(libzip(), zip_source_file, archive, name, start, length);
}

zip_source_t* zip_source_function(zip_t* archive, zip_source_callback callback, void* ud)
{
    BF_ON_DEMAND_CALL(libzip(), zip_source_function, archive, callback, ud);
}

void zip_source_free(zip_source_t* source)
{
    BF_ON_DEMAND_CALL(libzip(), zip_source_free, source);
}

zip_int64_t zip_source_seek_compute_offset(zip_uint64_t offset, zip_uint64_t length, void* data,
                                           zip_uint64_t data_length, zip_error_t* error)
{
    BF_ON_DEMAND_CALL(libzip(), zip_source_seek_compute_offset, offset, length, data, data_length, error);
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st)
{
    BF_ON_DEMAND_CALL(libzip(), zip_stat_index, archive, index, flags, st);
}

void zip_stat_init(zip_stat_t* st)
{
    BF_ON_DEMAND_CALL(libzip(), zip_stat_init, st);
}

// A list of commands can not be handed on through "...": the bitmap is made here, as the
// library makes it (one bit per command, up to the first negative one).
// The signature is libzip's own: its first argument, an enumeration, arrives as an int on every
// ABI the program is built for, which clang cannot know when it checks va_start.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t command, ...)
{
    zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    va_list commands;
    va_start(commands, command);
    for (int next = va_arg(commands, int); next >= 0; next = va_arg(commands, int))
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(next);
    va_end(commands);
    return bitmap;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

} // extern "C"
