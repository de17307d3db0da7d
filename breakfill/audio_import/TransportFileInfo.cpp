/*
 * Tells whether a ZIP file holds a song or a link by reading its XML entries in memory.
 * GetItemTypeFromAudioFile walks the entries until one parses and has a song or link element under
 * the expected root, and takes the type and category from it. When none does, CartTransportArchive
 * is asked about the same file. A file that is missing, empty, not named .zip or not openable
 * gives 0 with both outputs cleared.
 */
#include "breakfill/audio_import/TransportFileInfo.h"

#include "platform/playout/CartTransportArchive.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace TransportFileInfo {

namespace {

// A separator or colon in the name refuses it, so entries inside folders are passed over, and so
// are names starting with a point.
bool plainXmlName(const QString& name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains(':') &&
           name != ".." && !name.startsWith('.') && name.endsWith(".xml", Qt::CaseInsensitive);
}

// The element at a slash-separated path below the document, or a null element.
QDomElement at(const QDomDocument& doc, const QStringList& path)
{
    // The first step is matched against the root element itself, the rest against the first child
    // of that name; a gap anywhere ends in a null element.
    QDomElement e = doc.documentElement();
    if (e.isNull() || e.tagName() != path.front())
        return {};
    for (qsizetype i = 1; i < path.size() && !e.isNull(); ++i)
        e = e.firstChildElement(path[i]);
    return e;
}

} // namespace

qint16 GetItemTypeFromAudioFile(const QString& fileName, bool, bool& isTransportFile, qint32& category)
{
    isTransportFile = false;
    category = 0;
    const QFileInfo fi(fileName);
    if (!fi.isFile() || fi.size() == 0)
        return 0;
    if (fi.suffix().compare("zip", Qt::CaseInsensitive) != 0)
        return 0;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &err);
    if (!z)
        return 0;
    qint16 type = 0;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    int looked = 0;
    for (zip_int64_t i = 0; i < n && type == 0 && looked < kMaxEntries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (!plainXmlName(name) || st.size > zip_uint64_t(kMaxXmlBytes))
            continue;
        // Counted before the entry is opened, so entries that fail to read or parse use up the
        // limit too.
        ++looked;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f)
            continue;
        QByteArray bytes(qsizetype(st.size), '\0');
        const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
        // One byte more than stated would mean the entry lies about its size.
        char extra = 0;
        const bool longer = zip_fread(f, &extra, 1) > 0;
        zip_fclose(f);
        if (got != zip_int64_t(st.size) || longer)
            continue;
        QDomDocument doc;
        if (!doc.setContent(bytes))
            continue;
        // Song is tried before link, so an entry holding both counts as a song. A category that is
        // no number becomes 0.
        for (const auto& [kind, code] : {std::pair{"song", 7}, std::pair{"link", 3}}) {
            const QDomElement e = at(doc, {"corvane", kind});
            if (e.isNull())
                continue;
            type = static_cast<qint16>(code);
            isTransportFile = true;
            category = e.firstChildElement("category").text().trimmed().toInt();
            break;
        }
    }
    zip_close(z);
    // This program's own archives describe their cart in a record of their own.
    if (type == 0 && (type = platform::CartTransportArchive::ItemType(fileName, category)) != 0)
        isTransportFile = true;
    return type;
}

} // namespace TransportFileInfo
