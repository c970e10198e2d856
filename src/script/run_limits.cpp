// Processor time and memory of the running script entry.
#include "script/run_limits.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "platform/heap_usage.h"

#include <chrono>
#include <ctime>

namespace vl {

namespace {

using WallClock = std::chrono::steady_clock;
constexpr auto CheckInterval = std::chrono::milliseconds(50);

// The outermost running entry. Processor time, not wall time, bounds it, so a busy machine does
// not cut a run short; the wall clock (cheap to read) only says when to look. Processor time and
// the heap are first measured one interval into the entry, not at its start: entries run for
// every band of every record and nearly all end within microseconds (reading the processor
// clock is a system call), and only a long entry can take much of either.
thread_local size_t EntryNesting = 0;
thread_local WallClock::time_point EntryWallStarted;
thread_local WallClock::time_point NextCheck;
thread_local bool Measured = false; // the first check has taken the marks below
thread_local std::clock_t ProcessorAtFirstCheck = 0;
thread_local size_t HeapAtFirstCheck = 0;

void CheckProcessorTime(WallClock::time_point now)
{
    if (now - EntryWallStarted < std::chrono::milliseconds(limits::ScriptMaxRunMilliseconds))
        return;
    const double usedMs = double(std::clock() - ProcessorAtFirstCheck) * 1000.0 / CLOCKS_PER_SEC;
    if (usedMs > double(limits::ScriptMaxRunMilliseconds))
        throw ELimitExceeded(Format(u"Script stopped after %d ms: it does not seem to end",
                                    {static_cast<int64_t>(limits::ScriptMaxRunMilliseconds)}));
}

void CheckHeapGrowth()
{
    const size_t inUse = HeapBytesInUse();
    if (inUse > HeapAtFirstCheck && inUse - HeapAtFirstCheck > limits::ScriptMaxMemoryGrowth)
        throw ELimitExceeded(Format(u"Script stopped after taking more than %d MiB of memory",
                                    {static_cast<int64_t>(limits::ScriptMaxMemoryGrowth >> 20)}));
}

} // namespace

ScriptEntry::ScriptEntry() noexcept
{
    if (EntryNesting++ > 0) return;
    EntryWallStarted = WallClock::now();
    NextCheck = EntryWallStarted + CheckInterval;
    Measured = false;
}

ScriptEntry::~ScriptEntry()
{
    --EntryNesting;
}

void CheckScriptEntryLimits()
{
    const auto now = WallClock::now();
    if (now < NextCheck) return;
    NextCheck = now + CheckInterval;
    if (!Measured) {
        Measured = true;
        ProcessorAtFirstCheck = std::clock();
        HeapAtFirstCheck = HeapBytesInUse();
        return;
    }
    CheckHeapGrowth();
    CheckProcessorTime(now);
}

} // namespace vl
