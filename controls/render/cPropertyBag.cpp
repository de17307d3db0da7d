/*
 * Keeps a control's settings as named variants and turns them into bytes and back. Lookups use the
 * lower-cased name, while a second map under the same key remembers the spelling last written.
 * WriteProperty filters out defaults and hands the rest to WriteAlways, which fills both maps;
 * pictures take the same path as PNG bytes.
 */
#include "controls/render/cPropertyBag.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint32 BagMagic = 0x42474350; // "PCGB"
}

QVariant cPropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    auto it = mValues.constFind(name.toLower());
    return it == mValues.constEnd() ? defaultValue : it.value();
}

// An invalid default, which is what an omitted argument gives, filters nothing, so the value is
// then stored whatever it is.
void cPropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const QString key = name.toLower();
    if (defaultValue.isValid() && value == defaultValue) {
        mValues.remove(key);
        mSpelling.remove(key);
        return;
    }
    WriteAlways(name, value);
}

void cPropertyBag::WriteAlways(const QString& name, const QVariant& value)
{
    const QString key = name.toLower();
    mValues.insert(key, value);
    mSpelling.insert(key, name);
}

bool cPropertyBag::Contains(const QString& name) const
{
    return mValues.contains(name.toLower());
}

QStringList cPropertyBag::Names() const
{
    return mSpelling.values();
}

QByteArray cPropertyBag::Save() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Save and Load must set the same stream version, since it decides how Qt lays out a QVariant.
    s.setVersion(QDataStream::Qt_6_4);
    s << BagMagic << static_cast<quint32>(mValues.size());
    for (auto it = mValues.constBegin(); it != mValues.constEnd(); ++it)
        s << mSpelling.value(it.key()) << it.value();
    return out;
}

bool cPropertyBag::Load(const QByteArray& bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    s >> magic >> count;
    if (s.status() != QDataStream::Ok || magic != BagMagic)
        return false;
    // Entries collect in a separate bag, so truncated bytes return false and leave this bag as it
    // was.
    cPropertyBag loaded;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        QVariant value;
        s >> name >> value;
        if (s.status() != QDataStream::Ok)
            return false;
        loaded.WriteAlways(name, value);
    }
    *this = loaded;
    return true;
}

QPixmap cPropertyBag::ReadPicture(const QString& name) const
{
    QPixmap picture;
    if (const QByteArray bytes = ReadProperty(name).toByteArray(); !bytes.isEmpty())
        picture.loadFromData(bytes);
    return picture;
}

void cPropertyBag::WritePicture(const QString& name, const QPixmap& picture)
{
    QByteArray bytes;
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // A null picture leaves the bytes empty, which equals the default and so removes an earlier
    // entry.
    WriteProperty(name, bytes, QByteArray());
}
