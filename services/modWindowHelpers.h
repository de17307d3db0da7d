#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QTreeWidget;
class QWidget;

// One-purpose helpers for windows and values.
namespace modWindowHelpers {

// Every byte of Bytes gets the 8-bit code of the character at its position ('?' for one
// with no 8-bit code); bytes past the end of Text get 0. The size is not changed.
void StringToByteArray(QByteArray& Bytes, const QString& Text);

// True for the complement of a never-dimensioned array (-1).
bool IsArrayUninitialised(qint32 NotValue);
template <typename Container>
bool IsArrayUninitialised(const Container& array)
{
    return array.size() == 0;
}

// Enables or disables the control and gives it the window background (enabled) or the
// button face (disabled). Nothing for no control.
void EnableControl(QWidget* Control, bool Enabled);

// Text with every character the helper's character test rejects for the set replaced.
QString ReplaceInvalidCharacters(const QString& Text, qint32 CharacterSet, const QString& Replacement);

// Where a child of the given left, top, width and height goes so that it stays inside a
// container's inner width and height (all in twips): a child reaching an edge is moved
// back to 225 twips inside it, never below 0. True when it must move.
bool KeepInside(qint32 innerWidth, qint32 innerHeight, qint32 width, qint32 height, qint32& left, qint32& top);
// The same on windows; returns 0.
qint32 KeepFormInsideParent(QWidget* Container, QWidget* Child);

bool IsWithinTolerance(double Value, double Centre, double Tolerance);

// Number of selected rows of the list.
qint32 GetListViewSelectedCount(const QTreeWidget* ListView);

// Standard mode: asked with "/StandardAsk" (standard when the answer is not Yes), else
// taken from "/Standard" on the command line. Returns the flag, also kept for StandardMode().
bool AskEnterpriseMode();
bool StandardMode();

} // namespace modWindowHelpers

using modWindowHelpers::AskEnterpriseMode;
using modWindowHelpers::EnableControl;
using modWindowHelpers::GetListViewSelectedCount;
using modWindowHelpers::IsArrayUninitialised;
using modWindowHelpers::IsWithinTolerance;
using modWindowHelpers::KeepFormInsideParent;
using modWindowHelpers::ReplaceInvalidCharacters;
using modWindowHelpers::StringToByteArray;
