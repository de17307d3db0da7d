/*
 * Checks the print preview window from both ends. The DisplayFile tests install a show function
 * that copies what each window holds into the fixture's list, so no test waits for a window to be
 * closed. The layout and key tests build and show the window themselves, and let the event loop
 * run before they measure or press. The layout arithmetic is also checked alone, in twips, without
 * a window.
 */
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmPrintPreviewLayout.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Shown {
    QString caption;
    QString text;
    bool modal = false;
    bool onTop = false;
};

class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function holds this fixture's address, and GoogleTest makes a new fixture for each
        // test. TearDown must therefore take it out again, or a later DisplayFile would write into
        // a dead object.
        frmPrintPreview::SetShowFunction([this](frmPrintPreview& p, bool modal) {
            shown.push_back({p.windowTitle(), p.Text(), modal, p.windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
            EXPECT_TRUE(p.txtPreview()->isReadOnly());
        });
    }
    void TearDown() override { frmPrintPreview::SetShowFunction({}); }

    bftest::TempDataRoot root;
    std::vector<Shown> shown;
};

} // namespace

TEST_F(PrintPreviewTest, ShowsTheFileUnderItsCaptionOrTheDefaultOne)
{
    const QString file = root.File("Logs/run-001.log");
    ASSERT_TRUE(bftest::WriteFile(file, "AdLog:first line\r\nScheduledLog:second line\r\n"));
    frmPrintPreview::DisplayFile(file, "Advert Scheduling Log", 1, false);
    frmPrintPreview::DisplayFile(file, "", 0, true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Advert Scheduling Log");
    // The file's CRLF line ends come back as single line feeds.
    EXPECT_EQ(shown[0].text, "AdLog:first line\nScheduledLog:second line\n");
    EXPECT_TRUE(shown[0].modal);
    EXPECT_FALSE(shown[0].onTop);
    EXPECT_EQ(shown[1].caption, "Print Preview - " + file);
    EXPECT_FALSE(shown[1].modal);
    EXPECT_TRUE(shown[1].onTop);
}

TEST_F(PrintPreviewTest, AMissingFileShowsNothing)
{
    // Three ways of having no file to read: a name that does not exist, a null name and the path
    // of a folder. Each must end before the show function is reached.
    for (const QString& name : {root.File("none.log"), QString(), root.Path()})
        frmPrintPreview::DisplayFile(name, "Advert Scheduling Log", 1, false);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PrintPreviewTest, NobodyToCloseItMeansItIsNotShown)
{
    // The standard way of showing, with the scripted (non-interactive) UI of the tests: an
    // unattended run must not wait on a window, so this returns at once.
    frmPrintPreview::SetShowFunction({});
    const QString file = root.File("run.log");
    ASSERT_TRUE(bftest::WriteFile(file, "line\n"));
    frmPrintPreview::DisplayFile(file, "Advert Scheduling Log", 1, false);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(QApplication::topLevelWidgets().empty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible() && w->objectName() == "frmPrintPreview"; }));
}

TEST_F(PrintPreviewTest, EightBitTextIsReadWithoutLoss)
{
    const QString file = root.File("latin.log");
    // The lone byte E9 is an accented e in Latin-1 but is not valid UTF-8, so reading the file as
    // UTF-8 alone would lose it. The expected text spells the same letter as the UTF-8 pair C3 A9.
    ASSERT_TRUE(bftest::WriteFile(file, QByteArray("Caf\xe9 Bar advert\n")));
    frmPrintPreview::DisplayFile(file, "x", 1, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromUtf8("Caf\xc3\xa9 Bar advert\n"));
}

TEST_F(PrintPreviewTest, EveryControlOfTheLayoutStandsWholeInsideTheWindowAtTheSizeItOpens)
{
    namespace L = frmPrintPreviewLayout;
    frmPrintPreview p;
    p.SetText("Break at 06:15\nBreak at 07:15");
    p.show();
    QApplication::processEvents();
    EXPECT_EQ(p.size(), QSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight)));
    for (const Twips::tyPlace& place : L::Places) {
        QWidget* c = p.findChild<QWidget*>(place.Name, Qt::FindDirectChildrenOnly);
        // Stops on a missing control, because the loop after the resizing uses the pointer
        // unchecked.
        ASSERT_NE(c, nullptr) << place.Name;
        EXPECT_EQ(c->geometry(), Twips::Rect(place)) << place.Name;
        EXPECT_TRUE(p.rect().contains(c->geometry())) << place.Name;
    }
    EXPECT_EQ(bftest::GeometryFaults(p), QStringList());
    // The text and its pages share the room between the toolbar and OK.
    EXPECT_GT(p.rtfFile->height(), 0);
    EXPECT_GT(p.pvwPages->height(), 0);

    // As small as a user can make it, and larger: everything still stands whole.
    for (const QSize size : {QSize(1, 1), QSize(1200, 900)}) {
        // QWidget::resize keeps to the minimum size, so asking for 1 by 1 gives the least the
        // window allows.
        p.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(bftest::GeometryFaults(p), QStringList()) << p.width() << "x" << p.height();
        for (const Twips::tyPlace& place : L::Places)
            EXPECT_TRUE(p.rect().contains(p.findChild<QWidget*>(place.Name)->geometry())) << place.Name;
        // QRect::bottomRight lies one pixel inside the true edge for both rectangles, so the
        // offsets cancel and the real margins are compared.
        EXPECT_EQ(p.rect().bottomRight() - p.cmdOK->geometry().bottomRight(), QPoint(Twips::ToPixelsX(60), Twips::ToPixelsY(75)))
            << "OK keeps its corner";
    }
}

TEST(PrintPreviewLayout, OkKeepsItsCornerAndThePreviewTakesTheRest)
{
    namespace L = frmPrintPreviewLayout;
    struct Case {
        const char* name;
        qint32 width, height;
        Twips::tyPlace preview, ok;
    };
    // At 9600 by 8400 the button's left is 9600 - 60 - 1215 = 8325 and its top is 8400 - 75 - 375
    // = 7950. The preview starts at 540 and ends 120 above the button, so its height is 7950 - 120
    // - 540 = 7290. The last case asks for 100 by 100 but gets the numbers of 4800 by 3600:
    // smaller requests are raised to that floor.
    for (const Case& c : {Case{"as it opens", 9600, 8400, {"", 60, 540, 9480, 7290}, {"", 8325, 7950, 1215, 375}},
                          Case{"larger", 12000, 9000, {"", 60, 540, 11880, 7890}, {"", 10725, 8550, 1215, 375}},
                          Case{"below the least", 100, 100, {"", 60, 540, 4680, 2490}, {"", 3525, 3150, 1215, 375}}}) {
        const L::tyLayout l = L::ComputeLayout(c.width, c.height);
        EXPECT_EQ(Twips::Rect(l.Preview), Twips::Rect(c.preview)) << c.name;
        EXPECT_EQ(Twips::Rect(l.OK), Twips::Rect(c.ok)) << c.name;
        EXPECT_EQ(l.Toolbar.Width, l.Preview.Width) << c.name;
    }
}

TEST_F(PrintPreviewTest, OkEnterAndEscapeEachCloseTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(frmPrintPreview&)> press;
    };
    const Case cases[] = {
        {"OK", [](frmPrintPreview& p) { QTest::mouseClick(p.cmdOK, Qt::LeftButton, {}, p.cmdOK->rect().center()); }},
        {"Enter", [](frmPrintPreview& p) { QTest::keyClick(&p, Qt::Key_Return); }},
        {"Escape", [](frmPrintPreview& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        frmPrintPreview p;
        p.SetText("one line");
        p.show();
        QApplication::processEvents();
        // Without this check the last one would also pass for a window that never opened.
        ASSERT_TRUE(p.isVisible()) << c.name;
        c.press(p);
        EXPECT_FALSE(p.isVisible()) << c.name;
    }
}
