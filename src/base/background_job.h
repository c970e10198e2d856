// One job at a time on a second thread, for work that needs nothing but the bytes it was given
// (compressing a finished page while the next one is drawn). The report itself stays on the main
// thread: a job must not touch report objects, fonts, caches or the output.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vl {

class BackgroundJob
{
public:
    BackgroundJob() = default;
    // Waits for a running job and ends the thread; what the job threw is dropped.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `job` on the second thread, started on first use. Waits first for the job before (and
    // throws what it threw, starting nothing), so one job runs at a time. Where no thread can be
    // started, the job runs here, at once: the
    // thread only saves time, so the result is the same either way.
    void Start(std::function<void()> job);

    // Waits until the started job has ended and throws what it threw. Returns at once when no job
    // was started.
    void Wait();

private:
    void Loop();

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::function<void()> FJob; // the job waiting to run or running; empty when idle
    bool FRunning = false;
    bool FStopping = false;
    std::exception_ptr FError; // what the last job threw, until Wait hands it on
    std::thread FThread;
};

} // namespace vl
