#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main() {
  engine::Engine e;
  e.RunFrames(10);
  engine::Log::Info("placeholder run done");
  return 0;
}
