/*
 * Exercises the SQLite cart store through its public calls, with each test working inside its own
 * temporary data root. Carts are saved and then read back, in several tests by a second store
 * opened on the same folder, so that what counts is what reached the disk. Where the stored form
 * itself matters, a test opens the database file over its own named Qt connection and reads or
 * changes the row directly. The last test adds a moved data root and an audio engine, to follow a
 * cart from its stored file name to the player.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/platform/playout/fixtures/CartFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using platform::SqlitePlayoutSystemAudio;

namespace {

// Keeps callbacks as text in the order they arrive, so one list comparison checks both content and
// order. Reason 1 for cart "5" becomes "1:5"; the second cart is dropped.
class Listener : public IAudioCallback {
public:
    void Callback(qint32 reason, const QString& cart1, const QString&) override
    {
        events.push_back(QString("%1:%2").arg(reason).arg(cart1));
    }
    QStringList events;
};

} // namespace

TEST(CartStore, SavedCartKeepsEveryMemberAfterReopening)
{
    bftest::TempDataRoot root;
    std::vector<bftest::MemberValue> expected;
    // Besides returning the item, FullItem fills the vector with the name, index and value of the
    // members it set, which drives the comparison loop below.
    const IHardDiskItem full = bftest::FullItem(&expected);
    {
        // The inner block destroys this store before the next one opens the same folder, so the
        // values checked later can only come from the file.
        SqlitePlayoutSystemAudio store(root.File("wall"));
        ASSERT_TRUE(store.Open()) << store.LastError().toStdString();
        // Starts at a value that is not success, so the 0 expected below has to be written by
        // SaveItem.
        qint32 result = -1;
        ASSERT_TRUE(store.SaveItem("00042", full, 0, result));
        EXPECT_EQ(result, 0);
    }
    // The cart was saved as "00042" and is asked for as "42": leading zeros do not make another
    // cart, and the reference comes back without them.
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    auto item = store.HardDiskItem("42", 3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ItemReference(), "42");
    for (const auto& m : expected) {
        // Both sides are compared as text, so a member may come back in another variant type as
        // long as it reads the same.
        EXPECT_EQ(item->Property(m.name, m.index).toString(), m.expected.toString())
            << m.name.toStdString() << "(" << m.index << ")";
    }
    // Commands, format and play history come back whole too.
    ASSERT_TRUE(item->ExtroCommand(1));
    EXPECT_EQ(item->ExtroCommand(1)->CommandName(), "cmd7");
    EXPECT_EQ(item->ExtroCommand(1)->HardwareAction(), 70);
    EXPECT_FALSE(item->LinkedCommand(2)) << "a command never set reads as none";
    EXPECT_EQ(item->AudioFormat().FormatSettings(), full.AudioFormat().FormatSettings());
    EXPECT_EQ(item->PlayHistoryCount(), IHardDiskItem::kMaxPlayHistory);
    EXPECT_EQ(item->PlayCount(), 7);
    EXPECT_DOUBLE_EQ(item->PlayDate(1), 46006.5) << "newest play first";
    EXPECT_EQ(item->PlaySystem(5), "3");
    // Saving gave the stored item the reference "42", so the copy of the source item gets it too
    // before the two are compared whole.
    IHardDiskItem again = full;
    again.SetItemReference("42");
    EXPECT_TRUE(*item == again);
}

TEST(CartStore, UnusableCartNumbersGiveClearFailuresAndChangeNothing)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    // Makes 501 the first number past the end of the wall, which the list of bad numbers below
    // relies on.
    store.AudiowallSettings().SetHighestCart("500");
    const IHardDiskItem item = bftest::FullItem();
    // The cases are no number, zero, letters, digits followed by a letter, a negative number, one
    // above the highest cart, and a number too large for 32 bits. Each must be refused by every
    // call in the loop, not just by the validity check.
    for (const QString& bad : {QString(""), QString("0"), QString("abc"), QString("12a"), QString("-5"),
                               QString("501"), QString("99999999999")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(store.IsValidCartNumber(bad));
        EXPECT_FALSE(store.HardDiskItem(bad, 3));
        // Reset to the success value on each round, so a refusal that forgot to set the code would
        // show.
        qint32 result = 0;
        EXPECT_FALSE(store.SaveItem(bad, item, 0, result));
        EXPECT_EQ(result, IPlayoutSystemAudio::srBadCart);
        EXPECT_FALSE(store.DeleteItem(bad));
        EXPECT_TRUE(store.CartAudioFileName(bad, 2).isEmpty());
    }
    EXPECT_TRUE(store.UsedCarts().isEmpty());
    // A usable number without an item is no item either, and deleting it changes nothing.
    EXPECT_FALSE(store.HardDiskItem("7", 3));
    EXPECT_FALSE(store.DeleteItem("7"));
}

TEST(CartStore, CartNumbersWalkTheAudiowall)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    store.AudiowallSettings().SetHighestCart("6");
    IHardDiskItem item;
    qint32 result = 0;
    // Leaves 3 and 5 free on a wall of six; the expected values below depend on exactly these
    // gaps.
    for (const char* c : {"1", "2", "4", "6"})
        ASSERT_TRUE(store.SaveItem(c, item, 0, result));

    struct Case { QString what, got, want; };
    // The walk goes over cart numbers, not only over saved carts: FirstCart("003") gives "3"
    // although 3 is free. NextFreeCart counts the starting cart itself, so from 4, which is used,
    // it moves on to 5, and from 6 it finds nothing because the wall ends there. NextCart and
    // PreviousCart step away from the given cart and do not wrap round at the ends.
    const Case cases[] = {
        {"first", store.FirstCart(""), "1"},
        {"first at or after", store.FirstCart("003"), "3"},
        {"last", store.LastCart(""), "6"},
        {"next free", store.NextFreeCart("", 0), "3"},
        {"next free from 4", store.NextFreeCart("4", 0), "5"},
        {"next free from 6", store.NextFreeCart("6", 0), ""},
        {"next", store.NextCart("5"), "6"},
        {"next after last", store.NextCart("6"), ""},
        {"previous", store.PreviousCart("2"), "1"},
        {"previous of first", store.PreviousCart("1"), ""},
        {"used", store.UsedCarts("2", "6").join(","), "2,4,6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what.toStdString();
    // Carts and bounds are compared as numbers, so "06" works as 6.
    EXPECT_TRUE(store.CartInRange("4", "2", "06"));
    EXPECT_FALSE(store.CartInRange("1", "2", "6"));
    // The position is a percentage of the range: (4 - 2) / (6 - 2) gives 50. A cart below the
    // range gives 0, not a negative number.
    EXPECT_EQ(store.CartRangePosition("4", "2", "6"), 50);
    EXPECT_EQ(store.CartRangePosition("1", "2", "6"), 0);
    EXPECT_TRUE(store.CartExists("0004"));
    EXPECT_FALSE(store.CartExists("5"));
}

TEST(CartStore, ImportCheckRefusesCartsThatHoldAudio)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    IHardDiskItem empty; // length below 0: no audio
    IHardDiskItem used;
    used.SetLength(12.0f);
    qint32 result = 0;
    ASSERT_TRUE(store.SaveItem("10", empty, 0, result));
    ASSERT_TRUE(store.SaveItem("11", used, 0, result));
    // With 16385 a cart passes if it was never saved (9) or holds no audio (10), and is refused
    // once it has a length (11). With 1 the same cart 11 passes, but text that is no cart number
    // still fails.
    EXPECT_TRUE(store.CheckCart("9", 16385));
    EXPECT_TRUE(store.CheckCart("10", 16385));
    EXPECT_FALSE(store.CheckCart("11", 16385));
    EXPECT_TRUE(store.CheckCart("11", 1));
    EXPECT_FALSE(store.CheckCart("x", 1));
}

TEST(CartStore, DeleteTakesTheCartsFilesAndTellsListeners)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    Listener listener;
    store.AttachCallback(&listener);
    IHardDiskItem item;
    item.SetAudioFileType(afcMP3);
    qint32 result = 0;
    ASSERT_TRUE(store.SaveItem("5", item, 0, result));
    // With -1 the extension follows the file type saved with the cart, here MP3. The name is given
    // before the file exists; the test writes the file there itself.
    const QString audio = store.CartAudioFileName("5", -1);
    EXPECT_TRUE(audio.endsWith("/Audio/5.mp3")) << audio.toStdString();
    ASSERT_TRUE(bftest::WriteFile(audio, "mp3 bytes"));
    ASSERT_TRUE(bftest::WriteFile(root.File("pic.png"), "png"));
    ASSERT_TRUE(store.SetCartPicture("5", 1, root.File("pic.png")));
    // After picture 1 the next free number is 2, so 3 is refused and the count stays at 1.
    EXPECT_FALSE(store.SetCartPicture("5", 3, root.File("pic.png"))) << "pictures are numbered without gaps";
    EXPECT_EQ(store.CartPictureCount("5"), 1);

    ASSERT_TRUE(store.DeleteItem("5"));
    EXPECT_FALSE(store.HardDiskItem("5", 3));
    EXPECT_FALSE(QFile::exists(audio));
    EXPECT_EQ(store.CartPictureCount("5"), 0);
    // Covers everything heard about cart 5 since the listener was attached, so a missing, repeated
    // or swapped notification fails the comparison.
    EXPECT_EQ(listener.events, (QStringList{"1:5", "3:5", "2:5"}));
    // The store was handed a plain pointer to a local object, so it must be detached before that
    // object goes. Saving cart 6 afterwards adds no event, which shows that the store has let go.
    store.DetachCallback(&listener);
    ASSERT_TRUE(store.SaveItem("6", item, 0, result));
    EXPECT_EQ(listener.events.size(), 3);
}

TEST(CartStore, AFileThatIsNoAudiowallStoreIsRefusedAndLeftAlone)
{
    bftest::TempDataRoot root;
    // The junk goes under the very name the store opens, and before the store is made, so Open
    // finds an existing file instead of creating one. Its 5800 bytes are far more than the
    // 100-byte header of an SQLite file.
    const QString file = root.File(QString("wall/") + SqlitePlayoutSystemAudio::DatabaseFileName);
    const QByteArray junk = QByteArray("this is not a database at all").repeated(200);
    ASSERT_TRUE(bftest::WriteFile(file, junk));
    SqlitePlayoutSystemAudio store(root.File("wall"));
    EXPECT_FALSE(store.Open());
    EXPECT_FALSE(store.LastError().isEmpty());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.HardDiskItem("1", 3));
    qint32 result = 0;
    EXPECT_FALSE(store.SaveItem("1", IHardDiskItem(), 0, result));
    // Cart 1 is a good number, so the code has to name the store as the cause and not the cart.
    EXPECT_EQ(result, IPlayoutSystemAudio::srStoreFailed);
    // Comparing byte for byte shows that neither the failed open nor the refused save replaced or
    // extended the file.
    EXPECT_EQ(bftest::ReadFile(file), junk);
}

TEST(CartStore, InMemoryStoreForgetsItsCarts)
{
    bftest::TempDataRoot root;
    IHardDiskItem item;
    item.SetItemTitle("kept only in memory");
    qint32 result = 0;
    {
        // Both in-memory stores get the same folder, so a cart that had been written to disk would
        // turn up in the second one.
        SqlitePlayoutSystemAudio store(root.File("wall"), true);
        ASSERT_TRUE(store.Open());
        ASSERT_TRUE(store.SaveItem("3", item, 0, result));
        ASSERT_TRUE(store.HardDiskItem("3"));
        EXPECT_EQ(store.HardDiskItem("3")->ItemTitle(), "kept only in memory");
    }
    SqlitePlayoutSystemAudio again(root.File("wall"), true);
    ASSERT_TRUE(again.Open());
    EXPECT_FALSE(again.HardDiskItem("3"));
}

TEST(CartStore, AStoredCartWithANumberItsMemberCannotHoldIsNotRead)
{
    bftest::TempDataRoot root;
    {
        SqlitePlayoutSystemAudio wall(root.File("wall"));
        ASSERT_TRUE(wall.Open());
        // Carts 5 and 6 are saved alike; only 5 is damaged, and 6 shows that one bad row does not
        // spoil the others.
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "5", "Damaged later", 2));
        ASSERT_TRUE(bftest::SaveTitledCart(wall, "6", "Damaged later", 2));
    }
    {
        // The store's file changed by something else: an end type no 32-bit number holds.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(root.File("wall/") + SqlitePlayoutSystemAudio::DatabaseFileName);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The replacement works on the JSON text and matches only the compact spelling without a
        // space after the colon. 1e300 is still valid JSON, so the record parses and only the
        // range of the member can make the read fail.
        ASSERT_TRUE(q.exec("UPDATE Carts SET Item = replace(Item, '\"ItemEndType\":2', '\"ItemEndType\":1e300') "
                           "WHERE CartNumber = 5"));
        EXPECT_EQ(q.numRowsAffected(), 1);
    }
    // Qt wants no handle left on a connection when it is removed, which is why the database and
    // query objects live in the block above.
    QSqlDatabase::removeDatabase("damage");
    SqlitePlayoutSystemAudio wall(root.File("wall"));
    ASSERT_TRUE(wall.Open());
    EXPECT_FALSE(wall.HardDiskItem("5"));
    auto other = wall.HardDiskItem("6");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->ItemEndType(), 2);
}

namespace {

// Makes a tone with the ffmpeg command; false when there is no ffmpeg or it fails.
bool FfmpegTone(const QString& path, double seconds)
{
    QProcess p;
    // The -y flag overwrites an existing file, which the editing step of the copied-root test
    // needs. The output format follows from the extension of the path.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=440:duration=%1").arg(seconds), "-ar", "44100", "-ac", "2", path});
    // A program that cannot be started makes waitForFinished return false, so a missing ffmpeg
    // takes the same way out as a failure or a run over 60 seconds.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Serves only to tell whether the contents of a file have changed.
QByteArray Md5Of(const QString& path)
{
    return QCryptographicHash::hash(bftest::ReadFile(path), QCryptographicHash::Md5).toHex();
}

// Points the data root at another folder for a while.
class RootMovedTo {
public:
    // The old value is taken in the initialiser, before the body overwrites the variable. The
    // variable belongs to the whole process, so these objects must be nested by scope and not
    // overlap.
    explicit RootMovedTo(const QString& path) : mPrevious(qgetenv(platform::DataRoot::EnvironmentVariable))
    {
        qputenv(platform::DataRoot::EnvironmentVariable, path.toUtf8());
        platform::DataRoot::Reset();
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so later
    // tests get the earlier root back.
    ~RootMovedTo()
    {
        qputenv(platform::DataRoot::EnvironmentVariable, mPrevious);
        platform::DataRoot::Reset();
    }

private:
    QByteArray mPrevious;
};

// Reads the file name from the stored JSON without going through the store, which would hand back
// a usable path and hide the form it was kept in. The result is empty if the database, the row or
// the member is not there.
QString StoredAudioName(const QString& folder, qint32 cart)
{
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek_audio_name");
        db.setDatabaseName(folder + "/" + SqlitePlayoutSystemAudio::DatabaseFileName);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT Item FROM Carts WHERE CartNumber = ?");
            q.addBindValue(cart);
            if (q.exec() && q.next())
                text = QJsonDocument::fromJson(q.value(0).toString().toUtf8())["Members"]["AudioFileName"].toString();
        }
    }
    QSqlDatabase::removeDatabase("peek_audio_name");
    return text;
}

} // namespace

// A data root copied with cp -a works on its own audio: kept relative to the root, or (kept
// by an older store) by the absolute name in the root it was copied from; a file outside
// the root stays where it is.
TEST(CartStore, ACopiedDataRootPlaysAndEditsItsOwnAudio)
{
    bftest::TempDataRoot root;
    if (!FfmpegTone(root.File("probe.wav"), 0.1))
        GTEST_SKIP() << "no ffmpeg to make the audio with";
    const QString original = root.File("original");
    const QString wallOf = "/Playout/Data/Audiowall";
    const QString outside = root.File("elsewhere/outside.wav");
    // ffmpeg does not create folders, so this one has to exist first.
    ASSERT_TRUE(QDir().mkpath(root.File("elsewhere")));
    ASSERT_TRUE(FfmpegTone(outside, 1.0));
    {
        // Declared before the store, so the store is destroyed while the root still points at the
        // original folder.
        RootMovedTo at(original);
        SqlitePlayoutSystemAudio store(original + wallOf);
        ASSERT_TRUE(store.Open()) << store.LastError().toStdString();
        for (const QString cart : {"1", "2"}) {
            const QString file = store.CartAudioFileName(cart, afcWAV);
            // Three seconds here against 1.5 after the edit lets length and checksum tell the two
            // recordings apart.
            ASSERT_TRUE(FfmpegTone(file, 3.0));
            IHardDiskItem item;
            item.SetItemTitle("Tone " + cart);
            item.SetAudioFileName(file);
            item.SetAudioFileType(afcWAV);
            item.SetLength(3.0F);
            qint32 result = 0;
            ASSERT_TRUE(store.SaveItem(cart, item, 0, result));
        }
        IHardDiskItem far;
        far.SetItemTitle("Outside");
        far.SetAudioFileName(outside);
        qint32 result = 0;
        ASSERT_TRUE(store.SaveItem("3", far, 0, result));
    }
    EXPECT_EQ(StoredAudioName(original + wallOf, 1), "Playout/Data/Audiowall/Audio/1.wav")
        << "kept relative to the data root";
    EXPECT_EQ(StoredAudioName(original + wallOf, 3), outside) << "a file outside the root stays as given";
    {
        // Cart 2 as a store kept it before: by its absolute name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old_absolute");
        db.setDatabaseName(original + wallOf + "/" + SqlitePlayoutSystemAudio::DatabaseFileName);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The quotes are part of the search text, so the whole JSON value is swapped and not a
        // piece of a longer path.
        ASSERT_TRUE(q.exec("UPDATE Carts SET Item = replace(Item, '\"Playout/Data/Audiowall/Audio/2.wav\"', '\"" + original
                           + "/Playout/Data/Audiowall/Audio/2.wav\"') WHERE CartNumber = 2"));
        ASSERT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase("old_absolute");
    // The row count above only shows that cart 2 was there; this shows that its name really became
    // absolute.
    ASSERT_EQ(StoredAudioName(original + wallOf, 2), original + wallOf + "/Audio/2.wav");

    const QString copy = root.File("copy");
    {
        QProcess cp;
        // The target does not exist yet, so cp creates it as the copy itself and not as a folder
        // inside it. The copied database still holds cart 2's absolute name, which leads into the
        // original.
        cp.start("cp", {"-a", original, copy});
        ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0);
    }
    const QByteArray before1 = Md5Of(original + wallOf + "/Audio/1.wav");
    const QByteArray before2 = Md5Of(original + wallOf + "/Audio/2.wav");
    // Stays in force to the end of the test, around both the store and the engine.
    RootMovedTo at(copy);
    SqlitePlayoutSystemAudio store(copy + wallOf);
    ASSERT_TRUE(store.Open()) << store.LastError().toStdString();
    platform::AudioEngine engine(false);
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(1);
    engine.SetAudioSettings(settings);
    for (const QString cart : {"1", "2"}) {
        SCOPED_TRACE(cart.toStdString());
        auto item = store.HardDiskItem(cart, 3);
        ASSERT_TRUE(item);
        const QString own = copy + wallOf + "/Audio/" + cart + ".wav";
        // The original still exists at this point, so cart 2's stored name leads to a real file.
        // Merely testing whether that file exists would therefore pick the wrong audio.
        EXPECT_EQ(item->AudioFileName(), own);
        // An edit writes where the cart says its audio is.
        ASSERT_TRUE(FfmpegTone(item->AudioFileName(), 1.5));
        EXPECT_NE(Md5Of(own), cart == "1" ? before1 : before2);
        EXPECT_EQ(Md5Of(original + wallOf + "/Audio/" + cart + ".wav"), cart == "1" ? before1 : before2)
            << "the original root's audio is untouched";
        qint32 result = 0;
        ASSERT_TRUE(store.SaveItem(cart, *item, 0, result));
        // Saving also settles cart 2: its absolute name is replaced by the form relative to the
        // root.
        EXPECT_EQ(StoredAudioName(copy + wallOf, cart.toInt()), "Playout/Data/Audiowall/Audio/" + cart + ".wav");
    }
    EXPECT_EQ(store.HardDiskItem("3", 3)->AudioFileName(), outside);

    // With the original gone the copy still plays its own audio.
    ASSERT_TRUE(QDir().rename(original, root.File("gone")));
    for (const QString cart : {"1", "2"}) {
        SCOPED_TRACE(cart.toStdString());
        auto player = engine.Player(1);
        ASSERT_TRUE(player);
        ASSERT_TRUE(player->CueItem(store.HardDiskItem(cart, 3)));
        // The cart was saved again with its length of 3 seconds, so 1.5 shows that the player took
        // the length from the edited file.
        EXPECT_NEAR(player->Length(), 1.5, 0.05);
        EXPECT_TRUE(player->Play());
        player->Stop(0);
    }
}
