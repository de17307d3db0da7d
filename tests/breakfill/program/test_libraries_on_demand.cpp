// The libraries the program loads at their first use: none of them is among the program's own
// libraries, none is loaded before its first call, and each call reaches the library's own
// function (its answers, its error codes and texts).
#include <SDL2/SDL.h>
#include <cddb/cddb.h>
#include <cdio/cdio.h>
#include <comedilib.h>
#include <libpq-fe.h>
#include <zip.h>

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <elf.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool mapped(const char* library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The libraries an ELF program names in its dynamic section (64-bit, as built here).
std::vector<std::string> neededLibraries(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(b.constData());
    if (b.size() < qsizetype(sizeof *eh) || memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    const auto* ph = reinterpret_cast<const Elf64_Phdr*>(b.constData() + eh->e_phoff);
    const auto fileOffset = [&](Elf64_Addr address) -> qint64 {
        for (int i = 0; i < eh->e_phnum; ++i)
            if (ph[i].p_type == PT_LOAD && address >= ph[i].p_vaddr && address < ph[i].p_vaddr + ph[i].p_filesz)
                return qint64(address - ph[i].p_vaddr + ph[i].p_offset);
        return -1;
    };
    std::vector<std::string> out;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type != PT_DYNAMIC)
            continue;
        const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(b.constData() + ph[i].p_offset);
        const int count = int(ph[i].p_filesz / sizeof(Elf64_Dyn));
        qint64 strtab = -1;
        for (int d = 0; d < count && dyn[d].d_tag != DT_NULL; ++d)
            if (dyn[d].d_tag == DT_STRTAB)
                strtab = fileOffset(dyn[d].d_un.d_ptr);
        for (int d = 0; strtab >= 0 && d < count && dyn[d].d_tag != DT_NULL; ++d)
            if (dyn[d].d_tag == DT_NEEDED)
                out.emplace_back(b.constData() + strtab + dyn[d].d_un.d_val);
    }
    return out;
}

} // namespace

TEST(LibrariesOnDemand, NoneIsAmongTheProgramsLibraries)
{
    const std::vector<std::string> needed = neededLibraries(BF_PROGRAM_PATH);
    ASSERT_FALSE(needed.empty()) << "the program's dynamic section was read";
    bool qt = false;
    for (const std::string& lib : needed) {
        qt = qt || lib.rfind("libQt6Core", 0) == 0;
        for (const char* late : {"libavformat", "libavcodec", "libswresample", "libpq", "libSDL2", "libcomedi",
                                 "libcdio", "libcddb", "libzip", "libQt6Multimedia", "libQt6Network", "libtag"})
            EXPECT_NE(lib.rfind(late, 0), 0u) << lib << " is loaded at every start";
    }
    EXPECT_TRUE(qt) << "the list is the program's";
}

TEST(LibrariesOnDemand, EachLibraryIsLoadedOnItsFirstCallAndAnswersAsItself)
{
    // The PostgreSQL client: its own answers for a connection that is not there.
    EXPECT_FALSE(mapped("libpq.so"));
    EXPECT_EQ(PQstatus(nullptr), CONNECTION_BAD);
    EXPECT_TRUE(mapped("libpq.so"));
    EXPECT_EQ(PQresultStatus(nullptr), PGRES_FATAL_ERROR);
    EXPECT_STRNE(PQerrorMessage(nullptr), "") << "a text that says why";

    // libzip: a missing archive comes back as its own error code and text.
    EXPECT_FALSE(mapped("libzip.so"));
    bftest::TempDataRoot root;
    int error = 0;
    EXPECT_EQ(zip_open(QFile::encodeName(root.File("none.zip")).constData(), ZIP_RDONLY, &error), nullptr);
    EXPECT_TRUE(mapped("libzip.so"));
    EXPECT_EQ(error, ZIP_ER_NOENT);
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    EXPECT_STRNE(zip_error_strerror(&ze), "");
    zip_error_fini(&ze);
    // A whole archive written and read back through the stand-ins.
    const QByteArray path = QFile::encodeName(root.File("one.zip"));
    zip_t* out = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(out, nullptr);
    static const char text[] = "cart 1";
    zip_source_t* source = zip_source_buffer(out, text, sizeof text - 1, 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(out, "a.txt", source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(out), 0);
    zip_t* in = zip_open(path.constData(), ZIP_RDONLY, &error);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(zip_get_num_entries(in, 0), 1);
    EXPECT_STREQ(zip_get_name(in, 0, 0), "a.txt");
    zip_file_t* file = zip_fopen_index(in, 0, 0);
    ASSERT_NE(file, nullptr);
    char back[16] = {};
    EXPECT_EQ(zip_fread(file, back, sizeof back), 6);
    EXPECT_STREQ(back, "cart 1");
    zip_fclose(file);
    zip_discard(in);

    // comedi: a card that is not there.
    EXPECT_FALSE(mapped("libcomedi.so"));
    comedi_loglevel(0);
    EXPECT_EQ(comedi_open(QFile::encodeName(root.File("comedi0")).constData()), nullptr);
    EXPECT_TRUE(mapped("libcomedi.so"));
    EXPECT_NE(comedi_errno(), 0);

    // The CDDB client works without a network for what is computed here: a disc's id.
    EXPECT_FALSE(mapped("libcddb.so"));
    cddb_disc_t* disc = cddb_disc_new();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(mapped("libcddb.so"));
    cddb_track_t* track = cddb_track_new();
    cddb_track_set_frame_offset(track, 150);
    cddb_disc_add_track(disc, track);
    cddb_disc_set_length(disc, 300);
    EXPECT_EQ(cddb_disc_get_track_count(disc), 1);
    EXPECT_EQ(cddb_disc_calc_discid(disc), 1);
    cddb_disc_destroy(disc);

    // The CD reader: a drive that is not there.
    EXPECT_FALSE(mapped("libcdio.so"));
    EXPECT_EQ(cdio_open(QFile::encodeName(root.File("nodrive")).constData(), DRIVER_LINUX), nullptr);
    EXPECT_TRUE(mapped("libcdio.so"));

    // SDL: the joystick part starts without a joystick and counts none.
    EXPECT_FALSE(mapped("libSDL2"));
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_TRUE(mapped("libSDL2"));
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        EXPECT_GE(SDL_NumJoysticks(), 0);
        EXPECT_EQ(SDL_JoystickOpen(999), nullptr);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}
