/*
 * Builds and interprets file dialogue filters, limits an item's timings, forms and opens web
 * addresses, and checks typed or pasted text. Filters travel as flat lists of label and pattern
 * pairs numbered from 1: OpenFilters or SaveFilters builds them, QtFilter renders them for Qt, and
 * PairOfQtFilter maps a chosen label back to its number. KindOfLabel and KindOfFileName yield a
 * save kind, which FormatTypeOf and HeaderlessFormat turn into format values. The one changeable
 * state kept here is the web window opener, which SetWebWindowOpener must set before
 * OpenWebAddress can use it.
 */
#include "breakfill/cart_editor/FluvoEditFN.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "services/Globals.h"
#include "services/modErrors.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace FluvoEditFN {

namespace {

// Code is looked up in the list of permitted formats, while Description and Pattern form the row's
// own filter.
struct tyFormatRow {
    const char* Code;
    const char* Description;
    const char* Pattern;
    // Goes into the joined pattern of the "All Audio Files" pair, which only OpenFilters builds,
    // so the save table leaves it empty.
    const char* AllPattern;
};

constexpr tyFormatRow kOpenFormats[] = {
    {"G721", "G721", "*.g721", "*.G721"},   {"G723", "G723", "*.g723", "*.G723"},
    {"G726", "G726", "*.g726", "*.G726"},   {"MP2", "MPEG 2", "*.mp2", "*.mp2"},
    {"MP3", "MPEG 3", "*.mp3", "*.mp3"},    {"OGG", "Ogg Vorbis", "*.ogg", "*.ogg"},
    {"PCM", "RAW PCM", "*.pcm", "*.pcm"},   {"VOX", "Voxware", "*.vox", "*.vox"},
    {"WMA", "Windows Media", "*.wma", "*.wma"}, {"WAV", "Windows Linear WAV", "*.WAV", "*.WAV"},
};

// The two WAV rows share a pattern, so only the description tells them apart. KindOfLabel searches
// for parts of these descriptions; changing one here without changing its text there would make
// that type be refused.
constexpr tyFormatRow kSaveFormats[] = {
    {"G721", "G721", "*.g721", ""},         {"G723", "G723", "*.g723", ""},
    {"G726", "G726", "*.g726", ""},         {"MP2", "MPEG 2", "*.mp2", ""},
    {"MP3", "MPEG 3", "*.mp3", ""},         {"OGG", "Ogg Vorbis", "*.ogg", ""},
    {"PCM", "RAW PCM", "*.pcm", ""},        {"VOX", "Voxware", "*.vox", ""},
    {"WMA", "Windows Media", "*.wma", ""},  {"IMA", "Windows IMA ADPCM WAV", "*.WAV", ""},
    {"WAV", "Windows Linear WAV", "*.WAV", ""},
};

bool listed(const QString& list, const char* code)
{
    // Each code in the list must stand between bars, as in "|MP3|WAV|". The bars keep a code from
    // matching inside a longer one, and also mean that a bare "MP3" is not found.
    return list.contains("|" + QString::fromLatin1(code) + "|", Qt::CaseInsensitive);
}

// Adds one pair; the result is the pair's number.
int addFileFilter(QStringList& filters, const QString& description, const QString& pattern)
{
    // Two strings are added per pair, so half the size afterwards is this pair's number counted
    // from 1. With one pair already in the list, the next becomes number 2.
    filters << description + " (" + pattern + ")" << pattern;
    return int(filters.size() / 2);
}

QString replaceAll(QString text, const QString& placeholder, const QString& value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

} // namespace

QString EditorTempBase()
{
    const auto& settings = Globals().gAudioSettings;
    // A missing settings object and a folder name of blanks are treated alike: both lead to the
    // Windows temporary folder.
    const QString folder = settings ? settings->EditorTempFolder().trimmed() : QString();
    // The user's own temporary folder under the data root: another user's or another data
    // root's editor never meets this one's clip and work files.
    return folder.isEmpty() ? cFileFunctions::WindowsTempFolder() : QDir::cleanPath(folder);
}

QString Caption(const IHardDiskItem* item, bool standalone, const QString& line1, qint32 audioMode)
{
    if (!item || standalone)
        return {};
    if (item->ItemReference().isEmpty() && item->AudioFileName().isEmpty())
        return {};
    // The reference takes precedence over the file name, and only this form gets the preview
    // suffix, in audio mode 2.
    if (!item->ItemReference().isEmpty())
        return "Cart " + item->ItemReference().trimmed() + " - " + line1 + (audioMode == 2 ? " - Preview" : "");
    return item->AudioFileName();
}

QString AppendPattern(const QString& list, const QString& pattern)
{
    return list + ";" + pattern;
}

// The first pair is reserved with an empty pattern and filled after the loop, once the permitted
// formats are known. wavPair counts from 1 and stays at that first pair when WAV is not permitted.
QStringList OpenFilters(const QString& loadFormats, int& wavPair)
{
    QStringList filters{"All Audio Files", QString()};
    QString all;
    wavPair = 1;
    for (const tyFormatRow& f : kOpenFormats) {
        if (!listed(loadFormats, f.Code))
            continue;
        const int pair = addFileFilter(filters, f.Description, f.Pattern);
        if (QLatin1String(f.Code) == QLatin1String("WAV"))
            wavPair = pair;
        all = AppendPattern(all, f.AllPattern);
    }
    addFileFilter(filters, "All Files", "*.*");
    // AppendPattern puts a semicolon before each pattern, so the collected text looks like
    // ";*.mp3;*.WAV" and its first character is dropped. With no permitted format it stays empty.
    filters[1] = all.mid(1);
    return filters;
}

QStringList SaveFilters(const QString& saveFormats, int& wavPair)
{
    QStringList filters{"All Files (*.*)", "*.*"};
    wavPair = 1;
    for (const tyFormatRow& f : kSaveFormats) {
        if (!listed(saveFormats, f.Code))
            continue;
        const int pair = addFileFilter(filters, f.Description, f.Pattern);
        // Only the linear WAV row has the code "WAV"; the ADPCM row is "IMA", so it cannot become
        // the WAV pair.
        if (QLatin1String(f.Code) == QLatin1String("WAV"))
            wavPair = pair;
    }
    return filters;
}

QString QtFilter(const QStringList& pairs)
{
    QStringList out;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        // The label already carries its patterns in brackets, except the first open pair.
        QString label = pairs[i];
        if (!label.contains('('))
            label += " (" + pairs[i + 1] + ")";
        label.replace(';', ' ');
        out << label;
    }
    return out.join(";;");
}

// Rebuilds the labels with QtFilter so they match what the dialogue was given. The text must be
// identical, and 0 means it was not found.
int PairOfQtFilter(const QStringList& pairs, const QString& chosen)
{
    const QStringList labels = QtFilter(pairs).split(";;");
    const int i = int(labels.indexOf(chosen));
    return i < 0 ? 0 : i + 1;
}

// Expects a label that contains one of these texts, such as "MPEG 3 (*.mp3)". "All Files (*.*)"
// contains none and is refused, so for that choice the kind has to come from the file name.
enSaveKind KindOfLabel(const QString& label)
{
    static const std::pair<const char*, enSaveKind> order[] = {
        {"linear wav", skLinearWav}, {"adpcm wav", skImaWav}, {"raw pcm", skRawPcm}, {"ogg vorbis", skOgg},
        {"mpeg 3", skMp3},           {"mpeg 2", skMp2},       {"windows media", skWma},
        {"g726", skG726},            {"g723", skG723},        {"g721", skG721},
    };
    for (const auto& [text, kind] : order)
        if (label.contains(QLatin1String(text), Qt::CaseInsensitive))
            return kind;
    // Voxware has no writer here.
    return skRefused;
}

// Only the last suffix counts, in either case: "mix.old.MP3" is MP3. A .wav name means linear WAV,
// since the ADPCM kind cannot be told from the extension.
enSaveKind KindOfFileName(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == "wav") return skLinearWav;
    if (ext == "mp3") return skMp3;
    if (ext == "mp2") return skMp2;
    if (ext == "ogg") return skOgg;
    if (ext == "wma") return skWma;
    return skRefused;
}

// Several kinds share one type: both WAV kinds, and raw PCM with the three G.72x kinds. The result
// therefore cannot be turned back into a kind, and the caller needs to keep the kind for
// HeaderlessFormat.
qint32 FormatTypeOf(enSaveKind kind)
{
    switch (kind) {
    case skLinearWav:
    case skImaWav: return afcWAV;
    case skMp3: return afcMP3;
    case skMp2: return afcMP2;
    case skOgg: return afcOggVorbis;
    case skWma: return afcWMA;
    case skRawPcm:
    case skG721:
    case skG723:
    case skG726: return afcRawAudio;
    default: return 0;
    }
}

IAudioFormat HeaderlessFormat(enSaveKind kind, qint32 rate, qint32 channels)
{
    // Format tag and ADPCM code size of each kind; G.721 and G.723 are G.726 at 32 and 24 kbit/s.
    struct tyAdpcm {
        enSaveKind kind;
        qint32 tag, bits;
    };
    static constexpr tyAdpcm adpcm[] = {{skG721, 64, 4}, {skG723, 20, 3}, {skG726, 100, 4}};
    // Starts as 16-bit PCM with the caller's rate and channels. The loop overrides that for an
    // ADPCM kind, which is fixed at 8000 Hz mono whatever was passed in.
    IAudioFormat f;
    f.SetFormatType(afcRawAudio);
    f.SetBitRate(0);
    f.SetFormatTag(1);
    f.SetBitsPerSample(16);
    f.SetSampleRate(rate);
    f.SetChannels(channels);
    for (const tyAdpcm& a : adpcm) {
        if (a.kind != kind)
            continue;
        f.SetFormatTag(a.tag);
        f.SetBitsPerSample(a.bits);
        f.SetSampleRate(8000);
        f.SetChannels(1);
        // 8000 samples a second times the code size, in kbit/s: 4 bits give 32, 3 bits give 24.
        f.SetBitRate(8 * a.bits);
    }
    return f;
}

QString UnwritableExtensionMessage(const QString& fileName)
{
    // The extensions named here have to agree with those KindOfFileName accepts.
    return "The audio cannot be saved as '" + QFileInfo(fileName).fileName() +
           "' - give the file a name ending in .wav, .mp3, .mp2, .ogg or .wma, or choose the type in the list";
}

QString ReportFileFailure(const QString& what, const QString& why)
{
    const QString reason = why.trimmed().isEmpty() ? QString("the file could not be written") : why.trimmed();
    // The error is raised before ReportProblem runs, so the error object already holds number 75
    // and the reason by then.
    Err().Raise(75, reason);
    return ReportProblem(what, modErrors::ErrorText(75) + ": " + reason, false);
}

// Returns path and name without an extension. A number counts as taken whatever extension the
// existing file has: for "song.wav" beside "song (2).mp3" the proposal is "song (3)". Hidden files
// are included, and the dot in the comparison keeps "song (2)b.wav" from counting.
QString ProposedSaveName(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QFileInfo fi(fileName);
    const QString base = fi.path() + "/" + fi.completeBaseName();
    const QDir dir(fi.path());
    for (int n = 2;; ++n) {
        const QString name = fi.completeBaseName() + " (" + QString::number(n) + ")";
        const QStringList found = dir.entryList(QDir::Files | QDir::Hidden);
        bool taken = false;
        for (const QString& f : found)
            if (f.compare(name, Qt::CaseInsensitive) == 0 || f.startsWith(name + ".", Qt::CaseInsensitive))
                taken = true;
        if (!taken)
            return base + " (" + QString::number(n) + ")";
    }
}

// Accepts the bounds in either order, because std::clamp is undefined when low exceeds high. A NaN
// value would pass through the clamp unchanged, so it is replaced by the lower bound.
double ClampOrdered(double value, double a, double b)
{
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

// The order of the steps matters, as each limit uses values already corrected above it. With
// length 100, an end point of 120 and an intro end of 130 both become 100, and an extro at 50 is
// then raised to 100.
void LimitTimings(IHardDiskItem& item)
{
    item.SetLength(float(std::max(double(item.Length()), 0.0)));
    const double length = item.Length();
    item.SetStartPoint(1, float(ClampOrdered(item.StartPoint(1), 0, length)));
    item.SetEndPoint(1, float(ClampOrdered(item.EndPoint(1), item.StartPoint(1), length)));
    item.SetIntroStart(1, float(ClampOrdered(item.IntroStart(1), 0, length)));
    item.SetIntroEnd(1, float(ClampOrdered(item.IntroEnd(1), item.IntroStart(1), length)));
    // Comes after the intro end because that corrected value is its upper bound.
    item.SetIntroMid(1, float(ClampOrdered(item.IntroMid(1), 0, item.IntroEnd(1))));
    // The intro end is limited by the length and not by the end point, so these two bounds can
    // arrive reversed; ClampOrdered sorts them.
    item.SetExtro(1, float(ClampOrdered(item.Extro(1), item.IntroEnd(1), item.EndPoint(1))));
    // A hook typed end first is the same stretch of audio; 0 for its end means no hook.
    if (item.HookEnd(1) > 0 && item.HookEnd(1) < item.HookStart(1)) {
        // The old start is saved first, since the next call overwrites it and the swap would lose
        // it.
        const float end = item.HookStart(1);
        item.SetHookStart(1, item.HookEnd(1));
        item.SetHookEnd(1, end);
    }
    item.SetHookStart(1, float(ClampOrdered(item.HookStart(1), 0, item.EndPoint(1))));
    // An end of 0 is left alone, because clamping it up to the hook start would create a hook
    // where none was set.
    if (item.HookEnd(1) > 0)
        item.SetHookEnd(1, float(ClampOrdered(item.HookEnd(1), item.HookStart(1), item.EndPoint(1))));
}

QString LookupAddress(const QString& urlTemplate, const IHardDiskItem& item)
{
    // The closing bracket is part of each placeholder, so <ARTIST> does not match the beginning of
    // <ARTISTNAME>. Matching ignores case, and each value passes through EscapeText before it is
    // inserted.
    const std::pair<const char*, QString> values[] = {
        {"<ITEMTITLE>", item.ItemTitle()},     {"<ARTIST>", item.ItemArtist(1)},
        {"<ARTISTNAME>", item.ItemArtist(1)},  {"<PERFORMER>", item.Performer()},
        {"<MUSICTITLE>", item.MusicTitle()},   {"<PRODUCTTITLE>", item.ProductTitle()},
    };
    QString url = urlTemplate;
    for (const auto& [placeholder, value] : values)
        url = replaceAll(url, placeholder, cGeneralFunctions::EscapeText(value, true, false));
    return url;
}

QString SearchAddress(const QString& urlTemplate, const QString& placeholder1, const QString& placeholder2,
                      const QString& text)
{
    return AudioManipulation_FN::WebSearchAddress(urlTemplate, placeholder1, placeholder2, text);
}

namespace {
std::function<bool(const QString&, const QString&)>& webWindowOpener()
{
    // One opener for the whole program, created on first use and empty until set. It is returned
    // by reference so that SetWebWindowOpener can assign to it.
    static std::function<bool(const QString&, const QString&)> opener;
    return opener;
}
} // namespace

void SetWebWindowOpener(std::function<bool(const QString& Caption, const QString& address)> opener)
{
    webWindowOpener() = std::move(opener);
}

bool OpenWebAddress(const QString& address, const QString& Caption)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    if (webWindowOpener())
        return webWindowOpener()(Caption.isEmpty() ? url.host() : Caption, url.toString());
    return platform::Ui().OpenUrl(url);
}

namespace {
int tint(float factor, int base)
{
    // Limits the result to the 0 to 255 range QColor accepts: 1.2 times 226 is 271.2 and becomes
    // 255.
    return std::min(255, std::max(0, int(std::nearbyint(double(factor) * base))));
}
} // namespace

QColor DarkTint(float r, float g, float b)
{
    return QColor(tint(r, 124), tint(g, 118), tint(b, 207));
}

QColor LightTint(float r, float g, float b)
{
    return QColor(tint(r, 226), tint(g, 215), tint(b, 207));
}

QString KillDateText(qint32 dayNumber)
{
    // The C locale gives English month names whatever the user's settings, which KillDateOf needs
    // to read the text back.
    return QLocale::c().toString(cTimeFunctions::DateFromDay(dayNumber), "dd MMMM yyyy");
}

qint32 KillDateOf(const QString& text)
{
    const QString t = text.trimmed();
    // The first form that fits wins, and slashed dates are read day first, so 5/6 is the 5th of
    // June. Text that fits none gives 0, which KillDateColour treats as no date.
    for (const char* form : {"dd MMMM yyyy", "d MMMM yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QLocale::c().toDate(t, QString::fromLatin1(form));
        if (d.isValid())
            return cTimeFunctions::DayFromDate(d);
    }
    return 0;
}

enKillDateColour KillDateColour(bool ticked, qint32 killDay, qint32 today)
{
    if (!ticked)
        return kcButtonFace;
    // The kill day itself is not yet past: with day 100, today 100 gives kcWindow and today 101
    // gives kcPast.
    return killDay > 0 && today > killDay ? kcPast : kcWindow;
}

// Reads the digits at the start of the first word, so "12: Door" gives 12 and "Door 12" gives 0,
// which HardwareActionEnabled takes as no line.
qint32 HardwareLineOf(const QString& text)
{
    const QString word = cGeneralFunctions::ExtractField(text.trimmed(), 1, " ");
    qint32 n = 0;
    for (QChar c : word) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        // Stopping past 100000 keeps a long row of digits from overflowing: the largest value n
        // can reach is 1000009.
        if (n > 100000)
            break;
    }
    return n;
}

bool HardwareActionEnabled(const QString& lineText)
{
    return HardwareLineOf(lineText) > 0;
}

QString CommandNameOf(const QString& comboText)
{
    return comboText.contains('<') ? QString() : comboText.trimmed();
}

// The selection is removed before the room is measured, so replaced characters free space. With
// "abcdef", "cd" selected, "XYZ" pasted and a cap of 6, two characters fit and the result is
// "abXYef" with cut set. Text already over the cap is not shortened; it just leaves no room.
QString FitPastedText(const QString& text, int selectionStart, int selectionLength, const QString& pasted, int cap,
                      bool& cut)
{
    const int start = std::clamp(selectionStart, 0, int(text.size()));
    const int length = std::clamp(selectionLength, 0, int(text.size()) - start);
    const QString kept = text.left(start) + text.mid(start + length);
    const int room = std::max(0, cap - int(kept.size()));
    cut = pasted.size() > room;
    return kept.left(start) + pasted.left(room) + kept.mid(start);
}

QString PasteCutMessage(int cap)
{
    return "This box holds at most " + QString::number(cap) +
           " characters: the text you pasted has been cut to fit.";
}

bool KeepsTypedChar(enKeyFilter filter, QChar c) { return !TypedChar(filter, c).isNull(); }

// A null QChar means the key is refused, which is what KeepsTypedChar tests. The character is
// returned, not just a yes or no, because the numeric filter may hand back a different one.
QChar TypedChar(enKeyFilter filter, QChar c)
{
    // Editing keys (backspace and the like) are never typed characters.
    if (!c.isPrint())
        return c;
    const auto through = [](QChar c, int mode) {
        // Characters outside ASCII are passed to the filter as 0 instead of their own code.
        int key = c.unicode() < 128 ? int(c.unicode()) : 0;
        return QChar(cGeneralFunctions::FilterNumericKey(key, mode));
    };
    switch (filter) {
    case kfNoAngles: return c != '<' && c != '>' ? c : QChar();
    case kfIsrc: return c == ' ' ? QChar() : c == '-' ? c : through(c, 2);
    case kfWhole: return through(c, 1);
    default: return c;
    }
}

qint32 EndTypeOfKey(const QString& key)
{
    // Skips the first character and reads the rest as a number; a rest that is not a number gives
    // 0.
    return key.mid(1).toInt();
}

QString OverviewSection(const tyOverviewPoints& p, double x, double y, double width, double height)
{
    QString text = "Audio Information";
    if (p.Length <= 0 || !p.AudioReady)
        return text;
    // Converts seconds to the same horizontal units as x. With a length of 200 and a width of 400,
    // second 50 lies at 100.
    auto at = [&](double t) { return t / p.Length * width; };
    // Every test that holds replaces the text; the last one wins.
    if (x < at(p.IntroStart))
        text = "Pre-Intro";
    // The ranges share their edges, so at the exact intro end both this test and the next hold,
    // and the later one names it the main section.
    if (at(p.IntroStart) <= x && x <= at(p.IntroEnd))
        text = "During Intro";
    if (at(p.IntroEnd) <= x && x <= at(p.Extro))
        text = "During Main Section";
    if (x > at(p.Extro))
        text = "During Extro";
    // The intro mid is a single point, so it gets a zone of 45 units on either side to be hit at
    // all. A hook or loop under the pointer still overrides it, being tested later.
    if (p.IntroMid > 0 && p.IntroMidEnabled && at(p.IntroMid) - 45 < x && x < at(p.IntroMid) + 45)
        text = "Intro Middle";
    if (p.HookStart > 0 && y < height / 2 && at(p.HookStart) <= x && x <= at(p.HookEnd))
        text = "Hook";
    if (p.LoopStart > 0 && y > height / 2 && at(p.LoopStart) <= x && x <= at(p.LoopEnd))
        text = "Loop";
    return text;
}

} // namespace FluvoEditFN
