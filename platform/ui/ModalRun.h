#pragma once

#include <optional>

class QDialog;

namespace platform {

// The answer a box gives when a stop signal (SIGTERM, SIGINT) ends it, whatever its default:
// Cancel, else No, else Abort; OK when that is its only button. Nobody chose anything.
int StopAnswer(int style);
// True once a stop signal asked the program to end: from then on no box or window is shown,
// each reads as cancelled.
bool StopAsked();
// Runs a dialog modally and gives what exec() gave; nothing when a stop signal ended it (the
// dialog is then hidden, its result Rejected) or had come before (the dialog is not shown).
std::optional<int> RunModal(QDialog& dialog);

} // namespace platform
