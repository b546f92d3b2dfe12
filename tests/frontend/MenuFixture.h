/*
 * Builds the whole menu scene in code for the frontend tests and keeps pointers to its pieces.
 * MenuWorld registers BuildMenu as the builder of the "Menu" scene; OpenMenu loads that scene,
 * which refills the single MenuParts, and then steps one frame so that the components on active
 * objects start. Tests call the components through those pointers and read back panels, locks,
 * sprites and texts.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Scrollbar.h"
#include "flow/PromptFixture.h"
#include "frontend/DailyRewardNew.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuManager.h"
#include "frontend/StoreManager.h"
#include "support/World.h"
#include "ui/UiFixture.h"

namespace skyfare::test {

// Each call makes a new sprite, so tests can tell images apart by pointer even where two have the
// same colour, as "music on" and "sound on" do.
inline std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name, engine::Color color) {
  auto sprite = engine::Sprite::Create(engine::Texture::Solid(color));
  sprite->name = name;
  return sprite;
}

/// The vehicles of the test store: name and price.
struct TestVehicle {
  const char* name;
  float price;
};
// The order gives the vehicle numbers: Courier is 0, Falcon is 2. The first costs nothing, and the
// 100 coins of a first run buy neither of the others.
inline constexpr std::array<TestVehicle, 3> kTestVehicles{{{"Courier", 0.0f}, {"Comet", 500.0f}, {"Falcon", 1000.0f}}};

/// The menu scene as a scene builder lays it out: every screen's component exists from the start,
/// on the menu object or on its own hidden panel. Pointers are filled by the builder and read
/// absent once the scene is gone.
struct MenuParts {
  Vesk::MenuManager* menu = nullptr;
  Vesk::StoreManager* store = nullptr;
  Vesk::LevelSelection* levels = nullptr;
  Vesk::DailyRewardNew* daily = nullptr;
  engine::AudioSource* click = nullptr;
  PromptParts prompt;
  engine::GameObject* menuPanel = nullptr;
  engine::GameObject* levelPanel = nullptr;
  engine::GameObject* settingPanel = nullptr;
  engine::GameObject* quitPanel = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* storePanel = nullptr;
  engine::GameObject* showcase = nullptr;
  engine::GameObject* dialogue = nullptr;
  engine::Text* dialogueText = nullptr;
  engine::GameObject* dailyPanel = nullptr;
  engine::Image* musicButton = nullptr;
  engine::Image* soundButton = nullptr;
  // Order: music on, music off, sound on, sound off. Tests pick the expected sprite by these
  // indices.
  std::array<std::shared_ptr<engine::Sprite>, 4> audioSprites;
  std::shared_ptr<engine::Sprite> buyImage, nextImage;
  // levelButtons[i] and locks[i] both belong to level i + 1, so the two lists must grow together.
  std::vector<engine::Button*> levelButtons;
  std::vector<engine::GameObject*> locks;
  std::vector<engine::GameObject*> models;
  engine::GameObject* selector = nullptr;
  engine::Scrollbar* scrollbar = nullptr;
  engine::GameObject* levelVideoButton = nullptr;
  engine::GameObject* freeUnlockButton = nullptr;
  engine::Text* cash = nullptr;
  engine::Text* name = nullptr;
  engine::Text* price = nullptr;
  engine::Image* buyButtonImage = nullptr;
  engine::GameObject* lockImage = nullptr;

  // Reads the object's own flag and ignores its parents, so a panel inside a hidden one can still
  // count as shown. Null reads as not shown.
  bool Shown(const engine::GameObject* go) const { return go && go->activeSelf(); }
  /// The locks still shown, as level numbers.
  std::vector<int> LockedLevels() const {
    // Works from each lock's own flag, so the list can be read while the level panel is hidden.
    // Index 3 still active means level 4 is locked.
    std::vector<int> out;
    for (std::size_t i = 0; i < locks.size(); ++i)
      if (locks[i]->activeSelf()) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  /// The level whose button holds the marker; 0 for none.
  int MarkedLevel() const {
    // The marker is placed by making it a child of the level's button. BuildMenu puts it directly
    // under the level panel, so the result is 0 until the screen moves it.
    for (std::size_t i = 0; i < levelButtons.size(); ++i)
      if (selector->transform().parent() == &levelButtons[i]->transform()) return static_cast<int>(i) + 1;
    return 0;
  }
};

// Creates the objects first and wires the components last, because the wiring copies pointers that
// must already be set.
inline void BuildMenu(MenuParts& m) {
  // Clears what an earlier load left behind. Without this, a second load would append to the
  // vectors: 30 buttons and locks, with LockedLevels reporting numbers above 15.
  m = MenuParts{};
  m.click = &MakeClickAudio();
  auto& canvas = MakeCanvas("Menu Canvas");
  auto& root = canvas.transform();
  // Panels are created hidden, so a panel seen in a test was shown by the menu code; the menu
  // panel, switched on below, is the exception.
  auto panel = [&](const char* name) {
    auto& go = MakeElement(name, root, {640, 360}, {1280, 720});
    go.SetActive(false);
    return &go;
  };
  m.menuPanel = panel("MenuPanel");
  m.levelPanel = panel("LevelSelectionPanel");
  m.settingPanel = panel("SettingPanel");
  m.quitPanel = panel("QuitPanel");
  m.loadingPanel = panel("LoadingPanel");
  m.storePanel = panel("StorePanel");
  m.menuPanel->SetActive(true);

  m.audioSprites = {NamedSprite("music on", engine::Color::Green()), NamedSprite("music off", engine::Color::Red()),
                    NamedSprite("sound on", engine::Color::Green()), NamedSprite("sound off", engine::Color::Red())};
  m.musicButton = MakeButton("Music", m.settingPanel->transform(), {540, 360}).gameObject().GetComponent<engine::Image>();
  m.soundButton = MakeButton("Sound", m.settingPanel->transform(), {740, 360}).gameObject().GetComponent<engine::Image>();

  m.dailyPanel = &MakeElement("DailyRewardPanel", m.menuPanel->transform(), {640, 360}, {600, 400});
  m.dailyPanel->SetActive(false);

  // The showcase: one model per vehicle, all hidden, like the scene data.
  m.showcase = &engine::GameObject::Create("StoreElements");
  m.showcase->SetActive(false);
  for (const TestVehicle& v : kTestVehicles) {
    auto& model = engine::GameObject::Create(v.name, &m.showcase->transform());
    // Hidden on its own as well as through its parent, so showing the showcase does not by itself
    // reveal every vehicle.
    model.SetActive(false);
    m.models.push_back(&model);
  }
  m.cash = &MakeElement("Cash", m.storePanel->transform(), {1100, 680}, {200, 40}).AddComponent<engine::Text>();
  m.name = &MakeElement("Name", m.storePanel->transform(), {640, 600}, {400, 60}).AddComponent<engine::Text>();
  m.price = &MakeElement("Price", m.storePanel->transform(), {640, 540}, {400, 40}).AddComponent<engine::Text>();
  engine::Button& buy = MakeButton("Buy", m.storePanel->transform(), {640, 120});
  m.buyButtonImage = buy.gameObject().GetComponent<engine::Image>();
  m.lockImage = &MakePanel("Lock", m.storePanel->transform(), {640, 360}, {100, 100}).gameObject();
  m.freeUnlockButton = &MakeButton("Free Unlock", m.storePanel->transform(), {900, 120}).gameObject();
  m.dialogue = &MakeElement("Dialogue", root, {640, 360}, {500, 200});
  m.dialogueText = &MakeElement("Message", m.dialogue->transform(), {250, 100}, {500, 60}).AddComponent<engine::Text>();
  m.dialogue->SetActive(false);
  m.buyImage = NamedSprite("buy", engine::Color::Yellow());
  m.nextImage = NamedSprite("next", engine::Color::Blue());

  // Level selection: 15 buttons, each with its lock icon as the first child.
  for (int level = 1; level <= 15; ++level) {
    // Centres run from x = 170 for level 1 to 1150 for level 15, so the whole row fits the 1280
    // wide panel.
    engine::Button& b = MakeButton("Level " + std::to_string(level), m.levelPanel->transform(),
                                   {100.0f + 70.0f * static_cast<float>(level), 360.0f}, {60, 60});
    auto& lock = engine::GameObject::Create("Lock", &b.transform());
    // Moves the lock ahead of any child the button already has, since it has to be the first one.
    lock.transform().SetAsFirstSibling();
    m.levelButtons.push_back(&b);
    m.locks.push_back(&lock);
  }
  m.selector = &MakeElement("Selector", m.levelPanel->transform(), {0, 0}, {70, 70});
  m.scrollbar = &MakeElement("Scrollbar", m.levelPanel->transform(), {640, 200}, {800, 20}).AddComponent<engine::Scrollbar>();
  m.levelVideoButton = &MakeButton("Unlock Video", m.levelPanel->transform(), {640, 100}).gameObject();
  m.levelVideoButton->SetActive(false);
  // One prompt serves both the store and the level selection; each gets the same handler below.
  m.prompt = MakePrompt();

  auto& menuObject = engine::GameObject::Create("MenuManager");
  m.menu = &menuObject.AddComponent<Vesk::MenuManager>();
  m.menu->MenuPanel = m.menuPanel;
  m.menu->LevelSelectionPanel = m.levelPanel;
  m.menu->QuitPanel = m.quitPanel;
  m.menu->LoadingPanel = m.loadingPanel;
  m.menu->StorePanel = m.storePanel;
  m.menu->SettingPanel = m.settingPanel;
  m.menu->Musicbtn = m.musicButton;
  m.menu->Soundbtn = m.soundButton;
  m.menu->MusicSoundOnOff = m.audioSprites;
  m.menu->StoreElements = m.showcase;
  m.menu->MoreGamesURL = "https://apps.example.com/developer/skyfare-makers";
  m.menu->PrivacyPolicyURL = "https://skyfare.example.com/privacy";

  // Sits on the menu object, not on the store panel, so it can start while that panel is still
  // hidden.
  m.store = &menuObject.AddComponent<Vesk::StoreManager>();
  m.store->TotalCash = m.cash;
  m.store->_NameText = m.name;
  m.store->_PriceText = m.price;
  m.store->btnBuy = &buy;
  m.store->LockImage = m.lockImage->GetComponent<engine::Image>();
  m.store->BuyImage = m.buyImage;
  m.store->NextImage = m.nextImage;
  m.store->_DialoguePanel = m.dialogue;
  m.store->videoADhandler = m.prompt.handler;
  m.store->FreeUnlockButton = m.freeUnlockButton;
  // Name, price and model are joined by index, so models must have been filled in kTestVehicles
  // order.
  for (std::size_t i = 0; i < kTestVehicles.size(); ++i)
    m.store->StoreElements.push_back({kTestVehicles[i].name, kTestVehicles[i].price, m.models[i]});

  // Sits on the hidden level panel, so its start waits until the panel is first shown. Tests need
  // a step after opening the screen.
  m.levels = &m.levelPanel->AddComponent<Vesk::LevelSelection>();
  for (engine::Button* b : m.levelButtons) m.levels->LevelsButtons.emplace_back(b);
  m.levels->Selector = m.selector;
  m.levels->scrollbar = m.scrollbar;
  m.levels->watchVideoButton = m.levelVideoButton;
  m.levels->videoADhandler = m.prompt.handler;

  // The menu panel is active, so this component starts in the first frame of OpenMenu.
  m.daily = &m.menuPanel->AddComponent<Vesk::DailyRewardNew>();
  m.daily->DailyRewardPanel = m.dailyPanel;
}

/// A headless world whose build list holds a consent stand-in (index 0), the menu scene (1) and
/// a gameplay stand-in, so the menu's loads can be seen.
struct MenuWorld {
  World w;
  MenuParts m;

  MenuWorld() {
    engine::SceneManager::AddToBuild("Consent", [] {});
    // The builder captures this object, so a MenuWorld must stay at its address for as long as the
    // scene can be loaded.
    engine::SceneManager::AddToBuild("Menu", [this] { BuildMenu(m); });
    // The "Level" object gives tests something to find, and to watch for being replaced by another
    // load.
    engine::SceneManager::AddToBuild("GamePlay", [] { engine::GameObject::Create("Level"); });
  }
  /// Loads the menu scene and runs its first frame (starts included).
  void OpenMenu() {
    // Can be called repeatedly: each call rebuilds the scene and refills m, while the Store keeps
    // its values, as on a later visit to the menu.
    w.engine().LoadSceneNow("Menu");
    w.Step();
  }
  const std::string& ActiveScene() const { return engine::SceneManager::GetActiveScene().name; }
};

}  // namespace skyfare::test
