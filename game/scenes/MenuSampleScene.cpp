/*
 * Builds a sample scene for trying out the menu stack, with its menus, effects and sounds all made
 * in code. MenuPanel creates a menu and MenuButton adds buttons that click and then call either
 * the menu's own method or one of MenuSampleControls. Those calls go to the MenuManager, whose
 * stack MenuSampleControls watches and writes to a label. The managers are reached through
 * Instance() at run time, so they have to exist before the first Start or click, which holds
 * because the whole scene is built first.
 */
#include "game/scenes/MenuSampleScene.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneKit.h"
#include "menus/DummyScene.h"
#include "menus/GameManager.h"
#include "menus/Gameplay.h"
#include "menus/MainMenuScene.h"
#include "menus/MenuManager.h"
#include "menus/ParticleManager.h"
#include "menus/SelectionScene.h"
#include "menus/SoundManager.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using GameState = GameManager::GameState;

// The buttons the sample menus have no operation for, the click sound of every button, the
// music at start and a line at the top naming the stack, rewritten only when it changes.
class MenuSampleControls final : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> stackLabel;

  // Track 0 is the single entry that BuildMenuSampleScene puts in BGz; the music source has
  // playOnAwake off, so this is what starts it.
  void Start() override { SoundManager::Instance()->PlayBackGround(0); }
  void Update() override {
    const NavigationStack& stack = MenuManager::Instance()->navigationStack;
    // Compares the whole stack with the copy from the last change, so the text is rebuilt only
    // after a push or pop.
    if (stack == m_shown) return;
    m_shown = stack;
    std::string text = "Stack:";
    for (GameState s : stack) text += std::string(" ") + ToString(s);
    if (stackLabel) stackLabel->text = text;
  }

  void Click() {
    engine::Ref<SoundManager> sound = SoundManager::Instance();
    // at() throws on an empty list, so the scene has to supply at least one button sound.
    sound->PlayOneShots(sound->Buttons.at(0));
  }
  void OpenDummy() { MenuManager::Instance()->PushMenu(GameState::DummyScene); }
  void OpenExit() { MenuManager::Instance()->PushMenu(GameState::ExitPanel); }
  void Back() { MenuManager::Instance()->PopMenu(); }
  void ToggleSiren() {
    engine::Ref<SoundManager> sound = SoundManager::Instance();
    sound->PlayToggleForOneShotSloop(sound->FlasherSound);
  }

 private:
  // An empty start value would equal an empty stack and leave the label blank; two equal entries
  // make the first Update write it.
  NavigationStack m_shown{GameState::DummyScene, GameState::DummyScene};  // never a real stack
};

// Replays the effect each time it is shown, not only the first.
class BurstOnShow final : public engine::Behaviour {
 public:
  void OnEnable() override {
    if (auto* burst = GetComponent<engine::ParticleBurst>()) burst->Play();
  }
};

const Color kPanelColor{0.1f, 0.14f, 0.22f, 0.88f};
const Color kButtonColor{0.2f, 0.45f, 0.8f, 1.0f};

// A menu: a panel on the left of the canvas with a title, a line of help and its buttons. A popup
// is a box over a dimmed backdrop that covers the screen, so the menu under it takes no clicks.
template <class M>
M& MenuPanel(engine::Transform& root, GameState state, const char* title, const char* help, bool popup = false) {
  const Vector2 size = popup ? Vector2{420.0f, 260.0f} : Vector2{460.0f, 440.0f};
  const Vector2 centre = popup ? Vector2{340.0f, 330.0f} : Vector2{300.0f, 340.0f};
  const std::string name = ToString(state);
  GameObject* menuObject = nullptr;
  GameObject* box = nullptr;
  // For a popup the menu's object is the backdrop and the box is its child; for an ordinary menu
  // both pointers mean the same panel. Titles and buttons go on the box in either case.
  if (popup) {
    menuObject = &Kit::Panel({.name = name, .parent = &root, .color = Color{0.0f, 0.0f, 0.0f, 0.45f}});
    box = &Kit::Panel({.name = name + "Box", .parent = &menuObject->transform(),
                       .layout = Kit::Layout::Centred(centre, size), .color = Color{0.35f, 0.1f, 0.1f, 0.95f}});
  } else {
    menuObject = box =
        &Kit::Panel({.name = name, .parent = &root, .layout = Kit::Layout::Centred(centre, size), .color = kPanelColor});
  }
  Kit::Label({.name = name + "Title", .parent = &box->transform(), .text = title,
              .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -50.0f}, {size.x - 40.0f, 60.0f}), .fontSize = 36.0f});
  Kit::Label({.name = name + "Help", .parent = &box->transform(), .text = help,
              .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -105.0f}, {size.x - 40.0f, 40.0f}), .fontSize = 20.0f,
              .color = Color{0.8f, 0.85f, 0.95f, 1.0f}});
  // The menu component sits on the outer object, so hiding a popup's object takes its backdrop and
  // box away together.
  M& menu = menuObject->AddComponent<M>();
  menu.state = state;
  menu.isPopup = popup;
  return menu;
}

// A button on a menu's box at row `row` from the top; a click sounds, then acts.
template <class T>
void MenuButton(engine::Component& menu, int row, const char* name, const char* caption, MenuSampleControls& controls,
                T* target, void (T::*act)()) {
  // A popup's box is its backdrop's first child.
  const auto* base = dynamic_cast<const BaseMenu*>(&menu);
  // Index 0 holds because MenuPanel creates the box before anything else under the backdrop and
  // puts the labels inside the box. A component that is no BaseMenu uses its own transform.
  engine::Transform* box = base && base->isPopup ? &menu.transform().GetChild(0) : &menu.transform();
  // Rows are 90 apart: -180, -270, -360. A panel 440 high has room for rows 0 to 2, a popup 260
  // high for row 0 alone.
  engine::Button& b = Kit::Button({.name = name, .parent = box,
                                   .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -180.0f - 90.0f * row}, {300.0f, 70.0f}),
                                   .color = kButtonColor,
                                   .caption = {.text = caption, .fontSize = 28.0f}});
  // The click is bound first, so it is asked for before the action can change the menu.
  b.onClick.AddPersistentListener(engine::Action::Bind(&controls, &MenuSampleControls::Click));
  b.onClick.AddPersistentListener(engine::Action::Bind(target, act));
}

// Makes a hidden burst effect at a point, ready to be switched on by the ParticleManager. Both
// callers give an end colour with alpha 0, so the particles fade out instead of vanishing at once.
GameObject& Effect(const char* name, Vector3 at, Color from, Color to, int count) {
  GameObject& go = GameObject::Create(name);
  go.transform().SetPosition(at);
  auto& burst = go.AddComponent<engine::ParticleBurst>();
  burst.count = count;
  burst.shape = engine::ParticleBurst::Shape::Quad;
  burst.startColor = from;
  burst.endColor = to;
  burst.lifetime = 1.6f;
  burst.speed = 5.0f;
  burst.gravity = 0.4f;
  burst.size = 0.25f;
  go.AddComponent<BurstOnShow>();
  go.SetActive(false);
  return go;
}

}  // namespace

void BuildMenuSampleScene() {
  // Render settings are shared between scenes, so values left by the scene before are cleared
  // first.
  engine::RenderSettings::Reset();
  // The menus sit on the left; the effects play to the right of them, around the origin.
  Kit::Camera({.position = {-4.0f, 2.5f, -11.0f}, .lookAt = Vector3{-4.0f, 1.0f, 0.0f},
               .clearColor = {0.16f, 0.2f, 0.3f, 1.0f}});
  Kit::Sun();
  Kit::Prop({.name = "Stage", .shape = Kit::Shape::Cylinder, .position = {0.0f, -0.9f, 0.0f},
             .scale = {6.0f, 0.4f, 6.0f}, .color = {0.3f, 0.33f, 0.4f, 1.0f}, .collider = false});

  // Effects.
  GameObject& appreciation = Effect("Appreciation", {}, {1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.3f, 0.6f, 0.0f}, 60);
  appreciation.GetComponent<engine::ParticleBurst>()->playOnAwake = true;
  GameObject& trophy = Effect("LevelCompleted", {2.0f, 1.5f, 0.0f}, {0.4f, 1.0f, 0.6f, 1.0f}, {0.2f, 0.6f, 1.0f, 0.0f}, 40);
  // A child of the effect, so the trophy appears and disappears together with the burst.
  Kit::Prop({.name = "Trophy", .parent = &trophy.transform(), .shape = Kit::Shape::Sphere, .scale = {1.2f, 1.2f, 1.2f},
             .color = {0.95f, 0.75f, 0.2f, 1.0f}, .collider = false});
  auto& particles = GameObject::Create("Particles").AddComponent<ParticleManager>();
  particles.Appreciation = &appreciation;
  particles.LevelCompleted = &trophy;

  // Sound: music on Looper, a siren on OneShotLooper, clicks on the manager's own source.
  auto& soundObject = GameObject::Create("Sound");
  // The source is added before the manager, so it is already on the object when the manager
  // arrives. Automatic play is off on all three sources; sound starts when the manager is asked
  // for it.
  soundObject.AddComponent<engine::AudioSource>().playOnAwake = false;
  auto& sound = soundObject.AddComponent<SoundManager>();
  auto& music = GameObject::Create("Music").AddComponent<engine::AudioSource>();
  music.loop = true;
  music.volume = 0.3f;
  music.playOnAwake = false;
  auto& siren = GameObject::Create("Siren").AddComponent<engine::AudioSource>();
  siren.loop = true;
  siren.volume = 0.4f;
  siren.playOnAwake = false;
  sound.Looper = &music;
  sound.OneShotLooper = &siren;
  // Entry 0 of this list and of Buttons is used by index in MenuSampleControls, so neither may be
  // empty.
  sound.BGz = {engine::AudioClip::MusicLoop()};
  sound.Buttons = {engine::AudioClip::Tone("click", 880.0f, 0.06f, 0.5f)};
  sound.FlasherSound = engine::AudioClip::Tone("siren", 620.0f, 0.5f, 0.3f);

  // The menus, on the canvas tagged "Root".
  engine::Canvas& canvas = Kit::Canvas();
  GameObject& root = canvas.gameObject();
  root.SetTag("Root");
  // On the root and not on a menu, so its Update goes on whichever menu is shown.
  auto& controls = root.AddComponent<MenuSampleControls>();
  controls.stackLabel = &Kit::Label({.name = "StackLabel", .parent = &root.transform(),
                                      .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -30.0f}, {1200.0f, 44.0f}),
                                      .fontSize = 24.0f});

  auto& mainMenu = MenuPanel<MainMenuScene>(root.transform(), GameState::MainMenuScene, "Main menu",
                                            "Back key: only a log line");
  // Passing the menu as target calls its own method; passing controls, as in the next row, uses an
  // operation the menu lacks.
  MenuButton(mainMenu, 0, "PlayButton", "Play", controls, &mainMenu, &MainMenuScene::Play);
  MenuButton(mainMenu, 1, "DummyButton", "Dummy", controls, &controls, &MenuSampleControls::OpenDummy);
  MenuButton(mainMenu, 2, "ExitButton", "Exit", controls, &controls, &MenuSampleControls::OpenExit);
  auto& selection = MenuPanel<SelectionScene>(root.transform(), GameState::SelectionScene, "Selection",
                                              "Back key: back one menu");
  MenuButton(selection, 0, "GoAheadButton", "Go ahead", controls, &selection, &SelectionScene::GoAhead);
  MenuButton(selection, 1, "DelayButton", "Delay", controls, &selection, &SelectionScene::Delay);
  auto& gameplay = MenuPanel<Gameplay>(root.transform(), GameState::GamePlayScene, "Gameplay",
                                       "Back key: back, or the exit panel");
  MenuButton(gameplay, 0, "SelectAgainButton", "Select again", controls, &gameplay, &Gameplay::Play);
  MenuButton(gameplay, 1, "SirenButton", "Siren on/off", controls, &controls, &MenuSampleControls::ToggleSiren);
  auto& dummy = MenuPanel<DummyScene>(root.transform(), GameState::DummyScene, "Dummy", "Back key: only a log line");
  MenuButton(dummy, 0, "DummyBackButton", "Back", controls, &controls, &MenuSampleControls::Back);
  // Needs no behaviour of its own, so it uses BaseMenu directly. It is the one popup here, and its
  // Stay button just pops it off the stack.
  auto& exitPanel = MenuPanel<BaseMenu>(root.transform(), GameState::ExitPanel, "Exit?", "Back key: stay", true);
  MenuButton(exitPanel, 0, "StayButton", "Stay", controls, &controls, &MenuSampleControls::Back);

  auto& registry = GameObject::Create("MenuRegistry").AddComponent<MenuManager>();
  registry.mode = MenuManager::Mode::Objects;
  // A new menu has to be added to this list as well as built above, since this is how the manager
  // is given the menus.
  registry.menus = {&mainMenu, &selection, &gameplay, &dummy, &exitPanel};
}

// Registered as an extra under its own name, apart from the build list that the gameplay scene
// joins.
void RegisterMenuSampleScene() {
  engine::SceneManager::AddExtra(std::string(kMenuSampleSceneName), BuildMenuSampleScene);
}

}  // namespace Vesk
