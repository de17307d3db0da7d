/*
 * Checks the panel control and the status display built on it. A panel takes clicks and values by
 * its style, raises PressedDown, Click and ReleasedUp in a fixed order, and takes its colours from
 * a renderer as long as they are bound to it. The status object keeps a stack of messages and
 * shows the current one in its own panel. The tests compare event lists, mouse arguments and
 * rendered pixels, and set up values before attaching a log so that only the call under test is
 * recorded.
 */
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uPanel.h"
#include "controls/render/uStatus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct Log {
    QStringList events;
    explicit Log(uPanel& p)
    {
        QObject::connect(&p, &uPanel::Click, [this] { events << "Click"; });
        QObject::connect(&p, &uPanel::PressedDown, [this] { events << "PressedDown"; });
        QObject::connect(&p, &uPanel::ReleasedUp, [this] { events << "ReleasedUp"; });
    }
};
// Every character is 10 wide, so the expected line breaks do not depend on a font.
int Fixed(const QString& s) { return static_cast<int>(s.size()) * 10; }
} // namespace

TEST(uPanel, CaptionLineBreaksAndWrap)
{
    // A lone line feed and a lone carriage return each become a pair, while an existing pair must
    // not turn into two breaks.
    EXPECT_EQ(uPanel::NormaliseLineBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    // The blank at the break is dropped, unlike in the hover button's WrapText, which keeps it.
    // "aaa bbb" takes exactly 70 and still fits.
    EXPECT_EQ(uPanel::WrapCaption("aaa bbb ccc", 70, Fixed), "aaa bbb\r\nccc");
    EXPECT_EQ(uPanel::WrapCaption("unbreakablecaption", 20, Fixed), "unbreakablecaption");
    EXPECT_EQ(uPanel::WrapCaption("short", 200, Fixed), "short");
}

TEST(uPanel, ValueLetByStyle)
{
    struct Case { enPanel3Style style; qint32 start; QStringList events; qint32 after; };
    const Case cases[] = {
        {p3sPanel, 1, {"PressedDown"}, 1},  // a pressed panel raises again
        {p3sCheckBox, 1, {}, 1},            // unchanged: nothing
        {p3sButton, 0, {}, 0},              // a button stores nothing
        {p3sCheckBox, 0, {"PressedDown", "Click"}, 1},
    };
    for (const auto& c : cases) {
        uPanel p;
        // The start value is set while the style is still panel, because a button would store
        // nothing. The style comes next and the log last, so the events of the preparation are not
        // counted.
        p.SetStyle(p3sPanel);
        if (c.start == 1)
            p.SetValue(1);
        p.SetStyle(c.style);
        Log log(p);
        p.SetValue(1);
        EXPECT_EQ(log.events, c.events) << c.style;
        EXPECT_EQ(p.Value(), c.after) << c.style;
    }
}

TEST(uPanel, OptionGroupAndPress)
{
    QWidget form;
    uPanel a(&form), b(&form);
    a.SetStyle(p3sOption);
    b.SetStyle(p3sOption);
    a.HandleClick();
    Log la(a), lb(b);
    a.HandleClick(); // already set: no PressedDown, still a Click
    EXPECT_EQ(la.events, QStringList({"Click"}));
    b.HandleClick();
    EXPECT_EQ(a.Value(), 0);
    // Losing the option to b raises ReleasedUp on a but no second Click.
    EXPECT_EQ(la.events, QStringList({"Click", "ReleasedUp"}));
    EXPECT_EQ(lb.events, QStringList({"PressedDown", "Click"}));

    uPanel c(&form);
    c.SetStyle(p3sCheckBox);
    Log lc(c);
    // Press runs a whole press and release even on a check box: the value ends at 0 again and the
    // style is unchanged.
    c.Press();
    EXPECT_EQ(lc.events, QStringList({"PressedDown", "Click", "ReleasedUp"}));
    EXPECT_EQ(c.Value(), 0);
    EXPECT_EQ(c.Style(), p3sCheckBox);
}

TEST(uPanel, BoundColoursFollowTheRenderer)
{
    uPanel p;
    auto r = p.GraphicsRenderer();
    EXPECT_TRUE(p.UsesDefaultColours());
    p.SetUnPressedInnerColour(0x0A0B0C); // re-examined: matches nothing, stays
    // Setting the text colour does not run the binding pass again, so the old binding overrides
    // 0x010203 when the preset changes. The inner colour above was examined again and came loose,
    // so it survives the change.
    p.SetTextColour(0x010203); // the binding found at the last pass stays
    r->UsePresetFactors(gcpMarine);
    EXPECT_EQ(p.TextColour(), r->TextColour());
    EXPECT_EQ(p.PressedInnerColour(), static_cast<OLE_COLOR>(r->InnerColour()));
    EXPECT_EQ(p.UnPressedInnerColour(), 0x0A0B0Cu);
    r->UsePresetFactors(gcpSilver);
}

TEST(uPanel, WithoutABoxTheBackgroundIsTheFillTheLastBindingPassFound)
{
    // A box type the renderer does not know draws no box: the window's background shows.
    uPanel p;
    p.resize(40, 20);
    p.SetBoxType(7);
    const QColor main = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(p.GraphicsRenderer()->MainColour()));
    EXPECT_EQ(QColor(p.RenderImage().pixel(20, 10)), main) << "a new panel starts on the main colour";
    p.SetUnPressedInnerColour(0x0000FF);
    // The centre pixel is compared; 0x0000FF is red, since the lowest byte of a colour number is
    // red.
    EXPECT_EQ(QColor(p.RenderImage().pixel(20, 10)), QColor(255, 0, 0));
    // The value alone runs no binding pass; the next pass takes the pressed fill.
    p.SetValue(1);
    EXPECT_EQ(QColor(p.RenderImage().pixel(20, 10)), QColor(255, 0, 0));
    p.SetPressedInnerColour(0x00FF00);
    EXPECT_EQ(QColor(p.RenderImage().pixel(20, 10)), QColor(0, 255, 0));
}

TEST(uPanel, DisabledPressedCaptionUsesMainColour)
{
    uPanel p;
    p.resize(120, 40);
    p.SetCaption("IIIIIIIII");
    p.SetValue(1);
    // With the bevel off and a black fill, neither of them brings in the main colour, so finding
    // it points to the caption.
    p.SetDisplayPressedBevel(false);
    p.SetPressedInnerColour(0x000000);
    p.SetEnabled(false);
    const QImage img = p.RenderImage();
    const QColor main = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(p.GraphicsRenderer()->MainColour()));
    bool found = false;
    for (int y = 0; y < img.height() && !found; ++y)
        for (int x = 0; x < img.width() && !found; ++x)
            found = QColor(img.pixel(x, y)) == main;
    EXPECT_TRUE(found);
}

TEST(uPanel, MouseEventsCarryTheRealButtonAndShift)
{
    struct Case { Qt::MouseButton button; Qt::KeyboardModifiers mods; qint16 vbButton; qint16 vbShift; };
    // The buttons are bits, left 1, right 2 and middle 4, and so are the keys: Shift 1, Ctrl 2 and
    // Alt 4. Ctrl with Alt therefore gives 2 + 4 = 6.
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, 1, 0},
        {Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, 4, 6},
    };
    for (const auto& c : cases) {
        uPanel p;
        p.resize(60, 30);
        p.show();
        QList<QList<qint16>> got;
        auto record = [&got](qint16 b, qint16 s, float, float) { got.append({b, s}); };
        QObject::connect(&p, &uPanel::MouseDown, record);
        QObject::connect(&p, &uPanel::MouseUp, record);
        QTest::mousePress(&p, c.button, c.mods, QPoint(10, 10));
        QTest::mouseRelease(&p, c.button, c.mods, QPoint(10, 10));
        const QList<qint16> want{c.vbButton, c.vbShift};
        // The same pair is wanted twice, once from the press and once from the release.
        EXPECT_EQ(got, (QList<QList<qint16>>{want, want})) << c.vbButton;
    }
}

TEST(uPanel, MouseMoveCarriesTheHeldButtons)
{
    uPanel p;
    p.resize(60, 30);
    p.show();
    qint16 button = -1, shift = -1;
    QObject::connect(&p, &uPanel::MouseMove, [&](qint16 b, qint16 s, float, float) { button = b; shift = s; });
    // A Qt move event names no button as changed, so the argument has to come from the held set:
    // left 1 + right 2 = 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), p.mapToGlobal(QPointF(12, 12)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(&p, &move);
    EXPECT_EQ(button, 3);
    EXPECT_EQ(shift, 1);
}

TEST(uPanel, MousePointerAndCustomIcon)
{
    uPanel p;
    EXPECT_EQ(p.MousePointer(), 0);
    p.SetMousePointer(11);
    EXPECT_EQ(p.MousePointer(), 11);
    EXPECT_EQ(p.cursor().shape(), Qt::WaitCursor);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    p.SetMouseIcon(icon);
    // 99 selects the custom icon, so the icon is set before the pointer. Going back to 0 restores
    // the arrow.
    p.SetMousePointer(99);
    EXPECT_EQ(p.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(p.MouseIcon().size(), QSize(16, 16));
    p.SetMousePointer(0);
    EXPECT_EQ(p.cursor().shape(), Qt::ArrowCursor);
}

TEST(uStatus, StackInterimAndRemoval)
{
    uStatus s;
    QSignalSpy shows(&s, &uStatus::Show);
    QSignalSpy hides(&s, &uStatus::Hide);
    // A message without content is refused and does not go on the stack.
    EXPECT_FALSE(s.AddStatusMessage({}));
    s.AddStatusMessage({5, "A", true, false, cmtNormal});
    s.AddStatusMessage({7, "B", false, true, cmtCaution});
    // C has the same reference as A and both are interim, so it takes A's place below B: the count
    // stays at 2 and B remains the current message.
    s.AddStatusMessage({5, "C", true, false, cmtNormal});
    EXPECT_EQ(s.MessageCount(), 2);
    EXPECT_EQ(s.CurrentMessage().Message, "B");
    EXPECT_EQ(s.pnlStatus()->PressedInnerColour(), 0x00FFFFu);
    s.PanelClicked(); // clickable: dismissed
    EXPECT_EQ(s.CurrentMessage().Message, "C");
    s.PanelClicked(); // not clickable: stays
    EXPECT_EQ(s.MessageCount(), 1);
    s.AddStatusMessage({9, "  Hello ", false, false, cmtCritical});
    // These two share a reference as well but are not interim, so both are kept and the stack
    // grows from 1 to 3.
    s.AddStatusMessage({9, "other", false, false, cmtNormal});
    // Reference 0 leaves the reference open and matches by text alone, ignoring case and the
    // blanks around it. With an empty text as well there is nothing to match, and the call further
    // down removes nothing.
    EXPECT_TRUE(s.RemoveStatusMessages(0, "hello"));
    EXPECT_EQ(s.MessageCount(), 2);
    EXPECT_FALSE(s.RemoveStatusMessages(0, ""));
    EXPECT_TRUE(s.RemoveStatusMessages(9, ""));
    EXPECT_TRUE(s.RemoveStatusMessages(5, ""));
    EXPECT_EQ(s.MessageCount(), 0);
    // Hide is raised only when the last message goes, not at each removal.
    EXPECT_EQ(hides.count(), 1);
    EXPECT_EQ(s.pnlStatus()->Caption(), "");
    const tyStatusMessage empty = s.CurrentMessage();
    EXPECT_EQ(empty.Reference, 0);
    EXPECT_FALSE(empty.Interim);
    EXPECT_EQ(empty.Status, cmtNormal);
    EXPECT_FALSE(s.RemoveStatusMessages(5, "x")); // an empty stack
    EXPECT_GE(shows.count(), 5);
    s.GraphicsRenderer()->UsePresetFactors(gcpGrey);
    // The stack is still empty, so the update after a colour change raises Hide once more.
    EXPECT_EQ(hides.count(), 2); // a colour change updates again
    s.GraphicsRenderer()->UsePresetFactors(gcpSilver);
}
