/*
 * Runs the cart editor's audio commands. A toolbar key or menu entry is matched to an edit,
 * generator, effect or whole-file job; its values are read from the logged-in user's preferences,
 * offered in a dialog and, once confirmed, stored again and passed to the model's audio editor.
 * Edits mark the audio as changed and show a progress panel through optional window callbacks,
 * each tested before it is called. The two whole-file jobs work differently: they close the audio,
 * write a new file beside the old one, swap the two and reopen the cart in its former view mode.
 */
#include "breakfill/cart_editor/cFluvoEditAudio.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditKeys.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "services/Globals.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using namespace FluvoEditAudioFN;
using platform::Ui;

namespace {

// Null when there is no directory, and the callers also allow for a null user. Reads then fall
// back to their defaults and saves do nothing, so the commands work without a login.
std::shared_ptr<IDirectoryEntry> user()
{
    const auto& d = Globals().gDirectory;
    return d ? d->LoggedInUser() : nullptr;
}

// A stored whole number, held to its range; the default without a user.
qint32 readWhole(const char* name, qint32 def, qint32 low, qint32 high)
{
    auto u = user();
    if (!u)
        return def;
    // The value is held to the 32-bit range first, because converting a double outside that range
    // to qint32 is undefined. The conversion drops any fraction, and only then is the setting's
    // own range applied: a stored 5000 for a range of 1 to 2000 comes back as 2000.
    const double v = cGeneralFunctions::Val(u->Preferences().ReadSetting(name, QString::number(def)));
    return cGeneralFunctions::Clamp(qint32(std::clamp(v, -2147483648.0, 2147483647.0)), low, high);
}

double readDouble(const char* name, double def, double low, double high)
{
    auto u = user();
    if (!u)
        return def;
    return cGeneralFunctions::Clamp(cGeneralFunctions::Val(u->Preferences().ReadSetting(name, QString::number(def))), low, high);
}

// The second value is passed to SaveSetting as text along with the first. Without a user nothing
// is stored and no error is raised.
void save(const char* name, double value, double second)
{
    if (auto u = user())
        u->Preferences().SaveSetting(name, QString::number(value), QString::number(second));
}

// A single-precision value, stored as it is shown.
void saveSingle(const char* name, float value, double second)
{
    if (auto u = user())
        u->Preferences().SaveSetting(name, cGeneralFunctions::SingleText(value), QString::number(second));
}

// One stored value of an effect: its setting, default, range and the second value it is saved with.
struct tySetting {
    const char* Name;
    // Low and High are applied when the stored value is read, not to what the dialog hands back.
    // The numbers are doubles here, but effect() reads and saves them as whole numbers.
    double Default, Low, High, Second;
    bool StoreZero = false; // always stored as 0 (the chorus repeat level)
};

struct tyEffect {
    // The toolbar key in lower case, since ProcessAudioButton lowers the key before it compares.
    const char* Key;
    const char* Page;
    // Tells apart two effects that share a dialog page: compress and expand both use "Compand",
    // flanger and chorus both use "Flanger", and the flag is set for compress and chorus.
    bool Flag;
    // The order is a contract: entry i fills Values[i] of the dialog, and effect() picks its
    // arguments by that index. Values has six places, so an effect can't have more than six
    // settings.
    std::vector<tySetting> Settings;
};

// The table is built once, on the first call, and then shared. A new effect needs an entry here
// and a branch in effect() that applies it; time stretching is absent because its range depends on
// the selection's length.
const std::vector<tyEffect>& effects()
{
    static const std::vector<tyEffect> kEffects = {
        {"amplify", "Amplify", false, {{"EditorAmplifyPercentage", 100, 1, 2000, 100}}},
        {"normalise", "Normalise", false, {{"EditorNormalisePercentage", 100, 1, 100, 100}}},
        {"vibrato", "Vibrato", false, {{"EditorVibratoLevel", 100, 1, 100, 100}, {"EditorVibratoFrequency", 10, 1, 99999, 10}}},
        {"compress", "Compand", true,
         {{"EditorCompressThreshold", 60, 1, 100, 60}, {"EditorCompressPercent", 50, 1, 100, 50},
          {"EditorCompressAttackMs", 100, 1, 99999, 100}}},
        {"expand", "Compand", false,
         {{"EditorExpandThreshold", 60, 1, 100, 60}, {"EditorExpandPercent", 50, 1, 100, 50},
          {"EditorExpandAttackMs", 100, 1, 99999, 100}}},
        {"delay", "Delay", false,
         {{"EditorDelayMix", 75, 0, 100, 75}, {"EditorDelayLevel", 60, 1, 100, 60}, {"EditorDelayTimeMs", 50, 1, 99999, 50}}},
        {"flanger", "Flanger", false,
         {{"EditorFlangerMix", 75, 0, 100, 75}, {"EditorFlangerRepeatLevel", 50, 0, 100, 50},
          {"EditorFlangerRate", 5, 0, 100, 5}, {"EditorFlangerSweepDepth", 50, 0, 100, 50},
          {"EditorFlangerSweepLevel", 50, 0, 100, 50}}},
        {"chorus", "Flanger", true,
         {{"EditorChorusMix", 60, 0, 100, 60}, {"EditorChorusRepeatLevel", 0, 0, 100, 50, true},
          {"EditorChorusRate", 20, 0, 100, 20}, {"EditorChorusSweepDepth", 50, 0, 100, 50},
          {"EditorChorusSweepLevel", 50, 0, 100, 50}}},
        {"deletesilence", "DeleteSilence", false,
         {{"EditorDeleteSilenceThreshold", 60, 0, 100, 60}, {"EditorDeleteSilenceAttackms", 100, 0, 1048576, 100},
          {"EditorDeleteSilenceReleasems", 25, 0, 1048576, 25}}},
        {"pitchshift", "PitchShift", false, {{"EditorPitchShiftNewRate", 150, 1, 200, -1}}},
    };
    return kEffects;
}

QString number(float v) { return cGeneralFunctions::SingleText(v); }

} // namespace

cFluvoEditAudio::cFluvoEditAudio(cFluvoEditModel& model) : mModel(model) {}

platform::IAudioEditor& cFluvoEditAudio::editor() { return mModel.Editor(); }

// Returns 0 when no selection is on. The sample count is turned into milliseconds by the editor
// and divided as a double, so 1500 ms gives 1.5 and the fraction is kept.
float cFluvoEditAudio::SelectionLength() const
{
    auto& p = mModel.Editor().Positions();
    if (!p.SelectionOn())
        return 0;
    return float(double(p.SamplesToMs(p.SelectionEnd() - p.SelectionStart())) / 1000.0);
}

// Called just before an edit starts, once the user has confirmed it, so that a cancelled dialog
// leaves the audio unmarked. It only opens the panel and disables the toolbar; it doesn't reverse
// either.
void cFluvoEditAudio::processing(const QString& caption)
{
    mModel.SetAudioEdited();
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar(caption);
}

// The mode is 1 for the selection, 2 for playing through and 3 for the loop, as the play keys pass
// it. It is remembered even when the window has no callback to show it.
void cFluvoEditAudio::SetPlayModeButton(qint32 mode)
{
    mPlayMode = mode;
    if (Window.ShowPlayMode)
        Window.ShowPlayMode(mode);
}

// Stops the editor if it is active, then runs the command for the key. Most branches fall through
// to the end, where the focus goes back to the editor; the generators return early because they
// handle the focus themselves.
void cFluvoEditAudio::ProcessAudioButton(const QString& key)
{
    platform::IAudioEditor& ed = editor();
    // Must be read before the command runs, because an insert changes the count. One sample or
    // none counts as empty, and generate() uses this to decide whether to zoom afterwards.
    const bool wasEmpty = ed.Positions().TotalSamples() <= 1;
    if (mModel.EditorState() != 0)
        mModel.StopEditor();
    bool focus = true;
    const QString k = key.toLower();
    // Running playback is paused first, so that the start below begins afresh in the new mode.
    // Mode 0 keeps the mode chosen earlier, which is how the plain play key works.
    auto play = [&](qint32 mode) {
        if (Window.IsPlaying && Window.IsPlaying() && Window.PausePlayback)
            Window.PausePlayback();
        if (mode)
            SetPlayModeButton(mode);
        if (Window.StartPlayback)
            Window.StartPlayback();
    };
    auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    if (k == "playmode")
        play(0);
    else if (k == "playselected")
        play(1);
    else if (k == "playloop")
        play(3);
    else if (k == "playthrough")
        play(2);
    else if (k == "undo")
        AudioUndo();
    else if (k == "redo")
        AudioRedo();
    else if (k == "cut")
        AudioCut();
    else if (k == "copy")
        AudioCopy();
    else if (k == "exportsectiontowav")
        call(Window.ExportSectionToFile);
    else if (k == "exportsectiontohditem")
        call(Window.ExportSectionToCart);
    else if (k == "exportsectiontopad")
        call(Window.ExportSectionToPad);
    else if (k == "paste")
        AudioPaste();
    else if (k == "delete")
        AudioDeleteSelection();
    else if (k == "erase") {
        processing("Erasing...");
        ed.Processing().EraseSelection();
    } else if (k == "silence" || k == "noise") {
        generate(k == "noise", wasEmpty);
        return; // the input box's own ends skip the focus; so does a finished insert's zoom
    } else if (k == "reverse") {
        processing("Reversing...");
        ed.Processing().ReverseSelection();
    } else if (k == "telephone") {
        processing("Filtering...");
        // 2700 / 2 is 1350, and 300 more gives 1650, the midpoint of a span from 300 to 3000.
        ed.Processing().BandPassFilter(float(qRound(2700 / 2.0) + 300), 100);
    } else if (k == "fadein" || k == "fadeout") {
        processing(k == "fadein" ? "Fade in..." : "Fade out...");
        // The option is switched off for the fade alone and back on below, the same bracket as for
        // amplify. Keep the pair together, or later operations would run with the option still
        // off.
        ed.Processing().SetProcessingOption(false);
        if (k == "fadein")
            ed.Processing().FadeVolume(0, 100);
        else
            ed.Processing().FadeVolume(100, 0);
        ed.Processing().SetProcessingOption(true);
    } else if (k == "stereo") {
        platform::IEditorChannels& c = ed.Channel();
        // Channels are numbered from 1, and SetCurrent selects the one the next two calls act on.
        // Making every channel take part again reverses what EditOneChannel sets.
        for (qint32 i = 1; i <= c.ChannelCount(); ++i) {
            c.SetCurrent(i);
            c.SetTakesPartInEdits(true);
            c.SetChannelFlag(true);
        }
    } else if (k == "audioformat") {
        // The result says whether the editor gets the focus, not whether the conversion worked: it
        // is false when the command is abandoned before the file job starts.
        focus = convertFormat();
    } else if (k == "rmsnormalise") {
        focus = rmsNormalise();
    } else if (k == "timestretch" || std::any_of(effects().begin(), effects().end(), [&](const tyEffect& e) { return k == e.Key; })) {
        // The result is ignored, so the editor gets the focus back even when the dialog was
        // cancelled.
        effect(k);
    }
    if (focus && Window.FocusEditor)
        Window.FocusEditor();
}

// Asks for a length in seconds, proposing the one used last, and inserts silence or noise of that
// length. A cancelled or refused answer changes nothing and leaves the focus alone.
void cFluvoEditAudio::generate(bool noise, bool wasEmpty)
{
    const char* setting = noise ? "EditorInsertNoise" : "EditorInsertSilence";
    const double proposed = readDouble(setting, 1.5, 0.001, 1500);
    QString answer;
    const QString prompt = noise ? "What duration of noise (in seconds) do you want to insert?"
                                 : "What duration of silence (in seconds) do you want to insert?";
    // A true result from the input box means there is no answer to use, so the command ends here.
    if (modGoodInputBox::GoodInputBox(prompt, noise ? "Insert Noise" : "Insert Silence", number(float(proposed)), 0, answer))
        return;
    const float duration = float(cGeneralFunctions::Val(answer));
    // Both limits are themselves accepted. The check comes before the save, so a refused entry
    // never replaces the stored duration.
    if (duration < 0.001f || duration > 1500.0f) {
        Ui().MsgBox("You must enter a duration from 0.001 to 1500", platform::vbOKOnly | platform::vbExclamation, QString());
        return;
    }
    saveSingle(setting, duration, 1.5);
    platform::IAudioEditor& ed = editor();
    const qint32 ms = MillisecondsOf(double(duration));
    if (!noise) {
        processing("Inserting Silence...");
        ed.Processing().InsertSilence(ms);
        if (wasEmpty)
            ed.ZoomFull();
    } else {
        processing("Inserting...");
        ed.BeginChange();
        // Noise takes two steps: silence makes the room and FillNoise then writes into it.
        // FillNoise is given no length or position, so it depends on the state InsertSilence
        // leaves in the editor and must follow it directly. BeginChange and EndChange enclose both
        // steps.
        ed.Processing().InsertSilence(ms);
        if (Window.DisplayProgressBar)
            Window.DisplayProgressBar("Noise...");
        ed.Processing().FillNoise(0, 1);
        ed.EndChange();
        if (wasEmpty)
            ed.ZoomSelection();
    }
    if (Window.FocusEditor)
        Window.FocusEditor();
}

// Loads the stored values, shows the dialog, saves what was confirmed and then applies it. Returns
// false, with the audio untouched, when there is no dialog, it is cancelled or the key is unknown.
// Time stretching has its own path because it isn't in the table.
bool cFluvoEditAudio::effect(const QString& key)
{
    platform::IAudioEditor& ed = editor();
    platform::IEditorProcessing& p = ed.Processing();
    tyTransform t;
    t.BackColour = BackColour;
    if (key == "timestretch") {
        const float current = SelectionLength();
        t.Page = "Stretch";
        t.CurrentLength = current;
        if (user()) {
            t.Values[0] = float(readDouble("EditorTimeStretchNewLength", -1, 0.1, 4.0 * double(current)));
            // Any stored number other than 0 counts as on, so -1 does as well as 1. The wide range
            // lets such values through; the save below writes just 1 or 0.
            t.Option = readWhole("EditorTimeStretchPreservePitch", 0, -2147483647, 2147483647) != 0;
        } else {
            t.Values[0] = current;
        }
        if (!RunTransform || !RunTransform(t))
            return false;
        saveSingle("EditorTimeStretchNewLength", t.Values[0], -1);
        save("EditorTimeStretchPreservePitch", t.Option ? 1 : 0, 0);
        // Worked out from the length measured before the dialog opened and the length the user
        // confirmed. The option then decides which of the two stretch operations receives the
        // percentage.
        const float percentage = StretchPercentage(current, t.Values[0]);
        processing("Time Stretching...");
        if (t.Option)
            p.StretchTime(percentage);
        else
            p.StretchSpeed(percentage);
        return true;
    }
    const auto it = std::find_if(effects().begin(), effects().end(), [&](const tyEffect& e) { return key == e.Key; });
    if (it == effects().end())
        return false;
    t.Page = it->Page;
    t.Flag = it->Flag;
    for (size_t i = 0; i < it->Settings.size(); ++i) {
        const tySetting& s = it->Settings[i];
        // The index is the setting's place in the table, and the dialog page, the save loop and
        // the calls below rely on the same order.
        t.Values[i] = float(readWhole(s.Name, qint32(s.Default), qint32(s.Low), qint32(s.High)));
    }
    if (!RunTransform || !RunTransform(t))
        return false;
    for (size_t i = 0; i < it->Settings.size(); ++i) {
        const tySetting& s = it->Settings[i];
        // The stored value loses its fraction, while the effect below gets the dialog's value as
        // it is. For the chorus repeat level a 0 is stored whatever was chosen, so the next dialog
        // starts at 0 although this run uses the choice.
        save(s.Name, s.StoreZero ? 0 : qint32(t.Values[i]), s.Second);
    }
    const float* v = t.Values;
    if (key == "amplify") {
        processing("Amplifying by " + number(v[0]) + "%...");
        p.SetProcessingOption(false);
        p.ChangeVolume(v[0]);
        p.SetProcessingOption(true);
    } else if (key == "normalise") {
        processing("Normalising to " + number(v[0]) + "%...");
        // The option comes from the dialog alone. It isn't among the stored settings, so it starts
        // as false each time.
        p.NormalisePeak(v[0], t.Option);
    } else if (key == "vibrato") {
        processing(number(v[1]) + "hz Vibrato...");
        p.ApplyVibrato(v[0], v[1], 0);
    } else if (key == "compress" || key == "expand") {
        processing(key == "compress" ? "Compressing..." : "Expanding...");
        // The threshold is entered as a percentage but the editor takes a level, so it is
        // converted first. The other two values pass through unchanged. Deleting silence treats
        // its threshold the same way.
        const float level = float(PercentToLevel(v[0]));
        if (key == "compress")
            p.CompressDynamics(level, v[1], v[2]);
        else
            p.ExpandDynamics(level, v[1], v[2]);
    } else if (key == "delay") {
        // The page gives the delay level, repeat level and time; the editor takes the time first.
        processing("Delaying...");
        // With the defaults 75, 60 and 50 in page order, the call becomes ApplyDelay(50, 75, 60).
        p.ApplyDelay(v[2], v[0], v[1]);
    } else if (key == "flanger" || key == "chorus") {
        // The page: effect level, repeat level, delay rate, sweep depth, sweep rate.
        processing(key == "flanger" ? "Flanging..." : "Chorus...");
        // Here too the third value goes first. The flanger's defaults 75, 50, 5, 50, 50 become (5,
        // 75, 50, 50, 50, 0), and the chorus's 60, 0, 20, 50, 50 become (20, 60, 0, 50, 50, 0).
        if (key == "flanger")
            p.ApplyFlanger(v[2], v[0], v[1], v[3], v[4], 0);
        else
            p.ApplyChorus(v[2], v[0], v[1], v[3], v[4], 0);
    } else if (key == "deletesilence") {
        processing("Deleting Silence...");
        p.RemoveSilence(float(PercentToLevel(v[0])), v[1], v[2]);
    } else if (key == "pitchshift") {
        processing("Pitch Shifting...");
        // Mirrors the scale of 1 to 200, so a higher entry gives a lower argument: 150 becomes 51,
        // 200 becomes 1 and 1 becomes 200.
        p.ShiftPitch(201 - v[0]);
    }
    return true;
}

void cFluvoEditAudio::AudioCut()
{
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    mModel.SetAudioEdited();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Cutting...");
    editor().Cut();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

// Copying leaves the audio as it is, so unlike AudioCut it neither marks the audio as edited nor
// disables the toolbar.
void cFluvoEditAudio::AudioCopy()
{
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Copying...");
    editor().Copy();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

void cFluvoEditAudio::AudioPaste()
{
    // This clipboard is the editor's own clip file, apart from the one PasteFromClipboard reads.
    // The test comes first, so an empty clip leaves the toolbar enabled and the audio unmarked.
    if (cFileFunctions::FileLength(editor().ClipFile()) <= 0) {
        Ui().MsgBox("There is nothing on the Clipboard to Paste!", platform::vbOKOnly | platform::vbExclamation, QString());
        return;
    }
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    mModel.SetAudioEdited();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Pasting...");
    editor().BeginChange();
    editor().Paste();
    editor().EndChange();
    // The markers are refreshed after EndChange, when the pasted audio is already in place.
    if (Window.UpdateMarkers)
        Window.UpdateMarkers();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

// Fills both values from the settings and then from the dialog, so whatever the caller passed in
// is overwritten, even on a cancel. Each may run from 1 to 300 when read, and they needn't add up
// to 100. Saving is left to the caller, which should do it only on true.
bool cFluvoEditAudio::mixPercentages(float& original, float& added)
{
    original = float(readWhole("EditorMixPasteOriginalPercentage", 50, 1, 300));
    added = float(readWhole("EditorMixPasteNewAudioPercentage", 50, 1, 300));
    tyTransform t;
    t.Page = "MixPaste";
    t.BackColour = BackColour;
    t.Values[0] = original;
    t.Values[1] = added;
    if (!RunTransform || !RunTransform(t))
        return false;
    original = t.Values[0];
    added = t.Values[1];
    return true;
}

void cFluvoEditAudio::AudioMixPaste()
{
    if (cFileFunctions::FileLength(editor().ClipFile()) <= 0) {
        Ui().MsgBox("There is nothing on the Clipboard to Paste!", platform::vbOKOnly | platform::vbExclamation, QString());
        return;
    }
    // The starting values don't matter, since mixPercentages replaces them before they are read.
    float original = 50, added = 50;
    if (!mixPercentages(original, added))
        return;
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    mModel.SetAudioEdited();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Mix Pasting..");
    // Stored without the fraction: 33.5 is saved as 33, while the mix itself still uses 33.5.
    save("EditorMixPasteOriginalPercentage", qint32(original), 50);
    save("EditorMixPasteNewAudioPercentage", qint32(added), 50);
    editor().BeginChange();
    editor().MixPaste(original, added);
    editor().EndChange();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

void cFluvoEditAudio::AudioDeleteSelection()
{
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    mModel.SetAudioEdited();
    platform::IEditorChannels& c = editor().Channel();
    bool whole = true;
    // Stops at the first channel that can't be selected or takes no part in edits. The search
    // moves the editor's current channel and doesn't put it back.
    for (qint32 i = 1; i <= c.ChannelCount() && whole; ++i)
        whole = c.SetCurrent(i) && c.TakesPartInEdits();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Deleting...");
    // When all channels take part the selection is deleted. After EditOneChannel on a stereo cart
    // one of them doesn't, and the selection is erased instead, as the "erase" key does.
    if (whole)
        editor().Delete();
    else
        editor().Processing().EraseSelection();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
    // Fewer than two samples is the same measure of empty that ProcessAudioButton uses.
    if (editor().Positions().TotalSamples() < 2)
        editor().ZoomFull();
}

void cFluvoEditAudio::AudioSelectAll()
{
    auto& p = editor().Positions();
    p.SetSelectionOn(true);
    p.SetSelection(0, p.TotalSamples());
    if (Window.UpdateButtons)
        Window.UpdateButtons();
}

// The namespace must be written out: inside the class the bare name finds this member, which takes
// no arguments, and the call wouldn't compile.
bool cFluvoEditAudio::AudioSelected() const { return FluvoEditAudioFN::AudioSelected(mModel.AudioMode, mModel.Editor()); }

void cFluvoEditAudio::AudioUndo()
{
    editor().Undo();
    // The markers follow the times the shorter or longer audio leaves.
    if (Window.DisplayTimes)
        Window.DisplayTimes(true);
    // Comes after the editor has stepped back and the times are shown, and before the buttons are
    // refreshed. AudioRedo keeps the same order, but marks the audio as edited before it starts.
    mModel.FollowSavedAudio();
    if (Window.UpdateButtons)
        Window.UpdateButtons();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

void cFluvoEditAudio::AudioRedo()
{
    if (Window.DisableAudioToolbar)
        Window.DisableAudioToolbar();
    mModel.SetAudioEdited();
    editor().Redo();
    if (Window.DisplayTimes)
        Window.DisplayTimes(true);
    mModel.FollowSavedAudio();
    if (Window.UpdateButtons)
        Window.UpdateButtons();
    if (Window.HideProgressBar)
        Window.HideProgressBar();
}

// An empty name asks the user for a file; AudioInsertPad passes its own. Each way out hides the
// progress panel opened here.
void cFluvoEditAudio::AudioInsertFile(bool mix, const QString& fileName)
{
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Insert File..");
    auto hide = [&] {
        if (Window.HideProgressBar)
            Window.HideProgressBar();
    };
    QString file = fileName;
    if (file.isEmpty()) {
        platform::FileRequest r;
        r.mode = platform::FileRequest::Open;
        r.title = "Select the file that you want to insert into this audio:";
        r.filter = "Audio Files (*.wav *.mp2 *.mp3 *.wma *.ogg);;All Files (*)";
        const QStringList chosen = Ui().ChooseFiles(r);
        if (chosen.isEmpty())
            return hide();
        file = chosen.first().trimmed();
    }
    if (cFileFunctions::FileLength(file) <= 0) {
        // The panel is hidden before the message opens, because the box holds up the rest of the
        // method until it is answered.
        hide();
        Ui().MsgBox("The file you chose (" + file.trimmed() + ") cannot be found", platform::vbOKOnly | platform::vbInformation,
                    QString());
        return;
    }
    Ui().SetWaitCursor(true);
    if (mix) {
        float original = 50, added = 50;
        // Cancelling the percentages skips the edit but still reaches the lines at the end that
        // hide the panel and reset the wait cursor. Don't return from inside this branch.
        if (mixPercentages(original, added)) {
            save("EditorMixPasteOriginalPercentage", qint32(original), 50);
            save("EditorMixPasteNewAudioPercentage", qint32(added), 50);
            mModel.SetAudioEdited();
            if (Window.DisableAudioToolbar)
                Window.DisableAudioToolbar();
            editor().MixInsertFile(original, file, added);
        }
    } else {
        mModel.SetAudioEdited();
        if (Window.DisableAudioToolbar)
            Window.DisableAudioToolbar();
        editor().BeginChange();
        editor().InsertFile(file);
        editor().EndChange();
    }
    hide();
    Ui().SetWaitCursor(false);
}

// Writes the pad's clips to a temporary WAV file and hands that to AudioInsertFile, then deletes
// it. A pad without clips ends the command quietly.
void cFluvoEditAudio::AudioInsertPad(bool mix)
{
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Insert Pad..");
    auto hide = [&] {
        if (Window.HideProgressBar)
            Window.HideProgressBar();
    };
    if (AudioEditor_FN::RelayPadClipCount() <= 0)
        return hide();
    const QString file = GetTempFile(QString(), "WAV");
    // The mix-down is plain 16-bit PCM of the open cart's rate and channels, which the
    // insert reads as it is.
    IAudioFormat format = mModel.CurrentItem ? mModel.CurrentItem->AudioFormat() : IAudioFormat();
    // Format type, tag and sample size are forced, while rate and channels come from the open
    // cart. Where the cart gives none, or no cart is open, the checks below take them from the
    // editor.
    format.SetFormatType(afcWAV);
    format.SetFormatTag(1);
    format.SetBitsPerSample(16);
    if (format.SampleRate() <= 0)
        format.SetSampleRate(editor().SampleRate());
    if (format.Channels() <= 0)
        format.SetChannels(editor().Channels());
    if (file.isEmpty() || !AudioEditor_FN::RelayPadMixDown(file, format)) {
        // Clears away whatever a failed mix-down left behind. If no temporary name could be made,
        // the name is empty and the removal simply fails.
        QFile::remove(file);
        hide();
        Ui().SetWaitCursor(false);
        return;
    }
    if (cFileFunctions::FileLength(file) <= 0) {
        hide();
        Ui().MsgBox("The Exported Pad Mix Down file (" + file.trimmed() + ") cannot be found",
                    platform::vbOKOnly | platform::vbInformation, QString());
        return;
    }
    AudioInsertFile(mix, file);
    Ui().SetWaitCursor(true);
    // Runs as soon as AudioInsertFile returns, so the insert must have finished reading the file
    // by then.
    QFile::remove(file); // a file that will not go is left where it is
    Ui().SetWaitCursor(false);
}

void cFluvoEditAudio::ProcessMenuEntry(const QString& key)
{
    using namespace FluvoEditKeys;
    // There is no default branch, so a command not listed does nothing. Of these entries, those
    // sent on as mcAudioButton get the stop and the return of focus that ProcessAudioButton adds;
    // the others call their method directly.
    switch (MenuCommand(key)) {
    case mcAudioCopy: AudioCopy(); break;
    case mcCopyToClipboard: CopyToClipboard(); break;
    case mcCopyToCart:
        if (Window.ExportSectionToCart)
            Window.ExportSectionToCart();
        break;
    case mcPasteFromClipboard: PasteFromClipboard(); break;
    case mcAudioPaste: AudioPaste(); break;
    case mcAudioMixPaste: AudioMixPaste(); break;
    case mcInsertFile: AudioInsertFile(false, QString()); break;
    case mcMixInsertFile: AudioInsertFile(true, QString()); break;
    case mcInsertPad: AudioInsertPad(false); break;
    case mcMixInsertPad: AudioInsertPad(true); break;
    case mcPasteCart: PasteCart(false); break;
    case mcMixPasteCart: PasteCart(true); break;
    case mcLeftChannel: EditOneChannel(true); break;
    case mcRightChannel: EditOneChannel(false); break;
    case mcAudioButton: ProcessAudioButton(key); break;
    }
}

void cFluvoEditAudio::CopyToClipboard()
{
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Copy to Clip..");
    // The editor's end of the operation takes the panel away.
    editor().CopyToClipboard();
}

void cFluvoEditAudio::PasteFromClipboard()
{
    mModel.SetAudioEdited();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Pasting..");
    editor().BeginChange();
    editor().PasteFromClipboard();
    editor().EndChange();
}

void cFluvoEditAudio::PasteCart(bool mix)
{
    if (!Window.CartChooserExists || !Window.CartChooserExists())
        return;
    mModel.SetAudioEdited();
    if (Window.DisplayProgressBar)
        Window.DisplayProgressBar("Pasting..");
    auto hide = [&] {
        if (Window.HideProgressBar)
            Window.HideProgressBar();
    };
    // The identifier is trimmed, and a blank one counts as a cancelled choice, as does a missing
    // callback.
    const QString cart = Window.ChooseCart ? Window.ChooseCart().trimmed() : QString();
    if (cart.isEmpty())
        return hide();
    auto* pa = Globals().gPlayoutSystemAudio.get();
    const std::shared_ptr<IHardDiskItem> item = pa ? pa->HardDiskItem(cart, 3) : nullptr;
    // Covers a missing playout system, a cart that can't be found and a cart without audio. No
    // editor operation follows, so the panel has to be hidden here.
    if (!item || item->Length() <= 0)
        return hide();
    if (!mix) {
        editor().BeginChange();
        editor().InsertFile(item->AudioFileName());
        editor().EndChange();
        return;
    }
    float original = 50, added = 50;
    if (!mixPercentages(original, added))
        return hide();
    save("EditorMixPasteOriginalPercentage", qint32(original), 50);
    save("EditorMixPasteNewAudioPercentage", qint32(added), 50);
    editor().MixInsertFile(original, item->AudioFileName(), added);
}

// Sets which channels take part in edits; it changes no audio. The setting stays until the
// "stereo" key switches every channel back on, and it also turns AudioDeleteSelection from a
// delete into an erase on a stereo cart.
void cFluvoEditAudio::EditOneChannel(bool left)
{
    platform::IEditorChannels& c = editor().Channel();
    c.SetCurrent(1);
    c.SetTakesPartInEdits(left);
    c.SetChannelFlag(true);
    // Mono audio has no second channel to select, so only the first is set.
    if (c.ChannelCount() >= 2) {
        c.SetCurrent(2);
        c.SetTakesPartInEdits(!left);
        c.SetChannelFlag(true);
    }
    if (Window.UpdateButtons)
        Window.UpdateButtons();
}

// A player still holding the cart could keep its file in use while it is being replaced. The
// references are compared trimmed on both sides, and players are numbered from 1.
void cFluvoEditAudio::releaseFromPlayers()
{
    const auto& players = Globals().gPlayers;
    if (!players)
        return;
    const QString cart = mModel.CurrentCart.trimmed();
    for (qint32 i = 1; i <= players->NumberPlayers(); ++i) {
        auto p = players->Player(i);
        if (p && p->CurrentItem() && p->CurrentItem()->ItemReference().trimmed() == cart)
            p->Stop();
    }
}

// The whole-file jobs read the cart's file from disk, so edits not yet saved would be missing from
// the result. With nothing to save it returns true without asking.
bool cFluvoEditAudio::savedFirst(const QString& question)
{
    if (!mModel.DetailsEdited)
        return true;
    if (Ui().MsgBox(question, platform::vbYesNo | platform::vbQuestion, QString()) != platform::vbYes)
        return false;
    return mModel.SaveItemOrFile();
}

// Returns the view mode the cart had, which must be handed to endFileJob. Each call needs that
// counterpart, or the window stays disabled and Busy() stays true.
qint32 cFluvoEditAudio::beginFileJob()
{
    releaseFromPlayers();
    mBusy = true;
    if (Window.EnableWindow)
        Window.EnableWindow(false);
    // Read before AudioMode is set to 1 below; afterwards the mode to return to would be lost.
    const qint32 viewMode = mModel.AudioMode;
    editor().CloseAudio();
    mModel.AudioMode = 1;
    mModel.ClosePreview();
    return viewMode;
}

void cFluvoEditAudio::endFileJob(qint32 viewMode)
{
    mBusy = false;
    if (Window.HideProgressBar)
        Window.HideProgressBar();
    if (Window.EnableWindow)
        Window.EnableWindow(true);
    if (Window.ReopenCart)
        Window.ReopenCart(viewMode);
    // Comes after the reopening, so the flag ends up false whatever ReopenCart did with it.
    mModel.LoadingDetails = false;
}

// On false the converted file has been removed and the failure reported, so the caller needs no
// message of its own. It must then leave the cart's entry alone, since the cart keeps its old
// file.
bool cFluvoEditAudio::replaceFile(const QString& converted, const QString& source, const QString& newName)
{
    QString why;
    // The result takes its name before the old file goes, so the cart never loses its audio.
    if (platform::ReplaceAudioFile(converted, source, newName, &why))
        return true;
    QFile::remove(converted);
    FluvoEditFN::ReportFileFailure("deleting the old Audio File", why);
    return false;
}

// Needs an open cart, because the current item is used without a test. False means it was given up
// before the file job began; once the job has begun the result is true, even if the copy fails.
bool cFluvoEditAudio::convertFormat()
{
    if (!savedFirst("The Cart must be saved before the format of the audio can be changed.\n\nIs it OK to save now?"))
        return false;
    IAudioFormat target;
    const auto& settings = Globals().gAudioSettings;
    if (settings)
        target.SetFormatText(settings->DefaultAudioFormat().FormatText());
    // A cancelled choice converts nothing.
    if (settings && settings->AskForAudioFormat() && (!Window.SelectFormat || !Window.SelectFormat(target)))
        return false;
    IHardDiskItem& item = *mModel.CurrentItem;
    // The formats are compared by their text before the job starts, so a cart already in the
    // target format is neither closed nor reopened.
    if (item.AudioFormat().FormatText() == target.FormatText()) {
        Ui().MsgBox("The file is already in the format '" + target.FormatName() + "' so does not need to be converted",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    // The window comes back on every way out, a failed copy included.
    const qint32 viewMode = beginFileJob();
    // Runs at every return below. The copier is declared after the guard and so is destroyed
    // before it: the window stops being disabled only when the copier is gone.
    const auto restore = qScopeGuard([&] { endFileJob(viewMode); });
    cCopyAudioFileKRV copy;
    copy.SetCopyDescription("Compressing...");
    if (Window.FollowCopy)
        Window.FollowCopy(copy);
    const QString source = item.AudioFileName();
    const QString extension = MultimediaAPI::GetAudioFormatExtension(target.FormatType());
    // Placed in the source's own folder, which keeps the later rename on one volume.
    const QString temp = GetTempFile(cFileFunctions::FolderPart(source, true), extension);
    auto dest = target.Copy();
    float start = -1, end = -1;
    // Zero from CopyAudioFile is success. On anything else the cart's entry and old file stay as
    // they were, and the guard reopens the cart.
    if (temp.isEmpty() || copy.CopyAudioFile(source, temp, dest, start, end, false, 256, false) != 0)
        return true;
    const QFileInfo info(source);
    // Only the last suffix is exchanged: "a.b.mp3" converted to WAV becomes "a.b.wav".
    const QString newName = info.path() + "/" + info.completeBaseName() + "." + extension;
    // A file of the new name that is not the cart's own is not ours to replace: the rename
    // refuses with its message and the cart keeps its audio.
    if (QFileInfo(newName).absoluteFilePath() != info.absoluteFilePath() && cFileFunctions::PathExists(newName)) {
        RenameFile(temp, newName);
        QFile::remove(temp);
        return true;
    }
    if (!replaceFile(temp, source, newName))
        return true;
    // The entry changes only once the new file is in place, and it is saved before the guard
    // reopens the cart, so the reopening finds the new name and format.
    item.SetAudioFileName(newName);
    item.SetAudioFileType(target.FormatType());
    item.SetAudioFormat(target);
    mModel.SaveItemOrFile();
    return true;
}

// Makes a normalised copy of the whole file and puts it in place of the original. Like
// convertFormat it returns whether the editor gets the focus, but a cancelled dialog gives true
// here.
bool cFluvoEditAudio::rmsNormalise()
{
    if (!savedFirst("The Cart must be saved before the entire file can be RMS Normalised.\n\nIs it OK to save now?"))
        return false;
    tyTransform t;
    t.Page = "RMSNormalise";
    t.BackColour = BackColour;
    auto* pa = Globals().gPlayoutSystemAudio.get();
    // The proposal comes from the audiowall settings, or is 100 without a playout system. The
    // user's choice isn't stored.
    t.Values[0] = pa ? float(pa->AudiowallSettings().DefaultNormalisePercent()) : 100.0f;
    if (!RunTransform || !RunTransform(t))
        return true;
    const QString caption = "RMS Normalising to " + number(t.Values[0]) + "%...";
    processing(caption);
    const qint32 viewMode = beginFileJob();
    const auto restore = qScopeGuard([&] { endFileJob(viewMode); });
    IHardDiskItem& item = *mModel.CurrentItem;
    cCopyAudioFileKRV copy;
    copy.SetCopyDescription(caption);
    if (Window.FollowCopy)
        Window.FollowCopy(copy);
    copy.SetNormalisationMode(1);
    copy.SetNormalise(true);
    copy.SetNormalisePercentage(t.Values[0]);
    copy.SetAutoTop(false);
    const QString source = item.AudioFileName();
    // The copy keeps the source's suffix and is given no target format, so the cart's name and
    // format entries need no update afterwards.
    const QString temp = GetTempFile(cFileFunctions::FolderPart(source, true), QFileInfo(source).suffix());
    std::shared_ptr<IAudioFormat> none;
    float start = -1, end = -1;
    if (temp.isEmpty() || copy.CopyAudioFile(source, temp, none, start, end, false, 256, false) != 0)
        return true;
    // Source and new name are the same, so the file is replaced under its own name. The result can
    // be ignored: replaceFile has already reported a failure, and nothing after it depends on
    // success.
    replaceFile(temp, source, item.AudioFileName());
    return true;
}
