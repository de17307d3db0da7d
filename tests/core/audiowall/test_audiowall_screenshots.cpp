// Saves pictures of the audiowall search control after a search, the jump-set control and
// the jump button editor into the folder BREAKFILL_AUDIOWALL_SHOTS names
// (tests/screenshot-audiowall.sh sets it), else into the test's data root; each must come
// out whole, with no caption cut.
#include "controls/render/Twips.h"
#include "core/audiowall/JumpSetFile.h"
#include "core/audiowall/frmJumpProperties.h"
#include "core/audiowall/uJumpSet.h"
#include "core/audiowall/uSearchAudiowall.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/core/audiowall/fixtures/CartStoreFixture.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// An unset variable and an empty one both read as an empty byte array, so both fall back to the
// data root. mkpath makes missing parent folders too and succeeds when the folder is already
// there.
QString outFolder(const bftest::TempDataRoot& root)
{
    const QByteArray dir = qgetenv("BREAKFILL_AUDIOWALL_SHOTS");
    const QString out = dir.isEmpty() ? root.File("shots") : QString::fromLocal8Bit(dir);
    QDir().mkpath(out);
    return out;
}

// Must return void, because the ASSERT macros return from the function they stand in. A fatal
// failure therefore ends this picture only, and the test goes on to the next control.
void save(QWidget& w, const QString& folder, const QString& name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w)) << name.toStdString();
    // Runs the event loop a little longer, so that late layout and paint events are handled before
    // captions are measured and the picture is taken.
    QTest::qWait(50);
    // Only an EXPECT, so a picture with a cut caption is still saved and can be looked at.
    EXPECT_EQ(bftest::CutCaptions(w), QStringList()) << name.toStdString();
    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    ASSERT_TRUE(shot.save(folder + "/" + name)) << name.toStdString();
}

const char* const kTitles[] = {"Morning Show Jingle", "Bakery Advert", "Traffic Bed", "News Sting", "Weather Intro"};

} // namespace

TEST(AudiowallShots, SearchControlJumpSetAndButtonEditor)
{
    bftest::TempDataRoot root;
    const QString out = outFolder(root);
    // Titles repeat with n modulo 5, so eight of the forty carts are a "Morning Show Jingle" and
    // match the search text below.
    ASSERT_TRUE(bftest::FillCartStore(root.File("wall"), 40, [](int n) {
        IHardDiskItem item;
        item.SetItemTitle(QString(kTitles[n % 5]) + " " + QString::number(n));
        item.SetItemArtist(1, n % 2 ? "Studio Voices" : "The Jingle Company");
        item.SetItemDescription(1, n % 3 ? "Station imaging" : "Advert");
        item.SetExtro(1, 10.0f + n);
        item.SetLength(12.0f + n);
        item.SetItemEndType(n % 2 ? 1 : 2);
        return item;
    }));
    platform::SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    IDirectoryEntry user;
    uSearchAudiowall search;
    search.resize(Twips::ToPixelsX(14000), Twips::ToPixelsY(8100));
    search.SetUseFastSearch(false);
    search.SetPlayoutSystemAudio(&store);
    search.SetCurrentUser(&user);
    search.show();
    search.SetSearchText("Jingle");
    search.SetTimeSearchEnabled(true);
    search.SetTimeSearchEnabled(false);
    search.StartSearching();
    // The busy look: Stop, the inputs disabled, the progress bar over the status bar.
    ASSERT_TRUE(search.SearchRunning());
    // Grabs at once instead of going through save, whose waits would give the search time to
    // finish.
    ASSERT_TRUE(search.grab().toImage().save(out + "/uSearchAudiowall-searching.png"));
    // Waits about ten seconds at most; qWait keeps the event loop running meanwhile.
    for (int i = 0; i < 1000 && search.SearchRunning(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(search.SearchRunning());
    ASSERT_GT(search.lvwHDItems->topLevelItemCount(), 3);
    save(search, out, "uSearchAudiowall.png");

    QByteArray bytes;
    const char* const captions[] = {"Top of the Hour", "Jingles", "Adverts", "News", "Weather", "Travel", "Sport"};
    const char* const icons[] = {"clock", "waveform", "pound", "newspaper", "globe", "go", "head"};
    // Records have a fixed size, so joining them gives a complete file. Destinations run from 1000
    // to 1600.
    for (int i = 0; i < 7; ++i)
        bytes += JumpSetFile::EncodeRecord({captions[i], QString::number(1000 + i * 100), icons[i], {}});
    ASSERT_TRUE(bftest::WriteFile(root.File("Jumps.jmp"), bytes));
    uJumpSet set;
    set.resize(Twips::ToPixelsX(10000), Twips::ToPixelsY(2600));
    set.SetCanEdit(true);
    set.SetJumpSetFilename(root.File("Jumps.jmp"));
    // HeightRequired answers in twips, hence the conversion. It is asked once the width and the
    // file are set, and the width stays as it was.
    set.resize(set.width(), Twips::ToPixelsY(set.HeightRequired()));
    save(set, out, "uJumpSet.png");

    frmJumpProperties editor;
    editor.SetIconsAllowed(true);
    editor.SetJumpButton({"Adverts", "1200", "pound", {}});
    save(editor, out, "frmJumpProperties.png");
}
