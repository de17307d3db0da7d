#pragma once

#include <QString>

// Reads named values out of a parameter string: the program's switches and every settings
// string of the same shape ("/DATABASE=Corvane4 /DEBUG=MAX", "HDStart=1 CSVFilename=\"a b\"").
// A value runs to the next separator, or stands in double quotes; names are matched
// without regard to case; the first occurrence wins.
namespace modCommandLine {

// Unless Name begins with "<" or Assign is ">", a name is only found at the start of Text
// or after Separator. PostProcess undoes the parameter writer's quoting.
QString GetCommandLineParameter(const QString& Text, const QString& Name, const QString& Assign = "=",
                                bool PostProcess = false, const QString& Separator = " ");

// As above, but the separator is put in front only when AddSeparator is True (and names
// beginning "<" get no exception), and post-processing uses the second unescape operation.
QString GetCommandLineParameterEx(const QString& Text, const QString& Name, const QString& Assign,
                                  bool PostProcess, const QString& Separator, bool AddSeparator);

// True when the switch Name stands in Text (at its start or after Separator), followed by
// Assign, Separator or the end: "/start", "/start=" and "/start=x" all give the switch.
bool HasCommandLineSwitch(const QString& Text, const QString& Name, const QString& Assign = "=",
                          const QString& Separator = " ");

} // namespace modCommandLine

using modCommandLine::GetCommandLineParameter;
using modCommandLine::HasCommandLineSwitch;
using modCommandLine::GetCommandLineParameterEx;
