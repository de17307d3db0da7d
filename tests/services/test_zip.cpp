/*
 * Checks archive extraction and the progress window that goes with it. Each extraction test builds
 * its archive with libzip in a temporary folder, runs it through ZIPFunctions or directly through
 * cUnzip, and then compares the error code and the files found on disk. Progress flows from cUnzip
 * to a handler taking a minor and a major percentage, and the handler's return value decides
 * whether work goes on. The window supplies such a handler, which ties its bars and its cancel
 * flag to a running extraction.
 */
#include "services/ZIPFunctions.h"
#include "services/cUnzip.h"
#include "services/frmZipStatus.h"

#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    mode_t unixMode = 0; // 0: no attributes set
};

// Writes an archive with libzip; the entries may be anything a hostile archive could hold.
bool MakeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing file at this path held, so the archive contains just
    // the given entries.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const ZipEntry& e : entries) {
        // The buffer is neither copied nor freed by libzip (last argument 0). It is read when the
        // archive is closed, so the entries must live until then.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
        // libzip takes over the source only when adding succeeds, so it is freed here on failure
        // alone. zip_discard then drops the archive without writing it.
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        // The Unix mode sits in the upper 16 bits of the external attributes. For example S_IFLNK
        // | 0777 is 0xA1FF and is stored as 0xA1FF0000.
        if (e.unixMode != 0)
            zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    }
    // Closing is what writes the archive, so a write error shows up only here.
    return zip_close(za) == 0;
}

// Lists files as paths relative to the folder, going down recursively. Folders appear only as
// prefixes, so an empty or missing folder gives an empty list. QDir::System also brings in special
// files and broken links. Sorting is case-sensitive within each folder, which puts Item.XML before
// extra.xml.
QStringList FilesBelow(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (info.isDir())
            for (const QString& inner : FilesBelow(info.filePath()))
                found.append(info.fileName() + "/" + inner);
        else
            found.append(info.fileName());
    }
    return found;
}

} // namespace

TEST(Zip, TransportXmlIsExtractedFlatByItsOwnName)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("cart.zip");
    ASSERT_TRUE(MakeZip(archive, {{"audio/1001.wav", QByteArray(5000, 'a')},
                                  {"Item.XML", "<item cart=\"1001\"/>"},
                                  {"meta/extra.xml", "<extra/>"},
                                  {"folder/", ""},
                                  {"notes.txt", "hello"}}));
    const QString dest = root.File("out/xml");
    cUnzip unzip;
    // The pattern ignores case, and it matches meta/extra.xml although that entry lies in a
    // folder; the folder is then dropped from the output name.
    EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, dest, "*.XML", unzip), 0) << unzip.ErrorDetail().toStdString();
    EXPECT_EQ(FilesBelow(dest), (QStringList{"Item.XML", "extra.xml"}));
    EXPECT_EQ(bftest::ReadFile(dest + "/extra.xml"), "<extra/>");
    // ExtractFromZip sets these two options on the caller's object, and they stay set afterwards.
    // A new cUnzip keeps folders and does not overwrite, as the next test shows.
    EXPECT_TRUE(unzip.NoDirectoryNames());
    EXPECT_TRUE(unzip.Overwrite());

    // Several patterns, and the second pass replaces what is there.
    ASSERT_TRUE(bftest::WriteFile(dest + "/notes.txt", "old"));
    EXPECT_EQ(ZIPFunctions::InitialiseZipComponent(archive, dest, "*.txt;*.wav", unzip), 0);
    EXPECT_EQ(bftest::ReadFile(dest + "/notes.txt"), "hello");
    EXPECT_EQ(QFileInfo(dest + "/1001.wav").size(), 5000);
}

TEST(Zip, FoldersAreKeptWhenAsked)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("tree.zip");
    ASSERT_TRUE(MakeZip(archive, {{"a/b/c.txt", "c"}, {"./d.txt", "d"}, {"e.txt", "e"}}));
    ASSERT_TRUE(bftest::WriteFile(root.File("dest/e.txt"), "mine"));
    cUnzip unzip;
    unzip.SetZipFile(archive);
    unzip.SetDestination(root.File("dest"));
    // Setting the action runs the extraction at once, so the archive and destination have to be
    // set before it.
    unzip.SetAction(cUnzip::uzActionExtract);
    ASSERT_EQ(unzip.ErrorCode(), 0) << unzip.ErrorDetail().toStdString();
    EXPECT_EQ(FilesBelow(root.File("dest")), (QStringList{"a/b/c.txt", "d.txt", "e.txt"}));
    EXPECT_EQ(bftest::ReadFile(root.File("dest/e.txt")), "mine"); // not overwritten without the option
    // The existing e.txt is skipped without an error and is not counted as extracted.
    EXPECT_EQ(unzip.ExtractedFiles().size(), 2);
}

TEST(Zip, HostileArchivesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        ZipEntry evil;
    };
    const Case cases[] = {
        {"parent step", {"../x.xml", "escape"}},
        {"parent step inside", {"sub/../../x.xml", "escape"}},
        {"absolute", {"/tmp/abs.xml", "escape"}},
        {"drive letter", {"C:\\x.xml", "escape"}},
        {"drive-relative", {"C:x.xml", "escape"}},
        {"backslash parent", {"..\\x.xml", "escape"}},
        {"unc", {"\\\\server\\share\\x.xml", "escape"}},
        {"symbolic link", {"link.xml", "/etc/passwd", S_IFLNK | 0777}},
        {"device", {"dev.xml", "", S_IFCHR | 0666}},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        const QString archive = root.File("evil.zip");
        // The harmless entry comes first, so an extraction that checked entries one by one while
        // writing would leave good.xml behind.
        ASSERT_TRUE(MakeZip(archive, {{"good.xml", "<ok/>"}, c.evil})) << c.what;
        // The destination lies deep inside the temporary root, so a file that climbed one level up
        // would land in a/b and still be found by the listing of the root.
        const QString dest = root.File("a/b/dest");
        cUnzip unzip;
        EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, dest, "*.xml", unzip), cUnzip::uzUnsafeEntry) << c.what;
        EXPECT_FALSE(QFileInfo::exists(dest)) << c.what; // the first pass stopped it
        EXPECT_EQ(FilesBelow(root.Path()), QStringList{"evil.zip"}) << c.what;
        EXPECT_TRUE(unzip.ErrorDetail().contains(QString::fromUtf8(c.evil.name))) << c.what;

        // Also when the extraction is asked for directly, without the first pass.
        cUnzip direct;
        direct.SetZipFile(archive);
        direct.SetDestination(dest);
        // Keeps the folder part of the names, so the refusal cannot depend on folders being
        // stripped.
        direct.SetNoDirectoryNames(false);
        direct.SetAction(cUnzip::uzActionExtract);
        EXPECT_EQ(direct.ErrorCode(), cUnzip::uzUnsafeEntry) << c.what;
        EXPECT_EQ(FilesBelow(root.Path()), QStringList{"evil.zip"}) << c.what;
    }
}

TEST(Zip, EntryNamesThatStayInside)
{
    // Two dots count only as a whole path step, so a..b.xml is accepted. In a/../../b one step
    // down and two up end outside the destination. Backslashes act as separators too, a colon is
    // refused even in a later step, and an empty name is refused.
    const std::pair<const char*, bool> names[] = {
        {"a.xml", true},       {"a/b.xml", true},      {"./a.xml", true},    {"a..b.xml", true},
        {"..", false},         {"a/../../b", false},   {"/a", false},        {"\\a", false},
        {"D:/a", false},       {"a/c:b", false},       {"", false},          {"a\\..\\..\\b", false},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(cUnzip::IsSafeEntryName(name), safe) << name;
}

TEST(Zip, SizesAreCapped)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("big.zip");
    // Highly compressible: small on disk, large unpacked.
    ASSERT_TRUE(MakeZip(archive, {{"a.xml", QByteArray(300000, 'x')}, {"b.xml", QByteArray(300000, 'y')}}));
    // The archive itself is far below every size limit used here, so the caps must apply to the
    // unpacked sizes.
    ASSERT_LT(QFileInfo(archive).size(), 10000);
    struct Case {
        qint64 entry, total, count;
        qint16 code;
    };
    // The entry and total limits are each set one byte too low in turn: 299999 against 300000 for
    // one file, 599999 against 600000 for both. The last case allows one entry where there are
    // two.
    const Case cases[] = {
        {1000000, 1000000, 10, cUnzip::uzNoError},
        {299999, 1000000, 10, cUnzip::uzTooLarge},
        {1000000, 599999, 10, cUnzip::uzTooLarge},
        {1000000, 1000000, 1, cUnzip::uzTooLarge},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, named from its limits. In a shared one, the a.xml from
        // the first, successful case would spoil the later checks that it is absent.
        const QString dest = root.File(QString("dest%1%2%3").arg(c.entry).arg(c.total).arg(c.count));
        cUnzip unzip;
        unzip.SetMaxEntrySize(c.entry);
        unzip.SetMaxTotalSize(c.total);
        unzip.SetMaxEntries(c.count);
        EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, dest, "*.xml", unzip), c.code) << c.entry << " " << c.total;
        // With a total limit of 599999, a.xml alone would still fit. It must be absent all the
        // same, so the sum is checked before the first file is kept.
        EXPECT_EQ(QFileInfo::exists(dest + "/a.xml"), c.code == cUnzip::uzNoError);
    }
}

TEST(Zip, FailuresKeepTheirCodes)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::WriteFile(root.File("junk.zip"), "this is not an archive at all"));
    ASSERT_TRUE(MakeZip(root.File("ok.zip"), {{"a.wav", "x"}}));
    struct Case {
        QString archive;
        QString pattern;
        qint16 code;
    };
    // An empty archive name has its own code, apart from a name that leads to no file. A readable
    // archive without a match is also an error, not a success with nothing extracted.
    const Case cases[] = {
        {root.File("junk.zip"), "*.XML", cUnzip::uzArchiveCorrupt},
        {root.File("missing.zip"), "*.XML", cUnzip::uzArchiveMissing},
        {"", "*.XML", cUnzip::uzNoArchiveName},
        {root.File("ok.zip"), "*.XML", cUnzip::uzNoMatchingFiles},
    };
    for (const Case& c : cases) {
        cUnzip unzip;
        EXPECT_EQ(ZIPFunctions::ExtractFromZip(c.archive, root.File("dest"), c.pattern, unzip), c.code)
            << c.archive.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root.File("dest")));
        EXPECT_FALSE(cUnzip::ErrorText(c.code).isEmpty());
    }
    cUnzip unzip;
    unzip.SetAction(3);
    EXPECT_EQ(unzip.ErrorCode(), cUnzip::uzUnknownAction);
}

TEST(Zip, ProgressIsReportedAndCanCancel)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("p.zip");
    ASSERT_TRUE(MakeZip(archive, {{"a.xml", QByteArray(200000, 'a')}, {"b.xml", QByteArray(200000, 'b')}}));
    std::vector<std::pair<int, int>> seen;
    cUnzip unzip;
    unzip.SetProgressHandler([&](int minor, int major) {
        seen.emplace_back(minor, major);
        return true;
    });
    ASSERT_EQ(ZIPFunctions::ExtractFromZip(archive, root.File("d1"), "*", unzip), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(100, 100));
    // The major value may repeat but must not fall; no such demand is made of the minor one.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].second, seen[i].second);

    // Both entries have the same size, so a.xml ends at 50 percent. The handler first returns
    // false during b.xml, which must not be left behind half written.
    unzip.SetProgressHandler([](int, int major) { return major <= 50; });
    EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, root.File("d2"), "*", unzip), cUnzip::uzCancelled);
    EXPECT_EQ(FilesBelow(root.File("d2")), QStringList{"a.xml"}); // finished files only
}

TEST(ZipStatus, BarsAreClampedAndCancelIsAFlag)
{
    frmZipStatus window;
    EXPECT_EQ(window.windowTitle(), "Zipping - ");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.isModal());
    // Pairs of the value set and the value shown; anything outside 0 to 100 is pulled to the
    // nearer end.
    const std::pair<int, int> values[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {250, 100}};
    for (const auto& [in, shown] : values) {
        window.SetMinorProgress(in);
        window.SetMajorProgress(in);
        EXPECT_EQ(window.MinorProgress(), shown) << in;
        EXPECT_EQ(window.prgMajor->value(), shown) << in;
    }
    window.setWindowTitle("Importing");
    window.show();
    EXPECT_FALSE(window.Cancelled());
    window.cmdCancel->click();
    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(window.isVisible()); // stays open for the work to notice
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Cancelled());
    // Set while the window is hidden, to prove that showing it clears the flag as well, not just
    // closing it.
    window.SetCancelled(true);
    window.show();
    EXPECT_FALSE(window.Cancelled()); // reopening starts afresh
    window.close();
}

TEST(ZipStatus, EveryTextIsWholeAtTheSizeTheWindowOpens)
{
    frmZipStatus window;
    window.setWindowTitle("Importing");
    // Shown before measuring, so that the geometry is the one the window really opens with.
    window.show();
    for (QLabel* label : {window.lblMinor, window.lblMajor}) {
        label->setText("Overall Progress (gjpqy)");
        EXPECT_GE(label->height(), QFontMetrics(label->font()).height()) << label->objectName().toStdString();
        EXPECT_TRUE(window.rect().contains(label->geometry())) << label->objectName().toStdString();
    }
    EXPECT_FALSE(window.lblMinor->geometry().intersects(window.prgMinor->geometry()));
    EXPECT_FALSE(window.lblMajor->geometry().intersects(window.prgMajor->geometry()));
    // The button may be up to 4 pixels lower than its preferred height.
    EXPECT_GE(window.cmdCancel->height(), window.cmdCancel->sizeHint().height() - 4);
    EXPECT_TRUE(window.rect().contains(window.cmdCancel->geometry()));
    window.close();
}

TEST(ZipStatus, FollowsAnExtractionAndStopsItOnCancel)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("p.zip");
    ASSERT_TRUE(MakeZip(archive, {{"a.xml", QByteArray(100000, 'a')}, {"b.xml", QByteArray(100000, 'b')}}));
    frmZipStatus window;
    window.show();
    cUnzip unzip;
    unzip.SetProgressHandler(window.ProgressHandler());
    ASSERT_EQ(ZIPFunctions::ExtractFromZip(archive, root.File("d1"), "*.xml", unzip), 0);
    EXPECT_EQ(window.MinorProgress(), 100);
    EXPECT_EQ(window.MajorProgress(), 100);

    // The window stays open between the two runs, so the flag from this click is still set when
    // the next extraction reports. That run stops before any file is finished.
    window.cmdCancel->click();
    EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, root.File("d2"), "*.xml", unzip), cUnzip::uzCancelled);
    EXPECT_TRUE(FilesBelow(root.File("d2")).isEmpty());
    window.close();
}

// The close box during work is Cancel: the window stays open and the work stops; the work's
// own unloading still closes it.
TEST(ZipStatus, TheCloseBoxDuringWorkIsCancel)
{
    bftest::TempDataRoot root;
    const QString archive = root.File("p.zip");
    ASSERT_TRUE(MakeZip(archive, {{"a.xml", QByteArray(100000, 'a')}, {"b.xml", QByteArray(100000, 'b')}}));
    frmZipStatus window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    cUnzip unzip;
    // Kept apart so that the handler below can add the close event and still pass each report on
    // to the window.
    cUnzip::ProgressHandler follow = window.ProgressHandler();
    bool closed = false;
    unzip.SetProgressHandler([&](int minor, int major) {
        // Sends the close event once, on the first report, while the extraction is still running.
        if (!closed) {
            closed = true;
            // The close box: the window system's close of the window.
            QCloseEvent box;
            // Qt marks events from the window system as spontaneous, while close() called by the
            // program sends one that is not. That mark separates the close box from the program's
            // own closing.
            QSpontaneKeyEvent::setSpontaneous(&box);
            // Calls notify directly because sendEvent would clear the spontaneous mark.
            QApplication::instance()->notify(&window, &box);
            // A close event starts out accepted, so the window must have refused it explicitly.
            EXPECT_FALSE(box.isAccepted());
        }
        // The same report already sees the cancel flag and returns false, which ends the
        // extraction.
        return follow(minor, major);
    });
    EXPECT_EQ(ZIPFunctions::ExtractFromZip(archive, root.File("d"), "*.xml", unzip), cUnzip::uzCancelled);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(window.isVisible()) << "the close box closed the window under the work";
    // This close comes from the program, so it is obeyed even with the flag set, and it resets the
    // flag.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Cancelled());
}
