/*
 * Works out where a button's picture and caption go, in plain arithmetic on its input, with text
 * sizes supplied by a measuring callback. LayoutContents wraps the caption to the width left over,
 * aligns both parts separately, then moves one or both where they would share a place, and last
 * applies the theme and pressed shifts. FitCaption runs the same wrapping and measuring to shorten
 * a caption until it fits. No state is kept between calls.
 */
#include "controls/render/uHoverButtonLayout.h"

#include "controls/render/Twips.h"

#include <QStringList>
#include <algorithm>

namespace uHoverButtonLayout {

namespace {
// One name serves both axes, because left and top share a number, as do right and bottom. These
// values must stay equal to the button's own enums.
constexpr int hcaLeftTop = 1, hcaRightBottom = 2, hcaCentre = 3;
constexpr int hcoHorizontal = 0, hcoVertical = 1;
constexpr int hcdown = 2;
constexpr int hcButton = 0;
constexpr int hcsFlatBorder = 3;

int LineWidth(const QString& text, const Measure& measure)
{
    int w = 0;
    for (const QString& line : text.split("\r\n"))
        w = std::max(w, measure(line).width());
    return w;
}
} // namespace

// Returns the 1-based position of the nearest break character at or after start, or 0 if there is
// none. In "ab cd" from 1 it gives 3. A break that is the very last character counts as none,
// since nothing follows it to wrap.
int NextBreak(int start, const QString& text, const QString& breakCharacters)
{
    if (text.isEmpty())
        return 0;
    const int length = static_cast<int>(text.size());
    int m = length;
    for (QChar c : breakCharacters) {
        const int from = start - 1;
        const int p = from < length ? static_cast<int>(text.indexOf(c, std::max(0, from))) + 1 : 0;
        if (p > 0 && p < m)
            m = p;
    }
    return m != length ? m : 0;
}

// Greedy wrap: the segment grows break by break, and once it is too wide a line break goes in
// after the last break that still fitted. For "aaa bbb ccc" with room for seven characters, "aaa
// bbb" fits and the whole does not, giving "aaa bbb " and "ccc". The break character stays on the
// upper line.
QString WrapText(QString text, int width, const Measure& measure, const QString& breakCharacters)
{
    if (!measure || width <= 0)
        return text;
    int lineStart = 1;
    int lastBreak = 1;
    int b = NextBreak(1, text, " -");
    // Above 0, b is the next break; 0 means the segment runs to the end of the text; -1 ends the
    // loop.
    while (b != -1) {
        const QString segment = b > 0 ? text.mid(lineStart - 1, b - lineStart) : text.mid(lineStart - 1);
        if (LineWidth(segment, measure) > width) {
            // True when the line's first word alone is too wide. It is not split, so the line
            // breaks after it instead.
            if (NextBreak(lastBreak, text, breakCharacters) == b || lastBreak == 1)
                lastBreak = b;
            // A caption with no break before its end keeps its first line (no empty line above it).
            if (lastBreak > 0)
                text.insert(lastBreak, "\r\n");
            if (b != 0) {
                // Steps over the inserted "\r\n": b lands on the "\n" and the new line starts one
                // further.
                b = lastBreak + 2;
                lineStart = b + 1;
            }
        }
        if (b > 0) {
            lastBreak = b;
            b = NextBreak(b + 1, text, breakCharacters);
        } else {
            b = -1;
        }
    }
    return text;
}

QString FitCaption(const tyLayoutInput& in, const Measure& measure)
{
    if (!measure || in.Caption.isEmpty())
        return in.Caption;
    const int inset = in.BorderWidth + in.Margin;
    int width = in.Width - 2 * inset;
    int room = in.Height - 2 * inset;
    if (in.Picture) {
        if (in.Orientation == 0)
            width -= in.Picture->width() + in.TextSpacing;
        else
            room -= in.Picture->height() + in.TextSpacing;
    }
    const auto fits = [&](const QString& text) {
        const QString wrapped = WrapText(text, width, measure, " -");
        const QSize block = MeasureTextBlock(wrapped, measure);
        // With no width left WrapText returns the text unwrapped, so only a block of zero width
        // passes.
        return block.height() <= room && block.width() <= std::max(width, 0);
    };
    if (room <= 0 || fits(in.Caption))
        return in.Caption;
    const QString more = QString(QChar(0x2026));
    QString text = in.Caption.trimmed();
    // Words dropped from the end until the rest and "…" fit.
    for (qsizetype cut = text.lastIndexOf(' '); cut > 0; cut = text.lastIndexOf(' ')) {
        text = text.left(cut).trimmed();
        if (fits(text + more))
            return text + more;
    }
    // One word left that does not fit: characters from its end.
    while (!text.isEmpty()) {
        text.chop(1);
        if (fits(text + more))
            return text + more;
    }
    // Reached when even the lone ellipsis does not fit, or the caption held nothing but spaces.
    return more;
}

// The widest line gives the width and the line heights add up: lines of 40x13 and 25x13 make
// 40x26. A non-empty text needs a valid measure.
QSize MeasureTextBlock(const QString& text, const Measure& measure)
{
    int w = 0, h = 0;
    if (text.isEmpty())
        return {0, 0};
    for (const QString& line : text.split("\r\n")) {
        const QSize s = measure(line);
        w = std::max(w, s.width());
        h += s.height();
    }
    return {w, h};
}

void OffsetWhenDown(QPoint& origin, const tyLayoutInput& in)
{
    // A check box or option button that is on stays shifted like a pressed one; the flat border
    // never shifts.
    if (in.MoveContentsOnDown && (in.State == hcdown || (in.Style != hcButton && in.Value)) &&
        in.BorderStyle != hcsFlatBorder)
        origin += QPoint(1, 1);
}

tyLayoutResult LayoutContents(const tyLayoutInput& in, const Measure& measure)
{
    tyLayoutResult r;
    int W = in.Width, H = in.Height;
    // A negative ThemeMargin means no theme, while 0 is themed with nothing taken off.
    const bool themed = in.ThemeMargin >= 0;
    const int m = themed ? in.ThemeMargin : 0;
    W -= m;
    H -= m;
    const int bw = in.BorderWidth;
    int A = W - 2 * bw - 2 * in.Margin;
    int pw = 0, ph = 0;
    if (in.Picture) {
        pw = in.Picture->width();
        ph = in.Picture->height();
        // Side by side, the picture and its gap reduce the width for wrapping; stacked, the
        // caption keeps the full width.
        if (in.Orientation == hcoHorizontal)
            A = A - (pw + in.TextSpacing);
        switch (in.AlignPictureV) {
        case hcaLeftTop: r.Picture.setY(bw + in.Margin); break;
        case hcaRightBottom: r.Picture.setY(H - ph - bw - in.Margin); break;
        case hcaCentre: r.Picture.setY((H - ph) / 2); break;
        default: break;
        }
        switch (in.AlignPictureH) {
        case hcaLeftTop: r.Picture.setX(bw + in.Margin); break;
        case hcaRightBottom: r.Picture.setX(W - pw - bw - in.Margin); break;
        case hcaCentre: r.Picture.setX((W - pw) / 2); break;
        default: break;
        }
    }
    r.WrappedCaption = WrapText(in.Caption, A, measure, " -");
    r.Block = measure ? MeasureTextBlock(r.WrappedCaption, measure) : QSize();
    const QSize S = r.Block;
    switch (in.AlignTextV) {
    case hcaLeftTop: r.Caption.setY(bw + in.Margin); break;
    case hcaRightBottom: r.Caption.setY(H - S.height() - bw - in.Margin); break;
    case hcaCentre: r.Caption.setY(Twips::RoundEven((H - S.height()) / 2.0)); break;
    default: break;
    }
    switch (in.AlignTextH) {
    case hcaLeftTop: r.Caption.setX(bw + in.Margin); break;
    case hcaRightBottom: r.Caption.setX(W - S.width() - bw - in.Margin); break;
    case hcaCentre: r.Caption.setX(Twips::RoundEven((W - S.width()) / 2.0)); break;
    default: break;
    }
    if (in.Picture) {
        // Only parts with the same alignment along the orientation's axis are moved apart.
        if (in.Orientation == hcoHorizontal && in.AlignTextH == in.AlignPictureH) {
            if (in.AlignTextH == hcaLeftTop) {
                r.Caption.setX(pw + r.Caption.x() + in.TextSpacing);
            } else if (in.AlignTextH == hcaRightBottom) {
                r.Picture.setX(r.Picture.x() - (S.width() + in.TextSpacing));
            } else if (in.AlignTextH == hcaCentre) {
                // Centres picture, gap and caption as one group: with W 100, picture 16, gap 3 and
                // text 41, the picture starts at 20 and the caption at 39.
                r.Picture.setX(Twips::RoundEven((W - pw - in.TextSpacing - S.width()) / 2.0));
                r.Caption.setX(pw + r.Picture.x() + in.TextSpacing);
            }
        } else if (in.Orientation == hcoVertical && in.AlignTextV == in.AlignPictureV) {
            if (in.AlignTextV == hcaLeftTop) {
                r.Caption.setY(r.Caption.y() + ph + in.TextSpacing);
            } else if (in.AlignTextV == hcaRightBottom) {
                r.Picture.setY(r.Picture.y() - (S.height() + in.TextSpacing));
            } else if (in.AlignTextV == hcaCentre) {
                r.Picture.setY(Twips::RoundEven((H - ph - in.TextSpacing - S.height()) / 2.0));
                r.Caption.setY(r.Picture.y() + ph + in.TextSpacing);
            }
        }
    }
    if (themed) {
        auto shift = [m](QPoint& p) {
            // The layout used a size smaller by the margin, so half of it centres the result:
            // margin 6 on width 100 lays out in 94 and moves by 3.
            p = QPoint(Twips::RoundEven(p.x() + m / 2.0), Twips::RoundEven(p.y() + m / 2.0));
        };
        shift(r.Picture);
        shift(r.Caption);
    }
    OffsetWhenDown(r.Picture, in);
    OffsetWhenDown(r.Caption, in);
    return r;
}

} // namespace uHoverButtonLayout
