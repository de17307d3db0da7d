#include "platform/registry/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace platform {

IniFile::IniFile(QString path) : mPath(std::move(path)) {}

bool IniFile::Load()
{
    mLines.clear();
    mLineEnd = "\n";
    mEndsWithNewline = true;
    QFile f(mPath);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains("\r\n"))
        mLineEnd = "\r\n";
    mEndsWithNewline = text.isEmpty() || text.endsWith('\n');
    QStringList lines = text.split('\n');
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
    QFileInfo fi(mPath);
    QDir().mkpath(fi.absolutePath());
    QString text;
    for (size_t i = 0; i < mLines.size(); ++i) {
        text += mLines[i];
        if (i + 1 < mLines.size() || mEndsWithNewline)
            text += mLineEnd;
    }
    QSaveFile f(mPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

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

IniFile::Located IniFile::locate(const QString& section, const QString& key) const
{
    Located loc;
    for (int i = 0; i < static_cast<int>(mLines.size()); ++i) {
        QString name;
        if (isSectionLine(mLines[i], &name)) {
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
        mLines[loc.keyLine] = line.left(line.indexOf('=') + 1) + value;
        return;
    }
    QString newLine = key + "=" + value;
    if (loc.sectionLine < 0) {
        if (!mLines.empty() && !mLines.back().trimmed().isEmpty())
            mLines.emplace_back();
        mLines.push_back("[" + section + "]");
        mLines.push_back(newLine);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int insertAt = loc.sectionEnd;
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
    IniFile f(path);
    if (!f.Load())
        return false;
    f.Write(section, key, value);
    return f.Save();
}

bool IniFile::WriteStringOrDelete(const QString& path, const QString& section, const QString& key,
                                  const QString& value, const QString& def)
{
    if (value == def)
        return DeleteKey(path, section, key);
    return WriteString(path, section, key, value);
}

bool IniFile::DeleteKey(const QString& path, const QString& section, const QString& key)
{
    IniFile f(path);
    if (!f.Load())
        return false;
    if (!f.Remove(section, key))
        return true;
    return f.Save();
}

bool IniFile::DeleteSection(const QString& path, const QString& section)
{
    IniFile f(path);
    if (!f.Load())
        return false;
    if (!f.RemoveSection(section))
        return true;
    return f.Save();
}

} // namespace platform
