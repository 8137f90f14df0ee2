#include "MainUnitFixture.h"

#include <cstdio>
#include <cstdlib>

namespace orven::mainunit::test {
namespace {

// A stock FTP client in active mode can list, fetch and store.
class CurlTest : public MainUnitTest {
  protected:
    void SetUp() override {
        if (std::system("curl --version > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "curl is not installed";
        }
        voice = addMessage(kBox, "202401050930_FRI_0101_00001", "voice");
        start();
    }

    // curl's output for the path, or "exit N" when it failed.
    std::string curl(const std::string& path, const std::string& options = "") {
        const std::string command =
            "curl -s --max-time 20 --ftp-port 127.0.0.1 " + options +
            " ftp://maint:secret@127.0.0.1:" + std::to_string(server->port()) + path;
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, n);
        }
        const int status = pipe ? ::pclose(pipe) : -1;
        return status == 0 ? output : "exit " + std::to_string(status);
    }

    std::string voice;
};

TEST_F(CurlTest, ListsFetchesAndStores) {
    // Listings go in ASCII mode, so curl turns their CR LF into LF.
    EXPECT_EQ(curl("/rusuroku/0101/"),
              "-rw-r--r--   1 main unit      265 Jan 05 2024 202401050930_FRI_0101_00001.vmdat\n"
              "-rw-r--r--   1 main unit      256 Jan 05 2024 202401050930_FRI_0101_00001.vminf\n");
    EXPECT_EQ(curl("/rusuroku/0101/202401050930_FRI_0101_00001.vmdat"), voice);

    writeFile(dir / "memo.txt", "a memo");
    EXPECT_EQ(curl("/rusuroku/0101/", "-T " + (dir / "memo.txt").string()), "");
    EXPECT_EQ(readFile(real("/rusuroku/0101/memo.txt")), "a memo");
    EXPECT_EQ(curl("/", "--list-only"), "naisen\noutou\nrusuroku\n");
}

}  // namespace
}  // namespace orven::mainunit::test
