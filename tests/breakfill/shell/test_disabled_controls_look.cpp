// A control that is off looks off: each button of the started program's windows that is
// disabled in the state a user first finds it is drawn differently from the same button on,
// with nothing in its picture or caption darker than the shadow colour of the renderer's
// disabled look.
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "controls/render/uHoverButton.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

void setOn(QWidget* control, bool on)
{
    if (auto* hover = qobject_cast<uHoverButton*>(control))
        hover->SetEnabled(on);
    else if (auto* tool = qobject_cast<QToolButton*>(control); tool && tool->defaultAction())
        tool->defaultAction()->setEnabled(on);
    else
        control->setEnabled(on);
    QApplication::processEvents();
}

// The control's inside, where its picture and caption lie (its edges are the style's).
QImage inside(QWidget* control)
{
    const QImage shot = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.copy(shot.rect().adjusted(3, 3, -3, -3));
}

int darkest(const QImage& image)
{
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

// The control of that name, or the tool button a toolbar shows for the entry of that name.
QWidget* named(QWidget& window, const QString& name)
{
    if (auto* control = window.findChild<QWidget*>(name))
        return control;
    for (auto* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == name)
                return bar->widgetForAction(a);
    return nullptr;
}

// The cart's editor as a user opens it: the Audio Browser, the cart's row, Edit.
void editCart(bftest::StartedProgram& program, const QString& cart)
{
    program.main->Entry("mnuAudioBrowser")->trigger();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    ASSERT_TRUE(browser && browser->isVisible());
    browser->SetHDReference(cart);
    QTreeWidget* rows = browser->ctlBrowser->lvwCarts;
    const QList<QTreeWidgetItem*> found = rows->findItems(cart, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(found[0]).center());
    QTest::mouseClick(browser->ctlBrowser->cmdEdit, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST(DisabledControlsLook, EveryDisabledButtonIsDrawnOffNotAsWhenItIsOn)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    ASSERT_EQ(bftest::AddCart("21", bftest::WriteWave(program, "tone.wav", 2)), "");
    const int shadow = qGray(cGeneralFunctions::OleColourToRGB(0x80000010) | 0xFF000000u);

    struct Case {
        const char* window;
        std::function<void(bftest::StartedProgram&)> open;
        QStringList controls; // disabled as the window opens
    };
    const Case cases[] = {
        {"frmPlayLogsReport", [](bftest::StartedProgram& p) { bftest::OpenAudioNode(*p.main, "PLAYLOGREPORT1"); },
         {"cmd_print", "cmd_play"}},
        {"frmAdvertsReport", [](bftest::StartedProgram& p) { bftest::OpenAdvertsNode(*p.main, "Show All Adverts"); },
         {"cmd_print", "cmd_play"}},
        {"frmAdLogViewer", [](bftest::StartedProgram& p) { p.main->Entry("mnuAdvertsViewLogs")->trigger(); },
         {"cmdPrint"}},
        {"frmAdvert", [](bftest::StartedProgram& p) { bftest::OpenAdvertsNode(*p.main, "Add a new Advert"); },
         {"cmdEditCart2", "cmdPlayCart1", "cmdOpenContact"}},
        {"frmFluvoEdit", [](bftest::StartedProgram& p) { editCart(p, "21"); }, {"save"}},
    };
    for (const Case& c : cases) {
        const bool reached = bftest::WithWindow(program, c.window, c.open, [&](QWidget& w) {
            for (const QString& name : c.controls) {
                const std::string what = std::string(c.window) + " " + name.toStdString();
                QWidget* control = named(w, name);
                ASSERT_NE(control, nullptr) << what;
                ASSERT_FALSE(control->isEnabled()) << what << " is off as the window opens";
                const QImage off = inside(control);
                setOn(control, true);
                const QImage on = inside(control);
                setOn(control, false);
                ASSERT_EQ(off.size(), on.size()) << what;
                int differing = 0;
                for (int y = 0; y < on.height(); ++y)
                    for (int x = 0; x < on.width(); ++x) {
                        const QRgb a = on.pixel(x, y), b = off.pixel(x, y);
                        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60)
                            ++differing;
                    }
                EXPECT_GE(differing, 12) << what << " is drawn off as it is on";
                EXPECT_GE(darkest(off), shadow - 8) << what << " off has ink darker than the disabled look";
                EXPECT_LT(darkest(on), shadow - 8) << what << " on is drawn as dark as ink";
            }
        });
        EXPECT_TRUE(reached) << c.window;
    }
}
