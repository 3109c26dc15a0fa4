// A benchmark counter of minor page faults per iteration: each is a fresh page the allocator
// asked the kernel for, which is expensive on these machines.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace bench {

// Minor page faults of the process so far.
inline long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Sets the "faults_per_frame" counter from the count taken before the loop.
inline void ReportFaults(benchmark::State& state, long before) {
  state.counters["faults_per_frame"] = benchmark::Counter(
      static_cast<double>(PageFaults() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace bench
