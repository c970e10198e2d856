/*
 * Runs one job at a time on a worker thread that is started on first use. Start waits out the
 * previous job, hands the new one over under the mutex and wakes Loop. Loop runs the job unlocked,
 * stores what it threw, clears FRunning and notifies, which releases Wait. The destructor sets
 * FStopping and joins; Loop finishes a job already handed over before it returns.
 */
#include "base/background_job.h"

#include <system_error>
#include <utility>

namespace vl {

BackgroundJob::~BackgroundJob()
{
    // A thread that was never started has nothing to stop.
    if (!FThread.joinable()) return;
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void BackgroundJob::Start(std::function<void()> job)
{
    Wait();
    if (!FThread.joinable()) {
        try {
            FThread = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            // std::thread reports a failed start with system_error; the job then runs on the
            // caller's thread, and what it throws goes straight to the caller rather than through
            // Wait.
            job();
            return;
        }
    }
    {
        std::lock_guard lock(FMutex);
        FJob = std::move(job);
        FRunning = true;
    }
    FChanged.notify_all();
}

void BackgroundJob::Wait()
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return !FRunning; });
    // exchange clears the stored error, so it is thrown only once.
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
}

void BackgroundJob::Loop()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        // FRunning is tested before FStopping, so a job handed over just before destruction still
        // runs.
        FChanged.wait(lock, [this] { return FRunning || FStopping; });
        if (!FRunning) return; // stopping, and no job waits
        std::function<void()> job = std::move(FJob);
        FJob = nullptr;
        // The mutex is released while the job runs, so Start and Wait can lock it and wait on
        // FChanged.
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr; // what the job holds is freed on this thread, before it is reported done
        lock.lock();
        FError = error;
        FRunning = false;
        FChanged.notify_all();
    }
}

} // namespace vl
