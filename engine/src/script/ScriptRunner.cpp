/*
 * Plays a script of input and checks against the engine, one command at a time between frames.
 * Loading turns the text into a command list. Advance then settles what the last command still
 * waits for (frames, a time, a click or a condition) and executes further commands until one needs
 * a frame, fails, or the list ends. RunToEnd alternates Advance with engine frames. A failing
 * command doesn't throw: it sets the status to Failed, which stops the loop in Advance. The
 * current command stays reachable through a pointer into the list, so the list must not change
 * during a run.
 */
#include "engine/script/ScriptRunner.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "ScriptCommand.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

using Kind = detail::ScriptCommand::Kind;

// Bound on the captured log. Once it is reached the older half goes, so a log check can still look
// back over at least the last 10000 lines.
constexpr std::size_t kMaxLogLines = 20000;

// Adds the quotes but escapes nothing inside, so the result is for messages and not for reading
// back.
std::string Quote(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q.push_back('"');
  q.append(s);
  q.push_back('"');
  return q;
}

// %g keeps six significant digits and drops trailing zeros: 2.50 prints as 2.5, 1234567 as
// 1.23457e+06.
std::string FormatFloat(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string FormatVector(Vector3 v) {
  return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")";
}

std::string FormatRange(float low, float high) { return FormatFloat(low) + ".." + FormatFloat(high); }

// Rounded for messages: two decimals say enough about a measured figure.
std::string FormatMeasured(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Whether a collider belongs to the object itself: on it, under it, or on its rigid body.
bool IsPartOf(const Collider& collider, const GameObject& go, const Rigidbody* body) {
  const Transform& t = collider.gameObject().transform();
  if (&t == &go.transform() || t.IsChildOf(go.transform())) return true;
  // The body may sit on a parent of the object, so colliders on other parts of that body count as
  // its own too. Without the null test, a collider with no body would match an object with no
  // body, and plain ground would be skipped.
  return body && collider.attachedRigidbody() == body;
}

// The label a script may name a button by: the first text under it.
const Text* LabelOf(const Button& b) { return b.gameObject().GetComponentInChildren<Text>(); }

// The first component of the named type on the object or under it (`enable`, `expect enabled`).
Component* FindComponent(const GameObject& go, const std::string& type) {
  // The first match in list order decides; later components of the same type are not looked at.
  for (Component* component : go.GetComponentsInChildren<Component>(true))
    if (EqualsIgnoreCase(component->TypeName(), type)) return component;
  return nullptr;
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Options options)
    : m_engine(engine), m_options(std::move(options)) {
  // The input system gets the address of a member, so the runner must stay where it is until the
  // destructor takes the source back.
  m_engine.input().AddSource(&m_input);
  if (m_options.captureLog) {
    // The sink captures this, which is why the destructor has to clear it. The line arrives as a
    // view and is copied into m_log.
    Log::SetSink([this](LogLevel, std::string_view line) {
      // Dropping 10000 lines at once means the rest are shifted once per 10000 new lines, not on
      // each one after the cap.
      if (m_log.size() >= kMaxLogLines) m_log.erase(m_log.begin(), m_log.begin() + kMaxLogLines / 2);
      m_log.emplace_back(line);
    });
  }
}

ScriptRunner::~ScriptRunner() {
  if (m_options.captureLog) Log::SetSink({});
  // The engine may have been destroyed before the runner. Comparing addresses doesn't touch it,
  // and input() is called only if it is still the current one.
  if (Engine::CurrentOrNull() == &m_engine) m_engine.input().RemoveSource(&m_input);
}

bool ScriptRunner::Load(std::string_view text, std::string name) {
  m_name = std::move(name);
  m_next = 0;
  m_status = Status::Running;
  m_loadFailed = false;
  m_message.clear();
  m_failedLine = 0;
  std::string error;
  int line = 0;
  if (detail::ParseScript(text, m_commands, error, line)) return true;
  m_loadFailed = true;
  m_status = Status::Failed;
  // Reads like "demo.txt:3: unknown command 'jump'".
  m_message = m_name + ":" + std::to_string(line) + ": " + error;
  m_failedLine = line;
  // Commands read before the bad line are dropped, so half a script cannot run.
  m_commands.clear();
  return false;
}

bool ScriptRunner::LoadFile(const std::string& path) {
  // For refusals before parsing: the message carries the full path, as m_name is not set until
  // Load. It returns false so that callers can return its result directly.
  auto refuse = [this](std::string why) {
    m_loadFailed = true;
    m_status = Status::Failed;
    m_message = std::move(why);
    m_commands.clear();
    return false;
  };
  // An open succeeds on a directory and reads as an empty, passing script.
  std::error_code ec;
  // The error_code overload doesn't throw; a path that doesn't exist gives false here and is
  // refused by the open below.
  if (std::filesystem::is_directory(path, ec)) return refuse("the script " + path + " is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot read the script " + path);
  // Read in pieces up to the cap: a device such as /dev/zero never ends.
  std::string text;
  char chunk[16384];
  // The last read comes up short and sets the fail state, but gcount still tells how much arrived.
  // A file of 20000 bytes comes in as 16384 and then 3616.
  while (in) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
      return refuse("the script " + path + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
                    " MB");
  }
  // Reaching the end sets eof and fail but not bad, so this singles out a real read error.
  if (in.bad()) return refuse("cannot read the script " + path);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  // "scripts/jump.txt" becomes "jump.txt".
  std::string name = path.substr(path.find_last_of('/') + 1);
  return Load(text, std::move(name));
}

// 2 means the script could not be loaded, 1 that it failed while running. 0 covers a passed script
// and also one that is still running, so ask after the end.
int ScriptRunner::exitCode() const {
  if (m_loadFailed) return 2;
  return m_status == Status::Failed ? 1 : 0;
}

void ScriptRunner::Report(std::string_view text) const {
  if (m_options.report) {
    m_options.report(text);
  } else {
    // A string_view need not end in a null, hence the explicit length. The flush gets the line out
    // even if the process dies soon after.
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
  }
}

// Ends a run from outside the commands. A verdict already reached is kept, and before the first
// command there is no line to name, so the message holds the script's name alone.
void ScriptRunner::Abandon(std::string_view why) {
  if (m_status != Status::Running) return;
  m_status = Status::Failed;
  if (m_current) {
    m_failedLine = m_current->line;
    m_message = m_name + ":" + std::to_string(m_current->line) + ": " + m_current->source + ": " + std::string(why);
  } else {
    m_message = m_name + ": " + std::string(why);
  }
  Report(m_message);
}

// Records the failure and returns normally, so each caller must leave its own work afterwards;
// Advance then sees the status and stops.
void ScriptRunner::Fail(const detail::ScriptCommand& c, const std::string& why) {
  m_status = Status::Failed;
  m_failedLine = c.line;
  m_message = m_name + ":" + std::to_string(c.line) + ": " + c.source + ": " + why;
  Report(m_message);
}

// A case-sensitive substring search over the whole captured log, not just the lines since the
// current command. A wait for a log text therefore ends at once if an earlier line has it.
bool ScriptRunner::LogHas(const std::string& text) const {
  for (const std::string& line : m_log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Running means that one frame has to pass before the next call; each such return also counts one
// in m_frames. The pending checks come in a fixed order: frames, time, click or condition, and
// then the next command.
ScriptRunner::Status ScriptRunner::Advance() {
  while (m_status == Status::Running) {
    // With a count of 3, three calls return Running and the fourth goes on.
    if (m_framesLeft > 0) {
      --m_framesLeft;
      ++m_frames;
      return Status::Running;
    }
    // A negative value means no wait. A wait of 0.5 begun at 2.0 sets 2.5, and a clock at
    // 2.4999995 already counts as there.
    if (m_waitUntil >= 0.0) {
      // A hair of slack, so that sums of frame times meet round numbers.
      if (m_engine.time().unscaledTime < m_waitUntil - 1e-6) {
        ++m_frames;
        return Status::Running;
      }
      m_waitUntil = -1.0;
    }
    // Reached once the two frames of the click are used up, because the frame count above returns
    // first. The UI system is looked up again since those frames may have changed it.
    if (m_after == After::CheckClick) {
      m_after = After::Nothing;
      const UiSystem* ui = UiSystem::Find();
      if (!ui || ui->clickCount() == m_clicksBefore) {
        Fail(*m_current, "the button got no click");
        break;
      }
    }
    if (m_after == After::WaitForObject) {
      const bool forLog = m_current->kind == Kind::WaitUntilLog;
      const bool wantActive = m_current->kind == Kind::WaitUntilActive;
      // The condition is tested before the deadline, so a state reached on the last frame still
      // passes. A name no object has counts as inactive, so waiting for inactive ends when the
      // object is destroyed, while ExpectInactive fails on a missing object.
      if (forLog ? !LogHas(m_current->name) : AnyActive(m_current->name) != wantActive) {
        if (m_engine.time().unscaledTime >= m_deadline - 1e-6) {
          m_after = After::Nothing;
          const std::string within = " within " + FormatFloat(m_current->number) + " s";
          Fail(*m_current, forLog ? "no log line contained " + Quote(m_current->name) + within
                                  : std::string("expected '") + m_current->name + "' " +
                                        (wantActive ? "active" : "inactive") + within + ", found it " +
                                        (wantActive ? "inactive" : "active"));
          break;
        }
        ++m_frames;
        return Status::Running;
      }
      m_after = After::Nothing;
    }
    // Tested after the pending work, so a click or wait at the end of the script is still carried
    // through. An empty script passes without a frame.
    if (m_next >= m_commands.size()) {
      m_status = Status::Passed;
      Report(m_name + ": passed (" + std::to_string(m_commands.size()) + " commands, " +
             std::to_string(m_frames) + " frames)");
      break;
    }
    // Kept beyond Execute because the pending checks above need the command's name, kind and
    // source line in later calls.
    m_current = &m_commands[m_next++];
    // A command that asks for no frame is followed at once by the next, so a check sees the state
    // left by the same frame.
    Execute(*m_current);
  }
  return m_status;
}

// Advance comes before the quit test, so a script whose last command completes on the frame that
// asks to quit still passes. With maxFrames 2, two frames run and a third request abandons the
// script; with 0, the first command that needs a frame does.
ScriptRunner::Status ScriptRunner::RunToEnd(std::uint64_t maxFrames) {
  std::uint64_t frames = 0;
  while (Advance() == Status::Running) {
    if (Application::IsQuitRequested()) {
      Abandon("the game quit before the script ended");
      break;
    }
    if (frames++ >= maxFrames) {
      Abandon("still running after " + std::to_string(maxFrames) + " frames");
      break;
    }
    m_engine.Frame();
  }
  return m_status;
}

void ScriptRunner::Execute(const detail::ScriptCommand& c) {
  switch (c.kind) {
    case Kind::Wait:
      // Zero or less leaves m_waitUntil negative, and the script goes on without a frame.
      if (c.number > 0.0f) m_waitUntil = m_engine.time().unscaledTime + c.number;
      return;
    case Kind::WaitUntilActive:
    case Kind::WaitUntilInactive:
    case Kind::WaitUntilLog:
      // Checked before each frame from now on; a state already reached runs no frame.
      m_deadline = m_engine.time().unscaledTime + c.number;
      m_after = After::WaitForObject;
      return;
    case Kind::Frames: m_framesLeft = c.count; return;
    case Kind::Press:
      m_input.Press(c.key);
      // One frame runs before the next command, so a check that follows sees what the game made of
      // the key.
      m_framesLeft = 1;
      return;
    // Hold, Release and Axis take no frame of their own, so several can be set up to act in the
    // same one.
    case Kind::Hold: m_input.Hold(c.key); return;
    case Kind::Release: m_input.Release(c.key); return;
    case Kind::Axis:
      // A negative index is taken as no room for the name, and is tested before SetAxis has to
      // place it.
      if (InputSystem::AxisIndex(c.name) < 0) {
        Fail(c, "too many axes");
        return;
      }
      m_input.SetAxis(c.name, c.number);
      return;
    case Kind::Click: Click(c); return;
    case Kind::Enable:
    case Kind::Disable: Switch(c); return;
    case Kind::Screenshot:
      // Without a screenshot callback the command only warns, so the same script can pass
      // headless; a callback that returns false is a failure.
      if (!m_options.screenshot) {
        Log::Warning("screenshot " + c.name + " skipped: a headless run has no window");
      } else if (!m_options.screenshot(c.name)) {
        Fail(c, "could not write " + c.name);
      }
      return;
    default: Expect(c); return;
  }
}

// Clicks through the pointer instead of calling the button, so a button that is covered, disabled
// or empty fails. The name must fit exactly one button; two matches are an error, not a choice of
// the first.
void ScriptRunner::Click(const detail::ScriptCommand& c) {
  UiSystem* ui = UiSystem::Find();
  std::vector<Button*> matches;
  std::string names;
  if (ui) {
    // Brings the rectangles in line with the current screen size before screenRect and HitTest
    // read them.
    ui->Layout(Screen::width(), Screen::height());
    for (Selectable* s : ui->selectables()) {
      auto* b = dynamic_cast<Button*>(s);
      if (!b || !b->IsInteractable()) continue;
      const Text* label = LabelOf(*b);
      if (b->gameObject().name == c.name || (label && label->text == c.name)) {
        matches.push_back(b);
        names += (names.empty() ? "'" : ", '") + b->gameObject().name + "'";
      }
    }
  }
  if (matches.empty()) {
    Fail(c, "no active, interactable button named or labelled " + Quote(c.name));
    return;
  }
  if (matches.size() > 1) {
    Fail(c, std::to_string(matches.size()) + " buttons match " + Quote(c.name) + ": " + names);
    return;
  }
  // ui is not null from here on: matches can only be filled when a UI system was found.
  Button& button = *matches.front();
  const Rect r = button.screenRect();
  const Vector2 centre = r.center();
  Graphic* top = nullptr;
  Selectable* reached = ui->HitTest(centre, &top);
  if (r.width <= 0.0f || r.height <= 0.0f) {
    Fail(c, "the button '" + button.gameObject().name + "' has no area on the screen");
    return;
  }
  if (reached != &button) {
    // Names what took the pointer instead: another control first, else the topmost graphic, else
    // nothing.
    const std::string what = reached ? "the button '" + reached->gameObject().name + "'"
                             : top   ? "'" + top->gameObject().name + "'"
                                     : "nothing that takes the pointer (no raycast target)";
    Fail(c, "the pointer at its centre reaches " + what);
    return;
  }
  // Noted before the click is queued, for Advance to compare two frames later. If it is 4 here and
  // still 4 then, the click did not land.
  m_clicksBefore = ui->clickCount();
  m_input.Click(centre);
  m_framesLeft = 2;  // down, then up
  m_after = After::CheckClick;
}

// Names compare exactly, and the first in the engine's order wins. With two objects "Door", the
// first inactive and the second active, activeFirst gives the second, otherwise the first. When
// none is active it falls back to the first, so null means that no object has the name.
GameObject* ScriptRunner::FindObject(std::string_view name, bool activeFirst) const {
  GameObject* any = nullptr;
  GameObject* active = nullptr;
  m_engine.ForEachObject([&](GameObject& go) {
    if (go.name != name) return;
    if (!any) any = &go;
    if (!active && go.activeInHierarchy()) active = &go;
  });
  return activeFirst && active ? active : any;
}

bool ScriptRunner::AnyActive(std::string_view name) const {
  const GameObject* go = FindObject(name, true);
  // As active objects are preferred, an inactive result proves that no object of this name is
  // active.
  return go && go->activeInHierarchy();
}

void ScriptRunner::Switch(const detail::ScriptCommand& c) {
  GameObject* go = FindObject(c.name, true);
  if (!go) {
    Fail(c, "found no object named " + Quote(c.name));
    return;
  }
  Component* found = FindComponent(*go, c.value);
  if (!found) {
    Fail(c, "found no " + c.value + " on '" + c.name + "' or under it");
    return;
  }
  // Only a Behaviour can be switched here; another component is reported instead of being passed
  // over in silence.
  auto* behaviour = dynamic_cast<Behaviour*>(found);
  if (!behaviour) {
    Fail(c, found->TypeName() + " cannot be switched on or off");
    return;
  }
  behaviour->SetEnabled(c.kind == Kind::Enable);
}

void ScriptRunner::Expect(const detail::ScriptCommand& c) {
  switch (c.kind) {
    case Kind::ExpectActive:
    case Kind::ExpectInactive: {
      // For ExpectActive one active object of the name is enough. For ExpectInactive the first of
      // the name decides, even if a later one is active.
      GameObject* go = FindObject(c.name, c.kind == Kind::ExpectActive);
      if (!go) {
        Fail(c, "found no object named " + Quote(c.name));
        return;
      }
      const bool wantActive = c.kind == Kind::ExpectActive;
      if (go->activeInHierarchy() != wantActive)
        Fail(c, std::string("expected ") + (wantActive ? "active" : "inactive") + ", found " +
                    (wantActive ? "inactive" : "active"));
      return;
    }
    case Kind::ExpectText: {
      GameObject* go = FindObject(c.name, true);
      if (!go) {
        Fail(c, "found no object named " + Quote(c.name));
        return;
      }
      // Only this one text is compared, exactly, with case and spaces.
      const Text* text = go->GetComponentInChildren<Text>(true);
      if (!text) {
        Fail(c, "'" + c.name + "' holds no text");
      } else if (text->text != c.value) {
        Fail(c, "expected " + Quote(c.value) + ", found " + Quote(text->text));
      }
      return;
    }
    case Kind::ExpectKey: {
      const KeyValueStore& store = m_engine.store();
      std::string found;
      bool equal = false;
      if (!store.HasKey(c.name)) {
        found = "no such key";
        equal = c.value == "0";  // a missing integer reads 0
      } else if (int a = store.GetInt(c.name, INT_MIN), b = store.GetInt(c.name, INT_MAX); a == b) {
        // The type is found by probing. Two reads with different defaults agree only if neither
        // default was used, so the key holds an integer, be it INT_MIN or INT_MAX.
        found = std::to_string(a);
        // Integers compare as text: "7" matches 7, "7.0" does not.
        equal = found == c.value;
      } else if (float f = store.GetFloat(c.name, std::numeric_limits<float>::quiet_NaN()); !std::isnan(f)) {
        found = FormatFloat(f);
        char* end = nullptr;
        const double want = std::strtod(c.value.c_str(), &end);
        // The whole value must be a number: "1.5x" stops at the x and fails. An empty one would
        // end on its null at once, hence the extra test. The tolerance grows with the value:
        // 0.0001 up to 1, 0.2 at 2000.
        equal = end && *end == '\0' && !c.value.empty() &&
                std::fabs(want - f) <= 1e-4 * std::max(1.0, std::fabs(want));
      } else {
        found = Quote(store.GetString(c.name));
        equal = store.GetString(c.name) == c.value;
      }
      if (!equal) Fail(c, "expected " + c.value + ", found " + found);
      return;
    }
    case Kind::ExpectLog:
      // Without captureLog m_log stays empty and this cannot succeed, which the message points
      // out.
      if (LogHas(c.name)) return;
      Fail(c, "no log line contains " + Quote(c.name) +
                  (m_options.captureLog ? std::string() : std::string(" (the log is not captured)")));
      return;
    case Kind::ExpectScene: {
      const std::string& active = m_engine.activeScene().name;
      if (!EqualsIgnoreCase(active, c.name))
        Fail(c, "expected scene " + Quote(c.name) + ", found " + Quote(active));
      return;
    }
    case Kind::ExpectTimeScale: {
      const float scale = m_engine.time().timeScale;
      if (std::fabs(scale - c.number) > 1e-4f)
        Fail(c, "expected time scale " + FormatFloat(c.number) + ", found " + FormatFloat(scale));
      return;
    }
    case Kind::ExpectPosition:
    case Kind::ExpectSpeed:
    case Kind::ExpectHeight:
    case Kind::ExpectTilt:
    case Kind::ExpectEnabled:
    case Kind::ExpectDisabled: ExpectState(c); return;
    // An unhandled kind fails, so a command added to the parser alone cannot pass unnoticed.
    default: Fail(c, "cannot run this command"); return;
  }
}

void ScriptRunner::ExpectState(const detail::ScriptCommand& c) {
  GameObject* go = FindObject(c.name, true);
  if (!go) {
    Fail(c, "found no object named " + Quote(c.name));
    return;
  }
  const Transform& t = go->transform();
  switch (c.kind) {
    case Kind::ExpectPosition: {
      const Vector3 want(c.at[0], c.at[1], c.at[2]);
      const Vector3 found = t.position();
      const float off = Vector3::Distance(found, want);
      // Negated on purpose: comparisons with NaN are false, so a NaN distance fails instead of
      // passing. The range and tilt checks below are written the same way.
      if (!(off <= c.number))
        Fail(c, "expected within " + FormatFloat(c.number) + " m of " + FormatVector(want) + ", found " +
                    FormatVector(found) + ", " + FormatMeasured(off) + " m away");
      return;
    }
    case Kind::ExpectSpeed: {
      // Looks upwards too, so a child part is judged by the speed of the body that carries it.
      const Rigidbody* body = go->GetComponentInParent<Rigidbody>(true);
      if (!body) {
        Fail(c, "'" + c.name + "' has no Rigidbody to measure its speed");
        return;
      }
      const float speed = body->velocity().magnitude();
      if (!(speed >= c.low && speed <= c.high))
        Fail(c, "expected speed " + FormatRange(c.low, c.high) + " m/s, found " + FormatMeasured(speed) + " m/s");
      return;
    }
    case Kind::ExpectHeight: {
      // Straight down from the object's origin to the first collider that is not part of it.
      const Rigidbody* body = go->GetComponentInParent<Rigidbody>(true);
      const Vector3 origin = t.position();
      Vector3 from = origin;
      constexpr int kMaxOwnHits = 16;
      // Each hit on the object itself restarts the ray just beneath it. The bound ends the search
      // after 16 such hits, with the same failure as a ray that meets nothing.
      for (int i = 0; i < kMaxOwnHits; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(from, Vector3::Down(), hit)) break;
        // May be null; such a hit counts as ground and is named "?".
        const Collider* collider = hit.collider.get();
        if (collider && IsPartOf(*collider, *go, body)) {
          // With the origin at y 2 and an own collider hit at 1.5, the next ray starts at 1.499.
          // Height is still measured from 2.
          from = Vector3(origin.x, hit.point.y - 1e-3f, origin.z);
          continue;
        }
        const float height = origin.y - hit.point.y;
        if (!(height >= c.low && height <= c.high))
          Fail(c, "expected height " + FormatRange(c.low, c.high) + " m above the ground, found " +
                      FormatMeasured(height) + " m above '" +
                      (collider ? collider->gameObject().name : std::string("?")) + "'");
        return;
      }
      Fail(c, "no ground below '" + c.name + "' at " + FormatVector(origin));
      return;
    }
    case Kind::ExpectTilt: {
      const float tilt = Vector3::Angle(t.up(), Vector3::Up());
      // Strictly below, so a limit of 0 fails even for an upright object. Turning about the
      // vertical axis doesn't change the angle.
      if (!(tilt < c.number))
        Fail(c, "expected tilt below " + FormatFloat(c.number) + " degrees, found " + FormatMeasured(tilt) +
                    " degrees");
      return;
    }
    case Kind::ExpectEnabled:
    case Kind::ExpectDisabled: {
      const Component* found = FindComponent(*go, c.value);
      if (!found) {
        Fail(c, "found no " + c.value + " on '" + c.name + "' or under it");
        return;
      }
      const GameObject& owner = found->gameObject();
      // Enabled here means switched on and on an active object, so ExpectDisabled also passes for
      // an enabled component whose object is inactive.
      const bool running = found->IsEnabled() && owner.activeInHierarchy();
      if (c.kind == Kind::ExpectEnabled && !running)
        Fail(c, "expected " + found->TypeName() + " enabled, found " +
                    (found->IsEnabled() ? "it enabled on the inactive object '" + owner.name + "'"
                                        : std::string("it disabled")));
      else if (c.kind == Kind::ExpectDisabled && running)
        Fail(c, "expected " + found->TypeName() + " disabled, found it enabled");
      return;
    }
    default: Fail(c, "cannot run this command"); return;
  }
}

}  // namespace engine
