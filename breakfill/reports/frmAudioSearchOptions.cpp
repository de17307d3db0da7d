/*
 * Edits the audio report's criteria text in a modal dialog. GetSettings runs it: Load spreads the
 * text over the controls, Current collects them into an Options struct, and WriteOptions makes the
 * new text from that after acceptance. The OK button closes the dialog only when Check finds no
 * problem, and otherwise the user is sent to the box at fault. Two tick boxes decide whether the
 * length boxes can be typed in, and Load and the ticks' signals share applyEnabling to keep that
 * in step.
 */
#include "breakfill/reports/frmAudioSearchOptions.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/reports/frmAudioSearchOptionsLayout.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace L = frmAudioSearchOptionsLayout;
using namespace AudioSearchOptionsFN;

namespace {

// Gives a new widget its parent and object name and returns it with its own type, so a control is
// made and stored in one expression. The parent then owns the widget and deletes it, so the
// members are never deleted by hand.
template <class W>
W* Make(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

frmAudioSearchOptions::frmAudioSearchOptions(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmAudioSearchOptions");
    setWindowTitle(QStringLiteral("Audio Report Options"));
    setWindowFlags(DialogLook::FixedBorder);
    // Keys the controls pass on go to the players' hot keys.
    HotKeyRoute::Attach(this, QStringLiteral("0"), HotKeyRoute::hkrWindowOnly);
    setModal(true);
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    fraSearch = Make(this, "fraSearch", new QGroupBox(QStringLiteral("Search for:")));
    lblSearchString = Make(fraSearch, "lblSearchString", new QLabel(QStringLiteral("&Words:")));
    txtSearchString = Make(fraSearch, "txtSearchString", new QLineEdit);
    txtSearchString->setToolTip(QStringLiteral("Every word must be found in one of the ticked fields"));
    // As its buddy, the box gets the focus when the label's underlined letter is pressed with Alt.
    lblSearchString->setBuddy(txtSearchString);
    chkSearchTitle = Make(fraSearch, "chkSearchTitle", new QCheckBox(QStringLiteral("&Titles")));
    chkSearchArtists = Make(fraSearch, "chkSearchArtists", new QCheckBox(QStringLiteral("&Artists")));
    chkSearchDescriptions = Make(fraSearch, "chkSearchDescriptions", new QCheckBox(QStringLiteral("&Descriptions")));
    chkSearchNotes = Make(fraSearch, "chkSearchNotes", new QCheckBox(QStringLiteral("&Notes")));
    chkSearchCopyright = Make(fraSearch, "chkSearchCopyright", new QCheckBox(QStringLiteral("&Copyright details")));
    chkSearchSoundEx =
        Make(fraSearch, "chkSearchSoundEx", new QCheckBox(QStringLiteral("Also match words that &sound alike")));

    fraAudioRange = Make(this, "fraAudioRange", new QGroupBox(QStringLiteral("Audio Range:")));
    lblCartStart = Make(fraAudioRange, "lblCartStart", new QLabel(QStringLiteral("&From Cart:")));
    txtStartCart = Make(fraAudioRange, "txtStartCart", new QLineEdit);
    lblEndCart = Make(fraAudioRange, "lblEndCart", new QLabel(QStringLiteral("t&o")));
    txtEndCart = Make(fraAudioRange, "txtEndCart", new QLineEdit);
    lblCartStart->setBuddy(txtStartCart);
    lblEndCart->setBuddy(txtEndCart);

    fraAudio = Make(this, "fraAudio", new QGroupBox(QStringLiteral("Audio:")));
    chkLength = Make(fraAudio, "chkLength", new QCheckBox(QStringLiteral("Only carts &between")));
    txtMinLength = Make(fraAudio, "txtMinLength", new QLineEdit);
    lblLengthAnd = Make(fraAudio, "lblLengthAnd", new QLabel(QStringLiteral("and")));
    txtMaxLength = Make(fraAudio, "txtMaxLength", new QLineEdit);
    lblLengthSeconds = Make(fraAudio, "lblLengthSeconds", new QLabel(QStringLiteral("seconds long")));
    lblEndingType = Make(fraAudio, "lblEndingType", new QLabel(QStringLiteral("Only carts that &end:")));
    comboEndingType = Make(fraAudio, "comboEndingType", new QComboBox);
    lblEndingType->setBuddy(comboEndingType);
    // Each entry keeps its ending type as item data, with -1 for no restriction. This first entry
    // shifts the rest by one, so type 0 sits at index 1, and code must go by the data and not by
    // the index.
    comboEndingType->addItem(QStringLiteral("(Any ending)"), -1);
    for (qint32 t = 0; t < EndingTypeCount; ++t)
        comboEndingType->addItem(EndingTypeName(t), t);
    chkUncompressed =
        Make(fraAudio, "chkUncompressed", new QCheckBox(QStringLiteral("Only carts whose audio is not com&pressed")));
    chkLengthErrors =
        Make(fraAudio, "chkLengthErrors", new QCheckBox(QStringLiteral("Only carts whose stored &length is wrong")));
    chkLongExtro = Make(fraAudio, "chkLongExtro", new QCheckBox(QStringLiteral("Only carts with an E&xtro longer than")));
    txtExtroLength = Make(fraAudio, "txtExtroLength", new QLineEdit);
    lblExtroSeconds = Make(fraAudio, "lblExtroSeconds", new QLabel(QStringLiteral("seconds")));

    // Cart boxes take what a cart number can hold; every box selects its text on entry.
    for (QLineEdit* box : {txtStartCart, txtEndCart})
        cControlFunctions::FilterTypedKeys(box, 1);
    for (QLineEdit* box : {txtSearchString, txtStartCart, txtEndCart, txtMinLength, txtMaxLength, txtExtroLength})
        cControlFunctions::SelectAllOnFocus(box);

    cmdOK = Make(this, "cmdOK", new QPushButton(QStringLiteral("OK")));
    cmdOK->setDefault(true);
    cmdCancel = Make(this, "cmdCancel", new QPushButton(QStringLiteral("Cancel")));
    // OK goes through ok() and not straight to accept, so entries that fail the check keep the
    // dialog open. Cancel closes it without any check.
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* box : {chkLength, chkLongExtro})
        connect(box, &QCheckBox::toggled, this, [this] { applyEnabling(); });

    DialogLook::Place(this, L::kDialog);
    DialogLook::Place(fraSearch, L::kSearch);
    DialogLook::Place(fraAudioRange, L::kRange);
    DialogLook::Place(fraAudio, L::kAudio);
    setFixedSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight));
    // Gives the controls and their enabling a matching start even before a caller loads its own
    // criteria. It comes last because Load touches nearly every control made above.
    Load(QString());
}

// Overwrites every option control, so nothing from an earlier load or from typing remains.
void frmAudioSearchOptions::Load(const QString& criteria)
{
    const Options o = ReadOptions(criteria);
    txtSearchString->setText(o.Words);
    chkSearchTitle->setChecked(o.Title);
    chkSearchArtists->setChecked(o.Artists);
    chkSearchDescriptions->setChecked(o.Descriptions);
    chkSearchNotes->setChecked(o.Notes);
    chkSearchCopyright->setChecked(o.Copyright);
    chkSearchSoundEx->setChecked(o.SoundAlike);
    txtStartCart->setText(o.RangeStart);
    txtEndCart->setText(o.RangeEnd);
    chkLength->setChecked(o.LimitLength);
    txtMinLength->setText(o.MinLength);
    txtMaxLength->setText(o.MaxLength);
    // findData gives -1 for a type the list does not have, and the lower bound of 0 turns that
    // into "(Any ending)". Confirming the dialog then writes that choice in place of the unknown
    // type.
    comboEndingType->setCurrentIndex(std::max(0, comboEndingType->findData(o.EndingType)));
    chkUncompressed->setChecked(o.Uncompressed);
    chkLengthErrors->setChecked(o.LengthErrors);
    chkLongExtro->setChecked(o.LongExtro);
    txtExtroLength->setText(o.ExtroLength);
    // setChecked signals only when a tick changes. If both ticks already stood as loaded, no
    // signal would come, so the boxes are brought into line here directly.
    applyEnabling();
}

// Takes the texts just as typed, lengths included, without trimming or converting them; judging
// them is left to Check. The length texts are included even while their option is unticked, with
// LimitLength and LongExtro telling whether the option is on.
Options frmAudioSearchOptions::Current() const
{
    Options o;
    o.Words = txtSearchString->text();
    o.Title = chkSearchTitle->isChecked();
    o.Artists = chkSearchArtists->isChecked();
    o.Descriptions = chkSearchDescriptions->isChecked();
    o.Notes = chkSearchNotes->isChecked();
    o.Copyright = chkSearchCopyright->isChecked();
    o.SoundAlike = chkSearchSoundEx->isChecked();
    o.RangeStart = txtStartCart->text();
    o.RangeEnd = txtEndCart->text();
    o.LimitLength = chkLength->isChecked();
    o.MinLength = txtMinLength->text();
    o.MaxLength = txtMaxLength->text();
    // The item data is the ending type itself, -1 for any, where the index would be one too high.
    o.EndingType = comboEndingType->currentData().toInt();
    o.Uncompressed = chkUncompressed->isChecked();
    o.LengthErrors = chkLengthErrors->isChecked();
    o.LongExtro = chkLongExtro->isChecked();
    o.ExtroLength = txtExtroLength->text();
    return o;
}

// Depends on the two ticks alone, so it can be called at any time and any number of times. The
// texts in the boxes are not changed here.
void frmAudioSearchOptions::applyEnabling()
{
    // A length box can be typed in only while its option is ticked.
    for (QLineEdit* box : {txtMinLength, txtMaxLength})
        cControlFunctions::EnableTextBox(box, chkLength->isChecked());
    cControlFunctions::EnableTextBox(txtExtroLength, chkLongExtro->isChecked());
}

// Check reports one problem at a time, so a user with two wrong entries meets the second only
// after mending the first and pressing OK again.
void frmAudioSearchOptions::ok()
{
    const Problem problem = Check(Current());
    if (problem.Field == fNone) {
        accept();
        return;
    }
    platform::Ui().MsgBox(problem.Message, platform::vbExclamation, QString());
    // The cart range's first box is the fallback for every field not named here, so a new field
    // reported by Check needs its own branch to get the focus.
    QLineEdit* faulty = problem.Field == fMinLength   ? txtMinLength
                        : problem.Field == fMaxLength ? txtMaxLength
                        : problem.Field == fExtroLength ? txtExtroLength
                                                        : txtStartCart;
    faulty->setFocus();
    // A box that already has the focus gets no new focus event from setFocus, so the
    // select-on-entry set up in the constructor may not act. Selecting here lets the next typing
    // replace the faulty entry either way.
    faulty->selectAll();
}

// The criteria text goes in and comes out through the same parameter, and it changes only when the
// dialog was accepted.
bool frmAudioSearchOptions::GetSettings(QString& criteria, QWidget* owner)
{
    frmAudioSearchOptions dialog(owner);
    dialog.Load(criteria);
    // Through the presenter, so a run nobody watches never waits on it.
    dialog.setResult(QDialog::Rejected);
    DialogPresenter::Present(dialog, true);
    if (dialog.result() != QDialog::Accepted)
        return false;
    // The text is built anew from the controls, not patched, so anything in the old text that
    // ReadOptions does not take into Options is not carried over.
    criteria = WriteOptions(dialog.Current());
    return true;
}
