// Downloading a 200 MB archive from nginx on loopback: the game's resumable download against the
// curl command line on the same file, in the same run. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>

#include "crosspromo/CrossDownload.h"
#include "platform/log/Log.h"
#include "support/Nginx.h"

namespace {

// 200u << 20 is 209,715,200 bytes. Both benchmarks compare the finished file with this size, and
// it is a whole number of the 1 MiB blocks main writes, so the served file comes out exactly this
// long.
constexpr size_t kSize = 200u << 20;
// Both pointers refer to locals of main, set before the benchmarks run, because a benchmark
// function receives nothing but its State.
testsupport::NginxServer* gNginx = nullptr;
testsupport::TempDir* gOut = nullptr;

void BM_GameDownload(benchmark::State& state) {
    const std::string file = *gOut / "game.zip";
    for (auto _ : state) {
        // With the last pass's result gone, the size check below can only be met by a file this
        // pass produced.
        std::filesystem::remove(file);
        std::atomic<float> progress{0};
        std::atomic<bool> cancel{false};
        bool ok = game::CrossDownload::Run(gNginx->Url("/big.zip"), file, true, progress, cancel);
        // The size is read only after a successful download, since file_size throws when the file
        // does not exist.
        if (!ok || std::filesystem::file_size(file) != kSize) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_CurlCommandLine(benchmark::State& state) {
    const std::string file = *gOut / "curl.zip";
    // With -f an HTTP error gives a non-zero exit code instead of a saved error page.
    const std::string cmd = "curl -s -f -o '" + file + "' '" + gNginx->Url("/big.zip") + "'";
    for (auto _ : state) {
        std::filesystem::remove(file);
        if (std::system(cmd.c_str()) != 0 || std::filesystem::file_size(file) != kSize)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Wall-clock time is used because much of the transfer happens in other processes, which this
// process's CPU time would miss. These settings also become part of the run's name, which main
// looks up.
BENCHMARK(BM_GameDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Remembers each benchmark's real time per iteration to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The adjusted time is per iteration in the benchmark's own unit, so both entries are
        // milliseconds and their ratio has no unit. A later run of the same name replaces the
        // earlier value.
        for (const auto& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testsupport::NginxServer nginx;
    if (!nginx.available()) {
        std::fprintf(stderr,
                     "bench_download: nginx is not installed (or did not start); install nginx-light\n");
        return 0;
    }
    testsupport::TempDir out;
    gNginx = &nginx;
    gOut = &out;
    {
        std::string block = testsupport::PatternBytes(1 << 20);
        std::FILE* f = std::fopen((nginx.root() + "/big.zip").c_str(), "wb");
        for (size_t i = 0; i < kSize / block.size(); ++i) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    platform::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys must match the registration, suffixes included: a changed iteration count, or a
    // filter that leaves one benchmark out, makes find return end() and no ratio is printed.
    auto game = reporter.ms.find("BM_GameDownload/iterations:5/real_time");
    auto curl = reporter.ms.find("BM_CurlCommandLine/iterations:5/real_time");
    if (game != reporter.ms.end() && curl != reporter.ms.end() && curl->second > 0)
        std::printf("game download / curl command line (time per 200 MB): %.3f\n",
                    game->second / curl->second);
    benchmark::Shutdown();
    return 0;
}
