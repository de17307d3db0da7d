/*
 * Converts audio search criteria between their stored text and the fields a dialog edits, checks
 * those fields, and applies the length limit to carts found. Reading and writing use the same
 * keys, and some switches have no key of their own but follow from whether a value is present.
 * Lengths stay as typed text until they are written, checked or compared, and all three go through
 * one number parser. Because writing turns an unreadable length into 0, Check has to run before
 * WriteOptions for the user to hear of it.
 */
#include "breakfill/reports/AudioSearchOptionsFN.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace AudioSearchOptionsFN {

namespace {

// The position is the stored ending type number, so the order must not change, and a new name
// needs EndingTypeCount raised with it.
const char* const kEndingTypes[EndingTypeCount] = {"Unknown", "Cold", "Fade", "Segue"};

QString valueOf(const QString& text, const char* key)
{
    return cGeneralFunctions::GetNamedValue(text, QLatin1String(key)).trimmed();
}

bool flag(const QString& text, const char* key)
{
    return cGeneralFunctions::StoredFlag(valueOf(text, key));
}

// Seconds as the search reads them: a number in the C locale, not below 0.
std::optional<double> seconds(const QString& typed)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(typed.trimmed(), &ok);
    // The finite test is needed because Qt also parses "inf" and "nan" as numbers.
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

QString secondsText(const QString& typed)
{
    // Typed text is normalised to at most 12 significant digits, so "2.50" is stored as "2.5".
    // Text that is not a valid length becomes 0.
    return QLocale::c().toString(seconds(typed).value_or(0), 'g', 12);
}

} // namespace

QString EngineCriteria(const QString& criteria)
{
    // Goes through the options rather than editing the text: with LimitLength off, WriteOptions
    // leaves out both length keys. Blank criteria come back with the default search fields written
    // out.
    Options o = ReadOptions(criteria);
    o.LimitLength = false;
    return WriteOptions(o);
}

bool WithinLength(const Options& o, float length)
{
    if (!o.LimitLength)
        return true;
    const auto lo = seconds(o.MinLength), hi = seconds(o.MaxLength);
    // A blank or unreadable bound leaves that side open. The bounds are narrowed to float to match
    // the length: 2.1f is slightly below the double 2.1, so without the cast a cart of exactly 2.1
    // seconds would fail a minimum of 2.1.
    return (!lo || length >= float(*lo)) && (!hi || length <= float(*hi));
}

QString EndingTypeName(qint32 type)
{
    return type >= 0 && type < EndingTypeCount ? QString::fromLatin1(kEndingTypes[type]) : QString();
}

Options ReadOptions(const QString& criteria)
{
    Options o;
    // Blank text must return before the flags are read, as the reads below overwrite every
    // default, including the three search fields that start switched on.
    if (criteria.trimmed().isEmpty())
        return o;
    o.Words = valueOf(criteria, "SearchString");
    o.Title = flag(criteria, "SearchTitle");
    o.Artists = flag(criteria, "SearchArtists");
    o.Descriptions = flag(criteria, "SearchDescriptions");
    o.Notes = flag(criteria, "SearchNotes");
    o.Copyright = flag(criteria, "SearchCopyright");
    o.SoundAlike = flag(criteria, "SearchSoundEx");
    o.RangeStart = valueOf(criteria, "HDRangeStart");
    o.RangeEnd = valueOf(criteria, "HDRangeEnd");
    o.MinLength = valueOf(criteria, "StLen");
    o.MaxLength = valueOf(criteria, "EndLen");
    // The limit has no key of its own: either bound being present switches it on, even a bound of
    // 0.
    o.LimitLength = !o.MinLength.isEmpty() || !o.MaxLength.isEmpty();
    bool ok = false;
    const qint32 ending = valueOf(criteria, "EndingType").toInt(&ok);
    // A failed toInt returns 0, which is a valid ending type, so ok must be tested or a missing
    // key would select type 0 instead of any ending.
    o.EndingType = ok && ending >= 0 && ending < EndingTypeCount ? ending : -1;
    o.Uncompressed = flag(criteria, "AudFmtMode");
    o.LengthErrors = flag(criteria, "LenErr");
    o.ExtroLength = valueOf(criteria, "OvSizeExtro");
    o.LongExtro = !o.ExtroLength.isEmpty();
    return o;
}

QString WriteOptions(const Options& o)
{
    QString text;
    const auto set = [&text](const char* key, const QString& value) {
        text = cGeneralFunctions::SetNamedValue(text, QLatin1String(key), value);
    };
    const QString on = QStringLiteral("1");
    if (o.Title)
        set("SearchTitle", on);
    if (o.Artists)
        set("SearchArtists", on);
    if (o.Descriptions)
        set("SearchDescriptions", on);
    if (o.Notes)
        set("SearchNotes", on);
    if (o.Copyright)
        set("SearchCopyright", on);
    if (o.SoundAlike)
        set("SearchSoundEx", on);
    // Runs of white space inside the words also shrink to one space, so the words may read back
    // differently from how they were typed.
    if (!o.Words.trimmed().isEmpty())
        set("SearchString", o.Words.simplified());
    if (!o.RangeStart.trimmed().isEmpty())
        set("HDRangeStart", o.RangeStart.trimmed());
    if (!o.RangeEnd.trimmed().isEmpty())
        set("HDRangeEnd", o.RangeEnd.trimmed());
    // Bounds still held in the fields are dropped when the limit is off; written out, they would
    // switch it on again at the next read.
    if (o.LimitLength) {
        if (!o.MinLength.trimmed().isEmpty())
            set("StLen", secondsText(o.MinLength));
        if (!o.MaxLength.trimmed().isEmpty())
            set("EndLen", secondsText(o.MaxLength));
    }
    // Any ending (-1) is stored as no key at all, which reads back as -1.
    if (o.EndingType >= 0 && o.EndingType < EndingTypeCount)
        set("EndingType", QString::number(o.EndingType));
    set("AudFmtMode", o.Uncompressed ? on : QStringLiteral("0"));
    if (o.LengthErrors)
        set("LenErr", on);
    // The key is written even for a blank length, as "0", because its presence is what tells
    // ReadOptions that the option is on.
    if (o.LongExtro)
        set("OvSizeExtro", secondsText(o.ExtroLength));
    return text;
}

Problem Check(const Options& o)
{
    if (o.LimitLength) {
        if (o.MinLength.trimmed().isEmpty() && o.MaxLength.trimmed().isEmpty())
            return {fMinLength, QStringLiteral("You must enter the shortest or the longest length, in seconds")};
        if (!o.MinLength.trimmed().isEmpty() && !seconds(o.MinLength))
            return {fMinLength, QStringLiteral("The shortest length must be a number of seconds (such as 2.5)")};
        if (!o.MaxLength.trimmed().isEmpty() && !seconds(o.MaxLength))
            return {fMaxLength, QStringLiteral("The longest length must be a number of seconds (such as 180)")};
        // Both dereferences rely on the two checks above, which have already returned for a bound
        // that is filled in but unreadable. Equal bounds pass.
        if (!o.MinLength.trimmed().isEmpty() && !o.MaxLength.trimmed().isEmpty()
            && *seconds(o.MinLength) > *seconds(o.MaxLength))
            return {fMaxLength, QStringLiteral("The longest length cannot be shorter than the shortest length")};
    }
    // A blank length fails here too, since empty text does not parse as a number.
    if (o.LongExtro && !seconds(o.ExtroLength))
        return {fExtroLength, QStringLiteral("The Extro length must be a number of seconds (such as 20)")};
    bool startOk = false, endOk = false;
    const qint64 start = o.RangeStart.trimmed().toLongLong(&startOk);
    const qint64 end = o.RangeEnd.trimmed().toLongLong(&endOk);
    // The carts are compared as numbers, so 20 comes before 100. The order is tested only when
    // both are whole numbers; a blank or non-numeric bound passes.
    if (startOk && endOk && start > end)
        return {fRange, QStringLiteral("The first cart of the range cannot come after the last")};
    return {};
}

} // namespace AudioSearchOptionsFN
