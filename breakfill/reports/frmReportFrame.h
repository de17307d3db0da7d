#pragma once

#include "breakfill/reports/cReportRun.h"

#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class uStatusBar;

// A report's list whose dragged rows carry the text the window makes of the first of them
// (a cart); an empty text starts no drag.
class cReportDragList : public QTreeWidget {
public:
    using DragTextOf = std::function<QString(const QTreeWidgetItem*)>;
    cReportDragList(DragTextOf dragText, QWidget* parent);
    // The text a dragged cart travels as, which the players take when it is dropped on them.
    static QString CartDragText(const QString& cart);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    DragTextOf mDragText;
};

// What the report windows share: the toolbar of keyed commands, the result control under
// it, the loading panel laid over the result while a run goes, the status bar with the
// progress bar, the report name in the caption, Escape and closing.
class frmReportFrame : public QWidget {
    Q_OBJECT
public:
    frmReportFrame(const QString& objectName, const QString& captionPrefix, QWidget* parent = nullptr);

    QString ReportName() const { return mReportName; }
    void SetReportName(const QString& name);
    const cReportRun& Run() const { return mRun; }

    // The command of a toolbar button or menu entry, by its key.
    QAction* Command(const QString& key) const;
    // Runs a command by key (lower-cased first); an unknown key does nothing.
    void RunCommand(const QString& key);

    QToolBar* toolButtons = nullptr;
    uStatusBar* StatusBar1 = nullptr;
    QProgressBar* prgProgress = nullptr;
    QWidget* picLoading = nullptr;
    QLabel* lblLoading = nullptr;

protected:
    // The window's background in the renderer's main colour.
    void FillWithMainColour();
    // Adds a toolbar button; "sep" keys add a separator. Tag "edit" follows the selection.
    QAction* AddCommand(const QString& key, const QString& toolTip, const QString& imageKey, const QString& tag = {});
    // The menu of a button's drop-down.
    QAction* AddMenuCommand(QAction* button, const QString& key, const QString& text, const QString& tag = {});
    // The buttons every report starts with: save, refresh and stop.
    void AddRunCommands(const QString& saveToolTip);
    // A command this program cannot carry out here stays disabled whatever the selection.
    static void MarkUnavailable(QAction* command);
    // The timer that shows the selection's count a moment after the selection settles.
    QTimer* NewSelectionCountTimer(std::function<void()> show);
    void SetResultControl(QWidget* result) { mResult = result; }
    // What the result list says when a run leaves it empty.
    void SetEmptyResultText(const QString& text) { mEmptyText = text; }
    void EnableEditCommands(bool on);
    // "save": asks for a name (the current one offered) and stores the settings under it
    // for the report type; the window takes the name stored.
    void SaveSettingsAs(qint32 type, const QString& iconRef, const QString& settings);

    virtual void OnCommand(const QString& key) = 0;

    // The run's look: loading panel over the result, "refresh" off and "stop" on, and back.
    void ShowRunning();
    void ShowIdle();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    cReportRun mRun;

private:
    QString mCaptionPrefix;
    QString mReportName;
    QWidget* mResult = nullptr;
    QString mEmptyText;
    bool mRan = false;
};
