/*
 * Answers for a cart's members from a table that gives the kind, default and range of each name.
 * Setters pass through setValue, which drops a value equal to its default, and number puts the
 * default back on reading, so the table and the map must agree on names. ToRecord writes the map
 * as it stands, while FromRecord checks it member by member against the same table. ReadFromFile
 * takes the length from the WAV data size or from a probe, and changes the item only once
 * everything has been read.
 */
#include "platform/playout/IHardDiskItem.h"

#include "platform/playout/AudioProbe.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QtEndian>
#include <cmath>

namespace {

// IndexedText, IndexedNumber and Command members are stored under a name with an index, the other
// two under the bare name.
enum class Kind { Text, Number, IndexedText, IndexedNumber, Command };

// What a number member is read as, so a stored value can be checked against it.
enum class Range { Any, Single, Int16, Int32 };

// Entries made with two values, such as the timing points, get the single-precision check. Text
// and commands carry a range too, but it is not looked at.
struct Member {
    Kind kind;
    double def;
    Range range = Range::Single;
};

// Built once, on the first call. The names must be spelt as the header's accessors spell them,
// because look-ups by key regard case: a name missing here has the default 0, is dropped by
// FromRecord and is unknown to Property.
const QHash<QString, Member>& members()
{
    static const QHash<QString, Member> table = [] {
        QHash<QString, Member> t;
        for (const char* n : {"ItemReference", "AudioFileName", "OriginalFileName", "ItemTitle", "ItemNotes", "WebNotes",
                              "DABText", "ItemURL", "OnlineStoreRef", "ProductTitle", "MusicTitle", "RecordLabel",
                              "RecordNumber", "ISRC", "Composer", "Performer", "Publisher", "RightsManagementRef",
                              "CopyrightCode", "CutIdentifier", "ContentTypeText", "CategoryText", "TypeText",
                              "EndingText"})
            t.insert(n, {Kind::Text, 0});
        for (const char* n : {"ItemArtist", "ItemDescription", "CustomField"})
            t.insert(n, {Kind::IndexedText, 0});
        for (const char* n : {"CopyrightTotalDuration", "CopyrightMusicDuration", "LoopStart", "LoopEnd"})
            t.insert(n, {Kind::Number, 0, Range::Single});
        for (const char* n : {"AudioFileType", "KillDate", "ItemEndType", "MaxLoop", "PlayCount"})
            t.insert(n, {Kind::Number, 0, Range::Int32});
        for (const char* n : {"ContentType", "TypeNumber", "PictureCount"})
            t.insert(n, {Kind::Number, 0, Range::Int16});
        // The getter asks only whether the number is 0, so any finite number will do.
        t.insert("LoopPlayToEnd", {Kind::Number, 0, Range::Any});
        // Unset is -1 here, so a length of 0 is a value of its own and is stored.
        t.insert("Length", {Kind::Number, -1, Range::Single});
        t.insert("Category", {Kind::Number, -1, Range::Int16});
        // The cast to qint32 makes this -2147483633. Left unsigned it would be 2147483663, which a
        // qint32 member cannot hold and would read as 0.
        t.insert("BackColour", {Kind::Number, static_cast<double>(static_cast<qint32>(0x8000000Fu)), Range::Int32});
        t.insert("ForeColour", {Kind::Number, static_cast<double>(static_cast<qint32>(0x80000012u)), Range::Int32});
        for (const char* n : {"StartPoint", "EndPoint", "IntroStart", "IntroMid", "IntroEnd", "HookStart", "HookEnd",
                              "Extro", "PartLength"})
            t.insert(n, {Kind::IndexedNumber, 0});
        for (const char* n : {"LinkedCommand", "IntroStartCommand", "IntroMidCommand", "IntroEndCommand",
                              "HookStartCommand", "HookEndCommand", "ExtroCommand"})
            t.insert(n, {Kind::Command, 0});
        return t;
    }();
    return table;
}

// The member a stored key belongs to: "ItemArtist.2" -> "ItemArtist".
QString baseName(const QString& key)
{
    const int dot = key.indexOf('.');
    return dot < 0 ? key : key.left(dot);
}

// Indexed keys share the default of their base name; a key outside the table answers 0.
double defaultOf(const QString& key)
{
    auto it = members().constFind(baseName(key));
    return it == members().constEnd() ? 0 : it->def;
}

// The position is the stored end type, so "Fade" is 2. Changing the order would change the meaning
// of stored carts.
const char* const kEndTypes[] = {"Unknown", "Cold", "Fade", "Segue"};

// The integer ranges use the same conversion as asMember, so a number accepted here does not fall
// back to 0 when its getter reads it. Any still refuses infinities and NaN.
bool inRange(double v, Range range)
{
    switch (range) {
    case Range::Any: return std::isfinite(v);
    case Range::Single: return cGeneralFunctions::FitsSingle(v);
    case Range::Int16: return cGeneralFunctions::WholeNumberOf<qint16>(v).has_value();
    case Range::Int32: return cGeneralFunctions::WholeNumberOf<qint32>(v).has_value();
    }
    return false;
}

} // namespace

IHardDiskItem::IHardDiskItem() = default;

QString IHardDiskItem::indexed(const char* name, int i)
{
    return QString("%1.%2").arg(QLatin1String(name)).arg(i);
}

QString IHardDiskItem::text(const QString& key) const
{
    return mValues.value(key).toString();
}

double IHardDiskItem::number(const QString& key) const
{
    auto it = mValues.constFind(key);
    return it == mValues.constEnd() ? defaultOf(key) : it->toDouble();
}

// Text counts as default when empty; anything else is compared as a number. SetCategory(-1)
// therefore removes the entry, while SetCategory(0) stores 0. Commands and the play history must
// not come through here: a map or list converts to 0 and would be removed as a default.
void IHardDiskItem::setValue(const QString& key, const QVariant& v)
{
    // Defaults are not kept, so two items that answer alike compare equal.
    const bool isDefault = v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.toDouble() == defaultOf(key);
    if (isDefault)
        mValues.remove(key);
    else
        mValues.insert(key, v);
}

// Nothing stored means no command. A stored command always comes back, with 0 for a hardware
// number that is absent or does not fit.
std::optional<IItemCommand> IHardDiskItem::command(const QString& key) const
{
    auto it = mValues.constFind(key);
    if (it == mValues.constEnd())
        return std::nullopt;
    const QVariantMap m = it->toMap();
    IItemCommand c;
    c.SetCommandName(m.value("CommandName").toString());
    c.SetHardwareLine(cGeneralFunctions::WholeNumberOf<qint32>(m.value("HardwareLine").toDouble()).value_or(0));
    c.SetHardwareAction(cGeneralFunctions::WholeNumberOf<qint32>(m.value("HardwareAction").toDouble()).value_or(0));
    return c;
}

// An empty optional removes the entry; a command with blank fields is still kept as a command.
void IHardDiskItem::setCommand(const QString& key, const std::optional<IItemCommand>& c)
{
    if (!c) {
        mValues.remove(key);
        return;
    }
    mValues.insert(key, QVariantMap{{"CommandName", c->CommandName()},
                                    {"HardwareLine", static_cast<double>(c->HardwareLine())},
                                    {"HardwareAction", static_cast<double>(c->HardwareAction())}});
}

// Looks at the disk on each call; a folder of that name does not count.
bool IHardDiskItem::HasAudioFile() const
{
    const QString f = AudioFileName();
    return !f.isEmpty() && QFileInfo(f).isFile();
}

// With a start of 2, no end point and a length of 180 this gives 178. An end before the start
// gives 0, and so does an item whose length is still -1.
float IHardDiskItem::PlayLength(int i) const
{
    const float end = EndPoint(i) > 0 ? EndPoint(i) : Length();
    const float len = end - StartPoint(i);
    return len > 0 ? len : 0;
}

float IHardDiskItem::IntroLength(int i) const
{
    const float len = IntroEnd(i) - IntroStart(i);
    return len > 0 ? len : 0;
}

// The end point alone decides whether there is a hook, whatever the start point holds.
float IHardDiskItem::HookLength(int i) const
{
    if (HookEnd(i) == 0)
        return 0;
    const float len = HookEnd(i) - HookStart(i);
    return len > 0 ? len : 0;
}

bool IHardDiskItem::SetItemEndTypeText(const QString& name, int selector)
{
    if (selector != 2)
        return false;
    // Blanks around the name and its case do not matter: " fade " sets 2.
    for (int i = 0; i < static_cast<int>(std::size(kEndTypes)); ++i) {
        if (name.trimmed().compare(QLatin1String(kEndTypes[i]), Qt::CaseInsensitive) == 0) {
            SetItemEndType(i);
            return true;
        }
    }
    return false;
}

QString IHardDiskItem::ItemEndTypeName() const
{
    const qint32 t = ItemEndType();
    // A stored number outside the table, such as 7, gives empty text instead of reading past the
    // array.
    return t >= 0 && t < static_cast<qint32>(std::size(kEndTypes)) ? QString(kEndTypes[t]) : QString();
}

int IHardDiskItem::PlayHistoryCount() const
{
    return mValues.value("PlayHistory").toList().size();
}

double IHardDiskItem::PlayDate(int i) const
{
    const QVariantList h = mValues.value("PlayHistory").toList();
    // Play 1 is the newest and sits at list position 0.
    if (i < 1 || i > h.size())
        return 0;
    return h[i - 1].toMap().value("When").toDouble();
}

QString IHardDiskItem::PlaySystem(int i) const
{
    const QVariantList h = mValues.value("PlayHistory").toList();
    if (i < 1 || i > h.size())
        return {};
    return h[i - 1].toMap().value("System").toString();
}

void IHardDiskItem::ClearPlayHistory()
{
    mValues.remove("PlayHistory");
    mValues.remove("PlayCount");
}

// The history is inserted directly, while the count goes through setValue. After seven plays of a
// new item the history holds five entries and PlayCount answers 7.
void IHardDiskItem::AddPlay(double when, const QString& system)
{
    QVariantList h = mValues.value("PlayHistory").toList();
    h.prepend(QVariantMap{{"When", when}, {"System", system}});
    while (h.size() > kMaxPlayHistory)
        h.removeLast();
    mValues.insert("PlayHistory", h);
    setValue("PlayCount", number("PlayCount") + 1);
}

bool IHardDiskItem::ReadFromFile(const QString& fileName, int)
{
    IAudioFormat format;
    bool ok = false;
    format.ReadFileFormat(fileName, ok);
    if (!ok)
        return false;
    // Only WAV with format tag 1 (PCM) has a length that follows from its byte count.
    if (format.FormatType() != afcWAV || format.FormatTag() != 1) {
        // Compressed audio: its length is what FFmpeg reckons.
        IAudioFormat probed;
        double seconds = 0;
        if (!ProbeAudioFile(fileName, probed, seconds) || seconds <= 0)
            return false;
        // The format kept is the one read from the file's header, not the one the probe filled in.
        mFormat = format;
        SetAudioFileType(format.FormatType());
        SetAudioFileName(fileName);
        SetLength(static_cast<float>(seconds));
        return true;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The chunks begin after the 12 bytes of "RIFF", size and "WAVE".
    f.seek(12);
    // Stays -1 when there is no data chunk, which is a failure; a data chunk of 0 bytes is
    // accepted with length 0.
    qint64 dataBytes = -1;
    while (!f.atEnd()) {
        const QByteArray hdr = f.read(8);
        if (hdr.size() < 8)
            break;
        const quint32 size = qFromLittleEndian<quint32>(hdr.constData() + 4);
        if (hdr.left(4) == "data") {
            // A header that claims more than the file holds counts only what is there.
            dataBytes = std::min<qint64>(size, f.size() - f.pos());
            break;
        }
        // Chunks are padded to an even size, so one of 5 bytes is passed by moving 6. Without the
        // pad byte every later chunk header would be read one byte off.
        if (!f.seek(f.pos() + size + (size & 1)))
            break;
    }
    // The header's 16-bit fields multiply past 32 bits.
    const qint64 blockAlign = qint64(format.Channels()) * format.BitsPerSample() / 8;
    // Also keeps the divisions below from dividing by zero.
    if (dataBytes < 0 || format.SampleRate() <= 0 || blockAlign <= 0)
        return false;
    mFormat = format;
    SetAudioFileType(afcWAV);
    SetAudioFileName(fileName);
    // Whole frames over the sample rate: 1764000 bytes of 16-bit stereo are 441000 frames of 4
    // bytes, which is 10 seconds at 44100 Hz. An incomplete last frame is not counted.
    SetLength(static_cast<float>(static_cast<double>(dataBytes / blockAlign) / format.SampleRate()));
    return true;
}

// Derived values are tried first, then the table. Indexes below 1 mean 1, and members without an
// index ignore it. Numbers come back as double, whatever type the member's getter has.
QVariant IHardDiskItem::Property(const QString& name, int index) const
{
    if (name.compare("AudioFormat", Qt::CaseInsensitive) == 0)
        return mFormat.FormatSettings();
    if (name.compare("HasAudioFile", Qt::CaseInsensitive) == 0)
        return HasAudioFile();
    if (name.compare("PlayLength", Qt::CaseInsensitive) == 0)
        return PlayLength(index < 1 ? 1 : index);
    if (name.compare("IntroLength", Qt::CaseInsensitive) == 0)
        return IntroLength(index < 1 ? 1 : index);
    if (name.compare("HookLength", Qt::CaseInsensitive) == 0)
        return HookLength(index < 1 ? 1 : index);
    QString canonical;
    // Walks the whole table because names match here without regard to case, while the map needs
    // the exact spelling.
    for (auto it = members().constBegin(); it != members().constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            canonical = it.key();
            break;
        }
    }
    if (canonical.isEmpty())
        return {};
    const Member m = members().value(canonical);
    const QString key = (m.kind == Kind::IndexedText || m.kind == Kind::IndexedNumber || m.kind == Kind::Command)
        ? QString("%1.%2").arg(canonical).arg(index < 1 ? 1 : index)
        : canonical;
    switch (m.kind) {
    case Kind::Text:
    case Kind::IndexedText: return text(key);
    case Kind::Number:
    case Kind::IndexedNumber: return number(key);
    // The raw map of the command, or an invalid QVariant when none is set.
    case Kind::Command: return mValues.value(key);
    }
    return {};
}

// Defaults are absent from the record, so changing one in the table changes what carts already
// stored will answer.
QJsonObject IHardDiskItem::ToRecord() const
{
    QJsonObject o;
    o.insert("Members", QJsonObject::fromVariantMap(mValues));
    o.insert("AudioFormat", mFormat.FormatSettings());
    return o;
}

std::shared_ptr<IHardDiskItem> IHardDiskItem::FromRecord(const QJsonObject& record, QString* error)
{
    auto bad = [error](const QString& why) -> std::shared_ptr<IHardDiskItem> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!record.value("Members").isObject())
        return bad("The record holds no cart members");
    auto item = std::make_shared<IHardDiskItem>();
    const QJsonObject values = record.value("Members").toObject();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString key = it.key();
        // Handled ahead of the look-up, since the table does not list it and it would be dropped.
        if (key == "PlayHistory") {
            item->mValues.insert(key, it.value().toArray().toVariantList());
            continue;
        }
        auto m = members().constFind(baseName(key));
        if (m == members().constEnd())
            continue; // a member this build does not know is dropped, not guessed at
        switch (m->kind) {
        case Kind::Text:
        // Going through setValue drops defaults again, so a record that spells them out equals one
        // that leaves them out.
        case Kind::IndexedText: item->setValue(key, it.value().toString()); break;
        case Kind::Number:
        case Kind::IndexedNumber: {
            // Read from outside: a number its member cannot hold is refused, never cut.
            const double v = it.value().toDouble();
            if (!inRange(v, m->range))
                return bad(QString("The cart member %1 holds %2, which is out of range").arg(key).arg(v));
            item->setValue(key, v);
            break;
        }
        case Kind::Command: {
            const QVariantMap c = it.value().toObject().toVariantMap();
            for (const char* field : {"HardwareLine", "HardwareAction"}) {
                // A missing field is allowed, as command reads it as 0.
                if (c.contains(field) && !inRange(c.value(field).toDouble(), Range::Int32))
                    return bad(QString("The cart member %1 holds a %2 of %3, which is out of range")
                                   .arg(key, QLatin1String(field))
                                   .arg(c.value(field).toDouble()));
            }
            item->mValues.insert(key, c);
            break;
        }
        }
    }
    for (const QVariant& play : item->mValues.value("PlayHistory").toList()) {
        if (!std::isfinite(play.toMap().value("When").toDouble()))
            return bad("The cart's play history holds a time that is no number");
    }
    // An audio format that cannot be read does not refuse the cart; it gets a default format
    // instead.
    if (!item->mFormat.SetFormatSettings(record.value("AudioFormat").toString()))
        item->mFormat = IAudioFormat();
    return item;
}
