#pragma once

#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IHardDiskItemList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IPlayoutSystemAudio;

// A search of the audiowall's carts by a criteria text of named values, each written
// Name="value" (a double quote inside a value as {22}) and separated by blanks:
//   SearchTitle, SearchArtists, SearchDescriptions  "1" to look in that field
//   SearchNotes, SearchCopyright                    "1" to look in the notes, and in the
//                                                   rights details (composer, performer,
//                                                   publisher, label, ISRC, music title)
//   HDRangeStart, HDRangeEnd                        the carts to look through
//   SearchString                                    words that must all be found
//   SearchSoundEx                                   "1": a word also matches by sound
//   StLen, EndLen                                   the extro (point 1) must lie strictly
//                                                   between (seconds)
//   EndingType                                      the end type must be this one
//   AudFmtMode                                      "1": only carts whose audio is not
//                                                   compressed (PCM WAV); "0" any audio
//   LenErr                                          "1": only carts whose stored length is
//                                                   not their audio file's (half a second
//                                                   either way), or whose file cannot be read
//   OvSizeExtro                                     only carts whose extro (from the extro
//                                                   point to the end) is longer, in seconds
// The finds go to the listener's HardDiskItemsFound as they come, the walk's progress to
// Progress2 (code 201, the cart as text); Cancel from either stops the walk. The audio
// object must outlive the search.
class IHardDiskSearch {
public:
    struct Criteria {
        bool title = false, artists = false, descriptions = false, notes = false, copyright = false;
        bool soundex = false;
        QString rangeStart, rangeEnd;
        QStringList words;
        std::optional<float> minLength, maxLength; // StLen, EndLen: the bounds of the extro time
        std::optional<qint32> endingType;
        bool uncompressedOnly = false;
        bool lengthErrors = false;
        std::optional<float> longerExtro;
    };

    explicit IHardDiskSearch(const IPlayoutSystemAudio& audio) : mAudio(audio) {}

    void SetCallback(IAudioCallback* callback) { mCallback = callback; }
    // Option 1: tell each find at once; otherwise all finds are told at the end.
    void SetOption(qint32 option) { mOption = option; }
    // Runs the search; the number of carts found, or -1 for criteria that cannot be read.
    qint32 Search(const QString& criteria);
    // The carts the last search found (the call callers make right after the run).
    std::shared_ptr<IHardDiskItemList> Results() const { return mResults; }
    bool IsRunning() const { return mRunning; }

    // Nothing for a text that is not a criteria text.
    static std::optional<Criteria> ParseCriteria(const QString& text);
    static bool Matches(const IHardDiskItem& item, const Criteria& c);
    // The four-character sound code of a word ("Robert" and "Rupert" give "R163").
    static QString Soundex(const QString& word);

private:
    // Code of ProgressStart and ProgressEnd.
    static constexpr qint32 kSearch = 1;

    const IPlayoutSystemAudio& mAudio;
    IAudioCallback* mCallback = nullptr;
    qint32 mOption = 0;
    bool mRunning = false;
    std::shared_ptr<IHardDiskItemList> mResults = std::make_shared<IHardDiskItemList>();
};
