/*
 * Checks the return files made from a finished report, both their text and the way they are saved.
 * The usual path is DayReport(), then UpdateDisplay() to fill Rows, then AllRows() handed to
 * ReturnsFile() for the bytes or to ExportToCSV() for a file on disk. The fixture supplies two
 * plays on the reported Monday and one on the next day, and the expected lines are worked out from
 * these. File dialogs are answered in advance through queued replies, and the tests then look at
 * the request that was made.
 */
#include "tests/breakfill/playlog_reports/copyright/fixtures/CopyrightFixture.h"

#include "services/Globals.h"
#include "services/modDates.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using crtest::Station;

namespace {

// Splitting text that ends in CR LF leaves one empty part at the end, which is checked and
// removed: "a\r\nb\r\n" gives "a" and "b". A bare LF does not split a line here. Latin-1 turns
// each byte into one character.
QStringList lines(const QByteArray& bytes)
{
    QStringList out = QString::fromLatin1(bytes).split("\r\n");
    EXPECT_EQ(out.last(), "") << "every line ends with CR LF";
    out.removeLast();
    return out;
}

} // namespace

class CopyrightReturns : public Station {
protected:
    void SetUp() override
    {
        // The base class goes first because the plays are put into the station it sets up.
        Station::SetUp();
        Play("10", Monday(), 9 * 3600, 185.5f, 1);
        // The sum is 37815 seconds after midnight, which the returns show as 10:30:15; the 200
        // seconds played become 00:03:20.
        Play("20", Monday(), 10 * 3600 + 30 * 60 + 15, 200.0f, 2);
        Play("10", Monday() + 1, 3600, 100.0f, 1); // outside the day
    }
};

TEST_F(CopyrightReturns, TwoPlaysGiveTheirRowsFromPlayLogAndCartItem)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 2u);
    // Converted to std::string so that a failed comparison prints readable text.
    const auto v = [&](size_t row, const char* key) { return r->RowValue(r->Rows[row], key).toStdString(); };
    EXPECT_EQ(v(0, "HDReference"), "10");
    EXPECT_EQ(v(0, "AIRDATE"), "05/01/2026");
    EXPECT_EQ(v(0, "AIRTIME"), "09:00:00");
    EXPECT_EQ(v(0, "AIRLOCATION"), "Studio A");
    // The row keeps the comma of the title. It is replaced only when a return is written.
    EXPECT_EQ(v(0, "PRODUCTTITLE"), "Hello, World") << "an empty product title takes the title";
    EXPECT_EQ(v(0, "PLAYCOUNT"), "1");
    EXPECT_EQ(v(0, "RECORDINGNUMBER"), "RN1");
    EXPECT_EQ(v(0, "MUSICDURATION"), "00:03:00");
    // 185.5 seconds is shown as 00:03:05: the half second is cut off, not rounded up.
    EXPECT_EQ(v(0, "PLAYEDDURATION"), "00:03:05");
    EXPECT_EQ(v(1, "AIRLOCATION"), "Production");
    EXPECT_EQ(v(1, "PERFORMER"), "Voice") << "an empty performer takes artist line 1";
    EXPECT_EQ(v(1, "MUSICDURATION"), "00:00:30") << "no music duration: the item's length";
    EXPECT_EQ(v(1, "ISRC"), "");
    EXPECT_FALSE(r->Busy());
}

TEST_F(CopyrightReturns, UkPplLinesOfATwoPlayPeriod)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    // Format names are accepted in any mix of cases, here "ukppl". Quotation marks in a title are
    // written as they stand, and fields are not wrapped in quotes.
    EXPECT_EQ(lines(r->ReturnsFile("ukppl", AllRows(*r))),
              (QStringList{"AirDate,AirTime,ProgrammeName,MusicTitle,Performer,Composers,RecordLabel,RecordNumber,ISRC,"
                           "Duration,NumberOfPlays",
                           "05/01/2026,09:00:00,Programme,Song \"One\",Ann  Band,C  D,Lab,RN1,GBAAA0000001,00:03:05,1",
                           "05/01/2026,10:30:15,Programme,Jingle,Voice,,,,,00:03:20,1"}));
}

TEST_F(CopyrightReturns, UkPrsLinesPerPlayAndCollated)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    const QString header = "Station Name,TransmissionDate,ProgrammeName,ProgrammeStartTime,UsageIndicator,MusicTitle,"
                           "Artist,Composers,Publishers,Arrangers,RecordLabel,RecordNumber,Duration,NumberOfPlays,"
                           "TuneCode,ISRC";
    // Lines begin with a comma because the station name is empty here. The field still has to be
    // there to keep the other fifteen in place.
    EXPECT_EQ(lines(r->ReturnsFile("UKPRS", AllRows(*r))),
              (QStringList{header,
                           ",05/01/2026,Programme,09:00:00,S,Song \"One\",Ann  Band,C  D,Pub,,Lab,RN1,00:03:05,1,,GBAAA0000001",
                           ",05/01/2026,Programme,10:30:15,I,Jingle,Voice,,,,,,00:03:20,1,,"}));

    // Added after the first report has run, so only the collated one sees it. Cart 10 now has two
    // plays of 185.5 and 60 seconds, yet its line shows the music duration 00:03:00 and not their
    // sum. The date becomes n/a and the start time is empty.
    Play("10", Monday(), 12 * 3600, 60.0f, 1);
    auto c = DayReport(Monday(), true);
    c->UpdateDisplay();
    ASSERT_EQ(c->Rows.size(), 2u);
    EXPECT_EQ(lines(c->ReturnsFile("UKPRS", AllRows(*c))),
              (QStringList{header, ",n/a,Programme,,S,Song \"One\",Ann  Band,C  D,Pub,,Lab,RN1,00:03:00,2,,GBAAA0000001",
                           ",n/a,Programme,,I,Jingle,Voice,,,,,,00:00:30,1,,"}))
        << "collated: one row a cart, the music duration, the play count";
}

TEST_F(CopyrightReturns, ReturnsWriteTheirDatesWithSlashesWhateverTheLocale)
{
    // QLocale::c() is what a run under LC_ALL=C (a timer's, a server's without a locale) gets.
    const struct {
        const char* name;
        QLocale locale;
    } locales[] = {
        {"C", QLocale::c()},
        {"German", QLocale(QLocale::German, QLocale::Germany)},
        {"US English", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"UK English", QLocale(QLocale::English, QLocale::UnitedKingdom)},
    };
    // The date stands in a different place in each layout, since two of them put another field in
    // front of it.
    const struct {
        const char* format;
        int field; // of the date, counted from 0
    } formats[] = {{"UKPPL", 0}, {"UKPRS", 1}, {"IMROCOMM", 1}, {"IMROMUS", 0}};
    for (const auto& l : locales) {
        // The default locale holds for the whole process, and it is set before the report is made
        // so that both the rows and the returns are produced under it.
        QLocale::setDefault(l.locale);
        auto r = DayReport(Monday());
        r->UpdateDisplay();
        ASSERT_EQ(r->Rows.size(), 2u) << l.name;
        for (const auto& f : formats) {
            const QStringList rows = lines(r->ReturnsFile(f.format, AllRows(*r)));
            // The header and two plays.
            ASSERT_EQ(rows.size(), 3) << l.name << " " << f.format;
            // Starts at 1 to skip the header. The expected date is day first, so a month-first
            // locale would show as 01/05 and a German one with dots. value() gives an empty text
            // for a missing field, which fails the comparison instead of crashing.
            for (int i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].split(',').value(f.field).toStdString(), "05/01/2026") << l.name << " " << f.format;
        }
    }
}

TEST_F(CopyrightReturns, ImroLinesInBothForms)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    // The comma in "Hello, World" turns into a space next to the one already there, hence the two
    // spaces. Cart 20 has no product title and repeats its title.
    EXPECT_EQ(lines(r->ReturnsFile("IMROComm", AllRows(*r))),
              (QStringList{"CartNumber,PlayedDate,PlayedTime,ProductTitle,Title,Artist,Composers,Publishers,Arrangers,"
                           "RecordLabel,RecordNumber,FullDuration,PlayedDuration",
                           "10,05/01/2026,09:00:00,Hello  World,Song \"One\",Ann  Band,C  D,Pub,,Lab,RN1,00:03:00,00:03:05",
                           "20,05/01/2026,10:30:15,Jingle,Jingle,Voice,,,,,,00:00:30,00:03:20"}));
    EXPECT_EQ(lines(r->ReturnsFile("IMROMUS", AllRows(*r))),
              (QStringList{"PlayedDate,PlayedTime,Type,Title,Artist,Composers,Publishers,Arrangers,RecordLabel,"
                           "RecordNumber,FullDuration,PlayedDuration",
                           "05/01/2026,09:00:00,S,Song \"One\",Ann  Band,C  D,Pub,,Lab,RN1,00:03:00,00:03:05",
                           "05/01/2026,10:30:15,C,Jingle,Voice,,,,,,00:00:30,00:03:20"}));
}

TEST_F(CopyrightReturns, SeparatorsAndLineBreaksInFieldsWrittenAsTheyAreNeverSplitALine)
{
    IHardDiskItem odd;
    odd.SetItemTitle("Odd");
    // Covers a separator and a bare line feed in one field; the record number below holds a full
    // CR LF, which would break the line in two.
    odd.SetISRC("GB,XX\n1");
    odd.SetRecordNumber("A\r\nB");
    SaveCart("30", odd);
    Play("30", Monday(), 11 * 3600, 10.0f, 1);
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    for (const char* format : {"UKPPL", "UKPRS", "IMROCOMM", "IMROMUS"}) {
        const QStringList l = lines(r->ReturnsFile(format, AllRows(*r)));
        // Header and three plays. A CR LF passed through from the record number would make a fifth
        // line.
        ASSERT_EQ(l.size(), 4) << format;
        // The header sets the number of fields, so each layout is measured against itself.
        const int fields = static_cast<int>(l[0].count(',')) + 1;
        for (const QString& line : l)
            EXPECT_EQ(line.count(',') + 1, fields) << format << ": " << line.toStdString();
    }
    // The ISRC is the last UKPRS field, and the comma and the line feed have each become one
    // space. Index 3 is the play at 11:00, the latest of the day.
    EXPECT_TRUE(lines(r->ReturnsFile("UKPRS", AllRows(*r)))[3].endsWith(",GB XX 1"));
}

TEST_F(CopyrightReturns, AColumnTheReportLacksIsAnEmptyFieldNotAShift)
{
    auto r = DayReport(Monday());
    // Settings with only the cart, the date and the played duration.
    QDomDocument doc;
    QDomElement s = doc.createElement("settings");
    const auto column = [&](const char* key, const char* source, const char* field, const char* format) {
        QDomElement c = doc.createElement("column");
        // The first pair fixes the type of the list as two C strings; the braces after it rely on
        // that.
        for (auto [n, v] : {std::pair{"key", key}, {"fieldSource", source}, {"fieldName", field}, {"fieldFormat", format}}) {
            QDomElement e = doc.createElement(n);
            e.appendChild(doc.createTextNode(v));
            c.appendChild(e);
        }
        s.appendChild(c);
    };
    // Only a start is given. The period then runs to the end of the same day, which keeps the
    // Tuesday play out.
    QDomElement start = doc.createElement("playedStart");
    start.appendChild(doc.createTextNode(DateTimeToXMLDate(tyDateTime{Monday(), 0}, true, true)));
    s.appendChild(start);
    column("AIRDATE", "playLog", "playdate", "date:ddddd");
    column("PLAYEDDURATION", "playLog", "Duration", "time:hh:mm:ss");
    r->Model.SetSettingsXML(s);
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 2u);
    // The duration is still the tenth field although seven fields before it are empty. The
    // programme name and the play count appear without a column of their own.
    EXPECT_EQ(lines(r->ReturnsFile("UKPPL", AllRows(*r)))[1], "05/01/2026,,Programme,,,,,,,00:03:05,1");
}

TEST_F(CopyrightReturns, APeriodWithoutPlaysExportsNothingAndAsksNothing)
{
    // Five days on there are no plays.
    auto r = DayReport(Monday() + 5);
    r->UpdateDisplay();
    EXPECT_TRUE(r->Rows.empty());
    const QString file = mRoot->File("out.csv");
    // Without a file name an export would normally ask for one. The check for rows comes before
    // that question, and before the given file below is created.
    EXPECT_FALSE(r->ExportToCSV("UKPPL", QString(), false, AllRows(*r), {}));
    EXPECT_FALSE(r->ExportToCSV("UKPPL", file, false, AllRows(*r), {}));
    EXPECT_TRUE(mRoot->Ui().Records().empty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(lines(r->ReturnsFile("UKPPL", AllRows(*r))).size(), 1) << "a return of no rows is its header";
}

TEST_F(CopyrightReturns, ExportAsksForTheFileAndWritesThroughATemporaryName)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    // Placeholders are matched whatever their case.
    r->Model.Settings.CsvFilename = "PPL_<startdate>_<EndDate>.csv";
    const QString folder = mRoot->File("returns");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The queued name is the answer to the dialog and differs from the suggested one, so the test
    // can tell which of them is used.
    mRoot->Ui().QueueFiles({folder + "/PPL.csv"});
    ASSERT_TRUE(r->ExportToCSV("ukppl", QString(), false, AllRows(*r), {}));
    const platform::FileRequest& req = mRoot->Ui().LastFileRequest();
    EXPECT_EQ(req.fileName, "PPL_20260105_20260105.csv");
    EXPECT_EQ(req.filter, "UK PPL File Format (*.CSV);;Generic Comma Separated Variables (*.CSV)");
    EXPECT_EQ(req.title, "Export Results to CSV File...");
    // The saved file has the same lines as ReturnsFile() gives for these rows.
    EXPECT_EQ(lines(bftest::ReadFile(folder + "/PPL.csv")), lines(r->ReturnsFile("UKPPL", AllRows(*r))));
    EXPECT_EQ(mRoot->Ui().Messages().last(), "Your Copyright Report has been saved into " + folder + "/PPL.csv");
    // Hidden files are listed too, so a leftover under a hidden temporary name would also be
    // found.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden) == QStringList{"PPL.csv"})
        << "nothing of the temporary name is left";

    // The generic filter chosen writes the generic layout.
    mRoot->Ui().QueueFiles({folder + "/generic.csv"});
    mRoot->Ui().QueueFilter("Generic Comma Separated Variables (*.CSV)");
    QString written;
    // The last argument is an optional callback that receives the path written; the export above
    // passes none.
    ASSERT_TRUE(r->ExportToCSV("UKPPL", QString(), true, AllRows(*r), [&](const QString& f) {
        written = f;
        return true;
    }));
    EXPECT_EQ(written, folder + "/generic.csv");

    // An unknown format offers the generic filter alone.
    mRoot->Ui().QueueFiles({});
    // An empty queue of files acts as a cancelled dialog, so the export returns false, but the
    // request is still recorded for the check below.
    EXPECT_FALSE(r->ExportToCSV("", QString(), false, AllRows(*r), {}));
    EXPECT_EQ(mRoot->Ui().LastFileRequest().filter, "Generic Comma Separated Variables (*.CSV)");
}

TEST_F(CopyrightReturns, PlaceholdersOfARecentHoursReportAreLeftEmpty)
{
    auto r = DayReport(Monday());
    EXPECT_EQ(r->FillFileName("R_<STARTDATE>_<enddate>.csv"), "R_20260105_20260105.csv");
    // With no fixed dates and a number of recent hours there is no start or end to fill in, so
    // both placeholders vanish and the underscores around them stay.
    r->Model.SetDateRange({0, 0}, {0, 0});
    r->Model.Settings.RecentHours = 24;
    EXPECT_EQ(r->FillFileName("R_<STARTDATE>_<enddate>.csv"), "R__.csv");
}

TEST_F(CopyrightReturns, AFileThatCannotBeWrittenIsSaidAndNothingIsLeft)
{
    auto r = DayReport(Monday());
    r->UpdateDisplay();
    // The export does not create missing folders, so opening a file there fails.
    const QString file = mRoot->File("missing/folder/x.csv");
    EXPECT_FALSE(r->ExportToCSV("UKPPL", file, false, AllRows(*r), {}));
    // Has to stop the test when there is no message, since last() must not be called on an empty
    // list.
    ASSERT_FALSE(mRoot->Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot->Ui().Messages().last().startsWith("There was a problem opening the file '" + file));
}

TEST_F(CopyrightReturns, TheExportFolderIsRememberedForTheLoggedInUser)
{
    auto dir = std::make_shared<platform::SqliteDirectory>(mRoot->File("Directory"));
    ASSERT_EQ(dir->Open(), 0) << dir->LastError().toStdString();
    auto e = dir->NewEntry();
    e->SetLoginName("jo");
    ASSERT_TRUE(e->SetPassword("pw1234"));
    // The user has to be saved before the login can find it, and logged in before the export,
    // because the folder is kept in the preferences of the current user.
    ASSERT_TRUE(dir->SaveEntry(0, *e));
    ASSERT_EQ(dir->LogIn("jo", "pw1234"), IDirectory::dlrLoggedIn);
    Globals().gDirectory = dir;

    auto r = DayReport(Monday());
    r->UpdateDisplay();
    // Running the report stores nothing; the fallback "none" shows that the setting does not exist
    // yet.
    EXPECT_EQ(dir->CurrentUser()->Preferences().ReadSetting("CopyrightReport.CSVExportPath", "none"), "none");
    const QString folder = mRoot->File("Returns 2026");
    ASSERT_TRUE(QDir().mkpath(folder));
    mRoot->Ui().QueueFiles({folder + "/prs.csv"});
    ASSERT_TRUE(r->ExportToCSV("UKPRS", QString(), true, AllRows(*r), {}));
    // Inside the data root it is kept relative to the root, so a copied root opens its own.
    EXPECT_EQ(dir->CurrentUser()->Preferences().ReadSetting("CopyrightReport.CSVExportPath"), "Returns 2026");
    // This dialog is cancelled, as only its starting folder matters. The stored relative path has
    // been turned back into the full one.
    mRoot->Ui().QueueFiles({});
    r->ExportToCSV("UKPRS", QString(), true, AllRows(*r), {});
    EXPECT_EQ(mRoot->Ui().LastFileRequest().folder, folder) << "the next export starts there";
    // The directory is global and would otherwise stay set, with its user logged in, for the tests
    // that follow.
    Globals().gDirectory.reset();
}
