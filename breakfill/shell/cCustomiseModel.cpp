/*
 * Edits one user's colours, language and page options, and puts them into that user's directory
 * entry only on a save or a confirmed reset. The constructor fills the private renderer and the
 * option fields. The scheme and colour choices then change just that renderer, and the language
 * choice just the held code. Save and ResetPreferences set the new values on the entry, write
 * three colours through writeColours, and end in saveAndAnnounce, which sends the change notices
 * after the directory has stored the entry.
 */
#include "breakfill/shell/cCustomiseModel.h"

#include "services/LocalisationFN.h"
#include "breakfill/shell/ColourPreferences.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

using namespace platform;

namespace {

// Resolved to RGB first, since an OLE colour may name a system colour instead of holding its
// parts.
QColor toColour(qint32 oleColour)
{
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(oleColour)));
}

// Red goes in the lowest byte, the OLE order: red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023. Alpha is dropped.
qint32 fromColour(const QColor& c)
{
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

} // namespace

const std::array<cCustomiseModel::tyScheme, 11>& cCustomiseModel::Schemes()
{
    // UseScheme picks from this table by position, so moving a row changes what a menu entry
    // applies.
    static const std::array<tyScheme, 11> schemes{{
        {"Silver", gcpSilver},
        {"Blue", gcpBlue},
        {"Grey", gcpGrey},
        {"Strawberries and Cream", gcpStrawberries},
        {"Banana", gcpBanana},
        {"Green Leaf", gcpGreenLeaf},
        {"Oatmeal", gcpOatmeal},
        {"Chocolate", gcpChocolate},
        {"Marine", gcpMarine},
        {"Gun Metal", gcpGunMetal},
        {"Corvane v2", gcpCorvanev2},
    }};
    return schemes;
}

cCustomiseModel::cCustomiseModel(IDirectory* directory, std::shared_ptr<IDirectoryEntry> user,
                                 std::shared_ptr<cGraphicsRenderer> shared, std::shared_ptr<cGraphicsRenderer> local)
    : mDirectory(directory), mUser(std::move(user)), mLocal(std::move(local))
{
    // Without a shared renderer the private one keeps the colours it came with, and the user's
    // stored colours are not read.
    if (shared) {
        // The user's stored colours where there are any, so OK without a change keeps them.
        const auto colour = [this](const char* name, qint64 shown) {
            return mUser ? ColourPreferences::Read(*mUser, name, shown) : shown;
        };
        mLocal->SetToColour(qint32(colour(ColourPreferences::BackColour, shared->MainColour())));
        mLocal->SetTextColour(OLE_COLOR(colour(ColourPreferences::TextColour, qint64(shared->TextColour()))));
        mLocal->SetInnerTextColour(
            OLE_COLOR(colour(ColourPreferences::InnerTextColour, qint64(shared->InnerTextColour()))));
    }
    // With no user the language stays 0 and the options keep the defaults given in the class.
    if (mUser) {
        mLanguage = mUser->LanguageCode();
        SearchWholeWords = mUser->SearchWholeWords();
        SearchMatchCase = mUser->SearchMatchCase();
        EditorDisplayDescriptions = mUser->Preferences().EditorDisplayDescriptions();
    }
}

void cCustomiseModel::UseScheme(int entry)
{
    // Entries count from 1 and the table from 0: entry 11 takes element 10, while 0 or 12 changes
    // nothing.
    if (entry < 1 || entry > int(Schemes().size()))
        return;
    mLocal->UsePresetFactors(Schemes()[entry - 1].Preset);
}

bool cCustomiseModel::chooseColour(qint32 start, qint32& chosen)
{
    const std::optional<QColor> picked = Ui().ChooseColour(toColour(start), QString());
    // An empty result or an invalid colour counts as no choice, and chosen is then left unwritten.
    if (!picked || !picked->isValid())
        return false;
    chosen = fromColour(*picked);
    return true;
}

bool cCustomiseModel::ChooseBackColour()
{
    qint32 c = 0;
    // True means that a colour was picked and applied, even if it equals the one before.
    if (!chooseColour(mLocal->MainColour(), c))
        return false;
    mLocal->SetToColour(c);
    return true;
}

bool cCustomiseModel::ChooseTextColour()
{
    qint32 c = 0;
    if (!chooseColour(qint32(mLocal->TextColour()), c))
        return false;
    mLocal->SetTextColour(OLE_COLOR(c));
    return true;
}

bool cCustomiseModel::ChooseInnerTextColour()
{
    qint32 c = 0;
    if (!chooseColour(qint32(mLocal->InnerTextColour()), c))
        return false;
    mLocal->SetInnerTextColour(OLE_COLOR(c));
    return true;
}

bool cCustomiseModel::ChooseLanguage(QWidget* owner)
{
    const auto& languages = LocalisationFN::LoadedLanguages();
    modGoodInputBox::StringArray names;
    // The names are numbered from 1, as the index from FindLanguageIndex is below.
    names.LowerBound = 1;
    for (const tyLanguage& l : languages)
        names.Values << l.Name;
    const qint16 current = LocalisationFN::FindLanguageIndex(mLanguage);
    // With three languages, index 3 reads element 2; index 0 or 4 leaves the selection empty, so
    // an unknown code never reads outside the list.
    const QString selected = current >= 1 && current <= qint16(languages.size()) ? languages[current - 1].Name : QString();
    QString answer;
    // A true result means that no choice was made, so the language stays as it was.
    if (GoodSortedListBox("Select the language to use:", names, selected, answer, "Select Language", owner, true,
                          modGoodInputBox::ButtonFaceColour(), nullptr, false))
        return false;
    // The list box gives back a name, so the code is found by matching it; of two equal names the
    // first wins.
    for (const tyLanguage& l : languages) {
        if (l.Name == answer) {
            // Compared before the assignment, which would otherwise make the two equal.
            const bool changed = l.CountryCode != mLanguage;
            mLanguage = l.CountryCode;
            return changed;
        }
    }
    return false;
}

// Needs a user: both callers test mUser first. The renderer is a parameter so that a reset can
// write default colours without touching the private one.
void cCustomiseModel::writeColours(const cGraphicsRenderer& from)
{
    // Written without a change notice each; one notice follows for all of them.
    mUser->WriteUserSetting(QString(), ColourPreferences::BackColour, QString::number(from.MainColour()));
    mUser->WriteUserSetting(QString(), ColourPreferences::TextColour, QString::number(qint64(from.TextColour())));
    mUser->WriteUserSetting(QString(), ColourPreferences::InnerTextColour,
                            QString::number(qint64(from.InnerTextColour())));
}

bool cCustomiseModel::saveAndAnnounce(qint32 kinds)
{
    // A missing directory is handled like a failed save. The notices come after this test, so
    // listeners hear nothing of a change that was not stored.
    if (!mDirectory || !mDirectory->SaveEntry(mUser->Reference(), *mUser, true, false)) {
        Ui().MsgBox(SaveFailed, vbExclamation, QString());
        return false;
    }
    emit mUser->PreferencesChanged(kinds, QString());
    emit mDirectory->PreferencesChanged(mUser.get(), kinds, QString());
    return true;
}

qint32 cCustomiseModel::Save()
{
    if (!mUser)
        return 0;
    Ui().SetWaitCursor(true);
    mUser->SetSearchWholeWords(SearchWholeWords);
    mUser->SetSearchMatchCase(SearchMatchCase);
    mUser->WriteUserSetting(QString(), "EditorDisplayDescriptions", EditorDisplayDescriptions ? "1" : "0");
    bool languageChanged = false;
    // Compared first, so that the language kind is announced only for a real change.
    if (mUser->LanguageCode() != mLanguage) {
        mUser->SetLanguageCode(mLanguage);
        languageChanged = true;
    }
    writeColours(*mLocal);
    const qint32 kinds = IDirectoryEntry::pckOther | IDirectoryEntry::pckColours |
                         (languageChanged ? IDirectoryEntry::pckLanguage : 0);
    // The result is held so that the wait cursor is taken off after a failure too.
    const bool saved = saveAndAnnounce(kinds);
    Ui().SetWaitCursor(false);
    return saved ? kinds : 0;
}

bool cCustomiseModel::ResetPreferences()
{
    const QString tail = QString("\n\n") + ResetWarning;
    // The second button, No, is the default, so pressing Enter alone cannot confirm a reset.
    const int style = vbYesNo | vbQuestion | vbDefaultButton2;
    if (Ui().MsgBox(ResetQuestion1 + tail, style, QString()) != vbYes)
        return false;
    if (Ui().MsgBox(ResetQuestion2 + tail, style, QString()) != vbYes)
        return false;
    if (!mUser)
        return false;
    cGraphicsRenderer defaults;
    defaults.UsePresetFactors(ColourPreferences::DefaultPreset);
    writeColours(defaults);
    mUser->SetSearchWholeWords(false);
    mUser->SetSearchMatchCase(false);
    mUser->WriteUserSetting(QString(), "EditorDisplayDescriptions", "1");
    mUser->SetLanguageCode(0);
    // All three kinds are announced without comparing old and new values, unlike in Save.
    return saveAndAnnounce(IDirectoryEntry::pckLanguage | IDirectoryEntry::pckOther | IDirectoryEntry::pckColours);
}
