/*
 * Runs the menu scene by showing one panel at a time and keeping the audio switches in the store.
 * Awake writes the first-run defaults, then Start shows the main menu and loads the switches.
 * Buttons and the back key end in PanelActivity, which sets all six panels together. The quit
 * panel stops scaled time and ShowMenu starts it again, which matters because the loading pause
 * runs on scaled time.
 */
#include "frontend/MenuManager.h"

#include "engine/core/Application.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/AudioController.h"
#include "framework/CoroutineHandler.h"
#include "flow/LevelProgress.h"
#include "framework/GameNames.h"
#include "frontend/StoreManager.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

// An unset reference is skipped, so a scene may leave out a panel without breaking the switching
// of the others.
void SetShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (engine::GameObject* go = panel.get()) go->SetActive(shown);
}

// The store sits on this scene's menu object; looked up, never created, so a menu without a
// store stays without one.
StoreManager* FindStore(const engine::Component& menu) {
  if (StoreManager* store = menu.GetComponent<StoreManager>()) return store;
  return engine::FindObjectOfType<StoreManager>(true);
}

void OpenSetting(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::Log::Warning(std::string("No ") + what + " address is set; nothing opened");
    return;
  }
  engine::Application::OpenURL(url);
}

}  // namespace

void MenuManager::Awake() {
  SingletonScene<MenuManager>::Awake();
  // One existing key is enough to skip both writes, so a choice already saved is not overwritten.
  if (!engine::Store::HasKey(Keys::Music) && !engine::Store::HasKey(Keys::Sound)) {
    SetMusicAudioButton(true);
    SetSoundAudioButton(true);
  }
  // Every first-run default is written when the menu scene starts, before any screen runs: a
  // screen whose panel is still hidden has not been created yet, and a first-run player may pass
  // through the store to a level, or claim the daily reward, before ever opening it.
  LevelProgress::WriteDefaults();
  const StoreManager* store = FindStore(*this);
  // Without a store the count is 0: the coins, the selection and vehicle 0 still get their
  // defaults, and no other lock is written.
  StoreManager::WriteDefaults(store ? static_cast<int>(store->StoreElements.size()) : 0);
  // Comes after the defaults, so the lock keys they add are already there.
  if (store) SavedProgress::CheckVehicleLocks(static_cast<int>(store->StoreElements.size()));
}

void MenuManager::Start() {
  engine::Log::Info("*****CurrentLevel : " + std::to_string(LevelProgress::CurrentLevel()));
  engine::Time::SetTimeScale(1.0f);
  PanelActivity(true, false, false, false, false, false);
  CheckAudioBackup();
}

// One press takes one step, because the first matching branch ends the chain. The store's message
// is looked at last and only closed, which leaves the store itself open.
void MenuManager::Update() {
  if (!engine::Input::BackPressed()) return;
  if (IsShown(MenuPanel)) {
    ShowQuit();
  } else if (IsShown(QuitPanel) || IsShown(SettingPanel)) {
    ShowMenu();
  } else if (StoreManager* store = FindStore(*this); store && IsShown(store->_DialoguePanel)) {
    SetShown(store->_DialoguePanel, false);
  }
}

// An unset reference counts as not shown.
bool MenuManager::IsShown(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* go = panel.get();
  return go && go->activeSelf();
}

void MenuManager::Click() { AudioController::Instance().Click(); }

// The arguments are bare booleans in the order menu, setting, level selection, quit, loading,
// store, while the body sets level selection before setting. Check a call against the signature,
// not against the lines below.
void MenuManager::PanelActivity(bool isMenu, bool isSetting, bool isLevelSelection, bool isQuit, bool isLoading,
                                bool isStore) {
  SetShown(MenuPanel, isMenu);
  SetShown(LevelSelectionPanel, isLevelSelection);
  SetShown(SettingPanel, isSetting);
  SetShown(QuitPanel, isQuit);
  SetShown(LoadingPanel, isLoading);
  SetShown(StorePanel, isStore);
}

void MenuManager::OnclickPlay() {
  Click();
  ShowLevelSelection();
}

void MenuManager::ShowLevelSelection() {
  Click();
  // The showcase objects are separate from StorePanel, so PanelActivity alone would leave them
  // visible.
  ShowStore(false);
  PanelActivity(false, false, true, false, false, false);
}

void MenuManager::ShowMenu() {
  Click();
  ShowStore(false);
  PanelActivity(true, false, false, false, false, false);
  // Ends the stop that ShowQuit began. Both the No button and the back key leave the quit panel
  // through here, so a new way out must restore the scale too.
  engine::Time::SetTimeScale(1.0f);
}

void MenuManager::OnClickSetting() {
  Click();
  PanelActivity(false, true, false, false, false, false);
}

void MenuManager::OnclickStore() {
  Click();
  ShowStore(true);
  PanelActivity(false, false, false, false, false, true);
}

void MenuManager::ShowStore(bool isTrue) {
  SetShown(StoreElements, isTrue);
  if (!isTrue) return;
  // Opening the store closes a message left from an earlier visit; hiding the store returns before
  // this.
  if (StoreManager* store = FindStore(*this); store && IsShown(store->_DialoguePanel))
    SetShown(store->_DialoguePanel, false);
}

void MenuManager::ShowQuit() {
  if (IsShown(QuitPanel)) return;
  Click();
  PanelActivity(false, false, false, true, false, false);
  // Scaled waits stand still while the question is up, including the one in LoadGamePlay.
  engine::Time::SetTimeScale(0.0f);
}

void MenuManager::OnClickYES() {
  Click();
  engine::Application::Quit();
}

void MenuManager::OnClickNO() {
  Click();
  ShowMenu();
}

void MenuManager::OnClickMusic() {
  // A saved 0 turns music on and any other value turns it off, so 1 becomes 0 and 0 becomes 1.
  SetMusicAudioButton(engine::Store::GetInt(Keys::Music) == 0);
  Click();
}

void MenuManager::OnClickSound() {
  SetSoundAudioButton(engine::Store::GetInt(Keys::Sound) == 0);
  Click();
}

// Setting and icon change together here; go through this method rather than writing the key, or
// the icon will show the old state.
void MenuManager::SetMusicAudioButton(bool isMusic) {
  engine::Store::SetInt(Keys::Music, isMusic ? 1 : 0);
  if (engine::Image* image = Musicbtn.get()) image->sprite = MusicSoundOnOff[isMusic ? 0 : 1];
}

void MenuManager::SetSoundAudioButton(bool isSound) {
  engine::Store::SetInt(Keys::Sound, isSound ? 1 : 0);
  if (engine::Image* image = Soundbtn.get()) image->sprite = MusicSoundOnOff[isSound ? 2 : 3];
}

void MenuManager::CheckAudioBackup() {
  SetMusicAudioButton(engine::Store::GetInt(Keys::Music) == 1);
  SetSoundAudioButton(engine::Store::GetInt(Keys::Sound) == 1);
}

void MenuManager::OnClickShare() { Click(); }

void MenuManager::OnClickMoreGames() {
  Click();
  OpenSetting(MoreGamesURL, "more-games");
}

void MenuManager::PrivacyPolicy() { OpenSetting(PrivacyPolicyURL, "privacy-policy"); }

void MenuManager::LoadGamePlay() {
  PanelActivity(false, false, false, false, true, false);
  // The flag is set before the wait and not cleared in this class, so further calls show the
  // loading panel again but cannot schedule a second load.
  if (m_loadPending) return;
  m_loadPending = true;
  CoroutineHandler::AfterWait(*this, engine::Action::Bind(this, &MenuManager::loadlevelMain), kLoadDelay, false);
}

// The operation is kept so that LoadProgress can read it; until this runs, m_load is null and the
// progress reads 0.
void MenuManager::loadlevelMain() { m_load = engine::SceneManager::LoadSceneAsync(Scenes::GamePlay); }

void MenuManager::StartLoading() { PanelActivity(true, false, false, false, false, false); }

void MenuManager::HideGameObjectOnRuntime(engine::Ref<engine::GameObject> gmobj) {
  StartCoroutine(HideGameObjectDelay(gmobj));
}

// The object is hidden at once and again after the delay, which also catches one shown in between.
// The reference is taken by value because the coroutine uses it after the wait, when a caller's
// variable may be gone.
engine::Coroutine MenuManager::HideGameObjectDelay(engine::Ref<engine::GameObject> gmobj) {
  SetShown(gmobj, false);
  co_await engine::WaitForSeconds(kHideAgainDelay);
  SetShown(gmobj, false);
}

}  // namespace Vesk
