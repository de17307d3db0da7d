#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

// The printer as the list printing drives it: a drawing surface measured in twips with a
// current position, one font (size, bold, underline), a pen, text output with or without a
// line end, lines, boxes and pages. Everything drawn is also kept as a list of operations,
// so layouts can be checked without reading the printed output.
class cPrinterDevice {
public:
    struct Operation {
        enum Kind { Text, Line, Box, NewPage, EndDoc };
        Kind kind = Text;
        int page = 1;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // twips; a text's top left and its right and bottom
        QString text;
        bool bold = false;
        double fontSize = 0;
    };

    explicit cPrinterDevice(QPrinter& printer);
    ~cPrinterDevice();
    cPrinterDevice(const cPrinterDevice&) = delete;
    cPrinterDevice& operator=(const cPrinterDevice&) = delete;

    // Starts the document; false (with the reason in ErrorText) when the printer refuses.
    bool Begin();
    bool IsActive() const;
    QString ErrorText() const { return mError; }
    // Whether a PDF file can be made (or added to) there; a probe it makes is removed again.
    static bool CanWriteFile(const QString& file);
    // Why a PDF file cannot be printed into: the system's reason for its folder.
    static QString FileProblem(const QString& file);

    // Twips per printer pixel, from the printer's resolution.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // The printable area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    double FontSize() const { return mFont.pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return mFont.bold(); }
    void SetFontBold(bool on) { mFont.setBold(on); }
    bool FontUnderline() const { return mFont.underline(); }
    void SetFontUnderline(bool on) { mFont.setUnderline(on); }

    // Pen: width in printer pixels; the draw mode and style are kept as the printer numbers them
    // (13 copy pen, 0 solid), lines are drawn in black.
    int DrawWidth() const { return mDrawWidth; }
    void SetDrawWidth(int pixels) { mDrawWidth = pixels; }
    int DrawMode() const { return mDrawMode; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int DrawStyle() const { return mDrawStyle; }
    void SetDrawStyle(int style) { mDrawStyle = style; }

    double CurrentX() const { return mX; }
    void SetCurrentX(double twips) { mX = twips; }
    double CurrentY() const { return mY; }
    void SetCurrentY(double twips) { mY = twips; }

    double TextWidth(const QString& text) const;
    double TextHeight() const;
    // The text shortened (with "...") until it fits the width.
    QString FitTextToWidth(const QString& text, double widthTwips) const;
    // The text as lines that each fit the width: broken at its line feeds, then between
    // words, and a word wider than the width between its characters. At least one line.
    QStringList WrapTextToWidth(const QString& text, double widthTwips) const;

    // Prints at the current position; without a line end x moves past the text, with one
    // y moves down a line and x goes back to 0.
    void Print(const QString& text, bool lineEnd);
    // The text broken into the lines that fit between the current x and the right limit
    // (at blanks, or inside a word longer than the room).
    QStringList WrapToWidth(const QString& text, double rightLimit) const;
    // Prints those lines one below the other, each from the current x, ending the last line:
    // a text longer than the room wraps instead of running off the page.
    void PrintWrapped(const QString& text, double rightLimit);
    void Line(double x1, double y1, double x2, double y2);
    void Box(double x1, double y1, double x2, double y2);
    void NewPage();
    void EndDoc();

    int Page() const { return mPage; }
    const std::vector<Operation>& Operations() const { return mOps; }
    // Texts printed on one page, in order.
    QStringList TextsOnPage(int page) const;

private:
    void ApplyPen();
    double PxX(double twips) const;
    double PxY(double twips) const;

    QPrinter& mPrinter;
    std::unique_ptr<QPainter> mPainter;
    QFont mFont;
    int mDrawWidth = 1;
    int mDrawMode = 13;
    int mDrawStyle = 0;
    double mX = 0;
    double mY = 0;
    int mPage = 1;
    QString mError;
    std::vector<Operation> mOps;
};
