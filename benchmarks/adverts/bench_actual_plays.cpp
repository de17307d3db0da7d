#include "breakfill/adverts/cAdvert.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// 1 January 2024, a Monday.
constexpr qint32 kFirstDay = 45292;

// An advert whose every day shares 10 plays of range A over all 24 hours: the most draws
// a call can make for its hours, and once the largest skip count.
std::unique_ptr<cAdvert> RangeAdvert(qint32 reference)
{
    auto a = std::make_unique<cAdvert>();
    a->SetReference(reference);
    for (int d = 1; d <= 7; ++d) {
        for (int h = 0; h < 24; ++h)
            a->SetRequestedPlays(d, h, "A");
        a->SetRequestedPlaysRange(d, 1, 10);
    }
    return a;
}

// One call for one advert; the key is the argument, so the times show whether the cost
// grows with it.
void BM_ActualPlaysByReference(benchmark::State& state)
{
    const auto advert = RangeAdvert(static_cast<qint32>(state.range(0)));
    qint32 day = kFirstDay;
    qint16 hour = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(advert->ActualPlays(day, hour));
        if (++hour == 24) {
            hour = 0;
            ++day;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ActualPlaysByReference)->Arg(1)->Arg(1000)->Arg(50000)->Arg(2000000000);

// A year of a station: 1,000 adverts with keys up to 50,000, every hour of 365 days,
// half of them on fixed plays and half on shared ranges.
void BM_ActualPlaysYear(benchmark::State& state)
{
    std::vector<std::unique_ptr<cAdvert>> adverts;
    for (int i = 0; i < 1000; ++i) {
        const qint32 reference = 1 + i * 50;
        if (i % 2 == 0) {
            adverts.push_back(RangeAdvert(reference));
        } else {
            auto a = std::make_unique<cAdvert>();
            a->SetReference(reference);
            adverts.push_back(std::move(a));
        }
    }
    qint64 calls = 0;
    for (auto _ : state) {
        qint64 plays = 0;
        for (qint32 day = kFirstDay; day < kFirstDay + 365; ++day)
            for (const auto& a : adverts)
                for (qint16 hour = 0; hour < 24; ++hour)
                    plays += a->ActualPlays(day, hour);
        benchmark::DoNotOptimize(plays);
        calls += 365LL * 24 * static_cast<qint64>(adverts.size());
    }
    state.SetItemsProcessed(calls);
    // Shown as the time of one call ("380n" is 380 nanoseconds).
    state.counters["time_per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActualPlaysYear)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
