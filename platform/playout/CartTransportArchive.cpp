/*
 * Packs a cart's item, audio file and pictures into one ZIP archive through libzip, and unpacks
 * such an archive into a cart. Export queues a JSON record and the files as sources. libzip pulls
 * their bytes only while the archive is closed, so whatever the sources and progress callbacks
 * point to must live until then. Import first checks the entry names and sizes, then reads the
 * record, which says which entries to unpack. It writes those to temporary files, saves the item
 * and moves the files into place. ItemType reads the record alone.
 */
#include "platform/playout/CartTransportArchive.h"

#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <vector>
#include <zip.h>

namespace platform {

namespace {

// zip_discard closes the archive without writing any changes, so each early return drops a
// half-built archive as well as closing one that was only read.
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
    // The pattern covers the whole name and has no slash, so an entry inside a folder does not
    // match. Picture numbers run from 1 to 999 without leading zeros: "Picture12.pic" passes,
    // "Picture0.pic" and "Picture01.pic" do not.
    static const QRegularExpression allowed("^(Cart\\.json|Audio\\.(wav|mp3|ogg|wma|mp2)|Picture[1-9][0-9]{0,2}\\.pic)$",
                                            QRegularExpression::CaseInsensitiveOption);
    return allowed.match(name).hasMatch();
}

// Tells a status once for each whole percentage passed, never going back.
class PercentTeller {
public:
    // Only a reference to the status is kept, so the caller's TransportProgress must outlive the
    // teller.
    explicit PercentTeller(const TransportProgress::Status& status) : mStatus(status) {}
    // Going back to -1 lets the next file report from 0 again, since 0 is greater than -1.
    void Start() { mTold = -1; }
    void Tell(const QString& name, qint64 done, qint64 total)
    {
        if (!mStatus)
            return;
        // 512 of 2048 bytes gives 25. A total of zero counts as 100, which avoids dividing by zero
        // and lets an empty file show as finished.
        const qint32 percent = total > 0 ? static_cast<qint32>(std::clamp<qint64>(done * 100 / total, 0, 100)) : 100;
        if (percent > mTold) {
            mTold = percent;
            mStatus(name, percent);
        }
    }

private:
    const TransportProgress::Status& mStatus;
    qint32 mTold = -1;
};

// The progress of an import: the file being unpacked, and all of them against Total.
struct UnpackReport {
    explicit UnpackReport(const TransportProgress& progress)
        : Minor(progress.MinorStatus), Major(progress.MajorStatus), Cancelled(progress.Cancelled)
    {
    }
    PercentTeller Minor;
    PercentTeller Major;
    const std::function<bool()>& Cancelled;
    QString Archive;
    // Done grows over all the entries read with this report, the record included. While Total is 0
    // the overall progress stays silent.
    qint64 Done = 0;
    qint64 Total = 0;
};

// The cart item a record of this program's archives holds, or nothing (Why says why).
std::shared_ptr<IHardDiskItem> itemOfRecord(const QJsonObject& record, QString& why)
{
    // A wrong format leaves why empty, so Import then gives its message without a reason.
    if (record.value("Format").toString() != CartTransportArchive::Format)
        return nullptr;
    return IHardDiskItem::FromRecord(record.value("Item").toObject(), &why);
}

// Copies one entry to memory when that is given, otherwise to the target file, and succeeds only
// if exactly size bytes come out. After a failure a partly written target stays on disk, and the
// caller has to remove it.
bool readEntry(zip_t* z, zip_uint64_t index, qint64 size, const QString& target, QByteArray* memory, QString& error,
               const QString& name = {}, UnpackReport* report = nullptr)
{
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
    if (report)
        report->Minor.Start();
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
            // The check comes before the chunk is stored, so no more than the stated size reaches
            // memory or disk. The callers' limits on the stated size therefore also bound what is
            // unpacked.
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
        if (report) {
            report->Done += n;
            if (!name.isEmpty())
                report->Minor.Tell(name, total, size);
            // The record comes before what is to be read is known.
            if (report->Total > 0)
                report->Major.Tell(report->Archive, report->Done, report->Total);
            // Cancelling is asked once after each chunk of up to 65536 bytes, so a long file can
            // be stopped midway. An empty entry leaves the loop before this point.
            if (report->Cancelled && report->Cancelled()) {
                ok = false;
                error = "The import was cancelled";
                break;
            }
        }
    }
    zip_fclose(f);
    // Catches data that ends early: an entry stated as 100000 bytes that stops after 65536 fails
    // here.
    if (ok && total != size) {
        ok = false;
        error = "An archive entry is shorter than it says";
    }
    // An empty file is there as soon as it is opened.
    if (ok && report && size == 0 && !name.isEmpty())
        report->Minor.Tell(name, 0, 0);
    return ok;
}

// A file packed into the archive, read here so that its packing can be followed.
struct PackedFile {
    // The file is not opened yet. That happens when libzip sends ZIP_SOURCE_OPEN, so a cart with
    // many pictures does not hold them all open while the archive is put together.
    PackedFile(const QString& source, const QString& member, const TransportProgress::Status& status)
        : File(source), Name(member), Minor(status)
    {
        zip_error_init(&Error);
    }
    ~PackedFile() { zip_error_fini(&Error); }
    QFile File;
    QString Name;
    qint64 Size = 0;
    time_t Modified = 0;
    PercentTeller Minor;
    zip_error_t Error;
};

// libzip calls this for each operation on the source, with state being the PackedFile. A failing
// command stores its cause in Error and returns -1, and libzip then fetches the cause with
// ZIP_SOURCE_ERROR.
zip_int64_t packedFileCommand(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* p = static_cast<PackedFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!p->File.open(QIODevice::ReadOnly)) {
            zip_error_set(&p->Error, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = p->File.read(static_cast<char*>(data), static_cast<qint64>(length));
        if (n < 0) {
            zip_error_set(&p->Error, ZIP_ER_READ, 0);
            return -1;
        }
        // Progress comes from the position in the file, not from a sum of reads. If libzip seeks
        // back and reads a part again, the teller stays quiet until the highest percentage so far
        // is passed.
        p->Minor.Tell(p->Name, p->File.pos(), p->Size);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        p->File.close();
        return 0;
    case ZIP_SOURCE_SEEK: {
        // data holds an offset and what it is relative to. The helper turns them into a position
        // from the start of the file and gives -1 when that falls outside 0 to Size.
        const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(p->File.pos()),
                                                              static_cast<zip_uint64_t>(p->Size), data, length,
                                                              &p->Error);
        if (to < 0 || !p->File.seek(to)) {
            zip_error_set(&p->Error, ZIP_ER_SEEK, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return p->File.pos();
    case ZIP_SOURCE_STAT: {
        // Gives null, with Error set, when libzip's buffer is too small for a zip_stat_t.
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &p->Error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(p->Size);
        st->mtime = p->Modified;
        // Only the fields flagged as valid are used by libzip, so a field filled in without its
        // flag would be ignored.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&p->Error, data, length);
    case ZIP_SOURCE_FREE:
        // The source owns the PackedFile, and this is where it ends. Nothing may use the pointer
        // after the source is freed.
        delete p;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // libzip relies on this list to know what the source can do, so a command added to the
        // switch must be added here too. The -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                                              ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&p->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A source for the file, or null when it is not there to be read.
zip_source_t* packedFileSource(zip_t* z, const QString& source, const QString& member,
                               const TransportProgress::Status& status)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return nullptr;
    auto* p = new PackedFile(source, member, status);
    p->Size = info.size();
    p->Modified = static_cast<time_t>(info.lastModified().toSecsSinceEpoch());
    zip_source_t* src = zip_source_function(z, packedFileCommand, p);
    // Without a source there will be no ZIP_SOURCE_FREE, so the state is deleted here. Once a
    // source exists, deleting it here as well would free it twice.
    if (!src)
        delete p;
    return src;
}

// The whole archive's progress as libzip writes it out.
struct ArchiveReport {
    ArchiveReport(const TransportProgress::Status& status, const QString& name) : Major(status), Name(name) {}
    PercentTeller Major;
    QString Name;
};

void archiveProgress(zip_t*, double done, void* state)
{
    auto* r = static_cast<ArchiveReport*>(state);
    // done runs from 0 to 1 and is rounded to thousandths: 0.256 becomes 256 of 1000, which is
    // told as 25 percent.
    r->Major.Tell(r->Name, static_cast<qint64>(done * 1000.0 + 0.5), 1000);
}

} // namespace

bool CartTransportArchive::Export(const IPlayoutSystemAudio& audio, const QString& cart, const QString& path,
                                  QString& error, const TransportProgress& progress)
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
        // "Song.MP3" is packed as "Audio.mp3", and a file without an extension as "Audio.wav". A
        // kind outside the allowed names is refused now, because Import would reject the whole
        // archive for it.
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
        // Pictures are numbered from 1 in cart order. Import goes by their place in the record's
        // list, so the third name becomes picture 3 again.
        const QString name = QString("Picture%1.pic").arg(p);
        members.push_back({name, audio.CartPictureFile(cart, p, false)});
        pictures.append(name);
    }
    record.insert("Pictures", pictures);
    const QByteArray json = QJsonDocument(record).toJson(QJsonDocument::Compact);

    // The archive is built beside its destination, so an existing file at path stays untouched
    // until the new one is complete.
    const QString temp = path + ".partial";
    QFile::remove(temp);
    int zerr = 0;
    ZipPtr z(zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr));
    if (!z) {
        error = "The archive '" + path + "' cannot be created";
        return false;
    }
    // The final 0 tells libzip not to free the buffer. json keeps the bytes, and being declared
    // before z it also outlives a discard.
    zip_source_t* src = zip_source_buffer(z.get(), json.constData(), static_cast<zip_uint64_t>(json.size()), 0);
    bool ok = src && zip_file_add(z.get(), RecordName, src, ZIP_FL_ENC_UTF_8) >= 0;
    // zip_file_add takes over the source only when it succeeds. After a failure it is still ours
    // and must be freed.
    if (!ok && src)
        zip_source_free(src);
    for (const Member& m : members) {
        if (!ok)
            break;
        zip_source_t* f = packedFileSource(z.get(), m.source, m.name, progress.MinorStatus);
        // A missing audio or picture file gives a null source, which fails the whole export
        // instead of leaving a gap in the archive.
        ok = f && zip_file_add(z.get(), m.name.toUtf8().constData(), f, ZIP_FL_ENC_UTF_8) >= 0;
        if (!ok && f)
            zip_source_free(f);
    }
    ArchiveReport report(progress.MajorStatus, QFileInfo(path).fileName());
    // 0.01 asks for a call about once per percent. report is passed by address, so it must stay
    // alive through zip_close.
    if (ok && progress.MajorStatus)
        zip_register_progress_callback_with_state(z.get(), 0.01, archiveProgress, nullptr, &report);
    // The record's buffer must live until the archive is written, which is here.
    if (!ok || zip_close(z.get()) != 0) {
        // The packed files are opened and read inside zip_close, so an unreadable one shows up
        // here. A failed close leaves the archive open, and z then discards it.
        error = "The archive '" + path + "' could not be written";
        QFile::remove(temp);
        return false;
    }
    // A successful zip_close has already freed the handle, so z must let go of it or it would be
    // freed a second time.
    z.release();
    // QFile::rename does not overwrite an existing file, so the old archive has to go first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        error = "The archive could not be put at '" + path + "'";
        return false;
    }
    return true;
}

qint16 CartTransportArchive::ItemType(const QString& path, qint32& category)
{
    category = 0;
    int zerr = 0;
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr));
    if (!z)
        return 0;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    zip_stat_t st;
    zip_int64_t index = 0;
    for (; index < count; ++index)
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_NAME) &&
            QString::fromUtf8(st.name).compare(RecordName, Qt::CaseInsensitive) == 0)
            break;
    // The index is tested first because st describes the record only when the loop stopped at a
    // match.
    if (index >= count || !(st.valid & ZIP_STAT_SIZE) || static_cast<qint64>(st.size) > kMaxRecordBytes)
        return 0;
    QByteArray json;
    QString why;
    if (!readEntry(z.get(), static_cast<zip_uint64_t>(index), static_cast<qint64>(st.size), {}, &json, why))
        return 0;
    const auto item = itemOfRecord(QJsonDocument::fromJson(json).object(), why);
    if (!item)
        return 0;
    category = std::max<qint32>(0, item->Category());
    return item->ContentType() == 1 ? 7 : 3;
}

bool CartTransportArchive::Import(IPlayoutSystemAudio& audio, const QString& cart, const QString& path,
                                  QString& error, const TransportProgress& progress)
{
    if (!audio.IsValidCartNumber(cart)) {
        error = "'" + cart + "' is not a cart number";
        return false;
    }
    int zerr = 0;
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr));
    if (!z) {
        error = "It is not a ZIP archive";
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    QHash<QString, std::pair<zip_uint64_t, qint64>> entries;
    // Every entry is checked before anything is unpacked, so one unexpected name or oversized
    // entry rejects the archive with nothing written.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            error = "An archive entry cannot be read";
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        // Names are compared in lower case, so "Audio.wav" and "audio.WAV" count as duplicates.
        // Without this, the later one would silently replace the earlier in the table.
        if (!isAllowedName(name) || entries.contains(name.toLower())) {
            error = "It is not a cart archive: it holds '" + name + "', which a cart archive does not";
            return false;
        }
        const qint64 cap = name.compare(RecordName, Qt::CaseInsensitive) == 0 ? kMaxRecordBytes : kMaxFileBytes;
        if (static_cast<qint64>(st.size) > cap) {
            error = "The archive entry '" + name + "' is too large";
            return false;
        }
        entries.insert(name.toLower(), {static_cast<zip_uint64_t>(i), static_cast<qint64>(st.size)});
    }
    // A size of -1 marks an entry that is not there, which sets it apart from an empty one of size
    // 0.
    const auto rec = entries.value(QString(RecordName).toLower(), {0, -1});
    if (rec.second < 0) {
        error = "It is not a cart archive: it holds no cart";
        return false;
    }
    UnpackReport report(progress);
    report.Archive = QFileInfo(path).fileName();
    QByteArray json;
    // The record is the archive's own: it counts towards the whole, but is no file unpacked.
    if (!readEntry(z.get(), rec.first, rec.second, {}, &json, error, {}, &report))
        return false;
    const QJsonObject record = QJsonDocument::fromJson(json).object();
    QString why;
    auto item = itemOfRecord(record, why);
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
    const QJsonArray pictures = record.value("Pictures").toArray();
    // What is to be read, for the whole import's share.
    report.Total = rec.second;
    if (!audioName.isEmpty())
        report.Total += std::max<qint64>(0, entries.value(audioName.toLower(), {0, 0}).second);
    for (const QJsonValue& p : pictures)
        report.Total += std::max<qint64>(0, entries.value(p.toString().toLower(), {0, 0}).second);
    if (!audioName.isEmpty()) {
        // The name from the record only selects an entry that passed the checks above. The path
        // written to comes from the cart and the audio type, not from the archive.
        const auto e = entries.value(audioName.toLower(), {0, -1});
        const qint32 type = IAudioFormat::TypeOfExtension(QFileInfo(audioName).suffix());
        const QString target = type > 0 ? audio.CartAudioFileName(cart, type) : QString();
        if (e.second < 0 || target.isEmpty()) {
            error = "The archive's audio does not match its record";
            return false;
        }
        item->SetAudioFileType(type);
        // Listed before it is read, so that cleanUp also removes a file left half written by a
        // failure or a cancel.
        pending.push_back({target + ".import", target});
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!readEntry(z.get(), e.first, e.second, pending.back().temp, nullptr, error, audioName, &report)) {
            cleanUp();
            return false;
        }
        item->SetAudioFileName(target);
    } else {
        item->SetAudioFileName({});
    }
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
        if (!readEntry(z.get(), e.first, e.second, pending.back().temp, nullptr, error, pictures[p].toString(),
                       &report)) {
            cleanUp();
            return false;
        }
    }
    item->SetPictureCount(static_cast<qint16>(pictures.size()));
    qint32 result = 0;
    // The item is saved once all the files are unpacked but before any is moved. If saving is
    // refused, the temporary files are removed and the cart's own files are still in place.
    if (!audio.SaveItem(cart, *item, 0, result)) {
        error = QString("The cart could not be saved (%1)").arg(result);
        cleanUp();
        return false;
    }
    for (const Pending& p : pending) {
        // The old file is removed first because QFile::rename refuses an existing target. Both
        // names share a folder, so the move does not have to copy the data.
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
