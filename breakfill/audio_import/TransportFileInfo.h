#pragma once

#include <QString>

// What a transport archive (a ZIP file) holds, read from its XML entries in memory.
// Archives are outside input: only plain entry names ending ".xml" are looked at, at most
// kMaxEntries of them, each read only when it is at most kMaxXmlBytes long; nothing is
// written to disk.
namespace TransportFileInfo {

constexpr qint64 kMaxXmlBytes = 1024 * 1024;
constexpr int kMaxEntries = 64;

// 7 for a song, 3 for a link, 0 when it cannot tell; IsTransportFile is set when an XML
// entry described either, Category to its category number.
qint16 GetItemTypeFromAudioFile(const QString& fileName, bool silent, bool& isTransportFile, qint32& category);

} // namespace TransportFileInfo
