#include "platform/io/FileWriteQueue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/io/File.h"

namespace {

namespace fs = std::filesystem;
using platform::File;
using platform::FileWriteQueue;

platform::FileWriteQueue::Encode Bytes(std::string text) {
    return [text](std::string*) -> std::optional<std::string> { return text; };
}

// A FIFO in place of the temporary makes the worker's write wait until someone reads it, which
// stands for a slow disk: the caller must not wait, and the saves queued meanwhile fold into one.
TEST(FileWriteQueue, AWriteWaitingForTheDiskNeitherBlocksTheCallerNorPilesUp) {
    std::string tmpl = (fs::temp_directory_path() / "ts-wq-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string file = tmpl + "/Save";
    ASSERT_EQ(mkfifo(File::TempPathFor(file).c_str(), 0600), 0);

    std::atomic<bool> diskReady{false};
    std::thread disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        diskReady = true;
        // Drains the FIFO so the blocked write ends (it fails: a FIFO cannot be synced).
        int fd = ::open(File::TempPathFor(file).c_str(), O_RDONLY);
        char buf[256];
        while (::read(fd, buf, sizeof buf) > 0) {
        }
        ::close(fd);
    });
    const uint64_t before = FileWriteQueue::WritesDone();
    int failures = 0;
    FileWriteQueue::Put(file, Bytes("first"), [&](const std::string&) { ++failures; });
    EXPECT_FALSE(diskReady) << "the caller waited for the disk";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker is stuck in the first
    for (int i = 1; i <= 100; ++i) FileWriteQueue::Put(file, Bytes("record " + std::to_string(i)));
    EXPECT_FALSE(diskReady);
    disk.join();

    EXPECT_FALSE(FileWriteQueue::Flush()) << "the write into the FIFO failed";
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(File::ReadAllText(file).value_or("<missing>"), "record 100");
    EXPECT_EQ(FileWriteQueue::WritesDone() - before, 2u) << "the first, then only the newest";
    EXPECT_TRUE(FileWriteQueue::Flush()) << "a flush reports only the writes since the last";
    fs::remove_all(tmpl);
}

}  // namespace
