// The import wizard's search of the audiowall for carts that resemble the rows to import.
#include "breakfill/audio_import/ImportAudioWizard.h"

#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

int say(const QString& text, int style)
{
    return platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

// The row text's test against cart fields: skipped (no match) for an empty text.
bool fieldsMatch(const QString& rowText, std::initializer_list<QString> cartFields)
{
    // Every string contains the empty string, so without this test a row with no artist would
    // match any cart that has one.
    if (rowText.trimmed().isEmpty())
        return false;
    // Spaces in the coded text become wildcards: codes "A B" give "*A*B*". The codes must occur in
    // the field in that order, but other text may stand before, between or after them.
    const QString pattern = "*" + cGeneralFunctions::SoundexText(rowText, true).replace(' ', '*') + "*";
    for (const QString& field : cartFields)
        if (cImportAudioWizard::MatchSearchText(field, rowText, pattern))
            return true;
    return false;
}

} // namespace

// Tries a plain search first and the sound-alike pattern second. The cart's field must contain the
// row's text, not the reverse: a row "Love" is found in "Lovely Day", while a row "Lovely Day" is
// not found in "Love" by the plain search. An empty pattern leaves only the plain search.
bool cImportAudioWizard::MatchSearchText(const QString& ItemText, const QString& SearchText,
                                         const QString& SoundexPattern)
{
    if (ItemText.isEmpty())
        return false;
    if (ItemText.contains(SearchText, Qt::CaseInsensitive))
        return true;
    return !SoundexPattern.isEmpty() && cGeneralFunctions::Like(cGeneralFunctions::SoundexText(ItemText, true),
                                                                SoundexPattern);
}

// Starts a search, or stops the one running. The walk calls DoEvents, so a second click can arrive
// as a nested call while the first is still on the stack. Index picks which of two sets of display
// state is used, whereas the list searched depends on optImportFiles and optRipCD.
void cImportAudioWizard::SearchForMatches(qint32 Index)
{
    if (Index < 0 || Index > 1)
        return;
    if (mbSearchRunning) {
        // The walk sees this at its next check and gives the button back.
        SearchButtonEnabled[Index] = false;
        mbSearchRunning = false;
        emit SearchChanged(Index);
        return;
    }
    cImportList* list = optImportFiles ? &lvwFiles : optRipCD ? &lvwCDTracks : nullptr;
    if (!list)
        return;
    bool ticked = false;
    for (const auto& r : list->Rows())
        ticked = ticked || r.Checked;
    if (!ticked) {
        say("You must select at least 1 item to be imported before you can search for existing matching items on the "
            "AudioWall",
            platform::vbExclamation);
        return;
    }
    ListEnds[Index] = ListAboveButton;
    SearchState[Index] = SearchAsking;
    emit SearchChanged(Index);
    const int answer = say("Do you want to only see results that are a match for Title AND Artist?",
                           platform::vbYesNoCancel | platform::vbQuestion);
    if (answer == platform::vbCancel) {
        // The tree of an earlier search stays: the list keeps clear of it.
        if (treeMatchesVisible[Index])
            ListEnds[Index] = ListAboveTree;
        SearchState[Index] = SearchIdle;
        emit SearchChanged(Index);
        return;
    }
    const bool titleAndArtist = answer == platform::vbYes;

    ListEnds[Index] = ListAboveTree;
    TreeToButton[Index] = false;
    SearchState[Index] = SearchWalking;
    CancelEnabled = NextEnabled = BackEnabled = false;
    platform::Ui().SetWaitCursor(true);
    treeMatchesVisible[Index] = true;
    treeMatches[Index].clear();
    progScanForMatch[Index] = 0;
    progScanForMatchVisible[Index] = true;
    emit SearchChanged(Index);

    bool numeric = false;
    // The last cart serves only as the 100 percent mark. If it is not a number, the progress stays
    // at 0 and the search runs as usual.
    const double last = mAudio.LastCart({}).toDouble(&numeric);
    const double lastCart = numeric ? last : 0;
    mbSearchRunning = true;
    // Every cart from the audiowall's first: carts below the first free one are the likeliest
    // to hold a match.
    QString cart = mAudio.FirstCart({});
    while (!cart.isEmpty() && mbSearchRunning) {
        const qint64 number = cart.toLongLong();
        // Progress and waiting events are handled at cart numbers divisible by ten, so a stop
        // click takes effect there. Cart 250 of 1000 shows 25 percent.
        if (number % 10 == 0) {
            const double share = lastCart > 0 ? std::nearbyint(double(number) / lastCart * 100.0) : 0.0;
            progScanForMatch[Index] = cGeneralFunctions::ClampValue(qint32(share), 0, 100);
            emit SearchChanged(Index);
            platform::Ui().DoEvents();
        }
        if (!mbSearchRunning)
            break;
        qint32 flag = 0;
        if (auto item = mAudio.HardDiskItem(cart, 3, flag); item && item->Length() >= 0) {
            const QString title = item->ItemTitle(), artist = item->ItemArtist(1), desc = item->ItemDescription(1);
            bool added = false;
            const qsizetype rows = list->Count();
            // The count taken beforehand bounds the pass, and the second test keeps the index
            // within the list should it become shorter.
            for (qsizetype i = 0; i < rows && i < list->Count(); ++i) {
                const tyImportRow& row = list->Rows()[size_t(i)];
                if (!row.Checked)
                    continue;
                bool match;
                // As fieldsMatch refuses a blank text, a ticked row without a title or an artist
                // finds nothing in this mode. In the other mode one agreeing field is enough, and
                // the row's description is compared too.
                if (titleAndArtist) {
                    match = fieldsMatch(row.Cell("TITLE"), {title}) && fieldsMatch(row.Cell("ARTIST"), {artist, desc});
                } else {
                    match = fieldsMatch(row.Cell("TITLE"), {title}) || fieldsMatch(row.Cell("ARTIST"), {artist, desc}) ||
                            fieldsMatch(row.Cell("DESC"), {artist, desc});
                }
                if (!match)
                    continue;
                auto& nodes = treeMatches[Index];
                // Each row has one node, found by its key and made at its first match. Rows
                // without matches get none, and the nodes stand in the order of first matches
                // rather than in list order.
                auto node = std::find_if(nodes.begin(), nodes.end(), [&](const tyMatchNode& n) { return n.Key == row.Key; });
                if (node == nodes.end()) {
                    QString text = row.Cell("TITLE");
                    if (!row.Cell("ARTIST").isEmpty())
                        text += "-" + row.Cell("ARTIST");
                    if (!row.Cell("DESC").isEmpty())
                        text += "-" + row.Cell("DESC");
                    nodes.push_back({row.Key, text, {}});
                    // push_back may move the vector's storage, which would leave the old iterator
                    // invalid, so it is taken anew.
                    node = nodes.end() - 1;
                }
                QString cartText = cart + " : " + title;
                if (!artist.isEmpty())
                    cartText += "," + artist;
                if (!desc.isEmpty())
                    cartText += "," + desc;
                // The row's text is part of the key because one cart can match several rows and
                // then appears under each of their nodes.
                node->Carts.emplace_back("c" + cart + "-" + row.Text, cartText);
                added = true;
            }
            if (added)
                emit SearchChanged(Index);
        }
        cart = mAudio.NextCart(cart);
    }
    // When the wizard is closing, the display state is left as it is and no further signal is
    // sent.
    if (mbClosing)
        return;
    // A finished and a stopped search both end here. Matches found so far stay in the tree, and
    // the button disabled by a stop click is enabled again.
    mbSearchRunning = false;
    progScanForMatchVisible[Index] = false;
    platform::Ui().SetWaitCursor(false);
    NextEnabled = BackEnabled = CancelEnabled = true;
    SearchState[Index] = SearchIdle;
    SearchButtonEnabled[Index] = true;
    TreeToButton[Index] = true;
    emit SearchChanged(Index);
}

// --- engine reports and number fields ------------------------------------------------------------

bool cImportAudioWizard::EngineProgress(qint32 Kind, const QString& Text, qint32 Percent)
{
    // While ripping, reports of any kind are taken; during a file import, only those of kind
    // kImportProgress. False tells the caller that the report was not used here.
    if (!mbRipImporting && !(mbImporting && Kind == IAudioCallback::kImportProgress))
        return false;
    if (lblCurrentStatus != Text)
        lblCurrentStatus = Text;
    prgCurrent = Percent;
    emit ResultsChanged();
    return true;
}

QString cImportAudioWizard::NormalisePercentText(const QString& Text)
{
    // The value is first held within a million either way, since converting a double too large for
    // qint32 is undefined. "0" then gives "1" and "250" gives "100".
    const double v = std::nearbyint(cGeneralFunctions::Val(Text));
    return QString::number(cGeneralFunctions::ClampValue(qint32(std::clamp(v, -1e6, 1e6)), 1, 100));
}

QString cImportAudioWizard::DefaultNormaliseText() const
{
    return QString::number(mAudio.AudiowallSettings().DefaultNormalisePercent());
}

// --- sorting the lists and the summary's reasons -------------------------------------------------

void cImportAudioWizard::ColumnClick(cImportList& List, tySort& Sort, qint32 Column, bool Tagged,
                                     const QStringList& Keys)
{
    Sort.Sorted = true;
    // Column 2 shows the row's own text, which has key 0. Other columns index Keys directly in a
    // tagged list and one lower otherwise, so column 4 gives key 4 or 3.
    const qint32 key = Column == 2 ? 0 : Tagged ? Column : Column - 1;
    // Clicking the same column again reverses the order; a different column keeps the current
    // direction.
    if (Sort.Key == key)
        Sort.Descending = !Sort.Descending;
    Sort.Key = key;
    auto text = [&](const tyImportRow& r) { return key == 0 ? r.Text : r.Cell(Keys.value(key)); };
    // Being stable, the sort leaves rows with equal text in their previous order, in both
    // directions. Both comparisons are strict, as the algorithm requires.
    std::stable_sort(List.Rows().begin(), List.Rows().end(), [&](const tyImportRow& a, const tyImportRow& b) {
        const int c = text(a).compare(text(b), Qt::CaseInsensitive);
        return Sort.Descending ? c > 0 : c < 0;
    });
}

// The tag holds the reason a row is kept out of the import; a row without one shows no message.
void cImportAudioWizard::ShowSummaryReason(const tyImportRow& Row)
{
    if (!Row.Tag.isEmpty())
        say(Row.Text + " will not be imported because: " + Row.Tag, platform::vbExclamation);
}
