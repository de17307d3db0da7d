#pragma once

#include "breakfill/cart_editor/StretchPresets.h"
#include "breakfill/cart_editor/frmFluvoEditTransformLayout.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

// The transform parameter dialog: one page per kind of transformation. Each member fills its
// page with the values given, shows the window modally and, when the user confirms, hands the
// values back through its references and returns true. Every use starts from a new window.
class frmFluvoEditTransform : public QDialog {
    Q_OBJECT
public:
    explicit frmFluvoEditTransform(QWidget* owner = nullptr);
    ~frmFluvoEditTransform() override;

    bool Normalise(qint32& level, bool& removeDcBias, const QColor& back);
    bool RMSNormalise(qint32& level, const QColor& back);
    bool Amplify(qint32& percent, const QColor& back);
    bool MixPaste(qint16& originalLevel, qint16& pastedLevel, const QColor& back);
    bool DeleteSilence(qint32& threshold, qint32& attackMs, qint32& releaseMs, const QColor& back);
    bool Stretch(float currentLength, float& newLength, bool& preservePitch, const QColor& back);
    bool Compand(qint32& threshold, qint32& percentage, qint32& reactionMs, bool compress, const QColor& back);
    bool Vibrato(qint32& strength, qint32& frequency, const QColor& back);
    bool PitchShift(qint32& rate, const QColor& back);
    bool Flanger(qint32& effectLevel, qint32& repeatLevel, qint32& delayRate, qint32& sweepDepth, qint32& sweepRate,
                 bool chorus, const QColor& back);
    bool Delay(qint32& delayLevel, qint32& repeatLevel, qint32& delayMs, const QColor& back);

    // One entry for every kind, for callers that pick the kind at run time. Values are the
    // member's numbers in its order (Stretch: current length, new length), Flag its Boolean
    // (remove DC bias, preserve pitch, compress, chorus). A new window serves each call.
    enum enTransformKind {
        tkNormalise = 0,
        tkRMSNormalise,
        tkAmplify,
        tkMixPaste,
        tkDeleteSilence,
        tkStretch,
        tkCompand,
        tkVibrato,
        tkPitchShift,
        tkFlanger,
        tkDelay
    };
    static bool AskParameters(enTransformKind kind, std::vector<double>& values, bool& flag, const QColor& back,
                              QWidget* owner = nullptr);

    // Controls, named as the window knows them.
    QTabWidget* tbsTransform = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* fra[frmFluvoEditTransformLayout::pgCount] = {};
    QCheckBox* chkNormaliseBias = nullptr;
    QLabel* lblAmplifyDescriptionDesc = nullptr;
    QLabel* lblMixPasteDescriptionDesc = nullptr;
    QLabel* lblCompandPercentDesc = nullptr;
    QLabel* lblCompandThresholdDesc = nullptr;
    QLabel* lblStretchCurrentLength = nullptr;
    QLineEdit* txtStretchNewLength = nullptr;
    QCheckBox* chkTimeStretchPreservePitch = nullptr;
    QLabel* lblTimeStretchCaution = nullptr;
    QListWidget* listStretchPresets = nullptr;
    QToolButton* cmdStretchAddPreset = nullptr;
    QToolButton* cmdStretchDeletePreset = nullptr;
    // A value box and its slider (none for a box without one) by the box's name.
    QLineEdit* Text(const QString& name) const { return mTexts.value(name); }
    QSlider* Slider(const QString& name) const { return mSliders.value(name); }
    // The page shown now.
    frmFluvoEditTransformLayout::enPage Page() const { return mPage; }
    const QList<tyStretchPreset>& Presets() const { return mPresets; }
    // The caution label's text colour now.
    QColor CautionColour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void showTransformPage(frmFluvoEditTransformLayout::enPage page, const QString& caption, const QColor& back);
    bool present();
    void okClicked();
    void setText(const char* box, qint32 value);
    qint32 valueOf(const char* box) const;
    double numberOf(const char* box) const;
    void textChanged(const frmFluvoEditTransformLayout::tyEntry& entry);
    void sliderChanged(const frmFluvoEditTransformLayout::tyEntry& entry);
    void leaveBox(const frmFluvoEditTransformLayout::tyEntry& entry);
    void setDescriptions();
    // The time-stretch page.
    void fillPresetList();
    void presetClicked();
    void addPreset();
    void deletePreset();
    void cautionCheck();

    frmFluvoEditTransformLayout::enPage mPage = frmFluvoEditTransformLayout::pgNormalise;
    QHash<QString, QLineEdit*> mTexts;
    QHash<QString, QSlider*> mSliders;
    QHash<QObject*, const frmFluvoEditTransformLayout::tyEntry*> mEntryOf;
    QList<tyStretchPreset> mPresets;
    bool mConfirmed = false;
    bool mSettingText = false;
    bool mSettingSlider = false;
};
