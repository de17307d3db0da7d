/*
 * Turns a cart item's timing values into editor markers, overview bands and section names, and
 * decides which zoom and audio buttons are usable. The functions keep no changing state of their
 * own: they work on the editor and item passed in, and the marker functions also move the editor's
 * marker selection. Item times are seconds while editor positions are samples, so samplesOf joins
 * the two by way of whole milliseconds. AddTimingMarkers only creates markers at zero, and
 * UpdateMarkers has to run afterwards to place and colour them. CorrectLength belongs before
 * LimitTimingValues, which clamps against the length stored in the item.
 */
#include "breakfill/cart_editor/FluvoEditAudioFN.h"

#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace FluvoEditAudioFN {

namespace {

// Rounds to a whole millisecond before converting, so marker positions fall on millisecond steps:
// 0.0625 s is 62.5 ms and becomes 62 ms, the even neighbour.
qint64 samplesOf(platform::IAudioEditor& editor, float seconds)
{
    return editor.Positions().MsToSamples(MillisecondsOf(double(seconds)));
}

// The first marker whose name has the number, or 0.
qint32 findMarker(platform::IEditorMarkers& markers, int number)
{
    // Marker numbers start at 1 and include Count(). Select() changes the editor's current marker,
    // so Selected() is read only after it succeeds, and a marker that is found stays selected on
    // return.
    for (qint32 i = 1; i <= markers.Count(); ++i)
        if (markers.Select(i) && markers.Selected()->Name.toInt() == number)
            return i;
    return 0;
}

// Markers are recognised by the number in Name, not by the label. A wanted marker is added only
// when missing, at position 0 with no length, and UpdateMarkers places it later. An unwanted one
// is removed together with any duplicates of the same number.
void keepMarker(platform::IEditorMarkers& markers, int number, bool wanted, const char* label)
{
    if (wanted) {
        if (!findMarker(markers, number))
            markers.Add(0, 0, label, QString::number(number));
        return;
    }
    for (qint32 i = 1; i <= markers.Count();) {
        if (markers.Select(i) && markers.Selected()->Name.toInt() == number)
            markers.DeleteSelected(); // the next one moves into this number
        else
            ++i;
    }
}

} // namespace

quint32 IntroMidColour() { return cGeneralFunctions::OleColourToRGB(kGreen); }

void AddTimingMarkers(platform::IAudioEditor& editor, bool introMidEnabled)
{
    platform::IEditorMarkers& m = editor.Markers();
    // Deleting renumbers the remaining markers, so number 1 is always the next to go. Testing
    // Select(1) as well ends the loop if the selection fails, where Count() alone would keep it
    // running for ever.
    while (m.Count() > 0 && m.Select(1))
        m.DeleteSelected();
    m.Add(0, 0, "Intro", "1");
    if (introMidEnabled)
        m.Add(0, 0, "IntroMid", "2");
    m.Add(0, 0, "Extro", "3");
}

// Works in two passes: the first makes the set of markers right, the second walks all of them and
// writes colour, start and length from the item. The second pass relies on the first, because it
// only adjusts markers that exist.
void UpdateMarkers(platform::IAudioEditor& editor, const IHardDiskItem& item, bool loopTicked, bool introMidEnabled)
{
    platform::IEditorMarkers& m = editor.Markers();
    // Audio opened into the editor (a recording, a file put in its place) comes without
    // markers: the timing points are put back with it.
    keepMarker(m, 1, true, "Intro");
    if (introMidEnabled)
        keepMarker(m, 2, true, "IntroMid");
    keepMarker(m, 3, true, "Extro");
    keepMarker(m, 4, item.HookEnd(1) > 0, "Hook");
    keepMarker(m, 5, loopTicked, "Loop");
    for (qint32 i = 1; i <= m.Count(); ++i) {
        if (!m.Select(i))
            continue;
        platform::EditorMarker& k = *m.Selected();
        float start = 0, length = 0;
        // A name that is not a number converts to 0 and reaches the default branch, so markers
        // with other names keep their place and colour.
        switch (k.Name.toInt()) {
        case 1:
            k.Colour = kGreen;
            start = item.IntroStart(1);
            length = item.IntroEnd(1) - item.IntroStart(1);
            break;
        case 2:
            // This continue belongs to the for loop, so it also skips the writes below the switch
            // and leaves the marker's position alone. Without it, start and length would still be
            // 0 and the marker would be moved to the beginning.
            if (!introMidEnabled)
                continue;
            k.Colour = IntroMidColour();
            start = item.IntroMid(1);
            break;
        case 3:
            k.Colour = kRed;
            start = item.Extro(1);
            break;
        case 4:
            k.Colour = kGrey;
            start = item.HookStart(1);
            length = item.HookEnd(1) - item.HookStart(1);
            break;
        case 5:
            k.Colour = kBlue;
            start = item.LoopStart();
            length = item.LoopEnd() - item.LoopStart();
            break;
        default:
            continue;
        }
        k.Start = samplesOf(editor, start);
        k.Length = samplesOf(editor, length);
    }
}

// The cast is needed because Positions() is called on a const editor; only reads follow it. The
// result has the resolution of SamplesToMs, divided down to seconds.
double EditorSeconds(const platform::IAudioEditor& editor)
{
    auto& p = const_cast<platform::IAudioEditor&>(editor).Positions();
    return double(p.SamplesToMs(p.TotalSamples())) / 1000.0;
}

void CorrectLength(IHardDiskItem& item, float trueLength)
{
    // The old length has to be read before SetLength replaces it, since the extro is judged
    // against the old end. With 180 s stored and a true length of 182.5 s, an extro at 179.95
    // moves to 182.5, while one at 170 stays.
    const float stored = item.Length();
    if (trueLength != stored && float(stored - 0.1) <= item.Extro(1))
        item.SetExtro(1, trueLength);
    item.SetLength(trueLength);
    item.SetEndPoint(1, trueLength);
}

void LimitTimingValues(IHardDiskItem& item, bool loopTicked)
{
    // Each value is clamped on its own, so this does not put start and end in order. The inner max
    // matters for a negative length: std::clamp is undefined when its upper bound is below the
    // lower one.
    auto limit = [&](float v) { return std::clamp(v, 0.0f, std::max(0.0f, item.Length())); };
    item.SetIntroStart(1, limit(item.IntroStart(1)));
    item.SetIntroMid(1, limit(item.IntroMid(1)));
    item.SetIntroEnd(1, limit(item.IntroEnd(1)));
    item.SetExtro(1, limit(item.Extro(1)));
    item.SetHookStart(1, limit(item.HookStart(1)));
    item.SetHookEnd(1, limit(item.HookEnd(1)));
    if (loopTicked) {
        // The max keeps the upper bound from dropping below kMinimumLoop for short audio, as
        // std::clamp requires.
        auto loop = [&](float v) { return std::clamp(v, kMinimumLoop, std::max(kMinimumLoop, item.Length())); };
        item.SetLoopStart(loop(item.LoopStart()));
        item.SetLoopEnd(loop(item.LoopEnd()));
    }
}

// Start and end are also outputs: the caller gets back the range really shown. With 1000 samples
// in total, a request for 1200 to 500 is first clamped to 1000 and 500, then the end is raised to
// 1000.
void ZoomToRange(platform::IAudioEditor& editor, qint64& start, qint64& end)
{
    const qint64 total = editor.Positions().TotalSamples();
    start = std::clamp<qint64>(start, 0, total);
    end = std::clamp<qint64>(end, 0, total);
    if (start > end)
        end = start;
    editor.ShowRange(start, end);
}

tyZoomStates ZoomStates(qint32 viewMode, bool hasScanner, qint64 viewStart, qint64 viewEnd, qint64 extent, bool selected)
{
    tyZoomStates z;
    // Leaving early returns the defaults, so all six buttons are off in mode 2 without a scanner
    // and in modes other than 2 and 3.
    if (viewMode == 2 && !hasScanner)
        return z;
    if (viewMode != 2 && viewMode != 3)
        return z;
    // Zooming out or to full makes sense only while the view differs from the whole extent, so Out
    // simply follows Full.
    z.Full = viewStart != 0 || viewEnd != extent;
    z.In = viewMode == 2 ? extent > 0 : extent >= 1;
    z.Out = z.Full;
    z.Selection = selected;
    z.SelectionStart = true;
    z.SelectionEnd = viewMode == 3 || selected;
    return z;
}

bool AudioSelected(qint32 viewMode, const platform::IAudioEditor& editor, qint32 waveHighlight)
{
    if (viewMode == 3) {
        auto& p = const_cast<platform::IAudioEditor&>(editor).Positions();
        // A selection that starts and ends on the same sample counts as none.
        return p.SelectionOn() && p.SelectionStart() != p.SelectionEnd();
    }
    return viewMode == 2 && waveHighlight >= 3;
}

std::vector<tyBand> OverviewBands(const IHardDiskItem& item, bool introMidEnabled)
{
    const double duration = item.PartLength(1) > 0 ? item.PartLength(1) : item.Length();
    std::vector<tyBand> bands;
    // Written as a negated comparison so that a NaN duration is refused along with zero and
    // negative ones.
    if (!(duration > 0))
        return bands;
    // The order of the pushes is the drawing order. The intro mid follows the intro box so its
    // line is not covered by it; it has equal From and To, and the Line flag marks it as a line
    // instead of an empty box.
    bands.push_back({0, item.IntroStart(1), 0, kBlue});
    bands.push_back({item.IntroStart(1), item.IntroEnd(1), 0, kGreen});
    if (item.IntroMid(1) > 0 && introMidEnabled)
        bands.push_back({item.IntroMid(1), item.IntroMid(1), 0, IntroMidColour(), true});
    bands.push_back({item.IntroEnd(1), item.Extro(1), 0, kWhite});
    // The extro always reaches the right edge.
    bands.push_back({item.Extro(1), std::max(duration, double(item.Extro(1))), 0, kRed});
    if (item.HookStart(1) > 0)
        bands.push_back({item.HookStart(1), item.HookEnd(1), 1, kGrey});
    if (item.LoopStart() > 0)
        bands.push_back({item.LoopStart(), item.LoopEnd(), 2, kLightGrey});
    return bands;
}

// Tests run from the end of the audio backwards, so the latest section reached wins. With an intro
// from 2 to 10 and an extro at 170, position 5 is Intro, 10 is already Main and 170 is Extro. An
// extro of 0 counts as unset; without that check it would claim all positions from 0 on.
tySection PositionSection(double position, const IHardDiskItem& item)
{
    if (item.Extro(1) > 0 && position >= item.Extro(1))
        return {"Extro", kRed};
    if (position >= item.IntroEnd(1))
        return {"Main", kButtonText};
    if (position >= item.IntroStart(1))
        return {"Intro", kGreen};
    return {"Pre-Intro", kPreIntro};
}

std::optional<qint64> ProgressValue(double position, double playerLength, qint64 maximum)
{
    const std::optional<double> f = platform::PositionFraction(position, playerLength);
    if (!f)
        return std::nullopt;
    // The conversion to qint64 drops the fraction, and the clamp catches positions before the
    // start or past the end. A fraction of 0.25 with a maximum of 1000 gives 250.
    return std::clamp<qint64>(qint64(*f * double(maximum)), 0, maximum);
}

QString HashDotHash(double value)
{
    QString t = QString::number(cGeneralFunctions::RoundHalfEven(value, 2), 'f', 2);
    // The point stops the stripping, so zeros of the whole part survive: 100 goes from "100.00" to
    // "100.". Zero itself ends up as a lone ".", and -0.25 as "-.25".
    while (t.endsWith('0'))
        t.chop(1);
    if (t.startsWith("0."))
        t.remove(0, 1);
    else if (t.startsWith("-0."))
        t.remove(1, 1);
    return t;
}

QString PadClipPrefix(double selectionStart, double selectionEnd, double endPoint)
{
    // The start is tested first, so a selection covering the whole audio is named as starting from
    // the beginning. The 0.01 s margins absorb small rounding differences at either end.
    if (selectionStart < 0.01)
        return "Clip (From Start) ";
    if (selectionEnd >= endPoint - 0.01)
        return "Clip (To End) ";
    return "Clip (From " + cTimeFunctions::TimeText(selectionStart, 202).trimmed() + "s) ";
}

float StretchPercentage(float currentLength, float newLength)
{
    // Refuses zero, negative and NaN lengths before the division. Otherwise 10 s squeezed into 8 s
    // gives 125.
    if (!(newLength > 0))
        return 0;
    return float(static_cast<long double>(currentLength) / static_cast<long double>(newLength) * 100.0L);
}

qint32 MillisecondsOf(double seconds) { return qint32(cGeneralFunctions::RoundHalfEven(seconds * 1000.0)); }

qint32 PercentToLevel(float percent)
{
    if (!(percent > 0)) // a NaN too
        return 0;
    // Percent is mapped linearly to decibels between -96 and 0, then to a 16-bit sample level. 50%
    // is -48 dB, which gives 32767 * 10^-2.4, rounded to 130; values above 100% count as 100%.
    const double db = (std::min(double(percent), 100.0) - 100.0) / 100.0 * kLevelScaleDb;
    return std::max<qint32>(1, qint32(std::lround(32767.0 * std::pow(10.0, db / 20.0))));
}

QString AudioButtonTip(const QString& key)
{
    // Keys in this table must be lower case, because the lookup lowers the requested key first. A
    // key that is not listed yields an empty text.
    static const QHash<QString, QString> kTips = {
        {"undo", "Un-do the last action"},
        {"redo", "Re-do the last action"},
        {"cut", "Cut selection to FluvoEdit Clip area"},
        {"copy", "Copy Selection to FluvoEdit Clip area"},
        {"exportsectiontowav", "Export the Section to a WAV File"},
        {"exportsectiontohditem", "Export the Section to another Cart"},
        {"exportsectiontopad", "Export Clip to Pad"},
        {"paste", "Paste from FluvoEdit Clip area"},
        {"delete", "Delete the highlighted section"},
        {"erase", "Erases the selection leaving silence"},
        {"stereo", "Edit both channels"},
        {"silence", "Insert silent audio (replaces any selected audio)"},
        {"deletesilence", "Remove silences from the selection"},
        {"reverse", "Reverses the Section"},
        {"timestretch", "Time Stretch the audio"},
        {"pitchshift", "Pitch Shift the audio"},
        {"compress", "Audibly Compress the waveform"},
        {"amplify", "Change the volume of the section"},
        {"normalise", "Normalise the Selection to a set volume"},
        {"fadein", "Fade in the selection"},
        {"fadeout", "Fade out the selection"},
        {"audioformat", "Convert the Audio File to another audio format"},
        {"rmsnormalise", "RMS Normalise the ENTIRE file to a set volume"},
    };
    return kTips.value(key.toLower());
}

bool AudioButtonIsEdit(const QString& key)
{
    const QString k = key.toLower();
    // Works by exclusion: an unknown key counts as an edit button, so a new button that does not
    // edit has to be named here.
    return !k.endsWith("sep") && k != "playmode" && k != "stereo" && k != "rmsnormalise" && !k.startsWith("exportsection");
}

// The order of the tests carries meaning. Separators and RMS normalising are answered before the
// gate on Busy and Loaded, specific commands come next, and a key that nothing matches falls
// through to needing samples.
bool AudioButtonEnabled(const QString& key, const tyAudioState& s)
{
    const QString k = key.toLower();
    if (k.endsWith("sep"))
        return true;
    // RMS normalising rewrites the cart's file, so the preview offers it as well.
    if (k == "rmsnormalise")
        return !s.Busy && s.CartFile;
    if (s.Busy || !s.Loaded)
        return false;
    // Each play button is off while its own mode is the current one: 1 for selected, 2 for
    // through, 3 for loop.
    if (k == "playselected")
        return s.Samples && s.PlayMode != 1;
    if (k == "playloop")
        return s.Samples && s.PlayMode != 3;
    if (k == "playthrough")
        return s.Samples && s.PlayMode != 2;
    if (k == "undo")
        return s.CanUndo;
    if (k == "redo")
        return s.CanRedo;
    // Paste (with its drop-down of other sources) and silence need an idle editor only.
    if (k == "paste" || k == "silence")
        return s.Stopped;
    if (k == "pastemix")
        return s.Stopped && s.ClipHasAudio;
    // One channel alone can be edited in stereo audio only.
    if (k == "stereo" || k == "leftchannel" || k == "rightchannel")
        return s.Channels == 2;
    if (k == "cut" || k == "copy" || k == "delete" || k == "erase" || k.startsWith("exportsection") || k == "copytocart" ||
        k == "copytoclipboard")
        return s.Selected;
    if (k == "insertpad" || k == "mixinsertpad")
        return s.PadClips;
    // What brings audio in needs none there already.
    if (k == "noise" || k == "insertfile" || k == "mixinsertfile" || k == "pastecart" || k == "mixpastecart" ||
        k == "pastefromclipboard")
        return true;
    if (k == "audioformat" || k == "rmsnormalise")
        return s.CartFile;
    // Every other command works on the selection or the whole audio.
    return s.Samples;
}

bool AudioMenuEntryEnabled(const QString& key, const tyAudioState& s)
{
    // The clip area's own entry pastes what was copied there.
    if (key.compare("paste", Qt::CaseInsensitive) == 0)
        return AudioButtonEnabled(key, s) && s.ClipHasAudio;
    return AudioButtonEnabled(key, s);
}

bool AudioFormatButtonShown(bool standalone, bool otherFormatsAllowed, const QString& itemFormat,
                            const QString& defaultFormat)
{
    return !standalone && (otherFormatsAllowed || itemFormat != defaultFormat);
}

bool RmsNormaliseButtonShown(qint32 defaultNormaliseMode)
{
    return defaultNormaliseMode == 1;
}

} // namespace FluvoEditAudioFN
