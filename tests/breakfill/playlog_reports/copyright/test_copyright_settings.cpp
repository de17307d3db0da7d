/*
 * Checks cCopyrightReportModel on its own, without running a report: how its settings and columns
 * are read, written and given defaults. Settings travel in two forms, an XML element and a legacy
 * line of Name="value" pairs, and most round trips write from one model and read into a fresh one.
 * Columns and Defs run side by side by index, with the cart number column at index 0, so the
 * columns a test adds start at 1. DbLists is worked out from the column definitions.
 */
#include "tests/breakfill/playlog_reports/copyright/fixtures/CopyrightFixture.h"

#include "services/modDates.h"

#include <QTextStream>
#include <gtest/gtest.h>

using crtest::Station;

namespace {

// The caller owns the document, and each call replaces its former content. EXPECT is used because
// ASSERT cannot stand in a function that returns a value; malformed XML is reported and the test
// goes on with an empty element.
QDomElement parse(QDomDocument& doc, const QString& xml)
{
    EXPECT_TRUE(doc.setContent(xml));
    return doc.documentElement();
}

// Looks at direct children only, so the key or title inside a column is not listed.
QStringList childNames(const QDomElement& e)
{
    QStringList out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName();
    return out;
}

} // namespace

using CopyrightSettings = Station;

TEST_F(CopyrightSettings, DefaultColumnWidths)
{
    // Pairs of column number and expected width. Numbers below 1 and above 20 have no column and
    // give 0 instead of failing.
    const std::pair<int, int> cases[] = {{0, 0}, {-1, 0}, {1, 760}, {2, 1060}, {3, 860}, {4, 1060}, {10, 1060},
                                         {11, 860}, {13, 660}, {14, 1560}, {15, 860}, {17, 860}, {20, 860}, {21, 0}};
    for (auto [n, w] : cases)
        EXPECT_EQ(cCopyrightReportModel::DefaultColumnWidth(n), w) << n;
}

TEST_F(CopyrightSettings, AddingAKnownKeyUpdatesItsColumnInPlace)
{
    cCopyrightReportModel m(mAudio.get());
    m.AddColumnDef(cCopyrightReportModel::MakeColumnDef("A", "First", 100, 0, csHDItem, "ISRC", ""));
    m.AddColumnDef(cCopyrightReportModel::MakeColumnDef("B", "Second", 100, 0, csHDItem, "ISRC", ""));
    // The key "A" is known, so this overwrites index 1 and no fourth column is added. B keeps its
    // place and its own position.
    m.AddColumnDef(cCopyrightReportModel::MakeColumnDef("A", "Again", 300, 3, csOther, "literal", "x"));
    ASSERT_EQ(m.Columns.size(), 3u);
    EXPECT_EQ(m.Columns[1].Title, "Again");
    EXPECT_EQ(m.Columns[1].Width, 300);
    EXPECT_EQ(m.Columns[1].Position, 3);
    // The definition has to change along with the column at the same index, or the new title would
    // stand over the old field.
    EXPECT_EQ(m.Defs[1].FieldName, "literal");
    EXPECT_EQ(m.Columns[2].Position, 0);
}

TEST_F(CopyrightSettings, TheAudiowallsOwnCartRangeIsNotWrittenAndComesBackCurrent)
{
    cCopyrightReportModel m(mAudio.get());
    // A new model starts with the range of the audiowall, and a range equal to that is left out
    // when writing. Settings saved this way follow the audiowall if its range changes later.
    EXPECT_EQ(m.Settings.HDStart, mAudio->FirstCart());
    EXPECT_FALSE(childNames(m.SettingsXML().documentElement()).contains("hdStart"));
    EXPECT_FALSE(childNames(m.SettingsXML().documentElement()).contains("hdEnd"));
    EXPECT_FALSE(m.GetLegacySettings(false).contains("HDStart"));
    m.Settings.HDStart = "10";
    EXPECT_TRUE(childNames(m.SettingsXML().documentElement()).contains("hdStart"));
    EXPECT_TRUE(m.GetLegacySettings(false).contains("HDStart=\"10\""));
    // Settings without a range reset it: the "10" set above must not survive the reading.
    m.SetSettingsXML(cCopyrightReportModel(mAudio.get()).SettingsXML().documentElement());
    EXPECT_EQ(m.Settings.HDStart, mAudio->FirstCart());
    EXPECT_EQ(m.Settings.HDEnd, mAudio->LastCart());
}

TEST_F(CopyrightSettings, PeriodElementsFollowTheKindOfPeriod)
{
    cCopyrightReportModel m(mAudio.get());
    // A new model reports recent hours. Setting a date range switches the kind, and only the
    // elements of the current kind are written.
    QStringList names = childNames(m.SettingsXML().documentElement());
    EXPECT_TRUE(names.contains("playedRecently"));
    EXPECT_FALSE(names.contains("playedStart"));
    m.SetDateRange({Monday(), 3600}, {Monday() + 2, 7200});
    names = childNames(m.SettingsXML().documentElement());
    EXPECT_FALSE(names.contains("playedRecently"));
    EXPECT_TRUE(names.contains("playedStart"));
    EXPECT_TRUE(names.contains("playedEnd"));

    cCopyrightReportModel back(mAudio.get());
    back.SetSettingsXML(m.SettingsXML().documentElement());
    EXPECT_EQ(back.Settings.PlayedStart, (tyDateTime{Monday(), 3600}));
    EXPECT_EQ(back.Settings.PlayedEnd, (tyDateTime{Monday() + 2, 7200}));
    // Zero hours is what marks a fixed period, so reading a start has to clear the default of 24.
    EXPECT_EQ(back.Settings.RecentHours, 0);

    cCopyrightReportModel legacy(mAudio.get());
    // The legacy form carries the same period, with the times of 3600 and 7200 seconds intact.
    legacy.SetLegacySettings(m.GetLegacySettings(false), false);
    EXPECT_EQ(legacy.Settings.PlayedStart, (tyDateTime{Monday(), 3600}));
    EXPECT_EQ(legacy.Settings.PlayedEnd, (tyDateTime{Monday() + 2, 7200}));
}

TEST_F(CopyrightSettings, RecentHoursReadBackByEachForm)
{
    cCopyrightReportModel m(mAudio.get());
    QDomDocument doc;
    for (const char* hours : {"0", "-5"}) {
        // A value other than the default is set first, so the 24 found afterwards must come from
        // the reading. In XML both zero and a negative number fall back to it.
        m.Settings.RecentHours = 7;
        m.SetSettingsXML(parse(doc, QString("<settings><playedRecently>%1</playedRecently></settings>").arg(hours)));
        EXPECT_EQ(m.Settings.RecentHours, 24) << hours;
    }
    m.SetSettingsXML(parse(doc, "<settings><playedRecently>48</playedRecently></settings>"));
    EXPECT_EQ(m.Settings.RecentHours, 48);
    // The legacy form differs: a written 0 is kept as 0, and only a missing value becomes 24.
    m.SetLegacySettings("PlayedRec=\"0\"", false);
    EXPECT_EQ(m.Settings.RecentHours, 0);
    // Reading an empty line does not leave the settings alone but puts the defaults back, the 48
    // hours and the CSV format included.
    m.SetLegacySettings("", false);
    EXPECT_EQ(m.Settings.RecentHours, 24);
    EXPECT_EQ(m.Settings.CsvFormat, "GENERIC");
}

TEST_F(CopyrightSettings, AStartWithoutAnEndRunsToTheEndOfThatDay)
{
    cCopyrightReportModel m(mAudio.get());
    QDomDocument doc;
    // 600 seconds is ten minutes past midnight. With no end given, the end becomes the last second
    // of the same day and not an open period.
    m.SetSettingsXML(parse(doc, "<settings><playedStart>" + DateTimeToXMLDate({Monday(), 600}, true, true)
                                    + "</playedStart></settings>"));
    EXPECT_EQ(m.Settings.PlayedStart, (tyDateTime{Monday(), 600}));
    EXPECT_EQ(m.Settings.PlayedEnd, (tyDateTime{Monday(), cCopyrightReportModel::EndOfDaySeconds}));
    // The legacy form splits the start into a day number and a time of day; 01:00:00 comes back as
    // 3600 seconds.
    m.SetLegacySettings("PlayedStartD=\"" + QString::number(Monday()) + "\" PlayedStartT=\"01:00:00\"", false);
    EXPECT_EQ(m.Settings.PlayedStart, (tyDateTime{Monday(), 3600}));
    EXPECT_EQ(m.Settings.PlayedEnd, (tyDateTime{Monday(), cCopyrightReportModel::EndOfDaySeconds}));
}

TEST_F(CopyrightSettings, ColumnsReadFromXml)
{
    cCopyrightReportModel m(mAudio.get());
    QDomDocument doc;
    // The second A replaces the first. The column without a key and the one without a field name
    // are dropped, while a missing title, width or source is allowed.
    m.SetSettingsXML(parse(doc, "<settings>"
                                "<column><key>A</key><title>One</title><fieldSource>hdItem</fieldSource><fieldName>Composer</fieldName></column>"
                                "<column><key>A</key><title>Two</title><width>700</width><fieldSource>dbItem,HDITEM</fieldSource><fieldName>Composer</fieldName></column>"
                                "<column><key>B</key><fieldName>Publisher</fieldName></column>"
                                "<column><title>no key</title><fieldName>x</fieldName></column>"
                                "<column><key>C</key><title>no field</title></column>"
                                "<column><key>D</key><fieldSource>dbItem</fieldSource><fieldName>Composer</fieldName></column>"
                                "</settings>"));
    ASSERT_EQ(m.Columns.size(), 4u) << "cart number, A, B and D";
    EXPECT_EQ(m.Columns[1].Title, "Two");
    EXPECT_EQ(m.Columns[1].Width, 700);
    // Several sources may be given, separated by commas and in any case, and are joined as bits.
    EXPECT_EQ(m.Defs[1].Sources, csDBItem | csHDItem);
    // A column without a width gets 1000.
    EXPECT_EQ(m.Columns[2].Width, 1000);
    EXPECT_EQ(m.Defs[2].Sources, csPlayLog | csHDItem | csDBItem | csOther) << "no source: all four";
    EXPECT_TRUE(m.DbLists.Present);
    // A and D both ask for Composer. B names no source, so the database counts among its four and
    // Publisher is listed too.
    EXPECT_EQ(m.DbLists.SongsFields, "Songs.Composer,Songs.Publisher") << "Composer once, however many columns";
    EXPECT_EQ(m.DbLists.LinksFields, "Links.Composer,Links.Publisher");
    EXPECT_EQ(m.DbLists.SongsFrom, "Songs ");

    // Written and read back, the columns stay as they were.
    cCopyrightReportModel back(mAudio.get());
    // The width and sources that were filled in as defaults for B have to come back the same after
    // being written out.
    back.SetSettingsXML(m.SettingsXML().documentElement());
    ASSERT_EQ(back.Columns.size(), m.Columns.size());
    for (size_t i = 0; i < m.Columns.size(); ++i) {
        EXPECT_EQ(back.Columns[i].Key, m.Columns[i].Key);
        EXPECT_EQ(back.Columns[i].Title, m.Columns[i].Title);
        EXPECT_EQ(back.Columns[i].Width, m.Columns[i].Width);
        EXPECT_EQ(back.Defs[i].Sources, m.Defs[i].Sources);
        EXPECT_EQ(back.Defs[i].FieldName, m.Defs[i].FieldName);
    }
}

TEST_F(CopyrightSettings, XmlSettingsRoundTrip)
{
    cCopyrightReportModel m(mAudio.get());
    // The values differ from those of a new model wherever a setting lost on the way could
    // otherwise pass unnoticed. The tab is a hard case, being white space that XML handling may
    // drop.
    m.Settings.CsvFormat = "UKPRS";
    m.Settings.CsvFilename = "PRS <STARTDATE>.csv";
    m.Settings.CsvSeparator = '\t';
    m.Settings.CsvFirstColumnMode = 2;
    m.Settings.Collate = true;
    m.Settings.IncludePreview = true;
    m.Settings.Computers = "1,3";
    m.Settings.OnAirSettings = "OnAirEnabled=\"1\"";
    cCopyrightReportModel back(mAudio.get());
    back.SetSettingsXML(m.SettingsXML().documentElement());
    EXPECT_EQ(back.Settings.CsvFormat, "UKPRS");
    EXPECT_EQ(back.Settings.CsvFilename, "PRS <STARTDATE>.csv");
    EXPECT_EQ(back.Settings.CsvSeparator, QChar('\t'));
    EXPECT_EQ(back.Settings.CsvFirstColumnMode, 2);
    EXPECT_TRUE(back.Settings.Collate);
    EXPECT_TRUE(back.Settings.IncludePreview);
    EXPECT_EQ(back.Settings.Computers, "1,3");
    EXPECT_EQ(back.Settings.OnAirSettings, "OnAirEnabled=\"1\"");
    QDomDocument doc;
    back.SetSettingsXML(parse(doc, "<other><csvFormat>UKPPL</csvFormat></other>"));
    EXPECT_EQ(back.Settings.CsvFormat, "UKPRS") << "an element not called settings changes nothing";
}

TEST_F(CopyrightSettings, LegacyColumnsAndWidths)
{
    cCopyrightReportModel m(mAudio.get());
    // With true as second argument the standard columns are built as well. The number in CW3 is
    // the index of the column it applies to.
    m.SetLegacySettings("CSVFormat=\"UKPPL\" CW3=\"1200\"", true);
    ASSERT_EQ(m.Columns.size(), 16u);
    EXPECT_EQ(m.Columns[3].Width, 1200) << "a top-level width applies without ReportSpecific";
    // Leaving the definition at 1060 is what lets the writer tell a changed width from a default
    // one; only widths that differ are written.
    EXPECT_EQ(m.Defs[3].Width, 1060) << "the definitions keep their default widths";
    EXPECT_EQ(m.Columns[13].Key, "ISRC");
    EXPECT_EQ(m.Settings.CsvFormat, "UKPPL");
    EXPECT_TRUE(m.DbLists.Present);
    EXPECT_EQ(m.DbLists.LinksFrom, "[Links]");

    const QString written = m.GetLegacySettings(true);
    // The widths are pairs inside a quoted value, so their own quotation marks are written as {22}
    // to keep the outer value from ending early.
    EXPECT_TRUE(written.contains("ReportSpecific=\"CW3={22}1200{22}\"")) << written.toStdString();
    EXPECT_FALSE(written.contains("CW0")) << "a default width is not written";
    EXPECT_FALSE(m.GetLegacySettings(false).contains("ReportSpecific"));
    cCopyrightReportModel plain(mAudio.get());
    EXPECT_TRUE(plain.GetLegacySettings(true).contains("ReportSpecific=\"\"")) << "always there when asked for";

    cCopyrightReportModel back(mAudio.get());
    // Reads the nested form this time, where the width stood at the top level before. Column 4 was
    // not written and so gets its default.
    back.SetLegacySettings(written, true);
    EXPECT_EQ(back.Columns[3].Width, 1200);
    EXPECT_EQ(back.Columns[4].Width, 1060);

    // Without columns only the settings change.
    back.SetLegacySettings("CSVFormat=\"IMROMUS\"", false);
    // The 1200 stays because false leaves the columns untouched, although the settings themselves
    // are replaced.
    EXPECT_EQ(back.Columns[3].Width, 1200);
    EXPECT_EQ(back.Settings.CsvFormat, "IMROMUS");
}

TEST_F(CopyrightSettings, LegacyQuotedValuesSurvive)
{
    cCopyrightReportModel m(mAudio.get());
    // Quotation marks also end a value in the legacy line, so a name containing them would be cut
    // after "a" if written unchanged.
    m.Settings.CsvFilename = "a \"b\" c.csv";
    // This value is itself a line of pairs. It has to come back whole, without its inner names
    // being read as settings of the report.
    m.Settings.OnAirSettings = "Day1=\"AAAA\" OnAirEnabled=\"1\"";
    m.Settings.Collate = true;
    cCopyrightReportModel back(mAudio.get());
    back.SetLegacySettings(m.GetLegacySettings(false), false);
    EXPECT_EQ(back.Settings.CsvFilename, "a \"b\" c.csv");
    EXPECT_EQ(back.Settings.OnAirSettings, "Day1=\"AAAA\" OnAirEnabled=\"1\"");
    EXPECT_TRUE(back.Settings.Collate);
}
