#include "breakfill/directory/uWebBrowser.h"

#include "platform/ui/UiService.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

constexpr const char* kEditedMark = "breakfill:document-edited";

// Tells the control when the user edits the document (the page logs a mark).
class EditWatchingPage : public QWebEnginePage {
public:
    EditWatchingPage(QObject* parent, std::function<void()> edited) : QWebEnginePage(parent), mEdited(std::move(edited)) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (message == QLatin1String(kEditedMark))
            mEdited();
    }

private:
    std::function<void()> mEdited;
};

} // namespace

uWebBrowser::uWebBrowser(QWidget* parent) : QWidget(parent)
{
    mStack = new QStackedLayout(this);
    mStack->setContentsMargins(0, 0, 0, 0);
    mFallback = new QWidget(this);
    mFallback->setObjectName("picNoEngine");
    auto* box = new QVBoxLayout(mFallback);
    lblNoEngine = new QLabel("The web page view could not be started on this computer.", mFallback);
    lblNoEngine->setObjectName("lblNoEngine");
    lblNoEngine->setWordWrap(true);
    lblNoEngine->setAlignment(Qt::AlignCenter);
    cmdSystemBrowser = new QPushButton("Open in the System's Web Browser", mFallback);
    cmdSystemBrowser->setObjectName("cmdSystemBrowser");
    box->addStretch();
    box->addWidget(lblNoEngine);
    box->addWidget(cmdSystemBrowser, 0, Qt::AlignCenter);
    box->addStretch();
    mStack->addWidget(mFallback);
    connect(cmdSystemBrowser, &QPushButton::clicked, this, [this] {
        const QString address = mLocation.isEmpty() ? mPending : mLocation;
        if (IsShowableAddress(address))
            platform::Ui().OpenUrl(UrlOf(address));
    });
    if (!EngineAllowed()) {
        fallBack();
        return;
    }
    mView = new QWebEngineView(this);
    mView->setObjectName("wbView");
    mView->setPage(new EditWatchingPage(mView, [this] { emit DocumentEdited(); }));
    mStack->addWidget(mView);
    mStack->setCurrentWidget(mView);
    connect(mView, &QWebEngineView::loadStarted, this, &uWebBrowser::NavigateStarting);
    connect(mView, &QWebEngineView::loadFinished, this, [this](bool) {
        // The address asked for, unless the user has since followed a link.
        const QUrl url = mView->url();
        mLocation = url.isEmpty() || url.scheme() == "data" || url == UrlOf(mPending) ? mPending : url.toString();
        // Edits anywhere in the document are reported.
        mView->page()->runJavaScript(QString("document.addEventListener('input', function () { console.log('%1'); }, true);"
                                             "document.designMode = '%2';")
                                         .arg(kEditedMark, mEditMode ? "on" : "off"));
        emit NavigateComplete(mLocation);
    });
    connect(mView, &QWebEngineView::titleChanged, this, &uWebBrowser::TitleChanged);
    connect(mView, &QWebEngineView::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    fallBack();
            });
}

bool uWebBrowser::EngineAllowed()
{
    return qEnvironmentVariableIsEmpty("BREAKFILL_NO_WEBENGINE");
}

void uWebBrowser::fallBack()
{
    mFailed = true;
    mStack->setCurrentWidget(mFallback);
}

bool uWebBrowser::IsLocalAddress(const QString& address)
{
    return (address.size() > 1 && address.at(1) == ':') || address.startsWith("\\\\") || address.startsWith('/')
           || address.startsWith("file:", Qt::CaseInsensitive);
}

QUrl uWebBrowser::UrlOf(const QString& address)
{
    if (address.startsWith("file:", Qt::CaseInsensitive))
        return QUrl(address);
    if (address.startsWith("\\\\"))
        return QUrl::fromLocalFile(QString(address).replace('\\', '/'));
    if (IsLocalAddress(address))
        return QUrl::fromLocalFile(address);
    return QUrl(address);
}

bool uWebBrowser::IsShowableAddress(const QString& address)
{
    if (address.trimmed().isEmpty())
        return false;
    if (IsLocalAddress(address))
        return true;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void uWebBrowser::Navigate(const QString& address, const QByteArray& postData)
{
    mPending = address;
    if (!IsShowableAddress(address)) {
        mLocation.clear();
        if (mView)
            mView->setHtml(QString());
        return;
    }
    if (!mView)
        return;
    QWebEngineHttpRequest request(UrlOf(address),
                                  postData.isEmpty() ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    if (!postData.isEmpty())
        request.setPostData(postData);
    mView->load(request);
}

void uWebBrowser::ShowHtml(const QString& html, const QString& baseAddress)
{
    mPending = baseAddress;
    if (mView)
        mView->setHtml(html, baseAddress.isEmpty() ? QUrl() : UrlOf(baseAddress));
}

void uWebBrowser::Reset()
{
    mLocation.clear();
    mEditMode = false;
    if (mView)
        mView->setUrl(QUrl("about:blank"));
}

QString uWebBrowser::Title() const
{
    return mView ? mView->title() : QString();
}

QVariant uWebBrowser::runScript(const QString& script)
{
    if (!mView || mFailed)
        return {};
    QVariant result;
    bool done = false;
    QEventLoop loop;
    mView->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

void uWebBrowser::SetEditMode(bool on)
{
    mEditMode = on;
    if (mView && !mFailed)
        runScript(QString("document.designMode = '%1';").arg(on ? "on" : "off"));
}

QString uWebBrowser::DocumentHtml()
{
    // The doctype and the whole element tree, as the document now stands.
    return runScript("(document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\\n' : '')"
                     " + document.documentElement.outerHTML")
        .toString();
}

QString uWebBrowser::DocumentText()
{
    return runScript("document.body ? document.body.innerText : ''").toString();
}

QString uWebBrowser::DocumentTitle()
{
    return runScript("document.title").toString();
}

bool uWebBrowser::Print(QPrinter& printer)
{
    if (!mView || mFailed)
        return false;
    bool ok = false;
    QEventLoop loop;
    auto c = connect(mView, &QWebEngineView::printFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    mView->print(&printer);
    loop.exec();
    disconnect(c);
    return ok;
}

bool uWebBrowser::PrintToPdf(const QString& path)
{
    if (!mView || mFailed)
        return false;
    bool ok = false;
    QEventLoop loop;
    auto c = connect(mView->page(), &QWebEnginePage::pdfPrintingFinished, &loop, [&](const QString&, bool success) {
        ok = success;
        loop.quit();
    });
    mView->page()->printToPdf(path);
    loop.exec();
    disconnect(c);
    return ok && QFileInfo(path).size() > 0;
}
