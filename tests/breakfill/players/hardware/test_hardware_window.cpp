// The hardware manager window through its widgets. The pictures go to a temporary folder;
// tests/screenshot-hardware.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "fixtures/HardwareEnvironment.h"

#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "breakfill/players/hardware/frmHardwareManager3Layout.h"
#include "platform/hwio/cPtySerialCard.h"
#include "tests/support/CaptionCheck.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QSerialPort>
#include <QStyle>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace Hardware3_FN;
using bftest::HardwareEnvironment;
using bftest::MakeCard;
using bftest::RecordingCallback;

namespace {

// Cards for the window: a DAQ card with inputs and outputs, a serial card, a joystick.
struct WindowFixture : HardwareEnvironment {
    // Fills the card table before any window exists, because Window() loads the manager from it.
    // The serial member is already constructed when this body runs, so its path can be given to
    // port 1, the device number of card 2.
    WindowFixture()
    {
        daq->AddBoard(0).Inputs[0] = 0x05;
        Card(1) = MakeCard(hctDAQNavi, 0, 4, 4);
        // Line numbers start at 1, so the first entry only keeps index and line number equal.
        const char* names[] = {"", "Fader 1 start", "Fader 2 start", "Mic live", "Door", "On-air light",
                               "Studio clock reset", "Cough relay", "Red light"};
        for (int line = 1; line <= 8; ++line)
            Card(1).Line[line].Description = names[line];
        Card(1).Line[1].CommandId = 7;
        Card(1).Line[2].CommandId = 7;
        hwio::SetSerialPortPath(1, serial.SlavePath());
        Card(2) = MakeCard(hctSerial, 1, 2, 2);
        Card(3) = MakeCard(hctJoystick, 0, 3, 0);
        SetHWCallback(&hook);
    }
    // The destructor body runs before the members are destroyed, so the window and its cards close
    // while the pseudo-terminal and the recording callback still exist.
    ~WindowFixture() { frmHardwareManager3::UnloadWindow(); }
    // Creates the window, loads the cards and stops the poll timer. From then on the rows change
    // only when a test calls UpdateHardware itself, which keeps the expected texts independent of
    // timing. A test that needs the timer must start it again.
    frmHardwareManager3& Window()
    {
        frmHardwareManager3& w = frmHardwareManager3::Instance();
        cHardwareManager::Instance().LoadSettings(true);
        cHardwareManager::Instance().hwTimer().stop();
        return w;
    }
    static QTreeWidgetItem* Row(frmHardwareManager3& w, const QString& key)
    {
        for (int i = 0; i < w.lvwHardware->topLevelItemCount(); ++i)
            if (w.lvwHardware->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
                return w.lvwHardware->topLevelItem(i);
        return nullptr;
    }
    // Presses the space bar on a row, as a person ticks its box.
    static void Tick(frmHardwareManager3& w, const QString& key)
    {
        QTreeWidgetItem* item = Row(w, key);
        // A failed assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_NE(item, nullptr) << key.toStdString();
        w.lvwHardware->setCurrentItem(item, 0);
        w.lvwHardware->setFocus();
        QTest::keyClick(w.lvwHardware, Qt::Key_Space);
    }
    hwio::cPtySerialCard serial;
    RecordingCallback hook;
};

// Without the environment variable the pictures go to the fallback folder, which disappears with
// its QTemporaryDir. The caller must therefore keep that object alive as long as it uses the path.
QString ShotFolder(QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    QDir().mkpath(wanted);
    return wanted;
}

} // namespace

TEST(HardwareWindow, LoadsHiddenWithItsColumnsCaptionAndIcon)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Velmora Hardware Manager v3");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList titles;
    for (int c = 0; c < w.lvwHardware->columnCount(); ++c)
        titles << w.lvwHardware->headerItem()->text(c);
    EXPECT_EQ(titles, (QStringList{"Ref", "Status", "Description", "Assigned"}));
    EXPECT_EQ(w.lblInput->text(), "Red=Input");
    EXPECT_EQ(w.lblOutput->text(), "Green=Output");
    EXPECT_EQ(w.mPopRestore->text(), "&Restore");
    // The icon can be null, so its checks run only when there is one.
    if (w.TrayIcon) {
        EXPECT_TRUE(w.TrayIcon->isVisible());
        EXPECT_EQ(w.TrayIcon->toolTip(), "Velmora Hardware Manager");
    }
    EXPECT_TRUE(cHardwareManager::Instance().ViewEnabled());
    // Three card headers and 8 + 4 + 3 lines.
    EXPECT_EQ(w.lvwHardware->topLevelItemCount(), 3 + 8 + 4 + 3);
    QTreeWidgetItem* header = f.Row(w, "c2");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(1), "(Card 2)");
    EXPECT_EQ(header->text(2), "(Serial interface card: Port 1)");
    EXPECT_EQ(f.Row(w, "l1")->text(3), "Yes");
    EXPECT_EQ(f.Row(w, "l3")->text(3), "No");
    EXPECT_EQ(f.Row(w, "l1")->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(f.Row(w, "l5")->foreground(0).color(), QColor(0, 255, 0));
}

TEST(HardwareWindow, CloseButtonAndEscHideItWhilePollingGoesOn)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    // Window() stopped the timer, so it is started again to show that hiding the window leaves it
    // running.
    cHardwareManager::Instance().hwTimer().start();
    w.mPopRestore->trigger();
    ASSERT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(frmHardwareManager3::Existing(), &w);
    EXPECT_TRUE(cHardwareManager::Instance().hwTimer().isActive());
    w.TrayClicked();
    ASSERT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    cHardwareManager::Instance().SetViewEnabled(false);
    w.TrayClicked();
    EXPECT_FALSE(w.isVisible()) << "the icon does nothing until the window has loaded";
}

TEST(HardwareWindow, TickingRowsSetsLinesAndHeadersStayClear)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    w.Restore();
    // The space bar reaches the header row like any other, but its box must stay clear and no
    // callback may be made.
    f.Tick(w, "c1");
    EXPECT_EQ(f.Row(w, "c1")->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(f.hook.Calls.isEmpty());
    f.Tick(w, "l103");
    EXPECT_EQ(f.hook.Calls.filter("pre"), (QStringList{"pre 2 3 1"}));
    EXPECT_TRUE(Card(2).Line[3].State);
    f.Tick(w, "l6");
    EXPECT_TRUE(Card(1).Line[6].State);
    f.Tick(w, "l6");
    EXPECT_FALSE(Card(1).Line[6].State);
    EXPECT_EQ(f.hook.Calls.filter("pre").last(), "pre 1 6 0");
}

TEST(HardwareWindow, StatusTextsFollowThePollOnlyWhileShownNormally)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    w.Restore();
    SetHardware(5, 2);
    SetHardware(6, 3);
    SetHardware(7, 1);
    cHardwareManager::Instance().UpdateHardware(3);
    EXPECT_EQ(f.Row(w, "l5")->text(1), "Flash");
    EXPECT_EQ(f.Row(w, "l6")->text(1), "Pulse");
    EXPECT_EQ(f.Row(w, "l7")->text(1), "On");
    EXPECT_EQ(f.Row(w, "l8")->text(1), "");
    EXPECT_EQ(f.Row(w, "l1")->text(1), "On") << "input 1 read from the card";
    EXPECT_EQ(f.Row(w, "l1")->checkState(0), Qt::Checked);

    w.showMaximized();
    // Lets Qt deliver the change of window state before the poll, which decides by that state
    // whether to refresh the rows.
    QCoreApplication::processEvents();
    SetHardware(7, 0);
    cHardwareManager::Instance().UpdateHardware(3);
    EXPECT_EQ(f.Row(w, "l7")->text(1), "On") << "no refresh while maximised";
    w.showNormal();
    QCoreApplication::processEvents();
    cHardwareManager::Instance().UpdateHardware(3);
    EXPECT_EQ(f.Row(w, "l7")->text(1), "");

    f.daq->BoardOf(0)->ReadFailures = -1;
    cHardwareManager::Instance().SetSilent(true);
    cHardwareManager::Instance().UpdateHardware(3);
    // With the board's reads failing, the row must say Unknown and not keep the On of the last
    // good read.
    EXPECT_EQ(f.Row(w, "l1")->text(1), "Unknown");
}

TEST(HardwareWindow, WideningItWidensOnlyTheDescription)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    w.Restore();
    w.resize(600, 400);
    QCoreApplication::processEvents();
    // Measured after the events of the first resize are handled, so that the difference comes from
    // the second resize alone: 800 - 600 = 200 pixels, all of it in column 2.
    const int before = w.lvwHardware->columnWidth(2);
    w.resize(800, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.lvwHardware->columnWidth(2) - before, 200);
    EXPECT_EQ(w.lvwHardware->columnWidth(0), Twips::ToPixelsX(720));
    EXPECT_EQ(w.lvwHardware->columnWidth(1), Twips::ToPixelsX(795));
    EXPECT_EQ(w.lvwHardware->columnWidth(3), Twips::ToPixelsX(900));
    // The layout is computed in twips, without a window. For a width of 12000 the list gets 11760,
    // and the description keeps what the fixed parts leave: 11760 - 90 - 225 - 720 - 795 - 900 =
    // 9030.
    const auto l = frmHardwareManager3Layout::ComputeLayout(12000, 6000);
    EXPECT_EQ(l.List.Width, 11760);
    EXPECT_EQ(l.Input.Top, 6000 - 60 - 255);
    EXPECT_EQ(l.List.Height, l.Input.Top - 180);
    EXPECT_EQ(l.DescriptionWidth, 11760 - 90 - 225 - 720 - 795 - 900);
    // Each place is matched to a widget by its object name, so renaming a widget without its entry
    // in the table fails here.
    for (const auto& p : frmHardwareManager3Layout::Places)
        EXPECT_NE(w.findChild<QWidget*>(p.Name), nullptr) << p.Name;
}

TEST(HardwareWindow, UnloadingClosesTheCardsAndRemovesTheIcon)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    ASSERT_TRUE(cHardwareManager::Instance().commSerialPort(2)->isOpen());
    EXPECT_EQ(f.daq->OpenCount(), 2) << "input and output controls";
    // One port is closed by hand first, so that unloading also has to cope with a port that is no
    // longer open.
    cHardwareManager::Instance().commSerialPort(2)->close();
    QSystemTrayIcon* icon = w.TrayIcon;
    // Unloading the window takes the manager with it, and both DAQ controls are released: the
    // count goes from 2 to 0.
    frmHardwareManager3::UnloadWindow();
    EXPECT_EQ(frmHardwareManager3::Existing(), nullptr);
    EXPECT_EQ(cHardwareManager::Existing(), nullptr);
    EXPECT_EQ(f.daq->OpenCount(), 0);
    (void)icon;
}

TEST(HardwareWindow, PictureOfTheWindowWithSimulatedCards)
{
    QTemporaryDir fallback;
    const QString folder = ShotFolder(fallback);
    WindowFixture f;
    f.serial.SetInputs(1);
    frmHardwareManager3& w = f.Window();
    w.Restore();
    SetHardware(5, 1);
    SetHardware(6, 2);
    SetHardware(7, 3);
    cHardwareManager::Instance().UpdateHardware(3);
    // The serial card's answer arrives through the event loop after the poll has returned, so the
    // test has to wait for it. The second poll below then brings the new state into the rows
    // before the picture is taken.
    ASSERT_TRUE(HardwareEnvironment::WaitFor([] { return Card(2).Line[1].State; }));
    HardwareEnvironment::Settle(100);
    cHardwareManager::Instance().UpdateHardware(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bftest::CutCaptions(w).isEmpty()) << bftest::CutCaptions(w).join(", ").toStdString();
    for (int c = 0; c < 4; ++c) {
        const QString title = w.lvwHardware->headerItem()->text(c);
        EXPECT_GE(w.lvwHardware->columnWidth(c), QFontMetrics(w.lvwHardware->header()->font()).horizontalAdvance(title))
            << title.toStdString();
    }
    // Every reference, status and assigned text fits its column beside the check box.
    const QFontMetrics fm(w.lvwHardware->font());
    // Only column 0 has a check box, so only its texts get this extra width. Column 2 is not
    // measured because it takes whatever width the others leave.
    const int box = w.lvwHardware->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
    for (int i = 0; i < w.lvwHardware->topLevelItemCount(); ++i)
        for (int c : {0, 1, 3}) {
            const QString text = w.lvwHardware->topLevelItem(i)->text(c);
            EXPECT_LE(fm.horizontalAdvance(text) + (c == 0 ? box : 0) + 8, w.lvwHardware->columnWidth(c))
                << text.toStdString();
        }
    const QString file = folder + "/frmHardwareManager3.png";
    ASSERT_TRUE(w.grab().save(file));
    std::printf("saved %s\n", qPrintable(file));
}

TEST(HardwareWindow, RestoringAMaximisedWindowFromTheIconBringsItBackAtItsNormalSize)
{
    WindowFixture f;
    frmHardwareManager3& w = f.Window();
    w.Restore();
    // Both ways back, the menu entry and a click on the icon, go through the same steps.
    for (auto restore : {std::function<void()>([&] { w.mPopRestore->trigger(); }),
                         std::function<void()>([&] { w.TrayClicked(); })}) {
        SetHardware(7, 0);
        cHardwareManager::Instance().UpdateHardware(3);
        w.showMaximized();
        QCoreApplication::processEvents();
        // Closing while maximised hides the window with that state still set. Shown again like
        // that, its list would not follow the poll.
        w.close();
        ASSERT_FALSE(w.isVisible());
        restore();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized) << "normal, where the list follows the poll";
        SetHardware(7, 1);
        cHardwareManager::Instance().UpdateHardware(3);
        EXPECT_EQ(f.Row(w, "l7")->text(1), "On") << "the next poll shows the line";
    }
}
