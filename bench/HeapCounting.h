// Heap accounting and heap regimes for the benchmarks that report a peak.
//
// Include this in exactly one source file of a benchmark executable: it
// replaces the global operator new and delete, so that every allocation of
// the process goes through the count. Counting is off except around the
// parses that measure a peak, so the throughput runs pay one test each.
#ifndef KVE_BENCH_HEAP_COUNTING_H
#define KVE_BENCH_HEAP_COUNTING_H

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace heap {

inline bool counting = false;
inline size_t liveBytes = 0;
inline size_t peakBytes = 0;

inline void* CountedMalloc(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr && counting) {
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
  }
  return block;
}

inline void* CountedAlignedAlloc(size_t size, size_t alignment) {
  void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (block != nullptr && counting) {
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
  }
  return block;
}

// Kept out of line: where GCC sees free() inlined into a replaced operator
// delete it takes the pair for a mismatched allocation.
[[gnu::noinline]] inline void CountedFree(void* block) {
  if (block != nullptr && counting) liveBytes -= std::min(liveBytes, malloc_usable_size(block));
  std::free(block);
}

inline void* CountedRealloc(void* block, size_t size) {
  if (block != nullptr && counting) liveBytes -= std::min(liveBytes, malloc_usable_size(block));
  void* moved = std::realloc(block, size);
  if (moved != nullptr && counting) {
    liveBytes += malloc_usable_size(moved);
    peakBytes = std::max(peakBytes, liveBytes);
  }
  return moved;
}

// The most heap that work held at any moment, in bytes; what was allocated
// before it began does not count.
template <typename Work>
size_t PeakOf(Work work) {
  liveBytes = 0;
  peakBytes = 0;
  counting = true;
  work();
  counting = false;
  return peakBytes;
}

// Reports peak as the user counter peak_heap_ratio, a multiple of the
// document's size.
inline void SetPeakRatio(benchmark::State& state, size_t peak, size_t documentBytes) {
  state.counters["peak_heap_ratio"] =
      static_cast<double>(peak) / static_cast<double>(documentBytes);
}

// Cold (warm false): the heap goes back to the system after every parse, so
// each parse pays for fresh pages, as the single parse of a tool run does.
// Warm: freed memory stays with the allocator, so the figure is the parser's
// own. Where page faults are dear (virtual machines) the two differ several
// times over.
class Regime {
 public:
  explicit Regime(bool warm) : warm_(warm) {
    mallopt(M_TRIM_THRESHOLD, warm_ ? INT_MAX : kDefaultTrimThreshold);
    // A block above the mapping threshold would bypass the regime either way.
    mallopt(M_MMAP_THRESHOLD, warm_ ? kLargestMmapThreshold : kDefaultMmapThreshold);
  }
  ~Regime() {
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    malloc_trim(0);
  }
  Regime(const Regime&) = delete;
  Regime& operator=(const Regime&) = delete;

  void AfterParse(benchmark::State& state) const {
    if (warm_) return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
  }

 private:
  static constexpr int kDefaultTrimThreshold = 128 * 1024;
  static constexpr int kDefaultMmapThreshold = 128 * 1024;
  static constexpr int kLargestMmapThreshold = 32 * 1024 * 1024;
  bool warm_;
};

}  // namespace heap

void* operator new(size_t size) {
  if (void* block = heap::CountedMalloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, std::align_val_t alignment) {
  if (void* block = heap::CountedAlignedAlloc(size, static_cast<size_t>(alignment))) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { heap::CountedFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { heap::CountedFree(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { heap::CountedFree(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { heap::CountedFree(block); }
void operator delete(void* block) noexcept { heap::CountedFree(block); }
void operator delete[](void* block) noexcept { heap::CountedFree(block); }
void operator delete(void* block, size_t) noexcept { heap::CountedFree(block); }
void operator delete[](void* block, size_t) noexcept { heap::CountedFree(block); }

#endif
