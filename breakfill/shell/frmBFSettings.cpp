#include "breakfill/shell/frmBFSettings.h"

#include "breakfill/shell/BFSettingsFN.h"
#include "breakfill/shell/dialogs/DialogPresenter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

frmBFSettings::frmBFSettings(const QString& settingsFile, QWidget* parent) : QDialog(parent), mFile(settingsFile)
{
    setObjectName("frmBFSettings");
    setWindowTitle("Corvane Breakfill Settings");
    auto* layout = new QVBoxLayout(this);
    auto* tbsSettings = new QTabWidget(this);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    ctlGeneral = new QTreeWidget(page);
    ctlGeneral->setHeaderHidden(true);
    pageLayout->addWidget(ctlGeneral);
    tbsSettings->addTab(page, "General Options");
    layout->addWidget(tbsSettings);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    ctlGeneral->clear();
    auto* section = new QTreeWidgetItem(ctlGeneral, {"Breakfill startup options:"});
    section->setData(0, kKeyRole, "STARTUP");
    const BFSettingsFN::StartupOptions o = BFSettingsFN::Read(mFile);
    const std::pair<const char*, std::pair<const char*, bool>> settings[] = {
        {"Startup.AutoLogin", {"Attempt to Login to the 'Directory' with the Windows(TM) Login Name", o.AutoLogin}},
        {"Startup.OpenPreviousDatabase", {"Open the last database that was used.", o.OpenPreviousDatabase}},
    };
    for (const auto& [key, entry] : settings) {
        auto* it = new QTreeWidgetItem(section, {entry.first});
        it->setData(0, kKeyRole, key);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, entry.second ? Qt::Checked : Qt::Unchecked);
    }
    ctlGeneral->expandAll();
    cmdOK->setEnabled(false);
    connect(ctlGeneral, &QTreeWidget::itemChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(cmdOK, &QPushButton::clicked, this, &frmBFSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBFSettings::cmdCancel_Click);
}

QTreeWidgetItem* frmBFSettings::item(const QString& key) const
{
    QTreeWidgetItemIterator it(ctlGeneral);
    for (; *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    return nullptr;
}

bool frmBFSettings::SettingValue(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it && it->checkState(0) == Qt::Checked;
}

void frmBFSettings::SetSettingValue(const QString& key, bool value)
{
    if (QTreeWidgetItem* it = item(key))
        it->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
}

void frmBFSettings::cmdOK_Click()
{
    BFSettingsFN::StartupOptions o;
    o.AutoLogin = SettingValue("Startup.AutoLogin");
    o.OpenPreviousDatabase = SettingValue("Startup.OpenPreviousDatabase");
    BFSettingsFN::Save(mFile, o);
    accept();
}

void frmBFSettings::cmdCancel_Click()
{
    reject();
}

void frmBFSettings::Display(const QString& settingsFile, QWidget* parent)
{
    frmBFSettings w(settingsFile, parent);
    DialogPresenter::Present(w, true);
}
