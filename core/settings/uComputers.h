#pragma once

#include <QWidget>
#include <memory>

class IPlayoutSystem;
class QTreeWidget;

// The playout system's table of the station's computers, as the settings window shows it.
class uComputers : public QWidget {
    Q_OBJECT

public:
    explicit uComputers(QWidget* parent = nullptr);
    void SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system) { mSystem = std::move(system); }
    void LoadDisplay();
    // Nothing of the table is edited here, so there is nothing that can fail to store.
    bool Save() { return true; }
    QTreeWidget* List() const { return mList; }

signals:
    void Changed();

private:
    std::shared_ptr<IPlayoutSystem> mSystem;
    QTreeWidget* mList = nullptr;
};
