/*
 * Holds the shared screen size and full-screen flag; SetSize() raises each side to at least 1, so
 * a zero or negative size is never stored.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
bool g_fullScreen = false;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
bool Screen::fullScreen() { return g_fullScreen; }
void Screen::SetFullScreenFlag(bool value) { g_fullScreen = value; }

void Screen::SetSize(int width, int height) {
  g_width = std::max(width, 1);
  g_height = std::max(height, 1);
}

}  // namespace engine
