#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Advertising.h"
#include "flow/WatchVideoAdHandler.h"
#include "framework/AudioController.h"
#include "ui/UiFixture.h"

namespace skyfare::test {

/// The rewarded-video dialog as a scene builds it: on its own canvas above the game, a
/// full-screen backdrop that keeps presses off what lies beneath, title and reward texts, and
/// the watch and cancel buttons. Hidden, like every scene's dialog at load.
struct PromptParts {
  Vesk::WatchVideoAdHandler* handler = nullptr;
  engine::Text* title = nullptr;
  engine::Text* reward = nullptr;
  engine::Button* watch = nullptr;
  engine::Button* cancel = nullptr;

  engine::GameObject& object() const { return handler->gameObject(); }
};

inline PromptParts MakePrompt(int sortingOrder = 20) {
  PromptParts p;
  auto& canvas = MakeCanvas("Prompt Canvas", sortingOrder);
  auto& root = engine::GameObject::Create("Watch Video Prompt", &canvas.transform());
  root.SetActive(false);
  root.AddComponent<engine::RectTransform>().Stretch();
  root.AddComponent<engine::Image>(engine::Color(0, 0, 0, 0.6f));
  p.title = &MakeElement("Title", root.transform(), {640, 500}, {800, 60}).AddComponent<engine::Text>();
  p.reward = &MakeElement("Reward", root.transform(), {640, 420}, {800, 40}).AddComponent<engine::Text>();
  p.watch = &MakeButton("Watch", root.transform(), {500, 250}, {220, 96}, "Watch");
  p.cancel = &MakeButton("Cancel", root.transform(), {780, 250}, {220, 96}, "Cancel");
  p.handler = &root.AddComponent<Vesk::WatchVideoAdHandler>();
  p.handler->TitleText = p.title;
  p.handler->RewardforText = p.reward;
  p.handler->WatchVideo = p.watch;
  p.handler->Cancel = p.cancel;
  return p;
}

/// The scene's audio controller with a click source, so button handlers can be heard.
inline engine::AudioSource& MakeClickAudio() {
  auto& go = engine::GameObject::Create("Audio");
  auto& click = go.AddComponent<engine::AudioSource>(engine::AudioClip::Tone("click", 880, 0.05f));
  click.playOnAwake = false;
  go.AddComponent<Vesk::AudioController>().clickAudio = &click;
  return click;
}

}  // namespace skyfare::test
