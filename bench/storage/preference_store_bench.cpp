#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/preference_store.h"

namespace {

// A store file of its own per run, removed with its side files afterwards.
class BenchStore {
public:
  BenchStore() : path_("/tmp/bench_storage-" + std::to_string(getpid()) + ".sqlite") {}
  ~BenchStore() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// Each write is committed and synced before it returns, so this is bound by fsync.
void BM_SetInt(benchmark::State& state) {
  const BenchStore file;
  sw::PreferenceStore store(file.path());
  int value = 0;
  for (auto _ : state) store.setInt("best_lap_ms", ++value);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
  const BenchStore file;
  sw::PreferenceStore store(file.path());
  store.setInt("best_lap_ms", 61234);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("best_lap_ms"));
}
BENCHMARK(BM_GetInt);

}  // namespace
