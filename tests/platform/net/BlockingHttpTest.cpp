/*
 * Exercises blocking HEAD and GET calls against a real nginx and against small servers that cut or
 * stall their answers, then the Content-Range parser by itself. A GET passes the status and range
 * to a start callback, which can turn the body down, and then hands the body over in chunks. The
 * returned result tells whether the transfer completed, which is a separate question from the
 * status.
 */
#include <gtest/gtest.h>

#include "platform/net/BlockingHttp.h"
#include "support/Nginx.h"
#include "support/RawHttpServer.h"

using namespace platform;
using testsupport::NginxServer;

TEST(BlockingHttp, HeadAndRangedGetAgainstNginx) {
    NginxServer nginx;
    SKIP_WITHOUT_NGINX(nginx);
    const std::string data = testsupport::PatternBytes(300000);
    testsupport::WriteFile(nginx.root() + "/file.bin", data);

    auto head = BlockingHttp::Head(nginx.Url("/file.bin"), {});
    ASSERT_TRUE(head.transferOk) << head.error;
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentLength, 300000);

    std::string got;
    BlockingHttp::ResponseStart start;
    auto r = BlockingHttp::Get(
        nginx.Url("/file.bin"), 100000, {},
        [&](const BlockingHttp::ResponseStart& s) {
            start = s;
            return true;
        },
        [&](std::string_view chunk) {
            got.append(chunk);
            return true;
        });
    ASSERT_TRUE(r.transferOk) << r.error;
    EXPECT_EQ(start.status, 206);
    EXPECT_EQ(start.rangeStart, 100000);
    EXPECT_EQ(start.rangeTotal, 300000);
    // Byte 100000 of the file must be the first one delivered: an answer that began at 0 would
    // give 300000 bytes here instead of 200000.
    EXPECT_EQ(got, data.substr(100000));

    // A range past the end: nginx answers 416 with the total; the body is not read.
    bool sawData = false;
    r = BlockingHttp::Get(
        nginx.Url("/file.bin"), 300000, {},
        [&](const BlockingHttp::ResponseStart& s) {
            start = s;
            // Returning false declines the body, and the result still carries the 416.
            return false;
        },
        [&](std::string_view) {
            sawData = true;
            return true;
        });
    EXPECT_EQ(r.status, 416);
    EXPECT_EQ(start.rangeTotal, 300000);
    EXPECT_FALSE(sawData);

    head = BlockingHttp::Head(nginx.Url("/missing.bin"), {});
    // A 404 is a completed exchange, so transferOk is true and callers have to check the status
    // too.
    EXPECT_TRUE(head.transferOk);
    EXPECT_EQ(head.status, 404);
}

TEST(BlockingHttp, CutBodyIsAnErrorAndCancelAborts) {
    testsupport::RawHttpServer cut([](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n") + std::string(400, 'x');
    });
    size_t got = 0;
    auto r = BlockingHttp::Get(cut.Url("/a"), -1, {}, nullptr, [&](std::string_view c) {
        got += c.size();
        return true;
    });
    EXPECT_FALSE(r.transferOk);
    EXPECT_FALSE(r.error.empty());
    // The 400 bytes sent before the cut do reach the callback, so received data counts as whole
    // only once transferOk is known to be true.
    EXPECT_EQ(got, 400u);

    // The flag is set before the call starts, so the abort does not depend on timing. The aborted
    // field tells a cancel from a network failure.
    std::atomic<bool> cancel{true};
    r = BlockingHttp::Get(cut.Url("/a"), -1, {}, nullptr, nullptr, &cancel);
    EXPECT_FALSE(r.transferOk);
    EXPECT_TRUE(r.aborted);
}

TEST(BlockingHttp, LowSpeedAbortEndsAStalledTransfer) {
    // The peer sends the head and then nothing until it gives up (2 s later).
    testsupport::RawHttpServer stall([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return std::string();
    });
    TransferOptions o;
    o.lowSpeedBytes = 1;
    o.lowSpeedSeconds = 1;
    auto t0 = std::chrono::steady_clock::now();
    auto r = BlockingHttp::Get(stall.Url("/s"), -1, o, nullptr, nullptr);
    EXPECT_FALSE(r.transferOk);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

// Both builds read the answer's range through ReadStart; a value that does not parse must read as
// absent, never as a position the download would resume from.
TEST(BlockingHttp, ReadStartParsesContentRange) {
    struct Case {
        const char* value;
        int64_t start, total;
    };
    // Start and total are judged separately when the form is right: twenty nines overflow int64_t,
    // so the start becomes -1 while the total of 2 is kept. With no slash, or with stray letters
    // in both numbers, both are -1.
    const Case cases[] = {
        {"bytes 100-199/200", 100, 200},
        {" bytes 0-0/1\r\n", 0, 1},  // as a header line leaves it
        {"bytes */300000", -1, 300000},
        {"bytes 5-9/*", 5, -1},
        {"", -1, -1},
        {"bits 1-2/3", -1, -1},
        {"bytes 1-2", -1, -1},
        {"bytes -1-2/3", -1, 3},
        {"bytes 1x-2/3y", -1, -1},
        {"bytes 99999999999999999999-1/2", -1, 2},
    };
    for (const auto& c : cases) {
        const auto rs = BlockingHttp::ReadStart(206, 42, c.value);
        EXPECT_EQ(rs.status, 206) << c.value;
        EXPECT_EQ(rs.contentLength, 42) << c.value;
        EXPECT_EQ(rs.rangeStart, c.start) << c.value;
        EXPECT_EQ(rs.rangeTotal, c.total) << c.value;
    }
}
