#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class uHoverButton;

// The program's input box, or the narrower one the controls library asks its questions with.
enum enInputBoxBuild : qint32 { ibProgram = 0, ibControls = 1 };

// The window behind the input box functions: a prompt, one input control chosen by the
// mode flags, OK and Cancel. OK, Cancel and the close box only hide it; the calling
// function reads the answer (Tag) and the cancelled flag (CancelL) and then deletes it.
class frmGoodInputBox : public QDialog {
    Q_OBJECT
public:
    explicit frmGoodInputBox(QWidget* owner = nullptr, enInputBoxBuild build = ibProgram);

    enInputBoxBuild Build() const { return mBuild; }

    // Mode flags; the first set in this order decides, else the text box.
    bool ReturnCombo = false;
    bool ReturnSortedList = false;
    bool ReturnSortedMultiList = false;
    bool ReturnMultiListNonSel = false;
    bool ReturnText = true;

    QLabel* lblCaption = nullptr;
    QLineEdit* Text1 = nullptr;
    QComboBox* comboCombo = nullptr;
    QComboBox* comboSortedList = nullptr;  // entries kept sorted by AddSortedListItem
    QListWidget* listMultiSorted = nullptr; // a check box per entry, sorted
    QListWidget* listMultiNonSel = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

    // "1" at creation and after Cancel, "0" after OK.
    QString CancelL() const { return mCancelL; }
    // The most characters that may be typed into Text1; "0" or empty: no limit.
    QString TLength() const { return mTLength; }
    void SetTLength(const QString& caption);
    // The answer stored by OK.
    QString Tag() const { return mTag; }

    // Adds an entry to the sorted drop-down list at its place in the order.
    void AddSortedListItem(const QString& text);
    // Adds an entry to the sorted check list; returns its row.
    int AddSortedMultiItem(const QString& text, qint32 itemData, bool checked);

    void SetBackColour(quint32 colour);

    // The answer of the current mode, as OK stores it.
    QString CurrentAnswer() const;

    // Places the inputs and buttons below the prompt and sizes the window (done whenever
    // the window becomes active).
    void LayOut();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override; // Escape does nothing

private:
    void layoutForMode();
    QWidget* inputInUse() const;
    enInputBoxBuild mBuild = ibProgram;
    QString mCancelL = "1";
    QString mTLength;
    QString mTag;
};
