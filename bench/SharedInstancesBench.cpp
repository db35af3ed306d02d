// The reset list of the shared instances: making N instances (each entered in the list) and
// dropping them all with resetAll(), and resetting one instance out of N (it is looked up
// in the list), at 10 and at 10,000 instances.
#include "platform/app/SharedInstance.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using Holder = platform::SharedInstance<int>;

std::vector<std::unique_ptr<Holder>> holders(int count)
{
    std::vector<std::unique_ptr<Holder>> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_unique<Holder>());
    return list;
}

void BM_MakeAllThenResetAll(benchmark::State &state)
{
    const auto list = holders(int(state.range(0)));
    for (auto _ : state) {
        for (const auto &h : list)
            benchmark::DoNotOptimize(&h->get());
        platform::SharedInstances::resetAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MakeAllThenResetAll)->Arg(10)->Arg(10000);

void BM_ResetOneOfMany(benchmark::State &state)
{
    const auto list = holders(int(state.range(0)));
    for (const auto &h : list)
        h->get();
    Holder &first = *list.front();
    for (auto _ : state) {
        first.reset(); // the oldest: the whole list is searched
        first.get();
    }
    platform::SharedInstances::resetAll();
}
BENCHMARK(BM_ResetOneOfMany)->Arg(10)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
