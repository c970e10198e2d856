// A failing allocator for the hostile runner, loaded with LD_PRELOAD into a release binary (never
// a sanitizer build, whose allocator it would bypass). It counts every call of the C allocation
// functions, which operator new and the C libraries (FreeType, HarfBuzz, fontconfig, cairo, libpng,
// libjpeg, zlib) all end in, and makes chosen calls return null:
//
//   VLGEN_FAIL_ALLOC_AT=N       the N-th call (from 1) fails; unset or 0: none fails
//   VLGEN_FAIL_ALLOC_COUNT=K    K calls from the N-th on fail; 0 or unset: every one after it
//   VLGEN_ALLOC_COUNT_FILE=F    at exit, the number of calls is written to F (to plan a sweep)
//
// Nothing here allocates: the variables are read once with getenv, the count goes out with write.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

std::atomic<uint64_t> Calls{0};
std::atomic<int> Configured{0}; // 0 not yet, 1 reading, 2 done
uint64_t FailAt = 0;
uint64_t FailCount = 0;
const char* CountFile = nullptr;

uint64_t ParseCount(const char* text)
{
    uint64_t value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + uint64_t(*text - '0');
    return value;
}

void Configure()
{
    int expected = 0;
    if (!Configured.compare_exchange_strong(expected, 1)) return;
    FailAt = ParseCount(std::getenv("VLGEN_FAIL_ALLOC_AT"));
    FailCount = ParseCount(std::getenv("VLGEN_FAIL_ALLOC_COUNT"));
    CountFile = std::getenv("VLGEN_ALLOC_COUNT_FILE");
    Configured.store(2);
}

// True when this call is to fail.
bool Fails()
{
    if (Configured.load(std::memory_order_relaxed) != 2) Configure();
    const uint64_t call = Calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (FailAt == 0 || call < FailAt) return false;
    if (FailCount != 0 && call >= FailAt + FailCount) return false;
    errno = ENOMEM;
    return true;
}

__attribute__((destructor)) void WriteCount()
{
    if (CountFile == nullptr) return;
    char digits[24];
    size_t at = sizeof digits;
    uint64_t value = Calls.load();
    do {
        digits[--at] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const int fd = ::open(CountFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, digits + at, sizeof digits - at);
    ::close(fd);
}

} // namespace

extern "C" {

void* malloc(size_t size) noexcept
{
    return Fails() ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    return Fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    // realloc(p, 0) frees; only a call that asks for memory can fail.
    if (size != 0 && Fails()) return nullptr;
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, size_t count, size_t size) noexcept
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return Fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) noexcept
{
    return Fails() ? nullptr : __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept
{
    return Fails() ? nullptr : __libc_pvalloc(size);
}

} // extern "C"
