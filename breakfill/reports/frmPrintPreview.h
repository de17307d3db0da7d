#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSplitter;
class QTextEdit;
class QToolBar;
class uHoverButton;

// A text file, or a given text, laid out in pages as it will print: page through it, zoom
// in and out, print it (a PDF when the system has no printer), save it as rich or plain
// text, load the file again.
class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);
    ~frmPrintPreview() override;

    // Shows the file when it exists: captioned Caption, or "Print Preview - " and the file
    // name when Caption is empty; modal when Modal is 1 (returns once the user has closed
    // it), kept above other windows when OnTop. Nobody being there to close it (an
    // unattended or scripted run), nothing is shown.
    static void DisplayFile(const QString& FileName, const QString& Caption, qint32 Modal, bool OnTop);
    // The same for a text: captioned Caption, or "Print Preview".
    static void DisplayText(const QString& Text, const QString& Caption, qint32 Modal, bool OnTop);

    // How a loaded preview is put on screen; tests replace it to look at the window
    // instead of waiting for a user. An empty function restores the standard one.
    using ShowFunction = std::function<void(frmPrintPreview& preview, bool modal)>;
    static void SetShowFunction(ShowFunction show);

    // Loads the file (rich text when it is, else plain text); false when it cannot be read.
    bool LoadFile(const QString& fileName);
    void SetText(const QString& text);
    QString Text() const;
    QTextEdit* txtPreview() const { return rtfFile; }

    // Commands of the toolbar by key: "save", "refresh", "print", "zoomin", "zoomout",
    // "previous", "next".
    void RunCommand(const QString& key);
    int PageCount() const;
    int CurrentPage() const;
    double Zoom() const;
    // Prints to the printer the user picks (a PDF file when there is none); false when
    // nothing was printed. The printer's name or the PDF file is given back.
    bool PrintDocument(QString* printedOn = nullptr);
    // Saves as rich text for an "rtf" extension, else as plain text; false (and said) on failure.
    bool SaveTo(const QString& fileName);

    QToolBar* toolButtons = nullptr;
    QSplitter* splPreview = nullptr; // the text above its pages
    QTextEdit* rtfFile = nullptr;
    QPrintPreviewWidget* pvwPages = nullptr;
    QLabel* lblPage = nullptr;
    uHoverButton* cmdOK = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void UpdatePageLabel();
    void paintPages(QPrinter* printer);

    QString mFileName;
    std::unique_ptr<QPrinter> mPreviewPrinter;
};
