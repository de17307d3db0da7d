/*
 * Shows a web page inside a widget or, where the engine cannot run, a notice with a button that
 * opens the address in the system's browser. The constructor builds the notice first, then tries
 * for the engine, whose events come back through lambdas. Navigate and ShowHtml note the wanted
 * address in mPending, and the end of a load settles mLocation from it. Reading the document and
 * printing turn the engine's callbacks into plain return values by waiting in a local event loop.
 */
#include "breakfill/directory/uWebBrowser.h"

#include "platform/ui/UiService.h"

#include "breakfill/directory/WebPageView.h"
#include "platform/base/OwnLibraries.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

constexpr const char* kEditedMark = "breakfill:document-edited";

// The engine library, loaded when the first view is made and kept loaded; null (said once
// on standard error) when it cannot be loaded, and the control then falls back.
CreateWebPageViewFn engine()
{
    // A static is set once, so a failed load is remembered as well and later views do not try
    // again.
    static const auto create = reinterpret_cast<CreateWebPageViewFn>(platform::OwnLibraryFunction(
        kWebPageViewLibrary, kCreateWebPageViewName, "The web page view is not available"));
    return create;
}

// Chromium ends the whole program, not just the page, when its sandbox is asked to run for
// the root user; the page view is then not started unless the sandbox was turned off.
bool sandboxRefusesThisUser()
{
    if (geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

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
        // mLocation is still empty if no page ever finished loading; the address last asked for
        // then serves.
        const QString address = mLocation.isEmpty() ? mPending : mLocation;
        if (IsShowableAddress(address))
            platform::Ui().OpenUrl(UrlOf(address));
    });
    if (!EngineAllowed()) {
        fallBack();
        return;
    }
    if (sandboxRefusesThisUser()) {
        lblNoEngine->setText("The web page view does not run for the root user. Start the program as another user, "
                             "or open the page in the system's web browser.");
        fallBack();
        return;
    }
    const CreateWebPageViewFn create = engine();
    if (!create) {
        fallBack();
        return;
    }
    WebPageView::Events events;
    events.loadStarted = [this] { emit NavigateStarting(); };
    events.loadFinished = [this] {
        // The address asked for, unless the user has since followed a link.
        const QUrl url = mPage->Url();
        // An address that loaded as asked keeps the caller's spelling: "/tmp/a.html" stays so,
        // although the page reports it as a file URL. HTML set directly, which may show as a data
        // URL, counts as its base address.
        mLocation = url.isEmpty() || url.scheme() == "data" || url == UrlOf(mPending) ? mPending : url.toString();
        // Edits anywhere in the document are reported.
        mPage->RunJavaScript(QString("document.addEventListener('input', function () { console.log('%1'); }, true);"
                                     "document.designMode = '%2';")
                                 .arg(kEditedMark, mEditMode ? "on" : "off"),
                             {});
        emit NavigateComplete(mLocation);
    };
    events.titleChanged = [this](const QString& title) { emit TitleChanged(title); };
    // mPage stays set after a failure, which is why scripts and printing test mFailed too.
    events.processFailed = [this] { fallBack(); };
    events.edited = [this] { emit DocumentEdited(); };
    mPage.reset(create(this, kEditedMark, std::move(events)));
    mView = mPage->View();
    mStack->addWidget(mPage->Widget());
    mStack->setCurrentWidget(mPage->Widget());
}

uWebBrowser::~uWebBrowser() = default;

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
    // A colon in second place marks a drive path, as in "C:\a.htm".
    return (address.size() > 1 && address.at(1) == ':') || address.startsWith("\\\\") || address.startsWith('/')
           || address.startsWith("file:", Qt::CaseInsensitive);
}

QUrl uWebBrowser::UrlOf(const QString& address)
{
    // Must come before the local test, which also accepts "file:" and would have the whole URL
    // taken for a path.
    if (address.startsWith("file:", Qt::CaseInsensitive))
        return QUrl(address);
    // With forward slashes, "\\server\share\a.htm" becomes "//server/share/a.htm", from which Qt
    // takes the server as the URL's host.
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
    // An address without a scheme is refused, as are schemes other than http and https.
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void uWebBrowser::Navigate(const QString& address, const QByteArray& postData)
{
    // Kept even without an engine, since the fallback button opens it.
    mPending = address;
    if (!IsShowableAddress(address)) {
        mLocation.clear();
        if (mPage)
            mPage->SetHtml(QString(), QUrl());
        return;
    }
    if (!mPage)
        return;
    mPage->Load(UrlOf(address), postData);
}

void uWebBrowser::ShowHtml(const QString& html, const QString& baseAddress)
{
    mPending = baseAddress;
    if (mPage)
        mPage->SetHtml(html, baseAddress.isEmpty() ? QUrl() : UrlOf(baseAddress));
}

void uWebBrowser::Reset()
{
    mLocation.clear();
    // Cleared before the blank page loads, so that the end of that load turns designMode off.
    mEditMode = false;
    // Set directly, as Navigate would refuse an "about:" address.
    if (mPage)
        mPage->SetUrl(QUrl("about:blank"));
}

QString uWebBrowser::Title() const
{
    return mPage ? mPage->Title() : QString();
}

// Waits at most five seconds for the script's result. No page, a failed one or a timeout gives an
// invalid QVariant, which the text readers turn into an empty string. Other events are handled
// during the wait, so slots may run before this returns.
QVariant uWebBrowser::runScript(const QString& script)
{
    if (!mPage || mFailed)
        return {};
    // The answer may come after the wait gave up: it then lands nowhere.
    struct Answer {
        QVariant result;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    // Shared with the callback, so that a late answer still has somewhere valid to write.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    mPage->RunJavaScript(script, [answer](const QVariant& v) {
        answer->result = v;
        answer->done = true;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // If the callback has already run, its quit() came before exec() and has no effect; waiting
    // now would last until the timer.
    if (!answer->done)
        loop.exec();
    // The loop dies on return, and a late callback must not call quit() on it.
    answer->loop = nullptr;
    return answer->result;
}

void uWebBrowser::SetEditMode(bool on)
{
    // Remembered even without a page; the end of the next load applies it.
    mEditMode = on;
    if (mPage && !mFailed)
        runScript(QString("document.designMode = '%1';").arg(on ? "on" : "off"));
}

// outerHTML leaves out the doctype, without which a saved page would reopen in quirks mode.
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
    if (!mPage || mFailed)
        return false;
    // The printer is used by reference until the job reports back, so it has to outlive the wait.
    return waitFor([&](std::function<void(bool)> done) { mPage->Print(printer, std::move(done)); });
}

bool uWebBrowser::PrintToPdf(const QString& path)
{
    if (!mPage || mFailed)
        return false;
    const bool ok = waitFor([&](std::function<void(bool)> done) { mPage->PrintToPdf(path, std::move(done)); });
    // A missing file has size 0 too, so success needs both the engine's word and a file with
    // content.
    return ok && QFileInfo(path).size() > 0;
}

// Runs start with a callback and waits until that is called, with no time limit, unlike runScript.
// If the loop ends without an answer, the result is false.
bool uWebBrowser::waitFor(const std::function<void(std::function<void(bool)>)>& start)
{
    struct Outcome {
        bool ok = false;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    outcome->loop = &loop;
    start([outcome](bool ok) {
        outcome->ok = ok;
        outcome->done = true;
        if (outcome->loop)
            outcome->loop->quit();
    });
    if (!outcome->done)
        loop.exec();
    outcome->loop = nullptr;
    return outcome->ok;
}
