// Every flag the windows read from what the programs store, in each form a flag is stored
// in: "True" and "False" (as the program writes its own), "1", "0" and VB's "-1", and
// missing, which gives the flag's default. Each is read back where a user meets it.
#include "fixtures/PlayersFixture.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/uPlayer.h"
#include "breakfill/playlog_reports/PlayLogSettingsFN.h"
#include "breakfill/reports/AudioSearchOptionsFN.h"
#include "breakfill/shell/frmCustomise.h"
#include "controls/render/uHoverButton.h"
#include "platform/commonctl/uListSettings.h"
#include "core/audiowall/uSearchAudiowall.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectoryEntry.h"
#include "tests/support/Answering.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Adds to the players fixture a cart to play or edit and one helper for each kind of window that
// shows a flag. The helpers build or open their window when called, so a flag must be stored
// before the call to be seen.
struct FlagsFixture : PlayersFixture {
    FlagsFixture()
    {
        AddCart("1200", "Song", 20.0);
        HostCartEditors();
    }
    IDirectoryEntry& User() { return *directory->CurrentUser(); }
    // Gives player 1 a second into cart 1200, with 19 of its 20 seconds left, so it is still
    // playing when a case stops it. The checks are EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    std::shared_ptr<IAudioPlayer> Playing()
    {
        auto p = engine->Player(1);
        EXPECT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3)));
        EXPECT_TRUE(p->Play());
        Advance(1000);
        return p;
    }
    // The cart editor as the windows open it, for its start-up state.
    frmFluvoEdit* Editor() { return AudioEditor_FN::EditHDItem(nullptr, "1200", 0); }
    // The import wizard's check box, as it opens on the files page.
    bool ImportOption(QCheckBox* frmImportAudio::*box)
    {
        frmImportAudio f(*Globals().gPlayoutSystemAudio, directory->CurrentUser());
        EXPECT_TRUE(f.Prepare(2));
        return (f.*box)->isChecked();
    }
    bool SearchOption(const char* key)
    {
        // The control gets its store and its user before the option is read, since the stored
        // options belong to that user. The key is the control's own name for the option, which may
        // differ from the stored one: "Notes" in the search group is read here as "SearchNotes".
        uSearchAudiowall control;
        control.SetPlayoutSystemAudio(Globals().gPlayoutSystemAudio.get());
        control.SetCurrentUser(directory->CurrentUser().get());
        return control.ctlOptions->Value(key);
    }
    bool CustomiseCheck(QCheckBox* frmCustomise::*box)
    {
        frmCustomise w(directory.get(), directory->CurrentUser());
        return (w.*box)->isChecked();
    }
};

// Says where a case's text goes: a user preference, the user's search group, or a settings text
// handed straight to the reader. The last two values are told apart in the table but are built in
// the same way.
enum enStore { stPreference, stSearchGroup, stPlayLogSettings, stAudioSearchSettings };

// Ties a stored flag to the place where it takes effect. shown returns the flag's value as seen
// there, and its settings argument is empty unless the store is one of the two settings texts.
// byDefault is what shown must return when nothing is stored.
struct Case {
    const char* flag;
    enStore store;
    bool byDefault;
    std::function<bool(FlagsFixture&, const QString& settings)> shown;
};

// A flag with more than one reader has a row for each: EditorDisplayDescriptions is checked in the
// cart editor and again in the customise window, so that the two cannot drift apart. Rows are
// matched to the stores by enStore, as similar names live in different places.
const Case kCases[] = {
    {PlayerPreferences::FadeOnStopKey, stPreference, false,
     [](FlagsFixture& f, const QString&) {
         // The fade time is stored first so that a stop has a fade to run. Fading is then read
         // straight after the key, with no time advanced, while the fade would still be under way.
         f.SetPreference(PlayerPreferences::FadeTime, "2");
         frmPlayers bar(f.engine);
         frmPad pad;
         pad.show();
         auto p = f.Playing();
         QTest::keyClick(pad.ctlPad, Qt::Key_F1);
         return p->Fading();
     }},
    {PlayerPreferences::FadeOnStopButton, stPreference, false,
     [](FlagsFixture& f, const QString&) {
         f.SetPreference(PlayerPreferences::FadeTime, "2");
         frmPlayers bar(f.engine);
         bar.show();
         auto p = f.Playing();
         // The bar's players count from 0 and the engine's from 1, so at(0) is the Player(1) that
         // Playing started.
         bftest::Press(bar.ctlPlayer.at(0)->cmdStop);
         return p->Fading();
     }},
    {PlayerPreferences::PlayersDisabled, stPreference, false,
     [](FlagsFixture& f, const QString&) {
         f.settings->SetPlayerStartSetting(255);
         // Turned round because the function tells whether a start is allowed, while the flag
         // forbids it. With the start setting at 255, the flag alone decides the answer.
         return !AudioManipulation_FN::PlayerStartAllowed();
     }},
    {"EditorUsesAudioEditor", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.Editor()->Model().AudioMode == 3; }},
    {"EditorDisplayTimings", stPreference, true,
     [](FlagsFixture& f, const QString&) { return f.Editor()->Model().DisplayTimings; }},
    {"EditorDisplayDescriptions", stPreference, true,
     [](FlagsFixture& f, const QString&) { return f.Editor()->Model().DisplayDescriptions; }},
    {"EditorDisplayDescriptions", stPreference, true,
     [](FlagsFixture& f, const QString&) { return f.CustomiseCheck(&frmCustomise::chkEditorDescriptions); }},
    {"ImportAudio.SkipFileSteps", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkFileSkipSteps); }},
    {"ImportAudio.SkipCDSteps", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkCDSkipSteps); }},
    {"ImportAudio.AutoExtro", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkAutoExtro); }},
    {"ImportAudio.FileAutoCrop", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkFileAutoCrop); }},
    {"ImportAudio.FileAutoTop", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkFileAutoTop); }},
    {"ImportAudio.OverwriteHDItems", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.ImportOption(&frmImportAudio::chkOverwriteHDItems); }},
    {"SearchTitle", stPreference, true, [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchTitle"); }},
    {"SearchArtist", stPreference, true, [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchArtist"); }},
    {"SearchDescription", stPreference, true,
     [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchDescription"); }},
    {"SearchSoundex", stPreference, false,
     [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchSoundex"); }},
    {"Notes", stSearchGroup, false, [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchNotes"); }},
    {"Copyright", stSearchGroup, false,
     [](FlagsFixture& f, const QString&) { return f.SearchOption("SearchCopyright"); }},
    {"WholeWords", stSearchGroup, false,
     [](FlagsFixture& f, const QString&) { return f.CustomiseCheck(&frmCustomise::chkSearchWholeWords); }},
    {"MatchCase", stSearchGroup, false,
     [](FlagsFixture& f, const QString&) { return f.CustomiseCheck(&frmCustomise::chkSearchMatchCase); }},
    {"Collate", stPlayLogSettings, false,
     [](FlagsFixture&, const QString& s) {
         // The reader gets the settings text and no stores or users, so the flag can come only
         // from that text or from its default.
         return PlayLogSettingsFN::ReadOptions(s, nullptr, nullptr, false, {}, {}).Collate;
     }},
    {"IncludePreview", stPlayLogSettings, false,
     [](FlagsFixture&, const QString& s) {
         return PlayLogSettingsFN::ReadOptions(s, nullptr, nullptr, false, {}, {}).IncludePreview;
     }},
    {"SearchNotes", stAudioSearchSettings, false,
     [](FlagsFixture&, const QString& s) { return AudioSearchOptionsFN::ReadOptions(s).Notes; }},
    {"SearchSoundEx", stAudioSearchSettings, false,
     [](FlagsFixture&, const QString& s) { return AudioSearchOptionsFN::ReadOptions(s).SoundAlike; }},
};

} // namespace

TEST(StoredFlags, EveryFlagTheWindowsReadTakesEveryFormItIsStoredIn)
{
    // Pairs each stored text with the value it must give. The last pair has neither: nothing is
    // stored, and the case's own default is expected.
    const std::pair<std::optional<QString>, std::optional<bool>> forms[] = {
        {QString("True"), true}, {QString("False"), false}, {QString("1"), true},
        {QString("0"), false},   {QString("-1"), true},     {std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        for (const auto& [text, flag] : forms) {
            SCOPED_TRACE(std::string(c.flag) + " stored as " + (text ? text->toStdString() : "nothing"));
            // A new fixture for every form, so a value stored by the previous one cannot answer
            // for the missing form.
            FlagsFixture f;
            QString settings;
            if (text) {
                switch (c.store) {
                case stPreference: f.SetPreference(c.flag, *text); break;
                case stSearchGroup: f.User().WriteUserSetting(IDirectoryEntry::SearchGroup, c.flag, *text); break;
                case stPlayLogSettings:
                // Builds a one-entry text such as "Collate=-1". With no text to store, the switch
                // is skipped and settings stays empty.
                case stAudioSearchSettings: settings = QString(c.flag) + "=" + *text; break;
                }
            }
            // A stored value wins over the default in both directions: EditorDisplayTimings stored
            // as "0" must show false although its default is true, and only the missing form falls
            // back to true.
            EXPECT_EQ(c.shown(f, settings), flag.value_or(c.byDefault));
        }
    }
}
