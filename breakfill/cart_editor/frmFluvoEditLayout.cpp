/*
 * Recomputes the places of the cart editor's controls in a name-to-box table, without touching a
 * widget. Relayout places the window's frame, and a panel whose size changes on the way has its
 * own rule run at once, so a new window size works its way down to the audio area, its timing row
 * and its cover. LayoutPanel enters the same chain at one panel. The rules read sizes from the
 * table they write, so a box has to be moved before the boxes measured from it. InitialPlaces
 * supplies the table with the sizes the rules keep.
 */
#include "breakfill/cart_editor/frmFluvoEditLayout.h"

#include <algorithm>
#include <cmath>

namespace frmFluvoEditLayout {

namespace {

double nearest(double x) { return Twips::RoundEven(x); }
double floorOf(double x) { return std::floor(x); }

// The panels that re-arrange their children when their size changes.
bool hasRules(const QString& panel)
{
    // These names repeat the branches of cRules::run. A panel added to run alone is still laid out
    // when move() resizes it, but LayoutPanel skips it until it is listed here too.
    static const QStringList panels = {"picGeneral",       "picAudioDisplay", "picZoomControls",
                                       "picPlaySections",  "picTimingButtons", "picTransport",
                                       "picOther",         "picCopyrightMain", "pnlAudioEditorCover",
                                       "fraNoWaveform"};
    return panels.contains(panel);
}

// Holds the table and the state by reference, so both must outlive it; here it is a temporary
// inside one call. No rule moves its own panel or one that contains it, which is what ends the
// recursion between move() and run().
class cRules {
public:
    cRules(tyPlaces& places, const tyLayoutState& state) : p(places), s(state) {}

    // QHash's operator[] adds an all-zero box for an unknown name, so a control missing from the
    // table is laid out without a size instead of failing. Such an insertion may also move the
    // stored boxes, so do not hold the reference across another lookup.
    tyBox& at(const QString& name) { return p[name]; }
    double W(const QString& panel) { return p[panel].Width; }
    double H(const QString& panel) { return p[panel].Height; }

    // Moves a control; a panel whose size changed lays out its children at once.
    void move(const QString& name, double left, double top, double width, double height)
    {
        tyBox& b = p[name];
        // Compared exactly, before the box is overwritten. A change of Left or Top alone leaves
        // the children as they are, since their places are relative to the panel.
        const bool resized = b.Width != width || b.Height != height;
        // Stored before run(), which reads the panel's new size back through W() and H().
        b = {left, top, width, height};
        if (resized)
            run(name);
    }
    void move(const QString& name, double left, double top) { move(name, left, top, at(name).Width, at(name).Height); }
    void move(const QString& name, double left, double top, double width)
    {
        move(name, left, top, width, at(name).Height);
    }
    void setLeft(const QString& name, double left) { move(name, left, at(name).Top); }
    void setWidth(const QString& name, double width) { move(name, at(name).Left, at(name).Top, width); }
    void setHeight(const QString& name, double height)
    {
        move(name, at(name).Left, at(name).Top, at(name).Width, height);
    }

    void run(const QString& panel)
    {
        if (panel == "picGeneral")
            general();
        else if (panel == "picAudioDisplay")
            audioArea();
        else if (panel == "picZoomControls")
            zoom();
        else if (panel == "picPlaySections")
            playSections();
        else if (panel == "picTimingButtons")
            timingRow();
        else if (panel == "picTransport")
            transport();
        else if (panel == "picOther")
            other();
        else if (panel == "picCopyrightMain")
            copyright();
        else if (panel == "pnlAudioEditorCover")
            cover();
        else if (panel == "fraNoWaveform")
            noWaveform();
    }

    // Works inwards from the right edge, each step using the one before. At a width of 11235:
    // fraContentType at 7440, pnlCustomColours at 6345, fraTitles 6285 wide, swap buttons at 6030,
    // search buttons at 5595, description boxes 4215 wide.
    void general()
    {
        const double w = W("picGeneral"), h = H("picGeneral");
        setLeft("fraContentType", w - at("fraContentType").Width);
        setLeft("pnlCustomColours", at("fraContentType").Left - 120 - at("pnlCustomColours").Width);
        setWidth("fraTitles", at("pnlCustomColours").Left - 60 - at("fraTitles").Left);
        double x = nearest(nearest(at("fraTitles").Width) - at("cmdSwapDescriptions1").Width);
        for (const char* n : {"cmdSwapDescriptions1", "cmdSwapDescriptions2"})
            setLeft(n, x);
        // With the links hidden x stays at the swap buttons, so the description boxes take over
        // that strip: 6030 - 1380 = 4650 wide.
        if (s.InternetLinksShown) {
            const double y = nearest(x - 30 - at("cmdGoogleDesc1").Width);
            for (const char* n : {"cmdGoogleDesc1", "cmdGoogleDesc2", "cmdGoogleDesc3"})
                setLeft(n, y);
            x = y;
        }
        for (const char* n : {"txtDescription1", "txtDescription2", "txtDescription3"})
            setWidth(n, x - at(n).Left);
        // Hidden descriptions give the audio area the page from its top; otherwise it starts below
        // the titles, at 0 + 1395 + 60 = 1455.
        const double top =
            s.DisplayDescriptions ? nearest(at("fraTitles").Top + at("fraTitles").Height + 60) : 0;
        move("picAudioDisplay", 0, top, w, h - top);
    }

    void audioArea()
    {
        const double w = W("picAudioDisplay"), h = H("picAudioDisplay");
        move("toolAudioEditor", 0, 0, w);
        move("toolAudioPreview", 0, 0, w);
        const double top0 = nearest(at("toolAudioEditor").Top + at("toolAudioEditor").Height + 60);
        // Placed early for its top, which limits the height of the editor and the volume controls.
        // Its width is set further down, once the editor's is known.
        move("picTimingButtons", at("picTimingButtons").Left, h - at("picTimingButtons").Height - 60);
        const double zl = nearest(w - 60 - at("picZoomControls").Width);
        move("picZoomControls", zl, top0);
        // Without timings the editor may run down to the panel's bottom: in a panel 5535 high,
        // 5535 - 60 - 420 = 5055 instead of 4260 - 60 - 420 = 3780.
        const double bottom = s.DisplayTimings ? at("picTimingButtons").Top : h;
        const double wh = nearest(bottom - 60 - top0);
        move("krvRightVol", zl - 60 - at("krvRightVol").Width, top0, at("krvRightVol").Width, wh);
        move("krvLeftVol", at("krvRightVol").Left - 60 - at("krvLeftVol").Width, top0, at("krvLeftVol").Width, wh);
        setHeight("picZoomControls", wh);
        move("ctlEditor", 60, top0, at("krvLeftVol").Left - 120, at("krvLeftVol").Height);
        const tyBox e = at("ctlEditor");
        move("pnlAudioEditorCover", e.Left, e.Top, e.Width, e.Height);
        // The height stops at zero, as an editor less than 555 high would otherwise give a
        // negative one.
        move("picEditorCrashProtector", e.Width - 585, e.Top + 165, 15, std::max(0.0, e.Height - 555));
        move("pnlProgress", e.Left + e.Width - at("pnlProgress").Width - 30, e.Top + 30);
        move("pnlSelection", e.Left + e.Width - at("pnlSelection").Width - 30,
             e.Top + e.Height - at("pnlSelection").Height - 30);
        // The clip buttons of a selection stand on its row, left of the selection's length.
        const tyBox sel = at("pnlSelection");
        move("hoxWaveAddClipToPad", sel.Left - 60 - at("hoxWaveAddClipToPad").Width, sel.Top);
        move("hovWaveExportClip", at("hoxWaveAddClipToPad").Left - 60 - at("hovWaveExportClip").Width, sel.Top);
        setWidth("picTimingButtons", e.Width);
        const tyBox t = at("picTimingButtons");
        const double pl = nearest(t.Left + t.Width + 60);
        move("picPlaySections", pl, t.Top, w - pl, t.Height);
        // move() has already run this if the cover's size changed; the call is for when it did
        // not. Running it twice gives the same places, because it changes none of the sizes it
        // reads.
        cover();
    }

    // Inside the cover, the waveform and the frame shown without one.
    void cover()
    {
        const double cw = W("pnlAudioEditorCover"), ch = H("pnlAudioEditorCover");
        // Centring may leave a half: (3780 - 795) / 2 = 1492.5 stays in the table as it is until
        // ToPixels.
        move("hovScanAudio", (cw - at("hovScanAudio").Width) / 2, (ch - at("hovScanAudio").Height) / 2);
        move("ctlWaveForm", 60, 60, cw - 150, ch - 120);
        move("fraNoWaveform", 60, ch - 90 - at("fraNoWaveform").Height, cw - 150);
    }

    void noWaveform()
    {
        // Built up from the frame's bottom right corner. In a frame 615 high the progress bar
        // starts at 615 - 255 = 360 and the audio view at 360 - 30 - 315 = 15.
        const double fw = W("fraNoWaveform"), fh = H("fraNoWaveform");
        move("pnlAudioPart", fw - at("pnlAudioPart").Width, fh - at("pnlAudioPart").Height);
        setWidth("lblAudioPart", at("pnlAudioPart").Width - 2 * at("lblAudioPart").Left);
        move("prgPlayProgress", 0, fh - at("prgPlayProgress").Height, at("pnlAudioPart").Left - 60);
        const tyBox b = at("prgPlayProgress");
        move("picAudioView", 0, b.Top - 30 - at("picAudioView").Height, b.Width);
    }

    void zoom()
    {
        // Six rows share the height less two gaps of 30, which set the three selection buttons
        // apart: (3780 - 60) / 6 = 620. Rounding down keeps the last row, at 5 * 620 + 60 = 3160,
        // from running past the panel.
        const double h = floorOf((H("picZoomControls") - 60) / 6);
        const double w = nearest(W("picZoomControls"));
        const std::pair<const char*, double> tops[] = {
            {"cmdZoomIn", 0},
            {"cmdZoomOut", h},
            {"cmdZoomSelectionStart", 2 * h + 30},
            {"cmdZoomSelection", 3 * h + 30},
            {"cmdZoomSelectionEnd", 4 * h + 30},
            {"cmdZoomFull", 5 * h + 60},
        };
        for (const auto& [name, top] : tops)
            move(name, 0, top, w, h);
    }

    void playSections()
    {
        const double w = W("picPlaySections");
        const double h = nearest(H("picPlaySections") / 3);
        move("hovPlayIntro", 0, 0, w, h);
        move("hovPlayHook", 0, h, w, h);
        move("hovAutoExtro", 0, 2 * h, w, h);
    }

    void timingRow()
    {
        const double tw = W("picTimingButtons"), th = H("picTimingButtons");
        // Without the intro mid point five slots share the room left of the help button: 9420 / 5
        // - 30 = 1854 each instead of 9420 / 6 - 30 = 1540.
        const int n = s.IntroMidEnabled ? 6 : 5;
        move("hovKeyboardHelp", tw - at("hovKeyboardHelp").Width, 0, at("hovKeyboardHelp").Width, th);
        const double w = floorOf(at("hovKeyboardHelp").Left / n - 30);
        // A nudge button takes a tenth of the slot, held between 200 and 420. A slot of 1540 would
        // give 154 and so gets 200, which leaves 1140 for the play button between the two.
        const double nw = floorOf(std::clamp(w * 0.1, 200.0, 420.0));
        const double pw = floorOf(w - 2 * nw);
        double x = 0;
        for (const tyTimingSlot& slot : kTimingSlots) {
            // The skipped slot's controls keep the places they had, and x does not advance, so
            // slot 4 follows slot 2 directly.
            if (slot.Index == 3 && !s.IntroMidEnabled)
                continue;
            const QString i = QString::number(slot.Index);
            move(slot.SetButton, x, 360, w, 855);
            move("hovSetTimingPoint" + i, x, 360, w, 855);
            move("hovTimingNudgeLeft" + i, x, 0, nw, 375);
            const double x1 = nearest(x + nw);
            move("hovTimingPlay" + i, x1, 0, pw, 375);
            const tyBox b = at(slot.SetButton);
            setLeft(slot.TimeBox, b.Left + (b.Width - at(slot.TimeBox).Width) / 2);
            const double x2 = nearest(x1 + pw);
            move("hovTimingNudgeRight" + i, x2, 0, nw, 375);
            x = nearest(x2 + nw) + 30;
        }
    }

    void transport()
    {
        const double w = W("picTransport"), h = H("picTransport");
        move("pnlPosition", w - at("pnlPosition").Width, 0, at("pnlPosition").Width, h - 45);
    }

    void other()
    {
        const double w = W("picOther");
        setWidth("tbsNotes", w - 2 * at("tbsNotes").Left);
        setLeft("pnlPictures", at("tbsNotes").Width - kSideTabDepth - 60 - at("pnlPictures").Width);
        // The 120 is the frame's own left place in the table: 8070 - 60 - 120 = 7890 leaves a gap
        // of 60 before the pictures.
        setWidth("fraNotes", at("pnlPictures").Left - 60 - 120);
        // Two equal columns with a margin before and a gap between them, ending at the frame's
        // right edge (half the frame less one margin each would run past it and be cut off).
        setWidth("txtNotes", (at("fraNotes").Width - 120) / 2);
        for (const char* n : {"txtDAB", "txtURL", "txtOnlineStoreRef"})
            setWidth(n, at("txtNotes").Width - at(n).Left);
        setLeft("lblWebTextDisplayDesc", at("txtNotes").Left + at("txtNotes").Width + 60);
        move("txtWebNotes", at("lblWebTextDisplayDesc").Left, at("txtWebNotes").Top, at("txtNotes").Width);
        // Each column's heading is as wide as its column, so the two never run into each other.
        setWidth("lblStudioNotesDesc", at("txtNotes").Left + at("txtNotes").Width - at("lblStudioNotesDesc").Left);
        setWidth("lblWebTextDisplayDesc", at("txtWebNotes").Width);
        for (int i = 1; i <= 3; ++i) {
            const QString label = "lblCustomFieldDesc" + QString::number(i);
            const QString box = "txtCustomField" + QString::number(i);
            setLeft(label, at("lblWebTextDisplayDesc").Left);
            // The box starts 1500 right of its label and ends level with txtWebNotes: 4005 + 1500
            // = 5505, then 4005 + 3885 - 5505 = 2385 wide.
            const double l = nearest(at(label).Left + 1500);
            move(box, l, at(box).Top, at("txtWebNotes").Left + at("txtWebNotes").Width - l);
        }
        setWidth("tbsOther", w - 2 * at("tbsOther").Left);
        setWidth("fraCopyright", at("tbsOther").Width - 240 - kSideTabDepth);
        setLeft("picCopyrightTiming", at("fraCopyright").Width - at("picCopyrightTiming").Width);
        setWidth("picCopyrightMain", at("picCopyrightTiming").Left - 60 - at("picCopyrightMain").Left);
    }

    void copyright()
    {
        const double w = W("picCopyrightMain");
        // Below this width the fields keep their last places instead of being squeezed towards
        // zero.
        if (w < 4000)
            return;
        const std::pair<const char*, const char*> copies[] = {
            {"cmdCopyProductTitle", "txtProductTitle"},
            {"cmdCopyMusicTitle", "txtMusicTitle"},
        };
        for (const auto& [button, box] : copies) {
            setLeft(button, w - at(button).Width);
            setWidth(box, at(button).Left - 60 - at(box).Left);
        }
        setWidth("txtComposer", w - at("txtComposer").Left);
        setLeft("cmdCopyPerformer", w - at("cmdCopyPerformer").Width);
        setWidth("txtPerformer", at("cmdCopyPerformer").Left - 60 - at("txtPerformer").Left);
        setWidth("txtPublisher", w - at("txtPublisher").Left);
        setWidth("txtRecordLabel", w - at("txtRecordLabel").Left);
        // Without a lookup address the button goes just past the panel's right edge, and the same
        // formulas then end txtISRC on that edge. At 7260 wide: button 7320, txtISRC 5685, its
        // label 5160, record number 3660 wide. With the button shown these are 6945, 5310, 4785
        // and 3285.
        setLeft("cmdISRCLookup", s.ISRCSearchAddress ? w - at("cmdISRCLookup").Width : w + 60);
        setLeft("txtISRC", at("cmdISRCLookup").Left - 60 - at("txtISRC").Width);
        setLeft("lblISRCDesc", at("txtISRC").Left - 60 - at("lblISRCDesc").Width);
        setWidth("txtRecordNumber",
                 std::max(0.0, nearest(at("lblISRCDesc").Left - 120 - at("txtRecordNumber").Left)));
    }

    void frame(double w, double h)
    {
        setLeft("picNavigation", w - 60 - at("picNavigation").Width);
        setLeft("pnlCartNumber", at("picNavigation").Left - 60 - at("pnlCartNumber").Width);
        move("toolMain", 0, 0, w);
        move("pnlAudioEditorRunning", 0, 0, w, h);
        const tyBox r = at("pnlAudioEditorRunning");
        move("pnlAudioEditorRunningDesc", (r.Width - at("pnlAudioEditorRunningDesc").Width) / 2,
             (r.Height - at("pnlAudioEditorRunningDesc").Height) / 2);
        // Moved before the tab strip, which fills the height between the toolbar and this top:
        // 7920 - 60 - 450 = 7410.
        move("picTransport", 60, h - at("picTransport").Height, w - 120);
        const double t = nearest(at("toolMain").Top + at("toolMain").Height + 30);
        move("tbsDetails", 60, t, w - 120, at("picTransport").Top - 60 - t);
        const tyBox d = at("tbsDetails");
        for (const char* page : {"picGeneral", "picOther"})
            move(page, 60, at(page).Top, d.Width - 120, d.Height - 60 - at(page).Top);
    }

private:
    tyPlaces& p;
    const tyLayoutState& s;
};

} // namespace

QRect tyBox::ToPixels() const
{
    // By its edges, so boxes the rules set side by side meet without overlapping a pixel.
    const int left = Twips::ToPixelsX(Left), top = Twips::ToPixelsY(Top);
    return QRect(left, top, Twips::ToPixelsX(Left + Width) - left, Twips::ToPixelsY(Top + Height) - top);
}

QString ExpectedParent(const QString& name)
{
    static const QHash<QString, QString> parents = {
        {"ctlEditor", "picAudioDisplay"},          {"toolAudioPreview", "picAudioDisplay"},
        {"krvLeftVol", "picAudioDisplay"},         {"krvRightVol", "picAudioDisplay"},
        {"picZoomControls", "picAudioDisplay"},    {"pnlSelection", "picAudioDisplay"},
        {"hovWaveExportClip", "picAudioDisplay"},  {"hoxWaveAddClipToPad", "picAudioDisplay"},
        {"pnlProgress", "picAudioDisplay"},        {"picEditorCrashProtector", "picAudioDisplay"},
        {"ctlWaveForm", "pnlAudioEditorCover"},    {"hovScanAudio", "pnlAudioEditorCover"},
        {"hovKeyboardHelp", "picTimingButtons"},
    };
    if (const auto it = parents.constFind(name); it != parents.cend())
        return *it;
    if (name.startsWith("cmdZoom"))
        return "picZoomControls";
    // The loop times share the prefix but stand on the loop and kill-date tab, so they are kept
    // out of the timing row.
    const bool timeBox = name.startsWith("mtxt") && !name.startsWith("mtxtLoop");
    if (name.startsWith("hovTiming") || name.startsWith("hovSet") || timeBox)
        return "picTimingButtons";
    return {};
}

const Twips::tyPlace* Find(const char* name)
{
    if (const Twips::tyPlace* p = Twips::Find(kControls, name))
        return p;
    return Twips::Find(kAudioControls, name);
}

tyPlaces InitialPlaces()
{
    tyPlaces places;
    for (const auto* table : {&kControls[0], &kAudioControls[0]}) {
        // A pointer to the first entry has lost the table's length, so the length is looked up
        // again from which table it is.
        const std::size_t n = table == kControls ? std::size(kControls) : std::size(kAudioControls);
        for (std::size_t i = 0; i < n; ++i)
            places.insert(QString::fromLatin1(table[i].Name),
                          {double(table[i].Left), double(table[i].Top), double(table[i].Width), double(table[i].Height)});
    }
    // The detail pages fill the tab strip's page area.
    const tyBox page{60, kDetailsTabDepth, kInnerWidth - 240.0, kInnerHeight - 450.0 - 660 - 60 - 60 - kDetailsTabDepth};
    places.insert("picGeneral", page);
    places.insert("picOther", page);
    return places;
}

bool Relayout(tyPlaces& places, qint32 innerWidth, qint32 innerHeight, const tyLayoutState& state)
{
    if (innerWidth < kMinWidth || innerHeight < kMinHeight)
        return false;
    cRules(places, state).frame(innerWidth, innerHeight);
    return true;
}

void LayoutPanel(tyPlaces& places, const QString& panel, const tyLayoutState& state)
{
    // Runs even when the size is unchanged. That is how a changed flag in state takes effect,
    // since move() reacts to sizes and not to flags.
    if (hasRules(panel))
        cRules(places, state).run(panel);
}

} // namespace frmFluvoEditLayout
