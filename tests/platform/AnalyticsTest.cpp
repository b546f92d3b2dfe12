/*
 * Checks the event recorder, which keeps events in memory and can also write them to a file as one
 * JSON object per line. Its state is static and outlives a test, so the fixture resets it before
 * and after and pins the local clock to a fixed moment. Events count only after Initialize, while
 * OpenFile may come before or after it. Opening a file also rotates the logs of earlier runs.
 */
#include "engine/platform/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::Analytics;
using engine::LocalDateTime;
using skyfare::test::LogCapture;
using skyfare::test::TempDir;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::Reset();
    engine::LocalClock::SetSource([] { return LocalDateTime{2026, 12, 23, 20, 2, 48}; });
  }
  void TearDown() override {
    Analytics::Reset();
    // An empty source hands the clock back to the system; otherwise later tests in the process
    // would see the fixed time.
    engine::LocalClock::SetSource({});
  }

  // A file that can't be opened gives an empty list, so the callers check the size before they
  // index.
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  LogCapture logs;
};

TEST_F(AnalyticsTest, EventsAreKeptAndWrittenAsJsonLinesWithLocalTime) {
  TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  ASSERT_TRUE(Analytics::OpenFile(file));
  Analytics::Initialize();
  Analytics::Initialize();  // every scene that reports initialises again
  EXPECT_EQ(Analytics::InitializeCount(), 2);

  Analytics::NewDesignEvent("UI_Navigation:Main_Menu_Screen:Play_BtnClick", 0.0f);
  Analytics::NewDesignEvent("Quote\"and\\back\nslash", 2.5f);

  ASSERT_EQ(Analytics::Events().size(), 2u);
  EXPECT_EQ(Analytics::Events()[0].name, "UI_Navigation:Main_Menu_Screen:Play_BtnClick");
  EXPECT_EQ(Analytics::Events()[0].localTime, "2026-12-23 20:02:48");
  EXPECT_EQ(Analytics::CountEvents("UI_Navigation:Main_Menu_Screen:Play_BtnClick"), 1);

  // The recorder still has the file open, so this passes only if events reach the disk as they are
  // sent.
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);  // one event per line, the newline inside the name escaped
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["name"], "UI_Navigation:Main_Menu_Screen:Play_BtnClick");
  EXPECT_EQ(first["value"], 0.0);
  EXPECT_EQ(first["time"], "2026-12-23 20:02:48");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "Quote\"and\\back\nslash");
}

TEST_F(AnalyticsTest, BadEventsAreDroppedOrMendedWithoutThrowing) {
  Analytics::NewDesignEvent("Early", 0.0f);  // before initialisation
  EXPECT_TRUE(Analytics::Events().empty());
  EXPECT_NE(logs.Joined().find("before initialisation dropped: Early"), std::string::npos);

  TempDir dir;
  ASSERT_TRUE(Analytics::OpenFile(dir.File("a.jsonl")));
  Analytics::Initialize();
  // An empty name is dropped, unlike the next two events, which are kept in mended form.
  Analytics::NewDesignEvent("", 0.0f);
  EXPECT_TRUE(Analytics::Events().empty());
  // The JSON library throws by default when it writes invalid UTF-8, so the name has to be
  // repaired first.
  EXPECT_NO_THROW(Analytics::NewDesignEvent("\xff\xfe not utf-8", 0.0f));
  Analytics::NewDesignEvent("NaN", std::numeric_limits<float>::quiet_NaN());
  ASSERT_EQ(Analytics::Events().size(), 2u);
  // JSON has no NaN, so the value is stored as 0.
  EXPECT_EQ(Analytics::Events()[1].value, 0.0f);
  const auto lines = Lines(dir.File("a.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST_F(AnalyticsTest, EachRunStartsAFreshFileAndKeepsTheLastRuns) {
  TempDir dir;
  const std::string file = dir.File("analytics.jsonl");
  Analytics::Initialize();
  // Two runs more than are kept, so the oldest must fall away. If kKeptRuns were 3, five runs
  // would leave run5 in the file, run4 in ".1", run3 in ".2" and no ".3".
  for (int run = 1; run <= Analytics::kKeptRuns + 2; ++run) {
    ASSERT_TRUE(Analytics::OpenFile(file));
    Analytics::NewDesignEvent("run" + std::to_string(run), 0.0f);
  }
  // An empty path closes the current file.
  Analytics::OpenFile("");
  const int last = Analytics::kKeptRuns + 2;
  EXPECT_EQ(Lines(file).size(), 1u);
  // The quotes are part of the search, so "run1" can't match "run10".
  EXPECT_NE(Lines(file)[0].find("\"run" + std::to_string(last) + "\""), std::string::npos);
  for (int n = 1; n < Analytics::kKeptRuns; ++n) {
    const auto older = Lines(file + "." + std::to_string(n));
    ASSERT_EQ(older.size(), 1u) << n;
    EXPECT_NE(older[0].find("\"run" + std::to_string(last - n) + "\""), std::string::npos) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(file + "." + std::to_string(Analytics::kKeptRuns)));

  // A run that wrote nothing does not push an older run out.
  ASSERT_TRUE(Analytics::OpenFile(file));
  Analytics::OpenFile("");
  ASSERT_TRUE(Analytics::OpenFile(file));
  // The first reopening moved the last run to ".1" and left an empty file. Had the second rotated
  // that empty file as well, ".1" would have no lines.
  EXPECT_EQ(Lines(file + ".1").size(), 1u);
}

TEST_F(AnalyticsTest, UnwritableFileKeepsEventsInMemory) {
  // The directory is missing, so opening fails, but recording must go on without a file.
  EXPECT_FALSE(Analytics::OpenFile("/nonexistent-dir/analytics.jsonl"));
  Analytics::Initialize();
  Analytics::NewDesignEvent("Kept", 0.0f);
  EXPECT_EQ(Analytics::CountEvents("Kept"), 1);
}

TEST_F(AnalyticsTest, MemoryRecordIsBounded) {
  Analytics::Initialize();
  for (std::size_t i = 0; i < Analytics::kMaxKeptEvents + 10; ++i) Analytics::NewDesignEvent("e", 0.0f);
  EXPECT_LE(Analytics::Events().size(), Analytics::kMaxKeptEvents);
  // The lower bound lets the recorder discard old events in blocks, as long as more than half the
  // limit remains.
  EXPECT_GT(Analytics::Events().size(), Analytics::kMaxKeptEvents / 2);
}

}  // namespace
