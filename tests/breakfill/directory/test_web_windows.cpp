/*
 * Runs the web browser windows and the HTML print preview on real pages and checks what they show,
 * save, print and refuse. A test usually writes a page below a temporary data root, opens a window
 * on it, waits for the load to be signalled and then reads the title, the text or the files left
 * behind. Dialogs are answered from a queue in the root's user interface, so an answer must be
 * queued before the action that asks for it; messages and opened addresses are read back from the
 * same place. After each test the fixture deletes leftover windows, closes the directory and
 * resets the globals, so no state passes to the next test.
 */
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "breakfill/directory/frmWebBrowser.h"
#include "breakfill/directory/uWebBrowser.h"
#include "breakfill/directory/uWebsite.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/SqliteDirectory.h"
#include "tests/support/Answering.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The doctype, title and style lie outside the body, so the saving tests can tell a whole document
// from a bare body. The id lets a script find the paragraph to edit.
const QByteArray kPage = "<!DOCTYPE html>\n<html><head><title>Cart 123 notes</title>"
                         "<style>p { color: navy; }</style></head>"
                         "<body><h1>Jingle</h1><p id=\"t\">Station ident</p></body></html>";

// Waits for a load beyond the count taken before navigating, so that an earlier page's signal is
// not mistaken for the new one. qWait keeps the event loop running, without which the signal could
// not arrive. It gives up after 200 waits of 25 ms, about 5 seconds, and returns false.
bool waitLoaded(frmQuickWebBrowser& w, QSignalSpy& spy, int before)
{
    for (int i = 0; i < 200 && spy.count() <= before; ++i)
        QTest::qWait(25);
    return spy.count() > before;
}

// Has pdftotext write to standard output, which the "-" stands for. If the tool does not start or
// takes longer than 20 seconds the result is empty, so a caller looking for text in it fails
// instead of hanging.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class WebWindowsTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local windows are already gone, and clears those made
    // with new or opened through the window functions. The windows go first, then the directory,
    // then the globals.
    void TearDown() override
    {
        // Deleting one window may take others with it. The guarded pointers turn null in that
        // case, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmQuickWebBrowser*>(w) || qobject_cast<frmWebBrowser*>(w)
                || qobject_cast<frmHTMLPrintPreview*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        if (Globals().gDirectory)
            Globals().gDirectory->Close();
        ResetGlobals();
    }
    // As a member of the fixture it outlives the test body and TearDown, so its files and queued
    // answers are still there while windows are being deleted.
    bftest::TempDataRoot mRoot;
};

TEST_F(WebWindowsTest, OnlyWebAndFileAddressesAreShown)
{
    struct Case {
        const char* address;
        bool showable, local;
    };
    // The two answers are separate: a web address is showable but not local, while paths, shares
    // and file addresses are both. A single letter before the colon is taken as a drive, so
    // "C:\Notes\a.htm" passes and "ab:cd" is refused, as are script, ftp, data and empty
    // addresses.
    for (const Case& c : {Case{"https://www.example.org/x", true, false}, Case{"http://example.org", true, false},
                          Case{"/srv/notes.htm", true, true}, Case{"C:\\Notes\\a.htm", true, true},
                          Case{"\\\\server\\share\\a.htm", true, true}, Case{"file:///tmp/a.htm", true, true},
                          Case{"javascript:alert(1)", false, false}, Case{"ftp://example.org/a", false, false},
                          Case{"data:text/html,<b>x</b>", false, false}, Case{"ab:cd", false, false},
                          Case{"", false, false}}) {
        EXPECT_EQ(uWebBrowser::IsShowableAddress(c.address), c.showable) << c.address;
        EXPECT_EQ(uWebBrowser::IsLocalAddress(c.address), c.local) << c.address;
    }
}

TEST_F(WebWindowsTest, NavigateShowsALocalPageWithItsCaptionAndFillsAnEmptyDocument)
{
    const QString page = mRoot.File("pages/notes.htm");
    bftest::WriteFile(page, kPage);
    const QString empty = mRoot.File("pages/empty.htm");
    bftest::WriteFile(empty, "");
    // Only a name is made here, in a folder that exists, so the window is able to create the file.
    // The later "nowhere" path differs in having no folder either.
    const QString missing = mRoot.File("pages/missing.htm");

    frmQuickWebBrowser w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Velmora Quick Web Browser");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(w.wbBrowser->EngineRunning());
    // The spy is attached before navigating, so that no load can be missed.
    QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
    w.Navigate("Jingle", page, "");
    ASSERT_TRUE(waitLoaded(w, loaded, 0));
    EXPECT_EQ(w.lblBandCaption->text(), "Jingle");
    // The location comes back as the plain path that was passed in, not as a file URL.
    EXPECT_EQ(w.CurrentLocation(), page);
    EXPECT_EQ(w.wbBrowser->Title(), "Cart 123 notes");
    EXPECT_TRUE(w.Button("edit")->isEnabled());
    EXPECT_TRUE(w.wbBrowser->DocumentText().contains("Station ident"));

    for (const QString& nothing : {empty, missing}) {
        const int before = int(loaded.count());
        w.Navigate("Nothing", nothing, "");
        ASSERT_TRUE(waitLoaded(w, loaded, before)) << nothing.toStdString();
        EXPECT_TRUE(w.wbBrowser->DocumentText().contains("There is nothing in this document"));
        EXPECT_EQ(w.CurrentLocation(), nothing);
    }
    EXPECT_EQ(bftest::ReadFile(empty), QByteArray("There is nothing in this document")) << "the empty file is written";
    EXPECT_EQ(bftest::ReadFile(missing), QByteArray("There is nothing in this document")) << "the missing one made";
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also show
    // up. Sorting by name keeps the comparison stable.
    EXPECT_EQ(QDir(mRoot.File("pages")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"empty.htm", "missing.htm", "notes.htm"}))
        << "no temporary file stays";
    // Where the document cannot be written the text is still shown.
    const QString nowhere = mRoot.File("no/such/folder/page.htm");
    const int before = int(loaded.count());
    w.Navigate("Nothing", nowhere, "");
    ASSERT_TRUE(waitLoaded(w, loaded, before));
    EXPECT_TRUE(w.wbBrowser->DocumentText().contains("There is nothing in this document"));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(bftest::ReadFile(page), kPage);

    // Not a web or file address: nothing is shown.
    w.Navigate("Script", "javascript:document.title='x'", "");
    // No load is expected, so there is no signal to wait for. The fixed pause gives the script
    // time to run if it were let through, and it would then change the title to "x".
    QTest::qWait(200);
    EXPECT_NE(w.wbBrowser->Title(), "x");
}

TEST_F(WebWindowsTest, NavigateSendsThePostDataWithItsContentTypeAlsoWhenEmpty)
{
    // Each request gets the same status and body, so the test depends on what the server received
    // and not on the page shown.
    bftest::LoopbackHttpServer server(200, "<html><body>found</body></html>");
    frmQuickWebBrowser w;
    w.show();
    QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
    w.Navigate("Search", server.Address("/search?q=jingle"), "");
    ASSERT_TRUE(waitLoaded(w, loaded, 0));
    w.Navigate("Search", server.Address("/post"), "artist=Jo+Bloggs");
    // One load has already been counted, so this one is finished only when the count passes 1.
    ASSERT_TRUE(waitLoaded(w, loaded, 1));
    // The engine also asks for the site's icon; the pages' own requests are looked for.
    const bftest::LoopbackHttpServer::Request* get = nullptr;
    const bftest::LoopbackHttpServer::Request* postp = nullptr;
    for (const auto& r : server.Requests()) {
        if (r.path == "/search?q=jingle")
            get = &r;
        if (r.path == "/post")
            postp = &r;
    }
    ASSERT_TRUE(get && postp);
    EXPECT_EQ(get->method, "GET");
    // The form content type goes out even though the post data was empty, while the method stays
    // GET. Post data, as in the second request, turns the method into POST.
    EXPECT_EQ(get->headers.value("content-type"), "application/x-www-form-urlencoded");
    const auto& post = *postp;
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "artist=Jo+Bloggs");
    EXPECT_EQ(post.headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(WebWindowsTest, SavingAnEditedPageKeepsTheWholeDocument)
{
    // The upper-case extension is deliberate: saving must accept it just like ".htm", whereas the
    // ".xml" file further down is refused.
    const QString page = mRoot.File("pages/notes.HTM");
    bftest::WriteFile(page, kPage);
    frmQuickWebBrowser w;
    w.show();
    w.SetEditable(true);
    QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
    w.Navigate("Edit", page, "");
    ASSERT_TRUE(waitLoaded(w, loaded, 0));
    EXPECT_TRUE(w.toolButtons->isVisibleTo(&w));
    // Loading a page in an editable window does not count as a change, so save starts out
    // disabled.
    EXPECT_FALSE(w.Button("save")->isEnabled());
    w.Button("edit")->trigger(); // edit mode on
    ASSERT_TRUE(w.Button("edit")->isChecked());
    auto* view = w.wbBrowser->View();
    view->setFocus();
    // The script runs asynchronously and its callback sets this flag. The callback holds a
    // reference to it, and the loop below waits up to 100 times 20 ms, 2 seconds, for it.
    bool done = false;
    // Puts the caret at the end of the paragraph: the range takes in its contents and
    // collapse(false) folds it to its end. The typed " edited" therefore lands right after
    // "Station ident".
    view->page()->runJavaScript(
        "var p = document.getElementById('t'); var r = document.createRange(); r.selectNodeContents(p);"
        "r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r);",
        [&](const QVariant&) { done = true; });
    for (int i = 0; i < 100 && !done; ++i)
        QTest::qWait(20);
    // The web view passes its input to an inner widget, its focus proxy, so the keys must be sent
    // there to reach the page. The view itself is used only if there is no proxy.
    QTest::keyClicks(view->focusProxy() ? view->focusProxy() : view, " edited");
    // The page reports an edit with a delay, so the button is polled for up to 2 seconds.
    for (int i = 0; i < 100 && !w.Button("save")->isEnabled(); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(w.Button("save")->isEnabled()) << "an edit enables save";
    w.Button("save")->trigger();
    EXPECT_FALSE(w.Button("save")->isEnabled());
    // The file is read straight after the trigger with no wait, so the save must be complete by
    // the time the trigger returns.
    const QString saved = QString::fromUtf8(bftest::ReadFile(page));
    EXPECT_TRUE(saved.startsWith("<!DOCTYPE html>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<title>Cart 123 notes</title>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("color: navy")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Station ident edited")) << saved.toStdString();

    // A location of another kind is not written; save is disabled.
    const QString other = mRoot.File("pages/notes.xml");
    bftest::WriteFile(other, "<a>x</a>");
    const int before = int(loaded.count());
    w.Navigate("Other", other, "");
    ASSERT_TRUE(waitLoaded(w, loaded, before));
    // Triggering a disabled action does nothing, so save is enabled by hand to reach the check on
    // the kind of file. Afterwards the button must be disabled again and the file unchanged.
    w.Button("save")->setEnabled(true);
    w.Button("save")->trigger();
    EXPECT_FALSE(w.Button("save")->isEnabled());
    EXPECT_EQ(bftest::ReadFile(other), QByteArray("<a>x</a>"));
}

TEST_F(WebWindowsTest, AFailedSaveSaysSoAndClosingAsksAgain)
{
    const QString folder = mRoot.File("readonly");
    const QString page = folder + "/notes.htm";
    bftest::WriteFile(page, kPage);
    frmQuickWebBrowser w;
    w.show();
    w.SetEditable(true);
    QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
    w.Navigate("Edit", page, "");
    ASSERT_TRUE(waitLoaded(w, loaded, 0));
    // The folder vanishes under the page: the file cannot be written.
    QDir(folder).removeRecursively();
    // Nothing has been typed, so save is enabled by hand; that also marks the page as having
    // changes to ask about on closing.
    w.Button("save")->setEnabled(true);
    w.Button("save")->trigger();
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot.Ui().Messages().back().startsWith("There was a problem saving the file to " + page))
        << mRoot.Ui().Messages().back().toStdString();
    // Save stays enabled after the failure, so the change still counts as unsaved. That is why
    // closing the window asks the question below.
    EXPECT_TRUE(w.Button("save")->isEnabled());
    // close() asks its question before it returns, so the answer has to be queued first. Cancel
    // keeps the window open, while No, queued next, lets it close without saving.
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(mRoot.Ui().Messages().back(), "Do you want to save your changes?");
    mRoot.Ui().QueueAnswer(platform::vbNo);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WebWindowsTest, PrintingMakesAPdfOfThePage)
{
    const QString page = mRoot.File("pages/notes.htm");
    bftest::WriteFile(page, kPage);
    frmQuickWebBrowser w;
    w.show();
    w.SetPrintable(true);
    EXPECT_TRUE(w.toolPrint->isVisibleTo(&w));
    EXPECT_TRUE(w.Button("print")->isVisible());
    QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
    w.Navigate("Jingle", page, "");
    ASSERT_TRUE(waitLoaded(w, loaded, 0));
    const QString pdf = mRoot.File("page.pdf");
    // The file is read on the next line, so the call must return only once the PDF has been
    // written.
    ASSERT_TRUE(w.wbBrowser->PrintToPdf(pdf));
    EXPECT_TRUE(bftest::ReadFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(pdfText(pdf).contains("Station ident")) << pdfText(pdf).toStdString();

    // The toolbar's print goes to the printer the user picks (a PDF file here).
    mRoot.Ui().QueuePrinter(true);
    w.Button("print")->trigger();
    const QStringList printed = QDir(mRoot.File("Printouts")).entryList({"*.pdf"}, QDir::Files);
    // The file name is not known beforehand. Exactly one file must be there before first() is used
    // on the list.
    ASSERT_EQ(printed.size(), 1);
    // The engine prints pages as pictures: a PDF with a page in it.
    const QByteArray printout = bftest::ReadFile(mRoot.File("Printouts/" + printed.first()));
    EXPECT_TRUE(printout.startsWith("%PDF"));
    EXPECT_TRUE(printout.contains("/Type /Page")) << printout.left(400).toStdString();

    // Saving from the print toolbar keeps the whole document.
    w.SetEmailable(true);
    const QString copy = mRoot.File("copy.htm");
    // This path answers the file dialog opened by the save. The window then keeps it as its
    // SaveFileName, which is checked at the end.
    mRoot.Ui().QueueFiles({copy});
    w.Button("printsave")->trigger();
    const QString saved = QString::fromUtf8(bftest::ReadFile(copy));
    EXPECT_TRUE(saved.contains("<title>Cart 123 notes</title>")) << saved.toStdString();
    EXPECT_EQ(w.SaveFileName, copy);
}

TEST_F(WebWindowsTest, EscapeClosesAndTheWebSearchHookReusesTheDefaultWindow)
{
    const QString page = mRoot.File("pages/notes.htm");
    bftest::WriteFile(page, kPage);
    frmQuickWebBrowser* first = QuickWebBrowserFN::ShowWebSearch("Jingle", page);
    ASSERT_TRUE(first);
    // Without the third argument the call comes back with the window that is already open, hence
    // the same pointer. Passing true makes a separate window, and an address that cannot be shown
    // gives null.
    EXPECT_EQ(QuickWebBrowserFN::ShowWebSearch("Again", page), first);
    EXPECT_FALSE(first->Editable());
    frmQuickWebBrowser* other = QuickWebBrowserFN::ShowWebSearch("New", page, true);
    EXPECT_NE(other, first);
    EXPECT_EQ(QuickWebBrowserFN::ShowWebSearch("Bad", "javascript:x"), nullptr);
    QPointer<frmQuickWebBrowser> closing(other);
    QTest::keyClick(other, Qt::Key_Escape);
    // Closing leaves a deferred delete in the event queue, and no event loop is running here to
    // carry it out. Sending those events explicitly destroys the window, and the guarded pointer
    // turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "closed and gone";
}

TEST_F(WebWindowsTest, WithoutTheEngineTheWindowSaysSoAndOffersTheSystemBrowser)
{
    // The variable is set only around the constructor, which is where the window decides whether
    // to start the engine. Clearing it straight away lets later windows in the same process have
    // the engine.
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    frmQuickWebBrowser w;
    qunsetenv("BREAKFILL_NO_WEBENGINE");
    w.show();
    EXPECT_FALSE(w.wbBrowser->EngineRunning());
    EXPECT_TRUE(w.wbBrowser->lblNoEngine->isVisible());
    // Nothing can be loaded, yet the address must be remembered, because the button below hands it
    // to the system browser.
    w.Navigate("Search", "https://www.example.org/search?q=jingle", "");
    w.wbBrowser->cmdSystemBrowser->click();
    ASSERT_FALSE(mRoot.Ui().Records().empty());
    // The test interface records the request to open an address, so no real browser starts.
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "OpenUrl");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "https://www.example.org/search?q=jingle");
}

TEST_F(WebWindowsTest, WebsiteWindowsAreReusedCaptionedAndLimited)
{
    auto dir = std::make_shared<platform::SqliteDirectory>(mRoot.File("Directory"), true);
    // Open reports success as 0.
    ASSERT_EQ(dir->Open(true), 0);
    Globals().gDirectory = dir;
    const QString page = mRoot.File("pages/site.htm");
    // The page has no title, so the window caption has to fall back on its address.
    bftest::WriteFile(page, "<html><body>no title here</body></html>");
    IDirectoryWebsite site;
    site.SetAddress(QUrl::fromLocalFile(page).toString());
    frmWebBrowser* w = WebWindowsFN::ShowWebsiteWindow(site);
    ASSERT_TRUE(w);
    QSignalSpy caption(w->ctlWebsite1, &uWebsite::CaptionChanged);
    // Stops as soon as the caption shows the page's file name, or after about 5 seconds.
    for (int i = 0; i < 200 && !w->windowTitle().contains("site.htm"); ++i)
        QTest::qWait(25);
    EXPECT_EQ(w->windowTitle(), "Web Browser - " + QUrl::fromLocalFile(page).toString());
    EXPECT_EQ(WebWindowsFN::ShowWebsiteWindow(site), w) << "the same address reuses the window";
    // Windows are matched on a reduced form of the address: the scheme is dropped, the host put in
    // lower case and an empty path made "/". Spellings that differ only in these points lead to
    // the same window.
    EXPECT_EQ(WebWindowsFN::ComparableAddress("HTTP://Example.org"), "example.org/");

    // Adding the shown page to the directory's sites.
    w->ctlWebsite1->SetAllowEdit(true);
    w->ctlWebsite1->cmdAddWebsite->click();
    // The directory was created fresh for this test, so the page just added must be its only site.
    ASSERT_EQ(dir->Websites().size(), 1u);
    EXPECT_EQ(dir->Websites().front().Address(), QUrl::fromLocalFile(page).toString());

    // A small window grows in two steps.
    w->resize(Twips::ToPixelsX(5000), Twips::ToPixelsY(4000));
    // The width asked for was 5000 twips, but the window widens itself to 7995. At 15 twips to a
    // pixel that is 533 whole pixels.
    EXPECT_EQ(Twips::FromPixelsX(w->width()), 7995);
    // One website window is already open, so these nine bring the count to the limit of ten. Each
    // has its own address, otherwise a window would be reused and the count would not rise. The
    // pages need not exist, as only the windows matter.
    for (int i = 0; i < 9; ++i) {
        IDirectoryWebsite other;
        other.SetAddress(QUrl::fromLocalFile(mRoot.File(QString("pages/site%1.htm").arg(i))).toString());
        ASSERT_TRUE(WebWindowsFN::ShowWebsiteWindow(other)) << i;
    }
    IDirectoryWebsite eleventh;
    eleventh.SetAddress(QUrl::fromLocalFile(mRoot.File("pages/eleventh.htm")).toString());
    // The eleventh window is refused with a null result and a message, so callers have to check
    // the pointer.
    EXPECT_EQ(WebWindowsFN::ShowWebsiteWindow(eleventh), nullptr);
    EXPECT_EQ(mRoot.Ui().Messages().back(), "You cannot have more than 10 website windows open simultaneously");
}

TEST_F(WebWindowsTest, TheHtmlPreviewPagesPrintsAndDeletesItsTemporaryFiles)
{
    QString html = "<html><body><h1>Import results</h1>";
    // The 200 paragraphs, numbered 0 to 199, are enough to fill more than one page. Finding
    // "Advert 199 imported" later shows that the text was carried through to its end.
    for (int i = 0; i < 200; ++i)
        html += QString("<p>Advert %1 imported</p>").arg(i);
    html += "</body></html>";
    const QString report = mRoot.File("Temp/report.HTM");
    bftest::WriteFile(report, html.toUtf8());
    const QString other = mRoot.File("Temp/other.HTM");
    bftest::WriteFile(other, "x");

    auto* w = new frmHTMLPrintPreview;
    // The window deletes itself once closed, so the pointer must not be used after the close
    // button is triggered at the end.
    w->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(w->windowTitle(), "Print Preview");
    w->AddFileToDelete("");
    w->AddFileToDelete(report);
    w->AddFileToDelete(other);
    w->AddFileToDelete(other);
    // The empty name is ignored, but a repeated one is kept, so closing comes across the same file
    // twice.
    EXPECT_EQ(w->FilesToDelete(), (QStringList{report, other, other}));
    QWidget owner;
    w->PrintPreviewFile(report, &owner, false);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->PreviewShown());
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Advert 199 imported"));
    bftest::Press(w->cmdPreview);
    EXPECT_TRUE(w->PreviewShown());
    EXPECT_GT(w->PageCount(), 1);

    // With the preview asked for, it opens 250 ms after the file is shown.
    w->PrintPreviewFile(report, &owner, true);
    // Showing a file again drops the preview that was open. The new one waits for the timer, and
    // the loop below allows it up to a second.
    EXPECT_FALSE(w->PreviewShown());
    EXPECT_EQ(w->tmrPreview->interval(), 250);
    for (int i = 0; i < 100 && !w->PreviewShown(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(w->PreviewShown());

    mRoot.Ui().QueuePrinter(true);
    bftest::Press(w->cmdPrint);
    const QStringList printed = QDir(mRoot.File("Printouts")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(printed.size(), 1);
    // Unlike the quick browser's printout, this one holds real text that can be read back out of
    // the PDF.
    EXPECT_TRUE(pdfText(mRoot.File("Printouts/" + printed.first())).contains("Advert 199 imported"));

    const QString saved = mRoot.File("saved.htm");
    mRoot.Ui().QueueFiles({saved});
    w->Button("save")->trigger();
    // The saved file must match the source byte for byte, not a version written out again by the
    // viewer.
    EXPECT_EQ(bftest::ReadFile(saved), html.toUtf8());

    QFile::remove(other); // already gone: skipped without a word
    // Counted just before closing, so that the comparison at the end covers only messages raised
    // by the close itself.
    const auto messages = mRoot.Ui().Messages().size();
    w->Button("close")->trigger();
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_EQ(mRoot.Ui().Messages().size(), messages);
}

} // namespace

// Chromium, which the web engine is built on, refuses to start as root while its sandbox is on.
// The windows must notice this beforehand and show a notice instead of the page.
TEST_F(WebWindowsTest, ForTheRootUserTheWindowsSayWhyThePageViewDoesNotRunInsteadOfEndingTheProgram)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a start as the root user differs";
    auto dir = std::make_shared<platform::SqliteDirectory>(mRoot.File("Directory"), true);
    ASSERT_EQ(dir->Open(true), 0);
    Globals().gDirectory = dir;
    // Both values are kept for restoring, because environment changes last for the whole process
    // and would reach later tests.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Either variable can switch the sandbox off, which would let the engine start as root. With
    // both removed, the windows are built under the condition being tested.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QString page = mRoot.File("pages/site.htm");
    bftest::WriteFile(page, "<html><body>a page</body></html>");
    IDirectoryWebsite site;
    site.SetAddress(QUrl::fromLocalFile(page).toString());
    frmWebBrowser* website = WebWindowsFN::ShowWebsiteWindow(site);
    // Neither window is deleted here; TearDown finds them among the top-level widgets.
    auto* quick = new frmQuickWebBrowser;
    quick->show();
    quick->Navigate("Search", QUrl::fromLocalFile(page).toString(), "");
    // The environment is put back before the first assertion that follows, since a failed ASSERT
    // leaves the test at once and would skip the restoring.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    // A flags variable that was not set before is left unset.
    if (!flags.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    ASSERT_TRUE(website);
    struct Case {
        const char* name;
        uWebBrowser* browser;
    };
    const Case cases[] = {
        {"website window", website->ctlWebsite1->wbBrowser},
        {"quick web browser", quick->wbBrowser},
    };
    // Both windows embed the same kind of browser control, so they go through the same checks.
    // Each click adds a record, and back() reads the one belonging to the window at hand.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.browser) << c.name;
        EXPECT_FALSE(c.browser->EngineRunning()) << c.name;
        EXPECT_TRUE(c.browser->lblNoEngine->isVisible()) << c.name;
        EXPECT_TRUE(c.browser->lblNoEngine->text().contains("does not run for the root user")) << c.name;
        c.browser->cmdSystemBrowser->click();
        ASSERT_FALSE(mRoot.Ui().Records().empty()) << c.name;
        EXPECT_EQ(mRoot.Ui().Records().back().kind, "OpenUrl") << c.name;
        EXPECT_EQ(mRoot.Ui().Records().back().text, QUrl::fromLocalFile(page).toString()) << c.name;
    }
}
