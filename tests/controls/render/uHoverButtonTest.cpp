/*
 * Drives the hover button through mouse, keyboard, drop and property calls and checks its state,
 * its signals and the pixels it paints. Input comes either as Qt events or straight through the
 * Handle methods; both move the button between normal, hover and down, and the release of a press
 * is what clicks or changes the value. The painting tests render a small button into an image
 * after each change and compare single pixels with the expected colours. Tests that depend on real
 * repaints or on keyboard focus show their window first and wait for it.
 */
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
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

// Sends the event directly, so the button has handled it when this returns. As in Qt's own events,
// button is the one that changed and held is the set after the change: a press includes its
// button, a release leaves it out, and a move has no button of its own.
void Send(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(uHoverButton, ClickSequenceOnPushButton)
{
    // The form is declared before its child on purpose. Locals go in reverse order, so the button
    // leaves its parent first; the other way round the form would try to delete an object on the
    // stack.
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
    // The order is part of the contract: on release Click comes before MouseUp, and the move made
    // while the button is held is still reported.
    EXPECT_EQ(log.events, QStringList({"MouseMove", "MouseDown", "MouseMove", "Click", "MouseUp", "MouseLeave"}));
}

TEST(uHoverButton, PressLeaveReleaseGivesNoClick)
{
    QWidget form;
    uHoverButton b(&form);
    b.resize(80, 30);
    EventLog log(b);
    Send(b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // x = 200 is beyond the 80 pixel width, so this move counts as leaving: it raises MouseLeave
    // instead of MouseMove and disarms the press. The release that follows then gives neither
    // Click nor MouseUp.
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
    // The host's handler makes the mouse leave while MouseDown is still being raised. The state
    // drops to normal at once, but no MouseLeave is raised inside the other event.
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
    // Button 1 is the left one and 2 the right one. The value is inverted or set by either tested
    // button on a check box, while Click needs the left one; a push button and a panel click
    // without keeping a value.
    const Case cases[] = {
        {hcButton, 1, false, 1, hcHover},
        {hcCheckbox, 1, true, 1, hcHover},
        {hcCheckbox, 2, true, 0, hcHover}, // a right click inverts but does not click
        {hcOption, 1, true, 1, hcHover},
        {hcPanel, 1, false, 1, hcNormal},  // a panel never leaves the normal look through the mouse
    };
    for (const auto& c : cases) {
        // A new button for each case, so that no value or state carries over.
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
    // Qt sends a double click in place of the second press, so the sequence is press, release,
    // double click, release. The value goes from false to true and back, while the second round
    // raises DblClick and no further Click.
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
    // b stands in a frame inside the form, the others directly in the form. Setting b must still
    // clear a, so the group is not limited to buttons with the same parent.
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
    // Neither setting a value from code nor being cleared by another option button raises Click.
    EXPECT_EQ(clicks.count(), 0);
}

TEST(uHoverButton, CaptionAccessKeyAndUnchangedLets)
{
    uHoverButton b;
    QSignalSpy changed(&b, &uHoverButton::PropertyChanged);
    b.SetCaption("&Save");
    // The access key is the character after the ampersand, kept in lower case.
    EXPECT_EQ(b.AccessKey(), QChar('s'));
    b.SetCaption("Plain");
    EXPECT_EQ(b.AccessKey(), QChar('s'));
    // Setting a property to the value it already has must not raise PropertyChanged. The thin
    // border is what a new button starts with, so that call counts as unchanged too.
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
    // Both codes click, the access key as well as 13, but only one of the two calls raises
    // KeyPress.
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
    // The value must be set after the style, since it is the check-box style that lets the value
    // show in the border.
    b.SetValue(true);
    EXPECT_EQ(b.BorderLook(), 2); // a checked check box looks pressed while not hovered
    // The value is still true here, so the disabled look takes precedence over the checked one.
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

    // Only values that differ from the stored defaults are written. The stored default and the
    // start value of a property can differ: ShowFocusRect starts as false and is written, so it
    // must be saved for a reloaded button to stay false.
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
    // The round trip goes through the saved form of the bag and not through the same object, and r
    // is filled by ReadProperties alone, without InitProperties.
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
    // The drop is at 10 pixels. With 15 twips to a pixel a host that scales in twips sees 150, any
    // other sees 10.
    for (const Case c : {Case{true, 150.0f}, Case{false, 10.0f}}) {
        uHoverButton b;
        b.SetOLEDropMode(1);
        b.SetHostScaleTwips(c.twips);
        // A start value that no case expects, so a handler that is not called shows up as a
        // failure.
        float seenX = -1;
        QObject::connect(&b, &uHoverButton::OLEDragDrop,
                         [&seenX](const QMimeData*, qint32& effect, qint16, qint16, float x, float) {
                             seenX = x;
                             // The effect is passed by reference; 1 has to come back from the
                             // button as Qt's copy action on the drop event.
                             effect = 1;
                         });
        QMimeData data;
        data.setText("cart 1001");
        QDropEvent drop(QPointF(10, 4), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        // QWidget declares event() as protected but QObject has it public; the call is virtual, so
        // it still reaches the button.
        static_cast<QObject&>(b).event(&drop); // straight to the widget, as the window system hands a drop over
        EXPECT_FLOAT_EQ(seenX, c.x);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
}

namespace {

// A classic (unthemed) button of 40 x 20 in a form, with borders that never pop up and no
// caption, so that what is painted is the background and the edges alone.
struct PlainButton {
    QWidget form;
    // The form must be declared before b, because the button is created with the form as its
    // parent. The form owns it and deletes it, so a test must not.
    uHoverButton* b = new uHoverButton(&form);
    PlainButton()
    {
        form.resize(100, 60);
        b->setGeometry(10, 10, 40, 20);
        b->SetXPThemed(false);
        b->SetBorderPopup(false);
        b->SetCaption(QString());
        b->SetBackColour(0xFFFFFF);
    }
    // Renders the whole button anew for each pixel read, so it shows the current state, and
    // handlers called during painting run each time.
    QRgb at(int x, int y) { return b->RenderImage().pixel(x, y); }
};

QPixmap filled(const QColor& colour, int w = 8, int h = 8)
{
    // A new pixmap has undefined contents until it is filled.
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

// Whether any pixel of the image has exactly the colour.
bool holds(const QImage& img, const QColor& colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

} // namespace

TEST(uHoverButtonPainting, TheBackgroundPatternStartsWhereTheHostSaysAndMovesWhenPressed)
{
    PlainButton t;
    t.b->SetShowBorders(false);
    QPixmap pattern(2, 2);
    {
        QPainter p(&pattern);
        p.fillRect(0, 0, 1, 2, Qt::black);
        p.fillRect(1, 0, 1, 2, Qt::white);
    }
    t.b->SetBGPicture(pattern);
    int asked = 0;
    // The pattern is black in column 0 and white in column 1. With the origin at 1, pixel 0 shows
    // column (0 - 1) mod 2 = 1, white. A press moves the origin on to 2, and (0 - 2) mod 2 = 0
    // gives black.
    QObject::connect(t.b, &uHoverButton::GetPictureOrg, [&asked](qint32& x, qint32&) {
        ++asked;
        x = 1;
    });
    EXPECT_EQ(t.at(0, 5), QColor(Qt::white).rgb()) << "origin at x 1: column 0 shows the pattern's second column";
    EXPECT_EQ(asked, 1) << "asked once per repaint";
    t.b->HandleMouseDown(1, 0, 5, 5);
    EXPECT_EQ(t.at(0, 5), QColor(Qt::black).rgb()) << "pressed: one pixel further";
    t.b->SetBorderStyle(hcsFlatBorder);
    EXPECT_EQ(t.at(0, 5), QColor(Qt::white).rgb()) << "a flat button never shifts its pattern";
}

TEST(uHoverButtonPainting, ClassicEdgesByStyleAndLook)
{
    PlainButton t;
    const QPalette pal = t.b->palette();
    // Thin raised, then sunken while pressed.
    EXPECT_EQ(t.at(0, 0), pal.color(QPalette::Light).rgb());
    // The button is 40 x 20, so (39, 19) is its last pixel at the bottom right.
    EXPECT_EQ(t.at(39, 19), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(t.at(20, 10), QColor(Qt::white).rgb());
    t.b->HandleMouseDown(1, 0, 5, 5);
    EXPECT_EQ(t.at(0, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(t.at(39, 19), pal.color(QPalette::Light).rgb());
    t.b->HandleMouseUp(1, 0, 5, 5);
    // Thick raised: a dark outer and a shadow inner edge at the bottom right, light top left.
    t.b->SetBorderStyle(hcsThickBorder);
    // The outermost pixel takes the Shadow role, and the one a diagonal step further in takes
    // Dark.
    EXPECT_EQ(t.at(39, 19), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(t.at(38, 18), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(t.at(0, 0), pal.color(QPalette::Light).rgb());
    // Popup borders: none while not hovered.
    t.b->SetBorderPopup(true);
    // The release above left the button hovered, so it must be left before the popup borders can
    // disappear.
    t.b->HandleMouseLeave();
    EXPECT_EQ(t.at(0, 0), QColor(Qt::white).rgb());
    EXPECT_EQ(t.at(39, 19), QColor(Qt::white).rgb());
}

TEST(uHoverButtonPainting, FlatBordersBlendTheirFillAndFrameIt)
{
    PlainButton t;
    t.b->SetBorderStyle(hcsFlatBorder);
    // Colour numbers hold blue, green and red from high to low, so 0x0000FF is red and 0xFF0000 is
    // blue.
    t.b->SetBorderFillColour(0x0000FF);     // red
    t.b->SetBorderDownFillColour(0x00FF00); // green
    t.b->SetBorderColour(0xFF0000);         // blue
    const struct {
        int transparency;
        QColor inside;
    } cases[] = {{255, QColor(255, 0, 0)}, {0, QColor(Qt::white)}};
    // Despite the property's name 255 gives the full fill and 0 none at all. The frame is drawn in
    // its own colour in both cases.
    for (const auto& c : cases) {
        t.b->SetBorderFillTransparency(static_cast<quint8>(c.transparency));
        EXPECT_EQ(t.at(20, 10), c.inside.rgb()) << c.transparency;
        EXPECT_EQ(t.at(0, 0), QColor(0, 0, 255).rgb()) << "the one-pixel frame";
        EXPECT_EQ(t.at(39, 19), QColor(0, 0, 255).rgb());
    }
    t.b->SetBorderFillTransparency(128);
    // Red at 128 of 255 over white: red stays 255, green and blue fall to 255 - 128 = 127. One
    // step either way is allowed for rounding.
    const QColor half = QColor::fromRgb(t.at(20, 10));
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 127, 1);
    EXPECT_NEAR(half.blue(), 127, 1);
    // Back to a full fill, since a blended one would not give the pure green expected below.
    t.b->SetBorderFillTransparency(255);
    t.b->HandleMouseDown(1, 0, 5, 5);
    EXPECT_EQ(t.at(20, 10), QColor(0, 255, 0).rgb()) << "pressed: the down fill";
}

TEST(uHoverButtonPainting, NoBordersWithoutAContainerOrWithBordersOff)
{
    // Set up like PlainButton except for the missing parent, so the parent alone accounts for the
    // edge not being drawn.
    uHoverButton alone;
    alone.resize(40, 20);
    alone.SetXPThemed(false);
    alone.SetBorderPopup(false);
    alone.SetCaption(QString());
    alone.SetBackColour(0xFFFFFF);
    EXPECT_EQ(alone.RenderImage().pixelColor(0, 0), QColor(Qt::white)) << "not sited: no edge";

    // Borders off with themes on: no themed push button either, only the background.
    PlainButton t;
    t.b->SetXPThemed(true);
    t.b->SetShowBorders(false);
    const QImage img = t.b->RenderImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 19), QPoint(20, 10), QPoint(2, 17)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

TEST(uHoverButtonPainting, ATranslucentButtonFadesItsBackgroundButNotItsPicture)
{
    PlainButton t;
    // A child without a fill of its own shows its parent, so the form needs a background that is
    // really painted, in a colour used nowhere else in this test.
    t.form.setAutoFillBackground(true);
    QPalette pal = t.form.palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    t.form.setPalette(pal);
    t.b->SetBackColour(0x0000FF); // red
    t.b->SetShowBorders(false);
    t.b->SetPicture(filled(Qt::blue));
    t.b->SetAlphaTransparency(0);
    const QImage clear = t.b->RenderImage();
    EXPECT_EQ(clear.pixelColor(1, 1), QColor(0, 255, 0)) << "only the parent shows";
    // The 8 x 8 picture is centred in the 40 pixel width, columns 16 to 23, so (20, 10) is on it
    // while (1, 1) is clear of it.
    EXPECT_EQ(clear.pixelColor(20, 10), QColor(Qt::blue)) << "the picture stays opaque";
    t.b->SetAlphaTransparency(255);
    EXPECT_EQ(t.at(1, 1), QColor(255, 0, 0).rgb());
}

TEST(uHoverButtonPainting, PictureAndCaptionColourFollowStateAndValue)
{
    PlainButton t;
    t.b->SetShowBorders(false);
    t.b->resize(120, 60);
    t.b->SetPicture(filled(Qt::red));
    t.b->SetHovPicture(filled(Qt::green));
    t.b->SetDownPicture(filled(Qt::blue));
    t.b->SetStyle(hcCheckbox);
    t.b->SetMoveContentsOnDown(false);
    // Renders first and reads LastLayout afterwards, since the picture's position comes from the
    // latest rendering. The offset of 4 is the middle of an 8 x 8 picture.
    const auto picture = [&t] {
        const QImage img = t.b->RenderImage();
        return img.pixelColor(t.b->LastLayout().Picture + QPoint(4, 4));
    };
    EXPECT_EQ(picture(), QColor(Qt::red));
    t.b->HandleMouseMove(0, 0, 5, 5);
    EXPECT_EQ(picture(), QColor(Qt::green));
    t.b->HandleMouseLeave();
    t.b->SetValue(true);
    EXPECT_EQ(picture(), QColor(Qt::blue)) << "a checked check box shows its down picture while not hovered";

    // Caption colours: fore, highlight while hovered, down while pressed, shadow when disabled.
    t.b->SetPicture(QPixmap());
    t.b->SetHovPicture(QPixmap());
    t.b->SetDownPicture(QPixmap());
    t.b->SetValue(false);
    QFont big = t.b->Font();
    // Large bold letters have strokes wide enough to contain fully covered pixels, which holds()
    // needs.
    big.setPixelSize(30);
    big.setBold(true);
    t.b->SetFont(big);
    t.b->SetCaption("MWM");
    t.b->SetForeColour(0x0000FF);          // red
    t.b->SetHighlightTextColour(0x00FF00); // green
    t.b->SetDownTextColour(0xFF0000);      // blue
    EXPECT_TRUE(holds(t.b->RenderImage(), QColor(255, 0, 0)));
    t.b->SetHighlightText(true);
    t.b->HandleMouseMove(0, 0, 5, 5);
    EXPECT_TRUE(holds(t.b->RenderImage(), QColor(0, 255, 0)));
    // With highlighting off again, the blue looked for next can come only from the down colour.
    t.b->SetHighlightText(false);
    t.b->HandleMouseDown(1, 0, 5, 5);
    EXPECT_TRUE(holds(t.b->RenderImage(), QColor(0, 0, 255)));
    t.b->HandleMouseUp(1, 0, 5, 5);
    t.b->SetEnabled(false);
    const QImage disabled = t.b->RenderImage();
    EXPECT_TRUE(holds(disabled, GraphicFunctions::ToQColor(0x80000010)));
    EXPECT_FALSE(holds(disabled, QColor(255, 0, 0)));
}

TEST(uHoverButtonPainting, ALookChangeIsPaintedAtOnce)
{
    PlainButton t;
    t.form.show();
    // Qt does not paint a window that is not shown, so the count means nothing before the form is
    // exposed. The counter is connected after the first paints have been worked off.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.form));
    QCoreApplication::processEvents();
    int painted = 0;
    QObject::connect(t.b, &uHoverButton::GetPictureOrg, [&painted](qint32&, qint32&) { ++painted; });
    // No events are processed between the change and the check.
    t.b->SetBackColour(0x00FF00);
    EXPECT_EQ(painted, 1);
    t.b->HandleMouseMove(0, 0, 5, 5);
    EXPECT_GE(painted, 2);
    // A change that a handler of the paint itself makes waits for the next paint.
    QObject::connect(t.b, &uHoverButton::GetPictureOrg, [&t](qint32&, qint32&) { t.b->SetMargin(6); });
    t.b->SetMargin(4);
    EXPECT_EQ(t.b->Margin(), 6);
}

TEST(uHoverButton, TheAccessKeyWithAltClicksFromAnywhereInTheWindow)
{
    QWidget form;
    // Focus is put on another widget, so the key reaches the button through the window and not
    // through its own key handling. The window must be active, or Qt delivers neither focus nor
    // shortcuts as a user would see them.
    form.resize(200, 80);
    auto* other = new QWidget(&form);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* b = new uHoverButton(&form);
    b->setGeometry(10, 10, 80, 30);
    b->SetCaption("&Schedule");
    b->SetStyle(hcCheckbox);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    QSignalSpy clicks(b, &uHoverButton::Click);
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(b->Value()) << "an access key changes no value";
    // A caption without an ampersand keeps the key.
    b->SetCaption("Plain");
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
    // P is the first letter of the new caption but not an access key, so the count stays at 2.
    QTest::keyClick(other, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
    // A disabled button takes no key.
    b->SetEnabled(false);
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
}

namespace {

// The window a button stands in, noting the keys that reach it.
class KeyWindow : public QWidget {
public:
    QList<int> keys;

protected:
    // Qt passes a key press on to the parent when the child ignores it, so an entry here means
    // that the button did not use the key.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

} // namespace

TEST(uHoverButton, AFocusedButtonsKeysGoToItsHostThenSpacePressesAndTheRestGoToTheWindow)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool hostTakes; // the host sets the code it is given to 0
        qint16 code;    // the code the host is given
        int clicks;
        bool reachesWindow;
    };
    // KeyDown carries a key code, so the S key gives 'S' even without Shift. Ctrl+Tab is in the
    // list because Qt keeps a plain Tab for moving the focus. A host that sets the code to 0 ends
    // the key there: no click, and nothing for the window.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, {}, false, 27, 0, true},
        {"Enter", Qt::Key_Return, {}, false, 13, 0, true},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, false, 9, 0, true},
        {"a letter", Qt::Key_S, {}, false, 'S', 0, true},
        {"F1", Qt::Key_F1, {}, false, 112, 0, true},
        {"Space", Qt::Key_Space, {}, false, 32, 1, false},
        {"Escape the host takes", Qt::Key_Escape, {}, true, 27, 0, false},
        {"Space the host takes", Qt::Key_Space, {}, true, 32, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWindow window;
        auto* b = new uHoverButton(&window);
        QList<qint16> codes;
        QObject::connect(b, &uHoverButton::KeyDown, [&](qint16& code, qint16) {
            codes << code;
            if (c.hostTakes)
                code = 0;
        });
        QSignalSpy clicks(b, &uHoverButton::Click);
        QTest::keyClick(b, c.key, c.modifiers);
        ASSERT_FALSE(codes.isEmpty());
        EXPECT_EQ(codes.last(), c.code); // after Ctrl's own press
        EXPECT_EQ(clicks.count(), c.clicks);
        // The window can receive Ctrl's own press too, so the list is searched for the key and not
        // compared as a whole.
        EXPECT_EQ(window.keys.contains(c.key), c.reachesWindow);
    }
    // A character the host takes through KeyPress goes no further either.
    KeyWindow window;
    auto* b = new uHoverButton(&window);
    // KeyPress gets the character and not the key code, so this compares with the small 's'
    // although KeyDown reports 'S' for the same key.
    QObject::connect(b, &uHoverButton::KeyPress, [](qint16& ascii) {
        if (ascii == 's')
            ascii = 0;
    });
    QTest::keyClick(b, Qt::Key_S);
    EXPECT_TRUE(window.keys.isEmpty());
    // Space ticks a check-box button as a click does.
    b->SetStyle(hcCheckbox);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_TRUE(b->Value());
}
