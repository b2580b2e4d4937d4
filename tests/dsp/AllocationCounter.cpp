// Replacement global allocation functions for the dsp_tests binary. They forward to the C library and, while a
// ScopedAllocationCount is alive on the allocating thread, count the call. Only that thread's calls count, so a
// host or test thread allocating at the same time cannot disturb a measurement.
#include "dsp/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Sanitizers bring their own allocator and intercept these functions; a sanitizer build counts nothing.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZUNA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZUNA_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ZUNA_COUNT_ALLOCATIONS
#define ZUNA_COUNT_ALLOCATIONS 1
#endif

#if ZUNA_COUNT_ALLOCATIONS && defined(__GLIBC__)
// The C library's own entry points, needed because malloc and its relatives are replaced below:
// calling the public names from here would count an allocation twice, and from the replacements it
// would recurse without end.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
// Both variables exist once per thread, so they need no atomics or locks. Their constant initial
// values mean that no constructor has to run before an allocation function reads them.
thread_local bool counting = false;
// A running total that is not reset when a scope ends; each scope subtracts the total it started
// from.
thread_local long allocations = 0;
} // namespace

// Lets a test tell a real count of zero from a build that counts nothing. It says nothing about
// malloc: without glibc only the operator new family is counted.
bool ScopedAllocationCount::available()
{
    return ZUNA_COUNT_ALLOCATIONS != 0;
}

#if ZUNA_COUNT_ALLOCATIONS
namespace
{
inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

// A size of zero becomes 1 because malloc may return null for it, which the throwing operators
// would take for a failure.
void* allocate (std::size_t size) noexcept
{
    noteAllocation();
#if defined(__GLIBC__)
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    // Raises small alignments to the size of a pointer: with 8-byte pointers, 4 becomes 8 and 64
    // stays as it is.
    const auto a = (std::size_t)alignment < sizeof (void*) ? sizeof (void*) : (std::size_t)alignment;
#if defined(__GLIBC__)
    return __libc_memalign (a, size == 0 ? 1 : size);
#else
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally demands:
    // 20 bytes at an alignment of 16 become 32.
    return std::aligned_alloc (a, ((size + a - 1) / a) * a);
#endif
}

// One function serves plain and aligned blocks alike, since the C library releases both through
// free. Releases are not counted.
void release (void* p) noexcept
{
#if defined(__GLIBC__)
    __libc_free (p);
#else
    std::free (p);
#endif
}

void* allocateOrThrow (std::size_t size)
{
    if (void* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace
#endif

// Remembers the running total and whether an outer scope was already counting, and only then
// switches counting on. Scopes can therefore be nested, and an outer one includes what happens in
// the inner: 3 allocations of its own plus 2 inside make 5.
ScopedAllocationCount::ScopedAllocationCount() : start (allocations), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Restores the earlier state and does not simply set false, so the end of an inner scope
    // leaves an outer one counting.
    counting = wasCounting;
}

// Must be called on the thread that created the object, because it reads the calling thread's
// total. If that stood at 7 on construction and is 12 now, the result is 5.
long ScopedAllocationCount::count() const
{
    return allocations - start;
}

#if ZUNA_COUNT_ALLOCATIONS && defined(__GLIBC__)
// The framework allocates with malloc as well as with new; count those calls too.
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

// Counts once per call, even when the C library resizes the block in place.
extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

// Replaced along with the allocating functions, so that a block is released by the same allocator
// that supplied it.
extern "C" void free (void* p)
{
    __libc_free (p);
}
#endif

#if ZUNA_COUNT_ALLOCATIONS
// The operators below differ only in how they fail and whether they align. The plain forms throw
// bad_alloc, the nothrow forms return null, and each makes one counted call, because the helpers
// go past the replaced malloc where there is one.
void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow (size, a);
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}

// All forms of delete end in release. The size and alignment that some of them receive are
// ignored, since the C allocator finds a block's extent from its pointer.
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
// The language calls the nothrow forms itself when a constructor throws after a nothrow new, so
// they must match those operators.
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}
#endif
