#pragma once

#include <QDateTime>
#include <memory>

namespace platform {

// Every reading of "now" goes through here so tests can fix and advance time exactly.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock : public IClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until a test moves it.
class FixedClock : public IClock {
public:
    explicit FixedClock(QDateTime start) : mNow(std::move(start)) {}
    QDateTime Now() const override { return mNow; }
    void Set(const QDateTime& when) { mNow = when; }
    void AdvanceMs(qint64 ms) { mNow = mNow.addMSecs(ms); }

private:
    QDateTime mNow;
};

class Clock {
public:
    static QDateTime Now();
    static QDate Today() { return Now().date(); }
    // Installs a clock; nullptr goes back to the system clock.
    static void Install(std::shared_ptr<IClock> clock);
    static IClock& Current();
};

} // namespace platform
