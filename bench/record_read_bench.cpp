// Reading the large progress record from its text, against plain tree parses of the same text:
// RapidJSON's DOM (the peer) and the ordered tree of the JSON library the project writes with.
// Read the figures as ratios to BM_Baseline_RapidJsonDom; allocs_per_iter counts heap blocks.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "counting_allocator.h"
#include "engine/storage/json_serializer.h"
#include "large_record.h"

namespace {
using Veltra::DataContainers::ContinentSaveData;

const std::string& RecordText() {
    static const std::string text = Engine::Json::Serialize(Bench::LargeRecord());
    return text;
}

void BM_Baseline_RapidJsonDom(benchmark::State& state) {
    const std::string& text = RecordText();
    const Bench::AllocationCounter allocations;
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    allocations.Report(state);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Baseline_RapidJsonDom)->Unit(benchmark::kMicrosecond);

void BM_Baseline_OrderedTreeParse(benchmark::State& state) {
    const std::string& text = RecordText();
    const Bench::AllocationCounter allocations;
    for (auto _ : state) {
        auto tree = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(tree.size());
    }
    allocations.Report(state);
}
BENCHMARK(BM_Baseline_OrderedTreeParse)->Unit(benchmark::kMicrosecond);

// The way the record was read before: the ordered tree, then the tree into the record.
void BM_TreeThenRecord(benchmark::State& state) {
    const std::string& text = RecordText();
    const Bench::AllocationCounter allocations;
    for (auto _ : state) {
        ContinentSaveData record;
        Engine::Json::FromJson(nlohmann::ordered_json::parse(text), record);
        benchmark::DoNotOptimize(record.ConstructedRoads.data());
    }
    allocations.Report(state);
}
BENCHMARK(BM_TreeThenRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadRecord(benchmark::State& state) {
    const std::string& text = RecordText();
    const Bench::AllocationCounter allocations;
    for (auto _ : state) {
        ContinentSaveData record;
        Engine::Json::Deserialize(text, record);
        benchmark::DoNotOptimize(record.ConstructedRoads.data());
    }
    allocations.Report(state);
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
