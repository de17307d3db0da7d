// The workbook reader: opens one Excel 97-2003 workbook with FreeXL and writes its sheet names,
// or the cells of one of them, to stdout (WorkbookOutput.h). It runs as a process of its own
// because FreeXL can be made to run over its own stack by a forged file: a crash here only
// costs the program that one list.
//
//   breakfill-workbook-reader sheets <file>
//   breakfill-workbook-reader sheet <file> <index> <name>

#include "breakfill/audio_import/workbook_reader/WorkbookOutput.h"

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define BF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BF_ASAN 1
#endif
#endif

using namespace WorkbookOutput;

namespace {

// A hostile file can make FreeXL ask for memory and time without end: cap both, and write
// no core file when it crashes.
void limitSelf()
{
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    rlimit cpu{60, 60};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef BF_ASAN
    // The address sanitizer reserves terabytes of address space for itself.
    rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

void writeText(const char* kind, const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    std::printf("%s %zu\n", kind, n);
    if (n)
        std::fwrite(text, 1, n, stdout);
    std::fputc('\n', stdout);
}

int finish()
{
    std::fputs("end\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? Read : Usage;
}

// FreeXL sizes its tables by what the file declares: a grid beyond reason is refused before
// the whole workbook is loaded.
int checkCells(const char* path)
{
    const void* info = nullptr;
    if (freexl_open_info(path, &info) != FREEXL_OK) {
        if (info)
            freexl_close(info);
        return NotAWorkbook;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(info, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        sheets = 0;
    unsigned long long cells = 0;
    for (unsigned int i = 0; i < sheets && i < 0xffff; ++i) {
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(info, static_cast<unsigned short>(i)) == FREEXL_OK &&
            freexl_worksheet_dimensions(info, &rows, &cols) == FREEXL_OK)
            cells += static_cast<unsigned long long>(rows) * cols;
    }
    freexl_close(info);
    return cells > kMostCells ? TooLarge : Read;
}

void writeCell(const void* book, unsigned int r, unsigned short c, bool& rowOpen)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(book, r, c, &v) != FREEXL_OK)
        return;
    auto open = [&] {
        if (!rowOpen)
            std::printf("row %u\n", r);
        rowOpen = true;
    };
    switch (v.type) {
    case FREEXL_CELL_INT:
        open();
        std::printf("int %u %d\n", unsigned(c), v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        open();
        std::printf("num %u %.17g\n", unsigned(c), v.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (v.value.text_value && *v.value.text_value) {
            open();
            std::printf("text %u %zu\n", unsigned(c), std::strlen(v.value.text_value));
            std::fputs(v.value.text_value, stdout);
            std::fputc('\n', stdout);
        }
        break;
    default:
        break;
    }
}

int run(int argc, char** argv)
{
    const bool listing = argc == 3 && std::strcmp(argv[1], "sheets") == 0;
    const bool reading = argc == 5 && std::strcmp(argv[1], "sheet") == 0;
    if (!listing && !reading) {
        std::fprintf(stderr, "usage: %s sheets FILE | sheet FILE INDEX NAME\n", kProgramName);
        return Usage;
    }
    const char* path = argv[2];
    if (const int rc = checkCells(path); rc != Read)
        return rc;
    const void* book = nullptr;
    if (freexl_open(path, &book) != FREEXL_OK) {
        if (book)
            freexl_close(book);
        return NotAWorkbook;
    }
    unsigned int count = 0;
    if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    if (count > 0xffff)
        count = 0xffff;
    std::printf("%s\n", kVersionLine);
    if (listing) {
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                name = nullptr;
            writeText("sheet", name);
        }
        freexl_close(book);
        return finish();
    }
    // The sheet is taken by its place in the workbook's own list, and only when it still has
    // the name the caller saw there.
    char* end = nullptr;
    const unsigned long index = std::strtoul(argv[3], &end, 10);
    const char* name = nullptr;
    if (!*argv[3] || *end || index >= count ||
        freexl_get_worksheet_name(book, static_cast<unsigned short>(index), &name) != FREEXL_OK ||
        std::string(name ? name : "") != argv[4] ||
        freexl_select_active_worksheet(book, static_cast<unsigned short>(index)) != FREEXL_OK) {
        freexl_close(book);
        return NoSuchSheet;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(book, &rows, &cols) != FREEXL_OK) {
        freexl_close(book);
        return NotAWorkbook;
    }
    if (rows > kMostRows || cols > kMostColumns) {
        freexl_close(book);
        return TooLarge;
    }
    std::printf("size %u %u\n", rows, unsigned(cols));
    for (unsigned int r = 0; r < rows; ++r) {
        bool rowOpen = false;
        for (unsigned short c = 0; c < cols; ++c)
            writeCell(book, r, c, rowOpen);
    }
    freexl_close(book);
    return finish();
}

} // namespace

int main(int argc, char** argv)
{
    limitSelf();
    return run(argc, argv);
}
