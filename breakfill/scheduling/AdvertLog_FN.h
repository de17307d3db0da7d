#pragma once

#include <QString>

// The advert log line: the one hand-over from the scheduler to the push, the viewer and
// the play-logs report. Every reader goes through the getters, which first bring any
// accepted layout (long, short, C-line, column-5 pipe) to the long one.
//
// Long layout, columns from 1: time 1-8 | type 10-13 | cart 15-22 (right) | title 24-53 |
// length 55-58 (right) | scheduler reference from 60; with notes, blanks to 99 then
// "|" and the escaped notes from 101.
namespace AdvertLog_FN {

QString BuildAdvertLogLine(float startTime, const QString& itemType, const QString& cart, const QString& title,
                           const QString& schedulerRef, float length, const QString& notes);
QString FormatAdvertLogFields(const QString& time, const QString& itemType, const QString& cart,
                              const QString& title, const QString& schedulerRef, float length,
                              const QString& notes);
QString NormaliseAdvertLogLine(const QString& line);

float GetAdvertLogLineTime(const QString& line);
// Whether the line's time field is a time of day ("hh:mm:ss", hours below 24): the getter
// above reads anything, so a damaged line would give a time no break has.
bool HasClockTime(const QString& line);
QString GetAdvertLogLineType(const QString& line);
QString GetAdvertLogLineCart(const QString& line, qint32 cartOffset);
QString GetAdvertLogLineTitle(const QString& line);
QString GetAdvertLogLineSchedulerRef(const QString& line);
QString GetAdvertLogLineNotes(const QString& line);

QString EncodeLogText(const QString& text);
QString DecodeLogText(const QString& text);

} // namespace AdvertLog_FN
