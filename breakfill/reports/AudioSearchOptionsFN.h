#pragma once

#include <QString>

// The audio report's search criteria as its options dialog shows them, read from and
// written to the criteria text the audiowall search runs on (IHardDiskSearch).
namespace AudioSearchOptionsFN {

struct Options {
    QString Words;
    bool Title = true, Artists = true, Descriptions = true, Notes = false, Copyright = false;
    bool SoundAlike = false;
    QString RangeStart, RangeEnd;
    bool LimitLength = false;
    QString MinLength, MaxLength; // seconds, as typed
    qint32 EndingType = -1;       // -1 any ending
    bool Uncompressed = false;
    bool LengthErrors = false;
    bool LongExtro = false;
    QString ExtroLength; // seconds, as typed
};

// The ending types a search can ask for, by number (0 to 3).
QString EndingTypeName(qint32 type);
constexpr qint32 EndingTypeCount = 4;

// An empty text gives the defaults (titles, artists and descriptions searched); otherwise
// only what the text says.
Options ReadOptions(const QString& criteria);
// Built from empty: keys the dialog does not show are not kept.
QString WriteOptions(const Options& o);

// The criteria the audio engine's search is given: without the length limit, which the
// engine's time rule reads as bounds of the extro; WithinLength applies it to the finds.
QString EngineCriteria(const QString& criteria);
// Whether a cart of this length passes the options' length limit (bounds included).
bool WithinLength(const Options& o, float length);

// Which field a check found fault with.
enum enField { fNone, fMinLength, fMaxLength, fExtroLength, fRange };
struct Problem {
    enField Field = fNone;
    QString Message;
};
// The first fault of the options, or Field fNone when they can be searched on.
Problem Check(const Options& o);

} // namespace AudioSearchOptionsFN
