/*
 * Turns a settings string into a state, the state into a parameterised SQL query, and the query's
 * records into display rows handed to a callback. The settings string and the state convert both
 * ways, with the playout audio object supplying the cart range that a missing key stands for. A
 * run builds the query for the current moment, binds its dates by position, then filters by cart
 * in code rather than in SQL. Audio and directory are optional: without them the cells they would
 * fill stay blank. Nothing is kept between calls, as state and callbacks come from the caller.
 */
#include "breakfill/reports/AdvertsReportFN.h"

#include "services/modCommandLine.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace AdvertsReportFN {

namespace {

// A float moves in steps of 1/128 second at this size, so this is held as about 86399.992 and
// stays below 86400, where the next day would begin.
constexpr float kEndOfDay = 86399.99f;

// Val, then rounded as a whole number is (halves to the even neighbour).
qint32 WholeNumber(const QString& text)
{
    bool ok = true;
    const qint32 n = cGeneralFunctions::CLng(cGeneralFunctions::Val(text), &ok);
    // Text that does not fit a whole number counts as 0, which the callers read as "not given".
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    return ok ? n : 0;
}

tyDateTime Yesterday(float seconds)
{
    // The floor drops the time of day before the day is taken off: a serial of 45000.75 becomes
    // 45000, then 44999, and the seconds passed in set the new time.
    return cTimeFunctions::MakeDateTime(static_cast<qint32>(std::floor(cTimeFunctions::NowDate())) - 1, seconds);
}

double AsDate(const tyDateTime& t)
{
    return cTimeFunctions::ToDate(t);
}

bool IsEmptyField(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

State DefaultState(const IPlayoutSystemAudio* audio)
{
    State s;
    // Without audio both cart bounds stay empty; the date range is set either way.
    if (audio) {
        s.CartStart = audio->FirstCart();
        s.CartEnd = audio->LastCart();
    }
    s.RangeStart = Yesterday(0);
    s.RangeEnd = Yesterday(kEndOfDay);
    return s;
}

QString GetSettings(const State& state, const IPlayoutSystemAudio* audio)
{
    const QString first = audio ? audio->FirstCart() : QString();
    const QString last = audio ? audio->LastCart() : QString();
    QString text;
    const QString start = state.CartStart.trimmed();
    const QString end = state.CartEnd.trimmed();
    // A bound equal to the end of the audiowall's range is left out, and SetSettings fills a
    // missing one from the audio object it is given. Stored settings for the whole range therefore
    // follow the range when it changes.
    if (!start.isEmpty() && start != first)
        text = cGeneralFunctions::SetNamedValue(text, "HDStart", start);
    if (!end.isEmpty() && end != last)
        text = cGeneralFunctions::SetNamedValue(text, "HDEnd", end);
    // A fixed period and a date range exclude each other in the text. Code 0 is not written,
    // because a missing key reads back as 0 and so selects the dates.
    if (state.AvailableFixed != 0) {
        text = cGeneralFunctions::SetNamedValue(text, "AvailableFixed", QString::number(state.AvailableFixed));
    } else {
        text = cGeneralFunctions::SetNamedValue(text, "StartD", QString::number(state.RangeStart.Date));
        text = cGeneralFunctions::SetNamedValue(text, "StartT", cTimeFunctions::FormatTime(state.RangeStart.Time, 12));
        text = cGeneralFunctions::SetNamedValue(text, "EndD", QString::number(state.RangeEnd.Date));
        text = cGeneralFunctions::SetNamedValue(text, "EndT", cTimeFunctions::FormatTime(state.RangeEnd.Time, 12));
    }
    return text;
}

void SetSettings(State& state, const QString& settings, const IPlayoutSystemAudio* audio)
{
    state.CartStart = GetCommandLineParameter(settings, "HDStart").trimmed();
    if (state.CartStart.isEmpty() && audio)
        state.CartStart = audio->FirstCart();
    state.CartEnd = GetCommandLineParameter(settings, "HDEnd").trimmed();
    if (state.CartEnd.isEmpty() && audio)
        state.CartEnd = audio->LastCart();
    state.AvailableFixed = WholeNumber(GetCommandLineParameter(settings, "AvailableFixed"));
    // The four fixed codes need no dates, so RangeStart and RangeEnd keep what the state already
    // held.
    if (state.AvailableFixed == avAll || state.AvailableFixed == avOnAir || state.AvailableFixed == avDueSoon
        || state.AvailableFixed == avOld)
        return;
    // A day below 1, which is also what unreadable text gives, falls back to yesterday at 00:00.
    // The start time is then ignored, since it means nothing without its day.
    const qint32 startDay = WholeNumber(GetCommandLineParameter(settings, "StartD"));
    state.RangeStart = startDay < 1 ? Yesterday(0)
                                    : cTimeFunctions::MakeDateTime(startDay, cGeneralFunctions::TimeTextToSeconds(
                                                                                 GetCommandLineParameter(settings, "StartT"), 12));
    const qint32 endDay = WholeNumber(GetCommandLineParameter(settings, "EndD"));
    state.RangeEnd = endDay < 1 ? Yesterday(kEndOfDay)
                                : cTimeFunctions::MakeDateTime(endDay, cGeneralFunctions::TimeTextToSeconds(
                                                                           GetCommandLineParameter(settings, "EndT"), 12));
}

// The question marks in the text and the entries of Dates must agree in number and order, because
// Run binds them by position. The outer join keeps adverts whose category has no matching record;
// an inner join would drop them from the report.
Query BuildQuery(const State& state, double now)
{
    Query q;
    q.Text = QStringLiteral(
        "SELECT [Adverts].[Reference],[Adverts].[ContactReference],[Adverts].[Category],[AdvertCategories].[Description],"
        "[Adverts].[HDReference1],[Adverts].[HDReference2],[Adverts].[ItemTitle],[Adverts].[StartDate],[Adverts].[EndDate]"
        " FROM [Adverts] LEFT OUTER JOIN [AdvertCategories] ON [Adverts].[Category]=[AdvertCategories].[ItemNumber] WHERE");
    const double d = cTimeFunctions::ToStoredDate(now);
    // A comparison with a null date is not true in SQL, so an advert lacking a date that the
    // chosen condition tests is left out. avAll tests no date and still lists it.
    switch (state.AvailableFixed) {
    case avAll: q.Text += " [Adverts].[Reference]>0"; break;
    case avOnAir: q.Text += " ([StartDate]<=? AND [EndDate]>=?)"; q.Dates = {d, d}; break;
    case avDueSoon: q.Text += " ([StartDate]>?)"; q.Dates = {d}; break;
    case avOld: q.Text += " ([EndDate]<?)"; q.Dates = {d}; break;
    default:
        q.Text += " ([StartDate]<=? AND [EndDate]>=?)";
        // This is an overlap test, so the range's end is bound first, against the advert's start.
        // For a range of days 10 to 12, an advert running 5 to 10 is listed and one running 13 to
        // 20 is not.
        q.Dates = {cTimeFunctions::ToStoredDate(AsDate(state.RangeEnd)), cTimeFunctions::ToStoredDate(AsDate(state.RangeStart))};
        break;
    }
    q.Text += " ORDER BY [Adverts].[Reference]";
    return q;
}

bool Run(const QSqlDatabase& db, const State& state, const IPlayoutSystemAudio* audio,
         const IDirectory* directory, const std::function<bool(qint64 count)>& BeforeRow,
         const std::function<void(const Row&)>& Add, QString* Error)
{
    const Query query = BuildQuery(state, cTimeFunctions::NowDate());
    QSqlQuery q(db);
    // The records are read once from first to last, so the driver need not keep earlier ones.
    q.setForwardOnly(true);
    bool ok = q.prepare(platform::StationSqlDialect::For(db).Sql(query.Text));
    for (double d : query.Dates)
        q.addBindValue(d);
    // A failed prepare skips exec, and lastError then holds the reason from whichever of the two
    // failed.
    if (!ok || !q.exec()) {
        if (Error)
            *Error = q.lastError().text();
        return false;
    }
    qint64 count = 0;
    while (q.next()) {
        // The count rises before the cart filter, so it covers records that are then skipped and
        // can exceed the rows listed. A stop from the callback leaves the loop but still returns
        // true; rows already handed to Add stay with the caller.
        if (BeforeRow && !BeforeRow(++count))
            break;
        const QSqlRecord r = q.record();
        const QVariant main = r.value("HDReference1");
        const QString mainCart = IsEmptyField(main) ? QString() : main.toString().trimmed();
        // Only an advert with a main cart can be filtered out. One without a cart is listed
        // whatever the range, as is every advert when there is no audio.
        if (!mainCart.isEmpty() && audio && !audio->CartInRange(mainCart, state.CartStart, state.CartEnd))
            continue;
        Row row;
        row.Reference = r.value("Reference").toInt();
        // The length is looked up only for a cart whose numeric value is above 0; otherwise, or
        // when no item comes back, the cell stays blank.
        if (!mainCart.isEmpty() && cGeneralFunctions::Val(mainCart) > 0 && audio) {
            if (auto item = audio->HardDiskItem(mainCart, 3))
                row.Length = cTimeFunctions::FormatTime(item->PlayLength(1), 2);
        }
        const QVariant category = r.value("Category");
        // A null category means held. A category number without a description, as the outer join
        // gives for an unmatched one, shows as unknown instead.
        if (category.isNull())
            row.Category = QStringLiteral("<Held>");
        else {
            row.Category = r.value("Description").toString();
            if (row.Category.isEmpty())
                row.Category = QStringLiteral("<Unknown>");
        }
        const QVariant contact = r.value("ContactReference");
        if (!contact.isNull()) {
            row.ContactReference = contact.toInt();
            QString name, company;
            // The client cell needs a company: a contact found with a name but no company leaves
            // it blank, though ContactReference is still set.
            if (directory && directory->LookupContact(row.ContactReference, name, company) && !company.isEmpty())
                row.Client = name + " (" + company + ")";
        }
        row.Title = r.value("ItemTitle").isNull() ? QString() : r.value("ItemTitle").toString();
        row.Carts = mainCart;
        const QString tail = r.value("HDReference2").isNull() ? QString() : r.value("HDReference2").toString().trimmed();
        // CartsOfCell splits on this exact separator, so the two must change together.
        if (tail > QString())
            row.Carts += " + " + tail;
        const QVariant from = r.value("StartDate"), to = r.value("EndDate");
        // Both dates must be present; with one missing the cell stays blank rather than showing
        // half a period.
        if (!from.isNull() && !to.isNull()) {
            auto shown = [](const QVariant& v) {
                return cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(cTimeFunctions::FromStoredDate(v.toDouble())),
                                                  QStringLiteral("ddddd"));
            };
            row.Dates = shown(from) + "->" + shown(to);
        }
        Add(row);
    }
    return true;
}

// Undoes the joining done in Run: "1234 + 5678" gives two carts and "1234" gives one. An empty
// cell splits into one empty part, which is dropped, so the list is empty.
QStringList CartsOfCell(const QString& cell)
{
    QStringList carts;
    for (const QString& part : cell.split(QStringLiteral(" + "))) {
        const QString cart = part.trimmed();
        if (!cart.isEmpty())
            carts << cart;
    }
    return carts;
}

} // namespace AdvertsReportFN
