// RETR of a 100 MB file from the main unit stand-in over loopback, by CFtpMng and by curl in
// active mode, from the same server in the same run. Both write to /dev/null, so the numbers
// compare the transfers, not the disks; a third case writes a real file (with its fsync).
//
// Reproduce:  cmake --build build --target ftp_retr_bench && build/bench/ftp_retr_bench
// The counter "vs_curl" of the curl case is CFtpMng's rate divided by curl's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>

#include "link/CFtpMng.h"
#include "mainunit/MainUnitServer.h"

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kFileBytes = 100 << 20;
constexpr const char* kRemote = "/rusuroku/bench/big.bin";

// The stand-in serving one 100 MB file, for the whole run; removed at exit.
class Fixture {
  public:
    static Fixture& get() {
        static Fixture fixture;
        return fixture;
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::unique_ptr<orven::CFtpMng> logIn() {
        orven::FtpEnvironment environment;
        environment.defaultLocalDirectory = root / "local";
        auto client = std::make_unique<orven::CFtpMng>(environment);
        if (client->Login("127.0.0.1", "maint", "secret", server->port()) !=
            orven::LoginResult::LoggedIn) {
            return nullptr;
        }
        return client;
    }

    fs::path root;
    std::unique_ptr<orven::mainunit::MainUnitServer> server;
    double ourBytesPerSecond = 0;

  private:
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "orven-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "served" / "rusuroku" / "bench");
        fs::create_directories(root / "local");
        std::ofstream(root / "served" / "rusuroku" / "bench" / "big.bin", std::ios::binary)
            << std::string(kFileBytes, 'v');
        orven::mainunit::MainUnitOptions options;
        options.root = root / "served";
        options.password = "secret";
        server = std::make_unique<orven::mainunit::MainUnitServer>(options);
        server->start();
    }
};

// The seconds the transfers took, log-in and log-out left out.
double retrieveWithCFtpMng(benchmark::State& state, const fs::path& folder, const char* name) {
    auto client = Fixture::get().logIn();
    if (!client) {
        state.SkipWithError("log-in to the stand-in failed");
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const orven::TransferResult result =
            client->RunOperation(folder, [&] { return client->RetrieveFile(kRemote, name); });
        if (result != orven::TransferResult::Done) {
            state.SkipWithError("RETR failed");
            break;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    client->Logout();
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    return took.count();
}

void BM_CFtpMngRetr(benchmark::State& state) {
    const double seconds = retrieveWithCFtpMng(state, "/dev", "null");
    Fixture::get().ourBytesPerSecond =
        static_cast<double>(state.iterations() * kFileBytes) / seconds;
}

void BM_CurlRetr(benchmark::State& state) {
    Fixture& fixture = Fixture::get();
    const std::string command =
        "curl -s -o /dev/null --ftp-port 127.0.0.1 ftp://maint:secret@127.0.0.1:" +
        std::to_string(fixture.server->port()) + kRemote;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed (is it installed?)");
            break;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double curlBytesPerSecond =
        static_cast<double>(state.iterations() * kFileBytes) / took.count();
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    state.counters["vs_curl"] = fixture.ourBytesPerSecond / curlBytesPerSecond;
}

void BM_CFtpMngRetrIntoFile(benchmark::State& state) {
    retrieveWithCFtpMng(state, Fixture::get().root / "local", "big.bin");
}

BENCHMARK(BM_CFtpMngRetr)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlRetr)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CFtpMngRetrIntoFile)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
