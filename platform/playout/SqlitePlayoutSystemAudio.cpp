/*
 * Keeps an audiowall's carts as rows of an SQLite table, each item as JSON text beside its title
 * and length, with audio files and pictures in folders named after the cart number. Open must
 * succeed before items can be read or stored; it makes the folders, checks or creates the tables
 * and loads the audiowall settings, whose highest cart limits every cart number taken as text.
 * Audio paths are turned into their stored form on saving and back into full paths on reading.
 * Saved and deleted items and changed pictures are told to the attached listeners once the change
 * is made.
 */
#include "platform/playout/SqlitePlayoutSystemAudio.h"

#include "platform/base/DataRoot.h"
#include "platform/base/SqlitePaths.h"
#include "platform/base/TraceHook.h"
#include "platform/playout/CartTransportArchive.h"
#include "platform/ui/UiService.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace platform {

namespace {
// Qt keeps connections in one list by name for the whole process, so each audiowall object needs a
// name of its own; a shared one would let one object replace another's connection. The atomic
// counter keeps names distinct across threads.
QString newConnectionName()
{
    static QAtomicInteger<int> counter;
    return QString("bfp_audiowall_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Title and Length repeat what the Item text holds; SaveItem writes all three together and
// VerifyAllCarts brings them back in step. CartNumber is the primary key, on which the overwrite
// in SaveItem relies.
const char* const kCreateCarts =
    "CREATE TABLE Carts (CartNumber INTEGER PRIMARY KEY, Title TEXT NOT NULL DEFAULT '', "
    "Length REAL NOT NULL DEFAULT -1, Item TEXT NOT NULL)";
const char* const kCreateInfo = "CREATE TABLE StoreInfo (Name TEXT PRIMARY KEY, Value TEXT)";
} // namespace

SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio(const QString& folder, bool inMemory)
    : mFolder(QDir::cleanPath(folder)), mInMemory(inMemory), mConnectionName(newConnectionName()),
      mAudioSettings(std::make_shared<IAudioSettings>())
{
}

SqlitePlayoutSystemAudio::~SqlitePlayoutSystemAudio()
{
    Close();
}

QString SqlitePlayoutSystemAudio::AudioFolder() const
{
    return mFolder + "/" + AudioFolderName;
}

QString SqlitePlayoutSystemAudio::PictureFolder() const
{
    return mFolder + "/" + PictureFolderName;
}

QString SqlitePlayoutSystemAudio::storedAudioPath(const QString& path)
{
    return DataRoot::StoredPath(path);
}

// Turns a stored audio path into a full one. Example: with root /new and store folder
// /new/Playout/Data/Audiowall, the old name /old/Playout/Data/Audiowall/x/7.wav is read as
// /new/Playout/Data/Audiowall/x/7.wav.
QString SqlitePlayoutSystemAudio::resolvedAudioPath(const QString& stored) const
{
    const QString path = DataRoot::ResolvedPath(stored);
    const QString root = QDir::cleanPath(DataRoot::Path());
    const QString clean = QDir::cleanPath(path.trimmed());
    // Left as they are: names that do not begin with a slash, files already under the present
    // root, and every name when the store itself lies outside the root, since there is then no
    // common part to look for.
    if (!clean.startsWith('/') || clean.startsWith(root + '/') || !mFolder.startsWith(root + '/'))
        return path;
    // Kept by absolute name before names were kept relative: a file of this store's folder in
    // the root this one was copied from is read as this root's own.
    const QString own = '/' + mFolder.mid(root.size() + 1) + '/';
    // The slashes at both ends make whole folder names match, so a folder called Audiowall2 is not
    // taken for Audiowall.
    const qsizetype at = clean.indexOf(own);
    if (at < 0)
        return path;
    return mFolder + '/' + clean.mid(at + own.size());
}

// Closes an earlier connection first, so it can be called again. The folders are made even for a
// store in memory, because audio and pictures are files in either case. On failure the reason is
// in the last error and no connection is left behind.
bool SqlitePlayoutSystemAudio::Open(const QString& settingsKey)
{
    Close();
    mLastError.clear();
    if (!QDir().mkpath(mFolder) || !QDir().mkpath(AudioFolder()) || !QDir().mkpath(PictureFolder())) {
        mLastError = "The audiowall folder '" + mFolder + "' cannot be created";
        return false;
    }
    // SQLite says only "unable to open database file" of a path longer than it takes.
    if (const QString tooLong = mInMemory ? QString() : DatabasePathTooLong(mFolder + "/" + DatabaseFileName); !tooLong.isEmpty()) {
        mLastError = "The audiowall store cannot be opened: " + tooLong;
        platform::TraceHook::Write("SqlitePlayoutSystemAudio: " + mLastError);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", mConnectionName);
        db.setDatabaseName(mInMemory ? QString(":memory:") : mFolder + "/" + DatabaseFileName);
        if (!db.open()) {
            mLastError = "The audiowall store cannot be opened: " + db.lastError().text();
        } else if (!verifySchema()) {
            db.close();
        }
    }
    // The error text, cleared at the start, is the sign of failure for both the open and the table
    // check.
    if (!mLastError.isEmpty()) {
        QSqlDatabase::removeDatabase(mConnectionName);
        platform::TraceHook::Write("SqlitePlayoutSystemAudio: " + mLastError);
        return false;
    }
    mSettingsKey = settingsKey;
    mAudiowall.Load(settingsKey);
    return true;
}

// Accepts a store that has the Carts table with the four columns used here, fills an empty
// database with new tables, and refuses a file that holds other tables only. Each refusal sets the
// last error, which Open relies on.
bool SqlitePlayoutSystemAudio::verifySchema()
{
    // The false keeps Qt from opening the connection by itself when it is only looked up; the same
    // holds for the other lookups here.
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    QSqlQuery q(db);
    // A file that is not a database fails here, before anything is written to it.
    if (!q.exec("SELECT name FROM sqlite_master WHERE type='table'")) {
        mLastError = "The audiowall store '" + db.databaseName() + "' is not readable: " + q.lastError().text();
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    if (tables.contains("Carts")) {
        QSqlRecord rec = db.record("Carts");
        for (const char* col : {"CartNumber", "Title", "Length", "Item"}) {
            if (rec.indexOf(col) < 0) {
                mLastError = QString("The audiowall store '%1' has no column %2").arg(db.databaseName(), col);
                return false;
            }
        }
        return true;
    }
    if (!tables.isEmpty() && !tables.contains("StoreInfo")) {
        mLastError = "The file '" + db.databaseName() + "' holds another database, not an audiowall";
        return false;
    }
    // One transaction covers both tables and the version row, so a failure part way leaves no
    // half-made store that a later Open would meet.
    db.transaction();
    QSqlQuery c(db);
    if (!c.exec(kCreateCarts) || !c.exec(kCreateInfo)
        || !c.exec("INSERT INTO StoreInfo (Name, Value) VALUES ('Version', '1')") || !db.commit()) {
        mLastError = "The audiowall store cannot be created: " + c.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// May be called at any time, also twice or before Open.
void SqlitePlayoutSystemAudio::Close()
{
    // The kept query goes first, as it holds on to the connection that is removed below.
    mItemQuery.reset();
    if (QSqlDatabase::contains(mConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(mConnectionName);
    }
}

bool SqlitePlayoutSystemAudio::IsOpen() const
{
    // The name is looked up first because asking for an unknown connection gives an invalid one
    // with a warning.
    return QSqlDatabase::contains(mConnectionName) && QSqlDatabase::database(mConnectionName, false).isOpen();
}

bool SqlitePlayoutSystemAudio::SaveAudiowallSettings()
{
    // Saves under the key given to the last successful Open, or the default key when there is
    // none.
    return mAudiowall.Save(mSettingsKey.isEmpty() ? DefaultSettingsKey() : mSettingsKey);
}

// The one gate for cart numbers given as text: 0 means not usable, so callers can test it as a
// condition. Outer blanks are dropped and leading zeros allowed, so " 0042" gives 42; signs,
// letters and numbers above the highest cart give 0.
qint32 SqlitePlayoutSystemAudio::cartNumber(const QString& text) const
{
    const QString t = text.trimmed();
    // Nine digits at most keep toInt within range, as 999999999 still fits in 32 bits. Leading
    // zeros count towards the nine.
    if (t.isEmpty() || t.size() > 9)
        return 0;
    // Compared with the plain digits 0 to 9, since toInt would also take a sign.
    for (QChar c : t) {
        if (c < '0' || c > '9')
            return 0;
    }
    const qint32 n = t.toInt();
    return n >= 1 && n <= mAudiowall.HighestCartNumber() ? n : 0;
}

QString SqlitePlayoutSystemAudio::NormaliseCart(const QString& text) const
{
    const qint32 n = cartNumber(text);
    return n ? QString::number(n) : QString();
}

bool SqlitePlayoutSystemAudio::IsValidCartNumber(const QString& text) const
{
    return cartNumber(text) != 0;
}

// The number is checked whatever the flags say.
bool SqlitePlayoutSystemAudio::CheckCart(const QString& cart, qint32 flags) const
{
    if (!cartNumber(cart))
        return false;
    if (flags & ccMustBeEmpty) {
        auto item = HardDiskItem(cart, 3);
        // A negative length means the item has no audio, so such a cart still counts as empty
        // here, though NextFreeCart passes over it because its row exists.
        if (item && item->Length() >= 0)
            return false;
    }
    return true;
}

bool SqlitePlayoutSystemAudio::CartInRange(const QString& cart, const QString& first, const QString& last) const
{
    const qint32 n = cartNumber(cart), a = cartNumber(first), b = cartNumber(last);
    if (!n || !a || !b)
        return false;
    // The bounds may come in either order: 15 lies in 10 to 20 and also in 20 to 10.
    return n >= std::min(a, b) && n <= std::max(a, b);
}

qint32 SqlitePlayoutSystemAudio::CartRangePosition(const QString& cart, const QString& first, const QString& last) const
{
    const qint32 n = cartNumber(cart), a = cartNumber(first), b = cartNumber(last);
    // Equal bounds would divide by zero, so they give 0, as unusable numbers do.
    if (!n || !a || !b || a == b)
        return 0;
    // Works for falling ranges too: cart 30 from 50 to 10 gives 100 * -20 / -40 = 50. A cart
    // outside the range is limited to 0 or 100, and fractions are cut off, so 66.7 gives 66.
    const double p = 100.0 * (n - a) / (b - a);
    return static_cast<qint32>(std::clamp(p, 0.0, 100.0));
}

// Asks only whether a row exists and does not read the item, so a cart whose details are
// unreadable also counts.
bool SqlitePlayoutSystemAudio::CartExists(const QString& cart) const
{
    const qint32 n = cartNumber(cart);
    if (!n || !IsOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    q.prepare("SELECT 1 FROM Carts WHERE CartNumber = ?");
    q.addBindValue(n);
    return q.exec() && q.next();
}

// More lenient than cartNumber: zero and negative numbers are raised to 1 instead of being
// refused. Text that is no number, or one above the highest cart, gives the empty text.
QString SqlitePlayoutSystemAudio::FirstCart(const QString& from) const
{
    if (from.trimmed().isEmpty())
        return "1";
    const QString t = from.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n > mAudiowall.HighestCartNumber())
        return {};
    return QString::number(std::max<qint64>(n, 1));
}

// The starting cart has no influence on the answer.
QString SqlitePlayoutSystemAudio::LastCart(const QString&) const
{
    return QString::number(mAudiowall.HighestCartNumber());
}

// With carts 5, 6 and 8 used, a start at 5 moves on to 6 and then 7, and stops at 8, so 7 is free.
// When the used carts run on to the highest cart the result is empty. A store that is not open
// gives the start itself.
QString SqlitePlayoutSystemAudio::NextFreeCart(const QString& from, qint32) const
{
    const QString start = FirstCart(from);
    if (start.isEmpty())
        return {};
    qint32 n = start.toInt();
    if (!IsOpen())
        return start;
    // Walk the used numbers from the start: the first gap is the free cart.
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    q.prepare("SELECT CartNumber FROM Carts WHERE CartNumber >= ? ORDER BY CartNumber");
    q.addBindValue(n);
    if (!q.exec())
        return {};
    while (q.next()) {
        const qint32 used = q.value(0).toInt();
        if (used > n)
            break;
        if (used == n)
            ++n;
    }
    return n <= mAudiowall.HighestCartNumber() ? QString::number(n) : QString();
}

// Counts by number alone, whether or not the cart holds an item; NeighbourCart is the one that
// skips empty carts.
QString SqlitePlayoutSystemAudio::NextCart(const QString& cart) const
{
    const qint32 n = cartNumber(cart);
    return n && n < mAudiowall.HighestCartNumber() ? QString::number(n + 1) : QString();
}

QString SqlitePlayoutSystemAudio::PreviousCart(const QString& cart) const
{
    const qint32 n = cartNumber(cart);
    // An unusable cart gives 0 and so falls out by the same test as cart 1.
    return n > 1 ? QString::number(n - 1) : QString();
}

QString SqlitePlayoutSystemAudio::NeighbourCart(const QString& cart, bool next) const
{
    const qint32 n = cartNumber(cart);
    if (!n || !IsOpen())
        return {};
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    // The upper limit matters because rows above the highest cart can remain after the audiowall
    // has been made smaller; they must not be offered. It is bound only for the forward search,
    // the other text having one place to fill.
    q.prepare(next ? "SELECT MIN(CartNumber) FROM Carts WHERE CartNumber > ? AND CartNumber <= ?"
                   : "SELECT MAX(CartNumber) FROM Carts WHERE CartNumber < ? AND CartNumber >= 1");
    q.addBindValue(n);
    if (next)
        q.addBindValue(mAudiowall.HighestCartNumber());
    // MIN and MAX give a row even when no cart matches, with NULL in it, so the null test is what
    // finds the missing neighbour.
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return {};
    return q.value(0).toString();
}

QStringList SqlitePlayoutSystemAudio::UsedCarts(const QString& first, const QString& last) const
{
    QStringList out;
    // An empty bound stands for the end of the audiowall, but a bound with an unusable number
    // gives an empty list.
    const qint32 a = first.isEmpty() ? 1 : cartNumber(first);
    const qint32 b = last.isEmpty() ? mAudiowall.HighestCartNumber() : cartNumber(last);
    if (!a || !b || !IsOpen())
        return out;
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    q.prepare("SELECT CartNumber FROM Carts WHERE CartNumber BETWEEN ? AND ? ORDER BY CartNumber");
    // BETWEEN finds nothing when its first value is the larger, so the bounds are put in order.
    q.addBindValue(std::min(a, b));
    q.addBindValue(std::max(a, b));
    if (q.exec()) {
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

// Gives a new item at each call; changes to it reach the store only through SaveItem. A cart with
// a row whose text cannot be read gives null like an empty one, but leaves a trace. Flag is left
// untouched.
std::shared_ptr<IHardDiskItem> SqlitePlayoutSystemAudio::HardDiskItem(const QString& cart, qint32, qint32& flag) const
{
    const qint32 n = cartNumber(cart);
    if (!n || !IsOpen())
        return nullptr;
    // The query is prepared at the first ask and kept for later ones. It is stored only when
    // preparing worked, so a failure is tried again next time. Close drops it, as it belongs to
    // the connection.
    if (!mItemQuery) {
        auto prepared = std::make_unique<QSqlQuery>(QSqlDatabase::database(mConnectionName, false));
        if (!prepared->prepare("SELECT Item FROM Carts WHERE CartNumber = ?"))
            return nullptr;
        mItemQuery = std::move(prepared);
    }
    QSqlQuery& q = *mItemQuery;
    q.bindValue(0, n);
    const bool found = q.exec() && q.next();
    const QString record = found ? q.value(0).toString() : QString();
    // Let go of the read at once, so no read stays open between asks.
    q.finish();
    if (!found)
        return nullptr;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(record.toUtf8(), &err);
    QString why;
    auto item = doc.isObject() ? IHardDiskItem::FromRecord(doc.object(), &why) : nullptr;
    if (!item) {
        platform::TraceHook::Write(QString("SqlitePlayoutSystemAudio: cart %1 holds no readable item%2")
                                       .arg(n)
                                       .arg(why.isEmpty() ? QString() : ": " + why));
        return nullptr;
    }
    // The row's number decides, whatever reference the stored text carries.
    item->SetItemReference(QString::number(n));
    if (!item->AudioFileName().isEmpty())
        item->SetAudioFileName(resolvedAudioPath(item->AudioFileName()));
    return item;
}

// Writes the item over whatever the cart holds, without asking whether it is empty; a caller who
// minds must use CheckCart first. Result is set on every way out.
bool SqlitePlayoutSystemAudio::SaveItem(const QString& cart, const IHardDiskItem& item, qint32, qint32& result)
{
    const qint32 n = cartNumber(cart);
    if (!n) {
        result = srBadCart;
        return false;
    }
    if (!IsOpen()) {
        result = srStoreFailed;
        return false;
    }
    // A copy is changed, so the caller's item keeps its own reference and its full audio path.
    IHardDiskItem stored = item;
    stored.SetItemReference(QString::number(n));
    if (!stored.AudioFileName().isEmpty())
        stored.SetAudioFileName(storedAudioPath(stored.AudioFileName()));
    const QByteArray json = QJsonDocument(stored.ToRecord()).toJson(QJsonDocument::Compact);
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    QSqlQuery q(db);
    // Updating on conflict makes one statement serve for new and used carts alike, so no separate
    // check is needed.
    q.prepare("INSERT INTO Carts (CartNumber, Title, Length, Item) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(CartNumber) DO UPDATE SET Title = excluded.Title, Length = excluded.Length, "
              "Item = excluded.Item");
    q.addBindValue(n);
    // A null text would bind as NULL.
    q.addBindValue(stored.ItemTitle().isNull() ? QString("") : stored.ItemTitle());
    q.addBindValue(static_cast<double>(stored.Length()));
    q.addBindValue(QString::fromUtf8(json));
    if (!q.exec()) {
        mLastError = "Cart " + QString::number(n) + " could not be saved: " + q.lastError().text();
        platform::TraceHook::Write("SqlitePlayoutSystemAudio: " + mLastError);
        result = srStoreFailed;
        return false;
    }
    result = srSaved;
    // Told last, so a listener that reads the cart during the call already finds the new item.
    notify(IAudioCallback::acrItemSaved, QString::number(n));
    return true;
}

bool SqlitePlayoutSystemAudio::DeleteItem(const QString& cart)
{
    const qint32 n = cartNumber(cart);
    if (!n || !IsOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    q.prepare("DELETE FROM Carts WHERE CartNumber = ?");
    q.addBindValue(n);
    // No row affected means the cart was empty; its files are then left alone.
    if (!q.exec() || q.numRowsAffected() != 1)
        return false;
    // The row is gone; only now do its files go.
    const QString c = QString::number(n);
    // The types are named one by one because the row that told the item's own type is gone; a file
    // left from an earlier format is removed too. Only files under the cart's own name go, so
    // audio the item referred to elsewhere stays.
    for (qint32 type : {afcWAV, afcMP3, afcOggVorbis, afcWMA, afcMP2})
        QFile::remove(CartAudioFileName(c, type));
    for (qint32 p = 1;; ++p) {
        // Both removals run before the test, so a number with only one of the two files is still
        // cleared. The first number with neither ends the loop, which relies on pictures being
        // numbered without gaps.
        const bool a = QFile::remove(CartPictureFile(c, p, false));
        const bool b = QFile::remove(CartPictureFile(c, p, true));
        if (!a && !b)
            break;
    }
    notify(IAudioCallback::acrItemDeleted, c);
    return true;
}

// Builds a name and does not look whether the file exists. For cart "0042" as MP3 the file name
// starts with 42, so all spellings of a number share one file.
QString SqlitePlayoutSystemAudio::CartAudioFileName(const QString& cart, qint32 fileType) const
{
    const qint32 n = cartNumber(cart);
    if (!n)
        return {};
    qint32 type = fileType;
    if (type == -1) {
        auto item = HardDiskItem(cart, 3);
        type = item && item->AudioFileType() > 0 ? item->AudioFileType() : afcWAV;
    }
    QString ext = IAudioFormat::ExtensionOf(type);
    // A type without a known extension is named as WAV, so a usable cart has a complete file name.
    if (ext.isEmpty())
        ext = "wav";
    return QString("%1/%2.%3").arg(AudioFolder()).arg(n).arg(ext);
}

qint16 SqlitePlayoutSystemAudio::CartPictureCount(const QString& cart) const
{
    if (!cartNumber(cart))
        return 0;
    qint16 count = 0;
    // Counts up to the first missing picture: with 1, 2 and 4 present the count is 2. The limit of
    // 1000 ends the loop and keeps the count within 16 bits.
    while (count < 1000 && QFileInfo::exists(CartPictureFile(cart, count + 1, false)))
        ++count;
    return count;
}

// Picture 1 of cart 42 is 42-1.pic and its scaled form 42-1-scaled.bmp; the hyphen keeps cart 4
// apart from cart 42.
QString SqlitePlayoutSystemAudio::CartPictureFile(const QString& cart, qint32 number, bool resized) const
{
    const qint32 n = cartNumber(cart);
    if (!n || number < 1)
        return {};
    return QString("%1/%2-%3%4").arg(PictureFolder()).arg(n).arg(number).arg(resized ? "-scaled.bmp" : ".pic");
}

bool SqlitePlayoutSystemAudio::SetCartPicture(const QString& cart, qint32 number, const QString& sourceFile)
{
    const qint32 count = CartPictureCount(cart);
    // One past the count is allowed, to add a picture; anything higher would leave a gap, at which
    // counting and deleting stop.
    if (!cartNumber(cart) || number < 1 || number > count + 1 || !QFileInfo(sourceFile).isFile())
        return false;
    const QString target = CartPictureFile(cart, number, false);
    const QString temp = target + ".new";
    // QFile::copy does not overwrite, so a leftover from a broken run would block every later
    // copy.
    QFile::remove(temp);
    if (!QFile::copy(sourceFile, temp))
        return false;
    // The old picture goes only after the new one has been copied in full, and it must go because
    // QFile::rename does not replace an existing file.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    // The scaled copy is made again from the new picture when next asked for.
    QFile::remove(CartPictureFile(cart, number, true));
    notify(IAudioCallback::acrPictureChanged, NormaliseCart(cart));
    return true;
}

// The archive work is done by CartTransportArchive on this object; here its error text is kept for
// LastError and traced. The owner window is not used.
bool SqlitePlayoutSystemAudio::ExportCartToZip(QObject*, const QString& cart, const QString& path,
                                               const TransportProgress& progress)
{
    QString error;
    if (CartTransportArchive::Export(*this, cart, path, error, progress))
        return true;
    mLastError = error;
    TraceHook::Write("SqlitePlayoutSystemAudio: " + error);
    return false;
}

// Works like the export; the flags have no effect here. LastError is written only on failure, so
// it is of use only after a false result.
bool SqlitePlayoutSystemAudio::ImportTransportArchive(const QString& cart, const QString& path, qint32,
                                                      const TransportProgress& progress)
{
    QString error;
    if (CartTransportArchive::Import(*this, cart, path, error, progress))
        return true;
    mLastError = error;
    TraceHook::Write("SqlitePlayoutSystemAudio: importing '" + path + "' into cart " + cart + ": " + error);
    return false;
}

// Null and repeated listeners are ignored. The pointers are not owned, so each listener must
// detach before it is destroyed.
void SqlitePlayoutSystemAudio::AttachCallback(IAudioCallback* callback)
{
    if (callback && std::find(mCallbacks.begin(), mCallbacks.end(), callback) == mCallbacks.end())
        mCallbacks.push_back(callback);
}

void SqlitePlayoutSystemAudio::DetachCallback(IAudioCallback* callback)
{
    mCallbacks.erase(std::remove(mCallbacks.begin(), mCallbacks.end(), callback), mCallbacks.end());
}

void SqlitePlayoutSystemAudio::notify(qint32 reason, const QString& cart1, const QString& cart2)
{
    ForEachCallback([&](IAudioCallback& cb) { cb.Callback(reason, cart1, cart2); });
}

// Tells listeners in the order they were attached. One attached during the round is first told in
// the next round, because the loop runs over a copy.
void SqlitePlayoutSystemAudio::ForEachCallback(const std::function<void(IAudioCallback&)>& tell)
{
    // A listener may detach itself while being told.
    const auto listeners = mCallbacks;
    for (IAudioCallback* cb : listeners) {
        // Looked up again before each call, since an earlier listener may have detached this one,
        // and its pointer may no longer be valid.
        if (std::find(mCallbacks.begin(), mCallbacks.end(), cb) != mCallbacks.end())
            tell(*cb);
    }
}


// The error is kept and traced in every case; report decides only whether the user also sees a
// message box, which lets unattended callers run without one.
void SqlitePlayoutSystemAudio::reportProblem(bool report, const QString& text)
{
    mLastError = text;
    platform::TraceHook::Write("SqlitePlayoutSystemAudio: " + text);
    if (report)
        platform::Ui().MsgBox(text, platform::vbExclamation, QString());
}

// Reads all carts into memory and writes them as one JSON file, in the store's own backup folder
// unless another is given. Only the items' details are saved, not audio or pictures.
bool SqlitePlayoutSystemAudio::BackupCartInformation(bool report, const QString& folder, qint32)
{
    if (!IsOpen()) {
        reportProblem(report, "The audiowall is not open, so no backup could be made.");
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    if (!q.exec("SELECT CartNumber, Item FROM Carts ORDER BY CartNumber")) {
        reportProblem(report, "The audiowall's carts could not be read for the backup: " + q.lastError().text());
        return false;
    }
    QJsonArray carts;
    while (q.next()) {
        // The item as stored, readable or not, so the backup loses nothing.
        const QJsonDocument doc = QJsonDocument::fromJson(q.value(1).toString().toUtf8());
        QJsonObject row{{"CartNumber", q.value(0).toInt()}};
        // Readable text goes in as a JSON object under Item, other text unchanged under ItemText,
        // so a reader must expect either name.
        if (doc.isObject())
            row.insert("Item", doc.object());
        else
            row.insert("ItemText", q.value(1).toString());
        carts.append(row);
    }
    const QString target = folder.isEmpty() ? mFolder + "/" + BackupFolderName : QDir::cleanPath(folder);
    if (!QDir().mkpath(target)) {
        reportProblem(report, "The backup folder " + target + " could not be made.");
        return false;
    }
    // The time goes down to the second, so backups made at different seconds stand side by side,
    // while a second one within the same second replaces the first.
    const QString name = target + "/Audiowall Backup " +
                         QDateTime::currentDateTime().toString("yyyy-MM-dd hh-mm-ss") + ".json";
    // Written under a temporary name and renamed only once complete.
    QSaveFile file(name);
    const QByteArray data =
        QJsonDocument(QJsonObject{{"Audiowall", mFolder}, {"Carts", carts}}).toJson(QJsonDocument::Indented);
    // A short write counts as a failure, and commit is then not reached, so no file appears under
    // the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        reportProblem(report, "The backup " + name + " could not be written: " + file.errorString());
        return false;
    }
    return true;
}

// Reads each item and builds its row again as SaveItem would write it; rows that differ are
// updated. Carts with unreadable items are left untouched and listed, and they make the result
// false even though the others have been upgraded.
bool SqlitePlayoutSystemAudio::VerifyAllCarts(bool report)
{
    if (!IsOpen()) {
        reportProblem(report, "The audiowall is not open, so its carts could not be verified.");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    QSqlQuery q(db);
    if (!q.exec("SELECT CartNumber, Title, Length, Item FROM Carts ORDER BY CartNumber")) {
        reportProblem(report, "The audiowall's carts could not be read: " + q.lastError().text());
        return false;
    }
    struct tyRow {
        qint32 Number;
        QString Title;
        double Length;
        QString Json;
    };
    // Rows to change are gathered first and written after the read has ended, so the table is not
    // altered while the query is still walking through it.
    std::vector<tyRow> upgrades;
    QStringList unreadable;
    while (q.next()) {
        const qint32 n = q.value(0).toInt();
        const QString text = q.value(3).toString();
        QString why;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        auto item = doc.isObject() ? IHardDiskItem::FromRecord(doc.object(), &why) : nullptr;
        if (!item) {
            unreadable << QString::number(n);
            continue;
        }
        item->SetItemReference(QString::number(n));
        // Resolving first and storing again turns an old full name from a copied root into the
        // present stored form; a name already in that form should come out the same and cause no
        // update.
        if (!item->AudioFileName().isEmpty())
            item->SetAudioFileName(storedAudioPath(resolvedAudioPath(item->AudioFileName())));
        const QString json = QString::fromUtf8(QJsonDocument(item->ToRecord()).toJson(QJsonDocument::Compact));
        const QString title = item->ItemTitle().isNull() ? QString("") : item->ItemTitle();
        const double length = static_cast<double>(item->Length());
        // The columns are compared as well as the text, so a row whose title or length has drifted
        // from its item is put right.
        if (json != text || title != q.value(1).toString() || length != q.value(2).toDouble())
            upgrades.push_back({n, title, length, json});
    }
    q.finish();
    // All upgrades or none.
    if (!upgrades.empty()) {
        if (!db.transaction()) {
            reportProblem(report, "The audiowall's carts could not be upgraded: " + db.lastError().text());
            return false;
        }
        QSqlQuery w(db);
        w.prepare("UPDATE Carts SET Title = ?, Length = ?, Item = ? WHERE CartNumber = ?");
        for (const tyRow& r : upgrades) {
            w.addBindValue(r.Title);
            w.addBindValue(r.Length);
            w.addBindValue(r.Json);
            w.addBindValue(r.Number);
            if (!w.exec()) {
                // The error text is taken before the rollback, which could otherwise change what
                // the connection reports.
                const QString why = w.lastError().text();
                db.rollback();
                reportProblem(report, "Cart " + QString::number(r.Number) + " could not be upgraded: " + why);
                return false;
            }
        }
        if (!db.commit()) {
            reportProblem(report, "The audiowall's carts could not be upgraded: " + db.lastError().text());
            db.rollback();
            return false;
        }
        // Listeners are told only after the commit, so none hears of a change that is then rolled
        // back.
        for (const tyRow& r : upgrades)
            notify(IAudioCallback::acrItemSaved, QString::number(r.Number));
    }
    if (!unreadable.isEmpty()) {
        reportProblem(report, "These carts hold no readable details and could not be verified: " + unreadable.join(", "));
        return false;
    }
    return true;
}

} // namespace platform
