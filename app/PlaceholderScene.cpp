/*
 * Builds a small scene that exercises rendering, updates, UI, clicks and sound.
 * BuildPlaceholderScene sets the fog, makes the camera, light, props, music and canvas, and wires
 * the button last, because the counter needs the label and the click sound to exist first. A click
 * runs ClickCounter::OnClick, which changes the label, plays the tone and writes a log line. The
 * button and label take their names from the header's constants, by which the headless demo run
 * finds them.
 */
#include "PlaceholderScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneKit.h"

namespace skyfare {

namespace {

using namespace engine;
namespace Kit = Vesk::Kit;

// Turns its object about y: proof that Update runs.
class Spinner final : public Behaviour {
 public:
  float degreesPerSecond = 45.0f;
  // Scaling by the frame's time keeps the turning speed the same at any frame rate: a frame of
  // 1/60 s turns 45 / 60 = 0.75 degrees.
  void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::DeltaTime(), 0.0f}); }
};

// Counts clicks into the label, with a click sound.
class ClickCounter final : public Behaviour {
 public:
  // Both references are set after AddComponent; OnClick skips one that is empty and still counts
  // and logs the click.
  Ref<Text> label;
  Ref<AudioSource> sound;
  int clicks = 0;

  void OnClick() {
    ++clicks;
    if (label) label->text = "Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
    if (sound) sound->Play();
    Log::Info("placeholder button clicked (" + std::to_string(clicks) + ")");
  }
};

}  // namespace

void BuildPlaceholderScene() {
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 30.0f;
  RenderSettings::fogEndDistance = 90.0f;

  auto& cam = Kit::Camera({.name = "Main Camera",
                           .position = {0.0f, 6.0f, -14.0f},
                           .lookAt = Vector3{0.0f, 1.0f, 0.0f},
                           .clearColor = Color(0.45f, 0.65f, 0.9f)});
  // The fog fades to the background colour, so distant ground merges into it instead of showing an
  // edge.
  RenderSettings::fogColor = cam.clearColor;
  Kit::Sun({.name = "Directional Light"});

  Kit::Prop({.name = "Ground",
             .shape = Kit::Shape::Plane,
             .scale = {30.0f, 1.0f, 30.0f},
             .color = Color(0.32f, 0.55f, 0.28f),
             .collider = false});
  auto box = [](const char* name, Vector3 at, Vector3 scale, Color color) -> GameObject& {
    return Kit::Prop({.name = name, .position = at, .scale = scale, .color = color, .collider = false});
  };
  // Each box's y is half its height, which puts its base at y = 0: the Tower is 6 high and centred
  // at 3.
  box("Red Box", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Color(0.85f, 0.2f, 0.2f)).AddComponent<Spinner>();
  box("Blue Box", {-4.0f, 0.75f, 3.0f}, {1.5f, 1.5f, 1.5f}, Color(0.2f, 0.35f, 0.85f));
  box("Yellow Box", {4.5f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, Color(0.95f, 0.8f, 0.2f));
  box("Tower", {7.0f, 3.0f, 12.0f}, {2.0f, 6.0f, 2.0f}, Color(0.7f, 0.7f, 0.75f));
  box("Wall", {-8.0f, 1.0f, 10.0f}, {6.0f, 2.0f, 0.5f}, Color(0.6f, 0.45f, 0.35f));

  auto& music = GameObject::Create("Music");
  auto& musicSource = music.AddComponent<AudioSource>(AudioClip::MusicLoop());
  musicSource.loop = true;
  musicSource.volume = 0.3f;

  auto& canvas = Kit::Canvas();
  auto& label = Kit::Label({.name = kPlaceholderLabel,
                            .parent = &canvas.transform(),
                            .text = "Skyfare placeholder: click the button",
                            .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -40.0f}, {900.0f, 60.0f}),
                            .fontSize = 36.0f});
  auto& button = Kit::Button({.name = kPlaceholderButton,
                              .parent = &canvas.transform(),
                              .layout = Kit::Layout::At({0.5f, 0.0f}, {0.0f, 60.0f}, {260.0f, 80.0f}),
                              .color = Color(0.15f, 0.45f, 0.8f),
                              .caption = {.name = "Text", .text = "Click me", .fontSize = 30.0f}});
  auto& clickSound =
      button.gameObject().AddComponent<AudioSource>(AudioClip::Tone("click", 880.0f, 0.06f, 0.5f));
  // The tone is meant for clicks only, so it must not play when the scene starts.
  clickSound.playOnAwake = false;

  auto& counter = canvas.gameObject().AddComponent<ClickCounter>();
  counter.label = &label;
  counter.sound = &clickSound;
  button.onClick.AddPersistentListener(Action::Bind(&counter, &ClickCounter::OnClick));
}

}  // namespace skyfare
