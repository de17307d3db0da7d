#pragma once

#include <QString>
#include <QtGlobal>

// The convertor library VMAudio4, bound by name on first use. It is looked for beside the
// program's own libraries unless a folder was set (tests point it elsewhere).
namespace VMAudio4Library {

// The folder searched; empty means beside this library.
void SetLibraryFolder(const QString& folder);
QString LibraryPath();
// Whether the library and all six functions could be bound; the reason when not.
bool Available(QString* why = nullptr);

// Each returns -1000 when the library or the function cannot be bound.
constexpr qint32 NotBound = -1000;
qint32 CreateConvertor();
qint32 ConvertFile(qint16 handle, const QString& source, const QString& dest, qint16 format, qint32 sampleRate,
                   qint16 bits, qint16 channels);
qint32 GetState(qint16 handle, qint32& state);
qint32 GetProgress(qint16 handle, double& percent);
qint32 CloseConvertor(qint16 handle);
qint32 GetAudioLength(const QString& path, float& seconds);

} // namespace VMAudio4Library
