/*
 * Tallies allocations and lock calls made inside audio calls by joining two mechanisms.
 * installHooks finds the module, reads its symbols from the file on disk and swaps virtual table
 * slots for hook functions, which raise a thread-local depth around the original call. The
 * replaced allocation and pthread functions serve the whole process, but add to the shared
 * counters only while one of those depths is above zero. Callers install, reset, run audio and
 * read the counts; removeHooks has to come while the module is still loaded, since it writes into
 * the module's memory.
 */
#include "RealtimeProbe.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <map>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Zero leaves out the allocation and lock replacements below; the hook code is compiled either
// way.
#define ZUNA_PROBE_COUNTS 0
#else
#define ZUNA_PROBE_COUNTS 1
#endif

namespace
{
// Kept per thread, so what other threads do during an audio call is not charged to it. Depths
// rather than flags, so that the end of a nested call leaves the outer one marked. An allocation
// in processBlock beneath the wrapper's process finds two depths at 1 and is counted in both
// groups.
thread_local int processBlockDepth = 0;
thread_local int bypassedBlockDepth = 0;
thread_local int processCallDepth = 0;

std::atomic<long> blockCalls{0}, blockAllocations{0}, blockLocks{0};
std::atomic<long> bypassedCalls{0}, bypassedAllocations{0}, bypassedLocks{0};
std::atomic<long> callCalls{0}, callAllocations{0}, callLocks{0};

// With ZUNA_PROBE_TRACE set, the first few counted calls print where they came from.
thread_local bool tracing = false;
std::atomic<int> tracesLeft{std::getenv ("ZUNA_PROBE_TRACE") != nullptr ? 12 : 0};

void trace (const char* what) noexcept
{
    // fetch_sub returns the old value, so a start of 12 lets twelve traces through and a start of
    // 0 none.
    if (tracing || tracesLeft.fetch_sub (1) <= 0)
        return;
    // backtrace can allocate on its first use, which leads back here through malloc; the flag ends
    // that recursion.
    tracing = true;
    void* frames[24];
    const int count = ::backtrace (frames, 24);
    ::write (2, what, std::strlen (what));
    ::write (2, "\n", 1);
    ::backtrace_symbols_fd (frames, count, 2);
    tracing = false;
}

inline void noteAllocation() noexcept
{
    if (processBlockDepth > 0)
        ++blockAllocations;
    if (bypassedBlockDepth > 0)
        ++bypassedAllocations;
    // Traces hang on this depth alone: a processBlock call made outside the wrapper's process is
    // counted but not printed.
    if (processCallDepth > 0)
    {
        ++callAllocations;
        trace ("allocation inside the plug-in's process:");
    }
}

inline void noteLock() noexcept
{
    if (processBlockDepth > 0)
        ++blockLocks;
    if (bypassedBlockDepth > 0)
        ++bypassedLocks;
    if (processCallDepth > 0)
    {
        ++callLocks;
        trace ("lock inside the plug-in's process:");
    }
}

// The hooks. OrvelProcessor::processBlock and processBlockBypassed (this, buffer, midi) and
// IAudioProcessor::process (this, data) are called through the Itanium ABI as plain functions of these arguments.
using ProcessBlockFn = void (*) (void*, void*, void*);
using ProcessFn = std::int32_t (*) (void*, void*);

ProcessBlockFn originalProcessBlock = nullptr;
ProcessBlockFn originalProcessBlockBypassed = nullptr;
ProcessFn originalProcess[2] = {nullptr, nullptr};

void hookedProcessBlock (void* self, void* buffer, void* midi)
{
    ++blockCalls;
    ++processBlockDepth;
    originalProcessBlock (self, buffer, midi);
    --processBlockDepth;
}

void hookedProcessBlockBypassed (void* self, void* buffer, void* midi)
{
    ++bypassedCalls;
    ++bypassedBlockDepth;
    originalProcessBlockBypassed (self, buffer, midi);
    --bypassedBlockDepth;
}

// The wrapper's process can stand in the virtual table under two addresses, the method itself and
// a thunk that adjusts `this` for another base. Each needs a hook of its own, because `self` must
// reach, unchanged, the very entry the slot held.
template <int index> std::int32_t hookedProcess (void* self, void* data)
{
    ++callCalls;
    ++processCallDepth;
    const auto result = originalProcess[index](self, data);
    --processCallDepth;
    return result;
}

// What it takes to undo one write: the slot's place in the module's virtual table and the pointer
// it held.
struct Patch
{
    void** slot;
    void* original;
};
// Not empty means hooks are installed. No lock guards it, so installing and removing must not
// overlap.
std::vector<Patch> patches;

struct Module
{
    std::string path;
    std::uintptr_t base = 0;
};

// Compares the wanted name with the end of the loaded objects' paths, so "ZUNA-ORVEL.so" finds
// "/some/dir/ZUNA-ORVEL.so". Without a match the path stays empty, which installHooks tests.
Module findModule (const std::string& fileName)
{
    struct Search
    {
        const std::string& wanted;
        Module found;
    } search{fileName, {}};

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*> (data);
            const std::string name (info->dlpi_name != nullptr ? info->dlpi_name : "");
            if (name.size() >= s.wanted.size() &&
                name.compare (name.size() - s.wanted.size(), s.wanted.size(), s.wanted) == 0)
            {
                // dlpi_addr is the load base, the amount to add to the file's symbol values.
                // Returning 1 stops the iteration at the first match.
                s.found = {name, info->dlpi_addr};
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// The address is the one valid in this process, load base included. The size is in bytes;
// patchTable derives the number of slots from it.
struct Symbol
{
    std::uintptr_t address = 0;
    std::size_t size = 0;
};

// The module's full symbol table (.symtab; the dynamic one lacks the hidden symbols), names containing `part`.
std::multimap<std::string, Symbol> readSymbols (const Module& module, const std::vector<std::string>& parts)
{
    std::multimap<std::string, Symbol> symbols;
    // The loader does not map .symtab into memory, so the table has to come from the file. If that
    // cannot be opened or mapped, the empty result becomes the "symbols not found" error of
    // installHooks.
    const int fd = ::open (module.path.c_str(), O_RDONLY);
    if (fd < 0)
        return symbols;
    struct stat info
    {
    };
    ::fstat (fd, &info);
    // A mapping outlives its descriptor, so the file can be closed straight after.
    void* map = ::mmap (nullptr, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close (fd);
    if (map == MAP_FAILED)
        return symbols;

    const auto* bytes = static_cast<const char*> (map);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (bytes);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        if (sections[i].sh_type != SHT_SYMTAB)
            continue;
        const auto* table = reinterpret_cast<const Elf64_Sym*> (bytes + sections[i].sh_offset);
        // sh_link of a symbol table is the index of the section holding its names, and st_name is
        // a byte offset into that section.
        const char* names = bytes + sections[sections[i].sh_link].sh_offset;
        const auto count = sections[i].sh_size / sizeof (Elf64_Sym);
        for (size_t s = 0; s < count; ++s)
        {
            // A copy, because the mapping is gone when the function returns.
            const std::string name (names + table[s].st_name);
            // A symbol value of 0x2000 in a module loaded at 0x7f0000000000 is stored as
            // 0x7f0000002000.
            for (const auto& part : parts)
                if (name.find (part) != std::string::npos)
                    symbols.insert ({name, {module.base + table[s].st_value, (size_t)table[s].st_size}});
        }
    }
    ::munmap (map, (size_t)info.st_size);
    return symbols;
}

// Searches /proc/self/maps, whose lines begin like "5000-7000 rw-p", in hex and with the end
// excluded. For 0x5000 the second permission letter is 'w', so the answer is true; an address in
// no mapping gives false.
bool pageIsWritable (std::uintptr_t address)
{
    std::ifstream maps ("/proc/self/maps");
    std::string line;
    while (std::getline (maps, line))
    {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string permissions;
        std::istringstream in (line);
        in >> std::hex >> start >> dash >> end >> permissions;
        if (address >= start && address < end)
            return permissions.size() > 1 && permissions[1] == 'w';
    }
    return false;
}

// Virtual tables usually lie in pages made read-only after relocation, where a plain store would
// fault. Such a page is opened for the write and closed again; one that was already writable stays
// so, since other data on it may still change. Returns false, with the slot untouched, if the page
// cannot be opened.
bool writeSlot (void** slot, void* value)
{
    const auto pageSize = (std::uintptr_t)::sysconf (_SC_PAGESIZE);
    // With 4096-byte pages, a slot at 0x5018 lies on the page at 0x5000. Slots are
    // pointer-aligned, so one page is enough.
    const auto page = reinterpret_cast<std::uintptr_t> (slot) & ~(pageSize - 1);
    const bool writable = pageIsWritable (page);
    if (!writable && ::mprotect (reinterpret_cast<void*> (page), pageSize, PROT_READ | PROT_WRITE) != 0)
        return false;
    *slot = value;
    if (!writable)
        ::mprotect (reinterpret_cast<void*> (page), pageSize, PROT_READ);
    return true;
}

// Replaces every slot of `table` that holds one of `targets` with the hook given for that target.
int patchTable (const Symbol& table, const std::map<std::uintptr_t, void*>& hooks)
{
    int patched = 0;
    auto** slots = reinterpret_cast<void**> (table.address);
    // A table of 400 bytes has 50 slots of 8 bytes. The offset and type-info words at its head are
    // compared too, but hold no function address and so do not match.
    for (size_t i = 0; i < table.size / sizeof (void*); ++i)
    {
        const auto found = hooks.find (reinterpret_cast<std::uintptr_t> (slots[i]));
        if (found != hooks.end() && writeSlot (&slots[i], found->second))
        {
            // The map's key is the pointer the slot held before the write, which removeHooks puts
            // back.
            patches.push_back ({&slots[i], reinterpret_cast<void*> (found->first)});
            ++patched;
        }
    }
    return patched;
}

// These names are mangled under the Itanium ABI: renaming the class or changing the parameters
// makes installHooks fail until they are changed to match.
const char* const processBlockName = "_ZN14OrvelProcessor12processBlockERN4juce11AudioBufferIfEERNS0_10MidiBufferE";
const char* const processBlockBypassedName =
    "_ZN14OrvelProcessor20processBlockBypassedERN4juce11AudioBufferIfEERNS0_10MidiBufferE";
const char* const processorTableName = "_ZTV14OrvelProcessor";
// Only part of the name, so that it matches the method and its thunks, whose prefixes differ.
const char* const processNamePart = "JuceVST3Component7processERN9Steinberg3Vst11ProcessDataE";
const char* const componentTableName = "_ZTVN4juce17JuceVST3ComponentE";

template <typename Fn> Fn resolveNext (std::atomic<void*>& cache, const char* name)
{
    // Threads arriving together may each look the name up, but they store the same address, so
    // relaxed ordering is enough.
    void* fn = cache.load (std::memory_order_relaxed);
    if (fn == nullptr)
    {
        // RTLD_NEXT passes over this binary's own definition; otherwise the replacement would find
        // and call itself.
        fn = ::dlsym (RTLD_NEXT, name);
        cache.store (fn, std::memory_order_relaxed);
    }
    return reinterpret_cast<Fn> (fn);
}
} // namespace

namespace realtime
{
bool available()
{
    return ZUNA_PROBE_COUNTS != 0;
}

juce::String installHooks (const juce::String& moduleFileName)
{
    // A second install would search for the original addresses in slots that now hold hooks, find
    // none and take the working hooks out.
    if (!patches.empty())
        return "hooks already installed";
    const auto module = findModule (moduleFileName.toStdString());
    if (module.path.empty())
        return "module " + moduleFileName + " is not loaded";

    const auto symbols = readSymbols (module, {"OrvelProcessor", processNamePart, componentTableName});
    const auto processBlock = symbols.find (processBlockName);
    const auto processBlockBypassed = symbols.find (processBlockBypassedName);
    const auto processorTable = symbols.find (processorTableName);
    const auto componentTable = symbols.find (componentTableName);
    if (processBlock == symbols.end() || processBlockBypassed == symbols.end() || processorTable == symbols.end() ||
        componentTable == symbols.end())
        return "symbols not found in " + juce::String (module.path) + " (stripped?)";

    // Set before any slot is patched: from then on a call on another thread may enter the hook,
    // which does not test these for null.
    originalProcessBlock = reinterpret_cast<ProcessBlockFn> (processBlock->second.address);
    originalProcessBlockBypassed = reinterpret_cast<ProcessBlockFn> (processBlockBypassed->second.address);
    if (patchTable (processorTable->second,
                    {{processBlock->second.address, reinterpret_cast<void*> (&hookedProcessBlock)}}) == 0 ||
        patchTable (processorTable->second, {{processBlockBypassed->second.address,
                                              reinterpret_cast<void*> (&hookedProcessBlockBypassed)}}) == 0)
    {
        // Takes back whatever was patched before the failure, so that an error does not leave half
        // the hooks in place.
        removeHooks();
        return "OrvelProcessor::processBlock or processBlockBypassed not found in its virtual table";
    }

    std::map<std::uintptr_t, void*> processHooks;
    void* const hooks[] = {reinterpret_cast<void*> (&hookedProcess<0>), reinterpret_cast<void*> (&hookedProcess<1>)};
    for (const auto& [name, symbol] : symbols)
        if (name.find (processNamePart) != std::string::npos && processHooks.size() < 2)
        {
            originalProcess[processHooks.size()] = reinterpret_cast<ProcessFn> (symbol.address);
            // The right side is evaluated before the subscript inserts the key, so for an empty
            // map both lines use index 0 and the hook calls the original it replaces.
            processHooks[symbol.address] = hooks[processHooks.size()];
        }
    if (patchTable (componentTable->second, processHooks) == 0)
    {
        removeHooks();
        return "the VST3 wrapper's process not found in its virtual table";
    }
    return {};
}

// Does nothing when no slot was patched, so the stress test can call it in a sanitizer build too.
// The original function pointers stay set, which lets a call already inside a hook finish.
void removeHooks()
{
    for (const auto& patch : patches)
        writeSlot (patch.slot, patch.original);
    patches.clear();
}

// Leaves the depths alone, as they belong to calls still in progress.
void reset()
{
    blockCalls = blockAllocations = blockLocks = 0;
    bypassedCalls = bypassedAllocations = bypassedLocks = 0;
    callCalls = callAllocations = callLocks = 0;
}

// The three loads are separate, so the figures fit together only while no audio call is running.
Counts insideProcessBlock()
{
    return {blockCalls.load(), blockAllocations.load(), blockLocks.load()};
}

Counts insideProcessBlockBypassed()
{
    return {bypassedCalls.load(), bypassedAllocations.load(), bypassedLocks.load()};
}

// Includes what processBlock and processBlockBypassed do beneath the wrapper, whose depth stays
// raised around them.
Counts insideProcessCall()
{
    return {callCalls.load(), callAllocations.load(), callLocks.load()};
}
} // namespace realtime

#if ZUNA_PROBE_COUNTS
// The replacements. Allocation forwards to the C library's own entry points; locking to the next definition.
extern "C"
{
    // glibc's own entry points. Finding the next malloc through dlsym could recurse, because dlsym
    // may itself allocate.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

// Default visibility lets the loaded module's calls bind to these definitions; hidden ones would
// serve only the binary that holds them.
#define ZUNA_EXPORT __attribute__ ((visibility ("default")))

    ZUNA_EXPORT void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    ZUNA_EXPORT void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    // Counts every call, even one that resizes the block in place.
    ZUNA_EXPORT void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    ZUNA_EXPORT void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    ZUNA_EXPORT void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    ZUNA_EXPORT int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        // The condition is the whole of "pointer or zero size": a null result for zero bytes is
        // success. Failure is reported through the return value.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    // Releases are forwarded without being counted.
    ZUNA_EXPORT void free (void* p)
    {
        __libc_free (p);
    }

// Defines one forwarding function with its own cached address. `next` is constant-initialised, so
// it needs no first-call guard, which could itself take a lock. The call is counted before it is
// forwarded, so a trylock that fails counts as well.
#define ZUNA_FORWARD_LOCK(name, signature, arguments)                                                                  \
    ZUNA_EXPORT int name signature                                                                                     \
    {                                                                                                                  \
        static std::atomic<void*> next{nullptr};                                                                       \
        noteLock();                                                                                                    \
        return resolveNext<int (*) signature> (next, #name) arguments;                                                 \
    }

    ZUNA_FORWARD_LOCK (pthread_mutex_lock, (pthread_mutex_t * m), (m))
    ZUNA_FORWARD_LOCK (pthread_mutex_trylock, (pthread_mutex_t * m), (m))
    ZUNA_FORWARD_LOCK (pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
    ZUNA_FORWARD_LOCK (pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
    ZUNA_FORWARD_LOCK (pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
    ZUNA_FORWARD_LOCK (pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
    ZUNA_FORWARD_LOCK (pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
    ZUNA_FORWARD_LOCK (pthread_spin_lock, (pthread_spinlock_t * l), (l))
    ZUNA_FORWARD_LOCK (pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
    ZUNA_FORWARD_LOCK (pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
    ZUNA_FORWARD_LOCK (sem_wait, (sem_t * s), (s))
    ZUNA_FORWARD_LOCK (sem_timedwait, (sem_t * s, const timespec* t), (s, t))
}

namespace
{
// Calls __libc_malloc rather than malloc, which would count the same allocation twice.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    // operator new must not return null for zero bytes, so one byte is requested instead.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Returns null on failure; the throwing forms below turn that into bad_alloc, the nothrow forms
// pass it on.
void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    // Raises small alignments to pointer size: on a 64-bit platform 4 becomes 8, while 64 stays.
    const auto a = std::max ((std::size_t)alignment, sizeof (void*));
    return __libc_memalign (a, size == 0 ? 1 : size);
}
} // namespace

ZUNA_EXPORT void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
ZUNA_EXPORT void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
ZUNA_EXPORT void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
ZUNA_EXPORT void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
ZUNA_EXPORT void* operator new (std::size_t size, std::align_val_t a)
{
    if (void* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}
ZUNA_EXPORT void* operator new[] (std::size_t size, std::align_val_t a)
{
    if (void* p = allocateAligned (size, a))
        return p;
    throw std::bad_alloc();
}
ZUNA_EXPORT void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}
ZUNA_EXPORT void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, a);
}
// Memory from __libc_malloc and from __libc_memalign is released the same way, so every form of
// delete forwards to __libc_free and ignores any size or alignment it is given.
ZUNA_EXPORT void operator delete (void* p) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete[] (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete (void* p, const std::nothrow_t&) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete[] (void* p, std::align_val_t) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
ZUNA_EXPORT void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free (p);
}
#endif
