/*
 * Turns positions given in twips into painter calls on a QPrinter and logs each drawing step as an
 * operation. Begin creates the painter and EndDoc ends and drops it; between them, drawing reaches
 * the printer, while outside them the same calls only log operations and move the position. Text
 * measurement uses the printer's metrics and the current font, so wrapping and layout work without
 * an active document. Print, Line, Box and NewPage share the current position and page number, so
 * the order of calls decides where the next text lands.
 */
#include "services/cPrinterDevice.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {
// At 600 dpi one printer pixel is 1440 / 600 = 2.4 twips.
constexpr double kTwipsPerInch = 1440.0;
}

cPrinterDevice::cPrinterDevice(QPrinter& printer)
    : mPrinter(printer)
{
}

cPrinterDevice::~cPrinterDevice()
{
    // The painter holds on to the printer, which is only referenced here, so the printer must
    // outlive this object.
    if (mPainter && mPainter->isActive())
        mPainter->end();
}

bool cPrinterDevice::Begin()
{
    // A second call during a running document changes nothing; the page number and position stay
    // as they are.
    if (IsActive())
        return true;
    // A file that cannot be made is refused before the painter tries it, which would complain
    // on standard error besides.
    const bool toFile = mPrinter.outputFormat() == QPrinter::PdfFormat && !mPrinter.outputFileName().isEmpty();
    if (toFile && !CanWriteFile(mPrinter.outputFileName())) {
        mError = FileProblem(mPrinter.outputFileName());
        return false;
    }
    mPainter = std::make_unique<QPainter>();
    if (!mPainter->begin(&mPrinter)) {
        mError = QStringLiteral("Printer error");
        // A file the printer could not make says why.
        if (mPrinter.outputFormat() == QPrinter::PdfFormat && !mPrinter.outputFileName().isEmpty())
            mError = FileProblem(mPrinter.outputFileName());
        mPainter.reset();
        return false;
    }
    mPage = 1;
    return true;
}

bool cPrinterDevice::CanWriteFile(const QString& file)
{
    QFile probe(file);
    const bool existed = probe.exists();
    // Append mode creates a missing file but leaves the content of an existing one intact, which a
    // plain write mode would truncate.
    if (!probe.open(QIODevice::Append))
        return false;
    probe.close();
    if (!existed)
        probe.remove();
    return true;
}

QString cPrinterDevice::FileProblem(const QString& file)
{
    QFile probe(file);
    const bool existed = probe.exists();
    // Opening again is what yields the system's error text; if it succeeds this time, only the
    // general message below remains.
    if (!probe.open(QIODevice::Append))
        return QStringLiteral("the file cannot be written in the folder %1 (%2)")
            .arg(QFileInfo(file).absolutePath(), probe.errorString());
    probe.close();
    if (!existed)
        probe.remove();
    return QStringLiteral("the file %1 cannot be written").arg(QFileInfo(file).fileName());
}

bool cPrinterDevice::IsActive() const
{
    return mPainter && mPainter->isActive();
}

double cPrinterDevice::TwipsPerPixelX() const
{
    return kTwipsPerInch / mPrinter.logicalDpiX();
}

double cPrinterDevice::TwipsPerPixelY() const
{
    return kTwipsPerInch / mPrinter.logicalDpiY();
}

double cPrinterDevice::ScaleWidth() const
{
    return mPrinter.width() * TwipsPerPixelX();
}

double cPrinterDevice::ScaleHeight() const
{
    return mPrinter.height() * TwipsPerPixelY();
}

void cPrinterDevice::SetFontSize(double points)
{
    // Zero or negative sizes are ignored and the previous size stays, since QFont accepts only
    // sizes above zero.
    if (points > 0)
        mFont.setPointSizeF(points);
}

double cPrinterDevice::PxX(double twips) const
{
    return twips / TwipsPerPixelX();
}

double cPrinterDevice::PxY(double twips) const
{
    return twips / TwipsPerPixelY();
}

double cPrinterDevice::TextWidth(const QString& text) const
{
    // Measured in printer pixels at the printer's resolution, then converted, so the result
    // compares directly with twip limits.
    return QFontMetricsF(mFont, &mPrinter).horizontalAdvance(text) * TwipsPerPixelX();
}

double cPrinterDevice::TextHeight() const
{
    return QFontMetricsF(mFont, &mPrinter).height() * TwipsPerPixelY();
}

QString cPrinterDevice::FitTextToWidth(const QString& text, double widthTwips) const
{
    if (widthTwips <= 0)
        return {};
    return cGeneralFunctions::FitTextToWidth(mFont, &mPrinter, text, widthTwips);
}

QStringList cPrinterDevice::WrapTextToWidth(const QString& text, double widthTwips) const
{
    QStringList lines;
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        // Text with CR LF line ends would otherwise keep a stray carriage return on each line.
        if (paragraph.endsWith(QLatin1Char('\r')))
            paragraph.chop(1);
        // A width of zero or less turns wrapping off. A paragraph that fits keeps its blanks as
        // they are, while one that is wrapped has runs of blanks reduced to one.
        if (widthTwips <= 0 || TextWidth(paragraph) <= widthTwips) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (TextWidth(longer) <= widthTwips) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word wider than the width goes over several lines, each as full as it fits.
            while (word.size() > 1 && TextWidth(word) > widthTwips) {
                // Binary search for the longest prefix that fits. Starting at 1 takes at least one
                // character per round, so the loop ends even if none fits. With 10 characters of
                // which 4 fit, it tries 5, 2, 3 and 4 and settles on 4.
                qsizetype fits = 1;
                for (qsizetype low = 1, high = word.size() - 1; low <= high;) {
                    const qsizetype mid = (low + high) / 2;
                    if (TextWidth(word.left(mid)) <= widthTwips) {
                        fits = mid;
                        low = mid + 1;
                    } else {
                        high = mid - 1;
                    }
                }
                lines << word.left(fits);
                word = word.mid(fits);
            }
            // The rest of a broken word opens the next line, so following words can still join it.
            line = word;
        }
        lines << line;
    }
    return lines;
}

void cPrinterDevice::Print(const QString& text, bool lineEnd)
{
    Operation op;
    op.kind = Operation::Text;
    op.page = mPage;
    op.x1 = mX;
    op.y1 = mY;
    op.text = text;
    op.bold = mFont.bold();
    op.fontSize = mFont.pointSizeF();
    const double width = TextWidth(text);
    const double height = TextHeight();
    op.x2 = mX + width;
    op.y2 = mY + height;
    // Empty text is neither logged nor drawn, yet with a line end it still moves y down by one
    // line height.
    if (!text.isEmpty())
        mOps.push_back(op);

    if (IsActive() && !text.isEmpty()) {
        mPainter->setFont(mFont);
        mPainter->setPen(Qt::black);
        const QFontMetricsF metrics(mFont, &mPrinter);
        // The painter places text by its baseline while the current y is the top of the line,
        // hence the added ascent.
        mPainter->drawText(QPointF(PxX(mX), PxY(mY) + metrics.ascent()), text);
    }
    if (lineEnd) {
        mX = 0;
        mY += height;
    } else {
        mX += width;
    }
}

QStringList cPrinterDevice::WrapToWidth(const QString& text, double rightLimit) const
{
    const double room = rightLimit - mX;
    // Without room to the right of the current x the text comes back unbroken instead of in
    // slivers.
    if (text.isEmpty() || room <= 0 || TextWidth(text) <= room)
        return {text};
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& t) { return TextWidth(t) <= room; };
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word wider than the room is broken where it reaches the edge.
        while (!line.isEmpty() && !fits(line)) {
            // Takes at least one character, so the loop always advances. If 4 characters fit, a
            // word of 10 becomes pieces of 4, 4 and 2, the last staying open for the next word.
            int n = 1;
            while (n < line.size() && fits(line.left(n + 1)))
                ++n;
            lines << line.left(n);
            line = line.mid(n);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

void cPrinterDevice::PrintWrapped(const QString& text, double rightLimit)
{
    // Print with a line end sets x to 0, so the starting x is saved and restored before each line.
    // Afterwards x is 0, not the saved value.
    const double left = mX;
    const QStringList lines = WrapToWidth(text, rightLimit);
    for (const QString& line : lines) {
        mX = left;
        Print(line, true);
    }
}

// Needs an existing painter, so callers check IsActive first. Any style other than 0 gives dashes,
// and without a brush boxes stay outlines.
void cPrinterDevice::ApplyPen()
{
    QPen pen(Qt::black);
    pen.setWidthF(mDrawWidth);
    pen.setStyle(mDrawStyle == 0 ? Qt::SolidLine : Qt::DashLine);
    pen.setCapStyle(Qt::FlatCap);
    mPainter->setPen(pen);
    mPainter->setBrush(Qt::NoBrush);
}

void cPrinterDevice::Line(double x1, double y1, double x2, double y2)
{
    mOps.push_back({Operation::Line, mPage, x1, y1, x2, y2, {}, false, 0});
    if (IsActive()) {
        ApplyPen();
        mPainter->drawLine(QPointF(PxX(x1), PxY(y1)), QPointF(PxX(x2), PxY(y2)));
    }
    // The end point becomes the current position, so a following Print starts there.
    mX = x2;
    mY = y2;
}

void cPrinterDevice::Box(double x1, double y1, double x2, double y2)
{
    mOps.push_back({Operation::Box, mPage, x1, y1, x2, y2, {}, false, 0});
    if (IsActive()) {
        ApplyPen();
        mPainter->drawRect(QRectF(QPointF(PxX(x1), PxY(y1)), QPointF(PxX(x2), PxY(y2))));
    }
    mX = x2;
    mY = y2;
}

void cPrinterDevice::NewPage()
{
    // Logged with the number of the page being left; text printed afterwards carries the next
    // number.
    mOps.push_back({Operation::NewPage, mPage, 0, 0, 0, 0, {}, false, 0});
    if (IsActive())
        mPrinter.newPage();
    ++mPage;
    mX = 0;
    mY = 0;
}

void cPrinterDevice::EndDoc()
{
    mOps.push_back({Operation::EndDoc, mPage, 0, 0, 0, 0, {}, false, 0});
    // Ending the painter completes the print job. The logged operations remain readable
    // afterwards.
    if (IsActive())
        mPainter->end();
    mPainter.reset();
}

QStringList cPrinterDevice::TextsOnPage(int page) const
{
    QStringList texts;
    for (const Operation& op : mOps)
        if (op.kind == Operation::Text && op.page == page)
            texts.append(op.text);
    return texts;
}
