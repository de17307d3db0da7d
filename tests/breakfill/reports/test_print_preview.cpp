#include "breakfill/reports/frmPrintPreview.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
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
    EXPECT_EQ(shown[0].text, "AdLog:first line\nScheduledLog:second line\n");
    EXPECT_TRUE(shown[0].modal);
    EXPECT_FALSE(shown[0].onTop);
    EXPECT_EQ(shown[1].caption, "Print Preview - " + file);
    EXPECT_FALSE(shown[1].modal);
    EXPECT_TRUE(shown[1].onTop);
}

TEST_F(PrintPreviewTest, AMissingFileShowsNothing)
{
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
    ASSERT_TRUE(bftest::WriteFile(file, QByteArray("Caf\xe9 Bar advert\n")));
    frmPrintPreview::DisplayFile(file, "x", 1, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromUtf8("Caf\xc3\xa9 Bar advert\n"));
}
