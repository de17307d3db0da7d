/*
 * Keeps a list of clips, shows a button for each, plays them through the shared players and can
 * mix them into one file. The list is the master: RefreshDisplay creates missing buttons and
 * captions them by position, so button n stands for clip n. AddItem changes only the list, so a
 * caller must follow it with RefreshDisplay or EndUpdate before the new clip appears.
 */
#include "breakfill/players/uPad.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audio/PcmPlayback.h"
#include "platform/audioedit/AudioDsp.h"
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace {
constexpr qint32 kMargin = 60, kGap = 60, kButtonHeight = 840;
}

uPad::uPad(QWidget* parent) : QWidget(parent)
{
    setObjectName("ctlPad");
    cmdAdd = new uHoverButton(this);
    cmdAdd->setObjectName("cmdAdd");
    cmdAdd->SetCaption("Add...");
    connect(cmdAdd, &uHoverButton::Click, this, [this] {
        QString cart;
        // The choice waits for the user; the program may close meanwhile, and the pad with it.
        const QPointer<uPad> self(this);
        // The answer comes back through the reference, so the host must be connected directly and
        // fill it before emit returns. An empty answer adds nothing.
        emit CartRequest(cart);
        if (!self)
            return;
        // Without replace, choosing a cart that is already on the pad adds it a second time.
        if (!cart.isEmpty() && mAudio)
            AddItem(mAudio->HardDiskItem(cart, 3), false);
        RefreshDisplay();
    });
}

void uPad::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer)
{
    mRenderer = std::move(renderer);
    RefreshDisplay();
}

void uPad::AddItem(std::shared_ptr<IHardDiskItem> item, bool replace)
{
    if (!item)
        return;
    if (replace) {
        // The first clip with the same reference is swapped where it stands, so its button keeps
        // its place. Without a match the item is appended below.
        for (auto& existing : mItems) {
            if (existing->ItemReference() == item->ItemReference()) {
                existing = std::move(item);
                return;
            }
        }
    }
    mItems.push_back(std::move(item));
}

std::shared_ptr<IHardDiskItem> uPad::Item(qint32 index) const
{
    // Indexes count from 1, and one outside the list gives null, which PlayItem turns into false.
    return index >= 1 && index <= ItemCount() ? mItems[size_t(index - 1)] : nullptr;
}

bool uPad::PlayItem(qint32 index)
{
    const auto item = Item(index);
    if (!item || !mPlayers)
        return false;
    // The first idle player, as every window's Play: a cart it cannot take is said there.
    return mPlayers->PlayItem(item);
}

bool uPad::ExportMixDown(const QString& fileName, const IAudioFormat& format, bool) const
{
    qint32 rate = format.SampleRate(), channels = format.Channels();
    // The sums are 32 bits wide so that 16-bit samples can add up without wrapping. Two samples of
    // 30000 make 60000 here and are cut to 32767 only when the output is written.
    std::vector<qint32> sum;
    for (const auto& item : mItems) {
        platform::PcmWave wave;
        QString why;
        // A clip that cannot be decoded is left out and the mix goes on with the others.
        if (!item || !platform::DecodeAudioFile(item->AudioFileName(), wave, why))
            continue;
        // If either value is missing, both come from the first clip that decodes, and later clips
        // are converted to them.
        if (rate <= 0 || channels <= 0) {
            rate = wave.SampleRate;
            channels = wave.Channels;
        }
        const auto* p = reinterpret_cast<const qint16*>(wave.Samples.constData());
        // The sample buffer is counted in bytes, so half its size is the number of 16-bit samples.
        const std::vector<qint16> clip = platform::dsp::Convert(std::span<const qint16>(p, size_t(wave.Samples.size() / 2)),
                                                                wave.SampleRate, wave.Channels, rate, channels);
        // The mix grows to the longest clip so far. The added places start at zero, so shorter
        // clips simply end in silence.
        if (clip.size() > sum.size())
            sum.resize(clip.size(), 0);
        for (size_t i = 0; i < clip.size(); ++i)
            sum[i] += clip[i];
    }
    if (sum.empty() || rate <= 0 || channels <= 0)
        return false;
    platform::PcmWave out;
    out.SampleRate = rate;
    out.Channels = qint16(channels);
    out.Samples.resize(qsizetype(sum.size() * 2));
    auto* o = reinterpret_cast<qint16*>(out.Samples.data());
    for (size_t i = 0; i < sum.size(); ++i)
        o[i] = qint16(std::clamp(sum[i], -32768, 32767));
    return out.Write(fileName);
}

void uPad::RefreshDisplay()
{
    // Each button captures its own fixed number and looks the clip up at the click, so a replaced
    // clip plays without a new connection.
    while (cmdClip.size() < mItems.size()) {
        auto* b = new uHoverButton(this);
        const int index = int(cmdClip.size()) + 1;
        b->setObjectName(QString("cmdClip_%1").arg(index));
        connect(b, &uHoverButton::Click, this, [this, index] { PlayItem(index); });
        cmdClip.push_back(b);
    }
    for (size_t i = 0; i < cmdClip.size(); ++i) {
        uHoverButton* b = cmdClip[i];
        if (i < mItems.size()) {
            const auto& item = mItems[i];
            b->SetCaption(item->ItemReference() + " " + item->ItemTitle());
            b->setToolTip(item->ItemTitle());
            if (mRenderer)
                DialogLook::SkinButton(b, *mRenderer);
            // A child widget created after its parent is already visible stays hidden until it is
            // shown explicitly.
            b->show();
        } else {
            b->hide();
        }
    }
    if (mRenderer)
        DialogLook::SkinButton(cmdAdd, *mRenderer);
    layOut();
}

void uPad::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void uPad::layOut()
{
    const qint32 width = Twips::FromPixelsX(this->width());
    const qint32 column = qMax(300, (width - 2 * kMargin - (Columns - 1) * kGap) / Columns);
    cmdAdd->setGeometry(Twips::Rect(kMargin, kMargin, column, kButtonHeight));
    for (size_t i = 0; i < cmdClip.size(); ++i) {
        // Slot 0 belongs to the Add button, so clip i takes slot i + 1. With three columns the
        // third clip (i = 2) gets slot 3, which is row 1, column 0.
        const qint32 slot = qint32(i) + 1;
        const qint32 row = slot / Columns, col = slot % Columns;
        cmdClip[i]->setGeometry(Twips::Rect(kMargin + col * (column + kGap), kMargin + row * (kButtonHeight + kGap),
                                            column, kButtonHeight));
    }
}
