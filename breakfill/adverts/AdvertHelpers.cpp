/*
 * Small helpers for the advert code, many of them thin passes to the shared general, time and
 * error modules. Dates travel as a double serial whose whole part is the day, and are converted
 * only where they meet storage or text. The parsing helpers return false on bad input and give the
 * value through a reference. Rights and event logging go through the global directory, which may
 * be unset, so each of those helpers tests it first.
 */
#include "breakfill/adverts/AdvertHelpers.h"

#include "services/Globals.h"
#include "services/modDates.h"
#include "services/modErrors.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/IDirectoryEventLog.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace AdvertHelpers {

double RoundHalfEven(double value) { return cGeneralFunctions::RoundHalfEven(value); }
double Clamp(double value, double low, double high) { return cGeneralFunctions::Clamp(value, low, high); }
double Val(const QString& text) { return cGeneralFunctions::Val(text); }
bool IsEmptyValue(const QVariant& value) { return cGeneralFunctions::IsEmptyValue(value); }

// Stricter than a prefix parse: the whole trimmed text must be a number, so "12abc" fails. "inf"
// and "nan" parse as doubles, hence the finite test. Use number only when the result is true,
// since a failed parse overwrites it.
bool IsNumeric(const QString& text, double& number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    number = t.toDouble(&ok);
    return ok && std::isfinite(number);
}

int Weekday(qint32 day) { return cTimeFunctions::Weekday(day); }
double NowSerial() { return cTimeFunctions::NowDate(); }
// Dropping the fraction removes the time of day: 45000.75 becomes 45000.
double TodaySerial() { return std::floor(cTimeFunctions::NowDate()); }

QVariant ToStoredDate(double serial)
{
    return QVariant(cTimeFunctions::ToStoredDate(serial));
}

bool FromStoredDate(const QVariant& stored, double& serial)
{
    // Tested first because a Null would otherwise convert to 0 and pass for a real date. On
    // failure serial keeps its old value.
    if (!stored.isValid() || stored.isNull())
        return false;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    serial = cTimeFunctions::FromStoredDate(v);
    return true;
}

QString FormatTime(double seconds, int format) { return cTimeFunctions::FormatTime(seconds, format); }

// Follows the default locale, so the text is for display; ToIsoText and FromIsoText are the pair
// to use for text that must be read back.
QString ShortDate(double serial)
{
    return QLocale().toString(cTimeFunctions::DateToQDateTime(serial).date(), QLocale::ShortFormat);
}

void Trace(const QString& text, int level)
{
    cGeneralFunctions::Trace(text, level);
}

void ReportError(const QString& what, const QString& errorText, bool silent)
{
    modErrors::ReportProblem(what, errorText, silent);
}

void ReportProblem(const QString& what, const QString& errorText, bool silent)
{
    modErrors::ReportProblem(what, errorText, silent);
}

bool MayChangeAdvertSettings()
{
    const auto& directory = Globals().gDirectory;
    const auto user = directory ? directory->CurrentUser() : nullptr;
    // With no directory or no current user the answer is true, the reverse of CanEditCart, which
    // refuses in that case.
    return !user || user->UserRights().CanChangeAdvertSettings();
}

bool CanEditCart(const QString& cart, bool prompt)
{
    const auto& directory = Globals().gDirectory;
    const auto user = directory ? directory->CurrentUser() : nullptr;
    if (cart.isEmpty() || !user)
        return false;
    bool ok = false;
    const qint32 number = cGeneralFunctions::CLng(cGeneralFunctions::Val(cart), &ok);
    const bool allowed = ok && user->CartRights().CanEditCart(number);
    // Only a refusal of a given cart to a known user is shown; an empty cart or a missing user has
    // already returned false without a message, even with prompt set.
    if (!allowed && prompt)
        platform::Ui().MsgBox("You are not allowed to edit cart " + cart, platform::vbExclamation, AppTitle());
    return allowed;
}

bool LogEvent(qint32 category, qint32 eventType, const QString& action, const QString& area, qint32 success)
{
    const auto& directory = Globals().gDirectory;
    // Without a directory nothing is written, and false tells the caller so.
    if (!directory)
        return false;
    return directory->EventLog().WriteRecord(category, eventType, action, area, success, 0);
}

QString AppTitle()
{
    const QString title = cGeneralFunctions::AppTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QString ToIsoText(double serial)
{
    return modDates::DateTimeToISODate(cTimeFunctions::FromDate(serial));
}

bool FromIsoText(const QString& text, double& serial)
{
    bool ok = false;
    const tyDateTime when = cTimeFunctions::ParseISODate(text.trimmed(), &ok);
    if (!ok)
        return false;
    serial = cTimeFunctions::ToDate(when);
    return true;
}

QString NumberText(double value, int decimals)
{
    // The C locale's "." whatever the user's locale.
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point, so 100 with no decimals stays "100". With two
    // decimals, 2.5 goes from "2.50" to "2.5", and 3 from "3.00" to "3." and then "3".
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

} // namespace AdvertHelpers
