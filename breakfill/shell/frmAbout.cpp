/*
 * Shows the modal about window: product texts, two links, a logo that may play a sound and a
 * button for system information. The constructor settles the logo file, builds and places the
 * controls and then fills them, in that order, because load writes into labels that buildControls
 * makes. Clicks on the labels arrive through eventFilter, those on the buttons through signals.
 * The sound is opened at the first click on the logo and stopped by closeEvent, done and the
 * destructor.
 */
#include "breakfill/shell/frmAbout.h"

#include "breakfill/shell/AboutFN.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmAboutLayout.h"
#include "breakfill/shell/frmSystemInformation.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioEngine.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStyle>

namespace {

// Renderer colours keep red in the low byte (&HBBGGRR), so they are converted before Qt uses them.
QColor colourOf(qint32 oleColour)
{
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(oleColour)));
}

// The built-in logo: the product's initials on the renderer's inner colour.
QPixmap builtInLogo(const cGraphicsRenderer& renderer, const QSize& size)
{
    QPixmap logo(size);
    logo.fill(colourOf(renderer.InnerColour()));
    QPainter p(&logo);
    p.setPen(colourOf(qint32(renderer.InnerTextColour())));
    QFont f("Tahoma", 28, QFont::Bold);
    p.setFont(f);
    p.drawText(logo.rect(), Qt::AlignCenter, "CB");
    return logo;
}

// A pointer that shows the logo plays a sound.
QPixmap soundPointer()
{
    QPixmap icon(32, 32);
    // A new pixmap's contents are undefined, so it has to be cleared before anything is drawn on
    // it.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::white);
    p.drawPolygon(QPolygon({{4, 12}, {10, 12}, {18, 4}, {18, 28}, {10, 20}, {4, 20}}));
    // Qt counts angles in sixteenths of a degree: the arc starts at -60 degrees and spans 120,
    // which makes a sound wave open towards the speaker on its left.
    p.drawArc(18, 8, 10, 16, -60 * 16, 120 * 16);
    return icon;
}

} // namespace

frmAbout::frmAbout(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(DialogLook::FixedBorder);
    // The logo file is settled when the window is made, the rest when it loads.
    if (QFileInfo::exists(AboutFN::LogoFile()))
        mLogoFile = AboutFN::LogoFile();
    buildControls();
    load();
}

frmAbout::~frmAbout()
{
    stopSound();
}

void frmAbout::ShowAbout(QWidget* parent)
{
    // Made on the stack although it has a parent: its destructor takes it off the parent's child
    // list, so it isn't deleted twice.
    frmAbout window(parent);
    DialogPresenter::Present(window, true);
}

void frmAbout::buildControls()
{
    setFixedSize(Twips::ToPixelsX(frmAboutLayout::InnerWidth), Twips::ToPixelsY(frmAboutLayout::InnerHeight));
    const auto renderer = mRenderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    picLogo = new QLabel(this);
    lblProductNameDesc = new QLabel(this);
    lblProductNameDesc->setFont(QFont("Tahoma", 14, QFont::Bold));
    lblVersion = new QLabel(this);
    lblCopyright = new QLabel(this);
    lblCopyright->setWordWrap(true);
    lblCopyright->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSupportDesc = new QLabel("Support Website:", this);
    lblSupportWeb = new QLabel(AboutFN::SupportWebsite, this);
    lblSupportEmailDesc = new QLabel("Support e-mail:", this);
    lblSupportEmail = new QLabel(AboutFN::SupportEmail, this);
    // These are plain labels, so the underline, colour and hand pointer only make them look like
    // links. The event filter is what makes a click do something.
    for (QLabel* link : {lblSupportWeb, lblSupportEmail}) {
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        QPalette lp = link->palette();
        lp.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
        link->setPalette(lp);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        Line1[i] = new QFrame(this);
        Line1[i]->setFrameShape(QFrame::HLine);
        Line1[i]->setFrameShadow(QFrame::Sunken);
    }
    Line1[0]->setObjectName("Line1_0");
    Line1[1]->setObjectName("Line1_1");
    cmdSysInfo = new uHoverButton(this);
    cmdSysInfo->SetCaption(QString());
    cmdSysInfo->SetPicture(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24));
    cmdSysInfo->setToolTip("System Information");
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    for (uHoverButton* b : {cmdSysInfo, cmdOK})
        DialogLook::SkinButton(b, *renderer);

    // The names have to match those in frmAboutLayout::Places and be set before Place runs, as a
    // row of that table has nothing but the name to tell which control it is for.
    const std::pair<const char*, QWidget*> named[] = {
        {"picLogo", picLogo},         {"lblProductNameDesc", lblProductNameDesc},
        {"lblVersion", lblVersion},   {"lblCopyright", lblCopyright},
        {"lblSupportDesc", lblSupportDesc}, {"lblSupportWeb", lblSupportWeb},
        {"lblSupportEmailDesc", lblSupportEmailDesc}, {"lblSupportEmail", lblSupportEmail},
        {"cmdSysInfo", cmdSysInfo},   {"cmdOK", cmdOK}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    DialogLook::Place(this, frmAboutLayout::Places);

    // Drawn after Place, because the pixmap takes the size the label has been given there.
    picLogo->setPixmap(builtInLogo(*renderer, picLogo->size()));
    picLogo->installEventFilter(this);
    connect(cmdOK, &uHoverButton::Click, this, &QDialog::accept);
    cmdOK->SetDefault(true);
    connect(cmdSysInfo, &uHoverButton::Click, this, &frmAbout::StartSysInfo);
}

void frmAbout::load()
{
    if (!mLogoFile.isEmpty() && QFileInfo::exists(mLogoFile)) {
        // A file that is no picture leaves the built-in logo.
        const QPixmap logo(mLogoFile);
        // The picture keeps its proportions: one twice as wide as it is high fills the square
        // label's width and half its height.
        if (!logo.isNull())
            picLogo->setPixmap(logo.scaled(picLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    setWindowTitle("About " + AboutFN::ProductName());
    lblProductNameDesc->setText(AboutFN::ProductName());
    lblVersion->setText(
        AboutFN::VersionText(QVersionNumber::fromString(QCoreApplication::applicationVersion()), AboutFN::ProgramFile()));
    lblCopyright->setText(AboutFN::CopyrightText());
    // Settled once for the window. eventFilter goes by this flag and not by the file, so a sound
    // file added later has no effect until the window is opened anew.
    mHasSound = AboutFN::HasSound(AboutFN::SoundFile());
    if (mHasSound)
        picLogo->setCursor(QCursor(soundPointer(), 4, 4));
}

// The wait pointer covers the search for the tool and its start, and is taken off before a window
// or message opens. Without a tool the facts window takes its place; a tool that is found but
// won't start gives just the message.
void frmAbout::StartSysInfo()
{
    platform::Ui().SetWaitCursor(true);
    const QString tool = AboutFN::FindSystemInfoTool();
    if (tool.isEmpty()) {
        platform::Ui().SetWaitCursor(false);
        frmSystemInformation facts(AboutFN::SystemFacts(), this);
        DialogPresenter::Present(facts, true);
        return;
    }
    // A detached process runs on by itself and outlives this program. True means that it started,
    // not that it has finished or succeeded.
    const bool started = QProcess::startDetached(tool, {});
    platform::Ui().SetWaitCursor(false);
    if (!started)
        platform::Ui().MsgBox(AboutFN::Unavailable, platform::vbOKOnly, QString());
}

// Returning true swallows the click. Other events, and releases of other buttons, go on to
// QDialog.
bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, and && keeps that order, so nothing but a mouse event is
    // read as a QMouseEvent.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblSupportWeb) {
            platform::Ui().SetWaitCursor(true);
            // The address is taken from the label, so what is opened is what the user sees.
            platform::Ui().OpenUrl(QUrl(lblSupportWeb->text()));
            platform::Ui().SetWaitCursor(false);
            return true;
        }
        if (watched == lblSupportEmail) {
            platform::Ui().SetWaitCursor(true);
            platform::Ui().OpenUrl(
                AboutFN::SupportMailUrl(lblSupportEmail->text(), AboutFN::ProductName(), lblVersion->text()));
            platform::Ui().SetWaitCursor(false);
            return true;
        }
        if (watched == picLogo && mHasSound) {
            // The wave is read and the output made once, then kept in the members; a later click
            // goes straight to Start.
            if (!mSound) {
                platform::PcmWave::Read(AboutFN::SoundFile(), mSoundWave);
                // When the variable isn't set, qgetenv returns an empty array, which differs from
                // "none", so Create gets true. Only the exact text "none" passes false.
                mSound = platform::AudioOutput::Create(qgetenv(platform::AudioEngine::OutputVariable) != "none");
            }
            // A file that cannot be read or played stays silent.
            mSound->Start(mSoundWave, 1.0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::stopSound()
{
    // There is no output until the logo has been clicked.
    if (mSound)
        mSound->Stop();
}

void frmAbout::closeEvent(QCloseEvent* e)
{
    stopSound();
    QDialog::closeEvent(e);
}

// accept and reject both end here, so OK and Escape stop the sound as well. The destructor calls
// stopSound again afterwards, so Stop has to bear being called twice on one output.
void frmAbout::done(int result)
{
    stopSound();
    QDialog::done(result);
}
