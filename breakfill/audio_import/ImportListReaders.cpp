#include "breakfill/audio_import/ImportListReaders.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFile>
#include <QtEndian>
#include <QXmlStreamReader>
#include <freexl.h>

namespace ImportListReaders {

namespace {

double number(const QString& s)
{
    return cGeneralFunctions::Val(s);
}

struct MediaSeen {
    bool Found = false;
    QXmlStreamAttributes Attributes;
    QString MLocation, PeLocation;
};

// Reads the item element the reader stands on, up to its end.
bool readItem(QXmlStreamReader& xml, SelectorItem& item)
{
    const QXmlStreamAttributes a = xml.attributes();
    ListEntry& e = item.Entry;
    e.Title = ProperCase(a.value("title").toString());
    e.Category = a.value("category").toString();
    e.CartID = a.value("ID").toString();
    e.EndType = a.value("ending").toString().trimmed();
    bool artistFound = false;
    MediaSeen media[2]; // m:Media, pe:Media
    qint32 depth = 0;
    qint32 inMedia = -1;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.qualifiedName();
            if (depth == 1 && name == u"s:Artist" && !artistFound &&
                xml.attributes().value("sequenceNumber").trimmed() == u"1") {
                artistFound = true;
                e.Artist = ProperCase(xml.attributes().value("name").toString());
            } else if (depth == 1 && (name == u"m:Media" || name == u"pe:Media")) {
                const qint32 k = name == u"m:Media" ? 0 : 1;
                inMedia = media[k].Found ? -1 : k;
                if (inMedia >= 0) {
                    media[k].Found = true;
                    media[k].Attributes = xml.attributes();
                }
            } else if (depth == 2 && inMedia >= 0) {
                MediaSeen& m = media[inMedia];
                if (name == u"m:Location" && m.MLocation.isEmpty())
                    m.MLocation = xml.attributes().value("path").toString();
                else if (name == u"pe:Location" && m.PeLocation.isEmpty())
                    m.PeLocation = xml.attributes().value("path").toString();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            if (depth == 1)
                inMedia = -1;
            --depth;
        }
    }
    const MediaSeen* m = media[0].Found ? &media[0] : media[1].Found ? &media[1] : nullptr;
    if (!m)
        return false;
    const QXmlStreamAttributes& ma = m->Attributes;
    auto positive = [](double v) { return v > 0 ? float(v) : -1.0f; };
    e.AudioStart = positive(number(ma.value("trimStart").toString()));
    e.AudioEnd = positive(number(ma.value("trimEnd").toString()));
    // A point the list does not give stays unset rather than taking the audio's start.
    auto relative = [&](const char* name) {
        if (!ma.hasAttribute(name))
            return -1.0f;
        double v = number(ma.value(name).toString());
        if (e.AudioStart > 0)
            v += e.AudioStart;
        return positive(v);
    };
    e.IntroStart = relative("intro1");
    e.IntroEnd = relative("intro3");
    e.HookStart = relative("hookStart");
    e.HookEnd = relative("hookEnd");
    e.Extro = relative("runTime");
    item.FileName = ma.value("fileName").toString();
    item.Location = m->MLocation.isEmpty() ? m->PeLocation : m->MLocation;
    return true;
}

const QString kKinds[3] = {"s:Song", "l:Link", "t:Spot"};
// Ten columns of two million rows.
constexpr quint64 kMostCells = 20'000'000;

} // namespace

QString ProperCase(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

SelectorResult ReadSelectorList(QIODevice& device, const std::function<bool(SelectorItem&)>& Each, QString& error,
                                const std::function<void()>& Idle)
{
    // First pass: well formed, a Selector root, and the first kind of item present.
    bool kinds[3] = {false, false, false};
    bool root = false;
    {
        QXmlStreamReader xml(&device);
        xml.setNamespaceProcessing(false);
        qint32 depth = 0;
        qint64 seen = 0;
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 1)
                    root = xml.qualifiedName() == u"Selector";
                else if (depth == 2 && root)
                    for (int k = 0; k < 3; ++k)
                        if (xml.qualifiedName() == kKinds[k])
                            kinds[k] = true;
                if (Idle && ++seen % 2000 == 0)
                    Idle();
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError()) {
            error = xml.errorString() + " (line " + QString::number(xml.lineNumber()) + ")";
            return SelectorNotLoaded;
        }
    }
    if (!root)
        return SelectorNotSupported;
    const qint32 kind = kinds[0] ? 0 : kinds[1] ? 1 : kinds[2] ? 2 : -1;
    if (kind < 0)
        return SelectorRead;
    if (!device.seek(0)) {
        error = device.errorString();
        return SelectorNotLoaded;
    }
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    qint32 depth = 0;
    qint64 items = 0;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && Idle && ++items % 2000 == 0)
                Idle();
            if (depth == 2 && xml.qualifiedName() == kKinds[kind]) {
                SelectorItem item;
                const bool usable = readItem(xml, item);
                --depth; // readItem consumed the item's end
                if (usable && !Each(item))
                    return SelectorStopped;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return SelectorRead;
}

SelectorResult ReadSelectorList(const QString& path, const std::function<bool(SelectorItem&)>& Each, QString& error,
                                const std::function<void()>& Idle)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return SelectorNotLoaded;
    }
    return ReadSelectorList(f, Each, error, Idle);
}

// --- workbooks ---------------------------------------------------------------------------------

namespace {

bool plausibleCompoundFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(512);
    const qint64 size = f.size();
    if (h.size() < 512 || !h.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(h.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(h.constData() + at); };
    const quint16 shift = u16(0x1E);
    if ((shift != 9 && shift != 12) || u16(0x20) != 6 || u32(0x38) != 4096)
        return false;
    const quint64 sectors = quint64(size) >> shift;
    for (int at : {0x28, 0x2C, 0x40, 0x48})
        if (u32(at) > sectors)
            return false;
    return true;
}

} // namespace

cWorkbookReader::~cWorkbookReader()
{
    Close();
}

void cWorkbookReader::Close()
{
    if (mHandle)
        freexl_close(mHandle);
    mHandle = nullptr;
    mSheets.clear();
}

bool cWorkbookReader::Plausible(const QString& path)
{
    return plausibleCompoundFile(path);
}

bool cWorkbookReader::Open(const QString& path, QString& error)
{
    Close();
    const QByteArray native = QFile::encodeName(path);
    // The library sizes its tables by what the file declares: a header claiming more
    // sectors than the file has, or a sheet grid beyond reason, is refused before it reads.
    if (!plausibleCompoundFile(path)) {
        error = "the file is not an Excel 97-2003 workbook";
        return false;
    }
    {
        const void* info = nullptr;
        if (freexl_open_info(native.constData(), &info) != FREEXL_OK) {
            if (info)
                freexl_close(info);
            error = "the file is not an Excel 97-2003 workbook";
            return false;
        }
        unsigned int sheets = 0;
        freexl_get_info(info, FREEXL_BIFF_SHEET_COUNT, &sheets);
        quint64 cells = 0;
        for (unsigned int i = 0; i < sheets && i < 0xffff; ++i) {
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_select_active_worksheet(info, static_cast<unsigned short>(i)) == FREEXL_OK &&
                freexl_worksheet_dimensions(info, &rows, &cols) == FREEXL_OK)
                cells += quint64(rows) * cols;
        }
        freexl_close(info);
        if (cells > kMostCells) {
            error = "the workbook declares more cells than a list of files can hold";
            return false;
        }
    }
    const int rc = freexl_open(native.constData(), &mHandle);
    if (rc != FREEXL_OK) {
        if (mHandle)
            freexl_close(mHandle);
        mHandle = nullptr;
        error = "the file is not an Excel 97-2003 workbook (FreeXL error " + QString::number(rc) + ")";
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(mHandle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    for (unsigned int i = 0; i < count && i < 0xffff; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(mHandle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            mSheets << QString::fromUtf8(name);
        else
            mSheets << QString();
    }
    return true;
}

namespace {

bool cellOf(const void* h, unsigned int r, unsigned short c, SheetCell& out)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
        return false;
    switch (v.type) {
    case FREEXL_CELL_INT:
        out.IsNumber = true;
        out.Number = v.value.int_value;
        out.Text = QString::number(v.value.int_value);
        return true;
    case FREEXL_CELL_DOUBLE:
        out.IsNumber = true;
        out.Number = v.value.double_value;
        out.Text = QString::number(v.value.double_value, 'g', 15);
        return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        out.Text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        return !out.Text.isEmpty();
    default:
        return false;
    }
}

} // namespace

bool cWorkbookReader::ReadSheet(qint32 index, const std::function<bool(const SheetRow&)>& Each)
{
    if (!mHandle || index < 0 || index >= mSheets.size())
        return false;
    if (freexl_select_active_worksheet(mHandle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(mHandle, &rows, &cols) != FREEXL_OK)
        return false;
    if (rows == 0)
        return true;
    QStringList names;
    for (unsigned short c = 0; c < cols; ++c) {
        SheetCell cell;
        names << (cellOf(mHandle, 0, c, cell) ? cell.Text.trimmed().toLower() : QString());
    }
    for (unsigned int r = 1; r < rows; ++r) {
        SheetRow row;
        for (unsigned short c = 0; c < cols; ++c) {
            if (names[c].isEmpty() || row.contains(names[c]))
                continue;
            SheetCell cell;
            if (cellOf(mHandle, r, c, cell))
                row.insert(names[c], cell);
        }
        if (!Each(row))
            break;
    }
    return true;
}

ListEntry SpreadsheetRowEntry(const SheetRow& row)
{
    ListEntry e;
    auto text = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const auto it = row.constFind(QString(n).toLower());
            if (it != row.constEnd() && !it->Text.isEmpty())
                return it->Text;
        }
        return QString();
    };
    auto time = [&](const char* seconds, const char* ms) {
        auto read = [&](const char* n, double& v) {
            const auto it = row.constFind(QString(n).toLower());
            if (it == row.constEnd() || it->Text.isEmpty())
                return false;
            v = it->IsNumber ? it->Number : number(it->Text);
            return true;
        };
        double v = 0;
        if (read(seconds, v))
            return float(v);
        if (read(ms, v))
            return float(v / 1000.0);
        return -1.0f;
    };
    e.CartID = text({"CartNumber", "Cart", "Cut", "id"});
    e.Title = text({"Title"});
    e.Artist = text({"Artist", "ArtistName", "ArtistID"});
    e.Description = text({"Description", "Desc"});
    e.AudioStart = time("AudioStart", "AudioStartMS");
    e.AudioEnd = time("AudioEnd", "AudioEndMS");
    e.IntroStart = time("IntroStart", "IntroStartMS");
    e.IntroEnd = time("IntroEnd", "IntroEndMS");
    e.HookStart = time("HookStart", "HookStartMS");
    e.HookEnd = time("HookEnd", "HookEndMS");
    e.Extro = time("Extro", "ExtroMS");
    e.Path = text({"Filename"});
    return e;
}

} // namespace ImportListReaders
