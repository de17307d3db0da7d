/*
 * Reads and edits settings files of sections and key=value lines while leaving the rest of the
 * text as it stands. Load turns the bytes into a list of lines and remembers encoding, line ending
 * and whether the last line was ended; the lookups and edits work on that list through locate, and
 * Save joins it again with the same three properties. The static functions at the end do a whole
 * load, edit and save for a single value. Load has to succeed before Save: a file that was not
 * recognised as text marks the object so that Save refuses to replace it.
 */
#include "platform/registry/IniFile.h"

#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"
#include "platform/base/SaveFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where the code page has no character.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Refuses control characters other than tab, line feed and carriage return, and also U+0080 to
// U+009F. Binary data can decode without an error, for instance when it is full of zero bytes, and
// this is what keeps it from passing as settings.
bool isCleanText(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 32 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

std::optional<QString> strictDecode(QStringDecoder::Encoding encoding, const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error too, instead of being
    // held back for a next call.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Each unreadable file is reported once, not at every read of one of its keys.
void reportUnreadable(const QString& path)
{
    static QMutex mutex;
    static QSet<QString> reported;
    {
        // The lock covers just the set and is released before the message box, so another thread
        // reporting a file does not wait until the user answers. The path is inserted first, so a
        // read of the same file while the box is open stays silent.
        QMutexLocker lock(&mutex);
        if (reported.contains(path))
            return;
        reported.insert(path);
    }
    const QString text = "The settings file \"" + QDir::toNativeSeparators(path) +
                         "\" could not be read as text. It has been left as it is, and default settings are used.";
    TraceHook::Write("IniFile: " + text);
    Ui().MsgBox(text, vbExclamation, QString());
}

} // namespace

IniFile::IniFile(QString path) : mPath(std::move(path)) {}

// Tries the byte order marks first, then strict UTF-8, then Windows-1252. The encoding argument is
// written on success alone, so the caller's value stands after a failure.
std::optional<QString> IniFile::DecodeText(const QByteArray& bytes, Encoding* encoding)
{
    auto found = [&](Encoding e, std::optional<QString> text) -> std::optional<QString> {
        if (!text || !isCleanText(*text))
            return std::nullopt;
        if (encoding)
            *encoding = e;
        return text;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return found(Encoding::Utf8Bom, strictDecode(QStringDecoder::Utf8, bytes.mid(3)));
    // UTF-16 holds whole 16-bit units only.
    if ((bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) && bytes.size() % 2 != 0)
        return std::nullopt;
    if (bytes.startsWith("\xFF\xFE"))
        return found(Encoding::Utf16LE, strictDecode(QStringDecoder::Utf16LE, bytes.mid(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return found(Encoding::Utf16BE, strictDecode(QStringDecoder::Utf16BE, bytes.mid(2)));
    // UTF-8 has to come before Windows-1252, which would accept nearly all UTF-8 text as wrong
    // characters. A lone 0xE9 is not valid UTF-8 and falls through to the code page, while C3 A9
    // is taken as one UTF-8 character. Plain ASCII counts as UTF-8.
    if (auto utf8 = strictDecode(QStringDecoder::Utf8, bytes))
        return found(Encoding::Utf8, utf8);
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Bytes outside 0x80 to 0x9F equal their Unicode value. Inside it the table decides: 0x80
        // gives entry 0, U+20AC, while 0x81 gives 0 and the whole text is refused.
        const char16_t c = u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u);
        if (c == 0 && u != 0)
            return std::nullopt; // a byte the code page does not have
        text += QChar(c);
    }
    return found(Encoding::Windows1252, text);
}

// Gives nothing when a character has no place in Windows-1252, rather than writing a substitute
// that would alter the value.
std::optional<QByteArray> IniFile::EncodeText(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = encoding == Encoding::Utf16LE;
        QByteArray out(le ? "\xFF\xFE" : "\xFE\xFF");
        // Works on 16-bit units, so a surrogate pair goes out as its two units in order. U+20AC
        // becomes AC 20 in little endian and 20 AC in big endian.
        for (QChar c : text) {
            const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
            out.append(le ? lo : hi).append(le ? hi : lo);
        }
        return out;
    }
    case Encoding::Windows1252: {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
                out.append(static_cast<char>(u));
                continue;
            }
            const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
            if (u == 0 || hit == std::end(kCp1252High))
                return std::nullopt;
            // The position in the table is the offset from 0x80: U+2019 is entry 18, so it is
            // written as 0x92.
            out.append(static_cast<char>(0x80 + (hit - std::begin(kCp1252High))));
        }
        return out;
    }
    }
    return std::nullopt;
}

bool IniFile::Load()
{
    mLines.clear();
    mLineEnd = "\n";
    mEndsWithNewline = true;
    mUnreadable = false;
    mEncoding = Encoding::Utf8;
    QFile f(mPath);
    // A missing file loads as an empty one, so a first Write and Save can create it, as UTF-8 with
    // "\n" endings.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const std::optional<QString> decoded = DecodeText(bytes, &mEncoding);
    if (!decoded) {
        // Not text: nothing of it may be taken for settings, nor written over it.
        mUnreadable = true;
        reportUnreadable(QFileInfo(mPath).absoluteFilePath());
        return false;
    }
    const QString& text = *decoded;
    // One "\r\n" is enough to choose that ending for the whole file at the next save.
    if (text.contains("\r\n"))
        mLineEnd = "\r\n";
    mEndsWithNewline = text.isEmpty() || text.endsWith('\n');
    QStringList lines = text.split('\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last newline. That piece is
    // not a line, and keeping it would add a blank line at each save.
    if (mEndsWithNewline && !lines.isEmpty())
        lines.removeLast();
    for (QString& l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
        mLines.push_back(l);
    }
    return true;
}

bool IniFile::Save() const
{
    // Load left no lines for such a file, so saving would replace its content with next to
    // nothing.
    if (mUnreadable)
        return false;
    QString text;
    for (size_t i = 0; i < mLines.size(); ++i) {
        text += mLines[i];
        if (i + 1 < mLines.size() || mEndsWithNewline)
            text += mLineEnd;
    }
    const std::optional<QByteArray> bytes = EncodeText(text, mEncoding);
    if (!bytes) {
        TraceHook::Write("IniFile: a value cannot be written in the encoding of \"" + mPath + "\"; the file is left as it is");
        return false;
    }
    QFileInfo fi(mPath);
    // A file that already holds these bytes is not written again (each write waits for the
    // disk, and unchanged settings are stored at every start).
    if (fi.isFile() && fi.isWritable() && fi.size() == bytes->size()) {
        // The size test spares reading a file that must differ. A file without write permission
        // skips this shortcut, so the result comes from a real attempt to write.
        QFile existing(mPath);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == *bytes)
            return true;
    }
    // QSaveFile puts its temporary file in the target folder, so that folder must exist first. The
    // present file stays in place until the commit.
    QDir().mkpath(fi.absolutePath());
    QSaveFile f(mPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return CommitWhole(f, *bytes);
}

// Text after the closing bracket is ignored: "[ Main ] x" has the name "Main". Without a closing
// bracket the line is no header and does not end the section above it.
bool IniFile::isSectionLine(const QString& line, QString* name)
{
    QString t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first '=', so a value may hold more of them. The key is trimmed but the value is
// not: "a = b=c" gives "a" and " b=c".
bool IniFile::keyOfLine(const QString& line, QString* key, QString* value)
{
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return false;
    qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

// Finds the first section of that name and the first matching key in it, both without regard to
// case. A negative index means not found, and sectionEnd is one past the section's last line. With
// "[A]", "x=1", "" and "[B]", asking for A and x gives section 0, key 1 and end 3. A null key
// looks up the section alone.
IniFile::Located IniFile::locate(const QString& section, const QString& key) const
{
    Located loc;
    for (int i = 0; i < static_cast<int>(mLines.size()); ++i) {
        QString name;
        if (isSectionLine(mLines[i], &name)) {
            // The next header ends the search whatever its name, so a later section with the same
            // name is not looked at.
            if (loc.sectionLine >= 0) {
                loc.sectionEnd = i;
                break;
            }
            if (QString::compare(name, section.trimmed(), Qt::CaseInsensitive) == 0)
                loc.sectionLine = i;
            continue;
        }
        if (loc.sectionLine >= 0 && loc.keyLine < 0 && !key.isNull()) {
            QString k;
            if (keyOfLine(mLines[i], &k, nullptr) && QString::compare(k, key.trimmed(), Qt::CaseInsensitive) == 0)
                loc.keyLine = i;
        }
    }
    if (loc.sectionLine >= 0 && loc.sectionEnd < 0)
        loc.sectionEnd = static_cast<int>(mLines.size());
    return loc;
}

// Tells a missing key from an empty one: "x=" gives an empty string, not nothing. Read therefore
// uses its default just for a missing key.
std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    Located loc = locate(section, key);
    if (loc.keyLine < 0)
        return std::nullopt;
    QString v;
    keyOfLine(mLines[loc.keyLine], nullptr, &v);
    return v;
}

QString IniFile::Read(const QString& section, const QString& key, const QString& def) const
{
    return Value(section, key).value_or(def);
}

void IniFile::Write(const QString& section, const QString& key, const QString& value)
{
    Located loc = locate(section, key);
    if (loc.keyLine >= 0) {
        QString line = mLines[loc.keyLine];
        // Keeps the line up to and including '=', with its indentation and key spelling: writing 7
        // over "Vol = 5" gives "Vol =7".
        mLines[loc.keyLine] = line.left(line.indexOf('=') + 1) + value;
        return;
    }
    QString newLine = key + "=" + value;
    if (loc.sectionLine < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!mLines.empty() && !mLines.back().trimmed().isEmpty())
            mLines.emplace_back();
        mLines.push_back("[" + section + "]");
        mLines.push_back(newLine);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int insertAt = loc.sectionEnd;
    // Stops at the header, so in a section of blank lines the key lands right below it. In "[A]",
    // "x=1", "", "[B]" the position moves from 3 to 2, ahead of the blank line.
    while (insertAt - 1 > loc.sectionLine && mLines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    mLines.insert(mLines.begin() + insertAt, newLine);
}

bool IniFile::Remove(const QString& section, const QString& key)
{
    Located loc = locate(section, key);
    if (loc.keyLine < 0)
        return false;
    mLines.erase(mLines.begin() + loc.keyLine);
    return true;
}

bool IniFile::RemoveSection(const QString& section)
{
    Located loc = locate(section, QString());
    if (loc.sectionLine < 0)
        return false;
    // Takes all lines up to the next header, including blank lines and comments standing just
    // above that header.
    mLines.erase(mLines.begin() + loc.sectionLine, mLines.begin() + loc.sectionEnd);
    return true;
}

QStringList IniFile::Sections() const
{
    QStringList out;
    for (const QString& l : mLines) {
        QString name;
        if (isSectionLine(l, &name))
            out << name;
    }
    return out;
}

// Keys come in file order with their own spelling, and a key written twice is listed twice.
QStringList IniFile::Keys(const QString& section) const
{
    QStringList out;
    Located loc = locate(section, QString());
    if (loc.sectionLine < 0)
        return out;
    for (int i = loc.sectionLine + 1; i < loc.sectionEnd; ++i) {
        QString k;
        if (keyOfLine(mLines[i], &k, nullptr))
            out << k;
    }
    return out;
}

QString IniFile::ReadString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    IniFile f(path);
    if (!f.Load())
        return def;
    return f.Read(section, key, def);
}

bool IniFile::WriteString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // Nothing is cached between calls: each one loads the file anew, so changes made by others are
    // seen. A failed load gives the default.
    IniFile f(path);
    // Stopping here keeps a file that could not be loaded from being replaced by one holding just
    // this key.
    if (!f.Load())
        return false;
    f.Write(section, key, value);
    return f.Save();
}

bool IniFile::WriteStringOrDelete(const QString& path, const QString& section, const QString& key,
                                  const QString& value, const QString& def)
{
    // A value equal to the default is stored by leaving the key out, so readers must pass the same
    // default to get it back.
    if (value == def)
        return DeleteKey(path, section, key);
    return WriteString(path, section, key, value);
}

bool IniFile::DeleteKey(const QString& path, const QString& section, const QString& key)
{
    IniFile f(path);
    if (!f.Load())
        return false;
    // A key that is not there counts as deleted. Returning before Save also means a missing file
    // is not created.
    if (!f.Remove(section, key))
        return true;
    return f.Save();
}

bool IniFile::DeleteSection(const QString& path, const QString& section)
{
    IniFile f(path);
    if (!f.Load())
        return false;
    // As with DeleteKey, an absent section is success and nothing is written.
    if (!f.RemoveSection(section))
        return true;
    return f.Save();
}

} // namespace platform
