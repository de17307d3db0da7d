#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records the button's events in the order they come.
struct EventLog {
    QStringList events;
    explicit EventLog(uHoverButton& b)
    {
        QObject::connect(&b, &uHoverButton::Click, [this] { events << "Click"; });
        QObject::connect(&b, &uHoverButton::DblClick, [this] { events << "DblClick"; });
        QObject::connect(&b, &uHoverButton::MouseLeave, [this] { events << "MouseLeave"; });
        QObject::connect(&b, &uHoverButton::MouseDown, [this](qint16, qint16, float, float) { events << "MouseDown"; });
        QObject::connect(&b, &uHoverButton::MouseUp, [this](qint16, qint16, float, float) { events << "MouseUp"; });
        QObject::connect(&b, &uHoverButton::MouseMove, [this](qint16, qint16, float, float) { events << "MouseMove"; });
    }
};

void Send(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(uHoverButton, ClickSequenceOnPushButton)
{
    QWidget form;
    uHoverButton b(&form);
    b.resize(80, 30);
    EventLog log(b);
    Send(b, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(b.State(), hcHover);
    Send(b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(b.State(), hcdown);
    Send(b, QEvent::MouseMove, {12, 10}, Qt::NoButton, Qt::LeftButton);
    Send(b, QEvent::MouseButtonRelease, {12, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(b.State(), hcHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.State(), hcNormal);
    EXPECT_EQ(log.events, QStringList({"MouseMove", "MouseDown", "MouseMove", "Click", "MouseUp", "MouseLeave"}));
}

TEST(uHoverButton, PressLeaveReleaseGivesNoClick)
{
    QWidget form;
    uHoverButton b(&form);
    b.resize(80, 30);
    EventLog log(b);
    Send(b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    Send(b, QEvent::MouseMove, {200, 10}, Qt::NoButton, Qt::LeftButton); // out while held
    Send(b, QEvent::MouseButtonRelease, {200, 10}, Qt::LeftButton, Qt::NoButton);
    QEvent leave(QEvent::Leave); // the window's own leave after the release adds nothing
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(log.events, QStringList({"MouseDown", "MouseLeave"}));
    EXPECT_EQ(b.State(), hcNormal);
}

TEST(uHoverButton, LeaveDuringAnEventIsRememberedNotRaised)
{
    uHoverButton b;
    EventLog log(b);
    QObject::connect(&b, &uHoverButton::MouseDown, [&b](qint16, qint16, float, float) { b.HandleMouseLeave(); });
    b.HandleMouseDown(1, 0, 5, 5);
    EXPECT_EQ(b.State(), hcNormal);
    EXPECT_FALSE(log.events.contains("MouseLeave"));
    b.HandleMouseUp(1, 0, 5, 5); // still armed: the leave came inside the event
    EXPECT_TRUE(log.events.contains("Click"));
}

TEST(uHoverButton, ReleaseByStyle)
{
    struct Case {
        hcStyle style;
        qint16 button;
        bool valueAfter;
        int clicks;
        hcState stateAfter;
    };
    const Case cases[] = {
        {hcButton, 1, false, 1, hcHover},
        {hcCheckbox, 1, true, 1, hcHover},
        {hcCheckbox, 2, true, 0, hcHover}, // a right click inverts but does not click
        {hcOption, 1, true, 1, hcHover},
        {hcPanel, 1, false, 1, hcNormal},  // a panel never leaves the normal look through the mouse
    };
    for (const auto& c : cases) {
        uHoverButton b;
        b.SetStyle(c.style);
        QSignalSpy clicks(&b, &uHoverButton::Click);
        b.HandleMouseDown(c.button, 0, 1, 1);
        if (c.style == hcPanel) {
            EXPECT_EQ(b.State(), hcNormal);
        }
        b.HandleMouseUp(c.button, 0, 1, 1);
        EXPECT_EQ(b.Value(), c.valueAfter) << c.style << " " << c.button;
        EXPECT_EQ(clicks.count(), c.clicks) << c.style << " " << c.button;
        EXPECT_EQ(b.State(), c.stateAfter) << c.style;
    }
}

TEST(uHoverButton, DoubleClickOnCheckboxInvertsTwiceAndClicksOnce)
{
    QWidget form;
    uHoverButton b(&form);
    b.SetStyle(hcCheckbox);
    EventLog log(b);
    Send(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(b, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    Send(b, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(b, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(b.Value());
    EXPECT_EQ(log.events.count("Click"), 1);
    EXPECT_EQ(log.events.count("DblClick"), 1);
}

TEST(uHoverButton, OptionGroupSpansTheWholeForm)
{
    QWidget form;
    QWidget frame(&form);
    uHoverButton a(&form), b(&frame), c(&form), plain(&form);
    for (auto* x : {&a, &b, &c})
        x->SetStyle(hcOption);
    plain.SetValue(true); // a push button is no member of the group
    QSignalSpy clicks(&a, &uHoverButton::Click);
    a.SetValue(true);
    b.SetValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(plain.Value());
    c.HandleMouseDown(1, 0, 1, 1);
    c.HandleMouseUp(1, 0, 1, 1);
    EXPECT_TRUE(c.Value());
    EXPECT_FALSE(b.Value());
    b.SetValue(false); // clearing clears nothing else
    EXPECT_TRUE(c.Value());
    EXPECT_EQ(clicks.count(), 0);
}

TEST(uHoverButton, CaptionAccessKeyAndUnchangedLets)
{
    uHoverButton b;
    QSignalSpy changed(&b, &uHoverButton::PropertyChanged);
    b.SetCaption("&Save");
    EXPECT_EQ(b.AccessKey(), QChar('s'));
    b.SetCaption("Plain");
    EXPECT_EQ(b.AccessKey(), QChar('s'));
    const int n = changed.count();
    b.SetCaption("Plain");
    b.SetBorderStyle(hcsThinBorder);
    EXPECT_EQ(changed.count(), n);
    b.SetBorderStyle(hcsThickBorder);
    EXPECT_EQ(b.BorderWidth(), 2);
    b.SetBorderStyle(hcsFlatBorder);
    EXPECT_EQ(b.BorderWidth(), 0);

    QSignalSpy keys(&b, &uHoverButton::KeyPress);
    QSignalSpy clicks(&b, &uHoverButton::Click);
    b.AccessKeyPress('s');
    b.AccessKeyPress(13);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(keys.count(), 1);
}

TEST(uHoverButton, BorderLookFollowsStateValueAndPopup)
{
    uHoverButton b;
    EXPECT_EQ(b.BorderLook(), 4); // popup borders hidden while normal
    b.SetBorderPopup(false);
    EXPECT_EQ(b.BorderLook(), 1);
    b.SetStyle(hcCheckbox);
    b.SetValue(true);
    EXPECT_EQ(b.BorderLook(), 2); // a checked check box looks pressed while not hovered
    b.SetEnabled(false);
    EXPECT_EQ(b.BorderLook(), 10);
}

TEST(uHoverButton, NewControlAndStoredDefaults)
{
    uHoverButton b;
    b.InitProperties();
    EXPECT_FALSE(b.ShowFocusRect());
    EXPECT_EQ(b.HighlightTextColour(), 0u);
    EXPECT_TRUE(b.XPThemed());

    cPropertyBag bag;
    b.WriteProperties(bag);
    // A new control differs from the stored defaults only where its start values do.
    EXPECT_TRUE(bag.Contains("ShowFocusRect"));
    EXPECT_TRUE(bag.Contains("HighlightTextColour"));
    EXPECT_TRUE(bag.Contains("Font"));
    EXPECT_FALSE(bag.Contains("Caption"));
    EXPECT_FALSE(bag.Contains("BorderFillColour"));

    b.SetCaption("Go");
    b.SetBorderStyle(hcsFlatBorder);
    b.SetAlphaTransparency(100);
    cPropertyBag saved;
    b.WriteProperties(saved);
    cPropertyBag copy;
    ASSERT_TRUE(copy.Load(saved.Save()));
    uHoverButton r;
    r.ReadProperties(copy);
    EXPECT_EQ(r.Caption(), "Go");
    EXPECT_EQ(r.BorderStyle(), hcsFlatBorder);
    EXPECT_EQ(r.AlphaTransparency(), 100);
    EXPECT_FALSE(r.ShowFocusRect());
    EXPECT_EQ(r.HighlightTextColour(), 0u);
}

TEST(uHoverButton, DropPositionsReachTheHostInTwips)
{
    struct Case { bool twips; float x; };
    for (const Case c : {Case{true, 150.0f}, Case{false, 10.0f}}) {
        uHoverButton b;
        b.SetOLEDropMode(1);
        b.SetHostScaleTwips(c.twips);
        float seenX = -1;
        QObject::connect(&b, &uHoverButton::OLEDragDrop,
                         [&seenX](const QMimeData*, qint32& effect, qint16, qint16, float x, float) {
                             seenX = x;
                             effect = 1;
                         });
        QMimeData data;
        data.setText("cart 1001");
        QDropEvent drop(QPointF(10, 4), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        static_cast<QObject&>(b).event(&drop); // straight to the widget, as the window system hands a drop over
        EXPECT_FLOAT_EQ(seenX, c.x);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
}
