/*
 * Tests how advert breaks are filled: which adverts a break refuses, how due plays spread over the
 * breaks, and how a finished break becomes log lines. Helpers build adverts, breaks and due lists
 * in memory, and fixed draws replace chance so that placements can be foretold. The later steps
 * change one shared vector of breaks in place, so their order counts: the top-and-tail advert
 * moves first, neighbours are separated, then tails are appended and the lines written.
 */
#include "breakfill/scheduling/BreakFilling.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/cScheduleProgress.h"
#include "tests/breakfill/scheduling/fixtures/RecordedProgress.h"

#include <gtest/gtest.h>

using namespace BreakFilling;

namespace {

// Always the first break left in the rotation: placements become predictable.
class FirstChoice : public IRandomSource {
public:
    double Next() override { return 0.0; }
};

// Every draw in turn, then the last one again.
class Sequence : public IRandomSource {
public:
    explicit Sequence(std::vector<double> v) : mValues(std::move(v)) {}
    double Next() override
    {
        // Once the draws run out the last one repeats: {0.99, 0.0} gives 0.99, 0.0, 0.0. The list
        // needs at least one value, because size() - 1 wraps round when it is empty.
        double r = mValues[std::min(mIndex, mValues.size() - 1)];
        ++mIndex;
        return r;
    }

private:
    std::vector<double> mValues;
    size_t mIndex = 0;
};

cAdvertPtr makeAdvert(qint32 ref, const QString& title, qint16 category = 1, qint32 contact = 0)
{
    auto a = std::make_shared<cAdvert>();
    a->SetReference(ref);
    a->SetCategory(category);
    a->SetItemTitle(title);
    // A contact of 0 means one of the advert's own, so adverts with different references collide
    // by contact only when a test asks for it.
    a->SetContactReference(contact == 0 ? 1000 + ref : contact);
    // Reference 1 is the main cart and 2 the tail cart: advert 3 gets carts 30 and 31.
    a->SetHDReference(1, QString::number(ref * 10));
    a->SetHDReference(2, QString::number(ref * 10 + 1));
    return a;
}

std::vector<tyBreak> makeBreaks(int n, qint16 category = 0)
{
    std::vector<tyBreak> breaks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Times are seconds after midnight, one minute apart: the first break is at 07:01, or
        // 25260.
        breaks[static_cast<size_t>(i)].BreakTime = 7 * 3600 + (i + 1) * 60;
        breaks[static_cast<size_t>(i)].BreakCategory = category;
    }
    return breaks;
}

tyAdvertDue due(const cAdvertPtr& a, qint16 plays, float mainLength = 30, float tailLength = 5)
{
    tyAdvertDue d;
    d.AdvertObject = a;
    d.PlaysDue = plays;
    d.CartLength[0] = mainLength;
    d.CartLength[1] = tailLength;
    return d;
}

// Puts the adverts in without asking TestBreak, so a test can set up neighbours and orders that
// placement might refuse.
tyBreak breakOf(std::initializer_list<cAdvertPtr> adverts)
{
    tyBreak b;
    b.BreakTime = 7 * 3600;
    for (const auto& a : adverts) {
        tyBreakAdvert e;
        e.AdvertObject = a;
        e.CartLength[0] = 30;
        e.CartLength[1] = 5;
        b.BreakAdverts.push_back(e);
    }
    return b;
}

QStringList titles(const tyBreak& b)
{
    QStringList out;
    for (const auto& e : b.BreakAdverts)
        out << e.AdvertObject->ItemTitle() + (e.IsTail ? "(tail)" : "");
    return out;
}

// The log it hands out writes through the captured pointer, so the capture must outlive it. Logs
// from one capture add to the same lines.
struct LogCapture {
    QStringList lines;
    ScheduleLog Log(bool diagnostic)
    {
        ScheduleLog log;
        log.Diagnostic = diagnostic;
        log.Write = [this](const QString& l) { lines << l; };
        return log;
    }
};

} // namespace

// Later passes relax the collision rules but not this one: category 5 fits a break of category 5
// or 0 and is refused by category 3 in passes 1 to 3.
TEST(BreakFilling, CategoryRulesHoldInEveryPass)
{
    auto a5 = makeAdvert(1, "Five", 5);
    tyBreak cat3 = makeBreaks(1, 3)[0];
    tyBreak any = makeBreaks(1, 0)[0];
    tyBreak cat5 = makeBreaks(1, 5)[0];
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_EQ(TestBreak(cat3, *a5, pass), Refusal::WrongCategory) << pass;
        EXPECT_EQ(TestBreak(any, *a5, pass), Refusal::None) << pass;
        EXPECT_EQ(TestBreak(cat5, *a5, pass), Refusal::None) << pass;
    }
}

TEST(BreakFilling, CollisionRulesByPass)
{
    auto softA = makeAdvert(1, "SoftA");
    auto softB = makeAdvert(2, "SoftB");
    auto hardA = makeAdvert(3, "HardA");
    auto hardB = makeAdvert(4, "HardB");
    // The four adverts share the number 4, and the second argument sets the strength: 1 is soft, 2
    // is hard. Pass 2 lets soft collisions through and pass 3 hard ones too. A soft and a hard
    // advert do not collide even in pass 1.
    softA->SetCollisions(4, 1);
    softB->SetCollisions(4, 1);
    hardA->SetCollisions(4, 2);
    hardB->SetCollisions(4, 2);
    struct Case { cAdvertPtr inBreak, newcomer; Refusal pass1, pass2, pass3; };
    const Case cases[] = {
        {softA, softB, Refusal::SoftCollision, Refusal::None, Refusal::None},
        {hardA, hardB, Refusal::HardCollision, Refusal::HardCollision, Refusal::None},
        {softA, hardA, Refusal::None, Refusal::None, Refusal::None},
    };
    for (const Case& c : cases) {
        tyBreak b = breakOf({c.inBreak});
        EXPECT_EQ(TestBreak(b, *c.newcomer, 1), c.pass1) << c.newcomer->ItemTitle().toStdString();
        EXPECT_EQ(TestBreak(b, *c.newcomer, 2), c.pass2);
        EXPECT_EQ(TestBreak(b, *c.newcomer, 3), c.pass3);
    }
}

TEST(BreakFilling, OnlyTheNewcomersPermissionsCount)
{
    // Both have contact 77, so the same pair is refused or accepted depending on which advert is
    // already in the break.
    auto strict = makeAdvert(1, "Strict", 1, 77);
    auto relaxed = makeAdvert(2, "Relaxed", 1, 77);
    strict->SetAllowContactCollisions(false);
    relaxed->SetAllowContactCollisions(true);
    EXPECT_EQ(TestBreak(breakOf({relaxed}), *strict, 1), Refusal::ContactCollision);
    EXPECT_EQ(TestBreak(breakOf({strict}), *relaxed, 1), Refusal::None);

    // Contacts 1003 and 1004 differ, so it is the tails that cause the refusal in pass 2.
    auto tailA = makeAdvert(3, "TailA");
    auto tailB = makeAdvert(4, "TailB");
    tailA->SetUseTailAudio(true);
    tailB->SetUseTailAudio(true);
    EXPECT_EQ(TestBreak(breakOf({tailA}), *tailB, 2), Refusal::TailInBreak);
    EXPECT_EQ(TestBreak(breakOf({tailA}), *tailB, 3), Refusal::None);
}

TEST(BreakFilling, ThreePlaysTwoBreaksWithoutAndWithForce)
{
    for (bool force : {false, true}) {
        auto a = makeAdvert(123, "Spring Sale");
        // Each break then takes the advert once, which leaves no room for the third play. Force
        // adds it anyway, and one break ends up with two copies.
        a->SetAllowAdvertCollisions(false);
        auto breaks = makeBreaks(2);
        std::vector<tyAdvertDue> list{due(a, 3)};
        FirstChoice random;
        LogCapture capture;
        PlaceAdverts(breaks, list, force, random, capture.Log(false), nullptr);
        EXPECT_EQ(list[0].PlaysScheduled, force ? 3 : 2);
        int total = breaks[0].NumberAdverts() + breaks[1].NumberAdverts();
        EXPECT_EQ(total, force ? 3 : 2);
        EXPECT_GE(breaks[0].NumberAdverts(), 1);
        EXPECT_GE(breaks[1].NumberAdverts(), 1);
        if (force) {
            ASSERT_EQ(capture.lines.size(), 1) << "only the forced line is written outside diagnostic mode";
            // The text stops at 07:0 because the forced play may land in the break at 07:01 or at
            // 07:02.
            EXPECT_TRUE(capture.lines[0].startsWith("-->00123-Spring Sale added to Break 07:0"));
            EXPECT_TRUE(capture.lines[0].endsWith(" - FORCED"));
        } else {
            EXPECT_TRUE(capture.lines.isEmpty());
        }
    }
}

TEST(BreakFilling, AllowedAdvertCollisionsPlaceEveryPlayInPassOne)
{
    auto a = makeAdvert(5, "Repeat");
    a->SetAllowAdvertCollisions(true);
    auto breaks = makeBreaks(2);
    std::vector<tyAdvertDue> list{due(a, 3)};
    Sequence random({0.0, 0.0, 0.0});
    LogCapture capture;
    RecordedProgress progress;
    PlaceAdverts(breaks, list, false, random, capture.Log(true), &progress);
    EXPECT_EQ(list[0].PlaysScheduled, 3);
    EXPECT_TRUE(capture.lines.contains("Start Pass 1"));
    EXPECT_TRUE(progress.History().contains("Process%: 30"));
    EXPECT_TRUE(progress.History().contains("Process%: 40"));
    EXPECT_FALSE(progress.History().contains("Process%: 50"));
}

TEST(BreakFilling, RotationListSpreadsTheHourAcrossBreaks)
{
    // Four adverts of one play each and four breaks: with the rotation list each break is
    // drawn once before any is drawn again, whatever the draws.
    auto breaks = makeBreaks(4);
    std::vector<tyAdvertDue> list;
    for (int i = 1; i <= 4; ++i)
        list.push_back(due(makeAdvert(i, "A" + QString::number(i)), 1));
    // Two draws of 0.99 from an unchanged list would pick the same break twice. Taking each drawn
    // break out of the rotation sends the second play elsewhere.
    Sequence random({0.99, 0.99, 0.0, 0.0});
    LogCapture capture;
    PlaceAdverts(breaks, list, false, random, capture.Log(false), nullptr);
    for (const tyBreak& b : breaks)
        EXPECT_EQ(b.NumberAdverts(), 1);
}

TEST(BreakFilling, TopAndTailMovesFirstAndGetsItsTail)
{
    auto a = makeAdvert(1, "A");
    auto b = makeAdvert(2, "B");
    auto t = makeAdvert(3, "T");
    t->SetUseTailAudio(true);
    std::vector<tyBreak> breaks{breakOf({a, b, t})};
    LogCapture capture;
    ScheduleLog log = capture.Log(false);
    // A, B, T becomes T, A, B, separation finds nothing to part, and the tail of T goes to the
    // end. Tails come last because separation reorders entries and could move a tail away from the
    // end.
    MoveTopAndTailFirst(breaks, log, nullptr);
    SeparateNeighbours(breaks, log, nullptr);
    AppendTails(breaks, log, nullptr);
    EXPECT_EQ(titles(breaks[0]), (QStringList{"T", "A", "B", "T(tail)"}));

    QStringList lines = HourLines(breaks, "2024-05-01T07:00:00", "AD");
    // Four entries and the empty line that closes the break. References end in the place within
    // the break, so T stands at 0001 with cart 30 and its tail at 0004 with cart 31 and length 5.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(AdvertLog_FN::GetAdvertLogLineSchedulerRef(lines[0]).trimmed(), "CBF3:2024-05-01T07:00:00-0001");
    EXPECT_EQ(AdvertLog_FN::GetAdvertLogLineSchedulerRef(lines[3]).trimmed(), "CBF3:2024-05-01T07:00:00-0004");
    EXPECT_EQ(AdvertLog_FN::GetAdvertLogLineCart(lines[3], 0), "31");
    EXPECT_EQ(lines[3].mid(54, 4), "   5");
    EXPECT_EQ(AdvertLog_FN::GetAdvertLogLineCart(lines[0], 0), "30");
}

TEST(BreakFilling, OnlyTheFirstTailAdvertMovesAndGetsATail)
{
    auto a = makeAdvert(1, "A");
    auto t1 = makeAdvert(2, "T1");
    auto t2 = makeAdvert(3, "T2");
    t1->SetUseTailAudio(true);
    t2->SetUseTailAudio(true);
    std::vector<tyBreak> breaks{breakOf({a, t1, t2})};
    LogCapture capture;
    // A, T1, T2 becomes T1, A, T2, and the tail belongs to T1. T2 keeps its place and gets no
    // tail.
    MoveTopAndTailFirst(breaks, capture.Log(false), nullptr);
    AppendTails(breaks, capture.Log(false), nullptr);
    EXPECT_EQ(titles(breaks[0]), (QStringList{"T1", "A", "T2", "T1(tail)"}));
}

TEST(BreakFilling, NeighbourSeparation)
{
    auto a = makeAdvert(1, "A");
    auto b = makeAdvert(2, "B");
    auto c = makeAdvert(3, "C");
    a->SetCollisions(7, 2);
    b->SetCollisions(7, 2);
    auto sameContact1 = makeAdvert(4, "X", 1, 50);
    auto sameContact2 = makeAdvert(5, "Y", 1, 50);
    // The permission lets both adverts into one break, but separation ignores it and still keeps
    // the shared contact 50 from standing side by side.
    sameContact1->SetAllowContactCollisions(true);
    sameContact2->SetAllowContactCollisions(true);
    auto repeat = makeAdvert(6, "R");

    struct Case { std::vector<tyBreak> breaks; QStringList expected; };
    std::vector<Case> cases;
    // A and B collide, so C is brought between them. Two copies of R have nothing to part them and
    // stay as they are, and a single advert has no neighbour to test.
    cases.push_back({{breakOf({a, b, c})}, {"A", "C", "B"}});
    cases.push_back({{breakOf({sameContact1, sameContact2, c})}, {"X", "C", "Y"}});
    cases.push_back({{breakOf({repeat, repeat})}, {"R", "R"}});
    cases.push_back({{breakOf({c})}, {"C"}});
    LogCapture capture;
    for (Case& k : cases) {
        SeparateNeighbours(k.breaks, capture.Log(false), nullptr);
        EXPECT_EQ(titles(k.breaks[0]), k.expected);
    }
}

TEST(BreakFilling, EmptyBreaksWriteNothing)
{
    std::vector<tyBreak> breaks = makeBreaks(2);
    // A break without adverts gives no line at all, not even the closing empty one.
    EXPECT_TRUE(HourLines(breaks, "2024-05-01T07:00:00", "AD").isEmpty());
}

TEST(BreakFilling, DiagnosticDumpLayout)
{
    auto t = makeAdvert(12, "Tail Ad");
    t->SetUseTailAudio(true);
    std::vector<tyBreak> breaks{breakOf({t})};
    breaks[0].BreakTime = 7 * 3600 + 60;
    LogCapture capture;
    // The dump shows the breaks after the tails went in, so the advert is listed again with
    // (TAIL).
    AppendTails(breaks, capture.Log(true), nullptr);
    QStringList expected = {QString(50, '-'), "Append any 'Top-n-Tail' audio to end of break",
                            "Break : 07:01:00 Appended Tail Audio for : 00012-Tail Ad",
                            QString(50, '='), "Break : 07:01:00", "-->00012-Tail Ad", "-->00012-Tail Ad (TAIL)", "",
                            QString(50, '='), QString(50, '-')};
    EXPECT_EQ(capture.lines, expected);
}

// Each line of an hour carries its advert's scheduler reference as SchedulerReference makes
// it, whatever its place in the break (one, two, three and four digits of it) and its key.
TEST(BreakFilling, HourLinesCarryEachPlacesSchedulerReference)
{
    std::vector<cAdvertPtr> adverts;
    const qint32 keys[] = {1, 9, 10, 99999, 123456789, 7};
    for (int k = 0; k < 1200; ++k)
        adverts.push_back(makeAdvert(keys[k % 6], QString("A%1").arg(k)));
    // The first break takes two adverts and a closing line, so the second starts at index 3, and
    // its places count from 0001 again.
    std::vector<tyBreak> breaks{breakOf({adverts[0], adverts[1]}), breakOf({})};
    for (const cAdvertPtr& a : adverts) {
        tyBreakAdvert e;
        e.AdvertObject = a;
        breaks[1].BreakAdverts.push_back(e);
    }
    const QStringList lines = HourLines(breaks, "2024-12-31T23:00:00", "AD");
    ASSERT_EQ(lines.size(), 2 + 1 + 1200 + 1);
    EXPECT_EQ(AdvertLog_FN::GetAdvertLogLineSchedulerRef(lines[1]).trimmed(), "CBF9:2024-12-31T23:00:00-0002");
    for (int k = 0; k < 1200; ++k) {
        // Without notes the reference ends the line.
        const QString line = lines[3 + k];
        const QString expected = "|" + SchedulerReference(keys[k % 6], "2024-12-31T23:00:00", k + 1);
        EXPECT_TRUE(line.endsWith(expected)) << k << ": " << line.toStdString() << " " << expected.toStdString();
    }
    // The loop trusts SchedulerReference for its expectation, so one result is checked against
    // written-out text: k = 999 gives key 99999, since 999 % 6 is 3, and place 1000.
    EXPECT_TRUE(lines[3 + 999].endsWith("|CBF99999:2024-12-31T23:00:00-1000")) << lines[3 + 999].toStdString();
}
