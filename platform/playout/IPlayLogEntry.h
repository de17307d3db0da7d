#pragma once

#include "platform/playout/IHardDiskItem.h"

#include <QString>
#include <memory>

// One play of a cart, as the play logs keep it.
class IPlayLogEntry {
public:
    // Flag bits.
    enum Flags : qint32 { plfOnAir = 1, plfPreview = 4096, plfHook = 8192, plfList = 16384 };

    QString CartReference() const { return mCart; }
    void SetCartReference(const QString& v) { mCart = v; }
    // The cart's item, attached by whoever reads the entry; none until then.
    std::shared_ptr<IHardDiskItem> HardDiskItem() const { return mItem; }
    void SetHardDiskItem(std::shared_ptr<IHardDiskItem> v) { mItem = std::move(v); }
    // Day number (days since 30 December 1899) and seconds of the day.
    qint32 PlayDate() const { return mDate; }
    void SetPlayDate(qint32 v) { mDate = v; }
    float PlayTime() const { return mTime; }
    void SetPlayTime(float v) { mTime = v; }
    float PlayedLength() const { return mLength; }
    void SetPlayedLength(float v) { mLength = v; }
    QString Login() const { return mLogin; }
    void SetLogin(const QString& v) { mLogin = v; }
    // The computer's number in the playout system's computers table.
    qint32 LocationNumber() const { return mLocation; }
    void SetLocationNumber(qint32 v) { mLocation = v; }
    QString Computer() const { return mComputer; }
    void SetComputer(const QString& v) { mComputer = v; }
    qint32 PlayerNumber() const { return mPlayer; }
    void SetPlayerNumber(qint32 v) { mPlayer = v; }
    QString PlayReference() const { return mPlayReference; }
    void SetPlayReference(const QString& v) { mPlayReference = v; }
    // The scheduled-log item the play came from; 0 for none.
    double LogReference() const { return mLogReference; }
    void SetLogReference(double v) { mLogReference = v; }
    // Hardware lines 1 to 300 as packed bits, eight lines a character, lowest bit first.
    QString HardwareLines() const { return mHardware; }
    void SetHardwareLines(const QString& v) { mHardware = v; }
    // The station database the computer was on air with.
    QString OnAirReference() const { return mOnAirReference; }
    void SetOnAirReference(const QString& v) { mOnAirReference = v; }
    qint32 PlayFlags() const { return mFlags; }
    void SetPlayFlags(qint32 v) { mFlags = v; }

private:
    QString mCart;
    std::shared_ptr<IHardDiskItem> mItem;
    qint32 mDate = 0;
    float mTime = 0;
    float mLength = 0;
    QString mLogin;
    qint32 mLocation = 0;
    QString mComputer;
    qint32 mPlayer = 0;
    QString mPlayReference;
    double mLogReference = 0;
    QString mHardware;
    QString mOnAirReference;
    qint32 mFlags = 0;
};

using IPlayLogEntryPtr = std::shared_ptr<IPlayLogEntry>;
