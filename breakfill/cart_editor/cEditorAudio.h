#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>
#include <QStringList>
#include <memory>

// The audio the cart editor holds: a PCM working copy in the window's temporary folder, made
// when a file is opened, so the cart's own file is never read while it is being replaced. Saving
// encodes the working copy (or its selection) through the copy class, which writes beside the
// destination and renames over it only when the new file is complete.
class cEditorAudio {
public:
    explicit cEditorAudio(const QString& tempFolder = {});
    ~cEditorAudio();
    cEditorAudio(const cEditorAudio&) = delete;
    cEditorAudio& operator=(const cEditorAudio&) = delete;

    void SetTempFolder(const QString& folder) { mTempFolder = folder; }
    QString TempFolder() const { return mTempFolder; }

    // Decodes the file into the working copy; false (and the audio held before kept) when it
    // cannot be read. LastError says why.
    bool OpenAudioFile(const QString& fileName);
    // New, empty audio of a rate and channel count.
    void CreateEmpty(qint32 sampleRate, qint32 channels);
    // Drops the audio and its working copy.
    void CloseAudio();

    bool HasAudio() const { return mOpen; }
    // Seconds; 0 when empty.
    double AudioLength() const { return mLength; }
    qint32 SampleRate() const { return mRate; }
    qint32 ChannelCount() const { return mChannels; }
    qint32 TransportState() const { return 0; }
    void StopTransport() {}
    QString WorkingFile() const { return mWorking; }

    void SetSelection(double start, double length);
    double SelectionStart() const { return mSelStart; }
    double SelectionLength() const { return mSelLength; }

    // Writes the audio (or only the selection) in the format; false, and any older file of
    // that name left as it was, when it cannot be written.
    bool SaveAudio(const QString& fileName, bool selectionOnly, const IAudioFormat& format);
    qint32 SaveCount() const { return mSaves; }

    // Markers: names with identifiers, placed by the window.
    qint32 MarkerCount() const { return qint32(mMarkers.size()); }
    void DeleteMarkers() { mMarkers.clear(); }
    void AddMarker(const QString& name, const QString& id) { mMarkers << name + "=" + id; }
    QStringList Markers() const { return mMarkers; }

    QString LastError() const { return mLastError; }

private:
    void dropWorking();

    QString mTempFolder;
    QString mWorking;
    bool mOpen = false;
    double mLength = 0;
    qint32 mRate = 44100;
    qint32 mChannels = 2;
    double mSelStart = 0;
    double mSelLength = 0;
    qint32 mSaves = 0;
    QStringList mMarkers;
    QString mLastError;
};
