#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class IHardDiskItem;
namespace platform {
class IEditorMarkers;
class IEditorPositions;
} // namespace platform

// The cart editor's timing fields and everything that changes a timing point through them:
// the set-marker buttons, the nudge and play buttons and markers dragged on the audio. A
// point is set only by writing its field's text; the field's change handling is the one
// place that limits, orders and stores a value. The window mirrors the texts in its masked
// edit boxes and hands typed texts in through SetText.
class cFluvoTimings {
public:
    enum enField : int {
        tfIntroStart = 0,
        tfIntroMid,
        tfIntroEnd,
        tfHookStart,
        tfHookEnd,
        tfExtro,
        tfLoopStart,
        tfLoopEnd,
        tfCopyrightMusic,
        tfCopyrightTotal,
        tfCount
    };
    // The set-marker buttons, in the order of the fields they write first.
    enum enMarkerButton : int { mbIntroStart = 0, mbIntroMid, mbIntroEnd, mbHookStart, mbHookEnd, mbExtro, mbLoopStart, mbLoopEnd };
    // Nudge steps in seconds: with Shift, with Ctrl (and no Shift), with neither.
    static constexpr double kStepShift = 0.06;
    static constexpr double kStepCtrl = 0.015;
    static constexpr double kStepPlain = 0.03;
    enum enShift : int { ssShift = 1, ssCtrl = 2 };

    explicit cFluvoTimings(std::function<IHardDiskItem*()> item);

    // --- the fields -----------------------------------------------------------------------
    QString Text(enField field) const { return mTexts[field]; }
    // A field's text changed (typed or set by code): its change handling runs at once.
    void SetText(enField field, const QString& text);
    // Shows every field from the open item, without change handling (opening, clearing); a
    // copyright duration of 0 shows the play length.
    void ShowValues();
    // Hours, minutes and seconds only for the copyright fields.
    static bool IsCopyrightField(enField field) { return field >= tfCopyrightMusic; }
    static QString EmptyText(enField field);

    // The boxes that switch fields off.
    bool LoopTicked = false;
    bool CopyrightMusicTicked = false;
    bool CopyrightTotalTicked = false;
    // Guards: texts written by the window's own code; related fields being adjusted; the
    // marker update held back between the two writes of a start button.
    bool IgnoreChanges = false;
    bool AdjustingTimings = false;
    bool UpdateInhibited = false;

    // The window marks the details edited, shows a field's text and moves the markers.
    std::function<void()> OnTextEdited;
    std::function<void(enField field, const QString& text)> OnTextShown;
    std::function<void()> OnUpdateMarkers;
    // Moves the markers shown on the audio, unless held back.
    void UpdateMarkers();

    // --- set-marker buttons ---------------------------------------------------------------
    // What a press reads from the audio, in seconds.
    struct tyPositions {
        double SelectionStart = 0;
        double SelectionEnd = 0;
        double Position = 0;
        bool Idle = false;
    };
    // Sets the button's marker from the positions; when the press auditions a loop point
    // instead, the position to play from (nothing is written then).
    std::optional<double> PressSetButton(enMarkerButton button, const tyPositions& positions);

    // --- nudge and play buttons (index 2 intro start ... 7 extro) -------------------------
    static double NudgeStep(int shift);
    static enField FieldOfIndex(int index) { return enField(index - 2); }
    // The point's value now; 0 for an index outside 2 to 7.
    double PointValue(int index) const;
    // Moves the point by the step; the position to seek to, or nothing when the point is
    // already at its limit (or no cart is open).
    std::optional<double> NudgeEarlier(int index, int shift);
    std::optional<double> NudgeLater(int index, int shift);
    // Where a play press cues the audio, and the section a right press selects.
    double PlayCue(int index) const;
    std::pair<double, double> PlaySection(int index) const;

    // --- markers dragged on the audio ----------------------------------------------------
    // The editor's marker N moved: its values go into the item and the fields show them,
    // without their change handling. Nothing outside editor mode or while filling.
    void MarkerChanged(qint32 number, platform::IEditorMarkers& markers, platform::IEditorPositions& positions,
                       qint32 audioMode);

private:
    double value(enField field) const;
    void store(enField field, double seconds);
    void writeBack(enField field);
    void show(enField field, const QString& text);
    void adjust(enField field);
    void edited();

    std::function<IHardDiskItem*()> mItem;
    QString mTexts[tfCount];
};
