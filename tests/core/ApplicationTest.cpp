#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::Application;
using skyfare::test::LogCapture;
using skyfare::test::TempDir;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    Application::SetUrlOpener({});
    Application::ResetQuit();
  }

  std::vector<std::string> opened;
};

TEST_F(ApplicationTest, OnlyWebAddressesReachTheOpener) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.com", true},
      {"http://example.com/path?q=1&r=2#part", true},
      {"HTTPS://Example.COM/", true},                      // the scheme is case-insensitive
      {"https://user:pw@store.example.com:8443/x", true},  // user info and port
      {"http://[::1]:8080/", true},                        // IPv6 literal
      {"https://xn--bcher-kva.example/", true},            // punycode host
      {"https://bücher.example/", true},                   // UTF-8 host
      {"https://example.com?ref=menu", true},              // query straight after the host
      {"", false},
      {"example.com", false},  // no scheme
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"httpx://example.com", false},
      {"http:/example.com", false},  // one slash
      {"https://", false},           // no host
      {"https:///path", false},
      {"https://user@/path", false},  // user info but no host
      {"https://:443/", false},
      {"https://.../", false},                              // dots are no host
      {"https://example.com:http/", false},                 // port not a number
      {"https://example.com:99999/", false},                // port out of range
      {"https://[::1/", false},                             // unclosed IPv6 literal
      {"https://exa mple.com", false},                      // space
      {" https://example.com", false},                      // leading space
      {"https://example.com/\n--help", false},              // newline
      {"https://example.com/\tx", false},                   // tab
      {std::string("https://example.com/\0x", 22), false},  // NUL
      {"https://example.com/\x7f", false},                  // DEL
      {"https://exa;mple.com/", false},
      {"https://evil.example\\@good.example/", false},        // a backslash reads as a slash in browsers
      {"https://example.com/<script>", false},                // shell metacharacter in the host
      {"https://" + std::string(9000, 'a') + ".com", false},  // absurdly long
  };
  for (const Case& c : cases) {
    opened.clear();
    LogCapture log;
    const bool result = Application::OpenURL(c.url);
    EXPECT_EQ(result, c.accepted) << c.url;
    EXPECT_EQ(Application::IsOpenableUrl(c.url), c.accepted) << c.url;
    if (c.accepted) {
      ASSERT_EQ(opened.size(), 1u) << c.url;
      EXPECT_EQ(opened[0], c.url);
      EXPECT_TRUE(log.lines.empty()) << c.url;
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      ASSERT_EQ(log.lines.size(), 1u) << c.url;
      EXPECT_EQ(log.lines[0].text.find('\n'), std::string::npos) << c.url;
    }
  }
}

TEST_F(ApplicationTest, AMissingLauncherIsReportedNotRun) {
  Application::SetUrlOpener({});
  TempDir emptyBin;
  const char* old = std::getenv("PATH");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  // Relative entries are never searched, so "." must not find a launcher either.
  setenv("PATH", (emptyBin.path() + ":.:").c_str(), 1);
  LogCapture log;
  const bool result = Application::OpenURL("https://example.com");
  if (saved) {
    setenv("PATH", saved->c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  EXPECT_FALSE(result);
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_NE(log.lines[0].text.find("xdg-open"), std::string::npos);
}

TEST_F(ApplicationTest, QuitIsRequestedUntilReset) {
  EXPECT_FALSE(Application::IsQuitRequested());
  Application::Quit();
  Application::Quit();
  EXPECT_TRUE(Application::IsQuitRequested());
  Application::ResetQuit();
  EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace
