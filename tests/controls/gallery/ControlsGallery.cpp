// Shows every skinned control, or with "--out <folder>" saves a PNG of each there and lists
// the file names, so a reviewer can look at them without a screen (offscreen or Xvfb).
#include "controls/render/GIFCodec.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/frmGraphicsHolder.h"
#include "controls/render/uAnimatedGif.h"
#include "controls/render/uComboImageBox.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uSplitPanel.h"
#include "controls/render/uStatus.h"
#include "controls/render/uTabStrip.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A small three-frame animation: a dot going round, transparent around it.
QByteArray SampleGif()
{
    // Appends a 16-bit number low byte first, as GIF stores its sizes and delays: 32 becomes the
    // bytes 32 and 0.
    auto word = [](QByteArray& b, int v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
    };
    QByteArray g("GIF89a");
    word(g, 32);
    word(g, 32);
    // The top bit announces the table and the low three bits give its size as a power: 1 means 2
    // to the power 1 + 1, so exactly 4 entries must follow.
    g.append(static_cast<char>(0x81)); // global table of 4 colours
    g.append('\0');
    g.append('\0');
    // Four entries of three bytes make the 12 bytes announced above. Index 0 is the ground and 1
    // to 3 serve one frame each. The casts are there because braces refuse to narrow 255 or 160 to
    // a signed char.
    const char table[] = {0, 0, 0, char(255), 0, 0, 0, char(160), 0, 0, 0, char(255)};
    g.append(table, sizeof table);
    // The length is given because the block contains zero bytes, at which an append without a
    // length would stop: 3 lead bytes, 11 of text and 5 for the loop count make 19.
    g.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < 3; ++f) {
        g.append("\x21\xF9\x04\x09", 4); // restore to background, transparent
        // The delay counts hundredths of a second, so a frame lasts 200 ms. The byte after it
        // makes colour 0 the transparent one, and the next zero ends the block.
        word(g, 20);
        g.append('\0');
        g.append('\0');
        g.append(static_cast<char>(44));
        word(g, 0);
        word(g, 0);
        word(g, 32);
        word(g, 32);
        g.append('\0');
        g.append(static_cast<char>(8));
        QByteArray px(32 * 32, '\0');
        // The centres are (8, 8), (24, 8) and (16, 24). A pixel belongs to the dot when its
        // squared distance is under 36, so a dot reaches 5 pixels each way: 3 to 13 around 8, and
        // 19 to 29 around 24, inside the 32 pixels.
        const int cx = f == 0 ? 8 : f == 1 ? 24 : 16, cy = f == 2 ? 24 : 8;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 36)
                    px[y * 32 + x] = static_cast<char>(1 + f);
        g.append(GIFCodec::Compress(px));
    }
    g.append(static_cast<char>(59));
    return g;
}

QPixmap SamplePicture()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 120, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 20, 20);
    p.setBrush(Qt::white);
    p.drawRect(10, 6, 4, 12);
    return pm;
}

// A control to show and the file name for its picture. make builds the control as a child of host,
// which therefore owns it unless the caller deletes it sooner.
struct Shot {
    QString name;
    std::function<QWidget*(QWidget* host)> make;
};

QImage BoxesSample(cGraphicsRenderer& r)
{
    QImage img(420, 120, QImage::Format_RGB32);
    img.fill(GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(r.LightColour())));
    QPainter p(&img);
    r.DrawLargeOuterBox(p, {10, 10, 100, 110}, r.MainColour());
    r.DrawLargeInnerBox(p, {110, 10, 200, 110}, r.InnerColour());
    r.DrawCurvedOuterBox(p, {210, 10, 300, 110}, r.MainColour());
    r.DrawSmallInnerBox(p, {310, 10, 410, 110}, r.InnerColour());
    return img;
}

QImage PresetsSample()
{
    // The presets are applied to a local renderer, not to the shared one that main passes to
    // BoxesSample.
    cGraphicsRenderer r;
    QImage img(11 * 60, 70, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int preset = 1; preset <= 11; ++preset) {
        r.UsePresetFactors(preset);
        // Each preset has a column 60 pixels wide: preset 3 starts at 120 and its boxes run from
        // 122 to 178.
        const int x = (preset - 1) * 60;
        r.DrawLargeOuterBox(p, {x + 2, 2, x + 58, 36}, r.MainColour());
        r.DrawSmallInnerBox(p, {x + 2, 36, x + 58, 68}, r.InnerColour());
        p.setPen(GraphicFunctions::ToQColor(r.TextColour()));
        p.drawText(QRect(x + 2, 2, 56, 34), Qt::AlignCenter, QString::number(preset));
    }
    return img;
}

// No control is built here: each entry holds a function that builds one when called, so the same
// list serves both the saved pictures and the scrolling window, in this order.
std::vector<Shot> Shots()
{
    std::vector<Shot> shots;
    shots.push_back({"panel.png", [](QWidget* h) {
                         auto* p = new uPanel(h);
                         p->resize(160, 60);
                         p->SetCaption("Skinned panel with a wrapped caption");
                         return p;
                     }});
    shots.push_back({"panel_pressed_button.png", [](QWidget* h) {
                         auto* p = new uPanel(h);
                         p->resize(120, 70);
                         p->SetStyle(p3sCheckBox);
                         p->SetValue(1);
                         p->SetBoxType(grbtCurvedSmall);
                         p->SetPicture(SamplePicture());
                         p->SetCaption("Pressed");
                         return p;
                     }});
    shots.push_back({"status_caution.png", [](QWidget* h) {
                         auto* s = new uStatus(h);
                         s->resize(300, 40);
                         s->AddStatusMessage({1, "Audio system not responding", false, true, cmtCaution});
                         return s;
                     }});
    shots.push_back({"tabstrip_left.png", [](QWidget* h) {
                         auto* t = new uTabStrip(h);
                         t->resize(90, 300);
                         t->SetTabs(4);
                         t->SetTabCaption(2, "Adverts");
                         t->SetTabCaption(3, "Audio");
                         t->SetSelectedTab(2);
                         return t;
                     }});
    shots.push_back({"tabstrip_top_wide.png", [](QWidget* h) {
                         auto* t = new uTabStrip(h);
                         t->SetTabOrientation(tsoTop);
                         t->SetTabType(grttWide);
                         t->resize(400, 90);
                         t->SetTabs(3);
                         t->SetTabCaption(1, "Details");
                         t->SetTabCaption(2, "Timing");
                         t->SetTabCaption(3, "Notes");
                         return t;
                     }});
    shots.push_back({"tabstrip_right.png", [](QWidget* h) {
                         auto* t = new uTabStrip(h);
                         t->SetTabOrientation(tsoRight);
                         t->resize(90, 300);
                         t->SetTabCaption(1, "One");
                         t->SetTabCaption(2, "Two");
                         return t;
                     }});
    shots.push_back({"splitpanel.png", [](QWidget* h) {
                         auto* s = new uSplitPanel(h);
                         s->resize(300, 120);
                         return s;
                     }});
    shots.push_back({"hoverbutton_themed.png", [](QWidget* h) {
                         auto* b = new uHoverButton(h);
                         // InitProperties comes before the setters, so that nothing it sets can
                         // replace the values chosen here.
                         b->InitProperties();
                         b->resize(110, 60);
                         b->SetBorderPopup(false);
                         b->SetPicture(SamplePicture());
                         b->SetCaption("&Schedule");
                         return b;
                     }});
    shots.push_back({"hoverbutton_flat_down.png", [](QWidget* h) {
                         auto* b = new uHoverButton(h);
                         b->InitProperties();
                         b->resize(140, 50);
                         b->SetXPThemed(false);
                         b->SetBorderStyle(hcsFlatBorder);
                         b->SetOrientation(hcoHorizontal);
                         b->SetPicture(SamplePicture());
                         b->SetStyle(hcCheckbox);
                         b->SetValue(true);
                         b->SetCaption("Flat check button");
                         return b;
                     }});
    shots.push_back({"daterange.png", [](QWidget* h) {
                         auto* d = new uDateRange(h);
                         return d;
                     }});
    shots.push_back({"animatedgif.png", [](QWidget* h) {
                         auto* g = new uAnimatedGif(h);
                         g->resize(64, 64);
                         // Automatic animation is switched off before the bytes are loaded and the
                         // frame is moved on by hand, so that the picture does not depend on
                         // timing.
                         g->SetDelayAnimation(gfdDoNotAnimate);
                         g->LoadGIFBytes(SampleGif());
                         g->BuildTick();
                         g->SetAction(gfaForward);
                         return g;
                     }});
    shots.push_back({"imagecombo.png", [](QWidget* h) {
                         auto* c = new uComboImageBox(h);
                         c->SetImageList({QIcon(SamplePicture())});
                         c->AddItem("Travel news", 1, 1);
                         c->AddItem("Traffic", 2, 1);
                         c->SetListIndex(1);
                         c->resize(180, c->height());
                         return c;
                     }});
    return shots;
}

} // namespace

// With a folder, returns 0 when every picture was saved, 1 when at least one failed and 2 when the
// folder could not be made. Without one, opens the window and returns what exec() gives.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int outAt = static_cast<int>(args.indexOf("--out"));
    cGraRendSvc service; // holds the shared renderer for the whole run
    auto renderer = service.DefaultGraphicsRenderer();

    // indexOf gives -1 when the option is missing. The option with no folder after it fails this
    // test too, and the window opens instead.
    if (outAt > 0 && outAt + 1 < args.size()) {
        const QDir out(args.at(outAt + 1));
        if (!out.exists() && !QDir().mkpath(out.path()))
            return 2;
        QTextStream list(stdout);
        auto save = [&](const QString& name, const QImage& img) {
            if (!img.save(out.filePath(name), "PNG"))
                return false;
            // The name is printed only after the save succeeded, so the list names no picture that
            // failed.
            list << name << "\n";
            return true;
        };
        bool ok = true;
        const auto* holder = renderer->GraphicsHolder();
        // The &= evaluates its right side even when ok is already false, so one failed picture
        // does not keep the others from being saved.
        ok &= save("skin_panels.png", holder->picRenderPanels.scaled(240, 240));
        ok &= save("skin_tabs_normal.png", holder->picRenderTabs[0].scaled(136, 254));
        ok &= save("skin_tabs_wide.png", holder->picRenderTabs[3].scaled(254, 200));
        ok &= save("boxes.png", BoxesSample(*renderer));
        ok &= save("presets.png", PresetsSample());
        QWidget host;
        host.resize(800, 600);
        host.setAutoFillBackground(true);
        host.show();
        for (const Shot& shot : Shots()) {
            QWidget* w = shot.make(&host);
            w->show();
            // Pending show and layout events run first, so that grab() takes the control in its
            // settled state.
            QApplication::processEvents();
            ok &= save(shot.name, w->grab().toImage());
            // Deleting a child also removes it from host, so host does not delete it again, and
            // the next control starts on an empty host.
            delete w;
        }
        list.flush();
        return ok ? 0 : 1;
    }

    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (const Shot& shot : Shots()) {
        QWidget* w = shot.make(page);
        // Without a minimum the layout could shrink the control below the size it was built with.
        w->setMinimumSize(w->size());
        layout->addWidget(w);
    }
    // QScrollArea takes ownership of page, which is why page is on the heap. The layout is filled
    // before this call, so the area gets a page that already has its contents.
    area.setWidget(page);
    area.resize(480, 800);
    area.setWindowTitle("vmGraCtl4 gallery");
    area.show();
    return app.exec();
}
