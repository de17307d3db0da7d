/*
 * Opens the about window and its system information window as the program does, and checks their
 * texts, layout, links and reactions. Most tests set up an Answering object whose callback acts as
 * the user while frmAbout::ShowAbout runs, copy what they need into locals, and compare those once
 * ShowAbout returns. Small guard objects change process-wide state, such as the search path or the
 * application version, and put it back when the test's scope ends. A guard therefore has to be
 * alive before the window is opened.
 */
#include "breakfill/shell/AboutFN.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmAboutLayout.h"
#include "breakfill/shell/frmSystemInformation.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The program search path for one test.
class SearchPath {
public:
    // The old value is read in the initialiser, before the body overwrites PATH. The variable
    // belongs to the whole process, so without the destructor later tests would search the wrong
    // folder.
    explicit SearchPath(const QString& path) : mOld(qgetenv("PATH")) { qputenv("PATH", path.toUtf8()); }
    ~SearchPath() { qputenv("PATH", mOld); }

private:
    QByteArray mOld;
};

// Swaps the application version, which is shared by the whole process, and restores it on leaving
// the scope. It must be created before the window whose version text is checked.
class Version {
public:
    explicit Version(const QString& v) : mOld(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(v);
    }
    ~Version() { QCoreApplication::setApplicationVersion(mOld); }

private:
    QString mOld;
};

// A file beside the program for one test.
class BesideProgram {
public:
    // The destructor deletes the file and does not bring back earlier contents, so the path must
    // name a file that the test may own.
    BesideProgram(const QString& path, const QByteArray& bytes) : mPath(path) { bftest::WriteFile(path, bytes); }
    ~BesideProgram() { QFile::remove(mPath); }

private:
    QString mPath;
};

} // namespace

TEST(AboutWindow, ShowsProductVersionWithBuildDateAndEveryControlInItsPlace)
{
    bftest::TempDataRoot root;
    Version version("4.0.26");
    QString title, versionText;
    bool closedByOK = false;
    // The callback has to be registered before ShowAbout is called, and it captures the locals by
    // reference, so they must outlive the object.
    bftest::Answering<frmAbout> about([&](frmAbout& w) {
        title = w.windowTitle();
        versionText = w.lblVersion->text();
        EXPECT_EQ(w.lblProductNameDesc->text(), "Corvane Breakfill");
        EXPECT_TRUE(w.lblCopyright->text().startsWith("Copyright "));
        EXPECT_EQ(w.lblSupportDesc->text(), "Support Website:");
        EXPECT_EQ(w.lblSupportEmailDesc->text(), "Support e-mail:");
        // Controls are found by object name, so a name in the layout table must match the widget's
        // objectName. The geometry must equal the converted place exactly.
        for (const Twips::tyPlace& place : frmAboutLayout::Places) {
            QWidget* control = w.findChild<QWidget*>(place.Name);
            // A failed ASSERT leaves only this callback, not the test. The OK press is then
            // skipped, and closedByOK stays false below.
            ASSERT_NE(control, nullptr) << place.Name;
            EXPECT_EQ(control->geometry(), Twips::Rect(place)) << place.Name;
        }
        // The window is shown first because isVisible() is also false for a window that was never
        // shown, which would make the check after the press meaningless.
        w.show();
        bftest::Press(w.cmdOK);
        closedByOK = !w.isVisible() && w.result() == QDialog::Accepted;
    });
    frmAbout::ShowAbout(nullptr);
    EXPECT_EQ(about.shown, 1);
    EXPECT_TRUE(about.wasModal);
    EXPECT_EQ(title, "About Corvane Breakfill");
    // The build date is the program file's own modification time, so the expected text is worked
    // out at run time and stays right after every rebuild.
    const QString built = AboutFN::GeneralDate(QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
    EXPECT_EQ(versionText, "Version 4.0.26 (Build Date: " + built + ")");
    EXPECT_TRUE(closedByOK);
}

TEST(AboutWindow, VersionTextHasTheBuildDateOnlyWhenTheProgramFileExists)
{
    struct Case { const char* version; bool fileExists; QString want; };
    const QString program = QCoreApplication::applicationFilePath();
    const QString date = AboutFN::GeneralDate(QFileInfo(program).lastModified());
    // The version is compared as numbers, not as text: "4.00.026" parses to 4, 0, 26 and prints as
    // 4.0.26, while "4.1" is filled up to 4.1.0.
    const Case cases[] = {
        {"4.0.26", false, "Version 4.0.26"},
        {"4.00.026", false, "Version 4.0.26"},
        {"4.0.26", true, "Version 4.0.26 (Build Date: " + date + ")"},
        {"4.1", false, "Version 4.1.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutFN::VersionText(QVersionNumber::fromString(c.version), c.fileExists ? program : "/no/such/file"),
                  c.want)
            << c.version;
}

TEST(AboutWindow, SupportLinksOpenThroughTheUiService)
{
    bftest::TempDataRoot root;
    Version version("4.0.26");
    QString versionText;
    bftest::Answering<frmAbout> about([&](frmAbout& w) {
        versionText = w.lblVersion->text();
        bftest::Press(w.lblSupportWeb);
        bftest::Press(w.lblSupportEmail);
    });
    frmAbout::ShowAbout(nullptr);
    const auto& records = root.Ui().Records();
    // Stops the test here unless both presses were recorded, as the indexing below needs two
    // entries. They stand in press order, website first.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "OpenUrl");
    EXPECT_EQ(records[0].text, AboutFN::SupportWebsite);
    const QUrl mail(records[1].text);
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), AboutFN::SupportEmail);
    // The subject travels percent-encoded inside the address, so it is fully decoded before being
    // compared with the version text the window showed.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Corvane Breakfill " + versionText);
    EXPECT_FALSE(root.Ui().WaitCursor()) << "the pointer is back to normal";
}

TEST(AboutWindow, WithoutASystemInformationToolTheFactsShowInATextWindow)
{
    bftest::TempDataRoot root;
    QTemporaryDir emptyPath;
    // PATH names one empty folder, so a search finds no tool and the window with the facts has to
    // appear instead.
    SearchPath path(emptyPath.path());
    QString facts;
    bftest::Answering<frmAbout> about([&](frmAbout& w) {
        // This second answer is nested because the button opens the information window while the
        // about window's callback is still running.
        bftest::Answering<frmSystemInformation> info([&](frmSystemInformation& s) {
            facts = s.txtInformation->toPlainText();
            EXPECT_TRUE(s.txtInformation->isReadOnly());
            s.show();
            bftest::Press(s.cmdOK);
            EXPECT_FALSE(s.isVisible());
        });
        bftest::Press(w.cmdSysInfo);
        EXPECT_EQ(info.shown, 1);
    });
    frmAbout::ShowAbout(nullptr);
    EXPECT_TRUE(facts.contains("Operating system: " + QSysInfo::prettyProductName())) << facts.toStdString();
    EXPECT_TRUE(facts.contains("Computer name: " + QSysInfo::machineHostName()));
    EXPECT_TRUE(facts.contains("Processor: "));
    // Memory is only demanded where /proc/meminfo exists. The pattern wants a first digit from 1
    // to 9, so "Memory: 0 MB" would fail.
    if (QFile::exists("/proc/meminfo")) {
        EXPECT_TRUE(facts.contains(QRegularExpression("Memory: [1-9][0-9]* MB"))) << facts.toStdString();
    }
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
    EXPECT_FALSE(root.Ui().WaitCursor());
}

TEST(AboutWindow, SystemInformationStartsTheMachinesToolOrSaysItIsUnavailable)
{
    bftest::TempDataRoot root;
    QTemporaryDir tools;
    const QString marker = tools.filePath("started");
    struct Case { const char* name; QByteArray script; bool starts; };
    // The script names touch by its full path because PATH holds only the tools folder by then.
    // The broken file begins like an ELF program but has no usable header, so it can be found yet
    // not run. Its literal is split because E is a hex digit and would otherwise join the \x7f
    // escape.
    const Case cases[] = {
        {"a tool that runs", "#!/bin/sh\n/usr/bin/touch '" + marker.toUtf8() + "'\n", true},
        {"a tool that cannot run", QByteArray("\x7f" "ELF broken", 10), false},
    };
    for (const Case& c : cases) {
        // The recorded messages and the marker outlive one pass of the loop, so both are cleared
        // or the second case would see the first one's results.
        root.Ui().Clear();
        QFile::remove(marker);
        const QString tool = tools.filePath(AboutFN::SystemInfoToolNames().constFirst());
        ASSERT_TRUE(bftest::WriteFile(tool, c.script));
        // Both files get the execute bit, so the broken one fails when it is started and not
        // because the search passes it over.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SearchPath path(tools.path());
        int factsShown = 0;
        bftest::Answering<frmAbout> about([&](frmAbout& w) {
            bftest::Answering<frmSystemInformation> info([](frmSystemInformation&) {});
            bftest::Press(w.cmdSysInfo);
            factsShown = info.shown;
        });
        frmAbout::ShowAbout(nullptr);
        EXPECT_EQ(factsShown, 0) << c.name;
        if (c.starts) {
            // The tool is a separate process and may finish after ShowAbout has returned, so the
            // marker is awaited for up to five seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000)) << c.name;
            EXPECT_TRUE(root.Ui().Messages().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(root.Ui().Messages(), QStringList{AboutFN::Unavailable}) << c.name;
            // back() on an empty container is undefined, so the test stops here first.
            ASSERT_FALSE(root.Ui().Records().empty());
            EXPECT_EQ(root.Ui().Records().back().style, platform::vbOKOnly) << c.name;
        }
        EXPECT_FALSE(root.Ui().WaitCursor()) << c.name;
    }
}

TEST(AboutWindow, LogoFileAndSoundFileBesideTheProgram)
{
    bftest::TempDataRoot root;
    struct Case { QByteArray logo; QByteArray sound; bool hasSound; };
    const Case cases[] = {
        {"not a picture", "", false},
        {"", "RIFF....WAVE", true},
    };
    for (const Case& c : cases) {
        // Both files last for one pass of the loop, so each case starts without the other's files.
        BesideProgram logo(AboutFN::LogoFile(), c.logo);
        BesideProgram sound(AboutFN::SoundFile(), c.sound);
        bool opened = false, hasSound = false;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        bftest::Answering<frmAbout> about([&](frmAbout& w) {
            opened = true;
            hasSound = w.LogoHasSound();
            pointer = w.picLogo->cursor().shape();
            EXPECT_FALSE(w.picLogo->pixmap().isNull()) << "the built-in logo stays";
        });
        frmAbout::ShowAbout(nullptr);
        EXPECT_TRUE(opened);
        EXPECT_EQ(hasSound, c.hasSound);
        // Qt reports BitmapCursor for a pointer made from a picture, so this tells a custom
        // pointer from the plain arrow.
        EXPECT_EQ(pointer, c.hasSound ? Qt::BitmapCursor : Qt::ArrowCursor);
    }
}

TEST(AboutWindow, NoCaptionIsCutAtTheDefaultFont)
{
    bftest::TempDataRoot root;
    Version version("4.0.26");
    frmAbout w;
    w.show();
    // Joining the captions and comparing with an empty text makes a failure print exactly which
    // captions are cut.
    EXPECT_EQ(bftest::CutCaptions(w).join("; ").toStdString(), "");
    frmSystemInformation info(AboutFN::SystemFacts());
    info.show();
    EXPECT_EQ(bftest::CutCaptions(info).join("; ").toStdString(), "");
}
