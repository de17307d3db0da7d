#include "breakfill/players/hardware/SerialCardFN.h"

namespace SerialCardFN {

namespace {

void dropBeforeStart(QString& buffer)
{
    const qsizetype bang = buffer.indexOf(QLatin1Char('!'));
    if (bang < 0)
        buffer.clear();
    else if (bang > 0)
        buffer.remove(0, bang);
}

} // namespace

int Append(QString& buffer, const QByteArray& bytes)
{
    buffer += QString::fromLatin1(bytes).toUpper();
    dropBeforeStart(buffer);
    if (buffer.size() <= BufferLimit)
        return 0;
    // The newest messages that fit are kept, from the first "!" that leaves the buffer short
    // enough; the rest goes, whether or not it held line ends (messages wait while checking
    // is off).
    const qsizetype from = buffer.indexOf(QLatin1Char('!'), buffer.size() - BufferLimit);
    const qsizetype drop = from < 0 ? buffer.size() : from;
    buffer.remove(0, drop);
    return static_cast<int>(drop);
}

std::optional<QString> TakeMessage(QString& buffer)
{
    dropBeforeStart(buffer);
    const qsizetype cr = buffer.indexOf(QLatin1Char('\r'));
    if (cr < 0)
        return std::nullopt;
    QString message = buffer.left(cr + 1);
    buffer.remove(0, cr + 1);
    return message;
}

std::optional<int> InputsReport(const QString& message)
{
    if (!message.startsWith(QLatin1String("!I")))
        return std::nullopt;
    // Only bits 0 to 7 carry lines, so the number is read modulo 256.
    int value = 0;
    for (qsizetype i = 2; i < message.size() && message[i] >= QLatin1Char('0') && message[i] <= QLatin1Char('9'); ++i)
        value = (value * 10 + (message[i].unicode() - '0')) % 256;
    return value;
}

} // namespace SerialCardFN
