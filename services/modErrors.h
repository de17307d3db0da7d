#pragma once

#include <QString>
#include <QtGlobal>

// The error report: one sentence pattern, traced and shown (unless silent), returned so a
// caller can also keep it. The current error of the running operation is carried by Err().
namespace modErrors {

// The error being handled: set where a failure is caught, read by ReportError, then cleared.
struct ErrObject {
    qint32 Number = 0;
    QString Description;
    void Raise(qint32 number, const QString& description = {});
    void Clear();
};
// The calling thread's current error.
ErrObject& Err();

// The standard message text of an error number; empty for a number without one.
QString ErrorText(qint32 number);

// How What goes into the sentence: trimmed (the main program's report), or as the caller
// wrote it, its blanks kept (the playout-core library's report).
enum class WhatText { Trimmed, AsGiven };

// "There was a problem " & What, and with a description
// " and the error's description was reported as : " LF LF "Description" in double quotes.
QString ReportProblem(const QString& What, const QString& Description, bool Silent,
                      WhatText what = WhatText::Trimmed);
// The same from an error number: its standard text, or, when it has none and the current
// error has that number, the current error's description and number in brackets.
QString ReportError(const QString& What, qint32 ErrNumber, bool Silent);

} // namespace modErrors

using modErrors::Err;
using modErrors::ReportError;
using modErrors::ReportProblem;
