// The cold-start baseline: a bare SDL window with an OpenGL 3.3 core context that shows one
// cleared frame, asked for as the game asks for its own, and logs the line the game logs.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>

namespace {

const auto g_loaded = std::chrono::steady_clock::now();

}  // namespace

int main(int argc, char** argv) {
  // "--frames N" shows N cleared frames (default 1); the memory figures use a longer run.
  int frames = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (SDL_strcmp(argv[i], "--frames") == 0) frames = SDL_atoi(argv[i + 1]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  for (int f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0.05f, 0.07f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (f == 0)
      std::printf("First frame shown %.1f ms after start\n",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_loaded).count());
    std::fflush(stdout);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
