#include "platform/playout/CartTransportArchive.h"

#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <vector>
#include <zip.h>

namespace platform {

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// The only names an archive may hold.
bool isAllowedName(const QString& name)
{
    static const QRegularExpression allowed("^(Cart\\.json|Audio\\.(wav|mp3|ogg|wma|mp2)|Picture[1-9][0-9]{0,2}\\.pic)$",
                                            QRegularExpression::CaseInsensitiveOption);
    return allowed.match(name).hasMatch();
}

bool readEntry(zip_t* z, zip_uint64_t index, qint64 size, const QString& target, QByteArray* memory, QString& error,
               const CartTransportArchive::UnpackProgress& progress = {})
{
    qint32 told = -1;
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) {
        error = "An archive entry cannot be read";
        return false;
    }
    QFile out(target);
    if (!memory && !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(f);
        error = "The file '" + target + "' cannot be written";
        return false;
    }
    char buf[65536];
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            error = "An archive entry is damaged";
            break;
        }
        if (n == 0)
            break;
        total += n;
        // The stated size is not trusted: what is read counts.
        if (total > size) {
            ok = false;
            error = "An archive entry is larger than it says";
            break;
        }
        if (memory)
            memory->append(buf, static_cast<int>(n));
        else if (out.write(buf, n) != n) {
            ok = false;
            error = "The file '" + target + "' cannot be written";
            break;
        }
        const qint32 percent = size > 0 ? static_cast<qint32>(total * 100 / size) : 100;
        if (progress && percent != told) {
            told = percent;
            progress(percent);
        }
    }
    zip_fclose(f);
    if (ok && total != size) {
        ok = false;
        error = "An archive entry is shorter than it says";
    }
    return ok;
}

} // namespace

bool CartTransportArchive::Export(const IPlayoutSystemAudio& audio, const QString& cart, const QString& path,
                                  QString& error)
{
    auto item = audio.HardDiskItem(cart, 3);
    if (!item) {
        error = "Cart " + cart + " holds nothing to export";
        return false;
    }
    struct Member {
        QString name;
        QString source;
    };
    std::vector<Member> members;
    QJsonObject record;
    record.insert("Format", Format);
    record.insert("Cart", item->ItemReference());
    record.insert("Item", item->ToRecord());
    if (item->HasAudioFile()) {
        const QString ext = QFileInfo(item->AudioFileName()).suffix().toLower();
        const QString name = "Audio." + (ext.isEmpty() ? QString("wav") : ext);
        if (!isAllowedName(name)) {
            error = "The cart's audio file has an unknown kind";
            return false;
        }
        members.push_back({name, item->AudioFileName()});
        record.insert("Audio", name);
    }
    QJsonArray pictures;
    for (int p = 1; p <= audio.CartPictureCount(cart); ++p) {
        const QString name = QString("Picture%1.pic").arg(p);
        members.push_back({name, audio.CartPictureFile(cart, p, false)});
        pictures.append(name);
    }
    record.insert("Pictures", pictures);
    const QByteArray json = QJsonDocument(record).toJson(QJsonDocument::Compact);

    const QString temp = path + ".partial";
    QFile::remove(temp);
    int zerr = 0;
    ZipPtr z(zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr));
    if (!z) {
        error = "The archive '" + path + "' cannot be created";
        return false;
    }
    zip_source_t* src = zip_source_buffer(z.get(), json.constData(), static_cast<zip_uint64_t>(json.size()), 0);
    bool ok = src && zip_file_add(z.get(), RecordName, src, ZIP_FL_ENC_UTF_8) >= 0;
    if (!ok && src)
        zip_source_free(src);
    for (const Member& m : members) {
        if (!ok)
            break;
        zip_source_t* f = zip_source_file(z.get(), QFile::encodeName(m.source).constData(), 0, -1);
        ok = f && zip_file_add(z.get(), m.name.toUtf8().constData(), f, ZIP_FL_ENC_UTF_8) >= 0;
        if (!ok && f)
            zip_source_free(f);
    }
    // The record's buffer must live until the archive is written, which is here.
    if (!ok || zip_close(z.get()) != 0) {
        error = "The archive '" + path + "' could not be written";
        QFile::remove(temp);
        return false;
    }
    z.release();
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        error = "The archive could not be put at '" + path + "'";
        return false;
    }
    return true;
}

bool CartTransportArchive::Import(IPlayoutSystemAudio& audio, const QString& cart, const QString& path,
                                  QString& error, const UnpackProgress& progress)
{
    if (!audio.IsValidCartNumber(cart)) {
        error = "'" + cart + "' is not a cart number";
        return false;
    }
    int zerr = 0;
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr));
    if (!z) {
        error = "'" + path + "' is not a ZIP archive";
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    QHash<QString, std::pair<zip_uint64_t, qint64>> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            error = "An archive entry cannot be read";
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!isAllowedName(name) || entries.contains(name.toLower())) {
            error = "The archive holds '" + name + "', which a cart archive does not";
            return false;
        }
        const qint64 cap = name.compare(RecordName, Qt::CaseInsensitive) == 0 ? kMaxRecordBytes : kMaxFileBytes;
        if (static_cast<qint64>(st.size) > cap) {
            error = "The archive entry '" + name + "' is too large";
            return false;
        }
        entries.insert(name.toLower(), {static_cast<zip_uint64_t>(i), static_cast<qint64>(st.size)});
    }
    const auto rec = entries.value(QString(RecordName).toLower(), {0, -1});
    if (rec.second < 0) {
        error = "The archive holds no cart";
        return false;
    }
    QByteArray json;
    if (!readEntry(z.get(), rec.first, rec.second, {}, &json, error))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject record = doc.object();
    QString why;
    auto item = record.value("Format").toString() == Format
                    ? IHardDiskItem::FromRecord(record.value("Item").toObject(), &why)
                    : nullptr;
    if (!item) {
        error = "The archive's cart record cannot be read" + (why.isEmpty() ? QString() : ": " + why);
        return false;
    }

    // Everything goes to temporary files first; the cart changes only when all are there.
    struct Pending {
        QString temp, target;
    };
    std::vector<Pending> pending;
    auto cleanUp = [&] {
        for (const Pending& p : pending)
            QFile::remove(p.temp);
    };
    const QString audioName = record.value("Audio").toString();
    if (!audioName.isEmpty()) {
        const auto e = entries.value(audioName.toLower(), {0, -1});
        const qint32 type = IAudioFormat::TypeOfExtension(QFileInfo(audioName).suffix());
        const QString target = type > 0 ? audio.CartAudioFileName(cart, type) : QString();
        if (e.second < 0 || target.isEmpty()) {
            error = "The archive's audio does not match its record";
            return false;
        }
        item->SetAudioFileType(type);
        pending.push_back({target + ".import", target});
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!readEntry(z.get(), e.first, e.second, pending.back().temp, nullptr, error, progress)) {
            cleanUp();
            return false;
        }
        item->SetAudioFileName(target);
    } else {
        item->SetAudioFileName({});
    }
    const QJsonArray pictures = record.value("Pictures").toArray();
    for (int p = 0; p < pictures.size(); ++p) {
        const auto e = entries.value(pictures[p].toString().toLower(), {0, -1});
        const QString target = audio.CartPictureFile(cart, p + 1, false);
        if (e.second < 0 || target.isEmpty()) {
            error = "The archive's pictures do not match its record";
            cleanUp();
            return false;
        }
        pending.push_back({target + ".import", target});
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!readEntry(z.get(), e.first, e.second, pending.back().temp, nullptr, error, progress)) {
            cleanUp();
            return false;
        }
    }
    item->SetPictureCount(static_cast<qint16>(pictures.size()));
    qint32 result = 0;
    if (!audio.SaveItem(cart, *item, 0, result)) {
        error = QString("The cart could not be saved (%1)").arg(result);
        cleanUp();
        return false;
    }
    for (const Pending& p : pending) {
        QFile::remove(p.target);
        if (!QFile::rename(p.temp, p.target)) {
            error = "The file '" + p.target + "' could not be put in place";
            cleanUp();
            return false;
        }
    }
    // Pictures' scaled copies are made again from the new ones.
    for (int p = 1; p <= pictures.size(); ++p)
        QFile::remove(audio.CartPictureFile(cart, p, true));
    return true;
}

} // namespace platform
