/*
 * Checks BackgroundJob: a hundred started jobs all run before Wait returns, and they run in start
 * order. An exception thrown in a job comes out of the next Wait only once, and the job still
 * takes work afterwards. Leaving scope waits for a running job to finish.
 */
#include "base/background_job.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace vl {

TEST(BackgroundJob, JobsRunOneAfterAnotherAndHandOnWhatTheyThrow)
{
    std::vector<int> done;
    BackgroundJob job;
    job.Wait(); // nothing started yet
    for (int k = 0; k < 100; ++k)
        job.Start([&done, k] { done.push_back(k); });
    job.Wait();
    ASSERT_EQ(done.size(), 100u);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(done[size_t(k)], k);

    job.Start([] { throw std::runtime_error("job failed"); });
    EXPECT_THROW(job.Wait(), std::runtime_error);
    job.Wait(); // the error is handed on once
    job.Start([&done] { done.push_back(100); });
    job.Wait();
    EXPECT_EQ(done.back(), 100);
}

TEST(BackgroundJob, EndingWaitsForTheRunningJob)
{
    bool finished = false;
    {
        BackgroundJob job;
        job.Start([&finished] {
            // The sleep keeps the job running when the scope ends, so the check below fails unless
            // the destructor waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}

} // namespace vl
