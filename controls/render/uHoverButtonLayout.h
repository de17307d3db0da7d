#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// Where a hover button puts its picture and caption. Plain functions over plain inputs, so
// the layout is reached without a window; the button feeds them its fields and font.
namespace uHoverButtonLayout {

// Extent of one line of text (no line breaks) in the drawing font.
using Measure = std::function<QSize(const QString& line)>;

struct tyLayoutInput {
    int Width = 0;  // client size in pixels
    int Height = 0;
    std::optional<QSize> Picture; // the picture laid out, none when absent
    QString Caption;
    int AlignTextH = 3, AlignTextV = 3, AlignPictureH = 3, AlignPictureV = 3; // hcHAlign / hcVAlign
    int Orientation = 1;  // hcOrientation
    int Margin = 5;
    int TextSpacing = 3;
    int BorderWidth = 1;
    int ThemeMargin = -1; // content margin of the themed push button; below 0 without themes
    int State = 0;        // hcState
    int Style = 0;        // hcStyle
    bool Value = false;
    bool MoveContentsOnDown = true;
    int BorderStyle = 1;  // hcBorderStyle
};

struct tyLayoutResult {
    QPoint Picture; // picture origin
    QPoint Caption; // caption origin
    QSize Block;    // caption block size
    QString WrappedCaption;
};

tyLayoutResult LayoutContents(const tyLayoutInput& in, const Measure& measure);

// Greedy wrap at the break characters to the room; a word wider than the room stays whole.
QString WrapText(QString text, int width, const Measure& measure, const QString& breakCharacters);
// 1-based position of the first break character at or after start that is not the last
// character of the text; 0 when there is none.
int NextBreak(int start, const QString& text, const QString& breakCharacters);
// Width of the longest line and the sum of the line heights (empty lines included).
QSize MeasureTextBlock(const QString& text, const Measure& measure);
// The caption, or as many of its first words as fit followed by "…", so that wrapped to the
// button's width it lies beside the picture and never over it (in a vertical button, the
// height left under or over the picture).
QString FitCaption(const tyLayoutInput& in, const Measure& measure);
// One pixel right and down while pressed or checked, except for flat borders.
void OffsetWhenDown(QPoint& origin, const tyLayoutInput& in);

} // namespace uHoverButtonLayout
