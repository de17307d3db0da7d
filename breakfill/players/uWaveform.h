#pragma once

#include <QWidget>
#include <vector>

// A cart's waveform: the peak of each column of the audio, drawn in the drawing colour on
// the back colour.
class uWaveform : public QWidget {
    Q_OBJECT
public:
    explicit uWaveform(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetBackColour(qint32 bgr) { mBack = bgr; update(); }
    void SetDrawColours(qint32 first, qint32 second) { mFirst = first; mSecond = second; update(); }
    qint32 DrawColour() const { return mFirst; }
    // Peaks from 0 to 1; an empty list clears the view.
    void SetPeaks(std::vector<float> peaks) { mPeaks = std::move(peaks); update(); }
    void Clear() { SetPeaks({}); }
    const std::vector<float>& Peaks() const { return mPeaks; }
    // The peaks of a PCM WAV file (any file FFmpeg reads); false when it cannot be read.
    bool LoadFile(const QString& path, int columns = 400);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qint32 mBack = 0xFFFFFF, mFirst = 0, mSecond = 0;
    std::vector<float> mPeaks;
};
