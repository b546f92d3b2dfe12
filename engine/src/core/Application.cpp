/*
 * Holds a process-wide quit flag, opens web addresses on the desktop and reports peak memory use.
 * OpenURL passes an address through IsOpenableUrl first; an accepted one goes to the installed
 * opener or, when none is set, to Launch, which finds xdg-open on PATH and starts it detached
 * through a double fork. The flag and the opener share one static AppState. Quit stops nothing
 * itself: a loop elsewhere has to poll IsQuitRequested.
 */
#include "engine/core/Application.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 8192;
constexpr std::size_t kMaxUrlInLog = 200;
constexpr const char* kLauncher = "xdg-open";

struct AppState {
  bool quitRequested = false;
  Application::UrlOpener opener;
};

// Built on first call, so static initialisers in other files can use it whatever their order.
AppState& State() {
  static AppState state;
  return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Empty text is not a number, so a host followed by a bare colon is refused.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Host names, IPv4 and percent-encoded or UTF-8 labels; no characters that change how the authority parses.
bool IsHostText(std::string_view host) {
  // Punctuation alone does not make a host: "..." and the empty string both end with named still
  // false.
  bool named = false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || std::isalnum(u)) {
      named = true;
    } else if (c != '-' && c != '.' && c != '_' && c != '~' && c != '%') {
      return false;
    }
  }
  return named;
}

// Control bytes become '?' so an address cannot break up the log line; 300 bytes log as the first
// 200 plus "...".
std::string ForLog(std::string_view url) {
  std::string out;
  const std::size_t n = std::min(url.size(), kMaxUrlInLog);
  for (std::size_t i = 0; i < n; ++i) {
    const auto u = static_cast<unsigned char>(url[i]);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : url[i]);
  }
  if (url.size() > n) out += "...";
  return out;
}

std::string FindLauncher() {
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    const std::string_view dir = path.substr(0, colon);
    // The npos case needs its own branch: npos + 1 wraps to 0, which would return the whole path
    // and loop forever.
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    // Empty and relative entries would run whatever sits in the working directory.
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate = std::string(dir) + "/" + kLauncher;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// True means the launcher process was forked, not that a page opened: a failed execv shows only in
// the grandchild's exit code, which is not collected here.
bool Launch(const std::string& url) {
  const std::string launcher = FindLauncher();
  if (launcher.empty()) {
    Log::Warning(std::string("Cannot open ") + ForLog(url) + ": " + kLauncher + " was not found on PATH");
    return false;
  }
  // Everything the children touch is ready before fork: after it only async-signal-safe calls.
  char* const argv[] = {const_cast<char*>(launcher.c_str()), const_cast<char*>(url.c_str()), nullptr};
  const pid_t child = fork();
  if (child < 0) {
    Log::Warning("Cannot open " + ForLog(url) + ": fork failed");
    return false;
  }
  if (child == 0) {
    // The grandchild belongs to init, so neither a wait nor a zombie is ours.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      // A session of its own keeps the launcher clear of signals sent to the game's terminal
      // session.
      setsid();
      execv(argv[0], argv);
      // _exit skips the atexit handlers and stdio buffers copied from the parent, which must not
      // run or flush twice.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is retried until the first child is reaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::Warning("Cannot open " + ForLog(url) + ": could not start " + launcher);
    return false;
  }
  return true;
}

}  // namespace

void Application::Quit() { State().quitRequested = true; }

bool Application::IsQuitRequested() { return State().quitRequested; }

void Application::ResetQuit() { State().quitRequested = false; }

bool Application::IsOpenableUrl(std::string_view url) {
  if (url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Besides controls and blanks, the characters a URL may not hold: browsers read some (the
    // backslash) as separators, so they could point the address somewhere other than it reads.
    if (u <= 0x20 || u == 0x7f || std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos)
      return false;
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }

  // The authority ends at the first '/', '?' or '#', and the user part at its last '@':
  // "user@host:80/x" leaves "host:80".
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);

  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    // close == 1 is the empty literal "[]".
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : authority.substr(1, close - 1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      if (!IsDigits(port)) return false;
    }
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (!IsDigits(port)) return false;
      authority = authority.substr(0, colon);
    }
    if (!IsHostText(authority)) return false;
  }
  // The length test comes first and keeps atoi in range: 65535 passes, 65536 and any six-digit
  // port fail, and no port at all is accepted.
  return port.empty() || (port.size() <= 5 && std::atoi(std::string(port).c_str()) <= 65535);
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open '" + ForLog(url) +
                 "': only http:// and https:// addresses with a host open");
    return false;
  }
  // An owned copy, because a string_view need not end in the null that execv relies on.
  const std::string address(url);
  if (State().opener) {
    State().opener(address);
    return true;
  }
  return Launch(address);
}

// Setting an empty opener sends OpenURL back to Launch.
void Application::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

// Returns 0.0 when the query fails; 524288 KiB comes back as 512.
double Application::PeakResidentMegabytes() {
  // ru_maxrss is the same high-water mark as /proc/self/status's VmHWM, in KiB, without parsing text.
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace engine
