#pragma once

#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IItemCommand.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <type_traits>

// One cart of the audiowall: its titles, details, timing points (seconds, single
// precision), commands, colours, pictures and last plays. Members marked with an index
// take a line or point number from 1. An item can also be made empty and unsaved, to read
// an audio file's details.
//
// Every member is kept in one map under its name ("ItemArtist.2" for an indexed one), so
// that the whole item is stored and read back as one record, and any member can be read
// by its name.
class IHardDiskItem {
public:
    IHardDiskItem();

#define BF_TEXT(Name) \
    QString Name() const { return text(#Name); } \
    void Set##Name(const QString& v) { setValue(#Name, v); }
#define BF_TEXT_I(Name) \
    QString Name(int i = 1) const { return text(indexed(#Name, i)); } \
    void Set##Name(int i, const QString& v) { setValue(indexed(#Name, i), v); } \
    void Set##Name(const QString& v) { setValue(indexed(#Name, 1), v); }
#define BF_NUM(Name, Type) \
    Type Name() const { return asMember<Type>(number(#Name)); } \
    void Set##Name(Type v) { setValue(#Name, static_cast<double>(v)); }
#define BF_SINGLE_I(Name) \
    float Name(int i = 1) const { return static_cast<float>(number(indexed(#Name, i))); } \
    void Set##Name(int i, float v) { setValue(indexed(#Name, i), static_cast<double>(v)); } \
    void Set##Name(float v) { setValue(indexed(#Name, 1), static_cast<double>(v)); }
#define BF_COMMAND_I(Name) \
    std::optional<IItemCommand> Name(int i = 1) const { return command(indexed(#Name, i)); } \
    void Set##Name(int i, const std::optional<IItemCommand>& c) { setCommand(indexed(#Name, i), c); }

    BF_TEXT(ItemReference)
    BF_TEXT(AudioFileName)
    BF_TEXT(OriginalFileName)
    BF_TEXT(ItemTitle)
    BF_TEXT_I(ItemArtist)
    BF_TEXT_I(ItemDescription)
    BF_TEXT(ItemNotes)
    BF_TEXT(WebNotes)
    BF_TEXT(DABText)
    BF_TEXT(ItemURL)
    BF_TEXT(OnlineStoreRef)
    BF_TEXT(ProductTitle)
    BF_TEXT(MusicTitle)
    BF_TEXT(RecordLabel)
    BF_TEXT(RecordNumber)
    BF_TEXT(ISRC)
    BF_TEXT(Composer)
    BF_TEXT(Performer)
    BF_TEXT(Publisher)
    BF_TEXT(RightsManagementRef)
    BF_TEXT_I(CustomField)
    BF_TEXT(CopyrightCode)
    BF_TEXT(CutIdentifier)
    BF_TEXT(ContentTypeText)
    BF_TEXT(CategoryText)
    BF_TEXT(TypeText)
    BF_TEXT(EndingText)

    BF_NUM(AudioFileType, qint32)
    BF_NUM(Length, float)
    BF_NUM(CopyrightTotalDuration, float)
    BF_NUM(CopyrightMusicDuration, float)
    BF_NUM(KillDate, qint32)
    BF_NUM(ContentType, qint16)
    BF_NUM(Category, qint16)
    BF_NUM(TypeNumber, qint16)
    BF_NUM(ItemEndType, qint32)
    BF_NUM(BackColour, qint32)
    BF_NUM(ForeColour, qint32)
    BF_NUM(PictureCount, qint16)
    BF_NUM(LoopStart, float)
    BF_NUM(LoopEnd, float)
    BF_NUM(MaxLoop, qint32)

    BF_SINGLE_I(StartPoint)
    BF_SINGLE_I(EndPoint)
    BF_SINGLE_I(IntroStart)
    BF_SINGLE_I(IntroMid)
    BF_SINGLE_I(IntroEnd)
    BF_SINGLE_I(HookStart)
    BF_SINGLE_I(HookEnd)
    BF_SINGLE_I(Extro)
    // Length of audio part n.
    BF_SINGLE_I(PartLength)

    BF_COMMAND_I(LinkedCommand)
    BF_COMMAND_I(IntroStartCommand)
    BF_COMMAND_I(IntroMidCommand)
    BF_COMMAND_I(IntroEndCommand)
    BF_COMMAND_I(HookStartCommand)
    BF_COMMAND_I(HookEndCommand)
    BF_COMMAND_I(ExtroCommand)

#undef BF_TEXT
#undef BF_TEXT_I
#undef BF_NUM
#undef BF_SINGLE_I
#undef BF_COMMAND_I

    bool LoopPlayToEnd() const { return number("LoopPlayToEnd") != 0; }
    void SetLoopPlayToEnd(bool v) { setValue("LoopPlayToEnd", v ? 1.0 : 0.0); }

    // True when the item names an audio file that exists.
    bool HasAudioFile() const;
    IAudioFormat& AudioFormat() { return mFormat; }
    const IAudioFormat& AudioFormat() const { return mFormat; }
    void SetAudioFormat(const IAudioFormat& f) { mFormat = f; }

    // Derived lengths (seconds): from the start point to the end point (or the stored
    // length when no end point is set), of the intro, of the hook (0 without a hook).
    float PlayLength(int i = 1) const;
    float IntroLength(int i = 1) const;
    float HookLength(int i = 1) const;

    // The end type from its name ("Cold", "Fade", "Segue", "Unknown"); selector 2 names
    // it by text. False, and nothing changed, for a name or selector it does not know.
    bool SetItemEndTypeText(const QString& name, int selector = 2);
    QString ItemEndTypeName() const;

    // Play history: the last five plays, newest first; PlayCount counts every play.
    int PlayHistoryCount() const;
    double PlayDate(int i) const;       // a day serial with the time as fraction; 0 when none
    QString PlaySystem(int i) const;    // the playing system's number as text
    qint32 PlayCount() const { return asMember<qint32>(number("PlayCount")); }
    void SetPlayCount(qint32 v) { setValue("PlayCount", static_cast<double>(v)); }
    void ClearPlayHistory();
    void AddPlay(double when, const QString& system);

    // Reads a WAV file's format and length into the item (its audio file becomes that
    // file); false, and the item unchanged, when it cannot be read. Mode is unused.
    bool ReadFromFile(const QString& fileName, int mode = 0);

    // Any member by its name, with at most one index ("ItemArtist", 2); an invalid
    // QVariant for a name the item does not have.
    QVariant Property(const QString& name, int index = 0) const;

    // The whole item as one record and back; FromRecord returns nothing for a record that
    // is not an item or holds a number its member cannot hold (error says which).
    QJsonObject ToRecord() const;
    static std::shared_ptr<IHardDiskItem> FromRecord(const QJsonObject& record, QString* error = nullptr);

    // Every stored member (defaults left out), for comparing two items.
    const QVariantMap& Values() const { return mValues; }
    bool operator==(const IHardDiskItem& o) const
    {
        return mValues == o.mValues && mFormat == o.mFormat;
    }

    static constexpr int kMaxPlayHistory = 5;

private:
    // A stored number as its member's type; an integer it cannot hold reads as 0.
    template <typename T>
    static T asMember(double v)
    {
        if constexpr (std::is_integral_v<T>)
            return cGeneralFunctions::WholeNumberOf<T>(v).value_or(0);
        else
            return static_cast<T>(v);
    }
    static QString indexed(const char* name, int i);
    QString text(const QString& key) const;
    double number(const QString& key) const;
    void setValue(const QString& key, const QVariant& v);
    std::optional<IItemCommand> command(const QString& key) const;
    void setCommand(const QString& key, const std::optional<IItemCommand>& c);

    QVariantMap mValues;
    IAudioFormat mFormat;
};
