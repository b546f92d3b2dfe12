#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// The active scene's identity. Build index -1 for scenes outside the build list.
struct Scene {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return !name.empty(); }
};

/// Progress of an asynchronous scene load: 0..1, done once the new scene has replaced the old.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
};

using SceneBuilder = std::function<void()>;

/// Scenes of the current engine. Loads take effect at the end of the frame.
class SceneManager {
 public:
  /// Appends a scene to the build list; its index is its position.
  static int AddToBuild(std::string name, SceneBuilder builder);
  /// A scene reachable by name only (test-drive and tool scenes); the build list is unchanged.
  static void AddExtra(std::string name, SceneBuilder builder);
  static int sceneCountInBuildSettings();
  /// Name of a scene in the build list, or "" for a bad index.
  static std::string NameOfBuildIndex(int index);

  /// Case-insensitive. An unknown name logs an error and changes nothing.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static const Scene& GetActiveScene();
  /// The scene the active one replaced; invalid while the first scene runs.
  static const Scene& GetPreviousScene();
};

}  // namespace engine
