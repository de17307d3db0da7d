// The cart editor window's layout rules and the overview's section names, without a window.
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEditControlsLayout.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"

#include <QRect>
#include <gtest/gtest.h>

using namespace frmFluvoEditLayout;

namespace {

// A fresh copy of the starting table for each call, so a test can change its places without
// touching those another test compares against.
tyPlaces built() { return InitialPlaces(); }

// The places after a panel is given a size and its rules run.
tyPlaces sized(const QString& panel, double width, double height, tyLayoutState s = {})
{
    // Only the named panel is resized and only LayoutPanel is called, so the frame rules in
    // Relayout play no part. The panel keeps its built left and top, and a default state stands in
    // when a test gives none.
    tyPlaces p = built();
    p[panel].Width = width;
    p[panel].Height = height;
    LayoutPanel(p, panel, s);
    return p;
}

} // namespace

// A round trip: running the rules at the size the table was built for must give the table back.
// Change a built place without its rule, or a rule without its place, and this fails.
TEST(EditorLayout, TheBuiltPlacesAreWhatTheRulesGiveAtTheBuiltSize)
{
    tyPlaces p = built();
    ASSERT_TRUE(Relayout(p, kInnerWidth, kInnerHeight, {}));
    // Each panel's own rules run again on the places Relayout has just set, so they must also
    // settle: a rule that shifted its result on a second run would show here.
    for (const char* panel : {"picGeneral", "picAudioDisplay", "picZoomControls", "picPlaySections", "picTimingButtons",
                              "picTransport", "picOther", "picCopyrightMain", "pnlAudioEditorCover", "fraNoWaveform"})
        LayoutPanel(p, panel, {});
    const tyPlaces before = built();
    // The table holds whole twips; a rule may leave a half.
    auto whole = [](const tyBox& b) {
        return tyBox{double(Twips::RoundEven(b.Left)), double(Twips::RoundEven(b.Top)), double(Twips::RoundEven(b.Width)),
                     double(Twips::RoundEven(b.Height))};
    };
    // The walk goes over the built table, so a place the rules add beyond it is not compared.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const tyBox b = whole(p.value(it.key()));
        // On a mismatch the message prints the name and the computed box as a braced row with a
        // trailing comma, the form of a table entry.
        EXPECT_EQ(b, it.value()) << "{\"" << it.key().toStdString() << "\", " << b.Left << ", " << b.Top << ", " << b.Width
                                 << ", " << b.Height << "},";
    }
}

TEST(EditorLayout, TheFrameKeepsItsMarginsAndStopsBelowTheMinimum)
{
    tyPlaces p = built();
    ASSERT_TRUE(Relayout(p, 15000, 10500, {}));
    // The button column is 960 wide and stays 60 from the right edge, here at 13980.
    EXPECT_EQ(p["picNavigation"].Left, 15000 - 60 - 960);
    EXPECT_EQ(p["picTransport"], (tyBox{60, 10500 - 660, 15000 - 120, 660}));
    // The tabs take what is left between 450 and the transport row: that row starts at 9840, and
    // 60 of margin above it leaves a height of 9330.
    EXPECT_EQ(p["tbsDetails"], (tyBox{60, 450, 15000 - 120, 10500 - 660 - 60 - 450}));
    EXPECT_EQ(p["picGeneral"], (tyBox{60, kDetailsTabDepth, 15000 - 240, 10500 - 660 - 60 - 450 - 60 - kDetailsTabDepth}));
    EXPECT_EQ(p["picOther"], p["picGeneral"]);
    EXPECT_EQ(p["pnlAudioEditorRunning"], (tyBox{0, 0, 15000, 10500}));
    // Centring may leave a half twip, here 5092.5, and the rule keeps it unrounded.
    EXPECT_EQ(p["pnlAudioEditorRunningDesc"].Left, (15000 - 4815) / 2.0);
    // The left is counted inside the transport row, not the window: 12585 plus 2295 is 14880, the
    // row's own width.
    EXPECT_EQ(p["pnlPosition"], (tyBox{15000 - 120 - 2295, 0, 2295, 615}));
    // The rows inside follow the page: the audio area fills the General page below the titles.
    EXPECT_EQ(p["picAudioDisplay"], (tyBox{0, 1455, 15000 - 240, p["picGeneral"].Height - 1455}));
    // One twip under either minimum is refused. Relayout then returns false and must leave the
    // whole table as it was, not half laid out.
    const tyPlaces kept = p;
    EXPECT_FALSE(Relayout(p, kMinWidth - 1, 10500, {}));
    EXPECT_FALSE(Relayout(p, 15000, kMinHeight - 1, {}));
    EXPECT_EQ(p, kept);
}

TEST(EditorLayout, TheGeneralPageFollowsTheDescriptionsAndTheWebButtons)
{
    tyLayoutState s;
    tyPlaces p = sized("picGeneral", 12000, 7000, s);
    // The row is worked out from the right: content type at 8205, colours at 7110, titles 7050
    // wide, swap buttons at 6795, web buttons at 6360, which leaves 4980 for the description box
    // after its 1380 label column.
    EXPECT_EQ(p["fraContentType"].Left, 12000 - 3795);
    EXPECT_EQ(p["pnlCustomColours"].Left, 12000 - 3795 - 120 - 975);
    EXPECT_EQ(p["fraTitles"].Width, 12000 - 3795 - 120 - 975 - 60);
    const double swap = p["fraTitles"].Width - 255;
    EXPECT_EQ(p["cmdSwapDescriptions2"].Left, swap);
    EXPECT_EQ(p["cmdGoogleDesc3"].Left, swap - 30 - 405);
    EXPECT_EQ(p["txtDescription1"].Width, swap - 30 - 405 - 1380);
    EXPECT_EQ(p["picAudioDisplay"], (tyBox{0, 1455, 12000, 7000 - 1455}));

    s.DisplayDescriptions = false;
    s.InternetLinksShown = false;
    p = sized("picGeneral", 12000, 7000, s);
    // With the descriptions off, the 1455 twips above the audio area are given back to it.
    EXPECT_EQ(p["picAudioDisplay"], (tyBox{0, 0, 12000, 7000}));
    EXPECT_EQ(p["txtDescription2"].Width, p["cmdSwapDescriptions1"].Left - 1380);
    // The hidden web buttons keep their last left.
    EXPECT_EQ(p["cmdGoogleDesc1"].Left, built()["cmdGoogleDesc1"].Left);
}

TEST(EditorLayout, TheAudioAreaStacksEditorMetersAndZoomAboveTheTimingRow)
{
    tyLayoutState s;
    tyPlaces p = sized("picAudioDisplay", 12000, 6000, s);
    // The top of the editor, the meters and the zoom column. With the timing row at 4725 and a gap
    // of 60 above it, all three are 4245 high.
    const double top0 = 360 + 60;
    EXPECT_EQ(p["picTimingButtons"].Top, 6000 - 1215 - 60);
    EXPECT_EQ(p["picZoomControls"], (tyBox{12000 - 60 - 750, top0, 750, 6000 - 1215 - 60 - 60 - top0}));
    EXPECT_EQ(p["krvRightVol"].Left, 12000 - 60 - 750 - 60 - 195);
    EXPECT_EQ(p["krvLeftVol"].Left, 12000 - 60 - 750 - 60 - 195 - 60 - 195);
    const tyBox editor = p["ctlEditor"];
    // The editor's width comes last, from what the columns to its right leave: the left meter
    // lands at 10680, so the editor is 10560 wide and ends at 10620, 60 short of it.
    EXPECT_EQ(editor, (tyBox{60, top0, p["krvLeftVol"].Left - 120, p["krvLeftVol"].Height}));
    EXPECT_EQ(p["pnlAudioEditorCover"], editor);
    EXPECT_EQ(editor.Top + editor.Height, p["picTimingButtons"].Top - 60);
    EXPECT_EQ(p["picTimingButtons"].Width, editor.Width);
    // The section buttons start where the editor ends, at 10620, and run to the right edge, so
    // they sit under the meters and the zoom column in a width of 1380.
    EXPECT_EQ(p["picPlaySections"], (tyBox{editor.Width + 60, 6000 - 1275, 12000 - editor.Width - 60, 1215}));
    // The selection panel is tucked into the editor's bottom right corner, 30 in from both edges,
    // so it has to move whenever the editor changes size.
    EXPECT_EQ(p["pnlSelection"].Left + 1395 + 30, editor.Left + editor.Width);
    EXPECT_EQ(p["pnlSelection"].Top + 315 + 30, editor.Top + editor.Height);
    EXPECT_EQ(p["pnlProgress"].Top, editor.Top + 30);
    EXPECT_EQ(p["picEditorCrashProtector"], (tyBox{editor.Width - 585, editor.Top + 165, 15, editor.Height - 555}));
    // Inside the cover: the waveform, and the frame with the overview along its bottom.
    EXPECT_EQ(p["ctlWaveForm"], (tyBox{60, 60, editor.Width - 150, editor.Height - 120}));
    EXPECT_EQ(p["fraNoWaveform"], (tyBox{60, editor.Height - 90 - 615, editor.Width - 150, 615}));
    EXPECT_EQ(p["pnlAudioPart"].Left, editor.Width - 150 - 2085);
    EXPECT_EQ(p["prgPlayProgress"], (tyBox{0, 615 - 255, editor.Width - 150 - 2085 - 60, 255}));
    // Stacked from the bottom of the 615 high frame: progress bar at 360, then a gap of 30, then
    // the overview at 15.
    EXPECT_EQ(p["picAudioView"], (tyBox{0, 615 - 255 - 30 - 315, editor.Width - 150 - 2085 - 60, 315}));

    s.DisplayTimings = false;
    p = sized("picAudioDisplay", 12000, 6000, s);
    // Without the timing row the editor and the zoom column reach down to 5940, 60 above the
    // bottom.
    EXPECT_EQ(p["ctlEditor"].Top + p["ctlEditor"].Height, 6000 - 60);
    EXPECT_EQ(p["picZoomControls"].Height, 6000 - 60 - top0);
    // A low editor gets no guard strip.
    p = sized("picAudioDisplay", 12000, 1215 + 60 + 60 + top0 + 555, {});
    // The panel height is chosen to leave the editor exactly 555, the amount the guard strip's
    // height takes off, so the strip comes to zero.
    EXPECT_EQ(p["ctlEditor"].Height, 555);
    EXPECT_EQ(p["picEditorCrashProtector"].Height, 0);
}

TEST(EditorLayout, TheTimingRowDividesItsWidthIntoSlots)
{
    // The help button takes 375 first and the slots share the rest, each with a gap of 30: 9420
    // over six is 1570, so a slot is 1540; over five it is 1884, so 1854. A nudge button is a
    // tenth of the slot but at least 200, hence 420 at 4200 and 200 at both 2000 and 1540.
    struct Case {
        const char* name;
        bool introMid;
        double width;
        double slot, nudge, play;
        std::vector<double> lefts;
    };
    for (const Case& c : {Case{"six slots", true, 9795, 1540, 200, 1140, {0, 1570, 3140, 4710, 6280, 7850}},
                          Case{"five slots", false, 9795, 1854, 200, 1454, {0, 1884, 3768, 5652, 7536}},
                          Case{"wide slots", true, 6 * 4230 + 375, 4200, 420, 3360, {}},
                          Case{"two thousand", true, 6 * 2030 + 375, 2000, 200, 1600, {}}}) {
        tyLayoutState s;
        s.IntroMidEnabled = c.introMid;
        tyPlaces p = sized("picTimingButtons", c.width, 1215, s);
        EXPECT_EQ(p["hovKeyboardHelp"], (tyBox{c.width - 375, 0, 375, 1215})) << c.name;
        std::vector<double> lefts;
        for (const tyTimingSlot& slot : kTimingSlots) {
            const QString i = QString::number(slot.Index);
            // With the intro middle off, slot 3 is left at its built place and the later slots
            // close up, which is why five lefts are expected.
            if (slot.Index == 3 && !c.introMid) {
                EXPECT_EQ(p[slot.SetButton], built()[slot.SetButton]) << c.name;
                continue;
            }
            const tyBox set = p[slot.SetButton];
            lefts.push_back(set.Left);
            EXPECT_EQ(set.Width, c.slot) << c.name;
            EXPECT_EQ(set.Top, 360) << c.name;
            EXPECT_EQ(p["hovTimingNudgeLeft" + i], (tyBox{set.Left, 0, c.nudge, 375})) << c.name;
            EXPECT_EQ(p["hovTimingPlay" + i], (tyBox{set.Left + c.nudge, 0, c.play, 375})) << c.name;
            EXPECT_EQ(p["hovTimingNudgeRight" + i].Left, set.Left + c.nudge + c.play) << c.name;
            EXPECT_EQ(p[slot.TimeBox].Left, set.Left + (set.Width - 1095) / 2) << c.name;
        }
        if (!c.lefts.empty()) {
            EXPECT_EQ(lefts, c.lefts) << c.name;
        }
    }
}

TEST(EditorLayout, ZoomColumnAndSectionButtonsShareTheirHeight)
{
    tyPlaces p = sized("picZoomControls", 750, 2895);
    // Six buttons share 2895 less two gaps of 30, one after the second button and one before the
    // last. That is 472.5 each, taken as 472, so the column ends at 2892.
    const std::pair<const char*, double> tops[] = {{"cmdZoomIn", 0},          {"cmdZoomOut", 472},
                                                   {"cmdZoomSelectionStart", 974}, {"cmdZoomSelection", 1446},
                                                   {"cmdZoomSelectionEnd", 1918},  {"cmdZoomFull", 2420}};
    for (const auto& [name, top] : tops)
        EXPECT_EQ(p[name], (tyBox{0, top, 750, 472})) << name;
    p = sized("picPlaySections", 1380, 1155);
    EXPECT_EQ(p["hovPlayIntro"], (tyBox{0, 0, 1380, 385}));
    EXPECT_EQ(p["hovPlayHook"], (tyBox{0, 385, 1380, 385}));
    EXPECT_EQ(p["hovAutoExtro"], (tyBox{0, 770, 1380, 385}));
}

TEST(EditorLayout, TheOtherPageKeepsNotesInTwoEqualColumns)
{
    // A notes frame of odd width gives each column a half twip; the second ends at the frame's edge.
    const double pictures = 2625;
    // Built up backwards from the wanted frame width of 7891, so that the columns come to (7891 -
    // 120) / 2 = 3885.5.
    const double pageWidth = 60 + 60 + 7891 + 180 + pictures + kSideTabDepth + 60;
    tyPlaces p = sized("picOther", pageWidth, 6675);
    EXPECT_EQ(p["tbsNotes"].Width, pageWidth - 120);
    EXPECT_EQ(p["fraNotes"].Width, 7891);
    EXPECT_EQ(p["pnlPictures"].Left, p["tbsNotes"].Width - kSideTabDepth - 60 - pictures);
    EXPECT_EQ(p["txtNotes"].Width, 3885.5);
    EXPECT_EQ(p["txtWebNotes"], (tyBox{60 + 3885.5 + 60, 240, 3885.5, 1005}));
    EXPECT_EQ(p["txtWebNotes"].Left + p["txtWebNotes"].Width, 7891);
    for (const char* box : {"txtDAB", "txtURL", "txtOnlineStoreRef"})
        EXPECT_EQ(p[box].Left + p[box].Width, 3885.5) << box;
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        EXPECT_EQ(p["lblCustomFieldDesc" + n].Left, 4005.5);
        // The left is rounded to a whole twip and the width takes up the difference, so the right
        // edge still meets the frame's at 7891.
        EXPECT_EQ(p["txtCustomField" + n].Left, Twips::RoundEven(4005.5 + 1500));
        EXPECT_EQ(p["txtCustomField" + n].Left + p["txtCustomField" + n].Width, 7891);
    }
    EXPECT_EQ(p["tbsOther"].Width, pageWidth - 120);
    EXPECT_EQ(p["fraCopyright"].Width, pageWidth - 120 - 240 - kSideTabDepth);
    EXPECT_EQ(p["picCopyrightTiming"].Left, p["fraCopyright"].Width - 3195);
    EXPECT_EQ(p["picCopyrightMain"].Width, p["picCopyrightTiming"].Left - 60);
}

TEST(EditorLayout, TheCopyrightRowsMakeRoomForTheISRCButtonOnlyWithAnAddress)
{
    tyLayoutState s;
    // Below 4000 the rules do nothing: apart from the width the test sets itself, every place must
    // equal the built one.
    EXPECT_EQ(sized("picCopyrightMain", 3999, 2895, s), [] {
        tyPlaces p = built();
        p["picCopyrightMain"].Width = 3999;
        return p;
    }());
    tyPlaces p = sized("picCopyrightMain", 8000, 2895, s);
    EXPECT_EQ(p["cmdCopyProductTitle"].Left, 8000 - 315);
    EXPECT_EQ(p["txtProductTitle"].Width, 8000 - 315 - 60 - 1380);
    EXPECT_EQ(p["txtMusicTitle"].Width, 8000 - 315 - 60 - 1380);
    EXPECT_EQ(p["txtPerformer"].Width, 8000 - 315 - 60 - 1380);
    for (const char* box : {"txtComposer", "txtPublisher", "txtRecordLabel"})
        EXPECT_EQ(p[box].Width, 8000 - 1380) << box;
    // Without a search address the button is parked 60 beyond the panel's right edge, and the ISRC
    // box takes its room.
    EXPECT_EQ(p["cmdISRCLookup"].Left, 8000 + 60);
    EXPECT_EQ(p["txtISRC"].Left + p["txtISRC"].Width, 8000);
    EXPECT_EQ(p["lblISRCDesc"].Left, 8000 - 1575 - 60 - 465);
    EXPECT_EQ(p["txtRecordNumber"].Width, 8000 - 1575 - 60 - 465 - 120 - 1380);
    s.ISRCSearchAddress = true;
    p = sized("picCopyrightMain", 8000, 2895, s);
    EXPECT_EQ(p["cmdISRCLookup"].Left, 8000 - 315);
    EXPECT_EQ(p["txtISRC"].Left + p["txtISRC"].Width, 8000 - 315 - 60);
    // At the narrowest width the rules take, the record number box keeps what is left.
    p = sized("picCopyrightMain", 4000, 2895, s);
    // This comes to 25 twips. Any narrower and the width would soon turn negative, so the limit of
    // 4000 and these fixed widths belong together.
    EXPECT_EQ(p["txtRecordNumber"].Width, 4000 - 315 - 60 - 1575 - 60 - 465 - 120 - 1380);
}

TEST(EditorLayout, TheOverviewNamesThePartUnderThePointer)
{
    // 100 seconds over 1000 twips: a second is ten twips.
    FluvoEditFN::tyOverviewPoints p;
    p.Length = 100;
    p.IntroStart = 10;
    p.IntroMid = 20;
    p.IntroEnd = 30;
    p.Extro = 80;
    p.HookStart = 40;
    p.HookEnd = 50;
    p.LoopStart = 60;
    p.LoopEnd = 70;
    struct Case {
        const char* name;
        double x, y;
        const char* text;
    };
    // The edges matter: the intro's start belongs to the intro and its end to the main section,
    // while the extro begins only past its mark. The intro's middle counts within 44 twips, and
    // the hook answers in the upper half, the loop in the lower.
    const Case cases[] = {
        {"before the intro", 50, 10, "Pre-Intro"},
        {"on the intro start", 100, 10, "During Intro"},
        {"on the intro end", 300, 10, "During Main Section"},
        {"on the extro", 800, 10, "During Main Section"},
        {"right of the extro", 801, 10, "During Extro"},
        {"44 from the intro mid", 244, 10, "Intro Middle"},
        {"45 from the intro mid", 245, 10, "During Intro"},
        {"hook, upper half", 450, 10, "Hook"},
        {"hook span, lower half", 450, 90, "During Main Section"},
        {"loop, lower half", 650, 90, "Loop"},
        {"loop span, upper half", 650, 10, "During Main Section"},
        {"exactly half way", 450, 50, "During Main Section"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FluvoEditFN::OverviewSection(p, c.x, c.y, 1000, 100), c.text) << c.name;
    FluvoEditFN::tyOverviewPoints q = p;
    // A start of zero leaves no room for a pre-intro, so the very first twip is already the intro.
    q.IntroStart = 0;
    EXPECT_EQ(FluvoEditFN::OverviewSection(q, 0, 10, 1000, 100), "During Intro");
    q.IntroMidEnabled = false;
    EXPECT_EQ(FluvoEditFN::OverviewSection(q, 200, 10, 1000, 100), "During Intro");
    q = p;
    // A hook start of zero means no hook. Taken as a position, the span from 0 to 50 seconds would
    // still hold the 45 seconds pointed at.
    q.HookStart = 0;
    EXPECT_EQ(FluvoEditFN::OverviewSection(q, 450, 10, 1000, 100), "During Main Section");
    q = p;
    q.AudioReady = false;
    EXPECT_EQ(FluvoEditFN::OverviewSection(q, 450, 10, 1000, 100), "Audio Information");
    q = p;
    // A zero length gives the same neutral text as audio that is not ready, since there is no
    // scale to place the pointer on.
    q.Length = 0;
    EXPECT_EQ(FluvoEditFN::OverviewSection(q, 450, 10, 1000, 100), "Audio Information");
}

TEST(EditorLayout, TheLoopSetButtonsStandSideBySideInTheLoopFrameClearOfItsOtherControls)
{
    // The places come from two tables: the frame and its other controls from the layout's own, the
    // two set buttons from the controls table.
    const Twips::tyPlace* frame = Find("fraLooping");
    ASSERT_NE(frame, nullptr);
    const Twips::tyPlace* start = Twips::Find(frmFluvoEditControlsLayout::kControls, "cmdSetLoopStart");
    const Twips::tyPlace* end = Twips::Find(frmFluvoEditControlsLayout::kControls, "cmdSetLoopEnd");
    ASSERT_TRUE(start && end);
    auto rect = [](const Twips::tyPlace& p) { return QRect(p.Left, p.Top, p.Width, p.Height); };
    // The start's button widens to the end's right edge while a selection sets the whole
    // loop, so the end's button follows it on the same row with nothing between them.
    EXPECT_EQ(start->Top, end->Top);
    EXPECT_LT(start->Left + start->Width, end->Left);
    const QRect widened(start->Left, start->Top, end->Left + end->Width - start->Left, start->Height);
    // Places inside the frame count from its corner, so the frame is taken at 0, 0.
    EXPECT_TRUE(QRect(0, 0, frame->Width, frame->Height).contains(widened));
    for (const char* name : {"chkLoop", "cmdPlayLoop", "lblLoopStartDesc", "mtxtLoopStart", "lblLoopEndDesc", "mtxtLoopEnd",
                             "chkMaxLoop", "txtMaxLoop", "lblLoopCount", "chkLoopJump"}) {
        const Twips::tyPlace* p = Find(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FALSE(widened.intersects(rect(*p))) << name;
    }
    // The lookup can be used unchecked here because the loop above has already asserted that this
    // name is found.
    EXPECT_EQ(start->Top, Find("mtxtLoopEnd")->Top);
}
