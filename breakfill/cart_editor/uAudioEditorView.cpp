/*
 * Draws a cart's audio, either as coloured section bands or as a waveform with markers, and turns
 * mouse actions on the waveform into edits. Painting and hit testing share one mapping between
 * samples and pixel columns, taken from the editor's view range. A press records the anchor sample
 * and the marker under it; moves and the release work from that record, write to the editor's
 * positions or markers, and emit the signals. Captions are laid out by one routine that painting
 * and hit testing both call, so what is grabbed matches what was drawn.
 */
#include "breakfill/cart_editor/uAudioEditorView.h"

#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "controls/render/GraphicFunctions.h"
#include "platform/audioedit/IAudioEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace {
// A drag shorter than this is a click.
constexpr int kDragPixels = 3;
} // namespace

void PaintAudioOverview(QPainter& g, const QRect& area, const IHardDiskItem* item, bool introMidEnabled)
{
    g.eraseRect(area);
    if (!item)
        return;
    // Part 1's length sets the scale when it is above zero, otherwise the whole item's length
    // does.
    const double duration = item->PartLength(1) > 0 ? item->PartLength(1) : item->Length();
    // Negated so that a NaN length is turned away along with zero and negative ones; the scale
    // below divides by it.
    if (!(duration > 0))
        return;
    const double w = area.width(), h = area.height();
    // Linear from time to pixels: with a length of 200 and an area 400 wide starting at 10, the
    // value 50 lands at 10 + 50 / 200 * 400 = 110.
    auto x = [&](double v) { return area.left() + v / duration * w; };
    for (const FluvoEditAudioFN::tyBand& b : FluvoEditAudioFN::OverviewBands(*item, introMidEnabled)) {
        const QColor colour = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(b.Colour));
        // Rows of 0 takes the full height, 2 the lower half, other values the upper half. In an
        // area 40 high from 0, Rows 2 gives top 20 and height 20.
        const double top = area.top() + (b.Rows == 2 ? h / 2 : 0), height = b.Rows == 0 ? h : h / 2;
        if (b.Line) {
            g.setPen(colour);
            g.drawLine(QPointF(x(b.From), top), QPointF(x(b.From), top + height));
            continue;
        }
        // A box drawn the other way round (an end before its start) is still drawn.
        const double a = std::min(x(b.From), x(b.To)), e = std::max(x(b.From), x(b.To));
        g.fillRect(QRectF(a, top, e - a, height), colour);
    }
}

uAudioEditorView::uAudioEditorView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

void uAudioEditorView::SetEditor(platform::IAudioEditor* editor)
{
    // The pointer is borrowed: nothing here deletes it, so it must be replaced or set to null
    // before the editor goes away. With null, painting stops after the background.
    mEditor = editor;
    update();
}

void uAudioEditorView::SetColours(const QColor& back, const QColor& wave, const QColor& selection)
{
    mBack = back;
    mWave = wave;
    mSelection = selection;
    update();
}

// An empty or reversed view range stands for the whole audio. Without an editor, or with no
// samples, both ends come back as 0, so callers must allow for an empty range before dividing by
// its length.
void uAudioEditorView::range(qint64& start, qint64& end) const
{
    start = end = 0;
    if (!mEditor)
        return;
    auto& p = mEditor->Positions();
    start = p.ViewStart();
    end = p.ViewEnd();
    if (end <= start) {
        start = 0;
        end = p.TotalSamples();
    }
}

// The column is clamped first, so a drag beyond an edge stops at the start or end of the range.
// For 0 to 48000 over 800 pixels, column 200 gives 48000 * 200 / 800 = 12000.
qint64 uAudioEditorView::SampleAt(int x) const
{
    qint64 s, e;
    range(s, e);
    if (width() <= 0)
        return s;
    return s + (e - s) * std::clamp(x, 0, width()) / width();
}

// Not clamped, unlike SampleAt: a sample outside the range gives a column off the view, which
// painting clips. Division truncates, so a round trip can lose a column: with 1000 samples over
// 300 pixels, column 1 is sample 3, and sample 3 is column 0.
int uAudioEditorView::ColumnOf(qint64 sample) const
{
    qint64 s, e;
    range(s, e);
    if (e <= s)
        return 0;
    return int((sample - s) * width() / (e - s));
}

void uAudioEditorView::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(rect(), mBack);
    if (!mEditor)
        return;
    // Has to come before Channels() and View(), which read the peaks it brings up to date.
    mPeaks.Sync(*mEditor);
    qint64 s, e;
    range(s, e);
    const int w = width(), channels = std::max(1, mPeaks.Channels());
    if (e > s && w > 0) {
        const std::vector<platform::Peak> peaks = mPeaks.View(s, e, w);
        const double lane = double(height()) / channels;
        g.setPen(mWave);
        for (int c = 0; c < channels; ++c) {
            const double mid = lane * (c + 0.5), half = lane / 2.0;
            for (int x = 0; x < w; ++x) {
                // Peaks are interleaved by column: with two channels, column 5 of channel 1 is
                // entry 5 * 2 + 1 = 11.
                const platform::Peak& p = peaks[size_t(x * channels + c)];
                // 32768 spans half a lane and y grows downwards, so Max gives the upper end. In a
                // lane 100 high with its middle at 50, a Max of 16384 is drawn at 25.
                const int top = int(mid - p.Max / 32768.0 * half), bottom = int(mid - p.Min / 32768.0 * half);
                g.drawLine(x, top, x, std::max(top, bottom));
            }
        }
    }
    auto& pos = mEditor->Positions();
    if (pos.SelectionOn() && pos.SelectionStart() != pos.SelectionEnd()) {
        const int a = ColumnOf(pos.SelectionStart()), b = ColumnOf(pos.SelectionEnd());
        QColor shade = mSelection;
        shade.setAlpha(110);
        g.fillRect(QRect(QPoint(std::min(a, b), 0), QPoint(std::max(a, b), height())), shade);
    }
    platform::IEditorMarkers& m = mEditor->Markers();
    const QFontMetrics fm(font());
    // Laid out before the loop, because MarkerCaptions steps through Select itself and would
    // change which marker is selected.
    const QList<tyCaption> captions = MarkerCaptions();
    for (qint32 i = 1, shown = 0; i <= m.Count(); ++i) {
        if (!m.Select(i))
            continue;
        const platform::EditorMarker& k = *m.Selected();
        const QColor colour = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(k.Colour));
        const int a = ColumnOf(k.Start), b = ColumnOf(k.Start + k.Length);
        // The list has entries only for markers that could be selected, so the index advances only
        // after a successful Select and stays in step with it.
        const QRect caption = shown < captions.size() ? captions[shown++].Place : QRect(a + 2, 0, 0, fm.height());
        g.setPen(colour);
        g.drawLine(a, 0, a, height());
        if (k.Length > 0) {
            g.drawLine(b, 0, b, height());
            QColor band = colour;
            band.setAlpha(50);
            // QRect includes both corner points, hence the - 1 for a band one caption row high.
            g.fillRect(QRect(QPoint(a, caption.top()), QPoint(b, caption.top() + fm.height() - 1)), band);
        }
        g.drawText(caption.left(), caption.top() + fm.ascent(), k.Label);
    }
    const int play = ColumnOf(pos.PlayPosition());
    g.setPen(Qt::yellow);
    g.drawLine(play, 0, play, height());
}

QList<uAudioEditorView::tyCaption> uAudioEditorView::MarkerCaptions() const
{
    QList<tyCaption> out;
    if (!mEditor)
        return out;
    platform::IEditorMarkers& m = mEditor->Markers();
    const QFontMetrics fm(font());
    // A little room between two captions of one row.
    constexpr int kGap = 4;
    std::vector<std::vector<QRect>> rows;
    for (qint32 i = 1; i <= m.Count(); ++i) {
        if (!m.Select(i))
            continue;
        const platform::EditorMarker& k = *m.Selected();
        tyCaption c;
        c.Label = k.Label;
        c.Column = ColumnOf(k.Start);
        const int textWidth = fm.horizontalAdvance(k.Label);
        // A caption that would run past the right edge (a marker at or near the end of the
        // audio) is written before its line instead, so it stays on the view to be taken hold of.
        int left = c.Column + 2;
        // With a width of 800, a line at 790 and 60 pixels of text, 792 + 60 passes the edge, so
        // the text starts at 790 - 2 - 60 = 728. A line already beyond the right edge keeps its
        // caption beyond it too.
        if (left + textWidth > width() && c.Column <= width())
            left = std::max(0, c.Column - 2 - textWidth);
        const QRect wanted(left, 0, textWidth, fm.height());
        size_t row = 0;
        // The candidate is moved to the row's own top before the test, so only horizontal overlap
        // counts.
        const auto meets = [&](const QRect& r) { return r.adjusted(-kGap, 0, kGap, 0).intersects(wanted.translated(0, r.top())); };
        while (row < rows.size() && std::any_of(rows[row].begin(), rows[row].end(), meets))
            ++row;
        if (row == rows.size())
            rows.emplace_back();
        c.Place = wanted.translated(0, int(row) * fm.height());
        rows[row].push_back(c.Place);
        out.append(c);
    }
    return out;
}

// A caption wins over an end line: a caption hit returns at once, while the first end line within
// reach is only remembered, since a later marker's caption may still cover the point.
qint32 uAudioEditorView::MarkerAt(const QPoint& point, bool* atEnd) const
{
    if (atEnd)
        *atEnd = false;
    if (!mEditor)
        return 0;
    // Only the caption row holds a marker, so a drag over the audio still selects (from its
    // very start too, where the intro's line stands).
    platform::IEditorMarkers& m = mEditor->Markers();
    const QList<tyCaption> captions = MarkerCaptions();
    qint32 end = 0;
    for (qint32 i = 1, shown = 0; i <= m.Count(); ++i) {
        if (!m.Select(i) || shown >= captions.size())
            continue;
        const QRect place = captions[shown++].Place;
        if (place.contains(point))
            return i;
        const platform::EditorMarker& k = *m.Selected();
        if (k.Length > 0 && point.y() >= place.top() && point.y() <= place.bottom() &&
            std::abs(point.x() - ColumnOf(k.Start + k.Length)) <= kDragPixels && end == 0)
            end = i;
    }
    if (atEnd)
        *atEnd = end > 0;
    return end;
}

void uAudioEditorView::mousePressEvent(QMouseEvent* event)
{
    if (!mEditor || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    mPressed = true;
    mDragged = false;
    mPressX = int(event->position().x());
    mAnchor = SampleAt(mPressX);
    mMarker = MarkerAt(event->position().toPoint(), &mMarkerEnd);
    if (mMarker > 0 && mEditor->Markers().Select(mMarker)) {
        // Kept from the press so that each move is worked out from the original values; starting
        // from the already moved marker would add the distance again on every event.
        mMarkerStart = mEditor->Markers().Selected()->Start;
        mMarkerLength = mEditor->Markers().Selected()->Length;
    } else {
        mMarker = 0;
    }
}

void uAudioEditorView::dragMarker(int x)
{
    platform::IEditorMarkers& m = mEditor->Markers();
    if (!m.Select(mMarker))
        return;
    platform::EditorMarker& k = *m.Selected();
    const qint64 total = mEditor->Positions().TotalSamples();
    // A marker at 48000 grabbed at sample 50000 and dragged to 56000 has moved 6000, so it goes to
    // 54000 and does not jump to the pointer.
    const qint64 moved = SampleAt(x) - mAnchor;
    if (mMarkerEnd)
        k.Length = std::clamp<qint64>(mMarkerLength + moved, 0, std::max<qint64>(0, total - k.Start));
    else
        k.Start = std::clamp<qint64>(mMarkerStart + moved, 0, total);
    update();
    emit MarkerChanged(mMarker);
}

void uAudioEditorView::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPressed || !mEditor)
        return QWidget::mouseMoveEvent(event);
    const int x = int(event->position().x());
    // The threshold applies only until the drag begins: from a press at 100, 102 is still a click
    // and 103 starts a drag, after which a return to 101 is followed too.
    if (!mDragged && std::abs(x - mPressX) < kDragPixels)
        return;
    mDragged = true;
    if (mMarker > 0)
        return dragMarker(x);
    mEditor->Positions().SetSelection(mAnchor, SampleAt(x));
    update();
    emit SelectionChanged();
}

void uAudioEditorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressed || !mEditor)
        return QWidget::mouseReleaseEvent(event);
    mPressed = false;
    if (mDragged && mMarker > 0) {
        dragMarker(int(event->position().x()));
        mMarker = 0;
        emit MouseActivity();
        return;
    }
    mMarker = 0;
    if (mDragged) {
        mEditor->Positions().SetSelection(mAnchor, SampleAt(int(event->position().x())));
        emit SelectionChanged();
    } else {
        // A press without a drag, even on a caption, turns the selection off and places the
        // position at the pressed sample. SelectionChanged is sent only if a selection was on.
        const bool had = mEditor->Positions().SelectionOn();
        mEditor->Positions().SetSelectionOn(false);
        mEditor->Positions().SetPlayPosition(mAnchor);
        if (had)
            emit SelectionChanged();
        emit PositionChanged();
    }
    update();
    emit MouseActivity();
}
