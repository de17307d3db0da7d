/*
 * Keeps the timing texts and the values of the current item in step. Typed texts, set buttons and
 * nudges all enter through SetText(), which stores a limited value, shows what was stored and lets
 * adjust() push or pull the neighbouring points. MarkerChanged() brings values the other way, from
 * the editor's markers into the item and the texts. IgnoreChanges marks texts that are only being
 * shown, AdjustingTimings keeps adjust() from starting itself again, and UpdateInhibited holds
 * back marker updates while two points are written.
 */
#include "breakfill/cart_editor/cFluvoTimings.h"

#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <algorithm>

namespace {

constexpr int kFormatTiming = 11;
constexpr int kFormatDuration = 12;
constexpr double kLoopGap = 0.02;
// The same floor as the preview player's earliest loop start in cFluvoEditTransport; with a lower
// one here, the player would loop from a later place than the item says.
constexpr double kLowestLoopStart = 4.5;
constexpr double kLowestLoopEnd = 5.5;

// Held within the range; on a cart too short for the lowest value the audio's end wins, so
// no point ever lies past the audio.
double limit(double v, double lowest, double highest)
{
    if (lowest > highest)
        return highest;
    return cGeneralFunctions::Clamp(v, lowest, highest);
}

QString timeText(double seconds) { return cTimeFunctions::FormatTime(seconds, 1); }

} // namespace

cFluvoTimings::cFluvoTimings(std::function<IHardDiskItem*()> item) : mItem(std::move(item))
{
    for (int f = 0; f < tfCount; ++f)
        mTexts[f] = EmptyText(enField(f));
}

QString cFluvoTimings::EmptyText(enField field)
{
    return IsCopyrightField(field) ? QString("00:00:00") : QString("00:00:00.00");
}

double cFluvoTimings::value(enField field) const
{
    const IHardDiskItem* item = mItem();
    if (!item)
        return 0;
    switch (field) {
    case tfIntroStart: return item->IntroStart(1);
    case tfIntroMid: return item->IntroMid(1);
    case tfIntroEnd: return item->IntroEnd(1);
    case tfHookStart: return item->HookStart(1);
    case tfHookEnd: return item->HookEnd(1);
    case tfExtro: return item->Extro(1);
    case tfLoopStart: return item->LoopStart();
    case tfLoopEnd: return item->LoopEnd();
    case tfCopyrightMusic: return item->CopyrightMusicDuration();
    case tfCopyrightTotal: return item->CopyrightTotalDuration();
    default: return 0;
    }
}

void cFluvoTimings::store(enField field, double seconds)
{
    IHardDiskItem* item = mItem();
    if (!item)
        return;
    const float v = float(seconds);
    switch (field) {
    case tfIntroStart: item->SetIntroStart(1, v); break;
    case tfIntroMid: item->SetIntroMid(1, v); break;
    case tfIntroEnd: item->SetIntroEnd(1, v); break;
    case tfHookStart: item->SetHookStart(1, v); break;
    case tfHookEnd: item->SetHookEnd(1, v); break;
    case tfExtro: item->SetExtro(1, v); break;
    case tfLoopStart: item->SetLoopStart(v); break;
    case tfLoopEnd: item->SetLoopEnd(v); break;
    case tfCopyrightMusic: item->SetCopyrightMusicDuration(v); break;
    case tfCopyrightTotal: item->SetCopyrightTotalDuration(v); break;
    default: break;
    }
}

void cFluvoTimings::show(enField field, const QString& text)
{
    // Kept before the callback runs, so a listener that reads the texts finds the new one;
    // adjust() copies from here too.
    mTexts[field] = text;
    if (OnTextShown)
        OnTextShown(field, text);
}

void cFluvoTimings::edited()
{
    if (OnTextEdited)
        OnTextEdited();
}

void cFluvoTimings::UpdateMarkers()
{
    if (UpdateInhibited)
        return;
    if (OnUpdateMarkers)
        OnUpdateMarkers();
}

void cFluvoTimings::ShowValues()
{
    // The earlier flag is restored rather than cleared, so a caller that was already ignoring
    // changes still is afterwards. While it is set, a listener that answers OnTextShown with
    // SetText() changes only the text, not the item.
    const bool was = IgnoreChanges;
    IgnoreChanges = true;
    const IHardDiskItem* item = mItem();
    for (int f = 0; f < tfCount; ++f) {
        const enField field = enField(f);
        if (!IsCopyrightField(field)) {
            show(field, timeText(value(field)));
            continue;
        }
        // A duration not given shows the cart's play length, ready to be ticked.
        const double v = value(field) > 0 || !item ? value(field) : std::max(0.0f, item->PlayLength(1));
        show(field, cTimeFunctions::FormatTime(v, 2));
    }
    IgnoreChanges = was;
}

// Replaces the typed text by what the item holds after limiting: 500 s typed as an extro in a cart
// ending at 200 s comes back as 200 s. SetText() gets here only with IgnoreChanges off, so
// clearing it at the end loses nothing.
void cFluvoTimings::writeBack(enField field)
{
    IgnoreChanges = true;
    show(field, timeText(value(field)));
    IgnoreChanges = false;
}

void cFluvoTimings::SetText(enField field, const QString& text)
{
    show(field, text);
    if (IgnoreChanges)
        return;
    // Reported before the checks below, so a text that is incomplete or has no item to go to still
    // counts as an edit.
    edited();
    IHardDiskItem* item = mItem();
    if (!item)
        return;
    if (IsCopyrightField(field)) {
        const bool ticked = field == tfCopyrightMusic ? CopyrightMusicTicked : CopyrightTotalTicked;
        if (!ticked)
            store(field, 0);
        else if (!text.contains('_'))
            store(field, cGeneralFunctions::TimeTextToSeconds(text, kFormatDuration));
        return;
    }
    if (text.contains('_'))
        return;
    const double typed = cGeneralFunctions::TimeTextToSeconds(text, kFormatTiming);
    if (field == tfLoopStart || field == tfLoopEnd) {
        // Unticked, the typed time is dropped and the point cleared. Clearing the loop end also
        // clears the start: with a start of 30 and an end of 0, adjust() copies the end's text to
        // the start, which is stored as 0 in turn.
        if (!LoopTicked) {
            store(field, 0);
        } else if (field == tfLoopStart) {
            item->SetLoopStart(float(typed));
            item->SetLoopStart(float(limit(item->LoopStart(), kLowestLoopStart, item->Length())));
            // A start moved past the end pushes the end along: a start of 30 with an end of 20
            // gives an end of 30.02.
            item->SetLoopEnd(float(std::max(double(item->LoopEnd()), double(item->LoopStart()) + kLoopGap)));
        } else {
            item->SetLoopEnd(float(typed));
            item->SetLoopEnd(float(std::max(double(item->LoopStart()) + kLoopGap, double(item->LoopEnd()))));
            // The limit to the audio comes after the gap, so the audio's end has the last word.
            // With a start of 30, a typed 10 becomes 30.02; with the cart ending at 200, a typed
            // 250 becomes 200.
            item->SetLoopEnd(float(limit(item->LoopEnd(), kLowestLoopEnd, item->EndPoint(1))));
        }
    } else {
        store(field, limit(typed, 0, item->EndPoint(1)));
    }
    writeBack(field);
    // Calls made by adjust() end here, so only the outermost one adjusts the neighbours and
    // updates the markers, once all points are settled.
    if (AdjustingTimings)
        return;
    AdjustingTimings = true;
    adjust(field);
    AdjustingTimings = false;
    UpdateMarkers();
}

void cFluvoTimings::adjust(enField field)
{
    // Each check sees the values the one before left; equal values never move anything.
    auto later = [this](enField a, enField b) { return value(a) > value(b); };
    auto copy = [this](enField target, enField source) { SetText(target, mTexts[source]); };
    switch (field) {
    case tfIntroStart:
    case tfIntroMid:
        // The order matters, as the extro is compared with the intro end just moved. A start of 15
        // with an end of 10 and an extro of 12 leaves all three at 15. Start and mid are not held
        // in order against each other.
        if (later(field, tfIntroEnd))
            copy(tfIntroEnd, field);
        if (later(tfIntroEnd, tfExtro))
            copy(tfExtro, tfIntroEnd);
        break;
    case tfIntroEnd:
        if (later(tfIntroStart, tfIntroEnd))
            copy(tfIntroStart, tfIntroEnd);
        if (later(tfIntroMid, tfIntroEnd))
            copy(tfIntroMid, tfIntroEnd);
        if (later(tfIntroEnd, tfExtro))
            copy(tfExtro, tfIntroEnd);
        break;
    case tfExtro:
        // Here the push runs backwards: the extro pulls the intro end back first, then start and
        // mid are checked against that new end.
        if (later(tfIntroEnd, tfExtro))
            copy(tfIntroEnd, tfExtro);
        if (later(tfIntroStart, tfIntroEnd))
            copy(tfIntroStart, tfIntroEnd);
        if (later(tfIntroMid, tfIntroEnd))
            copy(tfIntroMid, tfIntroEnd);
        break;
    case tfHookStart:
        if (later(tfHookStart, tfHookEnd))
            copy(tfHookEnd, tfHookStart);
        break;
    case tfHookEnd:
        if (later(tfHookStart, tfHookEnd))
            copy(tfHookStart, tfHookEnd);
        break;
    case tfLoopStart:
        if (later(tfLoopStart, tfLoopEnd))
            copy(tfLoopEnd, tfLoopStart);
        break;
    case tfLoopEnd:
        if (later(tfLoopStart, tfLoopEnd))
            copy(tfLoopStart, tfLoopEnd);
        break;
    default: break;
    }
}

// Returns nothing when the button wrote its point. For the two loop buttons pressed while idle it
// may instead return a position 20 s before the stored point, not below 0, and write nothing: a
// loop start of 30 gives 10.
std::optional<double> cFluvoTimings::PressSetButton(enMarkerButton button, const tyPositions& p)
{
    auto write = [this](enField field, double seconds) { SetText(field, timeText(seconds)); };
    auto startButton = [&](enField start, enField end) {
        if (p.SelectionStart != p.SelectionEnd) {
            // SetText() would update the markers after the first write, with the pair half set.
            // Moving an intro of 5 to 10 s to a selection of 20 to 30 s passes through 20 to 20,
            // so the update waits until both are written.
            UpdateInhibited = true;
            write(start, p.SelectionStart);
            write(end, p.SelectionEnd);
            UpdateInhibited = false;
            UpdateMarkers();
        } else {
            write(start, p.Position);
        }
    };
    const IHardDiskItem* item = mItem();
    switch (button) {
    case mbIntroStart: startButton(tfIntroStart, tfIntroEnd); break;
    case mbHookStart: startButton(tfHookStart, tfHookEnd); break;
    case mbIntroMid: write(tfIntroMid, p.Position); break;
    case mbIntroEnd: write(tfIntroEnd, p.Position); break;
    case mbHookEnd: write(tfHookEnd, p.Position); break;
    case mbExtro: write(tfExtro, p.Position); break;
    case mbLoopStart:
        // Idle at the very start: hear the loop start instead of setting it.
        if (p.Idle && p.SelectionStart == 0 && p.SelectionEnd == 0)
            return std::max(0.0, (item ? double(item->LoopStart()) : 0.0) - 20.0);
        startButton(tfLoopStart, tfLoopEnd);
        break;
    case mbLoopEnd:
        // Unlike the loop start, only the selection's start is tested here; its end may be
        // anything.
        if (p.Idle && p.SelectionStart == 0)
            return std::max(0.0, (item ? double(item->LoopEnd()) : 0.0) - 20.0);
        write(tfLoopEnd, p.Position);
        break;
    }
    return std::nullopt;
}

double cFluvoTimings::NudgeStep(int shift)
{
    if (shift & ssShift)
        return kStepShift;
    if (shift & ssCtrl)
        return kStepCtrl;
    return kStepPlain;
}

double cFluvoTimings::PointValue(int index) const
{
    if (index < 2 || index > 7)
        return 0;
    return value(FieldOfIndex(index));
}

std::optional<double> cFluvoTimings::NudgeEarlier(int index, int shift)
{
    if (!mItem() || index < 2 || index > 7)
        return std::nullopt;
    const double marker = PointValue(index);
    if (marker <= 0)
        return std::nullopt;
    SetText(FieldOfIndex(index), timeText(std::max(0.0, marker - NudgeStep(shift))));
    // Read back from the item, since SetText() may have limited or rounded the value asked for.
    return PointValue(index);
}

std::optional<double> cFluvoTimings::NudgeLater(int index, int shift)
{
    const IHardDiskItem* item = mItem();
    if (!item || index < 2 || index > 7)
        return std::nullopt;
    const double end = item->EndPoint(1);
    const double marker = PointValue(index);
    // A point at or past the end cannot go later; one just before it is stopped at the end by the
    // min below.
    if (!(marker < end))
        return std::nullopt;
    SetText(FieldOfIndex(index), timeText(std::min(marker + NudgeStep(shift), end)));
    return PointValue(index);
}

double cFluvoTimings::PlayCue(int index) const
{
    const IHardDiskItem* item = mItem();
    if (!item)
        return 0;
    if (index != 7)
        return PointValue(index);
    // An extro at the very end is heard from well before it.
    const double extro = item->Extro(1);
    // The same rule as PlayEnding() in cFluvoEditTransport, so the two should be changed together.
    // With the end at 200, an extro at 180 gives 178 and one at 199.95 gives 184.95.
    return float(double(item->EndPoint(1)) - 0.1) <= extro ? extro - 15 : extro - 2;
}

std::pair<double, double> cFluvoTimings::PlaySection(int index) const
{
    const IHardDiskItem* item = mItem();
    if (!item)
        return {0, 0};
    if (index >= 2 && index <= 4)
        return {item->IntroStart(1), item->IntroEnd(1)};
    if (index == 5 || index == 6)
        return {item->HookStart(1), item->HookEnd(1)};
    return {item->Extro(1), item->EndPoint(1)};
}

void cFluvoTimings::MarkerChanged(qint32 number, platform::IEditorMarkers& markers,
                                  platform::IEditorPositions& positions, qint32 audioMode)
{
    if (IgnoreChanges || audioMode != 3)
        return;
    IHardDiskItem* item = mItem();
    platform::EditorMarker* m = markers.Select(number) ? markers.Selected() : nullptr;
    if (!item || !m) {
        edited();
        return;
    }
    const qint64 start = std::clamp<qint64>(m->Start, 0, positions.TotalSamples());
    const qint64 length = std::clamp<qint64>(m->Length, 0, positions.TotalSamples());
    const double s = double(positions.SamplesToMs(start)) / 1000.0;
    const double l = double(positions.SamplesToMs(length)) / 1000.0;
    std::pair<enField, enField> shown{tfCount, tfCount};
    // The number read from the marker's name chooses the points; any number outside 1 to 5 stores
    // nothing, yet is still reported as an edit.
    switch (qint32(cGeneralFunctions::Val(m->Name))) {
    case 1:
        item->SetIntroStart(1, float(s));
        // A marker has a start and a length, so 5 s with a length of 10 s ends the intro at 15 s.
        // The item is written directly and not through SetText(), so neither adjust() nor a marker
        // update follows from the marker's own change.
        item->SetIntroEnd(1, float(double(item->IntroStart(1)) + l));
        shown = {tfIntroStart, tfIntroEnd};
        break;
    case 2:
        item->SetIntroMid(1, float(s));
        shown = {tfIntroMid, tfCount};
        break;
    case 3:
        item->SetExtro(1, float(s));
        shown = {tfExtro, tfCount};
        break;
    case 4:
        item->SetHookStart(1, float(s));
        item->SetHookEnd(1, float(double(item->HookStart(1)) + l));
        shown = {tfHookStart, tfHookEnd};
        break;
    case 5:
        item->SetLoopStart(float(s));
        item->SetLoopEnd(float(double(item->LoopStart()) + l));
        shown = {tfLoopStart, tfLoopEnd};
        break;
    default: break;
    }
    // Without the flag, a listener passing the shown text back to SetText() would store it again
    // and move the neighbours.
    IgnoreChanges = true;
    for (enField f : {shown.first, shown.second})
        if (f != tfCount)
            show(f, timeText(value(f)));
    IgnoreChanges = false;
    edited();
}
