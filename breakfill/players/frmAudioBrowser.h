#pragma once

#include "breakfill/players/frmAudioBrowserLayout.h"

#include <QWidget>
#include <functional>

class uAudioBrowser;
class IHardDiskItemList;

// The audiowall browser window (caption "Audio Browser"), loaded once at start-up and
// shared: as the program's cart chooser (set HDReference, show and wait, then read
// Cancelled and HDReference) and as a window of its own. It only hides itself while the
// program runs.
class frmAudioBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmAudioBrowser(QWidget* parent = nullptr);
    ~frmAudioBrowser() override;

    // The one shared instance (gAudioBrowser): created hidden at start-up, gone at shut-down.
    static frmAudioBrowser* Shared();
    static frmAudioBrowser* LoadShared();
    static void UnloadShared();

    bool Cancelled = false;
    QString Description() const { return mDescription; }
    void SetDescription(const QString& text);
    QString HDReference() const;
    void SetHDReference(const QString& cart);
    qint32 DisplayMode() const;
    void SetDisplayMode(qint32 mode);
    // Shows the window (through the dialog presenter) and returns once it is hidden again;
    // Modal for a chooser called from a modal dialog, whose other windows take no input.
    // False when the browser went while it waited (the program closed).
    bool ShowAndWait(bool modal = false);
    // The size limits now in force, in twips.
    frmAudioBrowserLayout::tyLimits Limits() const { return mLimits; }

    // Where "To Pad" sends items; the pad window sets itself.
    static void SetPadTarget(std::function<void(const IHardDiskItemList&)> target);
    // How a cart opens in a cart editor, and how the import wizard starts at a cart (mode 1
    // from a CD, 2 files); without them those buttons stay disabled.
    static void SetCartEditor(std::function<void(const QString& cart)> open);
    static void SetImportWizard(std::function<void(QWidget* owner, qint32 mode, const QString& cart)> start);

    uAudioBrowser* ctlBrowser = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void displayModeChanged(qint32 mode);
    void highlighted(const QString& cart);
    void chosen(const QString& cart);
    void play(const QString& cart);
    void edit(const QString& cart);

    QString mDescription;
    frmAudioBrowserLayout::tyLimits mLimits = frmAudioBrowserLayout::DesignLimits;
    bool mShuttingDown = false;
};
