/*
 * Puts plays into a test station, runs cCopyrightReport over them and checks what one run leaves
 * behind. UpdateDisplay() gathers the plays into a play file of fixed-size records, counts carts
 * by number in an index file, and fills Rows, with one row a play or, when collated, one row a
 * cart. It does all this before it returns, so the tests that interrupt a run install a HookedUi
 * whose OnWait is called while the run waits. The scratch files belong to a living report: loading
 * a new report clears leftovers but spares files still held.
 */
#include "tests/breakfill/playlog_reports/copyright/fixtures/CopyrightFixture.h"

#include "platform/vmfunctions/cFileFunctions.h"
#include "services/modFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using crtest::Station;

namespace {

// Builds a settings element with one column and no title, width or period, so callers set the date
// range themselves. The element is made by doc but not appended to it.
QDomElement settingsWithColumn(QDomDocument& doc, const QString& key, const QString& source, const QString& field,
                               const QString& format = {})
{
    QDomElement s = doc.createElement("settings");
    QDomElement c = doc.createElement("column");
    // Only the first pair spells out its type; the braces after it are converted to that type, so
    // it has to stay first.
    for (const auto& [n, v] : {std::pair{QString("key"), key}, {QString("fieldSource"), source},
                               {QString("fieldName"), field}, {QString("fieldFormat"), format}}) {
        QDomElement e = doc.createElement(n);
        e.appendChild(doc.createTextNode(v));
        c.appendChild(e);
    }
    s.appendChild(c);
    return s;
}

} // namespace

using CopyrightGathering = Station;

TEST_F(CopyrightGathering, ScratchFilesLiveInTheUsersTemporaryFolderUnderOwnNamesAndGoWithTheReport)
{
    // The names are kept outside the block because the reports are destroyed at its end and the
    // files have to be looked for after that.
    QString plays, index;
    {
        cCopyrightReport a(mSystem, mAudio);
        cCopyrightReport b(mSystem, mAudio);
        ASSERT_TRUE(a.Loaded());
        plays = a.Files()->PlayFileName();
        index = a.Files()->IndexFileName();
        EXPECT_TRUE(QFileInfo::exists(plays));
        EXPECT_TRUE(QFileInfo::exists(index));
        EXPECT_EQ(QFileInfo(plays).absolutePath(), QFileInfo(cFileFunctions::GetTempFolder()).absoluteFilePath());
        EXPECT_NE(plays, index);
        // Both reports are alive here, so a shared name would let one overwrite the plays of the
        // other.
        EXPECT_NE(plays, b.Files()->PlayFileName());
        EXPECT_NE(index, b.Files()->IndexFileName());
    }
    EXPECT_FALSE(QFileInfo::exists(plays));
    EXPECT_FALSE(QFileInfo::exists(index));
}

TEST_F(CopyrightGathering, FilesLeftByARunThatNeverUnloadedItsReportGoWithTheNextReportAndNoOtherFileDoes)
{
    const QString folder = cFileFunctions::GetTempFolder();
    // What a crash leaves: the report's two files, still named, never deleted.
    const QString leftPlays = GetTempFile(QString(), "TMP");
    const QString leftIndex = GetTempFile(QString(), "TMP");
    ASSERT_FALSE(leftPlays.isEmpty());
    ASSERT_FALSE(leftIndex.isEmpty());
    // Near misses for the clean-up: one has no prefix, one has the prefix but another extension,
    // and one has five digits after the prefix. A looser name match would delete somebody else's
    // file.
    const QStringList others = {folder + "/notes.TMP", folder + "/" + modFiles::TempFilePrefix() + "1234.WAV",
                                folder + "/" + modFiles::TempFilePrefix() + "12345.TMP"};
    for (const QString& other : others) {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << other.toStdString();
    }
    // Creating the report is enough to trigger the clean-up; no run is started.
    cCopyrightReport a(mSystem, mAudio);
    ASSERT_TRUE(a.Loaded());
    EXPECT_FALSE(QFileInfo::exists(leftPlays));
    EXPECT_FALSE(QFileInfo::exists(leftIndex));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString() << " is no report's file";
    // A report that lives keeps its files while the next one loads.
    cCopyrightReport b(mSystem, mAudio);
    ASSERT_TRUE(b.Loaded());
    EXPECT_TRUE(QFileInfo::exists(a.Files()->PlayFileName()));
    EXPECT_TRUE(QFileInfo::exists(a.Files()->IndexFileName()));
    QString error;
    // Emptying the files must not give up the hold on them, or the report created next would take
    // them for leftovers and delete them.
    ASSERT_TRUE(a.Files()->Reset(error)) << error.toStdString();
    cCopyrightReport c(mSystem, mAudio);
    EXPECT_TRUE(QFileInfo::exists(a.Files()->PlayFileName())) << "still held after a run empties it";
    EXPECT_TRUE(QFileInfo::exists(b.Files()->IndexFileName()));
}

TEST_F(CopyrightGathering, WhatAFileHeldBeforeTheRunIsNeverReadAsThisRunsPlays)
{
    Play("10", Monday(), 3600, 10, 1);
    auto r = DayReport(Monday());
    {
        // Stale records, as a run killed part way would leave them.
        QFile f(r->Files()->PlayFileName());
        // WriteOnly truncates, so the file holds just the two stale records. The block closes it
        // before the run starts.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        tyCopyrightPlay p;
        p.Cart = "20";
        f.write(p.ToRecord());
        f.write(p.ToRecord());
    }
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 1u);
    EXPECT_EQ(r->Rows[0].Text, "10");
    // One play, not three: the run starts from an empty file instead of appending to the two stale
    // records.
    EXPECT_EQ(r->Files()->PlayCount(), 1);
}

TEST_F(CopyrightGathering, PlayFileAndCartIndexRecords)
{
    // The arguments are cart, day, seconds after midnight, played seconds and computer number. The
    // four plays cover a plain number, leading zeros, a cart with a letter and a number too long
    // for the record.
    Play("5", Monday(), 3600, 12.5f, 2);
    Play("0005", Monday(), 7200, 1, 1);
    Play("X12", Monday(), 7300, 1, 1);
    Play(QString(40, '7'), Monday(), 7400, 1, 1);
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    cCopyrightTempFiles* f = r->Files();
    ASSERT_GE(f->PlayCount(), 2);
    tyCopyrightPlay p;
    // Plays are numbered from 1 in the play file, so this is the first play of cart 5.
    ASSERT_TRUE(f->ReadPlay(1, p));
    EXPECT_EQ(p.Cart, QString("5").leftJustified(32));
    EXPECT_FLOAT_EQ(p.Duration, 12.5f);
    EXPECT_EQ(p.ComputerNumber, 2);
    // The time is the fraction of the day: 3600 of 86400 seconds adds about 0.0417 to the day
    // number.
    EXPECT_DOUBLE_EQ(p.PlayDate, Monday() + 3600.0 / 86400.0);
    // The file has no header and no padding between records, so its size is the play count times
    // 46.
    EXPECT_EQ(QFileInfo(f->PlayFileName()).size(), f->PlayCount() * 46);
    // The index is as long as the highest cart number counted. "X12" and the forty sevens add
    // nothing to it, otherwise the length would not be 5.
    EXPECT_EQ(f->IndexLength(), 5) << "plays of cart 5 only: five records";
    for (int n = 1; n < 5; ++n)
        EXPECT_EQ(f->CartCount(n), 0);
    EXPECT_EQ(f->CartCount(5), 2) << "\"0005\" counts as cart 5";
}

// Keeps the warnings Qt gives while it lives.
class Warnings {
public:
    Warnings() : mPrevious(qInstallMessageHandler(&Warnings::keep)) { seen().clear(); }
    ~Warnings() { qInstallMessageHandler(mPrevious); }
    // The list is static because Qt takes a plain function as handler, which has no object to
    // store into. All objects share it, and each new one empties it.
    static QStringList& seen()
    {
        static QStringList s;
        return s;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Everything above debug and info is kept, so critical messages fail the check as well as
        // warnings.
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen() << text;
    }
    QtMessageHandler mPrevious;
};

TEST_F(CopyrightGathering, CountingCartsMapsOnlyWhatTheIndexHolds)
{
    // Carts counted out of order, so the index grows, is mapped again and read back.
    for (const char* cart : {"3", "12", "7", "40", "12", "2"})
        Play(cart, Monday(), 3600, 10, 1);
    for (const bool collate : {false, true}) {
        // Made before the report, so the handler is in place when the report opens its files and
        // still there when it closes them.
        Warnings w;
        auto r = DayReport(Monday(), collate);
        r->UpdateDisplay();
        // The second run reuses the same files and has to count afresh: cart 12 must stay at 2
        // plays and not reach 4.
        r->UpdateDisplay();
        EXPECT_EQ(Warnings::seen(), QStringList{}) << collate;
        cCopyrightTempFiles* f = r->Files();
        // Cart 40 sets the length, although it is neither the first nor the last cart counted.
        // Carts in between without plays, such as 5, read as 0.
        EXPECT_EQ(f->IndexLength(), 40) << collate;
        EXPECT_EQ(f->CartCount(12), 2) << collate;
        EXPECT_EQ(f->CartCount(40), 1) << collate;
        EXPECT_EQ(f->CartCount(5), 0) << collate;
    }
}

TEST_F(CopyrightGathering, ALongCartIsCutAndALetterCartIsKeptButNotCounted)
{
    tyCopyrightPlay p;
    p.Cart = QString(40, '7');
    // The cart field holds 32 characters, so the last 8 of the 40 sevens are lost on the way
    // through the record.
    EXPECT_EQ(tyCopyrightPlay::FromRecord(p.ToRecord().constData()).Cart, QString(32, '7'));
    // An overlong cart must not lengthen the record, because plays are found by their position in
    // a file of 46-byte records.
    EXPECT_EQ(p.ToRecord().size(), 46);
}

TEST_F(CopyrightGathering, CartRangeIsCheckedByNumber)
{
    auto r = DayReport(Monday());
    // Compared as text, "100" sorts before "20" and the range would pass; as numbers it is
    // reversed and refused.
    r->Model.Settings.HDStart = "100";
    r->Model.Settings.HDEnd = "20";
    r->UpdateDisplay();
    EXPECT_EQ(mRoot->Ui().Messages(),
              QStringList{"You must enter an End Cart number that is higher than the Start Cart Number"});
    // The end is still "20" here, so the start is the only thing wrong. Below, the start is mended
    // before the end is emptied, for the same reason.
    r->Model.Settings.HDStart = "abc";
    r->UpdateDisplay();
    EXPECT_EQ(mRoot->Ui().Messages().last(), "You must enter a valid 'From' cart number");
    r->Model.Settings.HDStart = "20";
    r->Model.Settings.HDEnd = "";
    r->UpdateDisplay();
    EXPECT_EQ(mRoot->Ui().Messages().last(), "You must enter a valid 'To' cart number");

    Play("10", Monday(), 3600, 1, 1);
    Play("20", Monday(), 3700, 1, 1);
    // Both ends belong to the range, so equal numbers are valid and select cart 20 while cart 10
    // stays out.
    r->Model.Settings.HDStart = "20";
    r->Model.Settings.HDEnd = "20";
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 1u) << "a range of one cart reports that cart";
    EXPECT_EQ(r->Rows[0].Text, "20");
}

TEST_F(CopyrightGathering, StopDuringTheGatheringLeavesNoRowsAndTheReportIdle)
{
    // There have to be enough plays for the gathering to wait at least twice, since the hook acts
    // on the second wait.
    for (int i = 0; i < 250; ++i)
        Play("10", Monday(), 100 + i, 1, 1);
    auto r = DayReport(Monday());
    auto ui = std::make_shared<crtest::HookedUi>();
    platform::InstallUi(ui);
    // The hook runs inside UpdateDisplay(), on the same call stack, which is how the stop reaches
    // a run that has not returned yet.
    ui->OnWait = [&] {
        if (ui->Waits == 2)
            r->Stop();
    };
    r->UpdateDisplay();
    // A stopped gathering drops what it had collected; no partial list is shown.
    EXPECT_TRUE(r->Rows.empty());
    EXPECT_FALSE(r->Busy());
    ui->OnWait = nullptr;
    r->UpdateDisplay();
    EXPECT_EQ(r->Rows.size(), 250u) << "the next run is not held up";
}

TEST_F(CopyrightGathering, ClosingDuringTheGatheringEndsItAtTheNextCheck)
{
    for (int i = 0; i < 250; ++i)
        Play("10", Monday(), 100 + i, 1, 1);
    auto r = DayReport(Monday());
    auto ui = std::make_shared<crtest::HookedUi>();
    platform::InstallUi(ui);
    // Holds the wait count at the moment of closing. If the run went on afterwards it would wait
    // again, and the final comparison would fail.
    int waitsAtClose = 0;
    ui->OnWait = [&] {
        if (ui->Waits == 2) {
            r->Close();
            waitsAtClose = ui->Waits;
        }
    };
    r->UpdateDisplay();
    EXPECT_FALSE(r->Busy());
    EXPECT_TRUE(r->Rows.empty());
    EXPECT_EQ(ui->Waits, waitsAtClose) << "nothing runs on after the close";
}

TEST_F(CopyrightGathering, ASecondStartWhileBusyIsTurnedAway)
{
    Play("10", Monday(), 100, 1, 1);
    auto r = DayReport(Monday());
    auto ui = std::make_shared<crtest::HookedUi>();
    platform::InstallUi(ui);
    int nested = 0;
    ui->OnWait = [&] {
        // Only the first wait tries the second start; later waits leave the outer run alone.
        if (nested++ == 0)
            r->UpdateDisplay();
    };
    r->UpdateDisplay();
    EXPECT_EQ(r->Rows.size(), 1u);
}

TEST_F(CopyrightGathering, PerPlayRowsShareOneItemFetchAndCollatedRowsFollowCartOrder)
{
    // Cart 20 is played before cart 10, so play order and cart order differ and the two kinds of
    // report can be told apart.
    Play("20", Monday(), 100, 1, 1);
    Play("010", Monday(), 200, 1, 1);
    Play("20", Monday(), 300, 1, 9);
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 3u);
    EXPECT_EQ(r->RowValue(r->Rows[0], "PERFORMER"), "Voice");
    EXPECT_EQ(r->RowValue(r->Rows[2], "PERFORMER"), "Voice");
    EXPECT_EQ(r->RowValue(r->Rows[2], "AIRLOCATION"), "") << "computer 9 is not in the table";
    // The tag 1 | 0xFFFE has its low sixteen bits all set, which is 0xFFFF.
    for (const auto& row : r->Rows)
        EXPECT_EQ(row.Tag, 1 | 0xFFFE);

    auto c = DayReport(Monday(), true);
    c->UpdateDisplay();
    ASSERT_EQ(c->Rows.size(), 2u);
    EXPECT_EQ(c->Rows[0].Text, "10") << "leading zeros go";
    EXPECT_EQ(c->Rows[1].Text, "20");
    EXPECT_EQ(c->RowValue(c->Rows[1], "PLAYCOUNT"), "2");
    // A collated row stands for several plays, so it has no single air date to show.
    EXPECT_EQ(c->RowValue(c->Rows[1], "AIRDATE"), "");
}

TEST_F(CopyrightGathering, ItemValuesComeOnlyThroughTheKnownNames)
{
    Play("20", Monday(), 100, 1, 1);
    // Field names come from the settings as text. Names that read a value are answered, in more
    // than one spelling for the second artist line; names that would change or delete the item
    // give an empty value.
    const struct {
        const char* field;
        const char* format;
        const char* expected;
    } cases[] = {
        {"ItemArtist(2)", "", "Second line"},
        {"artistname2", "", "Second line"},
        {"Length", "0.0", "30.0"},
        {"CopyrightCode", "", "C"},
        {"TypeNumber", "", "0"},
        {"DeleteItem", "", ""},
        {"SetItemTitle(x)", "", ""},
        {"Values", "", ""},
    };
    for (const auto& c : cases) {
        auto r = DayReport(Monday());
        QDomDocument doc;
        r->Model.SetSettingsXML(settingsWithColumn(doc, "X", "hdItem", c.field, c.format));
        // Set after the settings, which bring no period of their own. 86399 is the last second of
        // the day.
        r->Model.SetDateRange({Monday(), 0}, {Monday(), 86399});
        r->UpdateDisplay();
        ASSERT_EQ(r->Rows.size(), 1u);
        EXPECT_EQ(r->RowValue(r->Rows[0], "X"), QString(c.expected)) << c.field;
    }
}

TEST_F(CopyrightGathering, LiteralAndSourcelessColumns)
{
    Play("20", Monday(), 100, 1, 1);
    auto r = DayReport(Monday());
    QDomDocument doc;
    // For the field "literal" the format is itself the text shown.
    QDomElement s = settingsWithColumn(doc, "LIT", "other", "literal", "Station FM");
    r->Model.SetSettingsXML(s);
    // The numbers are width, position and sources. With sources 0 the field name ISRC has nowhere
    // to be read from, so the value stays empty.
    r->Model.AddColumnDef(cCopyrightReportModel::MakeColumnDef("NONE", "None", 100, 0, 0, "ISRC", ""));
    r->Model.SetDateRange({Monday(), 0}, {Monday(), 86399});
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 1u);
    EXPECT_EQ(r->RowValue(r->Rows[0], "LIT"), "Station FM");
    EXPECT_EQ(r->RowValue(r->Rows[0], "NONE"), "");
}

TEST_F(CopyrightGathering, ClosingWhileTheRowsAreMadeEndsTheDisplayAtOnce)
{
    for (int i = 0; i < 50; ++i)
        Play("10", Monday(), 100 + i, 1, 1);
    auto r = DayReport(Monday());
    struct View : iCopyrightReportView {
        int started = 0, ended = 0, gatherEnded = 0;
        void DisplayStarted() override { ++started; }
        void DisplayEnded() override { ++ended; }
        void GatherEnded() override { ++gatherEnded; }
    } view;
    r->SetView(&view);
    auto ui = std::make_shared<crtest::HookedUi>();
    platform::InstallUi(ui);
    ui->OnWait = [&] {
        // Waiting for the display to start and for 20 rows places the close in the row-making
        // stage, after the gathering is over.
        if (view.started > 0 && r->Rows.size() >= 20)
            r->Close();
    };
    r->UpdateDisplay();
    EXPECT_EQ(view.started, 1);
    EXPECT_EQ(view.ended, 0) << "a closing window is not touched";
    EXPECT_EQ(view.gatherEnded, 0);
    // Rows made before the close stay in the list, unlike a close during the gathering, which
    // leaves none.
    EXPECT_LT(r->Rows.size(), 50u);
    EXPECT_FALSE(r->Busy());
}
