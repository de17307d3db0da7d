#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// A small always-on-top window showing a long operation's current task and progress,
// with an optional Cancel button. The holder creates one per operation.
class frmProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);
    ~frmProgress() override;

    void SetWindowCaption(const QString& NewCaption);
    void SetCurrentTaskCaption(const QString& NewCaption);
    // The bar shows NewValue limited to its range (0 to 100).
    void SetProgress(qint16 NewValue);
    qint32 Progress() const;
    bool ShowCancel() const { return mShowCancel; }
    void SetShowCancel(bool value);
    void SetBackColour(quint32 NewColour);
    // A number written here moves the bar like SetProgress; another text moves it to 0.
    void SetHiddenProgressCaption(const QString& caption);

    // True once Cancel was clicked; cleared on creation, close and ShowCancel True.
    bool BeenCancelled = false;

    QLabel* lblCurrentTaskDesc;
    QLabel* lblCurrentTask;
    QProgressBar* progOverallProcess;
    QPushButton* cmdCancel;

public slots:
    void cmdCancel_Click();

signals:
    void Cancelled();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool mShowCancel = false;
};
