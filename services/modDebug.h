#pragma once

#include <QString>
#include <QtGlobal>

// The trace writer: one daily file per program, one line per call, indented by nesting.
// The debug level is the process-wide one of the general helper (cGeneralFunctions).

// Line levels.
constexpr qint32 dbmNormal = 5;
constexpr qint32 dbmMax = 10;
// Indentation steps.
constexpr qint32 vmNone = 0;
constexpr qint32 vmIndent = 1;
constexpr qint32 vmOutdent = 2;
constexpr qint32 vmResetIndent = 3;

namespace modDebug {

// Writes Text when Level (-1: the default 5) lies within the debug level. Indent 1 indents
// the lines after this one, 2 outdents before it, 3 resets the depth. Never fails.
void DebugTrace(const QString& Text, qint32 Level = -1, qint32 Indent = vmNone);

// Sets the debug level at start-up from "/DEBUG=" on the command line, else from the
// registry value "DebugMode"; does nothing once the level is not 0.
void InitialiseDebugMode();

// The process's resident and swapped bytes; 0 when they cannot be read.
void GetProcessMemoryFigures(qint64& WorkingSet, qint64& PagefileUsage);

// Points the stand-ins' trace hook at DebugTrace, so their lines reach the trace file.
void InstallTraceHook();

// The file today's lines go to, and its folder (with a trailing "/"), as DebugTrace
// would choose them now. Empty when no folder can be had.
QString TraceFolder();
QString TraceFileName();

// The current nesting depth.
qint32 NestingLevel();
// Forgets the nesting depth, the registry look-up and the folder warning (tests).
void ResetTraceState();

} // namespace modDebug

using modDebug::DebugTrace;
using modDebug::InitialiseDebugMode;
