#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QString>
#include <QTime>
#include <functional>

class cAutoPlay;

enum enClockDisplayMode : qint32 { cdmNormal = 0, cdmCountDown = 1, cdmAutoPlay = 2 };
enum enClockDisplaySubTitle : qint32 { cdsNo = 0, cdsDate = 1, cdsAutoPlay = 2 };

// What the clock strip shows and where, without drawing: the clock texts by mode and the
// strip's geometry in pixels.
namespace ClockStripFN {

constexpr qint32 MinDropWidthTwips = 6;
constexpr qint32 MaxDropWidthTwips = 10000;

// Seconds left in the hour of that time of day, with fractions.
float RemainingSecondsOfHour(const QTime& now);
// Rounded up to a whole second (towards zero for a negative count).
qint32 RoundUpSeconds(float seconds);
// A count of seconds as "HH:nn:ss" (format 2), or signed (format 202: "-" before a
// negative count).
QString TimeText(qint32 seconds, int formatCode);
// The clock's text for a mode at a time of day; autoPlay may be null.
QString ClockText(qint32 mode, const QTime& now, const cAutoPlay* autoPlay);

// A drop width given in twips, limited, in pixels.
qint32 DropWidthPixels(qint32 twips);

// The clock box inside a strip of w x h pixels.
tyRECT ClockBoxRect(qint32 w, qint32 h, qint32 dropWidth, bool displayLogo, qint32 logoLeft);
// The logo's place: equal margins at the top and at the right.
qint32 LogoTop(qint32 h, qint32 logoHeight);
qint32 LogoLeft(qint32 w, qint32 h, qint32 logoWidth, qint32 logoHeight);
// Width available to the caption.
qint32 CaptionWidth(qint32 w, qint32 dropWidth, bool displayLogo, qint32 logoLeft);
// The text with characters dropped from its end until width(text) fits; no ellipsis.
QString FitText(const QString& text, qint32 available, const std::function<qint32(const QString&)>& width);

} // namespace ClockStripFN
