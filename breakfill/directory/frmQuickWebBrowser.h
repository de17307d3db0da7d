#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QLabel;
class QToolBar;
class uWebBrowser;

// Shows one page or local document for a caller (web searches of carts, image and ISRC
// searches); it can edit a local document and save it back whole, and optionally print.
// Stays above the other windows.
class frmQuickWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmQuickWebBrowser(QWidget* owner = nullptr);
    ~frmQuickWebBrowser() override;

    // The window's one default instance, made on first use.
    static frmQuickWebBrowser* DefaultInstance();

    // Shows the address (only http, https and file addresses) under Caption. Nothing on disk
    // is changed: a missing or empty local file shows "There is nothing in this document".
    void Navigate(const QString& Caption, const QString& Address, const QString& PostData);

    bool Editable() const { return mEditable; }
    void SetEditable(bool on);
    bool Emailable() const { return mEmailable; }
    void SetEmailable(bool on);
    bool Printable() const { return mPrintable; }
    void SetPrintable(bool on);

    // The address of the last page whose loading completed.
    QString CurrentLocation() const { return mLocation; }
    // The file name offered by the print toolbar's "save" (and the last one chosen there),
    // and the document it copies; with none, the shown document is saved whole.
    QString SaveFileName;
    QVariant CopySource;

    // The toolbars' buttons by key: "save", "edit" (editing); "printsave", "email", "print".
    QAction* Button(const QString& key) const;

    QWidget* CoolBar1 = nullptr;
    QLabel* lblBandCaption = nullptr;
    QToolBar* toolButtons = nullptr;
    QToolBar* toolPrint = nullptr;
    uWebBrowser* wbBrowser = nullptr;

signals:
    // A page finished loading (tests and callers wait on it).
    void PageLoaded(const QString& address);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBands();
    void saveEdited();
    void printPage();
    void saveCopy();

    bool mLoaded = false;
    bool mEditable = false;
    bool mEmailable = false;
    bool mPrintable = false;
    QString mLocation;
    QAction* mSave = nullptr;
    QAction* mEdit = nullptr;
    QAction* mPrintSave = nullptr;
    QAction* mEmail = nullptr;
    QAction* mPrint = nullptr;
};

// The web searches of other windows open pages through here.
namespace QuickWebBrowserFN {

// Shows Address in the default quick web browser (a new one when NewWindow), captioned
// Caption, not editable, modeless above the main window; the window, or nothing when the
// address may not be shown.
frmQuickWebBrowser* ShowWebSearch(const QString& Caption, const QString& Address, bool NewWindow = false);

} // namespace QuickWebBrowserFN
