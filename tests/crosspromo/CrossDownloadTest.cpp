/*
 * Drives the archive downloader and the unpacker through real files in temporary folders.
 * Downloads run against a live nginx or against a scripted server whose lambda picks each answer
 * from the request head, so a test can cut a body short or contradict the length HEAD gave. Both
 * classes start work on construction; the tests poll finished() with a bounded wait and take the
 * callback as the sign of success. What is left on disk is then compared, since a failed download
 * may keep, leave untouched or remove the partial file depending on how it failed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "crosspromo/CrossDownload.h"
#include "crosspromo/ZipManager.h"
#include "platform/log/Log.h"
#include "support/Nginx.h"
#include "support/RawHttpServer.h"

using namespace game;
using testsupport::NginxServer;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs one CrossDownload to its end (bounded) and says whether it called back.
bool Download(const std::string& url, const std::string& file, bool resume = true) {
    // Declared before the download so that it outlives it: the callback holds a reference to this
    // flag. It is atomic because the callback need not run on the polling thread.
    std::atomic<bool> called{false};
    CrossDownload d(url, file, resume, [&] { called = true; });
    // 3000 waits of 5 ms give at least 15 seconds; a download that hangs then fails the
    // expectation below instead of looping forever.
    for (int i = 0; i < 3000 && !d.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(d.finished());
    // Progress is checked only after success, and exactly: a finished download must report 1, not
    // a rounded value just under it.
    if (called) {
        EXPECT_EQ(d.progress(), 1.f);
    }
    return called;
}

// Each entry in headers must bring its own \r\n, because the Connection line is appended straight
// after it. No Content-Length is added, so a caller can leave the length unstated or state a wrong
// one.
std::string Response(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

}  // namespace

TEST(CrossDownload, FreshPartialAndCompleteFilesAgainstNginx) {
    NginxServer nginx;
    SKIP_WITHOUT_NGINX(nginx);
    TempDir t;
    const std::string data = testsupport::PatternBytes(1 << 20);
    testsupport::WriteFile(nginx.root() + "/v.zip", data);
    const std::string url = nginx.Url("/v.zip");

    EXPECT_TRUE(Download(url, t / "fresh.zip"));
    EXPECT_EQ(testsupport::ReadFile(t / "fresh.zip"), data);

    // The file holds bytes 0 to 123456, so 925,119 of the 1,048,576 are still to come. Comparing
    // the whole content also catches a resumed part that is repeated or shifted.
    testsupport::WriteFile(t / "part.zip", data.substr(0, 123457));  // resumed with a range request
    EXPECT_TRUE(Download(url, t / "part.zip"));
    EXPECT_EQ(testsupport::ReadFile(t / "part.zip"), data);

    // The callback is still expected although there is nothing left to fetch.
    EXPECT_TRUE(Download(url, t / "part.zip"));  // already whole: nothing transferred
    EXPECT_EQ(testsupport::ReadFile(t / "part.zip"), data);

    testsupport::WriteFile(t / "long.zip", data + "junk");  // longer than the server's: start over
    EXPECT_TRUE(Download(url, t / "long.zip"));
    EXPECT_EQ(testsupport::ReadFile(t / "long.zip"), data);

    // With resume off the five old bytes must go. Were they taken as a start, the result would
    // begin with "stale" and go on from the sixth byte of the data.
    testsupport::WriteFile(t / "noresume.zip", "stale");
    EXPECT_TRUE(Download(url, t / "noresume.zip", false));
    EXPECT_EQ(testsupport::ReadFile(t / "noresume.zip"), data);

    platform::LogCapture cap;
    EXPECT_FALSE(Download(nginx.Url("/missing.zip"), t / "missing.zip"));
    EXPECT_TRUE(cap.Contains("404"));
    // This file_size overload throws when the file is missing, so the check needs the file to
    // exist and be empty.
    EXPECT_EQ(fs::file_size(t / "missing.zip"), 0u) << "an error page is never written into the archive";
}

TEST(CrossDownload, ConnectionCutMidBodyResumesByteExact) {
    const std::string data = testsupport::PatternBytes(200000);
    // Counts GETs only, since HEAD is answered before the counter is touched. That makes the first
    // download's GET the one that is cut.
    std::atomic<int> gets{0};
    testsupport::RawHttpServer server([&](const std::string& head) {
        std::string len = "Content-Length: ";
        if (head.rfind("HEAD", 0) == 0) return Response("200 OK", len + "200000\r\n", "");
        long long from = testsupport::RangeFrom(head);
        if (gets++ == 0) {  // first GET: promise everything, send 70000 bytes, hang up
            return Response("200 OK", len + "200000\r\n", data.substr(0, 70000));
        }
        // On the second download from is 70000, so the remaining 130,000 bytes go out as "bytes
        // 70000-199999/200000".
        std::string rest = data.substr(static_cast<size_t>(from));
        return Response("206 Partial Content",
                        len + std::to_string(rest.size()) + "\r\nContent-Range: bytes " +
                            std::to_string(from) + "-199999/200000\r\n",
                        rest);
    });
    TempDir t;
    EXPECT_FALSE(Download(server.Url("/v.zip"), t / "v.zip"));
    // A body that breaks off before its own Content-Length keeps its bytes for resuming. An answer
    // that is complete by its own account but disagrees with HEAD has its file removed, as the
    // tests below show.
    EXPECT_EQ(fs::file_size(t / "v.zip"), 70000u) << "the bytes that arrived are kept";
    EXPECT_TRUE(Download(server.Url("/v.zip"), t / "v.zip"));  // the next start
    EXPECT_EQ(testsupport::ReadFile(t / "v.zip"), data);
    auto reqs = server.Requests();
    // Two downloads of one HEAD and one GET each, so index 3 is the second download's GET.
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(testsupport::RangeFrom(reqs[3]), 70000);
}

TEST(CrossDownload, HostileRangeAnswers) {
    const std::string data = testsupport::PatternBytes(5000);
    // Marks a missing file in the expected contents, so one string comparison covers both a kept
    // file and a removed one.
    const std::string gone = "(removed)";
    // Each case starts with 1000 of 5000 bytes on disk, so the GET asks for a range from 1000. A
    // 206 that starts at 0 would put the first byte at offset 1000, so it must be refused before
    // writing. The 416 with total 1000 matches the file on disk, and the 206 ending at 4899 adds
    // up by itself (1000 + 3900 = 4900); only HEAD's 5000 shows that both are short.
    struct Case {
        const char* what;
        std::string get;  // the answer to the GET
        bool calledBack;
        std::string fileAfter;  // file content afterwards (starts as the first 1000 bytes)
    } cases[] = {
        {"200 to a range request restarts from byte 0", Response("200 OK", "Content-Length: 5000\r\n", data),
         true, data},
        {"206 starting elsewhere fails without writing",
         Response("206 Partial Content", "Content-Range: bytes 0-4999/5000\r\nContent-Length: 5000\r\n",
                  data),
         false, data.substr(0, 1000)},
        {"500 fails without writing its page",
         Response("500 Internal Server Error", "Content-Length: 5\r\n", "oops!"), false,
         data.substr(0, 1000)},
        // Every answer whose length is not the 5000 bytes HEAD announced.
        {"416 whose total is the file's length but not HEAD's",
         Response("416 Range Not Satisfiable", "Content-Range: bytes */1000\r\nContent-Length: 0\r\n", ""),
         false, gone},
        {"416 with another total",
         Response("416 Range Not Satisfiable", "Content-Range: bytes */4000\r\nContent-Length: 0\r\n", ""),
         false, gone},
        {"a 200 running past the length HEAD announced",
         Response("200 OK", "", data + testsupport::PatternBytes(1 << 20)), false, gone},
        {"a 206 running past the length HEAD announced",
         Response("206 Partial Content", "Content-Range: bytes 1000-2000999/2001000\r\n",
                  data.substr(1000) + testsupport::PatternBytes(2 << 20)),
         false, gone},
        {"a 200 announcing fewer bytes", Response("200 OK", "Content-Length: 4900\r\n", data.substr(0, 4900)),
         false, gone},
        {"a 200 announcing more bytes",
         Response("200 OK", "Content-Length: 5100\r\n", data + std::string(100, 'x')), false, gone},
        {"a 200 of no stated length ending short", Response("200 OK", "", data.substr(0, 4900)), false, gone},
        {"a 206 whose length falls short of HEAD's",
         Response("206 Partial Content", "Content-Range: bytes 1000-4899/4900\r\nContent-Length: 3900\r\n",
                  data.substr(1000, 3900)),
         false, gone},
    };
    for (const auto& c : cases) {
        // A new server and folder for each case keep one case's leftovers from becoming the next
        // one's partial file.
        testsupport::RawHttpServer server([&](const std::string& head) {
            if (head.rfind("HEAD", 0) == 0) return Response("200 OK", "Content-Length: 5000\r\n", "");
            return c.get;
        });
        TempDir t;
        testsupport::WriteFile(t / "v.zip", data.substr(0, 1000));
        EXPECT_EQ(Download(server.Url("/v.zip"), t / "v.zip"), c.calledBack) << c.what;
        EXPECT_EQ(fs::exists(t / "v.zip") ? testsupport::ReadFile(t / "v.zip") : gone, c.fileAfter) << c.what;
    }
}

// A server whose answers stop 100 bytes short of what HEAD says (120,254 of 120,354): no start
// ever counts the archive complete, and once the server is mended the next start fetches it whole.
TEST(CrossDownload, AnAnswerShorterThanHeadIsNeverCountedCompleteAndALaterStartFetchesItWhole) {
    const std::string data = testsupport::PatternBytes(120354);
    std::atomic<bool> mended{false};
    testsupport::RawHttpServer server([&](const std::string& head) {
        if (head.rfind("HEAD", 0) == 0) return Response("200 OK", "Content-Length: 120354\r\n", "");
        const long long from = testsupport::RangeFrom(head);
        if (mended) {
            if (from > 0)
                return Response("206 Partial Content",
                                "Content-Range: bytes " + std::to_string(from) + "-120353/120354\r\n",
                                data.substr(static_cast<size_t>(from)));
            return Response("200 OK", "Content-Length: 120354\r\n", data);
        }
        // The total given here equals the size of a leftover 120,254-byte file, so the file would
        // look whole if this answer were believed over HEAD's 120,354.
        if (from >= 120254)
            return Response("416 Range Not Satisfiable",
                            "Content-Range: bytes */120254\r\nContent-Length: 0\r\n", "");
        return Response("200 OK", "Content-Length: 120254\r\n", data.substr(0, 120254));
    });
    TempDir t;
    // Each start must remove its short file. If one stayed, the next start would ask from 120254
    // and get the 416 instead of a fresh 200.
    for (int start = 0; start < 3; ++start) {
        EXPECT_FALSE(Download(server.Url("/v.zip"), t / "v.zip")) << "start " << start;
        EXPECT_FALSE(fs::exists(t / "v.zip")) << "start " << start;
    }
    // The bytes a short answer left, from an earlier version of the game, are not resumed either.
    testsupport::WriteFile(t / "v.zip", data.substr(0, 120254));
    EXPECT_FALSE(Download(server.Url("/v.zip"), t / "v.zip"));
    EXPECT_FALSE(fs::exists(t / "v.zip"));
    // The file is gone by now, so the last download starts from nothing and gets the full 200.
    mended = true;
    EXPECT_TRUE(Download(server.Url("/v.zip"), t / "v.zip"));
    EXPECT_EQ(testsupport::ReadFile(t / "v.zip"), data);
}

TEST(CrossDownload, ServerWithoutContentLengthGetsTheWholeBody) {
    // No length in HEAD; the body is delimited by closing the connection.
    const std::string data = testsupport::PatternBytes(30000);
    testsupport::RawHttpServer server([&](const std::string& head) {
        if (head.rfind("HEAD", 0) == 0) return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // Both returns build a std::string because a lambda with a deduced return type needs the
        // same type from each.
        return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + data;
    });
    TempDir t;
    EXPECT_TRUE(Download(server.Url("/v.zip"), t / "v.zip"));
    // An unknown length taken as 0 would equal the size of an empty new file and end the download
    // before its GET.
    EXPECT_EQ(testsupport::ReadFile(t / "v.zip"), data) << "not counted complete with nothing transferred";
}

TEST(CrossDownload, UnreachableServerAndUnwritableTarget) {
    TempDir t;
    platform::LogCapture cap;
    // The port is one nothing listens on, so the connection fails; Download still expects the
    // object to finish.
    std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + "/v.zip";
    EXPECT_FALSE(Download(dead, t / "v.zip"));
    EXPECT_FALSE(Download(dead, t / "no/such/folder/v.zip"));
    EXPECT_GE(cap.Lines().size(), 2u);
}

TEST(ZipManager, UnpacksAndCallsBackOnlyOnSuccess) {
    TempDir t;
    testsupport::WriteFile(t / "src/clip.mp4", "video");
    // Zipping from inside src stores the bare name clip.mp4, which is why the clip is later found
    // directly under G.zip.out.
    ASSERT_EQ(testsupport::Run("cd " + t / "src" + " && zip -q ../G.zip clip.mp4"), 0);
    testsupport::WriteFile(t / "bad.zip", "not a zip");
    for (auto [zip, ok] : {std::pair{"G.zip", true}, std::pair{"bad.zip", false}}) {
        // A new capture for each archive keeps the good one's success message out of the bad one's
        // check.
        platform::LogCapture cap;
        std::atomic<bool> called{false};
        {
            // The inner block destroys the unpacker before the checks, so nothing it does can
            // change the results while they are read.
            ZipManager z(t / zip, t / (std::string(zip) + ".out"), [&] { called = true; });
            for (int i = 0; i < 2000 && !z.finished(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(called.load(), ok) << zip;
        EXPECT_EQ(cap.Contains("解压成功"), ok) << zip;
        EXPECT_EQ(fs::exists(t / (std::string(zip) + ".out")), ok) << zip;
    }
    EXPECT_EQ(testsupport::ReadFile(t / "G.zip.out/clip.mp4"), "video");
}

TEST(ZipManager, RefusesArchivesWithEntriesOutsideTheTarget) {
    for (const char* fixture : {"parent_entry.zip", "absolute_entry.zip"}) {
        TempDir t;
        // The target lies three levels down so that a climbing entry stays in the temporary
        // folder: from data/Video/G, "../../escaped.txt" lands in data and one more "../" lands in
        // the root, the two places checked below.
        fs::create_directories(t / "data/Video");
        fs::copy_file(std::string(TRAILSCOPE_TEST_FIXTURES) + "/crosspromo/" + fixture,
                      t / "data/Video/G.zip");
        platform::LogCapture cap;
        std::atomic<bool> called{false};
        {
            ZipManager z(t / "data/Video/G.zip", t / "data/Video/G", [&] { called = true; });
            for (int i = 0; i < 2000 && !z.finished(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(called.load()) << fixture;
        EXPECT_TRUE(cap.Contains("refused entry")) << fixture;
        // No target folder at all means the whole archive was refused, not just the offending
        // entry skipped.
        EXPECT_FALSE(fs::exists(t / "data/Video/G")) << fixture;
        EXPECT_FALSE(fs::exists(t / "data/escaped.txt")) << fixture;
        EXPECT_FALSE(fs::exists(t / "escaped.txt")) << fixture;
        EXPECT_FALSE(fs::exists("/tmp/trailscope-escaped.txt")) << fixture;
    }
}
