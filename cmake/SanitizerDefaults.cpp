// Runtime options of the sanitizer builds, linked into every program of those builds
// (ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them). Qt and the other
// system libraries are built without the sanitizers; the whole suite runs with leak
// detection on. The web engine (Chromium inside Qt WebEngine) frees objects with sizes of
// its own and keeps allocations for the process's life, so the sized-delete check is off
// and its library, with fontconfig's caches it loads, is named in the leak suppressions, as
// is FreeXL's and D-Bus's; every other library reports as before.

extern "C" {

const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:strict_init_order=1:new_delete_type_mismatch=0";
}

const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           // FreeXL loses a small block when it gives up on a damaged workbook.
           "leak:libfreexl.so\n"
           // On a real X display Qt's D-Bus thread still holds a read buffer of libdbus at exit.
           "leak:libdbus-1.so\n";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

}
