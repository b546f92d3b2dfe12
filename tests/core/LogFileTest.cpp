/*
 * Checks the log's run file on disk: how many runs it keeps, the shape of its lines, and what
 * opening it returns on failure. Log is reached through static calls, so its state outlives a
 * test; the fixture silences stderr first and afterwards detaches the file and turns stderr back
 * on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/TempDir.h"

using engine::Log;

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct LogFile : ::testing::Test {
  skyfare::test::TempDir dir;
  std::string path = dir.File("skyfare.log");
  void SetUp() override { Log::SetStderr(false); }
  void TearDown() override {
    Log::SetFile("");
    Log::SetStderr(true);
  }
  // A failed ASSERT leaves just this helper; the calling test carries on and shows the loss in its
  // line count.
  void Run(int i, int kept = 5) {
    ASSERT_TRUE(Log::StartRunFile(path, kept));
    Log::Info("line of run " + std::to_string(i));
    Log::Warning("second line of run " + std::to_string(i));
    Log::SetFile("");
  }
};

// Seven runs: the file holds the last five, each opened by its marker, every line stamped.
TEST_F(LogFile, KeepsTheLastFiveRunsEachMarkedWithEveryLineStamped) {
  {
    std::ofstream old(path);  // a log written before runs were marked counts as one run
    old << "[info] from an old build\n";
  }
  for (int i = 1; i <= 7; ++i) Run(i);
  const std::vector<std::string> lines = Lines(path);
  // With the old log, eight runs were written and runs 3 to 7 stay: 5 runs of a marker and two
  // lines make 15.
  ASSERT_EQ(lines.size(), 15u);
  const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|warning)\] .*)");
  const std::regex marker(R"(===== run started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} =====)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    if (i % 3 == 0) {
      EXPECT_TRUE(std::regex_match(lines[i], marker));
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], stamped));
      const std::string run = std::to_string(3 + static_cast<int>(i / 3));
      EXPECT_NE(lines[i].find("run " + run), std::string::npos);
    }
  }

  Run(8, 1);  // one kept run: only this one's lines
  EXPECT_EQ(Lines(path).size(), 3u);
  EXPECT_NE(Lines(path)[1].find("run 8"), std::string::npos);
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsReportedAndLoggingGoesOn) {
  EXPECT_FALSE(Log::StartRunFile(dir.File("no/such/dir/skyfare.log")));
  EXPECT_TRUE(Log::StartRunFile(""));
}

}  // namespace
