/*
 * Holds the editor's audio as a temporary 16-bit WAV file, with its length, selection and markers
 * kept in members. OpenAudioFile decodes into that file and SaveAudio encodes from it, both
 * through cCopyAudioFileKRV. SaveAudio needs a successful OpenAudioFile first: CreateEmpty opens
 * audio of length 0 without a file, which leaves nothing to write.
 */
#include "breakfill/cart_editor/cEditorAudio.h"

#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/services/modFiles.h"
#include "platform/audio/PcmWave.h"
#include "platform/playout/AudioProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

cEditorAudio::cEditorAudio(const QString& tempFolder) : mTempFolder(tempFolder) {}

cEditorAudio::~cEditorAudio() { dropWorking(); }

// This object owns the working file, so each replacement or closing of the audio comes through
// here, as does the destructor.
void cEditorAudio::dropWorking()
{
    if (!mWorking.isEmpty())
        QFile::remove(mWorking);
    mWorking.clear();
}

bool cEditorAudio::OpenAudioFile(const QString& fileName)
{
    IAudioFormat probed;
    double seconds = 0;
    if (!ProbeAudioFile(fileName, probed, seconds)) {
        mLastError = "the file holds no audio that can be read";
        return false;
    }
    QString folder = mTempFolder.isEmpty() ? QDir::tempPath() : mTempFolder;
    QDir().mkpath(folder);
    const QString working = GetTempFile(folder, "wav");
    if (working.isEmpty()) {
        mLastError = "no temporary file could be made";
        return false;
    }
    auto format = std::make_shared<IAudioFormat>();
    format->SetFormatType(afcWAV);
    format->SetFormatTag(1);
    format->SetBitsPerSample(16);
    format->SetSampleRate(probed.SampleRate());
    format->SetChannels(probed.Channels());
    cCopyAudioFileKRV copy;
    float start = -1, end = -1;
    const qint32 rc = copy.CopyAudioFile(fileName, working, format, start, end, false, 0, true);
    platform::PcmWave wave;
    // The copy is read back before it is accepted, and the rate, channels and length below come
    // from it, not from the probe.
    if (rc != 0 || !platform::PcmWave::Read(working, wave)) {
        QFile::remove(working);
        mLastError = rc != 0 ? cCopyAudioFileKRV::ErrorDescription(rc) : QString("the decoded audio cannot be read");
        return false;
    }
    // The older working copy goes only now that the new one has been read, so each failure above
    // leaves the held audio intact.
    dropWorking();
    mWorking = working;
    mOpen = true;
    mRate = wave.SampleRate;
    mChannels = wave.Channels;
    mLength = wave.Seconds();
    mSelStart = mSelLength = 0;
    mMarkers.clear();
    return true;
}

void cEditorAudio::CreateEmpty(qint32 sampleRate, qint32 channels)
{
    dropWorking();
    mOpen = true;
    mRate = sampleRate > 0 ? sampleRate : 44100;
    // Any count other than 1 becomes stereo, so 0 and 6 both give 2.
    mChannels = channels == 1 ? 1 : 2;
    mLength = 0;
    mSelStart = mSelLength = 0;
    mMarkers.clear();
}

void cEditorAudio::CloseAudio()
{
    dropWorking();
    mOpen = false;
    mLength = 0;
    mSelStart = mSelLength = 0;
    mMarkers.clear();
}

void cEditorAudio::SetSelection(double start, double length)
{
    // The start is limited first because the room left for the length depends on it: in 10 s of
    // audio, start 8 and length 5 become 8 and 2, and start 12 becomes 10 with length 0.
    mSelStart = qBound(0.0, start, mLength);
    mSelLength = qBound(0.0, length, mLength - mSelStart);
}

bool cEditorAudio::SaveAudio(const QString& fileName, bool selectionOnly, const IAudioFormat& format)
{
    if (!mOpen || mWorking.isEmpty() || mLength <= 0) {
        mLastError = "there is no audio to write";
        return false;
    }
    // Compared as absolute paths, so a relative spelling of the working file is caught as well.
    if (QFileInfo(fileName).absoluteFilePath() == QFileInfo(mWorking).absoluteFilePath()) {
        mLastError = "the working copy cannot be its own destination";
        return false;
    }
    if (selectionOnly && mSelLength <= 0) {
        mLastError = "nothing is selected";
        return false;
    }
    auto dest = format.Copy();
    // A rate or channel count of 0 or less in the wanted format means that of the working copy.
    if (dest->SampleRate() <= 0) dest->SetSampleRate(mRate);
    if (dest->Channels() <= 0) dest->SetChannels(mChannels);
    // The copy takes an end point, not a length: a selection at 8 s of 2 s is passed as 8 and 10,
    // and -1 for both stands for the whole audio.
    float start = selectionOnly ? float(mSelStart) : -1.0f;
    float end = selectionOnly ? float(mSelStart + mSelLength) : -1.0f;
    cCopyAudioFileKRV copy;
    // Counts attempts that reach the encoder, including those that fail there, but not the
    // refusals above.
    ++mSaves;
    const qint32 rc = copy.CopyAudioFile(mWorking, fileName, dest, start, end, false, 0, true);
    if (rc != 0) {
        mLastError = cCopyAudioFileKRV::ErrorDescription(rc);
        return false;
    }
    return true;
}
