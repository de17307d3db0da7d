/*
 * Finds named values and switches in a parameter string by plain text search. Both getters hand
 * the text to one shared routine, which locates the name and its assign mark together, then cuts
 * the value at its closing quote or at the next separator. They differ in when a separator is put
 * in front and in which unescape operation follows. The switch test searches on its own, since it
 * needs no value.
 */
#include "services/modCommandLine.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

namespace modCommandLine {

namespace {

enum class Unescape { None, First, Second };

void putSeparatorInFront(QString& text, QString& name, const QString& separator)
{
    if (!text.startsWith(separator, Qt::CaseInsensitive))
        text.prepend(separator);
    if (!name.startsWith(separator, Qt::CaseInsensitive))
        name.prepend(separator);
}

// Text from a 0-based start up to the delimiter, or to the end when it does not follow.
// An empty delimiter is found at once, as the helper's search finds it.
QString upTo(const QString& text, qsizetype start, const QString& delimiter)
{
    if (start >= text.size())
        return {};
    qsizetype found = text.indexOf(delimiter, start, Qt::CaseInsensitive);
    if (found < 0)
        return text.mid(start);
    return text.mid(start, found - start);
}

QString extract(QString text, QString name, const QString& assign, const QString& separator,
                bool addSeparator)
{
    // With the separator in front of both, a name matches only at the start or after a separator.
    // Text "/DEBUG=MAX /X=1" and Name "/DEBUG" become " /DEBUG=MAX /X=1" and " /DEBUG"; the "=" is
    // at 7 and the value runs from 8 up to the space at 11, giving "MAX".
    if (addSeparator)
        putSeparatorInFront(text, name, separator);

    qsizetype occurrence = text.indexOf(name + assign, 0, Qt::CaseInsensitive);
    // An absent name and a name with nothing after its mark both come back empty, so a caller
    // cannot tell them apart by the result.
    if (occurrence < 0)
        return {};
    // The marker's first occurrence from the start of the name; the value follows it.
    qsizetype marker = text.indexOf(assign, occurrence, Qt::CaseInsensitive);
    if (marker < 0)
        return {};
    qsizetype valueStart = marker + (assign.isEmpty() ? 1 : assign.size());
    if (valueStart < text.size() && text.at(valueStart) == '"')
        return upTo(text, valueStart + 1, "\"");
    return upTo(text, valueStart, separator);
}

} // namespace

QString GetCommandLineParameter(const QString& Text, const QString& Name, const QString& Assign,
                                bool PostProcess, const QString& Separator)
{
    bool wordBoundary = !Name.startsWith('<') && Assign != ">" && !Separator.isEmpty();
    QString value = extract(Text, Name, Assign, Separator, wordBoundary);
    if (PostProcess)
        value = cGeneralFunctions::ParameterPostProcess(value);
    return value;
}

QString GetCommandLineParameterEx(const QString& Text, const QString& Name, const QString& Assign,
                                  bool PostProcess, const QString& Separator, bool AddSeparator)
{
    QString value = extract(Text, Name, Assign, Separator, AddSeparator && !Separator.isEmpty());
    if (PostProcess)
        value = cGeneralFunctions::ParameterPostProcessEx(value);
    return value;
}

bool HasCommandLineSwitch(const QString& Text, const QString& Name, const QString& Assign, const QString& Separator)
{
    if (Name.isEmpty())
        return false;
    // A hit that fails the boundary tests does not end the search: in "/started /start" the one at
    // 0 is followed by "ed", but the one at 9 counts.
    for (qsizetype at = Text.indexOf(Name, 0, Qt::CaseInsensitive); at >= 0;
         at = Text.indexOf(Name, at + 1, Qt::CaseInsensitive)) {
        const bool starts = at == 0 || (!Separator.isEmpty() && Text.mid(0, at).endsWith(Separator));
        const QString rest = Text.mid(at + Name.size());
        const bool ends = rest.isEmpty() || (!Assign.isEmpty() && rest.startsWith(Assign, Qt::CaseInsensitive)) ||
                          (!Separator.isEmpty() && rest.startsWith(Separator));
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace modCommandLine
