/*
 * Lets the user pick an audio format and turns the controls back into an IAudioFormat.
 * SelectFormat is the way in: it builds the dialog from the caller's format, presents it and, on
 * OK, reads ChosenFormat into that same object. The combo boxes carry their values as item data,
 * and for the kind of file this is an index into kKinds, which chosenKind reads for both the
 * enabling and the result. A Windows Media choice is then also matched to a profile.
 */
#include "breakfill/audio_import/frmSelectAudioFormat.h"

#include "breakfill/audio_import/frmSelectAudioFormatLayout.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QLabel>

namespace {

struct tyKind {
    const char* Name;
    qint32 Type, Tag;
};
// The tag tells the two WAV kinds apart and is not compared for the others. The first entry is
// also the fallback for a format that matches none.
constexpr tyKind kKinds[] = {{"PCM WAV", afcWAV, 1},    {"IMA ADPCM WAV", afcWAV, 17}, {"MP3", afcMP3, 0},
                             {"Ogg Vorbis", afcOggVorbis, 0}, {"MP2", afcMP2, 0},   {"WMA", afcWMA, 0}};
// Keep both lists ascending: an extra value is inserted before the first larger one.
constexpr qint32 kRates[] = {22050, 32000, 44100, 48000};
constexpr qint32 kBitRates[] = {64, 96, 128, 160, 192, 256, 320};

// An MP3 gives 2 whatever its tag, while a WAV must match by tag too: 17 gives 1, and a tag not
// listed falls back to 0, PCM WAV.
int kindOf(const IAudioFormat& f)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i].Type == f.FormatType() && (f.FormatType() != afcWAV || kKinds[i].Tag == f.FormatTag()))
            return i;
    return 0;
}

} // namespace

frmSelectAudioFormat::frmSelectAudioFormat(const IAudioFormat& format, QWidget* parent, qint32 allowedTypes)
    : QDialog(parent), mFormat(format)
{
    namespace L = frmSelectAudioFormatLayout;
    setObjectName("frmSelectAudioFormat");
    setWindowTitle("Select Audio Format");
    setFixedSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    auto label = [this](const char* name, const QString& caption) { (new QLabel(caption, this))->setObjectName(name); };
    label("lblFormatType", "Format:");
    label("lblSampleRate", "Sample Rate:");
    label("lblChannels", "Channels:");
    label("lblBitRate", "Bit Rate:");
    comboFormatType = new QComboBox(this);
    comboSampleRate = new QComboBox(this);
    comboChannels = new QComboBox(this);
    comboBitRate = new QComboBox(this);
    comboFormatType->setObjectName("comboFormatType");
    comboSampleRate->setObjectName("comboSampleRate");
    comboChannels->setObjectName("comboChannels");
    comboBitRate->setObjectName("comboBitRate");
    // The data is the index in kKinds, not the row, because the mask can leave kinds out: with
    // only MP3 allowed, row 0 holds 2.
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if ((kKinds[i].Type & allowedTypes) != 0)
            comboFormatType->addItem(kKinds[i].Name, i);
    for (qint32 r : kRates)
        comboSampleRate->addItem(QString::number(r) + " Hz", r);
    comboChannels->addItem("Mono", 1);
    comboChannels->addItem("Stereo", 2);
    for (qint32 b : kBitRates)
        comboBitRate->addItem(QString::number(b) + " kbit/s", b);
    // A rate or bit rate the lists do not hold is offered as it stands, in its place, so that OK
    // keeps the format shown rather than the first entry of a list.
    const auto offer = [](QComboBox* combo, qint32 value, const QString& text) {
        // Zero means no figure to offer, and a value already listed must not appear twice. A rate
        // of 37800, for example, goes in at 2, between 32000 and 44100.
        if (value <= 0 || combo->findData(value) >= 0)
            return;
        int at = 0;
        while (at < combo->count() && combo->itemData(at).toInt() < value)
            ++at;
        combo->insertItem(at, text, value);
    };
    offer(comboSampleRate, format.SampleRate(), QString::number(format.SampleRate()) + " Hz");
    if (format.FormatType() != afcWAV)
        offer(comboBitRate, format.BitRate(), QString::number(format.BitRate()) + " kbit/s");
    // findData gives -1 for a value that is not in the list, such as a kind the mask left out; max
    // turns that into the first row, so that something is selected.
    comboFormatType->setCurrentIndex(std::max(0, comboFormatType->findData(kindOf(format))));
    comboSampleRate->setCurrentIndex(std::max(0, comboSampleRate->findData(format.SampleRate())));
    comboChannels->setCurrentIndex(std::max(0, comboChannels->findData(format.Channels())));
    // A format with no bit rate, as ChosenFormat makes for WAV, starts at 128 in case the user
    // switches to a compressed kind.
    comboBitRate->setCurrentIndex(std::max(0, comboBitRate->findData(format.BitRate() > 0 ? format.BitRate() : 128)));
    cmdOK = new uHoverButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->SetCaption("Cancel");
    for (uHoverButton* b : {cmdOK, cmdCancel})
        DialogLook::SkinButton(b, *renderer);
    // Places refers to the controls by name, so they must all exist and have their object names by
    // now.
    DialogLook::Place(this, L::Places);
    // Connected after the first selections, so the enabling is set once, by the call at the end.
    connect(comboFormatType, &QComboBox::currentIndexChanged, this, &frmSelectAudioFormat::applyEnabling);
    connect(cmdOK, &uHoverButton::Click, this, &QDialog::accept);
    connect(cmdCancel, &uHoverButton::Click, this, &QDialog::reject);
    cmdOK->SetDefault(true);
    cmdCancel->SetCancel(true);
    applyEnabling();
}

int frmSelectAudioFormat::chosenKind() const
{
    // With no row selected the data is invalid and reads as 0, so the result is always a valid
    // index into kKinds.
    return std::clamp(comboFormatType->currentData().toInt(), 0, int(std::size(kKinds)) - 1);
}

void frmSelectAudioFormat::applyEnabling()
{
    const tyKind& k = kKinds[chosenKind()];
    // Only disabled, not cleared: the bit rate chosen is still there after a change to WAV and
    // back.
    comboBitRate->setEnabled(k.Type != afcWAV);
}

IAudioFormat frmSelectAudioFormat::ChosenFormat() const
{
    // Starting from the format passed in keeps whatever the controls do not cover.
    IAudioFormat f = mFormat;
    const tyKind& k = kKinds[chosenKind()];
    f.SetFormatType(k.Type);
    f.SetSampleRate(comboSampleRate->currentData().toInt());
    f.SetChannels(comboChannels->currentData().toInt());
    if (k.Type == afcWAV) {
        f.SetFormatTag(k.Tag);
        // IMA ADPCM stores 4 bits per sample; the PCM kind is fixed at 16.
        f.SetBitsPerSample(k.Tag == 17 ? 4 : 16);
        f.SetBitRate(0);
    } else {
        f.SetFormatTag(0);
        f.SetBitRate(comboBitRate->currentData().toInt());
    }
    return f;
}

bool frmSelectAudioFormat::SelectFormat(QWidget* owner, IAudioFormat& format, qint32 allowedTypes)
{
    frmSelectAudioFormat w(format, owner, allowedTypes);
    DialogPresenter::Present(w, true);
    if (w.result() != QDialog::Accepted)
        return false;
    // Reached only on OK, so a cancelled dialog leaves the caller's format untouched.
    format = w.ChosenFormat();
    if (format.FormatType() == afcWMA) {
        // Windows Media is written in one of its profiles: the one the figures ask for, else the
        // nearest, which the user is told of.
        qint32 bitRate = format.BitRate(), rate = format.SampleRate(), channels = format.Channels();
        format.ChooseWmaProfile(bitRate, rate, channels);
        // The dialog still holds what was asked for, so a difference in any one of the three
        // figures brings up the message. It only informs: the profile stands and the result is
        // still true.
        if (bitRate != w.ChosenFormat().BitRate() || rate != w.ChosenFormat().SampleRate() ||
            channels != w.ChosenFormat().Channels()) {
            const IAudioFormat asked = w.ChosenFormat();
            platform::Ui().MsgBox(QString("Windows Media has no profile of %1 kbit/s, %2 Hz, %3: the nearest, %4, is used")
                                      .arg(asked.BitRate())
                                      .arg(asked.SampleRate())
                                      .arg(asked.Channels() == 1 ? "mono" : "stereo")
                                      .arg(format.WmaProfileText()),
                                  platform::vbOKOnly | platform::vbInformation, QString());
        }
    }
    return true;
}
