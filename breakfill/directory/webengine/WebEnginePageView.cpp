// The page view on Qt WebEngine, loaded by uWebBrowser when it makes its first view.
#include "breakfill/directory/WebPageView.h"

#include <QPointer>
#include <QPrinter>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Tells the control when the user edits the document (the page logs a mark).
class EditWatchingPage : public QWebEnginePage {
public:
    EditWatchingPage(QObject* parent, QString mark, std::function<void()> edited)
        : QWebEnginePage(parent), mMark(std::move(mark)), mEdited(std::move(edited))
    {
    }

protected:
    // The whole message must equal the mark. Other console output ends here, because the base
    // class is not called.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (message == mMark && mEdited)
            mEdited();
    }

private:
    QString mMark;
    std::function<void()> mEdited;
};

class WebEnginePageView : public WebPageView {
public:
    // The events are moved into mEvents before the body runs, so the body must use mEvents and not
    // the emptied parameter. The lambdas capture this and have the view as their context object,
    // so their connections end when the view is destroyed.
    WebEnginePageView(QWidget* parent, const char* editMark, Events events) : mEvents(std::move(events))
    {
        mView = new QWebEngineView(parent);
        mView->setObjectName("wbView");
        mView->setPage(new EditWatchingPage(mView, QString::fromUtf8(editMark), mEvents.edited));
        QObject::connect(mView, &QWebEngineView::loadStarted, mView, [this] {
            if (mEvents.loadStarted)
                mEvents.loadStarted();
        });
        QObject::connect(mView, &QWebEngineView::loadFinished, mView, [this](bool) {
            if (mEvents.loadFinished)
                mEvents.loadFinished();
        });
        QObject::connect(mView, &QWebEngineView::titleChanged, mView, [this](const QString& title) {
            if (mEvents.titleChanged)
                mEvents.titleChanged(title);
        });
        QObject::connect(mView, &QWebEngineView::renderProcessTerminated, mView,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             // A normal end of the page process is not reported as a failure.
                             if (status != QWebEnginePage::NormalTerminationStatus && mEvents.processFailed)
                                 mEvents.processFailed();
                         });
    }

    // The view belongs to its parent; the signals stop with the view or with this object.
    ~WebEnginePageView() override
    {
        // The parent may have deleted the view already, in which case the QPointer is null and
        // there is nothing left to disconnect.
        if (mView)
            QObject::disconnect(mView, nullptr, mView, nullptr);
    }

    QWidget* Widget() override { return mView; }
    QWebEngineView* View() override { return mView; }

    void Load(const QUrl& url, const QByteArray& postData) override
    {
        // An empty body makes this a GET. A body must already be form-encoded, since the header
        // declares it so and the bytes are sent as they are.
        QWebEngineHttpRequest request(url, postData.isEmpty() ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post);
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        if (!postData.isEmpty())
            request.setPostData(postData);
        mView->load(request);
    }
    void SetHtml(const QString& html, const QUrl& base) override { mView->setHtml(html, base); }
    void SetUrl(const QUrl& url) override { mView->setUrl(url); }
    QUrl Url() const override { return mView->url(); }
    QString Title() const override { return mView->title(); }
    void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        mView->page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) {
            if (done)
                done(v);
        });
    }
    void Print(QPrinter& printer, std::function<void(bool)> done) override
    {
        // The handler has to cut its own connection, but the handle exists only once connect
        // returns, so both share it through this pointer. Without the cut, a later print would
        // call this done again.
        auto c = std::make_shared<QMetaObject::Connection>();
        *c = QObject::connect(mView, &QWebEngineView::printFinished, mView, [c, done = std::move(done)](bool ok) {
            QObject::disconnect(*c);
            done(ok);
        });
        // Printing is asynchronous: the printer must stay alive until printFinished arrives, after
        // this method has returned.
        mView->print(&printer);
    }
    void PrintToPdf(const QString& path, std::function<void(bool)> done) override
    {
        auto c = std::make_shared<QMetaObject::Connection>();
        *c = QObject::connect(mView->page(), &QWebEnginePage::pdfPrintingFinished, mView,
                              [c, done = std::move(done)](const QString&, bool ok) {
                                  QObject::disconnect(*c);
                                  done(ok);
                              });
        // Started only after the handler is connected, so the outcome cannot be missed. The signal
        // comes from the page here, not from the view as in Print.
        mView->page()->printToPdf(path);
    }

private:
    Events mEvents;
    QPointer<QWebEngineView> mView;
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by plain name once the library
// is loaded, and default visibility keeps it exported. The caller owns the returned object. Events
// crosses as a C++ type, so both sides must be built with the same definition of it.
extern "C" __attribute__((visibility("default"))) WebPageView* bfCreateWebPageView(QWidget* parent, const char* editMark,
                                                                                  WebPageView::Events events)
{
    return new WebEnginePageView(parent, editMark, std::move(events));
}
