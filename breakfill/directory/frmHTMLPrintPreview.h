#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QPrinter;
class QPrintPreviewWidget;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class uHoverButton;

// Shows an HTML file laid out as rich text, with printing, a paged print preview, page
// set-up and saving under another name. Files handed over with AddFileToDelete are deleted
// when the window closes.
class frmHTMLPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit frmHTMLPrintPreview(QWidget* parent = nullptr);
    ~frmHTMLPrintPreview() override;

    // The window's one default instance, made on first use.
    static frmHTMLPrintPreview* DefaultInstance();

    void AddFileToDelete(const QString& FileName);
    // Shows the window owned by Owner with the file; with ShowPreview the print preview
    // opens once the file is shown.
    void PrintPreviewFile(const QString& FileName, QWidget* Owner, bool ShowPreview);

    // The toolbar's buttons by key: "pagesetup", "save", "close".
    QAction* Button(const QString& key) const;
    bool PreviewShown() const;
    int PageCount() const;
    QStringList FilesToDelete() const { return mFilesToDelete; }

    QToolBar* toolbarMessages = nullptr;
    QStackedWidget* pages = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QPrintPreviewWidget* pvwPreview = nullptr;
    uHoverButton* cmdPrint = nullptr;
    uHoverButton* cmdPreview = nullptr;
    QTimer* tmrPreview = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void print();
    void preview();
    void pageSetup();
    void saveAs();
    void deleteFiles();

    QStringList mFilesToDelete;
    QString mFileName;
    std::unique_ptr<QPrinter> mPrinter;
    QAction* mPageSetup = nullptr;
    QAction* mSave = nullptr;
    QAction* mClose = nullptr;
};
