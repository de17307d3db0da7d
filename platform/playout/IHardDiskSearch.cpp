/*
 * Finds carts by a criteria text: the text is parsed, the used carts of its range are loaded one
 * at a time, and those that pass every test are collected. A callback, when there is one, hears of
 * progress, receives the finds and can stop the run. Words are looked for as parts of the chosen
 * fields and, if asked, by how they sound. Text that cannot be parsed ends the search with -1
 * before any cart is loaded.
 */
#include "platform/playout/IHardDiskSearch.h"

#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

// Whether the text is Name="value" or Name=value items separated by blanks; the names
// found go to Names. The values are read with the helper library's reader, the one that
// undoes its writer's escapes.
bool splitItems(const QString& text, QHash<QString, QString>& out)
{
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const int eq = text.indexOf('=', i);
        // Catches both a missing "=" and one with no name before it.
        if (eq <= i)
            return false;
        // Lower case, so that ParseCriteria can ask for names whatever their spelling in the text.
        const QString name = text.mid(i, eq - i).trimmed().toLower();
        if (name.contains(' '))
            return false;
        i = eq + 1;
        QString value;
        if (i < n && text[i] == '"') {
            // A quoted value runs to the next quote, so it may hold blanks and "=" signs.
            const int close = text.indexOf('"', i + 1);
            if (close < 0)
                return false;
            value = text.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const int start = i;
            while (i < n && !text[i].isSpace())
                ++i;
            value = text.mid(start, i - start);
        }
        out.insert(name, value);
    }
    return true;
}

QString valueOf(const QString& text, const char* name)
{
    return cGeneralFunctions::GetNamedValue(text, QString::fromLatin1(name), "=", true, " ");
}

bool flag(const QString& text, const char* name)
{
    return cGeneralFunctions::StoredFlag(valueOf(text, name));
}

bool containsWord(const QStringList& fields, const QString& word, bool soundex)
{
    for (const QString& f : fields) {
        if (f.contains(word, Qt::CaseInsensitive))
            return true;
        if (soundex) {
            const QString code = IHardDiskSearch::Soundex(word);
            // A word without letters a to z has no code. Comparing it would match any other word
            // without one, such as one in another alphabet.
            if (code.isEmpty())
                continue;
            for (const QString& w : f.split(QRegularExpression("[^\\p{L}]+"), Qt::SkipEmptyParts)) {
                if (IHardDiskSearch::Soundex(w) == code)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

// First letter, then up to three digits for the consonants after it; characters outside a to z are
// left out. "Robert" gives R163.
QString IHardDiskSearch::Soundex(const QString& word)
{
    static const char* const codes = "01230120022455012623010202"; // a..z
    QString letters;
    for (QChar c : word) {
        const QChar l = c.toLower();
        if (l >= 'a' && l <= 'z')
            letters += l;
    }
    if (letters.isEmpty())
        return {};
    QString out(letters[0].toUpper());
    // Starts with the first letter's own code, so a second letter of that code adds nothing:
    // "Pfister" gives P236.
    char last = codes[letters[0].unicode() - 'a'];
    for (int i = 1; i < letters.size() && out.size() < 4; ++i) {
        const QChar l = letters[i];
        const char code = codes[l.unicode() - 'a'];
        if (code != '0' && code != last)
            out += QChar(code);
        // h and w do not part two letters of one code; vowels do.
        if (l != 'h' && l != 'w')
            last = code;
    }
    // Short names are filled up: "Lee" gives L000.
    while (out.size() < 4)
        out += '0';
    return out;
}

// The split decides whether the text is well formed and which limits are present; the values
// themselves are read by valueOf. A limit that is absent stays unset and is not tested, while one
// that is present but no number refuses the whole text.
std::optional<IHardDiskSearch::Criteria> IHardDiskSearch::ParseCriteria(const QString& text)
{
    QHash<QString, QString> v;
    if (!splitItems(text, v))
        return std::nullopt;
    Criteria c;
    c.title = flag(text, "SearchTitle");
    c.artists = flag(text, "SearchArtists");
    c.descriptions = flag(text, "SearchDescriptions");
    c.notes = flag(text, "SearchNotes");
    c.copyright = flag(text, "SearchCopyright");
    c.soundex = flag(text, "SearchSoundEx");
    c.rangeStart = valueOf(text, "HDRangeStart").trimmed();
    c.rangeEnd = valueOf(text, "HDRangeEnd").trimmed();
    c.words = valueOf(text, "SearchString").split(' ', Qt::SkipEmptyParts);
    // Numbers are written in the C locale ("." as the decimal point).
    bool ok = true;
    if (v.contains("stlen")) {
        c.minLength = valueOf(text, "StLen").trimmed().toFloat(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v.contains("endlen")) {
        c.maxLength = valueOf(text, "EndLen").trimmed().toFloat(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Unlike the limits, a mode that is no number does not refuse the text; it counts as 0 and
    // leaves the test off.
    c.uncompressedOnly = valueOf(text, "AudFmtMode").trimmed().toInt() == 1;
    c.lengthErrors = flag(text, "LenErr");
    if (v.contains("ovsizeextro")) {
        c.longerExtro = valueOf(text, "OvSizeExtro").trimmed().toFloat(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v.contains("endingtype")) {
        c.endingType = valueOf(text, "EndingType").trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return c;
}

// Every criterion that is set must hold. The bounds themselves are outside the range: with 180 and
// 200 an extro at 190 matches, one at 200 does not. The tests on stored values come before the one
// that probes the audio file.
bool IHardDiskSearch::Matches(const IHardDiskItem& item, const Criteria& c)
{
    // The time rule: the extro, not the whole length, lies between the bounds.
    // A lower bound of 0 is the start of the audio (a wanted time below the tolerance and a
    // second): an extro at 0 lies within the range.
    if (c.minLength && !(item.Extro(1) > *c.minLength || (*c.minLength <= 0 && item.Extro(1) >= 0)))
        return false;
    if (c.maxLength && !(item.Extro(1) < *c.maxLength))
        return false;
    if (c.endingType && item.ItemEndType() != *c.endingType)
        return false;
    if (c.uncompressedOnly && !(item.AudioFormat().FormatType() == afcWAV && item.AudioFormat().FormatTag() == 1))
        return false;
    // Compares the audio left after the extro: length 200 and extro 185 leave 15, which passes a
    // limit of 10. Carts without an extro never pass.
    if (c.longerExtro && !(item.Extro(1) > 0 && item.Length() - item.Extro(1) > *c.longerExtro))
        return false;
    // Keeps carts whose file cannot be probed or whose stored length is more than half a second
    // off.
    if (c.lengthErrors) {
        IAudioFormat format;
        double seconds = 0;
        if (ProbeAudioFile(item.AudioFileName(), format, seconds) && std::fabs(seconds - item.Length()) <= 0.5)
            return false;
    }
    if (c.words.isEmpty())
        return true;
    QStringList fields;
    // With no field chosen the words are looked for in the title.
    const bool anyField = c.title || c.artists || c.descriptions || c.notes || c.copyright;
    if (c.title || !anyField)
        fields << item.ItemTitle();
    for (int i = 1; i <= 3; ++i) {
        if (c.artists)
            fields << item.ItemArtist(i);
        if (c.descriptions)
            fields << item.ItemDescription(i);
    }
    if (c.notes)
        fields << item.ItemNotes();
    if (c.copyright)
        fields << item.Composer() << item.Performer() << item.Publisher() << item.RecordLabel() << item.ISRC()
               << item.MusicTitle();
    // Each word must be found, but they may be in different fields, such as one in the title and
    // one in an artist line.
    for (const QString& w : c.words) {
        if (!containsWord(fields, w, c.soundex))
            return false;
    }
    return true;
}

qint32 IHardDiskSearch::Search(const QString& criteria)
{
    // A new list each time, made before parsing, so a refused text leaves no finds of an earlier
    // search behind.
    mResults = std::make_shared<IHardDiskItemList>();
    const auto c = ParseCriteria(criteria);
    if (!c)
        return -1;
    const QStringList carts = mAudio.UsedCarts(c->rangeStart, c->rangeEnd);
    mRunning = true;
    if (mCallback)
        mCallback->ProgressStart(kSearch, "Searching");
    bool cancel = false;
    for (int i = 0; i < carts.size() && !cancel; ++i) {
        // Reports and asks for a stop at every tenth cart: at cart index 30 of 250 the figure is
        // 12 percent.
        if (mCallback && i % 10 == 0) {
            mCallback->Progress2(IAudioCallback::kSearchProgress, carts[i],
                                 static_cast<qint16>(100 * i / carts.size()), cancel);
            if (cancel)
                break;
        }
        auto item = mAudio.HardDiskItem(carts[i], 3);
        if (!item || !Matches(*item, *c))
            continue;
        mResults->Add(item);
        // Option 1 hands over each find at once, in a list of its own, and the callback may stop
        // the loop there. Otherwise all finds go over together after the loop, unless it was
        // stopped or found nothing.
        if (mCallback && mOption == 1) {
            IHardDiskItemList one;
            one.Add(item);
            mCallback->HardDiskItemsFound(one, cancel);
        }
    }
    if (mCallback && mOption != 1 && !cancel && mResults->Count() > 0)
        mCallback->HardDiskItemsFound(*mResults, cancel);
    // Cleared before ProgressEnd, so the search no longer counts as running when the callback
    // hears of its end. A stopped search still returns the number found so far.
    mRunning = false;
    if (mCallback)
        mCallback->ProgressEnd(kSearch, cancel ? "Stopped" : "Finished");
    return mResults->Count();
}
