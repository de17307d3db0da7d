/*
 * Reduces an audio file to a list of peaks, one for each block read, and paints them as vertical
 * lines mirrored about the middle. Loading and painting share mPeaks: LoadFile replaces the list
 * through SetPeaks, which also asks for the repaint.
 */
#include "breakfill/players/uWaveform.h"

#include "platform/audio/AudioFileObjects.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QPainter>
#include <cmath>

bool uWaveform::LoadFile(const QString& path, int columns)
{
    platform::IAudioFile file;
    if (!file.OpenFile(path) || file.LengthFrames() <= 0 || columns < 1) {
        Clear();
        return false;
    }
    const qint64 perColumn = std::max<qint64>(1, file.LengthFrames() / columns);
    const int channels = std::max(1, file.Channels());
    std::vector<float> peaks;
    platform::SampleBlock block;
    for (;;) {
        file.Read(qint32(perColumn), block);
        if (block.empty())
            break;
        // Held as int because the magnitude of -32768 does not fit a qint16; that sample gives
        // exactly 1.0.
        int peak = 0;
        for (qint16 s : block)
            peak = std::max(peak, std::abs(int(s)));
        peaks.push_back(float(peak) / 32768.0f);
        Q_UNUSED(channels);
    }
    file.Close();
    SetPeaks(std::move(peaks));
    return true;
}

void uWaveform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), cGeneralFunctions::ToQColor(quint32(mBack)));
    if (mPeaks.empty())
        return;
    p.setPen(cGeneralFunctions::ToQColor(quint32(mFirst)));
    const int mid = height() / 2;
    for (int x = 0; x < width(); ++x) {
        // Scales any list length to the width: with 400 peaks on 800 pixels, x = 799 reads peak
        // 399.
        const size_t i = size_t(double(x) / width() * mPeaks.size());
        const int h = int(mPeaks[std::min(i, mPeaks.size() - 1)] * mid);
        p.drawLine(x, mid - h, x, mid + h);
    }
}
