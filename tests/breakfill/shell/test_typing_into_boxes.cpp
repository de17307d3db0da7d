// Every box that selects its whole text on entry, in every window reached from the main
// window that has one: typing replaces the text whether the box was entered by the keyboard
// or by a mouse click into it.
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"

#include "breakfill/directory/SupportFileFN.h"
#include "breakfill/directory/frmSupportFile.h"
#include "services/Globals.h"
#include "tests/support/Answering.h"
#include "tests/support/TypingIntoBoxes.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

using bftest::StartedProgram;

// A window as a user reaches it, and the boxes in it that select their text on entry.
struct Case {
    const char* window;
    std::function<void(StartedProgram&)> open;
    QStringList boxes;
    QString before = "Old text 7";
    // Boxes without a name of their own (those of a shared control); nothing for most.
    std::function<QList<QWidget*>(QWidget&)> unnamed = {};
};

} // namespace

TEST(TypingIntoBoxes, TypingReplacesTheTextOfABoxEnteredByTabOrByAClick)
{
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    // A cart with audio for the cart editor.
    const QString wav = bftest::WriteWave(program, "spot.wav", 1);
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_EQ(bftest::AddCart("1001", wav).toStdString(), "");

    const auto menu = [](const char* entry) {
        return [entry](StartedProgram& p) { p.main->Entry(entry)->trigger(); };
    };
    const Case cases[] = {
        {"frmSupportFile", menu("mnuCreateSupportFile"), {"txtReason"}, SupportFileFN::ReasonPlaceholder},
        {"frmSupportFile", menu("mnuCreateSupportFile"), {"txtSupportID"}, "0042"},
        {"frmGoodInputBox",
         [](StartedProgram& p) {
             bftest::Answering<frmSupportFile> support([](frmSupportFile& w) {
                 w.show();
                 w.chkSendCart->setChecked(true);
                 bftest::PressNamed(w, "cmdAddCart");
             });
             p.main->Entry("mnuCreateSupportFile")->trigger();
         },
         {"Text1"},
         "1200"},
        {"frmAdLogViewer", menu("mnuAdvertsViewLogs"), {"txtStartDate", "txtStarthour"}, "12"},
        {"frmDatePicker",
         [](StartedProgram& p) {
             p.main->Entry("mnuAdvertsViewLogs")->trigger();
             EXPECT_TRUE(QTest::qWaitFor([&p] { return bftest::ShownWindow(p, "frmAdLogViewer") != nullptr; }, 3000));
             if (QWidget* viewer = bftest::ShownWindow(p, "frmAdLogViewer"))
                 bftest::PressNamed(*viewer, "cmdStart");
         },
         {"txtDate", "txtHours"}, // its minutes are read-only where the log viewer asks
         "12"},
        {"frmDirectoryHistory", menu("mnuDirectoryLog"), {"txtComputer", "txtNotes"}},
        {"frmAdvert",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAdverts, "Advert Options", "Add a new Advert"); },
         {"txtItemTitle", "txtTheirRef", "txtHDRef1"},
         "1200"},
        // The date range control's date and hour boxes.
        {"frmAdvert",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAdverts, "Advert Options", "Add a new Advert"); },
         {},
         "12",
         [](QWidget& w) {
             QList<QWidget*> boxes;
             // Not the month picker's year box, nor the minutes, which take no focus.
             for (QLineEdit* e : w.findChild<QWidget*>("ctlDateRange")->findChildren<QLineEdit*>())
                 if (e->focusPolicy() != Qt::NoFocus && !e->isHidden() && e->isEnabled()
                     && !w.findChild<QCalendarWidget*>()->isAncestorOf(e))
                     boxes << e;
             return boxes;
         }},
        // The same control in the "Get Date Range" window, whose date boxes refuse a text
        // that is no date when they are left: a date to start from.
        {"frmDateRangePicker",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAdverts, "Advert Reports", "Display number of Adverts per hour"); },
         {"txtStartDate", "txtStartHour", "txtEndDate", "txtEndHour"},
         "02 January 2027"},
        {"frmAdvertsReportOptions",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAdverts, "Advert Options", "(Run a custom Advert Report)"); },
         {"txtStartCart", "txtEndCart"},
         "1200"},
        {"frmAudioSearchOptions",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAudio, "Audio Reports", "(Run a custom Report)"); },
         {"txtSearchString", "txtStartCart", "txtEndCart"},
         "1200"},
        {"frmPlayLogsOptions",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAudio, "Audio Play Logs Reports", "(Run a custom Report)"); },
         {"txtStartCart", "txtEndCart"},
         "1200"},
        {"frmScheduledLogReportOptions",
         [](StartedProgram& p) { bftest::OpenTreeEntry(p, p.main->treeAudio, "Scheduled Log Reports", "(Run a custom Report)"); },
         {"txtReportUnderrunMins"},
         "12"},
        {"frmFluvoEdit",
         [](StartedProgram& p) {
             bftest::OpenTreeEntry(p, p.main->treeAdverts, "Advert Options", "Add a new Advert");
             QApplication::processEvents();
             if (QWidget* advert = bftest::ShownWindow(p, "frmAdvert")) {
                 auto* box = advert->findChild<QLineEdit*>("txtHDRef1");
                 box->setText("1001");
                 bftest::PressNamed(*advert, "cmdEditCart1");
             }
         },
         {"txtDescription1", "txtComposer", "txtISRC"},
         "12"},
    };
    for (const Case& c : cases) {
        const bool reached = bftest::WithWindow(program, c.window, c.open, [&](QWidget& window) {
            QList<QWidget*> boxes;
            for (const QString& name : c.boxes)
                boxes << window.findChild<QWidget*>(name);
            if (c.unnamed)
                boxes << c.unnamed(window);
            ASSERT_FALSE(boxes.isEmpty());
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                const QString name = i < c.boxes.size() ? c.boxes[i] : "unnamed box " + QString::number(i);
                SCOPED_TRACE(std::string(c.window) + " " + name.toStdString());
                QWidget* box = boxes[i];
                ASSERT_NE(box, nullptr);
                bftest::ShowPageOf(box);
                QApplication::processEvents();
                ASSERT_TRUE(box->isVisible() && box->isEnabled());
                // By a click into the box, by the keyboard, and by the keyboard and then a
                // click into the box that already has the focus.
                for (const char* road : {"after a click", "after Tab", "after Tab and a click"}) {
                    const QString r = road;
                    box->clearFocus();
                    bftest::SetBoxText(box, c.before);
                    if (r == "after a click") {
                        bftest::ClickInto(box);
                    } else {
                        box->setFocus(Qt::TabFocusReason);
                        QApplication::processEvents();
                        if (r == "after Tab and a click")
                            bftest::ClickInto(box);
                    }
                    QApplication::processEvents();
                    ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget())) << road;
                    bftest::TypeIntoFocus("34");
                    EXPECT_EQ(bftest::BoxText(box).toStdString(), "34") << road;
                }
            }
        });
        EXPECT_TRUE(reached) << c.window;
    }
}

// Every box that takes whole numbers only, in the windows reached from the main window:
// a decimal point typed there is refused, and the box says so where the user looks.
TEST(TypingIntoBoxes, AWholeNumberBoxRefusesADecimalPointAndSaysSo)
{
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    // The Adverts tree holds the "Advert ..." groups, the Audio tree the others.
    const auto tree = [](const char* group, const char* entry) {
        return [group, entry](StartedProgram& p) {
            QTreeWidget* t = QString(group).startsWith("Advert") ? p.main->treeAdverts : p.main->treeAudio;
            bftest::OpenTreeEntry(p, t, group, entry);
        };
    };
    struct WholeCase {
        const char* window;
        std::function<void(StartedProgram&)> open;
        QStringList boxes;
    };
    const WholeCase cases[] = {
        {"frmAdvert", tree("Advert Options", "Add a new Advert"), {"txtHDRef1", "txtStartHour", "txtEndHour"}},
        {"frmDateRangePicker", tree("Advert Reports", "Display number of Adverts per hour"),
         {"txtStartHour", "txtEndHour"}},
        {"frmAdLogViewer", [](StartedProgram& p) { p.main->Entry("mnuAdvertsViewLogs")->trigger(); }, {"txtStarthour"}},
        {"frmAudioSearchOptions", tree("Audio Reports", "(Run a custom Report)"), {"txtStartCart", "txtEndCart"}},
        {"frmPlayLogsOptions", tree("Audio Play Logs Reports", "(Run a custom Report)"), {"txtStartCart", "txtEndCart"}},
    };
    for (const WholeCase& c : cases) {
        const bool reached = bftest::WithWindow(program, c.window, c.open, [&](QWidget& window) {
            for (const QString& name : c.boxes) {
                SCOPED_TRACE(std::string(c.window) + " " + name.toStdString());
                auto* box = window.findChild<QLineEdit*>(name);
                ASSERT_NE(box, nullptr);
                bftest::ShowPageOf(box);
                QApplication::processEvents();
                box->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QToolTip::hideText();
                bftest::TypeIntoFocus("1.");
                EXPECT_EQ(box->text().toStdString(), "1");
                EXPECT_TRUE(QToolTip::isVisible());
                EXPECT_EQ(QToolTip::text().toStdString(), "Only whole numbers can be typed here");
                QToolTip::hideText();
            }
        });
        EXPECT_TRUE(reached) << c.window;
    }
}
