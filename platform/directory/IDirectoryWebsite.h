/*
 * Carries one web site between the directory's storage and its callers; a reference of 0 marks a
 * site that has no row yet.
 */
#pragma once

#include <QString>

// One website record of the directory.
class IDirectoryWebsite {
public:
    qint32 Reference() const { return mReference; }
    void SetReference(qint32 v) { mReference = v; }
    QString Address() const { return mAddress; }
    void SetAddress(const QString& v) { mAddress = v; }
    QString Title() const { return mTitle; }
    void SetTitle(const QString& v) { mTitle = v; }

private:
    qint32 mReference = 0;
    QString mAddress;
    QString mTitle;
};
