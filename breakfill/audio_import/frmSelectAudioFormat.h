#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QDialog>

class QComboBox;
class uHoverButton;

// The chooser of an audio format: the kind of file, sample rate, channels and, for the
// compressed kinds, the bit rate.
class frmSelectAudioFormat : public QDialog {
    Q_OBJECT
public:
    // The kinds offered are those whose format code is in the mask (-2: every kind).
    explicit frmSelectAudioFormat(const IAudioFormat& format, QWidget* parent = nullptr, qint32 allowedTypes = -2);

    // Shows the chooser for the format; true, with the format changed, when the user chose.
    static bool SelectFormat(QWidget* owner, IAudioFormat& format, qint32 allowedTypes = -2);
    // The format as the controls give it.
    IAudioFormat ChosenFormat() const;

    QComboBox *comboFormatType = nullptr, *comboSampleRate = nullptr, *comboChannels = nullptr,
              *comboBitRate = nullptr;
    uHoverButton *cmdOK = nullptr, *cmdCancel = nullptr;

private:
    void applyEnabling();
    // The kind chosen, as its number in the list of every kind.
    int chosenKind() const;
    IAudioFormat mFormat;
};
