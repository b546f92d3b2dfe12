#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/coroutine/Coroutine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/SingletonScene.h"

namespace Vesk {

/// The menu scene's controller: switches between its panels (one shown at a time), keeps the
/// music and sound switches and their saved settings, answers the back key and starts the
/// gameplay scene after the loading pause. The scene's instance is reached through `Instance`.
class MenuManager : public SingletonScene<MenuManager> {
 public:
  /// Seconds of scaled time the loading panel shows before the gameplay scene starts loading.
  static constexpr float kLoadDelay = 4.0f;
  /// Seconds of scaled time after which HideGameObjectOnRuntime hides its object again.
  static constexpr float kHideAgainDelay = 3.0f;

  engine::Ref<engine::GameObject> MenuPanel;
  engine::Ref<engine::GameObject> LevelSelectionPanel;
  engine::Ref<engine::GameObject> QuitPanel;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::GameObject> StorePanel;
  engine::Ref<engine::GameObject> SettingPanel;
  engine::Ref<engine::Image> Musicbtn;
  engine::Ref<engine::Image> Soundbtn;
  /// [0] music on, [1] music off, [2] sound on, [3] sound off.
  std::array<std::shared_ptr<engine::Sprite>, 4> MusicSoundOnOff;
  /// The store's showcase objects, shown only while the store is open.
  engine::Ref<engine::GameObject> StoreElements;
  /// Settings: the maker's page in the app store and the privacy-policy page (http or https).
  std::string MoreGamesURL;
  std::string PrivacyPolicyURL;

  void OnclickPlay();
  void ShowLevelSelection();
  /// Main menu only, time scale 1; the store's showcase hidden.
  void ShowMenu();
  void OnClickSetting();
  void OnclickStore();
  void ShowStore(bool isTrue);
  /// Quit confirmation only, time scale 0; nothing when it is already up.
  void ShowQuit();
  void OnClickYES();
  void OnClickNO();
  void OnClickMusic();
  void OnClickSound();
  void SetMusicAudioButton(bool isMusic);
  void SetSoundAudioButton(bool isSound);
  /// Shows both switches as saved; a saved value other than 1 is shown and rewritten as off.
  void CheckAudioBackup();
  void OnClickShare();
  void OnClickMoreGames();
  void PrivacyPolicy();
  /// Loading panel only, then an asynchronous load of the gameplay scene after kLoadDelay.
  /// A second call while that is pending changes nothing.
  void LoadGamePlay();
  void StartLoading();
  void HideGameObjectOnRuntime(engine::Ref<engine::GameObject> gmobj);
  void PanelActivity(bool isMenu, bool isSetting, bool isLevelSelection, bool isQuit, bool isLoading, bool isStore);

  /// True from LoadGamePlay until the scene is replaced.
  bool IsLoadingGamePlay() const { return m_loadPending; }
  /// 0..1 of the gameplay scene's asynchronous load; 0 until it starts, after the pause.
  float LoadProgress() const { return m_load ? m_load->progress : 0.0f; }

  void Start() override;
  void Update() override;

 protected:
  /// Registers the scene's instance, then writes the audio defaults when neither key exists.
  void Awake() override;

 private:
  void loadlevelMain();
  engine::Coroutine HideGameObjectDelay(engine::Ref<engine::GameObject> gmobj);
  static bool IsShown(const engine::Ref<engine::GameObject>& panel);
  static void Click();

  bool m_loadPending = false;
  std::shared_ptr<engine::AsyncOperation> m_load;
};

}  // namespace Vesk
