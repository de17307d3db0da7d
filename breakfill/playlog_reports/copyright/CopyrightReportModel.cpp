#include "breakfill/playlog_reports/copyright/CopyrightReportModel.h"

#include "services/modCommandLine.h"
#include "services/modDates.h"
#include "services/modXML.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QtEndian>
#include <cstring>

namespace {

// A failed conversion gives 0 rather than an error, and the loaders build on that: a legacy start
// date of 0 means no explicit period, and the XML load turns hours below 1 into 24.
qint32 leadingLong(const QString& text)
{
    bool ok = false;
    const qint32 v = cGeneralFunctions::CLng(cGeneralFunctions::Val(text), &ok);
    return ok ? v : 0;
}

// The 16-bit counterpart, used for a column's position; its 0 on failure makes AddColumnDef leave
// the list position alone.
qint16 leadingInt(const QString& text)
{
    bool ok = false;
    const qint16 v = cGeneralFunctions::CInt(cGeneralFunctions::Val(text), &ok);
    return ok ? v : 0;
}

// A missing element and an empty one both return empty text; found tells them apart, so a loader
// can keep a value that was stored empty and still apply a default when nothing was stored.
QString childText(const QDomElement& parent, const QString& name, bool* found = nullptr)
{
    const QDomElement e = parent.firstChildElement(name);
    if (found)
        *found = !e.isNull();
    return e.text();
}

// The Songs and Links additions of one database field name, each made once.
struct DbAccumulator {
    // Each field entry begins with a comma, which SetSettingsXML cuts off the finished list with
    // mid(1). Each join begins with a space, so it can be appended directly to what stands before
    // it.
    QString songs, songJoins, links, linkJoins;

    // Ignoring case makes "composer" and "Composer" the same field, so two columns spelled
    // differently still select it once.
    static bool containsText(const QString& list, const QString& text)
    {
        return list.contains(text, Qt::CaseInsensitive);
    }

    // Looks the name up in the table of joined fields first, and otherwise takes it as a plain
    // field of both Songs and Links. For example "ArtistName(1)" matches the third row, adding
    // ",Artists1.ArtistName as ArtistName1" and the Artists1 join for songs and nothing for links.
    void add(const QString& fieldName)
    {
        const QString n = fieldName.toLower();
        struct Row {
            const char* names[2];
            const char* songs;
            const char* songJoin;
            const char* links;
            const char* linkJoin;
        };
        // A row accepts one or two lower-case spellings. Empty link texts mean that the field adds
        // nothing to the Links query. The three artist rows join the same table under different
        // aliases, which keeps their names apart in one query.
        static const Row rows[] = {
            {{"itemtitle", nullptr}, ",SongTitles.ItemTitle", " LEFT JOIN SongTitles ON Songs.TitleNumber=SongTitles.TitleNumber", ",Links.ItemTitle", ""},
            {{"albumtitle", nullptr}, ",Albums.AlbumTitle", " LEFT JOIN Albums ON Songs.AlbumNumber=Albums.AlbumNumber", "", ""},
            {{"artistname1", "artistname(1)"}, ",Artists1.ArtistName as ArtistName1", " LEFT JOIN Artists as Artists1 ON Songs.ArtistNumber1=Artists1.ArtistNumber", "", ""},
            {{"artistname2", "artistname(2)"}, ",Artists2.ArtistName as ArtistName2", " LEFT JOIN Artists as Artists2 ON Songs.ArtistNumber2=Artists2.ArtistNumber", "", ""},
            {{"artistname3", "artistname(3)"}, ",Artists3.ArtistName as ArtistName3", " LEFT JOIN Artists as Artists3 ON Songs.ArtistNumber3=Artists3.ArtistNumber", "", ""},
            {{"categoryname", "categoryinfo"}, ",SongCategories.Description as CategoryName", " LEFT JOIN SongCategories ON Songs.Category=SongCategories.ItemNumber", ",LinkCategories.Description as CategoryName", " LEFT JOIN LinkCategories ON Links.Category=LinkCategories.ItemNumber"},
            {{"typename", "typeinfo"}, ",SongTypes.Description as TypeName", " LEFT JOIN SongTypes ON Songs.Type=SongTypes.ItemNumber", ",LinkTypes.Description as TypeName", " LEFT JOIN LinkTypes ON Links.Type=LinkTypes.ItemNumber"},
            {{"gendername", "genderinfo"}, ",SongGenders.Description as GenderName", " LEFT JOIN SongGenders ON Songs.Gender=SongGenders.ItemNumber", ",LinkGenders.Description as GenderName", " LEFT JOIN LinkGenders ON Links.Gender=LinkGenders.ItemNumber"},
            {{"eraname", nullptr}, ",SongEras.Description as EraName", " LEFT JOIN SongEras ON Songs.Era=SongEras.ItemNumber", ",LinkEras.Description as EraName", " LEFT JOIN LinkEras ON Links.Era=LinkEras.ItemNumber"},
        };
        for (const Row& r : rows) {
            if (n != QLatin1String(r.names[0]) && !(r.names[1] && n == QLatin1String(r.names[1])))
                continue;
            // Every row has a songs text, so finding it shows that all four parts were added
            // before. Without this test, "artistname1" and "artistname(1)" in one report would
            // join Artists1 twice under the same alias.
            if (!containsText(songs, QLatin1String(r.songs))) {
                songs += QLatin1String(r.songs);
                songJoins += QLatin1String(r.songJoin);
                links += QLatin1String(r.links);
                linkJoins += QLatin1String(r.linkJoin);
            }
            return;
        }
        // Adds nothing to either query; LegacyDefaultColumns takes this field from csHDItem alone.
        if (n == "copyrightmusicduration")
            return;
        // Goes into the Links list only, as in LegacyDbLists, where the Songs fields have no
        // ProductTitle either.
        if (n == "producttitle") {
            if (!containsText(links + ",", ",Links." + fieldName + ","))
                links += ",Links." + fieldName;
            return;
        }
        // The commas on both sides make this a whole-name match: with only "RecordLabelCode" in
        // the list, "RecordLabel" is still added. Checking songs is enough, because this branch
        // extends both lists together.
        if (!containsText(songs + ",", ",Songs." + fieldName + ",")) {
            songs += ",Songs." + fieldName;
            links += ",Links." + fieldName;
        }
    }
};

// Entry b of both arrays stands for the same source. A new source needs an entry in each, a higher
// loop bound in SettingsXML and its own test in SetSettingsXML.
const char* const kSourceTokens[] = {"playLog", "hdItem", "dbItem", "other"};
const qint32 kSourceBits[] = {csPlayLog, csHDItem, csDBItem, csOther};

} // namespace

// --- the play record ---------------------------------------------------------------------

QByteArray tyCopyrightPlay::ToRecord() const
{
    // The layout goes by byte offset: cart at 0 to 31, date at 32, duration at 40, computer number
    // at 44, ending before 46. RecordSize must cover that, and FromRecord has to change along with
    // any offset. The space fill pads short cart names.
    QByteArray out(RecordSize, ' ');
    // The cut to 32 characters keeps a long cart name from running into the date field.
    const QByteArray cart = Cart.toLatin1().left(32);
    std::memcpy(out.data(), cart.constData(), static_cast<size_t>(cart.size()));
    qToLittleEndian(PlayDate, out.data() + 32);
    qToLittleEndian(Duration, out.data() + 40);
    qToLittleEndian(ComputerNumber, out.data() + 44);
    return out;
}

// Needs at least 46 readable bytes. Cart comes back with its padding, so a 4-character name
// returns as 32 characters, 28 of them spaces.
tyCopyrightPlay tyCopyrightPlay::FromRecord(const char* bytes)
{
    tyCopyrightPlay p;
    p.Cart = QString::fromLatin1(bytes, 32);
    p.PlayDate = qFromLittleEndian<double>(bytes + 32);
    p.Duration = qFromLittleEndian<float>(bytes + 40);
    p.ComputerNumber = qFromLittleEndian<qint16>(bytes + 44);
    return p;
}

// --- columns -----------------------------------------------------------------------------

tyCopyrightColumn cCopyrightReportModel::MakeColumnDef(const QString& Key, const QString& Title, qint32 Width,
                                                      qint16 Position, qint32 Sources, const QString& FieldName,
                                                      const QString& FieldFormat)
{
    // The initializer follows the field order of the struct, which differs from the parameter
    // order: the sources, field name and format come before width and position.
    return {Key, Title, Sources, FieldName, FieldFormat, Width, Position};
}

// Counts columns from 1, while Columns counts from 0, so callers with an index pass i + 1. Numbers
// outside 1 to 20 give 0.
qint32 cCopyrightReportModel::DefaultColumnWidth(int ColumnNumber)
{
    switch (ColumnNumber) {
    case 1: return 760;
    case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: return 1060;
    case 3: case 11: case 12: case 15: case 16: case 17: case 18: case 19: case 20: return 860;
    case 13: return 660;
    case 14: return 1560;
    default: return 0;
    }
}

// The row order is part of the stored legacy format, because widths are saved by column index.
// ISRC is the 14th row, so its default width is 1560 and its saved width is named CW13; moving a
// row would hand saved widths to the wrong columns.
std::vector<tyCopyrightColumn> cCopyrightReportModel::LegacyDefaultColumns()
{
    const qint32 both = csHDItem | csDBItem;
    struct R {
        const char* key;
        const char* title;
        qint32 sources;
        const char* field;
        const char* format;
    };
    // Keys, not field names, tell columns apart: AIRDATE and AIRTIME both read "playdate" and
    // differ only in the format applied to it.
    static const R rows[] = {
        {"HDReference", "Cart Number", csPlayLog, "HDReference", ""},
        {"AIRDATE", "Air Date", csPlayLog, "playdate", "date:ddddd"},
        {"AIRTIME", "Air Time", csPlayLog, "playdate", "date:hh:nn:ss"},
        {"AIRLOCATION", "Air Location", csPlayLog, "ComputerName", ""},
        {"PRODUCTTITLE", "Product Title", both, "ProductTitle", ""},
        {"PLAYCOUNT", "Play Count", csOther, "PlayCount", ""},
        {"MUSICTITLE", "Music Title", both, "MusicTitle", ""},
        {"CODE", "Code", csHDItem, "copyrightcode", ""},
        {"PERFORMER", "Performer", both, "Performer", ""},
        {"COMPOSER", "Composer / Arranger", both, "Composer", ""},
        {"PUBLISHER", "Publisher", both, "Publisher", ""},
        {"RECORDLABEL", "Record Label", both, "RecordLabel", ""},
        {"RECORDINGNUMBER", "Record(ing) Number", both, "RecordingNumber", ""},
        {"ISRC", "ISRC", both, "ISRC", ""},
        {"MUSICDURATION", "Music Duration", csHDItem, "CopyrightMusicDuration", "time:hh:mm:ss"},
        {"PLAYEDDURATION", "Played Duration", csPlayLog, "Duration", "time:hh:mm:ss"},
    };
    std::vector<tyCopyrightColumn> out;
    int n = 0;
    for (const R& r : rows) {
        ++n;
        out.push_back(MakeColumnDef(r.key, r.title, DefaultColumnWidth(n), 0, r.sources, r.field, r.format));
    }
    return out;
}

// These lists have the same shape as the ones SetSettingsXML builds: fields without a leading
// comma, and a table expression with its joins. They do not depend on which columns are shown.
tyCopyrightDbLists cCopyrightReportModel::LegacyDbLists()
{
    tyCopyrightDbLists l;
    l.Present = true;
    l.SongsFields = "Songs.ItemNumber,Songs.ArtistNumber1, Songs.ArtistNumber2,Songs.ArtistNumber3, SongTitles.ItemTitle, "
                    "Artists1.ArtistName AS ArtistName1, Artists2.ArtistName AS ArtistName2, Artists3.ArtistName AS "
                    "ArtistName3, Songs.HDReference, Songs.Category, Songs.AlternateCategory,Songs.Extro,Songs.Length,"
                    "Songs.MusicTitle,Songs.Performer,Songs.Composer,Songs.Publisher,Songs.RecordLabel,"
                    "Songs.RecordingNumber,Songs.ISRC";
    l.SongsFrom = " (((Songs LEFT JOIN SongTitles ON Songs.TitleNumber = SongTitles.TitleNumber) LEFT JOIN Artists AS "
                  "Artists1 ON Songs.ArtistNumber1 = Artists1.ArtistNumber) LEFT JOIN Artists AS Artists2 ON "
                  "Songs.ArtistNumber2 = Artists2.ArtistNumber) LEFT JOIN Artists AS Artists3 ON Songs.ArtistNumber3 "
                  "= Artists3.ArtistNumber";
    l.LinksFields = "ItemNumber,ItemTitle,OtherInformation, HDReference, Category, AlternateCategory,Extro,Length,"
                    "ProductTitle,MusicTitle,Performer,Composer,Publisher,RecordLabel,RecordingNumber,ISRC";
    l.LinksFrom = "[Links]";
    return l;
}

// The audio pointer is kept and asked again on later loads and saves, so it has to stay valid
// while the model is in use. It may be null; the cart range then starts out empty.
cCopyrightReportModel::cCopyrightReportModel(const IPlayoutSystemAudio* audio) : mAudio(audio)
{
    ResetColumns();
    Settings.HDStart = firstCart();
    Settings.HDEnd = lastCart();
}

QString cCopyrightReportModel::firstCart() const
{
    return mAudio ? mAudio->FirstCart(QString()) : QString();
}

QString cCopyrightReportModel::lastCart() const
{
    return mAudio ? mAudio->LastCart(QString()) : QString();
}

// Defs keeps its entries here; columns added afterwards overwrite them from index 0.
void cCopyrightReportModel::ClearColumns()
{
    Columns.clear();
}

// Leaves one column, the cart number, at index 0 of both vectors, so that they start out matched.
void cCopyrightReportModel::ResetColumns()
{
    Columns.clear();
    Defs.clear();
    Columns.push_back({"HDReference", "Cart Number", DefaultColumnWidth(1), 0});
    Defs.push_back(MakeColumnDef("HDReference", "Cart Number", DefaultColumnWidth(1), 0, csPlayLog, "HDReference", ""));
}

// The comparison is case-sensitive, and -1 tells AddColumnDef to append a new column.
int cCopyrightReportModel::ColumnIndex(const QString& key) const
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Key == key)
            return static_cast<int>(i);
    return -1;
}

// Updates the column with the same key or appends one, so a key appears once however often it is
// added. The full definition goes to the same index in Defs.
void cCopyrightReportModel::AddColumnDef(const tyCopyrightColumn& Def)
{
    int n = ColumnIndex(Def.Key);
    if (n < 0) {
        Columns.push_back({Def.Key, QString(), 0, 0});
        n = static_cast<int>(Columns.size()) - 1;
    }
    // Taken only after the push_back, which may move the elements and would leave an earlier
    // reference dangling.
    tyCopyrightListColumn& c = Columns[static_cast<size_t>(n)];
    c.Title = Def.Title;
    c.Width = Def.Width;
    // A position of 0 or less counts as not given, so an existing column keeps the one it has.
    if (Def.Position > 0)
        c.Position = Def.Position;
    // Defs can be shorter than Columns, for instance empty right after a legacy load has cleared
    // it; it has to grow before the indexed write below.
    if (static_cast<size_t>(n) >= Defs.size())
        Defs.resize(static_cast<size_t>(n) + 1);
    Defs[static_cast<size_t>(n)] = Def;
}

// --- XML ---------------------------------------------------------------------------------

QDomDocument cCopyrightReportModel::SettingsXML() const
{
    QDomDocument doc;
    QDomElement settings = doc.createElement("settings");
    doc.appendChild(settings);
    QDomNode parent = settings;
    const auto add = [&](QDomNode& to, const QString& name, const QString& value) {
        AddXMLElementIfNotDefault(doc, to, name, value, QString());
    };
    const tyCopyrightSettings& s = Settings;
    add(parent, "csvFormat", s.CsvFormat.trimmed());
    add(parent, "csvFilename", s.CsvFilename.trimmed());
    add(parent, "csvExportSeparator", cGeneralFunctions::CharacterToText(s.CsvSeparator));
    static const char* const modes[] = {"include", "ignore", "blank"};
    // The mode indexes the array, so a value outside 0 to 2 must not get through. It is then not
    // written, and loading takes the missing element as "include".
    if (s.CsvFirstColumnMode >= 0 && s.CsvFirstColumnMode <= 2)
        add(parent, "csvFirstColumnMode", modes[s.CsvFirstColumnMode]);
    const QString first = firstCart();
    const QString last = lastCart();
    // The system's own first and last carts are not stored. A report over the full range therefore
    // follows the range of the system it is loaded on, since the loaders fill a missing end from
    // firstCart() and lastCart().
    if (s.HDStart.trimmed() != first)
        add(parent, "hdStart", s.HDStart.trimmed());
    if (s.HDEnd.trimmed() != last)
        add(parent, "hdEnd", s.HDEnd.trimmed());
    // Only one kind of period is written. The loader decides by playedStart, so that element must
    // not appear beside a recent-hours period.
    if (!s.ExplicitPeriod()) {
        add(parent, "playedRecently", QString::number(s.RecentHours));
    } else {
        add(parent, "playedStart", DateTimeToXMLDate(s.PlayedStart, true, true));
        add(parent, "playedEnd", DateTimeToXMLDate(s.PlayedEnd, true, true));
    }
    add(parent, "collateResults", s.Collate ? "True" : "False");
    add(parent, "onAirSettings", s.OnAirSettings);
    add(parent, "computers", s.Computers);
    add(parent, "includePreview", s.IncludePreview ? "True" : "False");
    for (size_t i = 0; i < Columns.size(); ++i) {
        QDomElement col = doc.createElement("column");
        QDomNode colNode = col;
        const tyCopyrightListColumn& c = Columns[i];
        // A column without a matching definition is written with a default one instead of reading
        // past the end of Defs.
        const tyCopyrightColumn def = i < Defs.size() ? Defs[i] : tyCopyrightColumn{};
        add(colNode, "key", c.Key);
        add(colNode, "title", c.Title);
        add(colNode, "position", QString::number(c.Position));
        add(colNode, "width", QString::number(c.Width));
        QStringList tokens;
        // Sources become a comma-separated list in array order: csPlayLog and csDBItem together
        // give "playLog,dbItem".
        for (int b = 0; b < 4; ++b)
            if (def.Sources & kSourceBits[b])
                tokens << kSourceTokens[b];
        add(colNode, "fieldSource", tokens.join(','));
        add(colNode, "fieldName", def.FieldName);
        add(colNode, "fieldFormat", def.FieldFormat);
        if (col.hasChildNodes())
            settings.appendChild(col);
    }
    return doc;
}

// A null element or one with another tag name leaves the model untouched. Otherwise the settings
// are read first and the columns rebuilt afterwards, together with the SQL lists for those that
// use the database.
void cCopyrightReportModel::SetSettingsXML(const QDomElement& e)
{
    if (e.isNull() || e.tagName() != "settings")
        return;
    tyCopyrightSettings& s = Settings;
    bool found = false;
    QString t = childText(e, "csvFormat", &found);
    // Only a missing element gives GENERIC; one that is present but empty stays empty.
    s.CsvFormat = found ? t : QStringLiteral("GENERIC");
    t = childText(e, "csvFilename", &found);
    if (found)
        s.CsvFilename = t;
    t = childText(e, "csvExportSeparator", &found);
    s.CsvSeparator = found ? cGeneralFunctions::TextToCharacter(t, QChar(',')) : QChar(',');
    t = childText(e, "csvFirstColumnMode", &found).toLower();
    if (!found)
        t = "include";
    // Unknown text matches no branch and leaves the current mode in place.
    if (t == "include") s.CsvFirstColumnMode = 0;
    else if (t == "ignore") s.CsvFirstColumnMode = 1;
    else if (t == "blank") s.CsvFirstColumnMode = 2;
    t = childText(e, "hdStart").trimmed();
    s.HDStart = t.isEmpty() ? firstCart() : t;
    t = childText(e, "hdEnd").trimmed();
    s.HDEnd = t.isEmpty() ? lastCart() : t;

    const QString start = childText(e, "playedStart");
    // A stored start selects the explicit period and sets RecentHours to 0; without one, both
    // dates are zeroed, so the two kinds never stay mixed.
    if (start.isEmpty()) {
        t = childText(e, "playedRecently", &found);
        if (found)
            s.RecentHours = leadingLong(t);
        // Also catches a model that held an explicit period before, where RecentHours is still 0
        // if the XML gives no hours.
        if (s.RecentHours < 1)
            s.RecentHours = 24;
        s.PlayedStart = {0, 0};
        s.PlayedEnd = {0, 0};
    } else {
        s.RecentHours = 0;
        s.PlayedStart = cTimeFunctions::UniversalToLocal(cTimeFunctions::ParseISODate(start));
        const QString end = childText(e, "playedEnd");
        // With no end stored, the period closes at the end of the day it starts on, in local time.
        if (end.isEmpty())
            s.PlayedEnd = {s.PlayedStart.Date, EndOfDaySeconds};
        else
            s.PlayedEnd = cTimeFunctions::UniversalToLocal(cTimeFunctions::ParseISODate(end));
    }
    s.Collate = cGeneralFunctions::StoredFlag(childText(e, "collateResults"));
    t = childText(e, "onAirSettings", &found);
    if (found)
        s.OnAirSettings = t;
    t = childText(e, "computers", &found);
    if (found)
        s.Computers = t;
    s.IncludePreview = cGeneralFunctions::StoredFlag(childText(e, "includePreview"));

    // Columns: the cart-number column again, then one per "column" element.
    const tyCopyrightColumn first = Defs.empty() ? tyCopyrightColumn{} : Defs.front();
    // Keeping just the first definition matches the single column pushed below. A "column" element
    // with the key HDReference then updates index 0 instead of adding a second cart column.
    Defs.assign(1, first);
    Columns.clear();
    Columns.push_back({"HDReference", "Cart Number", DefaultColumnWidth(1), 0});
    DbAccumulator acc;
    for (QDomElement col = e.firstChildElement("column"); !col.isNull(); col = col.nextSiblingElement("column")) {
        const QString key = childText(col, "key");
        if (key.isEmpty())
            continue;
        tyCopyrightColumn def = MakeColumnDef(key, QString(), 1000, 0, csOther, QString(), QString());
        t = childText(col, "position", &found);
        if (found) def.Position = leadingInt(t);
        t = childText(col, "width", &found);
        if (found) def.Width = leadingLong(t);
        def.Title = childText(col, "title");
        def.FieldName = childText(col, "fieldName");
        // A column without a field name has nothing to show and is dropped, as is one without a
        // key.
        if (def.FieldName.isEmpty())
            continue;
        const QString sourceText = childText(col, "fieldSource", &found);
        // Without a fieldSource element, the column may draw on all four sources.
        const QString src = found ? sourceText : QStringLiteral("playLog,hdItem,dbItem,other");
        def.Sources = 0;
        if (src.contains("playlog", Qt::CaseInsensitive)) def.Sources |= csPlayLog;
        if (src.contains("hdItem", Qt::CaseInsensitive)) def.Sources |= csHDItem;
        // Only columns that name this source add to the SQL lists; the others cause no extra
        // fields or joins.
        if (src.contains("dbItem", Qt::CaseInsensitive)) {
            def.Sources |= csDBItem;
            acc.add(def.FieldName);
        }
        if (src.contains("other", Qt::CaseInsensitive)) def.Sources |= csOther;
        def.FieldFormat = childText(col, "fieldFormat");
        AddColumnDef(def);
    }
    // The two lists are tested separately because a report can fill just one: ArtistName1 alone
    // adds only to songs, ProductTitle alone only to links.
    if (!acc.songs.isEmpty()) {
        DbLists.Present = true;
        DbLists.SongsFields = acc.songs.mid(1);
        DbLists.SongsFrom = "Songs " + acc.songJoins;
    }
    if (!acc.links.isEmpty()) {
        DbLists.Present = true;
        DbLists.LinksFields = acc.links.mid(1);
        DbLists.LinksFrom = "Links " + acc.linkJoins;
    }
}

// --- legacy ------------------------------------------------------------------------------

QString cCopyrightReportModel::GetLegacySettings(bool IncludeColumnWidths) const
{
    const tyCopyrightSettings& s = Settings;
    QString out;
    const auto set = [&](const QString& key, const QString& value, bool escape = false) {
        // The text is built up by passing the result so far back in. Values set with escape are
        // those that SetLegacySettings reads with its post flag, so the two calls must agree for
        // each key.
        out = cGeneralFunctions::SetNamedValue(out, key, value, "=", escape);
    };
    if (!s.CsvFormat.trimmed().isEmpty()) set("CSVFormat", s.CsvFormat.trimmed());
    if (!s.CsvFilename.trimmed().isEmpty()) set("CSVFilename", s.CsvFilename.trimmed(), true);
    if (!s.HDStart.trimmed().isEmpty() && s.HDStart.trimmed() != firstCart()) set("HDStart", s.HDStart.trimmed());
    if (!s.HDEnd.trimmed().isEmpty() && s.HDEnd.trimmed() != lastCart()) set("HDEnd", s.HDEnd.trimmed());
    if (!s.ExplicitPeriod()) {
        set("PlayedRec", QString::number(s.RecentHours));
    } else {
        set("PlayedStartD", QString::number(s.PlayedStart.Date));
        set("PlayedStartT", cTimeFunctions::FormatTime(s.PlayedStart.Time, 12));
        set("PlayedEndD", QString::number(s.PlayedEnd.Date));
        set("PlayedEndT", cTimeFunctions::FormatTime(s.PlayedEnd.Time, 12));
    }
    if (s.Collate) set("Collate", "1");
    if (!s.OnAirSettings.isEmpty()) set("OnAirSettings", s.OnAirSettings, true);
    if (!s.Computers.isEmpty()) set("Computers", s.Computers);
    if (s.IncludePreview) set("IncludePreview", "1");
    if (IncludeColumnWidths) {
        QString nested;
        for (size_t i = 0; i < Columns.size(); ++i) {
            const qint32 w = cGeneralFunctions::CLng(Columns[i].Width);
            // Only widths that differ from the default are stored. A first column of 900 against
            // the default 760 gives CW0=900, while one of 760 writes nothing and follows the
            // default on loading.
            if (w != DefaultColumnWidth(static_cast<int>(i) + 1))
                nested = cGeneralFunctions::SetNamedValue(nested, "CW" + QString::number(i), QString::number(w));
        }
        set("ReportSpecific", nested, true);
    }
    return out;
}

// Reads the names that GetLegacySettings writes. Without ApplyColumns, the columns and SQL lists
// stay as they are and only the settings change.
void cCopyrightReportModel::SetLegacySettings(const QString& text, bool ApplyColumns)
{
    tyCopyrightSettings& s = Settings;
    const auto get = [&](const char* key, bool post = false) {
        return GetCommandLineParameter(text, QLatin1String(key), "=", post, " ");
    };
    s.CsvFormat = get("CSVFormat").trimmed();
    if (s.CsvFormat.isEmpty())
        s.CsvFormat = "GENERIC";
    s.CsvFilename = get("CSVFilename", true).trimmed();
    QString t = get("HDStart").trimmed();
    s.HDStart = t.isEmpty() ? firstCart() : t;
    t = get("HDEnd").trimmed();
    s.HDEnd = t.isEmpty() ? lastCart() : t;
    // A positive day number selects the explicit period. The 12 passed for the times has to match
    // the one used when they were written.
    const qint32 d = leadingLong(get("PlayedStartD"));
    if (d > 0) {
        s.RecentHours = 0;
        s.PlayedStart = {d, static_cast<float>(cGeneralFunctions::TimeTextToSeconds(get("PlayedStartT"), 12))};
        const qint32 e = leadingLong(get("PlayedEndD"));
        if (e > 0)
            s.PlayedEnd = {e, static_cast<float>(cGeneralFunctions::TimeTextToSeconds(get("PlayedEndT"), 12))};
        else
            s.PlayedEnd = {d, EndOfDaySeconds};
    } else {
        t = get("PlayedRec");
        s.RecentHours = leadingLong(t.isEmpty() ? QStringLiteral("24") : t);
        s.PlayedStart = {0, 0};
        s.PlayedEnd = {0, 0};
    }
    s.Collate = leadingLong(get("Collate")) != 0;
    s.OnAirSettings = get("OnAirSettings", true).trimmed();
    s.Computers = get("Computers").trimmed();
    s.IncludePreview = leadingLong(get("IncludePreview")) != 0;
    if (!ApplyColumns)
        return;
    // Widths normally sit inside the ReportSpecific value. When that is missing or empty, the CW
    // names are looked up in the outer text instead.
    QString nested = GetCommandLineParameterEx(text, "ReportSpecific", "=", true, " ", true);
    if (nested.isEmpty())
        nested = text;
    // Both vectors are emptied together, so the legacy columns land at index 0 upwards in each and
    // the CW numbers below fit them.
    Columns.clear();
    Defs.clear();
    for (const tyCopyrightColumn& def : LegacyDefaultColumns())
        AddColumnDef(def);
    DbLists = LegacyDbLists();
    for (size_t i = 0; i < Columns.size(); ++i) {
        const QString w = GetCommandLineParameter(nested, "CW" + QString::number(i), "=", false, " ");
        Columns[i].Width = w.isEmpty() ? DefaultColumnWidth(static_cast<int>(i) + 1) : leadingLong(w);
    }
}

// Changes the two ends only; RecentHours keeps its value.
void cCopyrightReportModel::SetDateRange(const tyDateTime& Start, const tyDateTime& End)
{
    Settings.PlayedStart = Start;
    Settings.PlayedEnd = End;
}
