#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QStackedLayout;
class QWebEngineView;
class WebPageView;

// The page view of the web windows, on Qt WebEngine (loaded with the first view, see
// WebPageView.h). Only http, https and file addresses are shown. When the engine cannot start
// here (BREAKFILL_NO_WEBENGINE set, its library missing, or its page process died), the
// control says so and offers the address to the system's browser.
class uWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit uWebBrowser(QWidget* parent = nullptr);
    ~uWebBrowser() override;

    // Whether an address may be shown at all.
    static bool IsShowableAddress(const QString& address);
    // A path on this computer: "C:..." and "\\server..." forms, "/..." and file: addresses.
    static bool IsLocalAddress(const QString& address);
    static QUrl UrlOf(const QString& address);
    // Whether the engine may be started in this process.
    static bool EngineAllowed();

    // Shows the address (refusing what is not showable); PostData makes it a POST.
    void Navigate(const QString& address, const QByteArray& postData = {});
    // Shows a text of HTML in place of a page (nothing is written anywhere).
    void ShowHtml(const QString& html, const QString& baseAddress = {});
    void Reset();
    bool EngineRunning() const { return mView != nullptr && !mFailed; }
    QString LocationURL() const { return mLocation; }
    QString Title() const;

    bool EditMode() const { return mEditMode; }
    void SetEditMode(bool on);
    // The whole document as HTML (doctype, head and body), and its text; empty without a page.
    QString DocumentHtml();
    QString DocumentText();
    // The document's <title>, empty when it has none.
    QString DocumentTitle();
    // Prints the page on the printer; true when the engine printed it.
    bool Print(QPrinter& printer);
    // The page as a PDF file; true when it was written.
    bool PrintToPdf(const QString& path);

    QWebEngineView* View() const { return mView; }
    QPushButton* cmdSystemBrowser = nullptr;
    QLabel* lblNoEngine = nullptr;

signals:
    void NavigateStarting();
    void NavigateComplete(const QString& address);
    void DocumentEdited();
    void TitleChanged(const QString& title);

private:
    void fallBack();
    QVariant runScript(const QString& script);
    // Runs Start and waits for the outcome it is handed.
    bool waitFor(const std::function<void(std::function<void(bool)>)>& start);

    QStackedLayout* mStack = nullptr;
    std::unique_ptr<WebPageView> mPage;
    QWebEngineView* mView = nullptr;
    QWidget* mFallback = nullptr;
    bool mFailed = false;
    bool mEditMode = false;
    QString mLocation;
    QString mPending;
};
