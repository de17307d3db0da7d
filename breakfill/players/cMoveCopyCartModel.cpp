/*
 * Holds the choices of the move and copy window and carries them out. Source, Destination and the
 * choice are set first; Carry then keeps a second run out while carry makes the checks, asks, has
 * the audiowall move or copy, and tells the callback. Nothing in the audiowall changes until the
 * user has agreed or SkipConfirmation has waived the question. Success sets Tag and clears the
 * opener settings; after another outcome they stay, so a corrected attempt still reports to the
 * same callback.
 */
#include "breakfill/players/cMoveCopyCartModel.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QtGlobal>

namespace {

void say(const QString& text, int style)
{
    platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

bool inPlayer(const QString& cart)
{
    const auto& players = Globals().gPlayers;
    return players && players->IsCartInPlayer(cart);
}

} // namespace

// Resets the choice as well, so a SetChoice made earlier is lost.
void cMoveCopyCartModel::SetMoveMode(bool move)
{
    mMoveMode = move;
    mChoice = move ? mcMove : mcCopy;
}

bool cMoveCopyCartModel::CopyEnabled() const
{
    // An empty cart has no item in this store: a usable number is enough to copy into.
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio && audio->IsValidCartNumber(Destination.trimmed())
        && Tools4_Common::CanEditCart(Destination.trimmed(), false);
}

// A move also changes the source, so it needs the right to edit both carts.
bool cMoveCopyCartModel::MoveEnabled() const
{
    return CopyEnabled() && Tools4_Common::CanEditCart(Source.trimmed(), false);
}

bool cMoveCopyCartModel::FindNextEmptyCart()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return false;
    // The search starts one past the destination, so repeated calls step forward: 1200 searches
    // from 1201, and an empty destination, read as 0, from 1.
    const QString next = audio->NextFreeCart(QString::number(qint64(cGeneralFunctions::Val(Destination)) + 1), 0);
    if (cGeneralFunctions::Val(next) > 0) {
        Destination = next;
        return true;
    }
    return false;
}

bool cMoveCopyCartModel::FindNextPersonal()
{
    const QString cart = GetFreePersonalCart();
    if (cart.isEmpty())
        return false;
    Destination = cart;
    return true;
}

void cMoveCopyCartModel::ClearOpenerSettings()
{
    NotifyCallback = nullptr;
    NotifyDestinationOnly = false;
    SkipConfirmation = false;
}

qint32 cMoveCopyCartModel::WaveformColour(float red, float green, float blue)
{
    auto part = [](double v) { return qBound(0, qint32(cGeneralFunctions::RoundHalfEven(v)), 255); };
    // Red goes in the low byte, green in the next and blue above it. Factors of 1 give 124, 118
    // and 207; a red factor of 3 gives 372 and is held at 255, as a larger part would spill into
    // green.
    return part(red * 124.0) | (part(green * 118.0) << 8) | (part(blue * 207.0) << 16);
}

cMoveCopyCartModel::enOutcome cMoveCopyCartModel::Carry()
{
    // A message box or a long copy lets events run; a second OK must not start another.
    if (mBusy)
        return mcoBusy;
    mBusy = true;
    // The flag is handled around this call so that none of the early returns in carry can leave
    // the model busy.
    const enOutcome outcome = carry();
    mBusy = false;
    return outcome;
}

cMoveCopyCartModel::enOutcome cMoveCopyCartModel::carry()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return mcoRefused;
    const QString source = Source.trimmed();
    const QString destination = Destination.trimmed();
    const QString range = audio->FirstCart({}).trimmed() + " to " + audio->LastCart({}).trimmed();
    if (!audio->IsValidCartNumber(source)) {
        say("The Original Cart must be from " + range, platform::vbExclamation);
        return mcoRefused;
    }
    if (!audio->IsValidCartNumber(destination)) {
        say("The Destination Cart must be from " + range, platform::vbExclamation);
        return mcoRefused;
    }
    // Reported without a message of its own; the outcome tells the caller that a choice is wanted.
    if (mChoice == mcNone)
        return mcoNoChoice;
    if (!Tools4_Common::CanEditCart(destination, true))
        return mcoRefused;
    if (Globals().gPlayers) {
        // A copy only reads the source, so that cart may be in a player; the destination may not
        // in either case, as its contents are about to be replaced.
        if (mChoice == mcMove && inPlayer(source)) {
            say("The Original Cart is currently in a player - you must wait for it to finish before it can be moved",
                platform::vbExclamation);
            return mcoRefused;
        }
        if (inPlayer(destination)) {
            say("The Destination Cart is currently in a player - you must wait for it to finish before it can be "
                "overwritten",
                platform::vbExclamation);
            return mcoRefused;
        }
    }
    // Compared as numbers, so "0123" and "123" are the same cart.
    if (cGeneralFunctions::Val(source) == cGeneralFunctions::Val(destination)) {
        say("You cannot copy an item onto itself", platform::vbInformation);
        return mcoRefused;
    }
    const QString description = "Cart " + source + " to Cart " + destination;
    QString question;
    if (mChoice == mcCopy) {
        question = "Do you definitely want to COPY \n" + description;
    } else {
        if (!Tools4_Common::CanEditCart(source, true))
            return mcoRefused;
        question = "Do you definitely want to MOVE \n" + description;
    }
    if (!SkipConfirmation
        && platform::Ui().MsgBox(question, platform::vbYesNo | platform::vbQuestion, cGeneralFunctions::AppTitle())
               != platform::vbYes)
        return mcoRefused;
    platform::Ui().SetWaitCursor(true);
    const bool ok = mChoice == mcMove ? audio->MoveCart(source, destination) : audio->CopyCart(source, destination);
    platform::Ui().SetWaitCursor(false);
    if (!ok)
        return mcoFailed;
    Tag = destination;
    // Must come before ClearOpenerSettings, which drops the callback. A move reports the source
    // and then the destination, a copy the destination alone, both with reason 2;
    // NotifyDestinationOnly makes it one call with reason 0.
    if (NotifyCallback) {
        if (NotifyDestinationOnly) {
            NotifyCallback->Callback(0, destination, QString());
        } else {
            if (mChoice == mcMove)
                NotifyCallback->Callback(2, source, QString());
            NotifyCallback->Callback(2, destination, QString());
        }
    }
    ClearOpenerSettings();
    return mcoDone;
}
