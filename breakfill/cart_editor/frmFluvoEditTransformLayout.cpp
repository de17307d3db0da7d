/*
 * Computes where the controls of one transform dialog page go, as named rectangles plus a page
 * size, without touching a widget. Text widths come from the caller's measure function, so columns
 * grow with the captions and measure must answer in the same unit as the constants here. The
 * time-stretch page is placed by hand; the other pages are built as rows from the entry table,
 * followed by a few page-specific extras.
 */
#include "breakfill/cart_editor/frmFluvoEditTransformLayout.h"

#include <algorithm>

namespace frmFluvoEditTransformLayout {

namespace {

constexpr qint32 kLabelHeight = 255, kTextHeight = 315, kSliderHeight = 420, kGap = 60, kSlack = 45;

} // namespace

// Swaps the box name's three-character prefix for "lbl" and appends "Unit", so a box "txtAbc" gets
// the unit label "lblAbcUnit".
QString UnitName(const tyEntry& entry) { return "lbl" + QString(entry.Text).mid(3) + "Unit"; }

QString CompandPercentCaption(bool compress) { return QString(compress ? "Compress" : "Expand") + " audio by:"; }
QString CompandThresholdCaption(bool compress) { return QString(compress ? "Compression" : "Expansion") + " threshold:"; }

// The page value indexes kPages directly, so it must be a real page and not the count.
tyPageLayout ComputePage(enPage page, const Measure& measure)
{
    tyPageLayout l;
    const tyPage& spec = kPages[page];
    qint32 right = 0, bottom = 0;
    // Besides recording the rectangle, this widens the running right and bottom extents. Later
    // steps read them, so the order of the calls matters.
    auto place = [&](const QString& name, qint32 left, qint32 top, qint32 width, qint32 height) {
        l.Places.push_back({name, left, top, width, height});
        right = std::max(right, left + width);
        bottom = std::max(bottom, top + height);
    };
    if (page == pgTimeStretch) {
        const qint32 captions = std::max({measure("Current length of the audio:"), measure("New length of the audio:")}) + kSlack;
        const qint32 valueLeft = 120 + captions + kGap;
        place("lblStretchCurrentLengthDesc", 120, 90, captions, kLabelHeight);
        place("lblStretchCurrentLength", valueLeft, 90, 1200, kLabelHeight);
        place("lblStretchNewLengthDesc", 120, 450, captions, kLabelHeight);
        place("txtStretchNewLength", valueLeft, 420, 1200, kTextHeight);
        place("chkTimeStretchPreservePitch", 120, 810, std::max(3300, measure("Preserve the Pitch of the audio") + 330), kLabelHeight);
        const qint32 note = measure("Note:") + kSlack;
        // The caution starts after the note and ends at the value column's right edge or at 3450,
        // whichever is further.
        const qint32 cautionWidth = std::max(valueLeft + 1200, 3450) - (120 + note + kGap);
        place("lblTimeStretchNoteDesc", 120, 1170, note, kLabelHeight);
        // Whole lines of the caution, with one to spare for the breaks between words.
        const qint32 lines = (measure(kCautionText) + cautionWidth - 1) / std::max(1, cautionWidth) + 1;
        place("lblTimeStretchCaution", 120 + note + kGap, 1170, cautionWidth, lines * 255);
        // Reads the extent of the left column, so everything in that column must be placed before
        // this line.
        const qint32 listLeft = right + 240;
        place("lblStretchPresetsDesc", listLeft, 90, std::max(1500, measure("Presets:") + kSlack), kLabelHeight);
        place("listStretchPresets", listLeft, 390, 1800, 1485);
        place("cmdStretchAddPreset", listLeft + 1800 + kGap, 390, 345, 345);
        place("cmdStretchDeletePreset", listLeft + 1800 + kGap, 795, 345, 345);
        l.Width = std::max(spec.Width, right + 120);
        l.Height = std::max(spec.Height, bottom + 60);
        return l;
    }
    std::vector<const tyEntry*> rows;
    for (const tyEntry& e : kEntries)
        if (e.Page == page)
            rows.push_back(&e);
    bool sliders = false;
    qint32 captions = 0, units = 0;
    for (const tyEntry* e : rows) {
        sliders = sliders || e->SliderMax > 0;
        // An empty caption here stands for wording that depends on the direction. Reserving the
        // widest of all four variants keeps the columns the same for compress and expand.
        if (page == pgCompand && QString(e->Caption).isEmpty())
            captions = std::max({captions, measure(CompandPercentCaption(true)), measure(CompandPercentCaption(false)),
                                 measure(CompandThresholdCaption(true)), measure(CompandThresholdCaption(false))});
        else
            captions = std::max(captions, measure(e->Caption));
        units = std::max(units, measure(e->Unit));
    }
    captions += kSlack;
    units += kSlack;
    // A single slider switches the whole page to the taller rows and moves every text box past the
    // slider column, so boxes without one still line up.
    const qint32 pitch = sliders ? kSliderRowPitch : kRowPitch;
    const qint32 rowHeight = sliders ? kSliderHeight : kTextHeight;
    const qint32 sliderLeft = 120 + captions + kGap;
    const qint32 textLeft = sliders ? sliderLeft + kSliderWidth + kGap : sliderLeft;
    qint32 top = 60;
    for (const tyEntry* e : rows) {
        // Centres the shorter controls in the row: at height 420 a caption drops by (420 - 255) /
        // 2 = 82 and a box by 52.
        place(e->CaptionName, 120, top + (rowHeight - kLabelHeight) / 2, captions, kLabelHeight);
        if (e->SliderMax > 0)
            place(e->Slider, sliderLeft, top, kSliderWidth, kSliderHeight);
        place(e->Text, textLeft, top + (rowHeight - kTextHeight) / 2, kTextWidth, kTextHeight);
        place(UnitName(*e), textLeft + kTextWidth + kGap, top + (rowHeight - kLabelHeight) / 2, units, kLabelHeight);
        top += pitch;
    }
    switch (page) {
    case pgNormalise:
        // After the loop, top is already one pitch below the last row, which leaves it free for an
        // extra control.
        place("chkNormaliseBias", 120, top, measure("Remove any DC-Bias") + 330, kLabelHeight);
        break;
    case pgAmplify:
    case pgMixPaste:
        place(page == pgAmplify ? "lblAmplifyDescriptionDesc" : "lblMixPasteDescriptionDesc", 120, top,
              std::max(right - 120, measure("<100% = Reduce the Volume") + kSlack), 3 * 210);
        break;
    case pgPitch:
        // Both labels sit directly under the first row's slider, which starts at 60; the second is
        // right-aligned to the slider's end.
        place("lblPitchLower", sliderLeft, 60 + kSliderHeight, measure("Lower") + kSlack, kLabelHeight);
        place("lblPitchHigher", sliderLeft + kSliderWidth - measure("Higher") - kSlack, 60 + kSliderHeight,
              measure("Higher") + kSlack, kLabelHeight);
        break;
    default:
        break;
    }
    // The table's size is a minimum; the page only grows when its content needs more.
    l.Width = std::max(spec.Width, right + 120);
    l.Height = std::max(spec.Height, bottom + 60);
    return l;
}

} // namespace frmFluvoEditTransformLayout
