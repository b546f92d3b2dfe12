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
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace skyfare {

namespace {

using namespace engine;

// Turns its object about y: proof that Update runs.
class Spinner final : public Behaviour {
 public:
  float degreesPerSecond = 45.0f;
  void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::DeltaTime(), 0.0f}); }
};

// Counts clicks into the label, with a click sound.
class ClickCounter final : public Behaviour {
 public:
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

GameObject& Box(const char* name, Vector3 at, Vector3 scale, Color color) {
  auto& go = GameObject::Create(name);
  go.transform().SetPosition(at);
  go.transform().SetLocalScale(scale);
  go.AddComponent<MeshRenderer>(Mesh::Box(), color);
  return go;
}

}  // namespace

void BuildPlaceholderScene() {
  RenderSettings::Reset();
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 30.0f;
  RenderSettings::fogEndDistance = 90.0f;

  auto& camera = GameObject::Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.transform().SetPosition({0.0f, 6.0f, -14.0f});
  camera.transform().LookAt(Vector3{0.0f, 1.0f, 0.0f});
  auto& cam = camera.AddComponent<Camera>();
  cam.clearColor = Color(0.45f, 0.65f, 0.9f);
  RenderSettings::fogColor = cam.clearColor;

  auto& sun = GameObject::Create("Directional Light");
  sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>();

  auto& ground = GameObject::Create("Ground");
  ground.transform().SetLocalScale({30.0f, 1.0f, 30.0f});
  ground.AddComponent<MeshRenderer>(Mesh::Plane(), Color(0.32f, 0.55f, 0.28f));

  Box("Red Box", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, Color(0.85f, 0.2f, 0.2f)).AddComponent<Spinner>();
  Box("Blue Box", {-4.0f, 0.75f, 3.0f}, {1.5f, 1.5f, 1.5f}, Color(0.2f, 0.35f, 0.85f));
  Box("Yellow Box", {4.5f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, Color(0.95f, 0.8f, 0.2f));
  Box("Tower", {7.0f, 3.0f, 12.0f}, {2.0f, 6.0f, 2.0f}, Color(0.7f, 0.7f, 0.75f));
  Box("Wall", {-8.0f, 1.0f, 10.0f}, {6.0f, 2.0f, 0.5f}, Color(0.6f, 0.45f, 0.35f));

  auto& music = GameObject::Create("Music");
  auto& musicSource = music.AddComponent<AudioSource>(AudioClip::MusicLoop());
  musicSource.loop = true;
  musicSource.volume = 0.3f;

  auto& canvasGo = GameObject::Create("Canvas");
  canvasGo.AddComponent<Canvas>();

  auto& labelGo = GameObject::Create(kPlaceholderLabel, &canvasGo.transform());
  labelGo.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0.0f, -40.0f}, {900.0f, 60.0f});
  auto& label = labelGo.AddComponent<Text>("Skyfare placeholder: click the button");
  label.fontSize = 36.0f;
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleCenter;

  auto& buttonGo = GameObject::Create(kPlaceholderButton, &canvasGo.transform());
  buttonGo.AddComponent<RectTransform>().Place({0.5f, 0.0f}, {0.0f, 60.0f}, {260.0f, 80.0f});
  buttonGo.AddComponent<Image>(Color(0.15f, 0.45f, 0.8f));
  auto& button = buttonGo.AddComponent<Button>();
  auto& clickSound = buttonGo.AddComponent<AudioSource>(AudioClip::Tone("click", 880.0f, 0.06f, 0.5f));
  clickSound.playOnAwake = false;
  auto& buttonText = GameObject::Create("Text", &buttonGo.transform());
  buttonText.AddComponent<RectTransform>().Stretch();
  auto& caption = buttonText.AddComponent<Text>("Click me");
  caption.fontSize = 30.0f;
  caption.color = Color::White();
  caption.alignment = TextAnchor::MiddleCenter;

  auto& counter = canvasGo.AddComponent<ClickCounter>();
  counter.label = &label;
  counter.sound = &clickSound;
  button.onClick.AddPersistentListener(Action::Bind(&counter, &ClickCounter::OnClick));
}

}  // namespace skyfare
