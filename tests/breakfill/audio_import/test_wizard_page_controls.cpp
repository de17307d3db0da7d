// The wizard's files and CD pages through their controls, and what the importing page is
// told while a run works.
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/audio_import/frmImportAudioLayout.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

using importtest::TonePcm;
using importtest::Wall;
namespace L = frmImportAudioLayout;

namespace {

// Two wizards are in play. A frmImportAudio is built on the wall's audio system and has a wizard
// of its own, reached through Wizard(), while w.Wizard has no form. Tests of controls use the
// first, tests of a run's signals the second, and the latter call w.Start themselves.
class WizardPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        user = std::make_shared<IDirectoryEntry>();
    }
    void press(QWidget* w) { importtest::Press(w); }
    // Low rate and mono keep the files small. EXPECT is used because an ASSERT cannot stand in a
    // function that returns a value.
    QString wav(const QString& name, double seconds = 0.5)
    {
        const QString path = in + "/" + name;
        EXPECT_TRUE(importtest::WriteWav(path, 8000, 1, TonePcm(8000, 1, seconds, 440)));
        return path;
    }
    // A disc image of the given tracks' lengths in seconds.
    QString disc(std::initializer_list<double> seconds)
    {
        // Builds one raw track file and a cue sheet pointing into it. A CD frame is 2352 bytes and
        // 75 of them make a second, so the size of the file before a track is added gives that
        // track's start. After one track of a second, 176,400 / 2352 = 75 frames, which is written
        // as 00:01:00. Whole seconds keep the starts on a frame boundary.
        QByteArray bin;
        QString cue = "FILE \"disc.bin\" BINARY\n";
        int n = 0;
        for (double s : seconds) {
            const qint64 frames = bin.size() / 2352;
            cue += QString("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                       .arg(++n, 2, 10, QChar('0'))
                       .arg(frames / 75 / 60, 2, 10, QChar('0'))
                       .arg(frames / 75 % 60, 2, 10, QChar('0'))
                       .arg(frames % 75, 2, 10, QChar('0'));
            bin += TonePcm(44100, 2, s, 440);
        }
        EXPECT_TRUE(bftest::WriteFile(root.File("disc/disc.bin"), bin));
        EXPECT_TRUE(bftest::WriteFile(root.File("disc/disc.cue"), cue.toUtf8()));
        return root.File("disc/disc.cue");
    }
    // A wizard shown on its files page.
    std::unique_ptr<frmImportAudio> filesPage(bool active = false)
    {
        // Prepare comes before show, so the form is filled when it appears. Pass active as true
        // where a test sends keys, because Qt gives keyboard focus only within the active window.
        auto f = std::make_unique<frmImportAudio>(*w.Audio, user);
        EXPECT_TRUE(f->Prepare(0));
        f->show();
        if (active)
            QApplication::setActiveWindow(f.get());
        // Jumps straight to the files page instead of stepping through the pages before it.
        f->ctlWizard->DisplayPage(f->ctlWizard->FindPage(cImportAudioWizard::PageFiles, {}), Forward);
        QApplication::processEvents();
        return f;
    }
    // The list page shown on a wizard loaded with the rows of a CSV list.
    void loadList(frmImportAudio& f, const QByteArray& csv)
    {
        const QString list = root.File("list.csv");
        ASSERT_TRUE(bftest::WriteFile(list, csv));
        // The answer has to be queued before the button is pressed, since the file request is made
        // during the press.
        root.Ui().QueueFiles({list});
        press(f.cmdFilesLoadList);
    }
    // Reads the rows in the order in which they are shown, so a comparison also checks the
    // sorting.
    QStringList column(QTreeWidget* v, int c)
    {
        QStringList out;
        for (int i = 0; i < v->topLevelItemCount(); ++i)
            out << v->topLevelItem(i)->text(c);
        return out;
    }
    void clickRow(QTreeWidget* v, int row)
    {
        // A tree's rows are drawn and clicked on its viewport, and visualItemRect uses the
        // viewport's coordinates.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualItemRect(v->topLevelItem(row)).center());
        QApplication::processEvents();
    }
    void clickHeading(QTreeWidget* v, int section)
    {
        QHeaderView* h = v->header();
        // Aims at the middle of the section, because a click near its edge would take hold of the
        // resize handle instead.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
        QApplication::processEvents();
    }
    bftest::TempDataRoot root;
    Wall w{root};
    std::shared_ptr<IDirectoryEntry> user;
    QString in;
};

} // namespace

// The caption carries two separate counts: "3 items" are the ticked tracks, "(1 selected)" the
// highlighted ones. Ticking or unticking all of them must leave the highlight alone, so the second
// count stays at 1 throughout.
TEST_F(WizardPages, HighlightedTracksCountInTheCaptionBesideTheTickedOnes)
{
    frmImportAudio f(*w.Audio, user);
    // The path has to be known before Prepare, which starts the reading of the disc.
    f.Wizard().CDDrivePath = disc({1.0, 1.0, 1.0});
    ASSERT_TRUE(f.Prepare(1));
    f.show();
    QApplication::setActiveWindow(&f);
    // The tracks may arrive after the form is shown, so this waits up to two seconds for them.
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 3, 2000);
    // The track number stands centred and the length right-aligned, as their headings do.
    EXPECT_EQ(f.lvwCDTracks->topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(f.lvwCDTracks->topLevelItem(0)->textAlignment(9) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    press(f.cmdCDDeselectAll);
    clickRow(f.lvwCDTracks, 1);
    EXPECT_EQ(f.windowTitle(), "Import Audio (1 selected)");
    press(f.cmdCDSelectAll);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 3 items (1 selected)");
    press(f.cmdCDDeselectAll);
    EXPECT_EQ(f.windowTitle(), "Import Audio (1 selected)");
}

TEST_F(WizardPages, AForcedTitleTypedCountsWhenItsBoxIsLeft)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CDDrivePath = disc({1.0});
    ASSERT_TRUE(f.Prepare(1));
    f.show();
    QApplication::setActiveWindow(&f);
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 1, 2000);
    // Looks the item up on each call, so it stays right even if the list replaces its items.
    auto cell = [&](int c) { return f.lvwCDTracks->topLevelItem(0)->text(c); };
    struct Case {
        QCheckBox* box;
        QComboBox* combo;
        const char* typed;
        int column;
    };
    for (const Case& c : {Case{f.chkCDTitle, f.comboCDTitle, "Forced Title", 2},
                          Case{f.chkCDArtist, f.comboCDArtist, "Forced Artist", 3}}) {
        // Ticking the box is what enables its combo.
        press(c.box);
        ASSERT_TRUE(c.combo->isEnabled());
        // Entering the box selects what it holds, so typing replaces it.
        c.combo->lineEdit()->setText("old text");
        c.combo->lineEdit()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(c.combo->lineEdit()->selectedText(), "old text") << c.typed;
        // The old text is selected, so the first key replaces it and nothing has to be deleted
        // beforehand.
        QTest::keyClicks(c.combo->lineEdit(), c.typed);
        EXPECT_NE(cell(c.column), c.typed) << "typing alone waits";
        // Leaving for the track list: the title order is off without title look-ups.
        f.lvwCDTracks->setFocus();
        QApplication::processEvents();
        // Confirms that the focus really moved; otherwise the next check would not show that
        // leaving the box applies the text.
        ASSERT_FALSE(c.combo->lineEdit()->hasFocus());
        EXPECT_EQ(cell(c.column), c.typed);
    }
}

// With no separator in the title, order 0 leaves the title untouched, leading space included, and
// puts a trimmed copy into the artist. Order 1 trims the title and leaves the artist empty.
TEST_F(WizardPages, AWholeTrackTitleStaysAsItCameInTheNormalOrder)
{
    cImportAudioWizard& z = *w.Wizard;
    tyImportRow& r = z.lvwCDTracks.Add("CD1", cGeneralFunctions::SetNamedValue("", "Title", " Solo Song", "=", true, " "));
    // The cell differs from the Title held in the row's Text, which shows that the result is
    // worked out from the Text and not from what the cell displayed.
    r.Cells["TITLE"] = "Track 1";
    struct Case {
        qint32 order;
        const char* title;
        const char* artist;
    };
    for (const Case& c : {Case{0, " Solo Song", "Solo Song"}, Case{1, "Solo Song", ""}}) {
        z.comboCDTitleOrder = c.order;
        z.UpdateCDTrackTitles();
        EXPECT_EQ(r.Cell("TITLE"), c.title) << c.order;
        EXPECT_EQ(r.Cell("ARTIST"), c.artist) << c.order;
    }
}

// A lock counts only together with normalising by default. In that case the box and the mode are
// both disabled; in the other two the box can be used and the mode opens once it is ticked.
TEST_F(WizardPages, TheNormalisationModeFollowsTheBoxUnlessNormalisingIsLockedOn)
{
    struct Case {
        const char* name;
        bool byDefault, locked;
        bool boxUsable, modeAfterTick;
    };
    for (const Case& c : {Case{"lock without normalising by default", false, true, true, true},
                          Case{"nothing locked", false, false, true, true},
                          Case{"locked on", true, true, false, false}}) {
        // Set before the form is built, so that each new form starts from the settings of its own
        // case.
        w.Audio->AudiowallSettings().SetNormaliseByDefault(c.byDefault);
        w.Audio->AudiowallSettings().SetNormaliseLocked(c.locked);
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageFormat, {}), Forward);
        QApplication::processEvents();
        ASSERT_EQ(f.chkNormalise->isEnabled(), c.boxUsable) << c.name;
        if (c.boxUsable) {
            // The mode must start closed, or its being open after the tick would prove nothing.
            EXPECT_FALSE(f.comboNormalisationMode->isEnabled()) << c.name;
            press(f.chkNormalise);
        }
        EXPECT_EQ(f.comboNormalisationMode->isEnabled(), c.modeAfterTick) << c.name;
    }
}

TEST_F(WizardPages, AddFilesOffersEveryAudioKindAndAddFolderAsksForTheDirectory)
{
    const QString a = wav("a.wav"), b = wav("b.wav");
    const auto page = filesPage();
    frmImportAudio& f = *page;
    EXPECT_EQ(f.cmdFilesAddFiles->toolTip(), "Add a single file");
    EXPECT_EQ(f.cmdFilesAddFolder->toolTip(), "Add all the files in a folder");
    root.Ui().QueueFiles({a, b});
    press(f.cmdFilesAddFiles);
    // Taken as a copy, since the folder request further down becomes the last request.
    const platform::FileRequest files = root.Ui().LastFileRequest();
    EXPECT_EQ(files.title, "Select the files to import...");
    EXPECT_EQ(files.filter, MultimediaAPI::ImportFileFilter());
    // Qt parts the entries of a file filter with ";;", and the first one is preselected in the
    // dialog.
    const QStringList kinds = files.filter.split(";;");
    EXPECT_EQ(kinds.first(), "All Audio Files (*.ogg *.mp2 *.mp3 *.wav *.wma *.3g* *.aac *.adts *.m4a *.mp4)");
    EXPECT_TRUE(kinds.contains("Transport Files (*.zip)"));
    EXPECT_EQ(column(f.lvwFiles, 1), (QStringList{"a.wav", "b.wav"}));
    EXPECT_FALSE(root.Ui().WaitCursor());
    // Adding files also remembers the folder they came from.
    EXPECT_EQ(f.Wizard().GetLastImportFolder(), in);

    // Nothing is chosen this time; the request is recorded all the same, so its title and mode can
    // be checked.
    root.Ui().QueueFiles({});
    press(f.cmdFilesAddFolder);
    EXPECT_EQ(root.Ui().LastFileRequest().title, "Select the directory to import files from..");
    EXPECT_EQ(root.Ui().LastFileRequest().mode, platform::FileRequest::Folder);
}

TEST_F(WizardPages, TheCutIdColumnOpensOnceARowHasACutId)
{
    const QString a = wav("a.wav"), b = wav("b.wav");
    const auto page = filesPage();
    frmImportAudio& f = *page;
    const int cutId = 5;
    ASSERT_EQ(f.lvwFiles->headerItem()->text(cutId), "Cut ID");
    loadList(f, "FileName\r\n" + a.toUtf8() + "\r\n");
    EXPECT_TRUE(f.lvwFiles->isColumnHidden(cutId)) << "no row has a cut ID yet";
    // The list already holds a row, so loading another asks what to do with it. No keeps it, which
    // is why the column below has an empty cut ID before "1234".
    root.Ui().QueueAnswer(platform::vbNo); // keep the rows
    loadList(f, "FileName,CutID\r\n" + b.toUtf8() + ",1234\r\n");
    ASSERT_EQ(column(f.lvwFiles, cutId), (QStringList{"", "1234"}));
    EXPECT_FALSE(f.lvwFiles->isColumnHidden(cutId));
    // The layout gives the width in twips, so it is converted to pixels before comparing.
    EXPECT_EQ(f.lvwFiles->columnWidth(cutId), Twips::ToPixelsX(L::CutIDShownWidth));
}

// Cut IDs are compared padded, which gives 9, 9, 10, 100; as plain text 10 and 100 would come
// before 9. The selection also has to leave the list marked as sorted on this column, so that a
// click on its heading turns the order round instead of sorting upwards again.
TEST_F(WizardPages, ASortingSelectionLeavesTheListSortedSoTheCutIdHeadingReversesIt)
{
    QByteArray csv = "FileName,CutID\r\n";
    for (const auto& [name, cut] : {std::pair{"a.wav", "10"}, std::pair{"b.wav", "9"}, std::pair{"c.wav", "100"},
                                    std::pair{"d.wav", "9"}})
        csv += wav(name).toUtf8() + "," + cut + "\r\n";
    const auto page = filesPage(true);
    frmImportAudio& f = *page;
    loadList(f, csv);
    ASSERT_EQ(column(f.lvwFiles, 5), (QStringList{"10", "9", "100", "9"}));
    // Ctrl+J: the rows sharing a cut ID, the list sorted on the padded cut ID.
    f.lvwFiles->setFocus();
    QTest::keyClick(f.lvwFiles, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(column(f.lvwFiles, 5), (QStringList{"9", "9", "10", "100"}));
    // All four rows are still ticked; the two highlighted ones are those that share cut ID 9.
    EXPECT_EQ(f.windowTitle(), "Import Audio - 4 items (2 selected)");
    clickHeading(f.lvwFiles, 5);
    EXPECT_EQ(column(f.lvwFiles, 5), (QStringList{"100", "10", "9", "9"}));
}

TEST_F(WizardPages, TheSelectMenuOpensAtTheButtonsTopRightCorner)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, wav("a.wav")));
    // Starting at the screen's corner leaves as much room as possible to the right of the button.
    f.move(0, 0);
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    press(f.cmdFilesSelect);
    ASSERT_TRUE(f.mnuSelect->isVisible());
    // The point (width, 0) is the top right corner in the button's own coordinates; mapToGlobal
    // turns it into the screen coordinates that the menu's geometry uses.
    const QPoint corner = f.cmdFilesSelect->mapToGlobal(QPoint(f.cmdFilesSelect->width(), 0));
    EXPECT_EQ(f.mnuSelect->geometry().top(), corner.y());
    // Where the screen leaves room the menu starts at the corner itself; where it does not,
    // it is pushed back to end at the screen's edge.
    const QRect menu = f.mnuSelect->geometry();
    const QRect screen = f.screen()->availableGeometry();
    if (corner.x() + menu.width() <= screen.right())
        EXPECT_EQ(menu.left(), corner.x());
    else
        EXPECT_EQ(menu.right(), screen.right());
    // An open popup menu takes the mouse and keyboard input, so it is closed before the form goes.
    f.mnuSelect->close();
}

TEST_F(WizardPages, AFilesGenreNamesItsCategoryOnlyForContentCalledMusic)
{
    // "Light music" contains the word, so a search for it inside the name would wrongly match; the
    // whole name has to be Music.
    w.Audio->AudiowallSettings().SetContentTypes({"Advert", "Music", "Jingle", "Light music"});
    const auto page = filesPage();
    frmImportAudio& f = *page;
    loadList(f, "FileName,Genre\r\n" + wav("a.wav").toUtf8() + ",Rock\r\n");
    const int content = 7, category = 8;
    ASSERT_EQ(column(f.lvwFiles, category), QStringList{"Rock"});
    press(f.chkFilesContentType);
    // Light music comes first to empty the category. Rock returning with Music shows that the row
    // kept its genre while the cell was blank.
    for (const auto& [type, shown] : {std::pair{"Light music", ""}, std::pair{"Music", "Rock"}}) {
        f.comboFilesContentType->setCurrentIndex(f.comboFilesContentType->findText(type));
        QApplication::processEvents();
        // The forced genre is off, so the category shown can only come from the file's own genre.
        ASSERT_FALSE(f.chkFilesGenre->isChecked());
        EXPECT_EQ(column(f.lvwFiles, content), QStringList{type});
        EXPECT_EQ(column(f.lvwFiles, category), QStringList{shown}) << type;
    }
}

// The status has to be set before the results line is announced. If ResultsChanged came first, the
// page would draw the new line beside the status of the step before, and the pairs collected here
// would not match.
TEST_F(WizardPages, TheStatusLineShowsWithTheResultsLineItBelongsTo)
{
    cImportAudioWizard& z = *w.Wizard;
    w.Start(0);
    z.AddFileToImportList(wav("song.wav", 1.0));
    z.chkNormalise = true; // the copy scans the level, then processes the audio
    z.txtInitialHDRef = "200";
    ASSERT_TRUE(z.BuildImportSummary(false));
    // What the importing page draws each time the results grow: the status beside the line.
    QStringList seen;
    QObject::connect(&z, &cImportAudioWizard::ResultsChanged, [&] {
        // A line ending in a quote and three dots announces a step. Its outcome is added to the
        // same line later, so the last section is the step's own text at this moment only.
        if (z.txtResults.endsWith("'..."))
            seen << z.txtResults.section("\r\n", -1) + " | " + z.lblCurrentStatus;
        else if (z.txtResults.endsWith("Finished\r\n"))
            seen << "Finished | " + z.lblCurrentStatus;
    });
    z.StartImport();
    ASSERT_EQ(z.mlImportedCount, 1) << z.txtResults.toStdString();
    // A start line may follow the run's own line on the same results line.
    auto shown = [&](const QString& pair) {
        // Compares only the end, so a start line that follows other text on its line is still
        // found.
        return std::any_of(seen.cbegin(), seen.cend(), [&](const QString& s) { return s.endsWith(pair); });
    };
    EXPECT_TRUE(shown("Scanning 'song'... | Scanning 'song'...")) << seen.join("\n").toStdString();
    EXPECT_TRUE(shown("Finished | Finished Scanning 'song'")) << seen.join("\n").toStdString();
    EXPECT_TRUE(shown("Processing 'song'... | Processing 'song'...")) << seen.join("\n").toStdString();
    EXPECT_TRUE(shown("Finished | Finished Processing 'song'")) << seen.join("\n").toStdString();
}

TEST_F(WizardPages, UnpackingATransportArchiveMovesTheCurrentBar)
{
    // A cart of a few seconds carried in an archive, imported into another cart.
    w.PutCart("10", "Carried", wav("carried.wav", 20.0));
    const QString zip = in + "/carried.zip";
    ASSERT_TRUE(w.Audio->ExportCartToZip(nullptr, "10", zip));
    cImportAudioWizard& z = *w.Wizard;
    w.Start(0);
    z.AddFileToImportList(zip);
    z.txtInitialHDRef = "20";
    ASSERT_TRUE(z.BuildImportSummary(false));
    std::vector<qint32> bars;
    QObject::connect(&z, &cImportAudioWizard::ProgressChanged, [&] {
        // Notes only changes during the run, so repeated signals with the same value do not count
        // towards the steps required below.
        if (z.mbImporting && (bars.empty() || bars.back() != z.prgCurrent))
            bars.push_back(z.prgCurrent);
    });
    z.StartImport();
    ASSERT_EQ(z.mlImportedCount, 1) << z.txtResults.toStdString();
    ASSERT_GE(bars.size(), 3u);
    // The bar may never run backwards and has to finish full.
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_EQ(bars.back(), 100);
    // The bar takes the unpacking's percentage as it comes, held to 0..100.
    for (const auto& [told, shown] : {std::pair{-5, 0}, std::pair{42, 42}, std::pair{101, 100}}) {
        // Called directly because a real unpacking would not report -5 or 101.
        z.UnzipMinorStatus(told);
        EXPECT_EQ(z.prgCurrent, shown) << told;
    }
}

TEST_F(WizardPages, CtrlAInATextBoxSelectsItsTextAndElsewhereTheRows)
{
    QByteArray csv = "FileName\r\n";
    for (const char* name : {"Artist-Title.wav", "Other-Song.wav"})
        csv += wav(name).toUtf8() + "\r\n";
    const auto page = filesPage(true);
    frmImportAudio& f = *page;
    loadList(f, csv);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 2);
    // Splitting the file names is what makes the separator boxes usable.
    f.comboFilesTitleProcessing->setCurrentIndex(2);
    QComboBox* box = f.comboFileNameSeparator[0];
    ASSERT_TRUE(box->isEnabled());
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    // An editable combo box is the focus proxy of its line edit, so the combo holds the focus and
    // the keys are sent to it.
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // These are typed as plain characters. Since Ctrl+A has selected the old separator, they
    // replace it; otherwise they would be added to it.
    QTest::keyClicks(QApplication::focusWidget(), "{SPACE}");
    EXPECT_EQ(box->currentText(), "{SPACE}");
    // An empty selection shows that the key did not reach the list as well.
    EXPECT_TRUE(f.lvwFiles->selectedItems().isEmpty());
    // The list keeps the key: Ctrl+A there selects every row.
    clickRow(f.lvwFiles, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.lvwFiles->selectedItems().size(), 2);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items (2 selected)");
}

namespace {
// A scripted user who notes how many rows the file list shows whenever a message comes up.
class ListWatchingUi : public platform::ScriptedUiService {
public:
    // The list is only watched, not owned, so it has to outlive the messages shown through this
    // object.
    explicit ListWatchingUi(QTreeWidget* list) : mList(list) {}
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        // Counted before the message is passed on, so it is the number of rows standing behind the
        // box when it opens.
        RowsAtMessages << mList->topLevelItemCount();
        return ScriptedUiService::MsgBox(text, style, title);
    }
    QList<int> RowsAtMessages;

private:
    QTreeWidget* mList;
};
} // namespace

TEST_F(WizardPages, AFolderScanShowsEachFileInTheListAsItIsAdded)
{
    const QString folder = in + "/scan";
    QDir().mkpath(folder);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(importtest::WriteWav(QString("%1/tone%2.wav").arg(folder).arg(i, 2, 10, QChar('0')), 8000, 1,
                                         TonePcm(8000, 1, 0.1, 440)));
    const auto page = filesPage(true);
    frmImportAudio& f = *page;
    // Whenever the scan moves the bar, the list already shows every file read so far.
    QList<QPair<int, int>> seen; // files the wizard holds, rows the list shows
    // Giving the form as context ends the connection together with the form.
    QObject::connect(&f.Wizard(), &cImportAudioWizard::SearchChanged, &f, [&](qint32) {
        // Other searches may move the bar too; only those that happen while files are being added
        // count.
        if (f.Wizard().mbAddingFiles)
            seen << qMakePair(int(f.Wizard().lvwFiles.Count()), f.lvwFiles->topLevelItemCount());
    });
    root.Ui().QueueFiles({folder});
    press(f.cmdFilesAddFolder);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 25);
    QList<QPair<int, int>> whole;
    // Signals from before the first file hold no rows and say nothing about the list, so they are
    // left out. At least two of the rest are required, so that a single signal at the end cannot
    // pass for a list that grows.
    for (const auto& s : seen)
        if (s.first > 0)
            whole << s;
    ASSERT_GE(whole.size(), 2);
    for (const auto& s : whole)
        EXPECT_EQ(s.second, s.first) << s.first << " files read";
}

TEST_F(WizardPages, AListLoadShowsTheRowsAddedBeforeAFileItRefuses)
{
    QByteArray csv = "FileName\r\n";
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
        csv += wav(name).toUtf8() + "\r\n";
    // The unreadable file stands last, so the three good ones have been added by the time it is
    // refused.
    const QString broken = in + "/broken.wav";
    ASSERT_TRUE(bftest::WriteFile(broken, "a text, not audio"));
    csv += broken.toUtf8() + "\r\n";
    const auto page = filesPage(true);
    frmImportAudio& f = *page;
    // Needs the list of a finished page, so it can be installed only now. For the same reason
    // loadList is not used: it queues its answer on the root's own UI, which is not the one asked
    // here.
    auto watching = std::make_shared<ListWatchingUi>(f.lvwFiles);
    const auto before = platform::CurrentUi();
    platform::InstallUi(watching);
    const QString list = root.File("list.csv");
    ASSERT_TRUE(bftest::WriteFile(list, csv));
    watching->QueueFiles({list});
    press(f.cmdFilesLoadList);
    // Puts the earlier UI back before the checks, so that a failing ASSERT cannot leave this one
    // installed for later tests.
    platform::InstallUi(before);
    ASSERT_EQ(watching->Messages().size(), 1) << watching->Messages().join("|").toStdString();
    EXPECT_EQ(watching->Messages().first(),
              "The file '" + broken + "' cannot be imported because it cannot be opened - it may be corrupted");
    EXPECT_EQ(watching->RowsAtMessages, QList<int>{3}) << "the three rows stand behind the message";
    EXPECT_EQ(f.lvwFiles->topLevelItemCount(), 3);
}
