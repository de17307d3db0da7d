#pragma once

#include "controls/render/uHoverButton.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace bftest {

// The controls of a window whose caption does not fit them at their font, as
// "name: caption"; empty when every caption is shown whole. Only controls the window shows.
inline QStringList CutCaptions(QWidget& window)
{
    QStringList cut;
    auto report = [&cut](const QWidget* w, const QString& text) { cut << w->objectName() + ": " + text; };
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        const QRect room = l->contentsRect();
        if (l->wordWrap() ? l->heightForWidth(room.width()) > room.height()
                          : QFontMetrics(l->font()).boundingRect(QRect(0, 0, 10000, 10000), 0, l->text()).width() >
                                room.width())
            report(l, l->text());
    }
    for (QCheckBox* c : window.findChildren<QCheckBox*>())
        if (c->isVisibleTo(&window) && c->sizeHint().width() > c->width())
            report(c, c->text());
    for (QGroupBox* g : window.findChildren<QGroupBox*>())
        if (g->isVisibleTo(&window) && QFontMetrics(g->font()).horizontalAdvance(g->title()) > g->width())
            report(g, g->title());
    for (uHoverButton* b : window.findChildren<uHoverButton*>())
        if (b->isVisibleTo(&window) && !b->Caption().isEmpty() &&
            QFontMetrics(b->Font()).horizontalAdvance(QString(b->Caption()).remove('&')) + 2 * b->Margin() > b->width())
            report(b, b->Caption());
    return cut;
}

} // namespace bftest
