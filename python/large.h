// The allocator of a collector's large arrays: a block of 4 MiB or more is
// mapped on its own and marked for transparent huge pages (as numpy marks its
// own large arrays), so that filling it touches a page per 2 MiB instead of
// one per 4 KiB: many runs on threads then do not queue for the page faults
// of their results. Smaller blocks come from the heap.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace pyrun {

template <class T>
struct LargeAllocator {
  using value_type = T;
  static constexpr std::size_t mapped = std::size_t{4} << 20;  // bytes from which a block is mapped
  static constexpr std::size_t huge = std::size_t{2} << 20;    // a huge page

  LargeAllocator() = default;
  template <class U>
  constexpr LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < mapped) return std::allocator<T>().allocate(n);
    // At a huge page's boundary: the mapping is made a huge page longer, its
    // ends then cut.
    const std::size_t size = rounded(bytes);
    void* p = ::mmap(nullptr, size + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(p);
    char* const at = start + (huge - reinterpret_cast<std::uintptr_t>(start) % huge) % huge;
    if (at > start) ::munmap(start, static_cast<std::size_t>(at - start));
    if (at + size < start + size + huge) ::munmap(at + size, static_cast<std::size_t>(start + size + huge - (at + size)));
    ::madvise(at, size, MADV_HUGEPAGE);  // a hint: without huge pages it is ordinary memory
    return reinterpret_cast<T*>(at);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < mapped) return std::allocator<T>().deallocate(p, n);
    ::munmap(p, rounded(bytes));
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static std::size_t rounded(std::size_t bytes) { return (bytes + huge - 1) / huge * huge; }
};

// A vector of a collector's large array.
template <class T>
using Large = std::vector<T, LargeAllocator<T>>;

}  // namespace pyrun
