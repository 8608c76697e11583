/*
 * Checks the worker's stop and join behaviour with real threads, most of them polling their token
 * between 1 ms sleeps. The tests read what a body left behind only after something has joined it:
 * a destructor, Join, a move assignment or clear. That join orders the body's writes before the
 * reads, which is why even a plain int may carry a result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/net/StopToken.h"
#include "platform/net/WorkerThread.h"

using platform::StopToken;
using platform::WorkerThread;

namespace {

TEST(WorkerThread, DestroyingAsksTheBodyToStopAndWaitsForIt) {
    // Waiting for started keeps the scope open until the body runs, so the destructor meets a live
    // loop.
    std::atomic<bool> sawStop{false}, started{false};
    {
        WorkerThread w("test-stop", [&](StopToken stop) {
            started = true;
            while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        });
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sawStop);
}

TEST(WorkerThread, MovedWorkersKeepTheirOwnStopRequests) {
    std::atomic<int> stopped{0};
    std::vector<WorkerThread> workers;
    // Growing the vector relocates running workers, and each must still answer to its own request
    // afterwards.
    for (int i = 0; i < 4; ++i)
        workers.emplace_back("test-move", [&](StopToken stop) {
            while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++stopped;
        });
    workers[1].RequestStop();
    workers[1].Join();
    EXPECT_EQ(stopped, 1);
    // Assigning over a running worker stops and joins it first, as std::jthread does.
    workers[0] = std::move(workers[3]);
    EXPECT_EQ(stopped, 2);
    // Slots 0 and 2 hold the last two running bodies, so the count goes from 2 to 4.
    workers.clear();
    EXPECT_EQ(stopped, 4);
}

TEST(WorkerThread, JoinWaitsForABodyThatIgnoresStopRequests) {
    int result = 0;
    WorkerThread w("test-join", [&](StopToken) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        result = 42;
    });
    w.Join();
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(w.joinable());
}

TEST(StopToken, ADefaultTokenNeverStops) {
    StopToken t;
    EXPECT_FALSE(t.stop_possible());
    EXPECT_FALSE(t.stop_requested());
    platform::StopSource s;
    EXPECT_TRUE(s.request_stop());
    EXPECT_FALSE(s.request_stop());  // only the first call makes the request
    EXPECT_TRUE(s.get_token().stop_requested());
}

}  // namespace
