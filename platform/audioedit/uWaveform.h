#pragma once

// The audio engine's waveform view: draws a cart's audio from its peak file at any zoom, with
// a highlighted stretch, a cursor and a play position. Positions are milliseconds of the
// audio (the scanner's description record gives the total); the highlight is in seconds.

#include <QWidget>

namespace platform {

class IPeakFileScanner;

class uWaveform : public QWidget {
    Q_OBJECT
public:
    explicit uWaveform(QWidget* parent = nullptr);

    // The scanner whose peaks are drawn; nullptr clears the view. Showing the whole audio
    // when resetView is set.
    void LoadPeakFile(IPeakFileScanner* scanner, bool resetView);
    // The scanner drawn, or nullptr while none holds peaks.
    IPeakFileScanner* PeakFile() const;

    // The shown range, in milliseconds (ordered and kept inside the audio).
    void ShowRange(qint64 first, qint64 last, bool redraw);
    qint64 ViewStart() const { return mViewStart; }
    qint64 ViewEnd() const { return mViewEnd; }
    void ZoomIn(bool redraw);
    void ZoomOut(bool redraw);
    void ZoomSelection(bool redraw);
    void ZoomSelectionStart(bool redraw);
    void ZoomSelectionEnd(bool redraw);

    // The highlight, in seconds; hidden when shown is false.
    void Highlight(float start, float length, bool shown);
    float HighlightStart() const { return mHighlightStart; }
    float HighlightLength() const { return mHighlightLength; }
    bool HighlightShown() const { return mHighlightShown; }

    // Where the user last clicked (milliseconds) and where the audio plays.
    qint32 CursorPosition() const { return mCursor; }
    void SetCursorPosition(qint32 ms);
    qint64 PlayPosition() const { return mPlayPosition; }
    void SetPlayPosition(qint64 ms);
    void Redraw() { update(); }

    // Colours as 0x00BBGGRR, the way the rest of the skin gives them; the highlight is drawn
    // as the difference with its colour (white inverts).
    void SetColours(quint32 back, quint32 wave, quint32 highlight, quint32 cursor);
    // How many times the peaks were drawn (a drawing never reads the audio or the peak file).
    int Draws() const { return mDraws; }
    // Milliseconds under a pixel column of the widget.
    qint64 PositionAt(int x) const;

signals:
    // Buttons and modifiers as 1 left, 2 right, 4 middle; 1 shift, 2 control, 4 alt.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    // The cursor moved or the highlight changed under the mouse.
    void CursorChanged();
    void ZoomChanged();
    // Wheel turned: 1 forward, 0 back.
    void WheelMoved(int movement);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    qint64 total() const;
    void zoomAround(qint64 centre, bool redraw);
    void zoomToPoint(qint64 ms, bool redraw);
    void setDragHighlight(qint64 a, qint64 b);

    IPeakFileScanner* mScanner = nullptr;
    qint64 mViewStart = 0, mViewEnd = 0, mPlayPosition = -1;
    qint32 mCursor = 0;
    float mHighlightStart = 0, mHighlightLength = 0;
    bool mHighlightShown = false;
    bool mDragging = false;
    qint64 mDragFrom = 0;
    quint32 mBack = 0x000000, mWave = 0x00FF00, mHighlightColour = 0xFFFFFF, mCursorColour = 0xFFFFFF;
    int mDraws = 0;
};

} // namespace platform
