#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>

// Audio-format codes, their names, extensions and file-dialog filters, and the recording
// trigger's level in decibels.
namespace MultimediaAPI {

QString GetAudioFormatExtension(qint32 Code);
bool IsMediaFoundationFile(const QString& FileName);
qint32 GetAudioFormatFromFileName(const QString& FileName);
QString GetAudioFormatName(qint32 Code, bool WithExtension);
QString GetAudioFormatFilter(qint32 Code, const QString& Separator);
float PercentToDecibels(float Percent);
// The file chooser's filter for audio and transport files brought into carts: every audio
// kind together, then each kind, transport files and all files.
QString ImportFileFilter();
// Why an audio file cannot be brought into a cart, as the user is told: Format is what the
// file was read as, none when it cannot be opened. "" when the file can be imported.
QString ImportRefusal(const QString& FileName, const IAudioFormat* Format);

} // namespace MultimediaAPI
