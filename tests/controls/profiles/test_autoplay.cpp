#include "controls/profiles/cAutoPlay.h"
#include "fixtures/ProfileFixtures.h"

#include <QTime>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace profiletest;

namespace {

// Records the events in order with the clock time at which each came.
struct Recorder {
    QStringList events;
    explicit Recorder(cAutoPlay& a)
    {
        QObject::connect(&a, &cAutoPlay::Cue, [this](const QString& r) { add("Cue", r); });
        QObject::connect(&a, &cAutoPlay::NearEnd, [this](const QString& r) { add("NearEnd", r); });
        QObject::connect(&a, &cAutoPlay::Play, [this](const QString& r) { add("Play", r); });
        QObject::connect(&a, &cAutoPlay::Changed, [this](const QString& r, const QString& c, float l) {
            events << QString("Changed %1 %2 %3").arg(r, c).arg(l);
        });
    }
    void add(const char* what, const QString& ref)
    {
        events << QString("%1 %2 %3").arg(what, ref, platform::Clock::Now().time().toString("hh:mm:ss.zzz"));
    }
};

// Polls every 100 ms from one time to another, as the clock strip does.
void poll(cAutoPlay& a, ClockAt& clock, const QTime& from, const QTime& to)
{
    clock.Set(from);
    for (QTime t = from; t <= to; t = t.addMSecs(100)) {
        clock.Set(t);
        a.Check();
    }
}

} // namespace

TEST(cAutoPlay, ItemOf180SecondsCuesNearsAndPlaysOnTheMoment)
{
    ClockAt clock(QTime(10, 50, 0));
    cAutoPlay a;
    Recorder rec(a);
    a.SetItem("12345", "News jingle", 180);
    EXPECT_EQ(a.Caption(), "AP: News jingle");
    poll(a, clock, QTime(10, 56, 0), QTime(10, 59, 59));
    EXPECT_EQ(rec.events, QStringList({"Changed 12345 News jingle 180", "Cue 12345 10:56:55.000",
                                       "NearEnd 12345 10:56:59.000", "Play 12345 10:57:00.000"}));
}

TEST(cAutoPlay, FirstCheckAfterSetItem)
{
    struct Case { QTime at; float length; QStringList expected; };
    const Case cases[] = {
        {QTime(10, 58, 30), 180, {"Play"}},                   // 90 s left: play at once, nothing else
        {QTime(10, 56, 57), 180, {"Cue", "NearEnd", "Play"}}, // 183 s left: cue, then the rest
        {QTime(10, 0, 0), 4000, {"Play"}},                    // longer than an hour
        {QTime(10, 56, 0), 0, {}},                            // no length: nothing
        {QTime(23, 56, 57), 180, {"Cue", "NearEnd", "Play"}}, // last hour counts to midnight
    };
    for (const Case& c : cases) {
        ClockAt clock(c.at);
        cAutoPlay a;
        QStringList seen;
        QObject::connect(&a, &cAutoPlay::Cue, [&](const QString&) { seen << "Cue"; });
        QObject::connect(&a, &cAutoPlay::NearEnd, [&](const QString&) { seen << "NearEnd"; });
        QObject::connect(&a, &cAutoPlay::Play, [&](const QString&) { seen << "Play"; });
        a.SetItem("1", "x", c.length);
        poll(a, clock, c.at, c.at.addSecs(10));
        EXPECT_EQ(seen, c.expected) << c.at.toString().toStdString() << " " << c.length;
    }
}

TEST(cAutoPlay, PlayIsRaisedOncePerItem)
{
    ClockAt clock(QTime(10, 57, 0));
    cAutoPlay a;
    int plays = 0;
    QObject::connect(&a, &cAutoPlay::Play, [&](const QString&) { ++plays; });
    a.SetItem("1", "x", 180);
    a.Check();
    a.Check();
    // The next hour raises nothing for the same item...
    clock.Set(QTime(11, 57, 0));
    a.Check();
    EXPECT_EQ(plays, 1);
    // ...until it is set again.
    a.SetItem("1", "x", 180);
    a.Check();
    EXPECT_EQ(plays, 2);
}

TEST(cAutoPlay, CueAndNearEndTimes)
{
    ClockAt clock(QTime(10, 56, 50)); // 190 s left for 180 s: 10 s before the start
    cAutoPlay a;
    QStringList seen;
    QObject::connect(&a, &cAutoPlay::Cue, [&](const QString&) { seen << "Cue"; });
    QObject::connect(&a, &cAutoPlay::NearEnd, [&](const QString&) { seen << "NearEnd"; });
    a.SetItem("1", "x", 180);
    a.Check();
    EXPECT_TRUE(seen.isEmpty());
    a.SetCueTime(12); // the cue moment has passed: the setter's own check raises it
    EXPECT_EQ(seen, QStringList({"Cue"}));
    a.SetCueTime(20);
    EXPECT_EQ(seen, QStringList({"Cue"}));

    // With the cue time below the near-end time the near-end window covers it.
    cAutoPlay b;
    QStringList seenB;
    QObject::connect(&b, &cAutoPlay::Cue, [&](const QString&) { seenB << "Cue"; });
    QObject::connect(&b, &cAutoPlay::NearEnd, [&](const QString&) { seenB << "NearEnd"; });
    b.SetNearEndTime(3);
    b.SetCueTime(2);
    b.SetItem("2", "y", 180);
    poll(b, clock, QTime(10, 56, 50), QTime(10, 56, 59, 900));
    EXPECT_EQ(seenB, QStringList({"NearEnd"}));
}

TEST(cAutoPlay, SetAndClearItem)
{
    ClockAt clock(QTime(9, 0, 0));
    cAutoPlay a;
    Recorder rec(a);
    a.SetItem("", "ignored", 10);
    EXPECT_TRUE(rec.events.isEmpty());
    a.SetItem("7", "Top", 185.5f);
    a.SetItem("", "ignored", 10); // keeps the item
    EXPECT_EQ(a.Reference(), "7");
    EXPECT_FLOAT_EQ(a.Length(), 185.5f);
    a.ClearItem();
    EXPECT_EQ(a.Reference(), "");
    EXPECT_EQ(a.Caption(), "");
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.CueTime(), 5);
    EXPECT_EQ(rec.events, QStringList({"Changed 7 Top 185.5", "Changed   0"}));
}

TEST(cAutoPlay, AFailingHandlerIsNotCalledAgain)
{
    ClockAt clock(QTime(10, 57, 0));
    cAutoPlay a;
    int calls = 0;
    QObject::connect(&a, &cAutoPlay::Play, [&](const QString&) {
        ++calls;
        throw std::runtime_error("host failed");
    });
    a.SetItem("1", "x", 180);
    EXPECT_NO_THROW(a.Check());
    EXPECT_NO_THROW(a.Check());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(a.PlayRaised());
}
