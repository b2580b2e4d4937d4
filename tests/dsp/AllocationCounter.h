// Counts heap allocations made on the calling thread. The test binary replaces the global operator new family
// (and, with glibc, malloc, calloc and realloc) so that every allocation passes through the counter.
#pragma once

class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    // Allocations this thread made since construction.
    long count() const;

    // False in sanitizer builds, whose own allocators leave nothing to count.
    static bool available();

private:
    long start;
    bool wasCounting;
};
