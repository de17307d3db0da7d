/*
 * Keeps a list of labels and their sizing modes beside the status bar's own widgets; panel n is
 * element n - 1. Lookups go through Panel, whose null for a number out of range makes the text and
 * sizing calls do nothing. A new text or mode runs the sizing again, so a fitted panel follows its
 * text.
 */
#include "platform/commonctl/uStatusBar.h"

#include <QLabel>

uStatusBar::uStatusBar(QWidget* parent, int panels) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    SetPanelCount(panels);
}

void uStatusBar::SetPanelCount(int count)
{
    count = std::max(0, count);
    // Panels go from the end, so those that remain keep their numbers, texts and modes. Deleting
    // the label also takes it out of the bar.
    while (PanelCount() > count) {
        delete mPanels.back().label;
        mPanels.pop_back();
    }
    while (PanelCount() < count) {
        Entry e;
        e.label = new QLabel(this);
        e.label->setObjectName(QStringLiteral("Panel%1").arg(PanelCount() + 1));
        e.label->setFrameShape(QFrame::Panel);
        e.label->setFrameShadow(QFrame::Sunken);
        addWidget(e.label);
        mPanels.push_back(e);
    }
}

QLabel* uStatusBar::Panel(int panel) const
{
    return panel >= 1 && panel <= PanelCount() ? mPanels[static_cast<size_t>(panel - 1)].label : nullptr;
}

QString uStatusBar::PanelText(int panel) const
{
    QLabel* l = Panel(panel);
    return l ? l->text() : QString();
}

void uStatusBar::SetPanelText(int panel, const QString& text)
{
    if (QLabel* l = Panel(panel)) {
        l->setText(text);
        applySize(mPanels[static_cast<size_t>(panel - 1)]);
    }
}

int uStatusBar::PanelAutoSize(int panel) const
{
    return Panel(panel) ? mPanels[static_cast<size_t>(panel - 1)].autoSize : sbrNoAutoSize;
}

void uStatusBar::SetPanelAutoSize(int panel, int mode)
{
    if (!Panel(panel))
        return;
    Entry& e = mPanels[static_cast<size_t>(panel - 1)];
    e.autoSize = mode;
    applySize(e);
}

void uStatusBar::applySize(Entry& e)
{
    if (e.autoSize == sbrContents) {
        // With the fixed policy below, the panel neither shrinks under its text nor takes spare
        // room.
        e.label->setMinimumWidth(e.label->sizeHint().width());
        e.label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else if (e.autoSize == sbrSpring) {
        e.label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
}
