/*
 * Asks for the settings of one audio transformation in a modal dialog. The pages are built
 * together in the constructor, stacked in a single tab, and showTransformPage reveals the one
 * wanted and sizes the window around it. A public member such as Normalise fills its boxes with
 * values brought into range, shows its page, waits in present() and writes the results back if OK
 * was accepted. mPage tells okClicked which checks to make, and mConfirmed carries the outcome
 * back to present(). AskParameters wraps the members behind one call that takes a list of numbers
 * and a flag.
 */
#include "breakfill/cart_editor/frmFluvoEditTransform.h"

#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

using namespace frmFluvoEditTransformLayout;

namespace {

const char* const kTitle = "Audio Transformation";

struct tyFixedText {
    const char* Name;
    const char* Text;
};
constexpr tyFixedText kFixedTexts[] = {
    {"lblStretchCurrentLengthDesc", "Current length of the audio:"},
    {"lblStretchNewLengthDesc", "New length of the audio:"},
    {"chkTimeStretchPreservePitch", "Preserve the Pitch of the audio"},
    {"lblTimeStretchNoteDesc", "Note:"},
    {"lblTimeStretchCaution", kCautionText},
    {"lblStretchPresetsDesc", "Presets:"},
    {"chkNormaliseBias", "Remove any DC-Bias"},
    {"lblPitchLower", "Lower"},
    {"lblPitchHigher", "Higher"},
};

// Looks through the fixed texts first, then the captions and units of the entries. A control found
// in neither gets an empty text, which suits labels whose text is set later, such as the stretch
// length.
QString fixedText(const QString& name)
{
    for (const tyFixedText& t : kFixedTexts)
        if (name == t.Name)
            return t.Text;
    for (const tyEntry& e : kEntries) {
        if (name == e.CaptionName)
            return e.Caption;
        if (name == UnitName(e))
            return e.Unit;
    }
    return {};
}

// Finds the entry by the name of its text box, or nullptr. okClicked uses the result without a
// test, so both mix paste boxes must stay in kEntries with a slider.
const tyEntry* entryOfBox(const char* box)
{
    for (const tyEntry& e : kEntries)
        if (qstrcmp(e.Text, box) == 0)
            return &e;
    return nullptr;
}

qint32 roundEven(double v) { return qint32(cGeneralFunctions::RoundHalfEven(v)); }

// Limits the value while it is still a double, so the conversion to qint32 cannot overflow.
qint32 clampTo(double v, qint32 lo, qint32 hi) { return qint32(std::clamp<double>(v, lo, hi)); }

// Setting the palette is not enough for a plain child widget: it paints its Window colour once
// autoFillBackground is on.
void paintBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

frmFluvoEditTransform::frmFluvoEditTransform(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmFluvoEditTransform");
    setWindowTitle(kTitle);
    setModal(true);
    buildControls();
}

frmFluvoEditTransform::~frmFluvoEditTransform() = default;

void frmFluvoEditTransform::buildControls()
{
    tbsTransform = new QTabWidget(this);
    tbsTransform->setObjectName("tbsTransform");
    auto* holder = new QWidget;
    // The single tab starts without a caption; showTransformPage gives it the name of the
    // transformation.
    tbsTransform->addTab(holder, QString());
    const QFontMetrics fm(font());
    const Measure measure = [&fm](const QString& text) { return Twips::FromPixelsX(fm.horizontalAdvance(text)); };
    for (int p = 0; p < pgCount; ++p) {
        auto* frame = new QWidget(holder);
        frame->setObjectName(kPages[p].Frame);
        fra[p] = frame;
        const tyPageLayout layout = ComputePage(enPage(p), measure);
        frame->resize(Twips::Rect(0, 0, layout.Width, layout.Height).size());
        for (const tyNamedPlace& place : layout.Places) {
            QWidget* c = nullptr;
            const QString& n = place.Name;
            // The prefix of the name decides the kind of widget. A place with another prefix
            // creates nothing and is skipped below, so a new kind of control needs a branch here.
            if (n.startsWith("lbl")) {
                auto* l = new QLabel(fixedText(n), frame);
                l->setWordWrap(n == "lblTimeStretchCaution" || n.endsWith("DescriptionDesc"));
                l->setAlignment(n.endsWith("Unit") || n == "lblStretchCurrentLength" ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                      : Qt::AlignLeft | Qt::AlignTop);
                c = l;
            } else if (n.startsWith("txt")) {
                auto* t = new QLineEdit(frame);
                // Sends the box's key presses and focus changes through eventFilter, which refuses
                // unsuitable characters and corrects the value when the box is left.
                t->installEventFilter(this);
                // Every box but the delay time selects its whole text on entry.
                if (n != "txtDelayTimems")
                    cControlFunctions::SelectAllOnFocus(t);
                mTexts.insert(n, t);
                c = t;
            } else if (n.startsWith("sld")) {
                auto* s = new QSlider(Qt::Horizontal, frame);
                s->setSingleStep(1);
                s->setPageStep(10);
                s->setTickInterval(25);
                s->setTickPosition(QSlider::TicksBelow);
                mSliders.insert(n, s);
                c = s;
            } else if (n.startsWith("chk")) {
                c = new QCheckBox(fixedText(n), frame);
            } else if (n.startsWith("list")) {
                c = new QListWidget(frame);
            } else if (n.startsWith("cmd")) {
                c = new QToolButton(frame);
            }
            if (!c)
                continue;
            c->setObjectName(n);
            c->setGeometry(Twips::Rect(place.Left, place.Top, place.Width, place.Height));
        }
    }
    for (const tyEntry& e : kEntries) {
        // The layout must have placed a box for every entry, as the result is used without a test.
        // A missing slider is tolerated.
        QLineEdit* t = mTexts.value(e.Text);
        // The limit cuts text set by code as well as typed text, so MaxChars has to fit the
        // largest value a member puts in, such as 99999 for the vibrato frequency.
        t->setMaxLength(e.MaxChars);
        // The map and the handlers below refer to the entry inside kEntries itself, not to a copy.
        mEntryOf.insert(t, &e);
        connect(t, &QLineEdit::textChanged, this, [this, &e] { textChanged(e); });
        if (QSlider* s = e.Slider ? mSliders.value(e.Slider) : nullptr) {
            // Set before valueChanged is connected, so a value moved by the new range is not
            // written into the text box.
            s->setRange(e.SliderMin, e.SliderMax);
            mEntryOf.insert(s, &e);
            connect(s, &QSlider::valueChanged, this, [this, &e] { sliderChanged(e); });
        }
    }
    // From here on the widgets are fetched by object name. findChild gives a null pointer for a
    // name the layout did not place, so renaming a control there means renaming it here.
    chkNormaliseBias = findChild<QCheckBox*>("chkNormaliseBias");
    lblAmplifyDescriptionDesc = findChild<QLabel*>("lblAmplifyDescriptionDesc");
    lblMixPasteDescriptionDesc = findChild<QLabel*>("lblMixPasteDescriptionDesc");
    lblCompandPercentDesc = findChild<QLabel*>("lblCompandPercentDesc");
    lblCompandThresholdDesc = findChild<QLabel*>("lblCompandThresholdDesc");
    lblStretchCurrentLength = findChild<QLabel*>("lblStretchCurrentLength");
    txtStretchNewLength = mTexts.value("txtStretchNewLength");
    txtStretchNewLength->setMaxLength(10);
    chkTimeStretchPreservePitch = findChild<QCheckBox*>("chkTimeStretchPreservePitch");
    lblTimeStretchCaution = findChild<QLabel*>("lblTimeStretchCaution");
    listStretchPresets = findChild<QListWidget*>("listStretchPresets");
    cmdStretchAddPreset = findChild<QToolButton*>("cmdStretchAddPreset");
    cmdStretchDeletePreset = findChild<QToolButton*>("cmdStretchDeletePreset");
    cmdStretchAddPreset->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdStretchAddPreset->setToolTip("Save the current settings as a Preset");
    cmdStretchDeletePreset->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdStretchDeletePreset->setToolTip("Delete the highlit Preset");
    cmdStretchDeletePreset->setEnabled(false);
    // clicked reports the user's clicks and not setChecked(), so code that sets the box has to
    // call cautionCheck itself, as Stretch and presetClicked do.
    connect(chkTimeStretchPreservePitch, &QCheckBox::clicked, this, [this] { cautionCheck(); });
    connect(txtStretchNewLength, &QLineEdit::textChanged, this, [this] { cautionCheck(); });
    connect(listStretchPresets, &QListWidget::itemClicked, this, [this] { presetClicked(); });
    connect(cmdStretchAddPreset, &QToolButton::clicked, this, [this] { addPreset(); });
    connect(cmdStretchDeletePreset, &QToolButton::clicked, this, [this] { deletePreset(); });

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // Enter in a text box presses this button without moving the focus, so okClicked can run
    // before leaveBox has corrected that box.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

QColor frmFluvoEditTransform::CautionColour() const
{
    return lblTimeStretchCaution->palette().color(QPalette::WindowText);
}

// Prepares the window for one page; the caller has filled the controls by then. It clears
// mConfirmed, so an earlier OK on the same dialog cannot count for this one.
void frmFluvoEditTransform::showTransformPage(enPage page, const QString& caption, const QColor& back)
{
    mConfirmed = false;
    mPage = page;
    QWidget* frame = fra[page];
    // The page keeps the button colour, while the dialog and the tab control around it take the
    // caller's colour.
    paintBackground(frame, QApplication::palette().color(QPalette::Button));
    paintBackground(this, back);
    paintBackground(tbsTransform, back);
    tbsTransform->setTabText(0, caption);
    for (QWidget* f : fra)
        f->setVisible(f == frame);
    // The frame was sized in pixels when it was built; ComputeWindow works in twips, so the size
    // is converted back first.
    const qint32 width = Twips::FromPixelsX(frame->width()), height = Twips::FromPixelsY(frame->height());
    const tyWindow w = ComputeWindow(width, height);
    tbsTransform->setGeometry(Twips::Rect(w.Tab));
    // The frame lies 120 twips in from the tab control's left and 420 below its top; the page
    // it sits on begins below the tab bar.
    const QRect tab = Twips::Rect(w.Tab);
    const int bar = tbsTransform->tabBar()->sizeHint().height();
    frame->move(std::max(0, (tab.width() - frame->width()) / 2 - 2),
                std::max(0, Twips::ToPixelsY(kFrameTop) - bar - 2));
    cmdCancel->setGeometry(Twips::Rect(w.Cancel));
    cmdOK->setGeometry(Twips::Rect(w.Ok));
    // Fixes the size, so the user cannot stretch the window away from the computed places.
    setFixedSize(Twips::Rect(0, 0, w.ClientWidth, w.ClientHeight).size());
}

bool frmFluvoEditTransform::present()
{
    // The answer is read from mConfirmed and not from the dialog's result code. Handling the
    // pending events after hide() lets the window disappear before the caller starts on the audio.
    DialogPresenter::Present(*this, true);
    hide();
    QApplication::processEvents();
    return mConfirmed;
}

void frmFluvoEditTransform::reject()
{
    mConfirmed = false;
    hide();
    QDialog::reject();
}

void frmFluvoEditTransform::closeEvent(QCloseEvent* event)
{
    // The close box cancels.
    event->ignore();
    // Goes through the same path as Cancel. The event itself is ignored because reject() already
    // hides the window.
    reject();
}

void frmFluvoEditTransform::setText(const char* box, qint32 value) { mTexts.value(box)->setText(QString::number(value)); }

double frmFluvoEditTransform::numberOf(const char* box) const
{
    return cGeneralFunctions::Val(mTexts.value(box)->text());
}

qint32 frmFluvoEditTransform::valueOf(const char* box) const { return roundEven(numberOf(box)); }

// Keeps the slider in step with the typed number. With a slider that ends at 300, typing 500 moves
// it to 300, and mSettingSlider stops that change from writing 300 over the 500 while the user is
// still typing.
void frmFluvoEditTransform::textChanged(const tyEntry& entry)
{
    QSlider* s = entry.Slider ? mSliders.value(entry.Slider) : nullptr;
    if (!s || mSettingText)
        return;
    mSettingSlider = true;
    s->setValue(clampTo(roundEven(numberOf(entry.Text)), s->minimum(), s->maximum()));
    mSettingSlider = false;
}

// The opposite direction: mSettingText keeps the new text from moving the slider again while it is
// being dragged.
void frmFluvoEditTransform::sliderChanged(const tyEntry& entry)
{
    if (mSettingSlider)
        return;
    mSettingText = true;
    mTexts.value(entry.Text)->setText(QString::number(mSliders.value(entry.Slider)->value()));
    mSettingText = false;
}

void frmFluvoEditTransform::leaveBox(const tyEntry& entry)
{
    QLineEdit* t = mTexts.value(entry.Text);
    switch (entry.Leave) {
    // Rounds to a whole number and brings it into the entry's range: with limits 1 and 100, a box
    // holding 250 is left showing 100 and one holding 0 shows 1. The new text also moves the
    // slider through textChanged.
    case lvRange:
        t->setText(QString::number(clampTo(roundEven(numberOf(entry.Text)), entry.LeaveMin, entry.LeaveMax)));
        break;
    // Turns zero and negative numbers into a plain 0 and leaves a positive one as typed.
    case lvZeroOrMore:
        if (numberOf(entry.Text) <= 0)
            t->setText("0");
        break;
    case lvNone:
        break;
    }
}

bool frmFluvoEditTransform::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    const tyEntry* entry = mEntryOf.value(box);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, pass untouched. Enter and Escape do carry text,
        // but they must get through to press the default button or cancel.
        if (k->text().isEmpty() || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
            k->key() == Qt::Key_Escape)
            break;
        int key = k->text().at(0).unicode();
        // The stretch length is the one box that takes a decimal point; the others go back to the
        // caller as whole numbers.
        if (box == txtStretchNewLength && key == '.')
            break;
        if (cGeneralFunctions::FilterNumericKey(key, 1) == 0) {
            cControlFunctions::RefuseTypedKey(box, 1);
            // Ends the event here, so the refused character does not reach the box.
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Boxes without an entry have no leave rule. The visibility test skips a loss of focus
        // while the dialog is not on screen.
        if (entry && isVisible())
            leaveBox(*entry);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the current page and closes the dialog if it passes. A failed check shows its message and
// returns with the dialog still open and mConfirmed still false. A page without a case is accepted
// as it stands, so a new page that needs a limit at OK needs its own case.
void frmFluvoEditTransform::okClicked()
{
    auto fail = [](const QString& text) {
        platform::Ui().MsgBox(text, platform::vbOKOnly | platform::vbExclamation, cGeneralFunctions::AppTitle());
    };
    switch (mPage) {
    case pgNormalise:
    case pgRMSNormalise: {
        const double v = numberOf(mPage == pgNormalise ? "txtNormaliseLevel" : "txtRMSNormaliseLevel");
        if (v <= 0 || v > 100)
            return fail("You must enter a number from 1 to 100");
        break;
    }
    case pgMixPaste: {
        for (const char* box : {"txtMixPasteOriginal", "txtMixPasteNewAudio"}) {
            // The limits come from the slider, so the check and the message both follow the range
            // in kEntries.
            const QSlider* s = mSliders.value(entryOfBox(box)->Slider);
            const double v = numberOf(box);
            if (v <= s->minimum() || v > s->maximum())
                return fail(QString("You must enter a number for the ") +
                            (qstrcmp(box, "txtMixPasteOriginal") == 0 ? "original" : "new") + " audio from " +
                            QString::number(s->minimum()) + " to " + QString::number(s->maximum()));
        }
        break;
    }
    case pgTimeStretch: {
        const double v = cGeneralFunctions::Val(txtStretchNewLength->text());
        if (v <= 0)
            return fail("You must enter a new length for the audio");
        // The current length is read back from the label, so the limit matches the number the user
        // sees: at 30, a new length of 120 passes and 121 is refused.
        if (v > 4 * cGeneralFunctions::Val(lblStretchCurrentLength->text()))
            return fail("You cannot stretch the audio to more than 4 times its original length");
        break;
    }
    default:
        break;
    }
    // Set before the dialog is hidden, because present() returns this value once the dialog is
    // gone.
    mConfirmed = true;
    hide();
    accept();
}

void frmFluvoEditTransform::setDescriptions()
{
    const QString text = "100% = Leave the Volume unchanged\n<100% = Reduce the Volume\n>100% = Increase the Volume";
    lblAmplifyDescriptionDesc->setText(text);
    lblMixPasteDescriptionDesc->setText(text);
}

// --- the members ---------------------------------------------------------------------------

bool frmFluvoEditTransform::Normalise(qint32& level, bool& removeDcBias, const QColor& back)
{
    // The clamp applies to what the box shows: a level of 0 appears as 1, while the caller's
    // variable keeps its 0 if the dialog is cancelled.
    setText("txtNormaliseLevel", std::clamp<qint32>(level, 1, 100));
    chkNormaliseBias->setChecked(removeDcBias);
    showTransformPage(pgNormalise, "Normalise", back);
    if (!present())
        return false;
    level = valueOf("txtNormaliseLevel");
    removeDcBias = chkNormaliseBias->isChecked();
    return true;
}

bool frmFluvoEditTransform::RMSNormalise(qint32& level, const QColor& back)
{
    setText("txtRMSNormaliseLevel", std::clamp<qint32>(level, 1, 100));
    showTransformPage(pgRMSNormalise, "RMS Normalise", back);
    if (!present())
        return false;
    level = valueOf("txtRMSNormaliseLevel");
    return true;
}

bool frmFluvoEditTransform::Amplify(qint32& percent, const QColor& back)
{
    setText("txtAmplifyLevel", std::clamp<qint32>(percent, 1, 300));
    setDescriptions();
    showTransformPage(pgAmplify, "Change the Volume", back);
    if (!present())
        return false;
    percent = valueOf("txtAmplifyLevel");
    return true;
}

bool frmFluvoEditTransform::MixPaste(qint16& originalLevel, qint16& pastedLevel, const QColor& back)
{
    setText("txtMixPasteOriginal", std::clamp<qint32>(originalLevel, 1, 300));
    setText("txtMixPasteNewAudio", std::clamp<qint32>(pastedLevel, 1, 300));
    setDescriptions();
    showTransformPage(pgMixPaste, "Mix Paste", back);
    if (!present())
        return false;
    // Limits the number to the range of qint16 before the cast, so that a large one cannot wrap
    // round to a negative level.
    originalLevel = qint16(std::clamp<qint32>(valueOf("txtMixPasteOriginal"), -32768, 32767));
    pastedLevel = qint16(std::clamp<qint32>(valueOf("txtMixPasteNewAudio"), -32768, 32767));
    return true;
}

bool frmFluvoEditTransform::DeleteSilence(qint32& threshold, qint32& attackMs, qint32& releaseMs, const QColor& back)
{
    // Negative times become 0 in the caller's own variables, and stay so even if the user cancels.
    // The threshold is clamped for display only.
    attackMs = std::max<qint32>(attackMs, 0);
    releaseMs = std::max<qint32>(releaseMs, 0);
    setText("txtSilenceThreshold", std::clamp<qint32>(threshold, 0, 100));
    setText("txtSilenceAttack", attackMs);
    setText("txtSilenceRelease", releaseMs);
    showTransformPage(pgDeleteSilence, "Delete Silence", back);
    if (!present())
        return false;
    threshold = valueOf("txtSilenceThreshold");
    attackMs = valueOf("txtSilenceAttack");
    releaseMs = valueOf("txtSilenceRelease");
    return true;
}

bool frmFluvoEditTransform::Compand(qint32& threshold, qint32& percentage, qint32& reactionMs, bool compress,
                                    const QColor& back)
{
    reactionMs = std::max<qint32>(reactionMs, 0);
    // Compressing and expanding share this page; the flag picks the two captions and the tab's
    // title and is not handed back.
    lblCompandPercentDesc->setText(CompandPercentCaption(compress));
    lblCompandThresholdDesc->setText(CompandThresholdCaption(compress));
    setText("txtCompandThreshold", std::clamp<qint32>(threshold, 0, 100));
    setText("txtCompandPercent", std::clamp<qint32>(percentage, 1, 100));
    setText("txtCompandReaction", reactionMs);
    showTransformPage(pgCompand, QString(compress ? "Compress" : "Expand") + " Audio", back);
    if (!present())
        return false;
    threshold = valueOf("txtCompandThreshold");
    percentage = valueOf("txtCompandPercent");
    reactionMs = valueOf("txtCompandReaction");
    return true;
}

bool frmFluvoEditTransform::Vibrato(qint32& strength, qint32& frequency, const QColor& back)
{
    setText("txtVibratoDepth", std::clamp<qint32>(strength, 1, 100));
    setText("txtVibratoFrequency", std::clamp<qint32>(frequency, 1, 99999));
    showTransformPage(pgVibrato, "Vibrato", back);
    if (!present())
        return false;
    strength = valueOf("txtVibratoDepth");
    frequency = valueOf("txtVibratoFrequency");
    return true;
}

bool frmFluvoEditTransform::PitchShift(qint32& rate, const QColor& back)
{
    // The range comes before the text, since the text moves the slider within whatever range it
    // has then. Should the new range itself move the slider and overwrite the box, the next line
    // puts the right number back.
    mSliders.value("sldPitchRate")->setRange(1, 200);
    setText("txtPitchRate", std::clamp<qint32>(rate, 1, 200));
    showTransformPage(pgPitch, "Pitch", back);
    if (!present())
        return false;
    rate = valueOf("txtPitchRate");
    return true;
}

bool frmFluvoEditTransform::Flanger(qint32& effectLevel, qint32& repeatLevel, qint32& delayRate, qint32& sweepDepth,
                                    qint32& sweepRate, bool chorus, const QColor& back)
{
    // The effect level and the delay rate start at 1, the other three at 0. Chorus uses the same
    // boxes and limits and differs in the title alone.
    setText("txtFlangeMix", std::clamp<qint32>(effectLevel, 1, 100));
    setText("txtFlangeRepeatLevel", std::clamp<qint32>(repeatLevel, 0, 100));
    setText("txtFlangeDelayRate", std::clamp<qint32>(delayRate, 1, 100));
    setText("txtFlangeSweepDepth", std::clamp<qint32>(sweepDepth, 0, 100));
    setText("txtFlangeSweepRate", std::clamp<qint32>(sweepRate, 0, 100));
    showTransformPage(pgFlanger, chorus ? "Chorus" : "Flanger", back);
    if (!present())
        return false;
    effectLevel = valueOf("txtFlangeMix");
    repeatLevel = valueOf("txtFlangeRepeatLevel");
    delayRate = valueOf("txtFlangeDelayRate");
    sweepDepth = valueOf("txtFlangeSweepDepth");
    sweepRate = valueOf("txtFlangeSweepRate");
    return true;
}

bool frmFluvoEditTransform::Delay(qint32& delayLevel, qint32& repeatLevel, qint32& delayMs, const QColor& back)
{
    setText("txtDelayMix", std::clamp<qint32>(delayLevel, 0, 100));
    setText("txtDelayRepeatLevel", std::clamp<qint32>(repeatLevel, 0, 100));
    setText("txtDelayTimems", std::clamp<qint32>(delayMs, 1, 10000));
    showTransformPage(pgDelay, "Delay", back);
    if (!present())
        return false;
    delayLevel = valueOf("txtDelayMix");
    repeatLevel = valueOf("txtDelayRepeatLevel");
    delayMs = valueOf("txtDelayTimems");
    return true;
}

// --- time stretch --------------------------------------------------------------------------

bool frmFluvoEditTransform::Stretch(float currentLength, float& newLength, bool& preservePitch, const QColor& back)
{
    const double upper = 4.0 * double(currentLength);
    // Keeps the length between 0.1 and four times the current one: 60 for a current length of 10
    // becomes 40. The lower limit is applied last, so it wins for very short audio: 0.02 allows
    // 0.08, which is raised to 0.1. The caller sees this even after a cancel.
    newLength = float(std::max(0.1, std::min(double(newLength), upper)));
    chkTimeStretchPreservePitch->setChecked(preservePitch);
    // The label comes before the new length, because changing that box runs cautionCheck, which
    // compares it with the label.
    lblStretchCurrentLength->setText(StretchPresets::NumberText(currentLength));
    txtStretchNewLength->setText(StretchPresets::NumberText(newLength));
    mPresets = StretchPresets::Load();
    fillPresetList();
    // Needed although the box may have run it already: setText sends no signal when the text is
    // unchanged, and setChecked does not send clicked.
    cautionCheck();
    showTransformPage(pgTimeStretch, "Time Stretch", back);
    if (!present())
        return false;
    newLength = float(cGeneralFunctions::Val(txtStretchNewLength->text()));
    preservePitch = chkTimeStretchPreservePitch->isChecked();
    return true;
}

void frmFluvoEditTransform::fillPresetList()
{
    listStretchPresets->clear();
    for (int i = 0; i < mPresets.size(); ++i) {
        auto* item = new QListWidgetItem(mPresets[i].Name, listStretchPresets);
        // Ties the row to its preset by index, so the list must be refilled after a removal.
        item->setData(Qt::UserRole, i);
    }
    // Starts with no preset chosen, which is why the delete button is switched off as well.
    listStretchPresets->setCurrentRow(-1);
    listStretchPresets->clearSelection();
    cmdStretchDeletePreset->setEnabled(false);
}

void frmFluvoEditTransform::presetClicked()
{
    QListWidgetItem* item = listStretchPresets->currentItem();
    const bool selected = item && item->isSelected();
    cmdStretchDeletePreset->setEnabled(selected);
    if (!selected)
        return;
    const int at = item->data(Qt::UserRole).toInt();
    // Guards the lookup in case the stored index no longer matches mPresets.
    if (at < 0 || at >= mPresets.size())
        return;
    // Choosing a preset fills in the length and the pitch choice but does not confirm the dialog;
    // the length is still checked at OK.
    txtStretchNewLength->setText(StretchPresets::NumberText(mPresets[at].Length));
    chkTimeStretchPreservePitch->setChecked(mPresets[at].PreservePitch);
    cautionCheck();
}

void frmFluvoEditTransform::addPreset()
{
    const double length = cGeneralFunctions::Val(txtStretchNewLength->text());
    if (length <= 0) {
        platform::Ui().MsgBox("You must enter a length to add a Preset", platform::vbAbortRetryIgnore,
                              cGeneralFunctions::AppTitle());
        return;
    }
    QString name;
    // A true result ends the addition here, with nothing added or saved.
    if (GoodInputBox("What do you want to call this Preset?", "Add Time Stretch Preset", QString(), 0, name, this, {},
                     true, modGoodInputBox::ButtonFaceColour()))
        return;
    bool silent = false;
    // A name that is not accepted comes back with a reason; silent means to stop without showing
    // it.
    const QString refusal = StretchPresets::NameRefusal(name, silent);
    if (!refusal.isEmpty()) {
        if (!silent)
            platform::Ui().MsgBox(refusal, platform::vbOKOnly | platform::vbExclamation, cGeneralFunctions::AppTitle());
        return;
    }
    mPresets.push_back({name.trimmed(), float(length), chkTimeStretchPreservePitch->isChecked()});
    auto* item = new QListWidgetItem(name, listStretchPresets);
    // The preset was appended just before, so its index is the new size less one and the indexes
    // of the other rows stay right.
    item->setData(Qt::UserRole, int(mPresets.size() - 1));
    StretchPresets::Save(mPresets);
}

void frmFluvoEditTransform::deletePreset()
{
    QListWidgetItem* item = listStretchPresets->currentItem();
    if (!item || !item->isSelected())
        return;
    const int at = item->data(Qt::UserRole).toInt();
    if (at < 0 || at >= mPresets.size())
        return;
    mPresets.removeAt(at);
    // Renumbers the rows: after removing index 0 of three, the remaining rows would still hold 1
    // and 2 instead of 0 and 1. It also clears the selection and disables the delete button.
    fillPresetList();
    StretchPresets::Save(mPresets);
}

// Turns the caution red when the pitch is to be preserved and the new length is more than 5
// percent away from the current one. At a current length of 100, 94 and 106 warn and 100 does not.
// Without the pitch option it stays in the normal colour.
void frmFluvoEditTransform::cautionCheck()
{
    const double current = cGeneralFunctions::Val(lblStretchCurrentLength->text());
    const double wanted = cGeneralFunctions::Val(txtStretchNewLength->text());
    const bool warn =
        chkTimeStretchPreservePitch->isChecked() && (wanted < current * 0.95 || wanted > current * 1.05);
    const QColor colour = warn ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::ButtonText);
    // The label's palette serves as the memory of the current state, so it is replaced only when
    // the colour really changes.
    if (CautionColour() != colour) {
        QPalette p = lblTimeStretchCaution->palette();
        p.setColor(QPalette::WindowText, colour);
        lblTimeStretchCaution->setPalette(p);
    }
}

// --- one entry for every kind ----------------------------------------------------------------

bool frmFluvoEditTransform::AskParameters(enTransformKind kind, std::vector<double>& values, bool& flag,
                                          const QColor& back, QWidget* owner)
{
    frmFluvoEditTransform w(owner);
    // A list that is too short counts as holding zeros, which the members then raise to their
    // lower limits where these are above 0.
    auto at = [&values](size_t i) -> double { return i < values.size() ? values[i] : 0.0; };
    // Rounds halves away from zero, so 2.5 becomes 3, and limits the result to the range of qint32
    // before the cast.
    auto whole = [&](size_t i) { return qint32(std::clamp(std::round(at(i)), -2147483648.0, 2147483647.0)); };
    bool ok = false;
    std::vector<double> out;
    switch (kind) {
    case tkNormalise: {
        qint32 a = whole(0);
        ok = w.Normalise(a, flag, back);
        out = {double(a)};
        break;
    }
    case tkRMSNormalise: {
        qint32 a = whole(0);
        ok = w.RMSNormalise(a, back);
        out = {double(a)};
        break;
    }
    case tkAmplify: {
        qint32 a = whole(0);
        ok = w.Amplify(a, back);
        out = {double(a)};
        break;
    }
    case tkMixPaste: {
        qint16 a = qint16(std::clamp(whole(0), -32768, 32767)), b = qint16(std::clamp(whole(1), -32768, 32767));
        ok = w.MixPaste(a, b, back);
        out = {double(a), double(b)};
        break;
    }
    case tkDeleteSilence: {
        qint32 a = whole(0), b = whole(1), c = whole(2);
        ok = w.DeleteSilence(a, b, c, back);
        out = {double(a), double(b), double(c)};
        break;
    }
    case tkStretch: {
        // The first value is the current length, which goes back unchanged; the second is the new
        // length.
        float n = float(at(1));
        ok = w.Stretch(float(at(0)), n, flag, back);
        out = {at(0), double(n)};
        break;
    }
    case tkCompand: {
        qint32 a = whole(0), b = whole(1), c = whole(2);
        ok = w.Compand(a, b, c, flag, back);
        out = {double(a), double(b), double(c)};
        break;
    }
    case tkVibrato: {
        qint32 a = whole(0), b = whole(1);
        ok = w.Vibrato(a, b, back);
        out = {double(a), double(b)};
        break;
    }
    case tkPitchShift: {
        qint32 a = whole(0);
        ok = w.PitchShift(a, back);
        out = {double(a)};
        break;
    }
    case tkFlanger: {
        // The order is effect level, repeat level, delay rate, sweep depth and sweep rate, the
        // same going in and coming out.
        qint32 a = whole(0), b = whole(1), c = whole(2), d = whole(3), e = whole(4);
        ok = w.Flanger(a, b, c, d, e, flag, back);
        out = {double(a), double(b), double(c), double(d), double(e)};
        break;
    }
    case tkDelay: {
        qint32 a = whole(0), b = whole(1), c = whole(2);
        ok = w.Delay(a, b, c, back);
        out = {double(a), double(b), double(c)};
        break;
    }
    }
    // The entry adjustments reach the caller even when cancelled, as the members' do.
    values = out;
    return ok;
}
