/*
 * Reads tables of interface texts from tab-separated files beside the program, selects one by
 * telephone country code and puts its texts on the controls of a window. The functions work on one
 * shared State: InitLocalisation sets the default code and the character set, LoadLanguageFiles
 * fills the table once, and SetLanguageByCountry turns a code into a 1-based index.
 * TranslateControls and LanguageText read through that index; at 0 they leave the controls alone
 * or give an empty text. Loading has to come before selecting, because a lookup finds nothing
 * until languagesLoaded is set.
 */
#include "services/LocalisationFN.h"

#include "services/modCommandLine.h"
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <langinfo.h>

QString tyLanguage::Text(qint32 id) const
{
    // find, unlike operator[], adds no entry for a missing identifier and works on a const map.
    auto it = Texts.find(id);
    return it == Texts.end() ? QString() : it->second;
}

namespace LocalisationFN {

namespace {

// A languageCode of 0 means InitLocalisation has not run yet, which LoadLanguageFiles tests.
// languageIndex counts from 1, so 0 is free to mean that no language is selected.
struct State {
    qint16 systemCharset = 0;
    qint32 languageCode = 0;
    bool languagesLoaded = false;
    std::vector<tyLanguage> languages;
    qint16 languageIndex = 0;
};

State& state()
{
    static State s;
    return s;
}

// Identifiers and country codes are read as the helper's number reader reads them; a
// value that is no whole positive 32-bit number counts as none.
qint32 wholeNumber(const QString& text)
{
    double v = cGeneralFunctions::Val(text);
    // Checked before the cast, since converting a double outside the range of qint32 is undefined.
    // A fraction above 1 is cut off: 44.7 gives 44, while 0.7 gives 0.
    if (!std::isfinite(v) || v < 1 || v > 2147483647.0)
        return 0;
    return static_cast<qint32>(std::floor(v));
}

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split('\n');
    // With "\r\n" line ends the '\r' would otherwise stay on the last column, in a language's name
    // or its texts.
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// A folder's entries by name, sorted without regard to case; read once for all the names
// looked for in it (the program's folder may hold hundreds of files).
QStringList entries(const QString& folder)
{
    QDir dir(folder);
    // An empty name has to be caught here, because QDir takes it as the current directory and
    // would list that.
    if (folder.isEmpty() || !dir.exists())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// The entries of Folder (listed in Names) matching a wildcard without regard to case: folders
// or files.
QStringList matching(const QString& folder, const QStringList& names, const QString& pattern, bool folders)
{
    // The converted expression is anchored at both ends, so "old-lang-44.txt" does not match
    // "lang-*.txt".
    const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& name : names) {
        if (!wildcard.match(name).hasMatch())
            continue;
        const QFileInfo info(QDir(folder).filePath(name));
        if (folders ? info.isDir() : info.isFile())
            out << info.absoluteFilePath();
    }
    return out;
}

// single marks a "language.txt", whose country codes are taken from the column headings instead of
// the file name.
struct FoundFiles {
    QStringList files;
    bool single = false;
};

FoundFiles languageFiles()
{
    const QString folder = cGeneralFunctions::AppPath();
    const QStringList names = entries(folder);
    // The first place that has files wins and places are not mixed. Where file names are
    // case-sensitive, "Languages" and "languages" may both exist; one without language files is
    // passed over.
    for (const QString& sub : matching(folder, names, "Languages", true)) {
        QStringList files = matching(sub, entries(sub), "lang-*.txt", false);
        if (!files.isEmpty())
            return {files, false};
    }
    QStringList files = matching(folder, names, "lang-*.txt", false);
    if (!files.isEmpty())
        return {files, false};
    QStringList single = matching(folder, names, "language.txt", false);
    if (!single.isEmpty())
        return {{single.first()}, true};
    return {};
}

// Fits a number into the 16-bit country code: 0 (no number found) and anything above 32767 become
// 1 instead of wrapping.
qint16 codeOf(qint32 code)
{
    return static_cast<qint16>(code >= 1 && code <= 32767 ? code : 1);
}

// Reads one file's languages into the table; false when it cannot be opened.
bool loadFile(const QString& path, bool single)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = linesOf(modFiles::DecodeText(file.readAll()));
    file.close();
    if (lines.isEmpty())
        return true;

    const QStringList headings = lines.first().split('\t');
    // The first column holds the identifiers and each further heading names a language. A file
    // without such a heading adds nothing but still counts as read, so the loader goes on to the
    // next.
    if (headings.size() < 2)
        return true;
    const qsizetype count = headings.size() - 1;

    qint16 fileCode = 1;
    if (!single) {
        // "lang-44.txt" and "lang-44-English.txt" both give 44.
        const QString name = QFileInfo(path).fileName();
        fileCode = codeOf(wholeNumber(name.mid(5).section('-', 0, 0)));
    }

    std::vector<tyLanguage>& languages = state().languages;
    // Earlier files may have added languages already, so column k of this file belongs to entry
    // first + k - 1: with two languages loaded, column 1 fills entry 2. An index is kept because
    // push_back may move the entries.
    const size_t first = languages.size();
    for (qsizetype k = 1; k <= count; ++k) {
        tyLanguage language;
        language.Name = headings[k];
        language.FileName = QFileInfo(path).absoluteFilePath();
        language.CountryCode = single
            ? codeOf(wholeNumber(GetCommandLineParameterEx(headings[k], "(", "", false, ")", false)))
            : fileCode;
        languages.push_back(language);
    }

    // Texts are kept by identifier, so a huge identifier costs one entry, not a table.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        const QStringList columns = line.split('\t');
        const qint32 id = wholeNumber(columns.first());
        if (id <= 0)
            continue;
        for (qsizetype k = 1; k <= count; ++k) {
            // A line with too few columns gives the remaining languages an empty text. When an
            // identifier occurs twice, the later line replaces the earlier one.
            QString text = k < columns.size() ? columns[k] : QString();
            languages[first + static_cast<size_t>(k - 1)].Texts[id] = text;
        }
    }
    return true;
}

bool hasProperty(const QObject* object, const char* name)
{
    // Only properties declared in the class or its bases are found, not dynamic ones. Without this
    // test setProperty would quietly add a dynamic property that nothing displays.
    return object->metaObject()->indexOfProperty(name) >= 0;
}

void setCaption(QWidget* control, const QString& caption)
{
    if (hasProperty(control, "Caption"))
        control->setProperty("Caption", caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (hasProperty(control, "text"))
        control->setProperty("text", caption);
}

bool takesPart(const QWidget* control)
{
    // Two kinds are told by class name, which spares including their headers; a subclass with its
    // own meta-object does not match. Labels are matched by cast, so classes derived from QLabel
    // take part too.
    const QString type = QString::fromLatin1(control->metaObject()->className());
    return type.toLower() == "uhoverbutton" || type == "HoverCommand" || qobject_cast<const QLabel*>(control);
}

} // namespace

qint16 CodePageToCharset(const QString& CodePage)
{
    static const std::map<QString, qint16> table = {
        {"932", 128},  {"936", 134},  {"949", 129},  {"950", 136},  {"1250", 238}, {"1251", 204},
        {"1252", 0},   {"1253", 161}, {"1254", 162}, {"1255", 177}, {"1256", 178}, {"1257", 186},
    };
    // An unlisted code page such as "65001" gives 0, the same as "1252".
    auto it = table.find(CodePage);
    return it == table.end() ? 0 : it->second;
}

QString TrimAtNull(const QString& Text)
{
    qsizetype nul = Text.indexOf(QChar(0));
    return nul < 0 ? Text : Text.left(nul);
}

// Qt has set the process locale from the environment by the time this runs.
QString SystemCodePage()
{
    // Removing the separators lets one test cover several spellings: "UTF-8" becomes "UTF8" and
    // "ANSI_X3.4-1968" becomes "ANSIX3.41968". "ISO-8859-15" becomes "ISO885915", whose tail 15
    // gives 28590 + 15 = 28605.
    QString codeset = QString::fromLatin1(nl_langinfo(CODESET)).toUpper().remove('-').remove('_');
    if (codeset == "UTF8")
        return "65001";
    if (codeset == "ANSIX3.41968" || codeset == "ASCII")
        return "20127";
    if (codeset.startsWith("CP"))
        return codeset.mid(2);
    if (codeset.startsWith("WINDOWS"))
        return codeset.mid(7);
    if (codeset.startsWith("ISO8859"))
        return QString::number(28590 + codeset.mid(7).toInt());
    if (codeset == "EUCJP" || codeset == "SHIFTJIS" || codeset == "SJIS")
        return "932";
    if (codeset == "GBK" || codeset == "GB2312")
        return "936";
    if (codeset == "BIG5")
        return "950";
    if (codeset == "EUCKR")
        return "949";
    return {};
}

void InitLocalisation(bool LoadLanguages)
{
    State& s = state();
    // Set before loading, because LoadLanguageFiles calls back into this function while the code
    // is 0.
    s.languageCode = 44;
    s.languageIndex = 0;
    s.systemCharset = CodePageToCharset(TrimAtNull(SystemCodePage()));
    if (LoadLanguages) {
        LoadLanguageFiles();
        // Looked up again here because LoadLanguageFiles returns at once when the files were read
        // before, leaving the index at the 0 set above.
        s.languageIndex = FindLanguageIndex(s.languageCode);
        if (s.languageIndex == 0) {
            s.languageCode = 1;
            s.languageIndex = FindLanguageIndex(1);
        }
    }
}

void LoadLanguageFiles()
{
    State& s = state();
    if (s.languageCode == 0)
        InitLocalisation(false);
    if (s.languagesLoaded)
        return;
    // Set before reading, so the files are gone through once even if none is found; the selection
    // at the end also depends on it.
    s.languagesLoaded = true;

    const FoundFiles found = languageFiles();
    for (const QString& path : found.files) {
        if (QFileInfo(path).size() <= 0)
            continue;
        if (!loadFile(path, found.single)) {
            DebugTrace("Language file could not be opened: " + path, 5, vmNone);
            // A file that cannot be opened ends the loading: languages read so far stay in the
            // table, but the selection below is not made.
            return;
        }
    }
    SetLanguageByCountry(s.languageCode);
}

// Without loaded languages the result is code 44 and index 0, whatever was asked for. Otherwise
// the code asked for is kept even when another language stands in: 49 without a match selects 44's
// texts, and 44 without a match selects 1's, while LanguageCode() still gives 49 or 44.
void SetLanguageByCountry(qint32 Code)
{
    State& s = state();
    s.languageCode = 44;
    s.languageIndex = 0;
    if (!s.languagesLoaded || s.languages.empty())
        return;
    s.languageCode = Code;
    s.languageIndex = FindLanguageIndex(Code);
    if (s.languageIndex == 0)
        s.languageIndex = FindLanguageIndex(Code == 44 ? 1 : 44);
}

qint16 FindLanguageIndex(qint32 Code)
{
    const State& s = state();
    if (!s.languagesLoaded)
        return 0;
    // The limit keeps i + 1 within qint16: the last entry looked at is 32766, returned as 32767.
    for (size_t i = 0; i < s.languages.size() && i < 32767; ++i)
        if (s.languages[i].CountryCode == Code)
            return static_cast<qint16>(i + 1);
    return 0;
}

void TranslateControls(QWidget* Form)
{
    const State& s = state();
    if (!Form || s.languages.empty() || s.languageIndex < 1)
        return;
    const tyLanguage& language = s.languages[static_cast<size_t>(s.languageIndex - 1)];
    // The search takes in nested children but not the window itself, so its own title is left as
    // it is.
    for (QWidget* control : Form->findChildren<QWidget*>()) {
        if (!takesPart(control))
            continue;
        const QString tag = control->property("Tag").toString();
        if (!tag.startsWith('~'))
            continue;
        const qint32 id = wholeNumber(tag.mid(1));
        // The largest identifier is refused because id + 1, used for the tool tip, would overflow.
        if (id <= 0 || id == 2147483647)
            continue;
        // An identifier without a text in the selected language empties the caption, and likewise
        // the tool tip.
        setCaption(control, language.Text(id));
        control->setToolTip(language.Text(id + 1));
    }
}

bool SetControlsToSysCharSet(QWidget* Form)
{
    DebugTrace("Start LocalisationFN:SetControlsToSysCharSet", 10, vmIndent);
    if (!Form) {
        // Every way out traces with vmOutdent to balance the vmIndent at the start.
        DebugTrace("Exit LocalisationFN:SetControlsToSysCharSet - No Form specified", 10, vmOutdent);
        return false;
    }
    DebugTrace("Form: " + Form->objectName(), 10, vmNone);
    const QList<QWidget*> controls = Form->findChildren<QWidget*>();
    bool result = SetItemsControlsToSysCharSet(&controls);
    DebugTrace("Finish LocalisationFN:SetControlsToSysCharSet", 10, vmOutdent);
    return result;
}

bool SetItemsControlsToSysCharSet(const QList<QWidget*>* ItemsControls)
{
    DebugTrace("Start LocalisationFN:SetItemsControlsToSysCharSet", 10, vmIndent);
    if (!ItemsControls) {
        DebugTrace("Exit LocalisationFN:SetItemsControlsToSysCharSet - No ItemsControls specified", 10,
                   vmOutdent);
        return false;
    }
    // Every Qt font draws every script, so there is no character set to hand on.
    DebugTrace("Finish LocalisationFN:SetItemsControlsToSysCharSet", 10, vmOutdent);
    return true;
}

qint16 SystemCharset() { return state().systemCharset; }
qint32 LanguageCode() { return state().languageCode; }
bool LanguagesLoaded() { return state().languagesLoaded; }
const std::vector<tyLanguage>& LoadedLanguages() { return state().languages; }
qint16 LanguageIndex() { return state().languageIndex; }

QString LanguageText(qint32 id)
{
    const State& s = state();
    // The index is checked against the table as well, so an empty or shorter table gives an empty
    // text instead of a read past its end.
    if (s.languageIndex < 1 || static_cast<size_t>(s.languageIndex) > s.languages.size())
        return {};
    return s.languages[static_cast<size_t>(s.languageIndex - 1)].Text(id);
}

void ResetLocalisation()
{
    // This clears languagesLoaded too, so the next load reads the files again. References to
    // entries of LoadedLanguages() are invalid afterwards.
    state() = State{};
}

} // namespace LocalisationFN
