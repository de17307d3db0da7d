/*
 * Draws the peaks held by a scanner and turns mouse input into a highlight and a cursor. Every
 * change of the shown range goes through ShowRange, which keeps it inside the audio, and both
 * painting and mouse handling map between pixels and that one range. Setters and drags store state
 * and ask for a repaint; paintEvent later reads it all. Peaks must be loaded first, since without
 * them the length counts as 0 and the range collapses to nothing.
 */
#include "uWaveform.h"

#include "IPeakFileScanner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
QColor colour(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

int buttonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int shiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
// The narrowest range a zoom shows, in milliseconds.
constexpr qint64 kNarrowest = 10;
} // namespace

uWaveform::uWaveform(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and MouseMove would miss
    // plain hovering.
    setMouseTracking(true);
}

IPeakFileScanner* uWaveform::PeakFile() const { return mScanner && mScanner->Loaded() ? mScanner : nullptr; }

qint64 uWaveform::total() const { return PeakFile() ? qint64(std::llround(mScanner->TotalLength())) : 0; }

void uWaveform::LoadPeakFile(IPeakFileScanner* scanner, bool resetView)
{
    mScanner = scanner;
    // A view that still fits the new audio is kept; a null scanner gives a total of 0, so the view
    // becomes empty.
    if (resetView || mViewEnd <= mViewStart || mViewEnd > total())
        ShowRange(0, total(), false);
    update();
}

void uWaveform::ShowRange(qint64 first, qint64 last, bool redraw)
{
    if (first > last)
        std::swap(first, last);
    const qint64 t = total();
    const qint64 width = std::min(last - first, t);
    // A range past the end is shifted rather than cut: in 1000 ms of audio, 800 to 1200 keeps its
    // width of 400 and becomes 600 to 1000.
    first = std::clamp<qint64>(first, 0, std::max<qint64>(0, t - width));
    const qint64 oldStart = mViewStart, oldEnd = mViewEnd;
    mViewStart = first;
    mViewEnd = first + width;
    if (redraw)
        update();
    // Emitted only on a real change, after both ends are stored, so a slot reads the new range.
    if (oldStart != mViewStart || oldEnd != mViewEnd)
        emit ZoomChanged();
}

void uWaveform::zoomAround(qint64 centre, bool redraw)
{
    // Asks for half the width, but at least kNarrowest: 1000 ms gives a half of 250, so 500 are
    // shown; 12 ms gives 3, raised to 5, so 10 are shown.
    const qint64 half = std::max<qint64>(kNarrowest, mViewEnd - mViewStart) / 4;
    ShowRange(centre - std::max<qint64>(half, kNarrowest / 2), centre + std::max<qint64>(half, kNarrowest / 2), redraw);
}

void uWaveform::ZoomIn(bool redraw)
{
    if (mViewEnd - mViewStart > kNarrowest)
        zoomAround((mViewStart + mViewEnd) / 2, redraw);
}

void uWaveform::ZoomOut(bool redraw)
{
    const qint64 w = std::max<qint64>(kNarrowest, mViewEnd - mViewStart);
    const qint64 centre = (mViewStart + mViewEnd) / 2;
    ShowRange(centre - w, centre + w, redraw);
}

void uWaveform::ZoomSelection(bool redraw)
{
    if (mHighlightLength <= 0)
        return;
    const qint64 a = qint64(std::llround(double(mHighlightStart) * 1000.0));
    ShowRange(a, a + std::max<qint64>(kNarrowest, qint64(std::llround(double(mHighlightLength) * 1000.0))), redraw);
}

void uWaveform::ZoomSelectionStart(bool redraw) { zoomToPoint(qint64(std::llround(double(mHighlightStart) * 1000.0)), redraw); }

void uWaveform::ZoomSelectionEnd(bool redraw)
{
    zoomToPoint(qint64(std::llround(double(mHighlightStart + mHighlightLength) * 1000.0)), redraw);
}

void uWaveform::zoomToPoint(qint64 p, bool redraw)
{
    // Adding w back instead of w / 2 keeps an odd width: 11 ms around 100 becomes 95 to 106.
    const qint64 w = mViewEnd - mViewStart;
    // Off screen the view scrolls to it; on screen it narrows around it.
    if (p < mViewStart || p > mViewEnd)
        ShowRange(p - w / 2, p - w / 2 + w, redraw);
    else if (w > kNarrowest)
        zoomAround(p, redraw);
}

void uWaveform::Highlight(float start, float length, bool shown)
{
    mHighlightStart = std::max(0.0f, start);
    mHighlightLength = std::max(0.0f, length);
    mHighlightShown = shown;
    update();
}

void uWaveform::SetCursorPosition(qint32 ms)
{
    // With no peaks loaded the total is 0, so the cursor lands on 0; load before setting it.
    mCursor = qint32(std::clamp<qint64>(ms, 0, total()));
    update();
}

void uWaveform::SetPlayPosition(qint64 ms)
{
    // Not clamped: a negative position hides the line, and one outside the view is skipped while
    // painting.
    mPlayPosition = ms;
    update();
}

void uWaveform::SetColours(quint32 back, quint32 wave, quint32 highlight, quint32 cursor)
{
    mBack = back;
    mWave = wave;
    mHighlightColour = highlight;
    mCursorColour = cursor;
    update();
}

qint64 uWaveform::PositionAt(int x) const
{
    if (width() <= 0)
        return mViewStart;
    x = std::clamp(x, 0, width());
    // Multiplying first keeps the fraction: for 1000 to 3000 over 400 pixels, x = 100 gives 1000 +
    // 2000 * 100 / 400 = 1500.
    return mViewStart + (mViewEnd - mViewStart) * x / width();
}

void uWaveform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colour(mBack));
    IPeakFileScanner* scanner = PeakFile();
    if (!scanner || mViewEnd <= mViewStart || width() <= 0)
        return;
    ++mDraws;
    const double span = double(mViewEnd - mViewStart);
    auto xOf = [&](double ms) { return int(std::lround((ms - double(mViewStart)) / span * width())); };
    const double framesPerMs = scanner->SampleRate() / 1000.0;
    const qint64 first = qint64(std::llround(double(mViewStart) * framesPerMs));
    const qint64 last = qint64(std::llround(double(mViewEnd) * framesPerMs));
    const int channels = scanner->Channels();
    const std::vector<Peak> peaks = scanner->Peaks().View(first, last, width());
    const int lane = std::max(1, height() / channels);
    p.setPen(colour(mWave));
    for (int c = 0; c < channels; ++c) {
        const int mid = lane * c + lane / 2;
        const double scale = (lane / 2.0) / 32768.0;
        for (int x = 0; x < width(); ++x) {
            // Peaks are interleaved by channel within a pixel column; Min above Max marks a column
            // with nothing to draw.
            const Peak& q = peaks[size_t(x * channels + c)];
            if (q.Min > q.Max)
                continue;
            p.drawLine(x, mid - int(q.Max * scale), x, mid - int(q.Min * scale));
        }
    }
    // The highlight inverts what lies under it, so the wave stays readable inside it.
    if (mHighlightShown && mHighlightLength > 0) {
        // b is the first column past the highlight, hence b - 1 in the inclusive QRect; the max
        // with a leaves a very short highlight one pixel wide.
        const int a = xOf(double(mHighlightStart) * 1000.0), b = xOf(double(mHighlightStart + mHighlightLength) * 1000.0);
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(QRect(QPoint(std::max(0, a), 0), QPoint(std::min(width() - 1, std::max(a, b - 1)), height() - 1)),
                   colour(mHighlightColour));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setPen(colour(mCursorColour));
    const int cx = xOf(mCursor);
    if (cx >= 0 && cx < width())
        p.drawLine(cx, 0, cx, height());
    if (mPlayPosition >= 0) {
        const int px = xOf(double(mPlayPosition));
        if (px >= 0 && px < width()) {
            p.setPen(QPen(colour(mCursorColour), 1, Qt::DashLine));
            p.drawLine(px, 0, px, height());
        }
    }
}

void uWaveform::setDragHighlight(qint64 a, qint64 b)
{
    if (a > b)
        std::swap(a, b);
    mHighlightStart = float(double(a) / 1000.0);
    mHighlightLength = float(double(b - a) / 1000.0);
    // A click without movement has equal ends, so it hides the highlight and only places the
    // cursor.
    mHighlightShown = b > a;
    mCursor = qint32(a);
    update();
    emit CursorChanged();
}

void uWaveform::mousePressEvent(QMouseEvent* e)
{
    const int x = int(e->position().x()), y = int(e->position().y());
    emit MouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), x, y);
    if (e->button() != Qt::LeftButton || !PeakFile())
        return;
    const qint64 at = PositionAt(x);
    // Shift extends the highlight from its far end; a plain click starts a new one.
    if (e->modifiers() & Qt::ShiftModifier) {
        const qint64 a = qint64(std::llround(double(mHighlightStart) * 1000.0));
        // With 2000 to 5000 highlighted, a shift-click at 1000 anchors at 5000 and gives 1000 to
        // 5000; one at 7000 anchors at 2000 and gives 2000 to 7000.
        mDragFrom = at < a ? qint64(std::llround(double(mHighlightStart + mHighlightLength) * 1000.0)) : a;
    } else {
        mDragFrom = at;
    }
    mDragging = true;
    setDragHighlight(mDragFrom, at);
}

void uWaveform::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x()), y = int(e->position().y());
    // In a move event button() is empty, so the held buttons come from buttons().
    emit MouseMove(buttonCode(e->buttons()), shiftCode(e->modifiers()), x, y);
    if (mDragging && (e->buttons() & Qt::LeftButton))
        setDragHighlight(mDragFrom, PositionAt(x));
}

void uWaveform::mouseReleaseEvent(QMouseEvent* e)
{
    const int x = int(e->position().x()), y = int(e->position().y());
    if (mDragging && e->button() == Qt::LeftButton) {
        mDragging = false;
        const qint64 at = PositionAt(x);
        if (at != qint64(std::llround(double(mHighlightStart + mHighlightLength) * 1000.0))
            && at != qint64(std::llround(double(mHighlightStart) * 1000.0)))
            setDragHighlight(mDragFrom, at);
    }
    emit MouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), x, y);
}

void uWaveform::wheelEvent(QWheelEvent* e)
{
    emit WheelMoved(e->angleDelta().y() > 0 ? 1 : 0);
    // Accepting keeps the event from also scrolling a parent widget.
    e->accept();
}

} // namespace platform
