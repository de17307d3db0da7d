#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The host's store of a control's design-time settings. A value equal to its default is
// not written, so a bag holds only what differs; reading a missing name yields the default.
class cPropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    // Leaves the name out (and drops an earlier value) when the value equals the default.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});
    // Writes whatever the value, for properties that have no default.
    void WriteAlways(const QString& name, const QVariant& value);
    // A picture, kept as PNG bytes; none is not written and reads back as none.
    QPixmap ReadPicture(const QString& name) const;
    void WritePicture(const QString& name, const QPixmap& picture);

    bool Contains(const QString& name) const;
    QStringList Names() const;
    int Count() const { return static_cast<int>(mValues.size()); }
    void Clear() { mValues.clear(); }

    // The bag as bytes and back (a host's saved window); false for bytes that are no bag.
    QByteArray Save() const;
    bool Load(const QByteArray& bytes);

private:
    QVariantMap mValues; // keyed by lower-cased name: names are matched without regard to case
    QMap<QString, QString> mSpelling;
};
