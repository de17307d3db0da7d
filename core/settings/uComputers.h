#pragma once

#include <QWidget>
#include <memory>

class IPlayoutSystem;
class QTreeWidget;
class QTreeWidgetItem;
class uHoverButton;

// The playout system's table of the station's computers, as the settings window shows it:
// names and descriptions are edited in the list and computers added; Save stores them.
class uComputers : public QWidget {
    Q_OBJECT

public:
    explicit uComputers(QWidget* parent = nullptr);
    void SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system) { mSystem = std::move(system); }
    void LoadDisplay();
    // Stores the edited table; false, with a message and the row selected, when a computer
    // has no name or shares one, or the table could not be written.
    bool Save();

    QTreeWidget* lvwComputers = nullptr;
    uHoverButton* cmdAddComputer = nullptr;

    static constexpr int NumberColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int DescriptionColumn = 2;

signals:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void addComputer();
    void refuse(QTreeWidgetItem* row, const QString& message);
    QTreeWidgetItem* addRow(qint32 number, const QString& name, const QString& description);

    std::shared_ptr<IPlayoutSystem> mSystem;
    qint32 mStored = 0;  // records the table held when loaded
    bool mEdited = false;
    bool mLoading = false;
};
