#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/scenes/SceneKit.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Vesk {

class MenuManager;
class WatchVideoAdHandler;

/// Feeds a loading panel's bar: the menu's pause before the load starts, then the asynchronous
/// load's own progress, so the bar moves as the scene really loads and never runs backwards.
class LoadingBar final : public engine::Behaviour {
 public:
  /// Share of the bar the pause before the load fills; the load fills the rest.
  static constexpr float kWaitShare = 0.35f;
  /// Seconds the screen waits before it starts the load.
  float waitSeconds = 4.0f;
  engine::Ref<MenuManager> menu;
  engine::Ref<engine::RectTransform> fill;
  engine::Ref<engine::Text> percent;

  float fraction() const { return m_fraction; }

  void OnEnable() override;
  void Update() override;

 private:
  void Show(float f);
  float m_shownAt = 0.0f;
  float m_fraction = -1.0f;
  int m_percentShown = -1;
  char m_buffer[8] = {};
};

/// Keeps the camera's sideways view in a window narrower than the 16:9 reference: the vertical
/// field of view widens so a phone-shaped window sees what a desktop one does across its width.
class KeepWidthInView final : public engine::Behaviour {
 public:
  /// Vertical degrees at 16:9 and wider.
  float referenceFieldOfView = 60.0f;
  /// Share of the reference's width kept in view in a window taller than wide: below 1 a phone
  /// held upright sees the middle larger (the store's showcase) and less at the sides.
  float tallWidthShare = 1.0f;
  void LateUpdate() override;
};

/// Shows the saved coin balance, rewritten only when it changes.
class CoinsLabel final : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  void Update() override;

 private:
  int m_shown = -1;
};

/// A full-screen loading panel with its bar, hidden. `title` names what is loading.
engine::GameObject& BuildLoadingPanel(engine::Transform& parent, const std::string& name,
                                      const std::string& title, float waitSeconds);

/// The rewarded-video prompt on its own canvas above the screens, with a backdrop that keeps
/// presses off what lies beneath; hidden.
WatchVideoAdHandler& BuildVideoPrompt(int sortingOrder);

/// A coin badge anchored in the top-right corner of `parent`.
CoinsLabel& BuildCoinsBadge(engine::Transform& parent);

}  // namespace Vesk
