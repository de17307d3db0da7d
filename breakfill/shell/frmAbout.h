#pragma once

#include "controls/render/cGraRendSvc.h"
#include "platform/audio/AudioOutput.h"

#include <QDialog>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class uHoverButton;

// The program's about window: product, version with build date, copyright, the support
// web page and e-mail as links, and the system-information button.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);
    ~frmAbout() override;

    // Shows the window modally over its owner (the main window's Help menu).
    static void ShowAbout(QWidget* parent);

    // Starts the machine's system-information tool; without one, shows the same facts in a
    // text window.
    void StartSysInfo();

    QLabel* picLogo = nullptr;
    QLabel* lblProductNameDesc = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblSupportDesc = nullptr;
    QLabel* lblSupportWeb = nullptr;
    QLabel* lblSupportEmailDesc = nullptr;
    QLabel* lblSupportEmail = nullptr;
    QFrame* Line1[2] = {nullptr, nullptr};
    uHoverButton* cmdSysInfo = nullptr;
    uHoverButton* cmdOK = nullptr;

    // Whether the logo plays a sound when clicked (a sound file beside the program).
    bool LogoHasSound() const { return mHasSound; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;

private:
    void buildControls();
    void load();
    void stopSound();

    cGraRendSvc mRenderers;
    QString mLogoFile;
    bool mHasSound = false;
    // The logo's sound, read at its first click, played through the sound card when there is one.
    platform::PcmWave mSoundWave;
    std::unique_ptr<platform::AudioOutput> mSound;
};
