#pragma once

#include "platform/audioedit/AudioPeaks.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class IHardDiskItem;
class QPainter;
namespace platform {
class IAudioEditor;
}

// The coloured timeline of a cart's sections that stands in for a waveform when none is shown:
// the area is cleared, then the bands are painted over one another in their order.
void PaintAudioOverview(QPainter& g, const QRect& area, const IHardDiskItem* item, bool introMidEnabled);

// The audio editor's waveform view: the peaks of the range the editor shows, the selection,
// the play position and the timing markers. Dragging a marker's caption moves the marker,
// dragging its end line in the caption's row changes its length; any other drag selects, a
// click places the position. Peaks are brought up to date before drawing and kept per zoom, so drawing
// never rescans.
class uAudioEditorView : public QWidget {
    Q_OBJECT
public:
    explicit uAudioEditorView(QWidget* parent = nullptr);

    void SetEditor(platform::IAudioEditor* editor);
    platform::IAudioEditor* Editor() const { return mEditor; }
    // Background, wave and selection colours (the renderer's).
    void SetColours(const QColor& back, const QColor& wave, const QColor& selection);

    // The sample under a column of the view, and the column of a sample.
    qint64 SampleAt(int x) const;
    int ColumnOf(qint64 sample) const;
    const platform::AudioPeaks& Peaks() const { return mPeaks; }

    // Where each timing marker's caption is written: beside its line (after it, or before it
    // where it would run past the right edge), in the first row down from the top where it
    // meets no caption already placed, so markers at one spot (an intro and its middle both
    // at 0 s) stay readable.
    struct tyCaption {
        QString Label;
        int Column = 0;  // the marker's line
        QRect Place;
    };
    QList<tyCaption> MarkerCaptions() const;
    // The marker a press at the point takes hold of (its number, 0 for none), and whether
    // by its end line.
    qint32 MarkerAt(const QPoint& point, bool* atEnd = nullptr) const;

signals:
    // A drag changed the selection, or a click moved the position.
    void SelectionChanged();
    void PositionChanged();
    // A drag moved the marker of the number, or changed its length.
    void MarkerChanged(qint32 number);
    // The mouse was used in the view: a click, a selection or a marker dragged.
    void MouseActivity();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void range(qint64& start, qint64& end) const;
    // Moves the marker held (or its end) by the distance from the press to the column.
    void dragMarker(int x);

    platform::IAudioEditor* mEditor = nullptr;
    platform::AudioPeaks mPeaks;
    QColor mBack{Qt::black}, mWave{Qt::green}, mSelection{255, 255, 255, 90};
    qint64 mAnchor = 0;
    bool mPressed = false, mDragged = false;
    int mPressX = 0;
    // The marker being dragged (0 none), by its end line, and where it stood at the press.
    qint32 mMarker = 0;
    bool mMarkerEnd = false;
    qint64 mMarkerStart = 0, mMarkerLength = 0;
};
