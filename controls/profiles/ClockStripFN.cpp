/*
 * Turns a time of day into the clock's text and works out where the clock box, logo and caption
 * lie in a strip. Results come from the arguments alone, with nothing kept between calls. The two
 * countdown modes measure to the next full hour, and the auto-play mode also takes off the item's
 * length. The geometry functions expect the drop width in pixels, which DropWidthPixels gives from
 * twips.
 */
#include "controls/profiles/ClockStripFN.h"

#include "controls/profiles/cAutoPlay.h"
#include "controls/render/Twips.h"

#include <algorithm>
#include <cmath>

namespace ClockStripFN {

float RemainingSecondsOfHour(const QTime& now)
{
    const double sinceMidnight = now.msecsSinceStartOfDay() / 1000.0;
    // Above 0 and at most 3600: 10:59:30 gives 39600 - 39570 = 30, and exactly 10:00:00 gives a
    // full 3600.
    return static_cast<float>((now.hour() + 1) * 3600.0 - sinceMidnight);
}

qint32 RoundUpSeconds(float seconds)
{
    return static_cast<qint32>(std::ceil(seconds));
}

QString TimeText(qint32 seconds, int formatCode)
{
    const bool negative = seconds < 0;
    // Widened before negating, because the lowest qint32 has no positive counterpart in 32 bits.
    const qint64 s = negative ? -static_cast<qint64>(seconds) : seconds;
    QString text = QString("%1:%2:%3")
                       .arg(s / 3600, 2, 10, QChar('0'))
                       .arg((s / 60) % 60, 2, 10, QChar('0'))
                       .arg(s % 60, 2, 10, QChar('0'));
    if (negative && formatCode == 202)
        text.prepend('-');
    return text;
}

QString ClockText(qint32 mode, const QTime& now, const cAutoPlay* autoPlay)
{
    switch (mode) {
    case cdmNormal:
        return TimeText(now.msecsSinceStartOfDay() / 1000, 2);
    case cdmCountDown:
        return TimeText(RoundUpSeconds(RemainingSecondsOfHour(now)), 2);
    case cdmAutoPlay: {
        float left = RemainingSecondsOfHour(now);
        // An item longer than the time left makes this negative: 100 s left and a length of 130.5
        // give -30.5, rounded up to -30 and shown as -00:00:30.
        if (autoPlay)
            left -= autoPlay->Length();
        return TimeText(RoundUpSeconds(left), 202);
    }
    default:
        return {};
    }
}

qint32 DropWidthPixels(qint32 twips)
{
    return Twips::ToPixelsX(std::clamp(twips, MinDropWidthTwips, MaxDropWidthTwips));
}

tyRECT ClockBoxRect(qint32 w, qint32 h, qint32 dropWidth, bool displayLogo, qint32 logoLeft)
{
    tyRECT r;
    r.Left = w - dropWidth - 6;
    r.Top = 3;
    r.Right = displayLogo ? logoLeft - 1 : w - 4;
    r.Bottom = h - 3;
    return r;
}

qint32 LogoTop(qint32 h, qint32 logoHeight)
{
    return Twips::RoundEven((h - logoHeight) / 2.0);
}

qint32 LogoLeft(qint32 w, qint32 h, qint32 logoWidth, qint32 logoHeight)
{
    // The top margin is reused on the right: a 50 x 30 logo in a 200 x 40 strip has top 5 and left
    // 145.
    return w - LogoTop(h, logoHeight) - logoWidth;
}

qint32 CaptionWidth(qint32 w, qint32 dropWidth, bool displayLogo, qint32 logoLeft)
{
    return (displayLogo ? logoLeft : w) - 6 - dropWidth;
}

QString FitText(const QString& text, qint32 available, const std::function<qint32(const QString&)>& width)
{
    QString t = text;
    // The empty text ends the loop, even when the available width is negative.
    while (!t.isEmpty() && width(t) > available)
        t.chop(1);
    return t;
}

} // namespace ClockStripFN
