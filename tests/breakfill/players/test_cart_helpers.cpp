/*
 * Exercises the cart helpers of AudioManipulation_FN with GoogleTest: finding a free personal
 * cart, deciding whether a player may start, recognising and importing transport archives, and
 * opening web searches. Each test builds its own PlayersFixture and judges the outcome by the
 * audiowall behind Globals(), the messages the UI recorded and the files on disk. Archives are
 * either written entry by entry with libzip or exported by the audiowall itself. The progress
 * window is expected to be gone when an import returns, so the tests that care about it look from
 * inside the import, through an overridden audiowall method, a timer or an audio callback.
 */
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/PlayerPreferences.h"
#include "services/Globals.h"
#include "services/cUnzip.h"
#include "services/frmZipStatus.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// ZIP_TRUNCATE drops whatever was at the path, so a test can reuse one file name for several
// cases. Entry names go in exactly as given, "../" included, which lets a test build an archive
// that points outside its folder.
bool MakeZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must live until then, as the caller's vector does.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once zip_file_add has succeeded, so after a
            // failure it is freed here. zip_discard then drops the archive without writing it.
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// The single arg(kind) fills both %1 marks, the opening and the closing tag, so Xml("link", 12)
// holds a link element with category 12.
QByteArray Xml(const char* kind, int category)
{
    return QString("<?xml version=\"1.0\"?><corvane><%1><title>T</title><category>%2</category></%1></corvane>")
        .arg(kind)
        .arg(category)
        .toUtf8();
}

} // namespace

// The fixture's personal range runs from 1000 to 1009. A full range gives an empty cart, sets the
// flag and shows one message, while a missing user gives an empty cart and no message.
TEST(CartHelpers, FreePersonalCartIsTheFirstFreeOneOfTheRange)
{
    PlayersFixture f;
    EXPECT_EQ(GetFreePersonalCart(), "1000");
    f.AddCart("1000", "a", 0.5);
    f.AddCart("1001", "b", 0.5);
    EXPECT_EQ(GetFreePersonalCart(), "1002");
    // 1000 and 1001 are taken already, so this loop uses up the remaining eight carts.
    for (int c = 1002; c <= 1009; ++c)
        f.AddCart(QString::number(c), "x", 0.2);
    bool full = false;
    EXPECT_EQ(AudioManipulation_FN::GetFreePersonalCart(&full), "");
    EXPECT_TRUE(full);
    EXPECT_EQ(f.root.Ui().Messages().size(), 1);
    f.directory->LogOut();
    // The message about the full range is still recorded and would spoil the check for silence
    // below.
    f.root.Ui().Clear();
    EXPECT_EQ(GetFreePersonalCart(), "") << "nobody logged in";
    EXPECT_TRUE(f.root.Ui().Messages().isEmpty()) << "silently";
}

// A free cart of the range that the user may not edit is passed over: the search goes on at
// the next cart the user's rights cover, and with none left in the range says so.
TEST(CartHelpers, FreePersonalCartPassesOverCartsTheUserMayNotEdit)
{
    PlayersFixture f;
    auto user = f.directory->CurrentUser();
    ASSERT_TRUE(user);
    f.AddCart("1005", "used", 0.2);
    struct Case {
        std::vector<std::pair<qint32, qint32>> rights;
        QString cart;
    };
    // Cart 1005 is in use throughout. With rights to 1005 and 1007 only, 1005 is editable but
    // taken and 1006 is free but not editable, so 1007 is the answer. Rights to 1-999 and
    // 1010-1999 lie on either side of the range and leave nothing.
    for (const Case& c : {Case{{{1000, 1999}}, "1000"}, Case{{{1, 999}, {1003, 1003}}, "1003"},
                          Case{{{1004, 1006}, {1008, 1200}}, "1004"}, Case{{{1005, 1005}, {1007, 1007}}, "1007"},
                          Case{{{1, 999}, {1010, 1999}}, ""}, Case{{}, ""}}) {
        SCOPED_TRACE(c.cart.toStdString());
        // The same user serves all cases, so the rights of the case before must go first.
        user->CartRights().Clear();
        for (const auto& [first, last] : c.rights)
            user->CartRights().AddRange(first, last);
        f.root.Ui().Clear();
        bool full = false;
        EXPECT_EQ(AudioManipulation_FN::GetFreePersonalCart(&full), c.cart);
        // The flag means that no usable cart was found: it is set here although free carts remain
        // that the user may not edit.
        EXPECT_EQ(full, c.cart.isEmpty());
        EXPECT_EQ(f.root.Ui().Messages().size(), c.cart.isEmpty() ? 1 : 0);
    }
}

TEST(CartHelpers, PlayerStartFollowsTheSettingAndTheUsersPreference)
{
    struct Case {
        qint32 setting;
        const char* disabled;
        bool loggedIn;
        bool allowed;
    };
    // Setting 0 allows a start although the preference disables players, and 1 and 7 refuse one
    // although it does not. With 255 the preference decides, so "0" allows and "1" refuses. The
    // last case logs the user out, and the "1" stored for that user no longer counts.
    for (const Case& c : {Case{0, "1", true, true}, Case{1, "0", true, false}, Case{7, "0", true, false},
                          Case{255, "0", true, true}, Case{255, "1", true, false}, Case{255, "1", false, true}}) {
        PlayersFixture f;
        f.settings->SetPlayerStartSetting(c.setting);
        f.SetPreference(PlayerPreferences::PlayersDisabled, c.disabled);
        if (!c.loggedIn)
            f.directory->LogOut();
        EXPECT_EQ(PlayerStartAllowed(), c.allowed) << c.setting << " " << c.disabled << " " << c.loggedIn;
    }
    // The fixtures of the loop are destroyed by now. Without settings the answer must be a
    // refusal.
    ResetGlobals();
    EXPECT_FALSE(PlayerStartAllowed()) << "no audio settings";
}

TEST(CartHelpers, TransportFilesTellSongFromLinkAndLeaveNothingBehind)
{
    PlayersFixture f;
    // The expected type is 7 for a song, 3 for a link and 0 when the archive names neither. In the
    // last case the category is 0 and the file does not count as a transport file.
    struct Case {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        qint32 type;
        qint32 category;
        bool fromTransport;
    };
    // The first case needs the search to go on past an XML file without an answer and to accept
    // the extension in capitals. In the second the link stands first in the document, yet the
    // song's category 9 must win over 4. With 1e10 the song is still recognised and only its
    // category falls back to 0.
    const std::vector<Case> cases = {
        {"second file names a link", {{"a.xml", "<corvane><other/></corvane>"}, {"b.XML", Xml("link", 12)}}, 3, 12, true},
        {"song wins over link",
         {{"c.xml", "<corvane><link><category>4</category></link><song><category>9</category></song></corvane>"}},
         7, 9, true},
        {"no song or link", {{"a.xml", "<corvane/>"}, {"Audio.wav", "RIFF"}}, 0, 0, false},
        {"an archive that reaches outside", {{"../../escape.xml", Xml("song", 1)}}, 0, 0, false},
        {"folders inside the archive", {{"deep/inner/d.xml", Xml("song", 5)}}, 7, 5, true},
        // A category no 32-bit number holds names none (its conversion was undefined).
        {"a category out of range", {{"e.xml", "<corvane><song><category>1e10</category></song></corvane>"}}, 7, 0, true},
        {"a negative category out of range", {{"f.xml", "<corvane><link><category>-3e9</category></link></corvane>"}}, 3, 0,
         true},
    };
    const QString tmp = cFileFunctions::GetTempFolder();
    QDir().mkpath(tmp);
    // Taken before the first archive is read and compared after the last, so entries that were
    // there already do not count as leftovers.
    const QStringList before = QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        QString zip = f.root.File("cart.zip");
        ASSERT_TRUE(MakeZip(zip, c.entries)) << c.name;
        // Both outputs start with values the case does not expect, the opposite flag and -1, so a
        // helper that leaves them unwritten fails the test.
        bool fromTransport = !c.fromTransport;
        qint32 category = -1;
        EXPECT_EQ(AudioManipulation_FN::GetItemTypeFromAudioFile(zip, true, fromTransport, category), c.type) << c.name;
        EXPECT_EQ(category, c.category) << c.name;
        EXPECT_EQ(fromTransport, c.fromTransport) << c.name;
    }
    EXPECT_FALSE(QFile::exists(f.root.File("escape.xml")));
    // "../../escape.xml" lands beside the temporary folder if it is unpacked in a subfolder of it,
    // and one level higher if unpacked directly in it, so both places are checked.
    EXPECT_FALSE(QFile::exists(QDir(tmp).filePath("../escape.xml")));
    EXPECT_FALSE(QFile::exists(QDir(tmp).filePath("../../escape.xml")));
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << "the temporary folder is gone";
}

TEST(CartHelpers, ImportingARefusedFileOrUnsafeArchiveLeavesTheCartAlone)
{
    PlayersFixture f;
    f.AddCart("1100", "Kept", 1.0);
    bool option = false;
    QString text;
    QString cart = "1100";
    // Only the last extension counts: the name contains ".flac" but ends in ".txt", and the
    // message has to quote it in full.
    ASSERT_TRUE(bftest::WriteFile(f.root.File("song.flac.txt"), "not audio"));
    EXPECT_FALSE(AudioManipulation_FN::ImportAudioIntoCart(cart, f.root.File("song.flac.txt"), nullptr, nullptr, option, text));
    EXPECT_EQ(f.root.Ui().Messages().last(),
              "You cannot import 'song.flac.txt' because it is not a supported audio format!\n\nPlease open it in your "
              "Audio Editor and change the Export format to WAV, OGG, MP3, MP2 or WMA");
    const QString zip = f.root.File("evil.zip");
    // Cart.json gives the archive the look of a cart archive. The entry that climbs out must make
    // the whole import fail, not just be left out.
    ASSERT_TRUE(MakeZip(zip, {{"Cart.json", "{}"}, {"../../../outside.wav", "RIFF"}}));
    EXPECT_FALSE(AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, nullptr, option, text));
    EXPECT_EQ(Globals().gPlayoutSystemAudio->HardDiskItem("1100", 3)->ItemTitle(), "Kept");
    EXPECT_FALSE(QFile::exists(f.root.File("outside.wav")));

    // A real WAV goes in, with its length.
    f.AddCart("1101", "Source", 2.0);
    // The fixture's cart has a real audio file on disk, which serves as the WAV to import.
    const QString wav = Globals().gPlayoutSystemAudio->HardDiskItem("1101", 3)->AudioFileName();
    // Nothing has been stored in 1102, so this import has to create the cart.
    QString target = "1102";
    ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(target, wav, nullptr, nullptr, option, text));
    const auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1102", 3);
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->Length(), 2.0, 0.01);
    EXPECT_TRUE(QFile::exists(item->AudioFileName()));
}

namespace {

// An audiowall that notes the archive windows in view while a transport archive goes in.
class WatchingAudiowall : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // The look comes before the call to the base class, so a window counts only if it is already
    // visible when the archive work begins. The base class then does the real import with
    // unchanged arguments.
    bool ImportTransportArchive(const QString& cart, const QString& path, qint32 flags,
                                const TransportProgress& progress) override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmZipStatus*>(top) && top->isVisible())
                shown << top->windowTitle();
        return SqlitePlayoutSystemAudio::ImportTransportArchive(cart, path, flags, progress);
    }
    QStringList shown;
};

// Hidden windows are counted too, so a progress window that was merely hidden and not destroyed
// still shows up here.
int ZipStatusWindows()
{
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        n += qobject_cast<frmZipStatus*>(top) != nullptr;
    return n;
}

} // namespace

TEST(CartHelpers, ATransportArchiveGoesInUnderTheImportingWindowUnlessTheCallerHasItsOwn)
{
    PlayersFixture f;
    auto wall = std::make_shared<WatchingAudiowall>(f.root.File("Watched"), true);
    // The helper finds the audiowall through Globals(), so replacing it there routes the import
    // through the watching override. The local pointer keeps the derived type for reading its
    // list.
    Globals().gPlayoutSystemAudio = wall;
    const QString zip = f.root.File("cart.zip");
    ASSERT_TRUE(MakeZip(zip, {{"Cart.json", "{}"}}));
    bool option = false;
    QString text;
    QString cart = "1100";
    // The result is ignored on purpose: this test is about the window, whether or not the bare
    // "{}" record makes an importable cart.
    AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, nullptr, option, text);
    EXPECT_EQ(wall->shown, QStringList{"Importing"});
    EXPECT_EQ(ZipStatusWindows(), 0) << "the window goes once the archive is in";

    wall->shown.clear();
    cUnzip own;
    AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, &own, option, text);
    EXPECT_TRUE(wall->shown.isEmpty()) << "a caller with its own progress shows that instead";
}

TEST(CartHelpers, AnArchiveThatIsNoCartArchiveIsRefusedWithItsReason)
{
    PlayersFixture f;
    f.AddCart("1100", "Kept", 1.0);
    const QString zip = f.root.File("songs.zip");
    ASSERT_TRUE(MakeZip(zip, {{"6.wav", "RIFF"}}));
    bool option = false;
    QString text;
    QString cart = "1100";
    EXPECT_FALSE(AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, nullptr, option, text));
    // Comparing the whole list checks both the wording, which names the entry that does not
    // belong, and that the user sees one message only.
    EXPECT_EQ(f.root.Ui().Messages(), QStringList{"The file 'songs.zip' could not be imported into cart 1100.\n\n"
                                                  "It is not a cart archive: it holds '6.wav', which a cart archive does not."});
    EXPECT_EQ(Globals().gPlayoutSystemAudio->HardDiskItem("1100", 3)->ItemTitle(), "Kept");
    EXPECT_EQ(ZipStatusWindows(), 0);
}

TEST(CartHelpers, TheImportingWindowsBarsFollowTheArchiveAndItsCancelStopsIt)
{
    PlayersFixture f;
    // Thirty seconds of audio give the import enough work for the bars to be seen at values
    // between 0 and 100.
    f.AddCart("1101", "Transported", 30.0);
    auto& audio = *Globals().gPlayoutSystemAudio;
    const QString zip = f.root.File("cart.zip");
    ASSERT_TRUE(audio.ExportCartToZip(nullptr, "1101", zip));
    bool option = false;
    QString text;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        // What the window shows each time the import lets the window system run.
        QList<int> major, minor;
        QStringList files;
        QTimer look;
        // An interval of 0 fires whenever events are processed, so a sample is taken each time the
        // import lets the event loop run. If it never did, the lists would stay empty.
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* w = qobject_cast<frmZipStatus*>(top);
                if (!w || !w->isVisible())
                    continue;
                major << w->prgMajor->value();
                minor << w->prgMinor->value();
                files << w->lblMinor->text();
                // The click waits until the whole stands at 30 or more, so the import is stopped
                // in the middle. The check of Cancelled() keeps later ticks from clicking again.
                if (cancel && w->prgMajor->value() >= 30 && !w->Cancelled())
                    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
            }
        });
        look.start();
        f.root.Ui().Clear();
        // Each run has its own cart number. A cancelled import into 1105 would find the cart left
        // by the first run, and CartExists could not tell them apart.
        QString cart = cancel ? "1106" : "1105";
        const bool imported = AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, nullptr, option, text);
        look.stop();
        EXPECT_EQ(imported, !cancel);
        EXPECT_EQ(audio.CartExists(cart), !cancel);
        EXPECT_TRUE(f.root.Ui().Messages().isEmpty()) << f.root.Ui().Messages().join("|").toStdString();
        EXPECT_EQ(ZipStatusWindows(), 0);
        // Stops the test before back() is called on a list that may be empty.
        ASSERT_GT(major.size(), 5);
        // Only the bar for the whole must never step back. The other bar is just expected to pass
        // through values in between.
        EXPECT_TRUE(std::is_sorted(major.begin(), major.end())) << "the whole only goes forward";
        EXPECT_TRUE(std::any_of(major.begin(), major.end(), [](int v) { return v > 0 && v < 100; }));
        EXPECT_TRUE(std::any_of(minor.begin(), minor.end(), [](int v) { return v > 0 && v < 100; }));
        EXPECT_TRUE(files.contains("Audio.wav"));
        if (cancel)
            EXPECT_LT(major.back(), 100) << "stopped on the way";
        else
            EXPECT_EQ(major.back(), 100);
    }
}

TEST(CartHelpers, WebSearchesFillTheirTemplateAndOpenInTheQuickWebBrowser)
{
    PlayersFixture f;
    IAudiowallSettings& aw = Globals().gPlayoutSystemAudio->AudiowallSettings();
    // Each template spells its two placeholders differently, in name and in case, and all of them
    // have to be filled.
    aw.SetArtistSearchURL("https://find.test/?a=<ARTIST>&n=<artistname>");
    aw.SetTitleSearchURL("https://find.test/t/<Title>/<ITEMTITLE>");
    QStringList shown;
    // The function stays registered after this statement and refers to the local list, so it has
    // to be replaced before the test ends, as the empty function below does.
    AudioManipulation_FN::SetWebSearchWindow([&](const QString& caption, const QString& address, bool newWindow) {
        shown << caption + "|" + address + "|" + (newWindow ? "new" : "shared");
        return true;
    });
    struct Case {
        const char* name;
        bool artist;
        QString text;
        bool newWindow;
        bool opened;
        QString shown;
    };
    // The text is trimmed and then percent-encoded. The ampersand becomes %26, otherwise it would
    // start a new query parameter in the artist address. Text that is empty after trimming opens
    // nothing and returns false.
    const Case cases[] = {
        {"artist in both places", true, " Rock & Roll ", false, true,
         "Rock%20%26%20Roll|https://find.test/?a=Rock%20%26%20Roll&n=Rock%20%26%20Roll|shared"},
        {"title in a new window", false, "Hey Jude", true, true, "Hey%20Jude|https://find.test/t/Hey%20Jude/Hey%20Jude|new"},
        {"blanks only", true, "   ", false, false, ""},
        {"empty title", false, "", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        const bool opened = c.artist ? AudioManipulation_FN::SearchWebForArtist(c.text, c.newWindow)
                                     : AudioManipulation_FN::SearchWebForTitle(c.text, c.newWindow);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList{} : QStringList{c.shown});
    }
    // An address that is no web address opens nothing.
    aw.SetArtistSearchURL("javascript:alert('<ARTIST>')");
    shown.clear();
    EXPECT_FALSE(AudioManipulation_FN::SearchWebForArtist("Abba", false));
    EXPECT_TRUE(shown.isEmpty());
    // Without the program's browser the address goes to the UI service.
    AudioManipulation_FN::SetWebSearchWindow({});
    f.root.Ui().Clear();
    EXPECT_TRUE(AudioManipulation_FN::SearchWebForTitle("Abba", false));
    ASSERT_EQ(f.root.Ui().Records().size(), 1u);
    EXPECT_EQ(f.root.Ui().Records()[0].kind, "OpenUrl");
    EXPECT_EQ(QUrl(f.root.Ui().Records()[0].text), QUrl("https://find.test/t/Abba/Abba"));
}

namespace {

// Notes, as each cart is saved, whether a window "Importing" of the archive work is shown.
struct ImportWatch : IAudioCallback {
    QStringList seen;
    // Notifications other than a save are ignored. Each save adds one entry such as
    // "1105:Importing", or "1106:none" when no progress window is visible.
    void Callback(qint32 reason, const QString& cart, const QString&) override
    {
        if (reason != acrItemSaved)
            return;
        QString shown = "none";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmZipStatus*>(w) && w->isVisible())
                shown = w->windowTitle();
        seen << cart + ":" + shown;
    }
};

} // namespace

TEST(CartHelpers, ATransportImportWithoutAZipComponentShowsItsProgressWindowMeanwhile)
{
    PlayersFixture f;
    f.AddCart("1101", "Transported", 2.0);
    auto& audio = *Globals().gPlayoutSystemAudio;
    const QString zip = f.root.File("cart.zip");
    ASSERT_TRUE(audio.ExportCartToZip(nullptr, "1101", zip));
    ImportWatch watch;
    audio.AttachCallback(&watch);
    bool option = false;
    QString text;
    QString cart = "1105";
    ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, nullptr, option, text));
    cUnzip component;
    cart = "1106";
    ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, zip, nullptr, &component, option, text));
    // The audiowall was given the address of a local object, so it is detached before that object
    // goes.
    audio.DetachCallback(&watch);
    // The exact list also shows that each import reports one save.
    EXPECT_EQ(watch.seen, (QStringList{"1105:Importing", "1106:none"})) << "only without the caller's component";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmZipStatus*>(w)) << "gone once the import is over";
    EXPECT_EQ(audio.HardDiskItem("1105", 3)->ItemTitle(), "Transported");
}

// A transport file this program exported tells a song (a cart of music) from a link, with
// the cart's category, as the playout family's own archives do.
TEST(CartHelpers, OurOwnTransportExportTellsASongFromALink)
{
    PlayersFixture f;
    IPlayoutSystemAudio& audio = *Globals().gPlayoutSystemAudio;
    struct Case {
        const char* name;
        qint16 contentType, category;
        qint32 type, expectedCategory;
    };
    // Content type 1 reads back as a song, 7, and 2 as a link, 3. A category of -1 comes back as
    // 0, the same value as a category that is really 0.
    for (const Case& c : {Case{"music", 1, 4, 7, 4}, Case{"a jingle", 2, 0, 3, 0}, Case{"music without a category", 1, -1, 7, 0}}) {
        SCOPED_TRACE(c.name);
        f.AddCart("1200", c.name, 0.5);
        auto item = audio.HardDiskItem("1200", 3);
        ASSERT_TRUE(item);
        item->SetContentType(c.contentType);
        item->SetCategory(c.category);
        qint32 result = 0;
        // The export is given only the cart number, so the changes to the item have to be saved
        // first.
        ASSERT_TRUE(audio.SaveItem("1200", *item, 3, result));
        QString zip = f.root.File("exported.zip");
        // Without this, an export that wrote nothing could leave the archive of the case before to
        // be read again.
        QFile::remove(zip);
        ASSERT_TRUE(audio.ExportCartToZip(nullptr, "1200", zip));
        bool fromTransport = false;
        qint32 category = -1;
        EXPECT_EQ(AudioManipulation_FN::GetItemTypeFromAudioFile(zip, true, fromTransport, category), c.type);
        EXPECT_TRUE(fromTransport);
        EXPECT_EQ(category, c.expectedCategory);
    }
    // A damaged record says nothing.
    QString bad = f.root.File("bad.zip");
    // Item holds the number 7 where the cart's details belong. The outputs start as true and -1,
    // so both must be reset even though nothing was recognised.
    ASSERT_TRUE(MakeZip(bad, {{"Cart.json", "{\"Format\": \"BreakfillCart 1\", \"Item\": 7}"}}));
    bool fromTransport = true;
    qint32 category = -1;
    EXPECT_EQ(AudioManipulation_FN::GetItemTypeFromAudioFile(bad, true, fromTransport, category), 0);
    EXPECT_FALSE(fromTransport);
    EXPECT_EQ(category, 0);
}

// The option keeps a cart's details and changes only its audio; without it the cart is made
// afresh from the file. The text says why a file was not taken.
TEST(CartHelpers, TheImportOptionKeepsTheCartsDetailsAndTheTextSaysWhyAnImportFailed)
{
    PlayersFixture f;
    IPlayoutSystemAudio& audio = *Globals().gPlayoutSystemAudio;
    f.AddCart("1300", "Source", 1.0);
    // The copy gets a telling name because a cart made afresh takes its title from the file: "New
    // Take.wav" becomes "New Take".
    const QString wav = f.root.File("New Take.wav");
    ASSERT_TRUE(QFile::copy(audio.HardDiskItem("1300", 3)->AudioFileName(), wav));
    struct Case {
        bool option;
        const char* title;
    };
    for (const Case& c : {Case{true, "Breakfast Show"}, Case{false, "New Take"}}) {
        SCOPED_TRACE(c.option ? "kept" : "afresh");
        // The cart is built again for each case with 2 seconds of audio, so a length of 1 second
        // afterwards proves that the audio was replaced, with or without the option.
        f.AddCart("1301", "Breakfast Show", 2.0);
        auto item = audio.HardDiskItem("1301", 3);
        item->SetItemArtist(1, "The Presenter");
        qint32 result = 0;
        ASSERT_TRUE(audio.SaveItem("1301", *item, 3, result));
        QString cart = "1301";
        bool option = c.option;
        // A successful import must clear the text, so that a caller never shows the reason for an
        // earlier failure.
        QString text = "left over";
        ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text));
        EXPECT_EQ(text, QString());
        const auto now = audio.HardDiskItem("1301", 3);
        EXPECT_EQ(now->ItemTitle(), c.title);
        EXPECT_EQ(now->ItemArtist(1), c.option ? "The Presenter" : "");
        EXPECT_NEAR(now->Length(), 1.0, 0.01);
        audio.DeleteItem("1301");
    }
    QString cart = "0";
    bool option = true;
    QString text;
    EXPECT_FALSE(AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text));
    EXPECT_EQ(text, "the cart number '0' is not valid");
}

TEST(CartHelpers, AChosenFileTheAudioEngineCannotOpenIsNamedAndTheCartKept)
{
    PlayersFixture f;
    f.AddCart("1100", "Kept", 1.0);
    QByteArray noise;
    // A fixed formula gives the same bytes on each run. The values lie between 0 and 250 and begin
    // 13, 151, 38.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"notes.wav", "These are the presenter's notes, not audio.\n"}, {"noise.mp3", noise}};
    for (const Case& c : cases) {
        const QString file = f.root.File(c.name);
        ASSERT_TRUE(bftest::WriteFile(file, c.bytes));
        f.root.Ui().Clear();
        // Queued before the import, this is the answer to its file request, so no dialog waits for
        // a user.
        f.root.Ui().QueueFiles({file});
        bool option = true;
        QString text;
        QString cart = "1100";
        // No file given: the user chooses one, as the advert window's Import Audio does.
        EXPECT_FALSE(AudioManipulation_FN::ImportAudioIntoCart(cart, QString(), nullptr, nullptr, option, text)) << c.name;
        EXPECT_EQ(f.root.Ui().LastFileRequest().defaultSuffix, "WAV") << "a name typed without an extension is a WAV";
        ASSERT_FALSE(f.root.Ui().Messages().isEmpty()) << c.name;
        // This message gives the full path, unlike the one for an unsupported format, which gives
        // the bare file name.
        EXPECT_EQ(f.root.Ui().Messages().last(),
                  "The file '" + file + "' cannot be imported because it cannot be opened - it may be corrupted")
            << c.name;
        const auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1100", 3);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ItemTitle(), "Kept") << c.name;
        EXPECT_NEAR(item->Length(), 1.0, 0.01) << c.name;
    }
}
