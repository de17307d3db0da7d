#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QPrinter;
class QWebEngineView;
class QWidget;

// The engine behind uWebBrowser's page view. Qt WebEngine and the hundred libraries under it
// live in a library of their own (webengine/), loaded when the first page view is made, so
// the program does not load them at every start. Header only: the engine's library links
// nothing of ours.
class WebPageView {
public:
    // What the page tells its control; each may be empty.
    struct Events {
        std::function<void()> loadStarted;
        std::function<void()> loadFinished;
        std::function<void(const QString&)> titleChanged;
        // The page's process ended other than normally.
        std::function<void()> processFailed;
        // The page logged the edit mark (see uWebBrowser).
        std::function<void()> edited;
    };

    virtual ~WebPageView() = default;

    // The view, a child of the parent it was made for (which owns and deletes it).
    virtual QWidget* Widget() = 0;
    virtual QWebEngineView* View() = 0;

    virtual void Load(const QUrl& url, const QByteArray& postData) = 0;
    virtual void SetHtml(const QString& html, const QUrl& base) = 0;
    virtual void SetUrl(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    virtual void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Done runs once, with whether the page was printed or written.
    virtual void Print(QPrinter& printer, std::function<void(bool)> done) = 0;
    virtual void PrintToPdf(const QString& path, std::function<void(bool)> done) = 0;
};

// The engine library's one export: a page view under Parent, logging EditMark to report edits.
using CreateWebPageViewFn = WebPageView* (*)(QWidget* parent, const char* editMark, WebPageView::Events events);
constexpr const char* kCreateWebPageViewName = "bfCreateWebPageView";
constexpr const char* kWebPageViewLibrary = "libbf_web_engine.so";
