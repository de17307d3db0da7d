#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPlainTextEdit;

// A read-only preview of a text file (a run's application log). Only the plain text view
// for now: no paging or printing from it yet.
class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);
    ~frmPrintPreview() override;

    // Shows the file's text when the file exists: captioned Caption, or "Print Preview - "
    // and the file name when Caption is empty; modal when Modal is 1 (returns once the
    // user has closed it), kept above other windows when OnTop. Nobody being there to
    // close it (an unattended or scripted run), nothing is shown.
    static void DisplayFile(const QString& FileName, const QString& Caption, qint32 Modal, bool OnTop);

    // How a loaded preview is put on screen; tests replace it to look at the window
    // instead of waiting for a user. An empty function restores the standard one.
    using ShowFunction = std::function<void(frmPrintPreview& preview, bool modal)>;
    static void SetShowFunction(ShowFunction show);

    // Loads the file's text; false when it cannot be read.
    bool LoadFile(const QString& fileName);
    QString Text() const;
    QPlainTextEdit* txtPreview() const { return mText; }

private:
    QPlainTextEdit* mText = nullptr;
};
