/*
 * Fills an hour's breaks with the adverts due and turns the result into advert log lines.
 * PlaceAdverts draws breaks at random and puts an advert where TestBreak finds no refusal; the
 * steps after it reorder the same vector of breaks in place, and HourLines writes out the finished
 * order. MoveTopAndTailFirst must run before SeparateNeighbours, which leaves the first advert
 * where it is. AppendTails comes after both, as it looks only at the first advert and adds a
 * second entry for it at the end.
 */
#include "breakfill/scheduling/BreakFilling.h"

#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/iScheduleCallback.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <algorithm>
#include <cmath>

namespace BreakFilling {

namespace {

const QString kDashes = QString(50, '-');
const QString kEquals = QString(50, '=');

// A null callback is allowed: the step then goes unannounced.
void task(iScheduleCallback* p, const QString& name)
{
    if (p)
        p->SetCurrentTaskName(name);
}

void percent(iScheduleCallback* p, int value)
{
    if (p)
        p->SetCurrentProcessProgressPercent(static_cast<qint16>(value));
}

} // namespace

QString RefusalText(Refusal reason)
{
    switch (reason) {
    case Refusal::SoftCollision: return "Soft Collision";
    case Refusal::HardCollision: return "Hard Collision";
    case Refusal::ContactCollision: return "Contact Collision";
    case Refusal::TailInBreak: return "Advert with Tail already in break";
    case Refusal::AdvertCollision: return "Advert Collision";
    case Refusal::WrongCategory: return "Wrong Category";
    case Refusal::None: break;
    }
    return {};
}

// Pads the reference with zeros to five digits, so 42 gives "00042-" and the title; a longer
// number is kept whole.
QString AdvertText(const cAdvert& advert)
{
    return QString("%1").arg(advert.Reference(), 5, 10, QChar('0')) + "-" + advert.ItemTitle();
}

QString ClockText(float seconds)
{
    return ScheduledLogFN::ClockText(seconds);
}

// One shared group bit is enough: groups 0110 and 0100 collide, 0110 and 1001 do not.
bool SoftCollide(const cAdvert& a, const cAdvert& b)
{
    quint32 softA = 0, hardA = 0, softB = 0, hardB = 0;
    a.CollisionBits(softA, hardA);
    b.CollisionBits(softB, hardB);
    return (softA & softB) != 0;
}

bool HardCollide(const cAdvert& a, const cAdvert& b)
{
    quint32 softA = 0, hardA = 0, softB = 0, hardB = 0;
    a.CollisionBits(softA, hardA);
    b.CollisionBits(softB, hardB);
    return (hardA & hardB) != 0;
}

void CollisionGroups(const cAdvert& a, quint32& soft, quint32& hard)
{
    a.CollisionBits(soft, hard);
}

// Serves callers that hold no collision groups: it works them out for the advert and for a copy of
// the break, then asks the overload below. The caller's break stays unchanged.
Refusal TestBreak(const tyBreak& b, const cAdvert& a, int pass)
{
    tyAdvertDue d;
    // A pointer without an owner: nothing is counted or deleted through it, so it is good only
    // while the caller's advert lives, here for this call.
    d.AdvertObject = std::shared_ptr<cAdvert>(std::shared_ptr<cAdvert>(), const_cast<cAdvert*>(&a));
    CollisionGroups(a, d.SoftGroups, d.HardGroups);
    tyBreak withGroups = b;
    for (tyBreakAdvert& e : withGroups.BreakAdverts)
        CollisionGroups(*e.AdvertObject, e.SoftGroups, e.HardGroups);
    return TestBreak(withGroups, d, pass);
}

// Compares the groups stored in due and in the break's entries, so both must be filled in before
// the call. The first rule broken, entry by entry, is the reason returned.
Refusal TestBreak(const tyBreak& b, const tyAdvertDue& due, int pass)
{
    const cAdvert& a = *due.AdvertObject;
    // A break category of 0 or below takes any advert. The test stands before the pass check, so
    // even a forced play keeps to the break's category.
    if (b.BreakCategory > 0 && b.BreakCategory != a.Category())
        return Refusal::WrongCategory;
    if (pass >= 3)
        return Refusal::None;
    for (const tyBreakAdvert& entry : b.BreakAdverts) {
        const cAdvert& x = *entry.AdvertObject;
        // Soft groups bar an advert in pass 1 only; pass 2 keeps all the other tests.
        if (pass == 1 && (due.SoftGroups & entry.SoftGroups) != 0)
            return Refusal::SoftCollision;
        if ((due.HardGroups & entry.HardGroups) != 0)
            return Refusal::HardCollision;
        // AppendTails adds the tail of the first advert only, so a break takes one such advert
        // unless pass 3 forces in another.
        if (a.UseTailAudio() && x.UseTailAudio())
            return Refusal::TailInBreak;
        // Only the newcomer's own permissions count.
        if (!a.AllowContactCollisions() && a.ContactReference() == x.ContactReference())
            return Refusal::ContactCollision;
        if (!a.AllowAdvertCollisions() && a.Reference() == x.Reference())
            return Refusal::AdvertCollision;
    }
    return Refusal::None;
}

// Passes are the outer loop, so each advert has had its try under the stricter rules before any is
// tried under looser ones. Untried holds the breaks the current advert may still draw; rotation
// holds those not drawn since it was last filled, and outlasting the advert it spreads the adverts
// over the breaks. A play that no pass can place is left out, and PlaysScheduled then stays below
// PlaysDue.
void PlaceAdverts(std::vector<tyBreak>& breaks, std::vector<tyAdvertDue>& due, bool forceFull,
                  IRandomSource& random, const ScheduleLog& log, iScheduleCallback* progress)
{
    const int passes = forceFull ? 3 : 2;
    const int n = static_cast<int>(breaks.size());
    std::vector<int> untried;
    std::vector<int> rotation; // kept across adverts and passes of the hour
    for (int pass = 1; pass <= passes; ++pass) {
        if (progress)
            task(progress, "Scheduling Adverts (Pass " + QString::number(pass) + ")");
        percent(progress, 10 * pass + 20);
        log.Diag(kDashes);
        if (log.Diagnostic)
            log.Diag("Start Pass " + QString::number(pass));
        for (tyAdvertDue& d : due) {
            const cAdvert& advert = *d.AdvertObject;
            // Worked out once in pass 1; later passes reuse the groups, and each entry placed
            // takes a copy.
            if (pass == 1)
                CollisionGroups(advert, d.SoftGroups, d.HardGroups);
            if (log.Diagnostic)
                log.Diag("Scheduling : " + AdvertText(advert) + " (" + QString::number(d.PlaysDue) + " plays requested)");
            untried.clear();
            // Fixed before the loop, as PlaysScheduled rises inside it. A later pass takes only
            // the plays still missing.
            const int toPlace = d.PlaysDue - d.PlaysScheduled;
            for (int play = 0; play < toPlace; ++play) {
                // Refilled only when used up, so an advert's next play draws from the breaks it
                // has not tried yet. Once all have been tried, the next play may draw any of them
                // again.
                if (untried.empty()) {
                    if (log.Diagnostic)
                        log.Diag("Building Tested Break String : " + QString::number(n) + " breaks");
                    for (int b = 1; b <= n; ++b)
                        untried.push_back(b);
                }
                bool placed = false;
                while (!untried.empty() && !placed) {
                    // Say there are breaks 1 to 3 and the last advert took 2, leaving 1 and 3
                    // here. If both refuse this advert, rotation runs empty and is refilled from
                    // untried with 2. Rotation so never holds a break missing from untried, and
                    // each draw shortens untried, which ends the loop.
                    if (rotation.empty()) {
                        log.Diag("Importing Tested Breaks String into Cyclic Break String");
                        rotation = untried;
                    }
                    const int length = static_cast<int>(rotation.size());
                    // With 4 breaks left, a random value of 0.6 gives floor(2.4) + 1 = 3. The
                    // clamp keeps a value of exactly 1 from reaching past the end.
                    int i = static_cast<int>(std::floor(random.Next() * length)) + 1;
                    i = std::clamp(i, 1, length);
                    const int b = rotation[static_cast<size_t>(i - 1)];
                    if (log.Diagnostic)
                        log.Diag("Chosen Break Index: " + QString::number(i) + "/" + QString::number(length) +
                                 " = Break No: " + QString::number(b));
                    tyBreak& brk = breaks[static_cast<size_t>(b - 1)];
                    Refusal reason = TestBreak(brk, d, pass);
                    if (reason == Refusal::None) {
                        tyBreakAdvert entry;
                        entry.AdvertObject = d.AdvertObject;
                        // Both lengths go along, as HourLines takes the second one for a tail
                        // entry.
                        entry.CartLength[0] = d.CartLength[0];
                        entry.CartLength[1] = d.CartLength[1];
                        entry.SoftGroups = d.SoftGroups;
                        entry.HardGroups = d.HardGroups;
                        brk.BreakAdverts.push_back(entry);
                        ++d.PlaysScheduled;
                        placed = true;
                        if (pass == 3 || log.Diagnostic) {
                            QString line = "-->" + AdvertText(advert) + " added to Break " + ClockText(brk.BreakTime);
                            if (pass == 3)
                                log.Always(line + " - FORCED");
                            else
                                log.Diag(line);
                        }
                    } else if (log.Diagnostic) {
                        log.Diag("-->" + AdvertText(advert) + " NOT added to Break " + ClockText(brk.BreakTime) +
                                 " - Reason : " + RefusalText(reason));
                    }
                    // Struck from both lists whether the advert was placed or refused.
                    untried.erase(std::remove(untried.begin(), untried.end(), b), untried.end());
                    rotation.erase(std::remove(rotation.begin(), rotation.end(), b), rotation.end());
                }
            }
        }
    }
}

void DumpBreaks(const std::vector<tyBreak>& breaks, const ScheduleLog& log)
{
    if (breaks.empty() || !log.Diagnostic)
        return;
    log.Diag(kEquals);
    for (const tyBreak& b : breaks) {
        log.Diag("Break : " + ClockText(b.BreakTime));
        for (const tyBreakAdvert& e : b.BreakAdverts)
            log.Diag("-->" + AdvertText(*e.AdvertObject) + (e.IsTail ? " (TAIL)" : ""));
        log.Diag("");
    }
    log.Diag(kEquals);
}

void MoveTopAndTailFirst(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress)
{
    log.Diag(kDashes);
    log.Diag("Check for 'Top-n-Tail' adverts to move to start of break");
    task(progress, "Checking for 'Top-n-Tail' adverts");
    percent(progress, 50);
    bool moved = false;
    for (tyBreak& b : breaks) {
        auto it = std::find_if(b.BreakAdverts.begin(), b.BreakAdverts.end(),
                               [](const tyBreakAdvert& e) { return e.AdvertObject->UseTailAudio(); });
        if (it != b.BreakAdverts.end() && it != b.BreakAdverts.begin()) {
            // Rotating keeps the order of the adverts passed over: A B T C becomes T A B C.
            std::rotate(b.BreakAdverts.begin(), it, it + 1);
            moved = true;
            log.Diag("Break : " + ClockText(b.BreakTime) + " Moved to Top: " + AdvertText(*b.BreakAdverts.front().AdvertObject));
        }
    }
    if (!moved)
        log.Diag("No 'Top-n-Tail' adverts to move");
    else
        DumpBreaks(breaks, log);
    percent(progress, 65);
}

// Walks each break comparing every advert with the one before it, in up to three cycles with
// looser rules each time. If the third cycle also runs out of moves, the break keeps the order
// reached.
void SeparateNeighbours(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress)
{
    log.Diag(kDashes);
    log.Diag("Separating any Adverts with Collisions");
    task(progress, "Separating any Adverts with Collisions");
    int number = 0;
    for (tyBreak& b : breaks) {
        ++number;
        if (log.Diagnostic)
            log.Diag("Start Checking Break " + ClockText(b.BreakTime) + " for internal collisions");
        auto& v = b.BreakAdverts;
        const int n = static_cast<int>(v.size());
        if (n >= 2) {
            for (int cycle = 1; cycle <= 3; ++cycle) {
                int i = 2;
                int m = 1;
                while (i <= n && m <= n) {
                    const cAdvert& cur = *v[static_cast<size_t>(i - 1)].AdvertObject;
                    const cAdvert& prev = *v[static_cast<size_t>(i - 2)].AdvertObject;
                    // Cycle 1 minds soft and hard groups, cycle 2 only hard ones, cycle 3 neither.
                    // The same contact or the same advert counts as a conflict in all three.
                    bool conflict = (cycle == 1 && SoftCollide(cur, prev)) || (cycle < 3 && HardCollide(cur, prev)) ||
                                    cur.ContactReference() == prev.ContactReference() ||
                                    cur.Reference() == prev.Reference();
                    if (!conflict) {
                        ++i;
                        // Limits the moves at the new position: with 5 adverts, position 3 gets
                        // three moves (m from 3 to 5), one for each advert from there on.
                        m = i;
                        if (log.Diagnostic)
                            log.Diag("Pass : " + QString::number(cycle) + " No Movement");
                    } else {
                        QString text = log.Diagnostic ? AdvertText(cur) : QString();
                        // Sends the current advert to the end and draws the later ones up, so A A
                        // B becomes A B A. Since i stays, the advert drawn up is tested next.
                        std::rotate(v.begin() + (i - 1), v.begin() + i, v.end());
                        ++m;
                        if (log.Diagnostic)
                            log.Diag("Pass : " + QString::number(cycle) + " Has Moved " + text);
                    }
                }
                // Past the end, no neighbours conflict under this cycle's rules. Otherwise the
                // next cycle starts again at position 2 with the order left by this one.
                if (i > n)
                    break;
            }
        }
        if (log.Diagnostic)
            log.Diag("Finish Checking Break " + QString::number(number) + " for internal collisions");
    }
    percent(progress, 75);
}

// To be run once on an hour's breaks: the first advert stays in place, so a second run would add
// another tail.
void AppendTails(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress)
{
    log.Diag(kDashes);
    log.Diag("Append any 'Top-n-Tail' audio to end of break");
    task(progress, "Appending any 'Top-n-Tail' audio");
    bool appended = false;
    for (tyBreak& b : breaks) {
        if (b.BreakAdverts.empty() || !b.BreakAdverts.front().AdvertObject->UseTailAudio())
            continue;
        // A copy, so the advert also keeps its place at the top. IsTail makes HourLines write the
        // second cart reference and length for it.
        tyBreakAdvert tail = b.BreakAdverts.front();
        tail.IsTail = true;
        b.BreakAdverts.push_back(tail);
        appended = true;
        log.Diag("Break : " + ClockText(b.BreakTime) + " Appended Tail Audio for : " + AdvertText(*tail.AdvertObject));
    }
    if (!appended)
        log.Diag("No 'Top-n-Tail' audio to append");
    else
        DumpBreaks(breaks, log);
    log.Diag(kDashes);
}

// Pads the position with zeros to four digits: advert 42 at position 7 gives "CBF42:", the hour
// and "-0007". A position above 9999 is written in full.
QString SchedulerReference(qint32 advertReference, const QString& hourIso, int position)
{
    QString ref;
    ref.reserve(24 + hourIso.size());
    ref += QLatin1String("CBF");
    ref += QString::number(advertReference);
    ref += QLatin1Char(':');
    ref += hourIso;
    ref += QLatin1Char('-');
    const QString digits = QString::number(position);
    if (digits.size() < 4)
        ref.append(QString(4 - digits.size(), QLatin1Char('0')));
    ref += digits;
    return ref;
}

QStringList HourLines(const std::vector<tyBreak>& breaks, const QString& hourIso, const QString& itemType)
{
    QStringList lines;
    // SchedulerReference's text, its hour's part made once for the hour.
    const QString hourPart = QLatin1Char(':') + hourIso + QLatin1Char('-');
    QString reference;
    for (const tyBreak& b : breaks) {
        // Counts from 1 again in each break, and a tail entry takes a number too.
        int position = 0;
        // The break's time as a line gives it, once for the break's lines.
        const QString time = cTimeFunctions::FormatTime(b.BreakTime, 2).left(8);
        for (const tyBreakAdvert& e : b.BreakAdverts) {
            const cAdvert& a = *e.AdvertObject;
            ++position;
            reference.truncate(0);
            reference += QLatin1String("CBF");
            reference += QString::number(a.Reference());
            reference += hourPart;
            // Writes the four digits straight into the buffer, 27 as 0, 0, 2, 7. The text must
            // stay the same as SchedulerReference gives, which serves the longer numbers.
            if (position >= 0 && position <= 9999) {
                const char16_t digits[4] = {char16_t(u'0' + position / 1000), char16_t(u'0' + position / 100 % 10),
                                            char16_t(u'0' + position / 10 % 10), char16_t(u'0' + position % 10)};
                reference.append(reinterpret_cast<const QChar*>(digits), 4);
            } else {
                reference = SchedulerReference(a.Reference(), hourIso, position);
            }
            lines << AdvertLog_FN::FormatAdvertLogFields(time, itemType, a.HDReference(e.IsTail ? 2 : 1), a.ItemTitle(),
                                                         reference, e.CartLength[e.IsTail ? 1 : 0], a.Notes());
        }
        // The blank line ends the break, and the viewer shows it as the empty row between breaks.
        // A break without adverts leaves no line at all.
        if (!b.BreakAdverts.empty())
            lines << QString();
    }
    return lines;
}

} // namespace BreakFilling
