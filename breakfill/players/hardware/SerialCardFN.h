#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The serial I/O card's replies as text: characters arrive in pieces, a message runs from
// "!" to a carriage return, and the card's inputs come in "!I" and a decimal number.
namespace SerialCardFN {

// Characters a buffer holds at most, complete messages and a part message together.
constexpr int BufferLimit = 256;

// Appends received bytes upper-cased and drops what stands before the first "!". A buffer
// that grows past BufferLimit is cut back to the newest messages that fit (from a "!"), or
// to nothing; the number of characters dropped so. Bytes should come in pieces of at most
// BufferLimit, with complete messages taken out between them, so none is lost that could
// be handled.
int Append(QString& buffer, const QByteArray& bytes);
// The first complete message, taken out of the buffer with its carriage return (what
// stands before its "!" is dropped first).
std::optional<QString> TakeMessage(QString& buffer);
// The input levels of an inputs report (bit 0 = line 1); nothing for any other message.
std::optional<int> InputsReport(const QString& message);

} // namespace SerialCardFN
