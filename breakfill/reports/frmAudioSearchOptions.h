#pragma once

#include "breakfill/reports/AudioSearchOptionsFN.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The audio report's search options: the words and the fields they are looked for in, the
// carts to look through, and the audio the carts must have.
class frmAudioSearchOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmAudioSearchOptions(QWidget* owner = nullptr);

    // Shows the dialog on the criteria; True with them rebuilt after OK, False (unchanged)
    // after Cancel or the close box.
    static bool GetSettings(QString& criteria, QWidget* owner = nullptr);

    void Load(const QString& criteria);
    AudioSearchOptionsFN::Options Current() const;

    QGroupBox* fraSearch = nullptr;
    QLabel* lblSearchString = nullptr;
    QLineEdit* txtSearchString = nullptr;
    QCheckBox* chkSearchTitle = nullptr;
    QCheckBox* chkSearchArtists = nullptr;
    QCheckBox* chkSearchDescriptions = nullptr;
    QCheckBox* chkSearchNotes = nullptr;
    QCheckBox* chkSearchCopyright = nullptr;
    QCheckBox* chkSearchSoundEx = nullptr;
    QGroupBox* fraAudioRange = nullptr;
    QLabel* lblCartStart = nullptr;
    QLineEdit* txtStartCart = nullptr;
    QLabel* lblEndCart = nullptr;
    QLineEdit* txtEndCart = nullptr;
    QGroupBox* fraAudio = nullptr;
    QCheckBox* chkLength = nullptr;
    QLineEdit* txtMinLength = nullptr;
    QLabel* lblLengthAnd = nullptr;
    QLineEdit* txtMaxLength = nullptr;
    QLabel* lblLengthSeconds = nullptr;
    QLabel* lblEndingType = nullptr;
    QComboBox* comboEndingType = nullptr;
    QCheckBox* chkUncompressed = nullptr;
    QCheckBox* chkLengthErrors = nullptr;
    QCheckBox* chkLongExtro = nullptr;
    QLineEdit* txtExtroLength = nullptr;
    QLabel* lblExtroSeconds = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void applyEnabling();
    void ok();
};
