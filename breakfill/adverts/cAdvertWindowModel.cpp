/*
 * Holds the state and rules behind an advert editing window: loading, checking and saving one
 * advert, plus two table models that edit its weekly plays and its collision groups. BeginLoad and
 * EndLoad bracket the filling of the window; after that the grids write straight into the cAdvert,
 * so Save only has to check and store it. Both grids keep a plain pointer to an advert they do not
 * own, which must stay alive until SetAdvert gives them another. Carts, contacts and stored names
 * come from the Globals() services, and each is tested for absence before use.
 */
#include "breakfill/adverts/cAdvertWindowModel.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IAudiowallSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QPalette>

namespace {

int say(const QString& text, int style) { return platform::Ui().MsgBox(text, style, AdvertHelpers::AppTitle()); }

const char* const kTitleAndContact = "You must enter an Item Title and select a Contact";

// One added to a text of decimal digits, without a limit on its length.
QString incremented(QString digits)
{
    // Works from the last digit backwards: a 9 becomes 0 and carries, and the first other digit
    // goes up by one and ends the work. "199" becomes "200". With "99" every digit carries, the
    // loop runs out and a 1 is put in front of "00", giving "100".
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
            continue;
        }
        digits[i] = QChar(digits[i].unicode() + 1);
        return digits;
    }
    return QLatin1Char('1') + digits;
}

bool isRangeLetter(const QString& s)
{
    if (s.size() != 1)
        return false;
    const ushort c = s[0].unicode();
    return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
}

// A 0 is not a play digit, so typing it into an hour cell clears the hour instead of storing "0".
bool isPlayDigit(const QString& s) { return s.size() == 1 && s[0] >= QLatin1Char('1') && s[0] <= QLatin1Char('9'); }

const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

} // namespace

// --- the window's state -------------------------------------------------------------------

cAdvertWindowModel::cAdvertWindowModel(QObject* parent) : QObject(parent) {}

// The loading mark goes up first, so MayWrite() is false while the window fills its fields and
// those changes cannot be written back as edits. The advert is shared with the caller, not copied:
// later edits show through the caller's pointer too.
void cAdvertWindowModel::BeginLoad(cAdvertPtr& advert)
{
    mLoading = true;
    if (!advert)
        advert = std::make_shared<cAdvert>();
    mAdvert = advert;
}

// Must follow every BeginLoad, or MayWrite() stays false. Filling the fields may have set the
// edited mark, so it is cleared here and listeners are told.
void cAdvertWindowModel::EndLoad()
{
    mLoading = false;
    BeenEdited(false);
}

void cAdvertWindowModel::BeenEdited(bool edited)
{
    mEdited = edited;
    emit EditedStateChanged(edited);
}

QString cAdvertWindowModel::HighestCart()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio ? audio->AudiowallSettings().HighestCart() : QString();
}

// Without an audio system no cart counts as valid. The trimmed copy only serves the test for
// blanks; the number check gets the text as typed.
bool cAdvertWindowModel::ValidCart(const QString& text)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio && !text.trimmed().isEmpty() && audio->IsValidCartNumber(text);
}

// Callers must go by found, not by the text: a reference the directory lacks still returns a
// readable label, and so does a missing directory. References of 0 and below mean no contact and
// give an empty text.
QString cAdvertWindowModel::ContactText(qint32 reference, bool& found)
{
    found = false;
    if (reference <= 0)
        return {};
    const auto& directory = Globals().gDirectory;
    const auto entry = directory ? directory->Entry(reference) : nullptr;
    if (!entry)
        return QStringLiteral("<Missing Contact>");
    found = true;
    QString text = entry->FullName();
    if (!entry->Company().isEmpty())
        text += QStringLiteral(" (") + entry->Company() + QLatin1Char(')');
    return text;
}

// Runs its checks in a fixed order and stops at the first refusal, so at most one field is
// reported at a time. Warnings about an expired advert or empty hours do not stop it. A successful
// save leaves the edited mark as it was; clearing it is up to the caller.
cAdvertWindowModel::SaveOutcome cAdvertWindowModel::Save(const SaveRequest& request)
{
    if (!mAdvert)
        return SaveOutcome::NoAdvert;
    // The window keeps every edit and puts the focus on the field a refusal is about.
    if (mAdvert->ItemTitle().isEmpty()) {
        say(QString::fromLatin1(kTitleAndContact), platform::vbInformation | platform::vbOKOnly);
        return SaveOutcome::MissingTitle;
    }
    if (mAdvert->ContactReference() == 0) {
        say(QString::fromLatin1(kTitleAndContact), platform::vbInformation | platform::vbOKOnly);
        return SaveOutcome::MissingContact;
    }
    // An invalid main cart can be accepted by the user, unlike an invalid tail cart below. The
    // second button, No, is the default, so a hasty Enter does not save.
    if (!ValidCart(mAdvert->HDReference(1))) {
        const int answer = say(QStringLiteral("Warning: You have not entered a valid cart number (from 1 to %1)\n\n"
                                              "Do you want to continue?")
                                   .arg(HighestCart()),
                               platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
        if (answer != platform::vbYes)
            return SaveOutcome::CartDeclined;
    }
    if (request.tailChecked && !ValidCart(mAdvert->HDReference(2))) {
        say(QStringLiteral("You must enter a valid 'Tail' cart number from 1 to %1").arg(HighestCart()),
            platform::vbExclamation | platform::vbOKOnly);
        return SaveOutcome::BadTailCart;
    }
    // The date check is optional: an empty function counts as passed. Save shows no message of its
    // own when it fails.
    if (request.checkDates && !request.checkDates())
        return SaveOutcome::BadDates;
    // A negative date, the default in SaveRequest, means no end was given, and such an advert
    // cannot have expired.
    if (request.end.Date >= 0 && cTimeFunctions::IsEarlier(request.end, cTimeFunctions::NowDateTime()))
        say(QStringLiteral("Warning: This advert has already expired"), platform::vbExclamation | platform::vbOKOnly);
    bool found = false;
    ContactText(mAdvert->ContactReference(), found);
    if (!found) {
        say(QStringLiteral("The Contact could not be found in the Directory"), platform::vbExclamation | platform::vbOKOnly);
        return SaveOutcome::ContactNotFound;
    }
    // Days count from 1 and hours from 0, and both loops stop at the first hour that holds
    // anything. Only hour cells are looked at: an advert with range totals alone still gets the
    // warning.
    bool anyHour = false;
    for (int d = 1; d <= cAdvert::kDays && !anyHour; ++d)
        for (int h = 0; h < cAdvert::kHours && !anyHour; ++h)
            anyHour = !mAdvert->RequestedPlays(d, h).isEmpty();
    if (!anyHour)
        say(QStringLiteral("Warning: You have not specified any hours for this advert to Play in"),
            platform::vbInformation | platform::vbOKOnly);
    const auto& db = Globals().gAdvertDatabase;
    if (!db || !db->SaveAdvert(mAdvert.get())) {
        // The database keeps quiet about a refused row; the window must not look saved.
        say(QStringLiteral("The Advert could not be saved in the database.\n\nYour changes are still in the window."),
            platform::vbExclamation | platform::vbOKOnly);
        BeenEdited(true);
        return SaveOutcome::DatabaseRefused;
    }
    return SaveOutcome::Saved;
}

// Returns false to keep the window open. Yes closes it only if Save returns Saved, so a declined
// cart or a refused row keeps the user's edits on screen. No lets it close without saving, but
// does not undo what was already written into the advert.
bool cAdvertWindowModel::QueryClose(const SaveRequest& request)
{
    if (!mEdited)
        return true;
    const int answer = say(QStringLiteral("Do you want to save this information?"), platform::vbYesNoCancel | platform::vbQuestion);
    if (answer == platform::vbCancel)
        return false;
    if (answer == platform::vbYes)
        return Save(request) == SaveOutcome::Saved;
    return true;
}

// Changes the loaded advert in place and makes no second object, so whoever shares the pointer
// sees the copy. Reference 0 stands for a record without a key. The window's own edited mark is
// not touched; nothing is stored until Save runs.
void cAdvertWindowModel::Duplicate()
{
    if (!mAdvert)
        return;
    mAdvert->SetReference(0);
    mAdvert->SetCreated(0);
    mAdvert->SetEdited(false);
    mAdvert->SetLastModified(0);
    mAdvert->SetItemTitle(DuplicateTitle(mAdvert->ItemTitle()));
}

QString cAdvertWindowModel::DuplicateTitle(const QString& title)
{
    const int blank = title.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return title + QStringLiteral(" 2");
    // The last word with its blank: read backwards it must start with a number other than
    // 0, and read forwards its number (0 when none) is the one counted up.
    const QString last = title.mid(blank);
    QString backwards;
    for (auto c = last.crbegin(); c != last.crend(); ++c)
        backwards += *c;
    // Reading backwards tests whether the word ends in a digit that can count. "Spot 9" gives "9 "
    // and goes on to become "Spot 10", and "Spot 10" gives "01 ", which is 1, and becomes "Spot
    // 11". "Spot 0" gives 0 and becomes "Spot 0 2".
    if (cGeneralFunctions::Val(backwards) == 0)
        return title + QStringLiteral(" 2");
    const QString word = last.mid(1);
    bool digits = !word.isEmpty();
    for (QChar c : word)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits) {
        // Plain digits count up exactly, however many there are.
        QString number = word;
        // Leading zeros are dropped before counting, so "Spot 007" becomes "Spot 8". The size test
        // keeps one digit.
        while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
            number.remove(0, 1);
        return title.left(blank + 1) + incremented(number);
    }
    // "+ 0.0" keeps a rounded -0.5 from reading "-0".
    const double next = cGeneralFunctions::RoundHalfEven(cGeneralFunctions::Val(last) + 1) + 0.0;
    return title.left(blank + 1) + QString::number(next, 'f', 0);
}

// --- the week grid ------------------------------------------------------------------------

cWeekGridModel::cWeekGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The painted cells belong to the advert shown before, so they are dropped inside the same reset.
// Null is allowed and leaves every cell empty.
void cWeekGridModel::SetAdvert(cAdvert* advert)
{
    beginResetModel();
    mAdvert = advert;
    mPaintedRanges.clear();
    endResetModel();
}

int cWeekGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cAdvert::kDays; }
int cWeekGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString cWeekGridModel::hourText(int day, int hour) const
{
    // Stored values that are neither a letter A to D nor a digit 1 to 9 show as empty, though the
    // advert still holds them.
    const QString v = mAdvert ? mAdvert->RequestedPlays(day, hour) : QString();
    return isRangeLetter(v) || isPlayDigit(v) ? v : QString();
}

// Grid positions count from 0, while the advert counts days and ranges from 1: row 0 is day 1, and
// column 24 is range 1, column 27 range 4. Hours count from 0 on both sides, so their column
// passes unchanged.
QString cWeekGridModel::CellText(int row, int column) const
{
    if (!mAdvert || row < 0 || row >= cAdvert::kDays || column < 0 || column >= kColumns)
        return {};
    if (!IsRangeColumn(column))
        return hourText(row + 1, column);
    const qint16 n = mAdvert->RequestedPlaysRange(row + 1, column - kHourColumns + 1);
    return n < 1 ? QString() : QString::number(n);
}

QVariant cWeekGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(r, c);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const QString t = CellText(r, c);
        // A range total turns yellow only if it was edited since SetAdvert and is not empty;
        // totals that came with the advert stay unpainted.
        if (IsRangeColumn(c))
            return mPaintedRanges.count({r, c}) && !t.isEmpty() ? QVariant(kYellow) : QVariant();
        if (isRangeLetter(t))
            return kYellow;
        if (isPlayDigit(t))
            return kGreen;
        return QApplication::palette().color(QPalette::Base);
    }
    default:
        return {};
    }
}

QVariant cWeekGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical) {
        static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        return section >= 0 && section < 7 ? QString::fromLatin1(days[section]) : QString();
    }
    if (section < kHourColumns)
        return QString::number(section);
    return QString(QChar('A' + section - kHourColumns));
}

// A selection must not mix hours and totals, as ApplyText treats the whole block by its first
// column. Begun on hour 20 and dragged to column 26 it ends at 23; begun on column 25 and dragged
// to 10 it ends at 24.
int cWeekGridModel::ClampEndColumn(int currentColumn, int endColumn)
{
    if (IsRangeColumn(currentColumn))
        return qBound(kHourColumns, endColumn, kColumns - 1);
    return qMin(endColumn, kHourColumns - 1);
}

int cWeekGridModel::FilterKey(int column, int key)
{
    // Enter and Escape pass through, so the editor can still be confirmed or left.
    if (key == 13 || key == 27)
        return key;
    // Range letters belong to hour cells only, where they are turned into capitals; over a total
    // the key is swallowed.
    if ((key >= 'a' && key <= 'd') || (key >= 'A' && key <= 'D'))
        return IsRangeColumn(column) ? 0 : QChar(key).toUpper().unicode();
    int k = key;
    return cGeneralFunctions::FilterNumericKey(k, 1);
}

QString cWeekGridModel::ApplyText(int row, int column, int endRow, int endColumn, const QString& text)
{
    if (!mAdvert)
        return {};
    // The selection may have been dragged up or to the left, so its corners are put in order
    // before the loops.
    const int r0 = qMin(row, endRow), r1 = qMax(row, endRow);
    const int c0 = qMin(column, endColumn), c1 = qMax(column, endColumn);
    QString shown;
    // The starting column decides for the whole block. ClampEndColumn has to be applied to the end
    // column first, or totals would be written to hour positions or the reverse.
    if (!IsRangeColumn(column)) {
        if (isRangeLetter(text))
            shown = text;
        else if (isPlayDigit(text))
            shown = text;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                mAdvert->SetRequestedPlays(r + 1, c, shown);
    } else {
        // Fractions are cut off and the value is bounded before it is narrowed to 16 bits, so a
        // huge number cannot wrap round. "2.7" stores 2, "300" stores 216, and zero, negative or
        // unreadable text stores 0, which shows as empty.
        const double value = std::floor(cGeneralFunctions::Val(text));
        qint16 n = 0;
        if (value > 0)
            n = qint16(qBound(1.0, value, double(kMaxRangePlays)));
        shown = n > 0 ? QString::number(n) : QString();
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                mAdvert->SetRequestedPlaysRange(r + 1, c - kHourColumns + 1, n);
                mPaintedRanges.insert({r, c});
            }
    }
    emit dataChanged(index(r0, c0), index(r1, c1));
    return shown;
}

// Judges the typed text, not the stored value, which ApplyText has already bounded. "300" over a
// total gives the message and "216". Nothing is written here: the caller has to put the corrected
// text back.
std::optional<cWeekGridModel::Correction> cWeekGridModel::LimitOnLeave(int column, const QString& text)
{
    const double value = cGeneralFunctions::Val(text);
    if (IsRangeColumn(column) && value > kMaxRangePlays)
        return Correction{QStringLiteral("You cannot have more than 216 plays per range"), QStringLiteral("216")};
    if (!IsRangeColumn(column) && value > kMaxHourPlays)
        return Correction{QStringLiteral("You cannot have more than 9 plays per hour"), QStringLiteral("9")};
    return std::nullopt;
}

// --- the collision grid -------------------------------------------------------------------

cCollisionGridModel::cCollisionGridModel(QObject* parent) : QAbstractTableModel(parent) { ReadNames(); }

// The list gets one entry per group even without a database. The names are then empty and
// RowShown() hides every row, while row and group numbers still match.
void cCollisionGridModel::ReadNames()
{
    beginResetModel();
    mNames.clear();
    const auto& db = Globals().gAdvertDatabase;
    for (int i = 1; i <= cAdvert::kCollisionGroups; ++i)
        mNames << (db ? db->CollisionName(i) : QString());
    endResetModel();
}

void cCollisionGridModel::SetAdvert(cAdvert* advert)
{
    beginResetModel();
    mAdvert = advert;
    endResetModel();
}

int cCollisionGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cAdvert::kCollisionGroups; }
int cCollisionGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant cCollisionGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int group = index.row() + 1;
    if (index.column() == colName) {
        if (role == Qt::DisplayRole)
            return mNames.value(index.row());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // Both ticks are read from one stored level, 1 for soft and 2 for hard, so a group can never
    // show both. Any other level shows neither.
    if (role == Qt::UserRole) {
        const qint32 level = mAdvert ? mAdvert->Collisions(group) : 0;
        return index.column() == colSoft ? level == 1 : level == 2;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant cCollisionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const names[] = {"Collision Name", "Soft", "Hard"};
    return section >= 0 && section < 3 ? QString::fromLatin1(names[section]) : QVariant();
}

// Refuses the name column and hidden groups, so an unnamed group cannot get a level through the
// grid.
bool cCollisionGridModel::Toggle(int row, int column)
{
    if (!mAdvert || row < 0 || row >= cAdvert::kCollisionGroups || column < colSoft || !RowShown(row))
        return false;
    const int group = row + 1;
    const qint32 wanted = column == colSoft ? 1 : 2;
    // A click on the set tick clears it, and a click on the other one moves it: level 1 with a
    // click on Hard becomes 2, and a second click makes it 0. Both cells are then refreshed, as
    // one change can alter the two.
    mAdvert->SetCollisions(group, mAdvert->Collisions(group) == wanted ? 0 : wanted);
    emit dataChanged(index(row, colSoft), index(row, colHard));
    return true;
}
