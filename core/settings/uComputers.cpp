#include "core/settings/uComputers.h"

#include "platform/playout/IPlayoutSystem.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

uComputers::uComputers(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mList = new QTreeWidget(this);
    mList->setObjectName("lvwComputers");
    mList->setHeaderLabels({"Number", "Computer", "Description"});
    mList->setRootIsDecorated(false);
    layout->addWidget(mList);
}

void uComputers::LoadDisplay()
{
    mList->clear();
    if (!mSystem)
        return;
    for (qint32 n = 1; n <= mSystem->ComputerCount(); ++n) {
        const QStringList record = mSystem->Computer(n);
        auto* row = new QTreeWidgetItem(mList);
        row->setText(0, QString::number(n));
        row->setText(1, record.value(0));
        row->setText(2, record.value(1));
    }
    mList->header()->resizeSections(QHeaderView::ResizeToContents);
}
