#pragma once

#include "breakfill/shell/ISplash.h"

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;

// The window shown while the program starts and while a station database opens: logo,
// product, version, platform, a row of status icons with captions and the current step.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    void SetCurrentAction(const QString& Text);
    qint16 NumberIcons() const { return mNumberIcons; }
    void SetNumberIcons(qint16 n);
    void SetIconInfo(qint16 Index, const QString& ImageKey, const QString& Description);
    qint16 LastIconChangedIndex() const { return mLastIcon; }
    void SetLastIconChangedIndex(qint16 i) { mLastIcon = i; }
    bool Floating() const { return mFloating; }
    void SetFloating(bool on);

    // What the row shows, for tests: the key and caption of icon i (1-based), and whether
    // it is visible.
    QString IconKey(int i) const;
    QString IconCaption(int i) const;
    bool IconVisible(int i) const;
    QString StatusText() const;
    QString PlatformText() const;
    quint32 ProductNameColour() const { return mProductColour; }
    // Whether the product name has faded in; a window marked so before it loads shows the
    // name in its resting colour and fades no more.
    bool Faded() const { return mFaded; }
    void MarkFaded() { mFaded = true; }
    // Pictures of the status icons by key (drawn, since no picture files come with it).
    static QPixmap IconPicture(const QString& key);

    // Runs the loading steps (texts, logo, empty icon row).
    void LoadWindow();
    // Clears the icon row as unloading does.
    void UnloadWindow();

protected:
    void changeEvent(QEvent* e) override;

private:
    void layoutRow();
    void fadeStep();

    QString mLogoPath;
    bool mFloating = false;
    qint16 mNumberIcons = 0;
    qint16 mLastIcon = 0;
    bool mFaded = false;
    // The label's own dark grey, before and after any fade.
    static constexpr quint32 RestingProductColour = 0x404040;
    quint32 mProductColour = RestingProductColour;
    int mLogoBottom = 1500; // twips
    QLabel* imgLogo;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* lblCompany;
    QLabel* lblCopyright;
    QLabel* lblPlatform;
    QLabel* lblPlatformSP;
    QLabel* lblStatus;
    std::vector<QLabel*> imgIcon;
    std::vector<QLabel*> lblIconDescription;
    std::vector<QString> mIconKeys;
    QTimer mFade;
};

// The splash's one default instance, loaded and unloaded as the callers ask. It shows
// nothing while the UI service is not interactive (unattended runs, tests).
class frmSplashInstance : public ISplash {
public:
    static std::shared_ptr<frmSplashInstance> Default();

    void Load() override;
    void Unload() override;
    bool IsLoaded() const override { return mWindow != nullptr; }
    void Show() override;
    void SetNumberIcons(qint16 count) override;
    void SetIconInfo(qint16 index, const QString& imageKey, const QString& description) override;
    void SetCurrentAction(const QString& text) override;
    qint16 NumberIcons() const override;
    qint16 LastIconChangedIndex() const override;
    void SetLastIconChangedIndex(qint16 index) override;
    frmSplash* Window() const { return mWindow.get(); }

private:
    std::unique_ptr<frmSplash> mWindow;
    // The fade runs once in the program's life, however often the window is loaded again.
    bool mFadeDone = false;
};
