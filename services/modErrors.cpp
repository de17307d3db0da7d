/*
 * Keeps one current error per thread and turns failures into a single sentence that is traced,
 * shown unless silent, and returned. A caller that catches a failure raises it on Err(), calls
 * ReportError and then clears it; ReportError only reads the object and leaves it set. ReportError
 * works out the description and hands it to ReportProblem, which does the tracing and the message
 * box.
 */
#include "services/modErrors.h"

#include "services/modDebug.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <map>

namespace modErrors {

void ErrObject::Raise(qint32 number, const QString& description)
{
    Number = number;
    // Raise(53) alone stores "File not found"; a number outside the table raised without a text
    // leaves the description empty.
    Description = description.isEmpty() ? ErrorText(number) : description;
}

void ErrObject::Clear()
{
    Number = 0;
    Description.clear();
}

ErrObject& Err()
{
    // One object per thread, made on the first call there, so no lock is needed; an error raised
    // on one thread is not seen by a report on another.
    thread_local ErrObject err;
    return err;
}

QString ErrorText(qint32 number)
{
    // The run time's texts for the errors our code raises or can meet.
    static const std::map<qint32, const char*> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {48, "Error in loading DLL"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {449, "Argument not optional"},
        {462, "The remote server machine does not exist or is unavailable"},
    };
    auto it = texts.find(number);
    // The empty string for an unlisted number is what sends ReportError to the current error's own
    // description.
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

QString ReportProblem(const QString& What, const QString& Description, bool Silent, WhatText whatText)
{
    platform::IUiService& ui = platform::Ui();
    // A busy pointer must not hang over the message; it comes back afterwards.
    const bool wasBusy = ui.WaitCursor();
    if (wasBusy)
        ui.SetWaitCursor(false);

    const QString what = whatText == WhatText::AsGiven ? What : What.trimmed();
    const QString description = Description.trimmed();
    QString sentence = "There was a problem " + what;
    // Tested after trimming, so a description made of blanks drops the whole second clause instead
    // of showing empty quotes.
    if (!description.isEmpty())
        sentence += " and the error's description was reported as : \n\n\"" + description + "\"";

    // Comes before the box and does not depend on Silent, so the trace is made even while the user
    // has yet to answer.
    DebugTrace(sentence, 5, vmNone);
    if (!Silent)
        ui.MsgBox(sentence, platform::vbExclamation | platform::vbOKOnly, cGeneralFunctions::AppTitle());

    if (wasBusy)
        ui.SetWaitCursor(true);
    return sentence;
}

QString ReportError(const QString& What, qint32 ErrNumber, bool Silent)
{
    // Number 0 stands for no error, so the sentence ends after What.
    if (ErrNumber == 0)
        return ReportProblem(What, QString(), Silent);
    QString description = ErrorText(ErrNumber).trimmed();
    const ErrObject& err = Err();
    // A text from the table wins. For an unlisted 1004 with a current error 1004 "Sheet locked"
    // the result is "Sheet locked (1004)"; if the current error has another number, it belongs to
    // something else and the description stays empty.
    if (description.isEmpty() && err.Number == ErrNumber)
        description = err.Description + " (" + QString::number(err.Number) + ")";
    return ReportProblem(What, description, Silent);
}

} // namespace modErrors
