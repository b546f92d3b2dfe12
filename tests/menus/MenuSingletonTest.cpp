/*
 * Exercises the Singleton base through the menu managers and one small local class: asking for an
 * instance may create it, find a placed one, or give nothing once the held one has been destroyed.
 * Scenes come from `build`, which a test fills before it calls Load. A component placed by one
 * load dies with the next, while an object the singleton creates itself survives. The collected
 * log lines show which of these paths an ask took.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Object.h"
#include "menus/SoundManager.h"

using engine::GameObject;
using GameState = GameManager::GameState;

namespace skyfare::test {
namespace {

// Compared as a whole line, level prefix included, so any change of wording in the logged text
// breaks the test.
constexpr const char* kCreatedLine =
    "info: [Singleton] An instance of GameManager is needed in the scene, so '(singleton) GameManager' was created "
    "and is kept across scene loads (DontDestroyOnLoad).";
constexpr const char* kDuplicateLine =
    "error: [Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
    "scene might fix it.";

std::string QuitLine(const char* type) {
  return std::string("warning: [Singleton] Instance '") + type +
         "' already destroyed on application quit. Won't create again - returning null.";
}

// Asks for its own class while it is being created: the lock is re-entrant and the inner call
// finds the component under construction.
struct SelfAsking : Singleton<SelfAsking> {
  // Stays null if Awake never ran or its inner ask found nothing, so the test can tell both from
  // success.
  SelfAsking* seenInAwake = nullptr;
  void Awake() override { seenInAwake = Instance().get(); }
};

using MenuSingleton = MenuFixture;

TEST_F(MenuSingleton, CreatesOnePersistentInstanceAndLogsOnce) {
  GameManager* made = GameManager::Instance().get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name, "(singleton) GameManager");
  EXPECT_EQ(w.logs(), std::vector<std::string>{kCreatedLine});

  // Two loads in a row would destroy an ordinary scene object; the same pointer and a log still
  // one line long show that nothing was made anew.
  Load("Elsewhere");
  Load("Menus");
  EXPECT_EQ(GameManager::Instance().get(), made);
  EXPECT_EQ(w.logs().size(), 1u);
}

TEST_F(MenuSingleton, DuplicatesLogOneErrorAndTheFirstIsUsed) {
  auto& first = w.Create("A").AddComponent<SoundManager>();
  w.Create("B").AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Instance().get(), &first);
  // The second ask must not repeat the error, hence a count of 1 after two asks. Both components
  // stay alive: duplicates are reported, not removed.
  EXPECT_EQ(SoundManager::Instance().get(), &first);
  EXPECT_EQ(w.CountLogs(kDuplicateLine), 1);
  EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 2u);
}

TEST_F(MenuSingleton, DestroyedInstanceIsNeverReturned) {
  build = [] { GameObject::Create("Placed").AddComponent<SoundManager>(); };
  Load("Menus");
  SoundManager* placed = SoundManager::Instance().get();
  ASSERT_NE(placed, nullptr);
  engine::Object::DestroyImmediate(placed->gameObject());
  // Its own hook set the guard: nothing comes back, found or made.
  EXPECT_FALSE(SoundManager::Instance());
  EXPECT_EQ(w.CountLogs(QuitLine("SoundManager")), 1);
  EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 0u);
}

TEST_F(MenuSingleton, QuitGuardAfterSceneUnloadHoldsEvenForANewComponent) {
  build = [] { GameObject::Create("Particles").AddComponent<ParticleManager>(); };
  Load("Menus");
  ASSERT_TRUE(ParticleManager::Instance());
  Load("Menus");  // the next scene has a ParticleManager of its own
  ASSERT_EQ(engine::FindObjectsOfType<ParticleManager>().size(), 1u);
  EXPECT_FALSE(ParticleManager::Instance());
  // Unlike the duplicate error, the quit warning is written at each refused ask, so two asks give
  // two lines.
  EXPECT_FALSE(ParticleManager::Instance());
  EXPECT_EQ(w.CountLogs(QuitLine("ParticleManager")), 2);
  // Used anyway: the engine's absent-reference error, naming the class.
  try {
    ParticleManager::Instance()->LevelCompleted = nullptr;
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Ref<ParticleManager> is absent"), std::string::npos) << e.what();
  }
}

TEST_F(MenuSingleton, MenuManagerHasNoGuardAndIsFoundAgainInTheNextScene) {
  build = [this] {
    Registry(MenuManager::Mode::Objects, {&Menu(GameState::MainMenuScene)});
  };
  Load("Menus");
  MenuManager* first = MenuManager::Instance().get();
  ASSERT_NE(first, nullptr);
  Load("Menus");
  EXPECT_FALSE(MenuManager::applicationIsQuitting());
  // The builder runs again on the second load, so `manager` now means the new scene's registry,
  // not the one `first` pointed at.
  EXPECT_EQ(MenuManager::Instance().get(), manager);
  EXPECT_NE(manager, nullptr);
}

TEST_F(MenuSingleton, ACreationStepAskingForItsOwnClassFindsItself) {
  SelfAsking* made = SelfAsking::Instance().get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInAwake, made);
  EXPECT_EQ(engine::FindObjectsOfType<SelfAsking>().size(), 1u);
}

}  // namespace
}  // namespace skyfare::test
