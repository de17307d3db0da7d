// The import wizard's page rules: what may leave a page and where it goes, closing, the
// online store and the stored page choices.
#include "breakfill/audio_import/ImportAudioWizard.h"

#include "services/modCommandLine.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

int say(const QString& text, int style)
{
    return platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

bool anyChecked(const cImportList& list)
{
    for (const auto& r : list.Rows())
        if (r.Checked)
            return true;
    return false;
}

} // namespace

double cImportAudioWizard::NumericValue(const QString& Text)
{
    return cGeneralFunctions::Val(Text);
}

// Nothing is written while mbLoading is set or before there is a User, so filling the pages from
// stored choices cannot write those choices back. An unchanged value is not saved again.
void cImportAudioWizard::StoreOption(const QString& Key, const QString& Value)
{
    if (mbLoading || !User)
        return;
    // The marker starts with a control character, so no ordinary choice equals it. It tells a key
    // that was never stored from one stored as empty: an empty Value for a new key is compared
    // with the marker, differs, and is saved.
    const QString marker = QStringLiteral("\x01unset");
    if (User->ReadSetting(Key, marker) == Value)
        return;
    User->SaveSetting(Key, Value, "");
}

// Returns true only when the address passed the checks and OpenUrl reported success. A refused
// address is reported to the user, while a failed OpenUrl is told only through the result.
bool cImportAudioWizard::OpenOnlineAudioStore()
{
    const QUrl url(OnlineStoreServer + "/onlineaudiostore/default.aspx?VmqUID=" + CustomerID);
    // Only http and https with a host get through, so a file path or another scheme in
    // OnlineStoreServer never reaches OpenUrl. A server given without its scheme is refused too.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        say("The Online Store's address '" + OnlineStoreServer + "' is not a web address", platform::vbExclamation);
        return false;
    }
    platform::Ui().SetWaitCursor(true);
    const bool ok = platform::Ui().OpenUrl(url);
    platform::Ui().SetWaitCursor(false);
    return ok;
}

// Returns whether the wizard may leave Current. Next arrives holding the caller's proposed page
// and is overwritten only where the rules lead elsewhere, so a branch that leaves it alone accepts
// the proposal. Direction 0 is forward and any other value is treated as back; the checks on the
// user's input apply to forward moves only.
bool cImportAudioWizard::PageChanging(qint32 Current, qint32& Next, qint32 Direction)
{
    const bool forward = Direction == 0;
    // Picks the page after files or CD tracks. Without skipping it is the carts page. With
    // skipping the summary is built at once, and its result decides between going straight to the
    // import and stopping at the summary.
    auto skipTo = [&](bool skip) {
        if (!skip) {
            Next = PageCarts;
            return;
        }
        Next = BuildImportSummary(false) ? PageImporting : PageSummary;
    };
    switch (Current) {
    case PageSource:
        if (!forward)
            return true;
        if (optImportFiles)
            Next = PageFiles;
        else if (optRipCD)
            Next = PageCD;
        else if (optUseDownloadService) {
            // The store opens outside the wizard, so the wizard stays on this page whether or not
            // the address could be opened.
            OpenOnlineAudioStore();
            return false;
        } else {
            say("You must select the type of Audio to Import!", platform::vbExclamation);
            return false;
        }
        return true;
    case PageFiles:
        if (!forward) {
            Next = PageSource;
            return true;
        }
        if (!anyChecked(lvwFiles)) {
            say("You must select at least one file to be imported", platform::vbExclamation);
            return false;
        }
        skipTo(chkFileSkipSteps);
        return true;
    case PageCD:
        if (!forward) {
            Next = PageSource;
            return true;
        }
        if (!anyChecked(lvwCDTracks)) {
            say("You must select at least one track to be 'ripped'", platform::vbExclamation);
            return false;
        }
        // The cart offset is turned off for a CD before skipTo runs, because skipTo may build the
        // summary straight away from the current options.
        chkHDRefOffset = false;
        skipTo(chkCDSkipSteps);
        return true;
    case PageCarts:
        if (!forward) {
            // Back returns to the page the audio was chosen on. If neither files nor CD is the
            // source, the proposed page stands.
            Next = optImportFiles ? PageFiles : optRipCD ? PageCD : Next;
            return true;
        }
        if (HDRefs == AssignHDRefs && txtInitialHDRef.trimmed().isEmpty()) {
            say("You must enter the first Cart Number to import into", platform::vbExclamation);
            return false;
        }
        // The offset matters only when cart numbers are not assigned from a first number. Just 0
        // is refused, so a negative amount such as -100 passes and subtracts.
        if (chkHDRefOffset && HDRefs != AssignHDRefs && NumericValue(txtHDOffset) == 0) {
            say("You must enter an amount to add or subtract from the cart number", platform::vbExclamation);
            return false;
        }
        return true;
    case PageFormat:
        if (!forward)
            return true;
        if (optRipCD && AudioFormatChoice == AudioFormatLeave) {
            say("You cannot 'Import the audio in it's current format' when ripping from cd", platform::vbExclamation);
            return false;
        }
        // This is a notice and not a refusal: the move goes on to the crop check below. The loop
        // stops at the first zip, so several transport files still give one message.
        if (optImportFiles && AudioFormatChoice != AudioFormatLeave) {
            for (const auto& r : lvwFiles.Rows()) {
                if (QFileInfo(r.Cell("FILENAME")).suffix().compare("zip", Qt::CaseInsensitive) == 0) {
                    say("Audio imported from Transport Files cannot be converted and will be left in it's original format",
                        platform::vbInformation);
                    break;
                }
            }
        }
        if (chkFileAutoCrop && chkFileAutoTop) {
            say("You cannot automatically trim silence from the start of the Audio Files as well as crop using Trim Points",
                platform::vbExclamation);
            return false;
        }
        return true;
    case PageSummary:
    case PageImporting:
        if (forward) {
            // The question is asked on leaving the summary only; going forward from the importing
            // page passes without it.
            if (Current == PageSummary &&
                say("Are you sure you want to import this audio?", platform::vbYesNo | platform::vbQuestion) !=
                    platform::vbYes)
                return false;
            return true;
        }
        // Going back undoes a skip: when the steps between were skipped on the way here, back
        // leads to the page where the skip was chosen. Otherwise the proposed page stands.
        if (optImportFiles && chkFileSkipSteps)
            Next = PageFiles;
        else if (optRipCD && chkCDSkipSteps)
            Next = PageCD;
        return true;
    default:
        return true;
    }
}

// Returns true when the wizard may close, and sets mbClosing only then, so answering No leaves the
// state as it was. Once Finished() holds, the request is turned down without a question.
bool cImportAudioWizard::FinishRequested(qint32 CurrentPage)
{
    if (Finished())
        return false;
    // From page 8 on no question is asked. No is the default button, so pressing Enter by reflex
    // keeps the wizard open.
    if (CurrentPage < 8 &&
        say("Are you sure you want to close the Import Audio Wizard?",
            platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2) != platform::vbYes)
        return false;
    mbClosing = true;
    return true;
}

// --- selecting files ---------------------------------------------------------------------------

bool cImportAudioWizard::SelectFiles(SelectRule Rule)
{
    // The rules set the highlight (Selected) and leave the ticks alone. False is returned only
    // when the user cancels the offset question, which comes before the sort and any change to the
    // rows.
    auto& rows = lvwFiles.Rows();
    const bool sorts = Rule == SelectSameCutID || Rule == SelectSameCutIDNewest || Rule == SelectSameCutIDOldest ||
                       Rule == SelectNumericCutID || Rule == SelectNumericCutIDExistingCarts ||
                       Rule == SelectNumericCutIDOlderCarts;
    const bool cartRule = Rule == SelectNumericCutIDExistingCarts || Rule == SelectNumericCutIDOlderCarts;
    qint64 offset = 0;
    if (cartRule && chkHDRefOffset && NumericValue(txtHDOffset) != 0) {
        const int a = say("You have turned on the option to add or subtract an amount from the Cart Number.\n\n"
                          "Do you want to use this setting when checking for existing carts?",
                          platform::vbYesNoCancel | platform::vbQuestion);
        if (a == platform::vbCancel)
            return false;
        // The amount is rounded to a whole number because cart numbers are whole; under the
        // default rounding mode a half goes to the even neighbour, so 2.5 gives 2. Answering No
        // leaves the offset at 0.
        if (a == platform::vbYes)
            offset = static_cast<qint64>(std::nearbyint(NumericValue(txtHDOffset)));
    }
    if (sorts) {
        // The sort is stable, so rows with equal keys keep their order. It must come before the
        // loop below, which keeps pointers to rows that a later sort would leave pointing at other
        // files.
        std::stable_sort(rows.begin(), rows.end(), [](const tyImportRow& a, const tyImportRow& b) {
            return a.Cell("CUTIDSORT") < b.Cell("CUTIDSORT");
        });
        // The list stays sorted on the cut ID's sort key, so its heading reverses it next.
        FilesSort = {true, FilesCutIDSortColumn, false};
    }
    // The cart number to look up: the cut ID's numeric value plus the offset. With an offset of
    // 1000, cut ID 0123 gives cart 1123.
    auto cartOf = [&](const tyImportRow& r) {
        return QString::number(static_cast<qint64>(NumericValue(r.Cell("CUTID"))) + offset);
    };
    // Maps a cut ID, trimmed and in upper case, to the row that stands for its group so far. The
    // pointers stay valid because no row is added or removed during the loop.
    QMap<QString, tyImportRow*> groups;
    for (auto& r : rows) {
        switch (Rule) {
        case SelectAll:
            r.Selected = true;
            break;
        case SelectInvert:
            r.Selected = !r.Selected;
            break;
        case SelectCutID:
            r.Selected = !r.Cell("CUTID").trimmed().isEmpty();
            break;
        case SelectNumericCutID:
            r.Selected = mAudio.IsValidCartNumber(r.Cell("CUTID"));
            break;
        case SelectNumericCutIDExistingCarts: {
            auto item = mAudio.HardDiskItem(cartOf(r), 3);
            // A cart whose item has no length does not count as existing.
            r.Selected = item && item->Length() > 0;
            break;
        }
        case SelectNumericCutIDOlderCarts: {
            auto item = mAudio.HardDiskItem(cartOf(r), 3);
            // The row stays unselected when there is no cart item, no audio file for it, or either
            // file is gone from disk.
            r.Selected = false;
            if (item && item->HasAudioFile()) {
                const QFileInfo cartFile(item->AudioFileName());
                const QFileInfo source(GetCommandLineParameterEx(r.Text, "FileName", "=", true, " ", true));
                r.Selected = cartFile.exists() && source.exists() && cartFile.lastModified() > source.lastModified();
            }
            break;
        }
        case SelectSameCutID:
        case SelectSameCutIDNewest:
        case SelectSameCutIDOldest: {
            r.Selected = false;
            const QString key = r.Cell("CUTID").trimmed().toUpper();
            if (key.isEmpty())
                break;
            tyImportRow* rep = groups.value(key);
            if (!rep) {
                // The first row of a group is only remembered. A cut ID that occurs once therefore
                // ends unselected under all three rules.
                groups.insert(key, &r);
                break;
            }
            if (Rule == SelectSameCutID) {
                r.Selected = rep->Selected = true;
                break;
            }
            // The cells are compared as text, so their format has to sort in time order. For
            // newest, cells 1, 3, 2 go like this: the second row replaces the first, the third is
            // not better, and only the second stays selected. On a tie the earlier row wins.
            const QString mine = r.Cell("LASTMODIFIED"), theirs = rep->Cell("LASTMODIFIED");
            const bool better = Rule == SelectSameCutIDNewest ? mine > theirs : mine < theirs;
            if (better) {
                rep->Selected = false;
                r.Selected = true;
                groups.insert(key, &r);
            } else {
                rep->Selected = true;
            }
            break;
        }
        }
    }
    // Counted afresh from the rows, since a group rule can unselect a row it selected earlier in
    // the loop.
    mlSelectedCount = 0;
    for (const auto& r : rows)
        mlSelectedCount += r.Selected ? 1 : 0;
    CountList(lvwFiles);
    return true;
}
