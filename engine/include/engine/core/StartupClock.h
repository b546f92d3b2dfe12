#pragma once

#include <string>

namespace engine {

/// Times the program's start, step by step, up to its first shown frame.
class StartupClock {
 public:
  /// Milliseconds since the program was loaded (taken by a static initialiser, before main; the
  /// dynamic linker's work before that is not in it).
  static double Milliseconds();
  /// Ends the step named `step` (a string that outlives the program, e.g. a literal) now: its cost
  /// is the time since the previous mark. Marks after the summary was taken are ignored, so later
  /// windows and scenes of the same run do not count as start-up.
  static void Mark(const char* step);
  /// "name 1.2, name 3.4, ... ms" of the marks so far; later marks are ignored from then on.
  static std::string TakeSummary();
};

}  // namespace engine
