/*
 * Measures the widgets of a window as they are laid out now and returns the faults as text lines,
 * so an empty list means none was found. GeometryFaults goes over the window's descendants twice:
 * first to note clipped widgets and collect the shown rectangles of input controls and of texts,
 * which are then compared pair by pair, and again to compare the width texts need with the width
 * they have, with CutCells doing this for item views. The helpers in geometry_detail decide what
 * counts and give rectangles in window coordinates, so widgets of different parents can be
 * compared. Nothing is kept between calls.
 */
#pragma once

#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "tests/support/CaptionCheck.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTableView>
#include <QTreeView>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <ostream>

// Fault lists print as their lines in a failed expectation.
inline void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << "\n  " << lines.join("\n  ").toStdString();
}

namespace bftest {

namespace geometry_detail {

// The name a fault line gives a widget: its own object name, else its class after the nearest
// named parent, as in "editPanel/QLineEdit". The search stops before the window, so with no named
// parent below it the class stands alone.
inline QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString path = w->metaObject()->className();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName() + "/" + path;
    return path;
}

// The part of the widget's window-relative rectangle that its parents leave visible.
inline QRect visiblePart(const QWidget* w, const QWidget* window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // Each parent can only shrink the rectangle: a child 30 wide at x 90 in a parent 100 wide at x
    // 0 keeps 10 pixels, 90 to 99. A child wholly out of sight ends with an empty rectangle.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

// Inside scrolled contents a control may lie beyond what is shown: the user scrolls to it.
inline bool inScrolledContents(const QWidget* w, const QWidget* window)
{
    // QAbstractScrollArea is also the base of item views and text edits, so a list's header or
    // cell editor counts as scrolled contents too.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Controls that take a press or typing, the window system's own inner parts left out.
inline bool isInputControl(const QWidget* w)
{
    if (w->objectName().startsWith("qt_"))
        return false;
    // This has to come before the QAbstractSlider test below, which a scroll bar would pass as a
    // subclass.
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    if (qobject_cast<const QAbstractButton*>(w)) {
        const QWidget* p = w->parentWidget();
        // Tab scroll arrows and title-bar buttons belong to their bar.
        return !(qobject_cast<const QTabBar*>(p) || qobject_cast<const QMdiSubWindow*>(p));
    }
    // A panel of any style but p3sPanel counts as a control, and through insideInputControl the
    // controls it holds then count as part of it.
    if (auto* panel = qobject_cast<const uPanel*>(w))
        return panel->Style() != p3sPanel;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const uHoverButton*>(w);
}

// An input control inside another one is part of it (a combo box's edit, a grid's editor).
inline bool insideInputControl(const QWidget* w, const QWidget* window)
{
    // Without this a spin box and the line edit inside it would be reported as overlapping.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isInputControl(p))
            return true;
    return false;
}

// Texts drawn in the same place: labels (and the captions of check boxes and option buttons)
// whose shown parts meet.
inline bool showsText(const QWidget* w)
{
    // Labels with a picture or no text do not count. Push buttons are left to the comparison of
    // input controls, while a check box takes part in both.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty() && l->pixmap().isNull();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty() && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w));
    return false;
}

// Size first, then position: 80 by 24 at (10, 5) reads 80x24+10+5, and an x of -3 shows as +-3.
inline QString rectText(const QRect& r)
{
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

inline QString withoutMnemonic(QString text)
{
    // The doubled ampersand stands for a drawn one, so it is set aside before the single ones go:
    // "Save && &Close" becomes "Save & Close".
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

} // namespace geometry_detail

// The texts of a list's, tree's or grid's shown rows that their cells cut; a list of one
// column (a tree of nodes) also cuts what reaches beyond its visible width.
inline QStringList CutCells(QAbstractItemView& view)
{
    QStringList cut;
    QAbstractItemModel* model = view.model();
    if (!model)
        return cut;
    const QRect shown = view.viewport()->rect();
    // What a cell needs besides its text: the focus frame's margin and one pixel more on both
    // sides, so a margin of 2 gives 6.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(&view))
        header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(&view))
        header = table->horizontalHeader();
    // A view without a header counts as one column; otherwise only the columns that take up width
    // count.
    int visibleColumns = header ? 0 : 1;
    for (int c = 0; header && c < header->count(); ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
            ++visibleColumns;
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        // The limit of 20 is shared by all levels but tested once per row: with 19 found, a row
        // with three cut cells still brings the list to 22.
        for (int r = 0; r < model->rowCount(parent) && cut.size() < 20; ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                const QRect rect = view.visualRect(index);
                // Cells without width and rows scrolled out of the viewport are passed over, so
                // the result depends on where the view is scrolled.
                if (rect.width() <= 0 || !rect.intersects(shown))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                int needed = QFontMetrics(index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>()
                                                                           : view.font())
                                 .horizontalAdvance(text) +
                             margin;
                // An icon takes its width and a gap of 4, or 20 in all when the view sets no icon
                // size.
                if (!index.data(Qt::DecorationRole).isNull())
                    needed += view.iconSize().width() > 0 ? view.iconSize().width() + 4 : 20;
                // A single column can be wider than the view: a cell from 20 to 300 in a viewport
                // ending at 199 has 180 pixels. QRect::right() is the last pixel inside, hence the
                // + 1 below.
                const int right = visibleColumns == 1 ? std::min(rect.right(), shown.right()) : rect.right();
                // A cell whose tip holds its whole text shows it to whoever points at it.
                if (needed > right - rect.left() + 1 && index.data(Qt::ToolTipRole).toString() != text)
                    cut << text;
            }
            // QTreeView keeps a row's expanded state on its first column, so column 0 is asked.
            // Children of collapsed rows are not visited.
            if (auto* tree = qobject_cast<QTreeView*>(&view); tree && tree->isExpanded(model->index(r, 0, parent)))
                rows(model->index(r, 0, parent));
        }
    };
    rows(QModelIndex());
    return cut;
}

// What a user meets in a window at its present size: two input controls that overlap (a
// click on one reaches the other), a control its window or its frame cuts off, and a
// caption, button text or column heading wider than its control. One line per fault.
inline QStringList GeometryFaults(QWidget& window)
{
    using namespace geometry_detail;
    QStringList faults;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    std::vector<std::pair<QWidget*, QRect>> inputs;
    std::vector<std::pair<QWidget*, QRect>> texts;
    for (QWidget* w : all) {
        // isVisibleTo does not ask whether the window itself is on screen, so one that is not yet
        // shown can be measured. Windows of their own are not bound by this one's edges.
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        const QRect whole(w->mapTo(&window, QPoint(0, 0)), w->size());
        const QRect shown = visiblePart(w, &window);
        const bool scrolled = inScrolledContents(w, &window);
        const bool named = !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
        // Clipping is reported only for widgets with an object name outside the qt_ ones, and not
        // in scrolled contents, where lying out of view is normal.
        if (named && !scrolled && w->width() > 0 && w->height() > 0 && shown != whole)
            faults << QString("outside: %1 (%2x%3+%4+%5 shows %6x%7+%8+%9)")
                          .arg(nameOf(w))
                          .arg(whole.width()).arg(whole.height()).arg(whole.x()).arg(whole.y())
                          .arg(shown.width()).arg(shown.height()).arg(shown.x()).arg(shown.y());
        // The shown part is kept, not the whole rectangle, so that pieces hidden by a parent
        // cannot count as overlapping.
        if (isInputControl(w) && !insideInputControl(w, &window) && !shown.isEmpty())
            inputs.emplace_back(w, shown);
        if (showsText(w) && !shown.isEmpty())
            texts.emplace_back(w, shown);
    }
    const auto overlaps = [&faults](const std::vector<std::pair<QWidget*, QRect>>& shown) {
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                // Controls that merely touch are no fault: x 0 to 9 and x 10 to 19 share no pixel.
                const QRect both = shown[i].second & shown[j].second;
                if (both.width() > 0 && both.height() > 0)
                    faults << "overlap: " + nameOf(shown[i].first) + " / " + nameOf(shown[j].first) + " (" +
                                  rectText(shown[i].second) + " / " + rectText(shown[j].second) + ")";
            }
    };
    // Texts and input controls are compared apart, so a label lying over an edit box is not
    // reported.
    overlaps(texts);
    overlaps(inputs);
    for (const QString& cut : CutCaptions(window))
        faults << "cut: " + cut;
    for (QWidget* w : all) {
        if (!w->isVisibleTo(&window))
            continue;
        // The order of these branches matters: a QHeaderView is also a QAbstractItemView, so it
        // has to be caught before the branch that measures cells.
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QString text = withoutMnemonic(b->text());
            if (text.isEmpty())
                continue;
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            int needed = b->fontMetrics().horizontalAdvance(text) + margin;
            // The icon stands beside the text with a gap of 4: a text of 60, a margin of 8 and an
            // icon of 16 need 88 pixels.
            if (!b->icon().isNull())
                needed += b->iconSize().width() + 4;
            if (needed > b->width())
                faults << "cut: " + nameOf(b) + ": " + text;
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            // s is a logical index, which sectionSize and headerData both take, so columns the
            // user has moved still match their texts.
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
                    continue;
                const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
                if (text.isEmpty())
                    continue;
                int needed = h->fontMetrics().horizontalAdvance(text) + margin;
                // The sort arrow takes room only in the column the list is sorted by.
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                    needed += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
                if (needed > h->sectionSize(s))
                    faults << QString("cut: %1 column: %2 (%3 of %4 pixels)")
                                  .arg(nameOf(h), text)
                                  .arg(h->sectionSize(s))
                                  .arg(needed);
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            for (const QString& cut : CutCells(*view))
                faults << "cut: " + nameOf(view) + " cell: " + cut;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable() || c->count() == 0)
                continue;
            QStyleOptionComboBox option;
            option.initFrom(c);
            const int room =
                c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width();
            // Every item is measured, as any of them may become the shown one. The first that is
            // too wide ends the search, giving one line per box.
            for (int i = 0; i < c->count(); ++i) {
                int needed = c->fontMetrics().horizontalAdvance(c->itemText(i)) + 2;
                if (!c->itemIcon(i).isNull())
                    needed += c->iconSize().width() + 4;
                if (needed > room) {
                    faults << "cut: " + nameOf(c) + " item: " + c->itemText(i);
                    break;
                }
            }
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            // The size hint includes the round indicator and its spacing as well as the text.
            if (!r->text().isEmpty() && r->sizeHint().width() > r->width())
                faults << "cut: " + nameOf(r) + ": " + withoutMnemonic(r->text());
        }
    }
    // Two overlapping check boxes stand in both lists and so give the same line twice; one is
    // kept.
    faults.removeDuplicates();
    return faults;
}

} // namespace bftest
