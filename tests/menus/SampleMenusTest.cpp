/*
 * Drives the sample menus through real key presses and their own button methods, then checks the
 * navigation stack, which menus are active, the effects and the log. Each test may change
 * `initial`, then calls Open, which builds the scene, loads it and runs one frame; after that
 * `manager` and the singletons can be used. Later steps push, pop or press Back and compare the
 * whole stack, bottom entry first.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "MenuFixture.h"
#include "engine/core/Store.h"
#include "engine/input/KeyCode.h"
#include "menus/DummyScene.h"
#include "menus/Gameplay.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectionScene.h"

using engine::GameObject;
using engine::KeyCode;
using GameState = GameManager::GameState;
using Mode = MenuManager::Mode;

namespace skyfare::test {
namespace {

struct SampleMenus : MenuFixture {
  // Has to be set before Open, because the builder reads it while the scene is loading.
  GameState initial = GameState::MainMenuScene;

  // The four sample menus and a plain exit popup as scene objects, the effects, and a placed
  // GameManager that starts in `initial`.
  void Open() {
    build = [this] {
      GameObject::Create("Game").AddComponent<GameManager>().initialState = initial;
      Particles();
      // The popup first, so it runs its frame before the menus below it.
      BaseMenu& exit = Menu(GameState::ExitPanel, true);
      Registry(Mode::Objects,
               {&Menu<MainMenuScene>(GameState::MainMenuScene), &Menu<SelectionScene>(GameState::SelectionScene),
                &Menu<Gameplay>(GameState::GamePlayScene), &Menu<DummyScene>(GameState::DummyScene), &exit});
    };
    Load("Menus");
    // One frame lets the managers and the first menu start up before a test presses anything.
    w.Step();
  }
  // One full press of the Back key, which the menus receive as Escape.
  void Back() {
    w.input().Press(KeyCode::Escape);
    w.Step(2);  // down, then up again, so the next press is a new one
  }
  static bool LevelCompletedShown() { return ParticleManager::Instance()->LevelCompleted->activeSelf(); }
};

TEST_F(SampleMenus, GameplayAloneOpensTheExitPanelAndOnePressClosesItAgain) {
  initial = GameState::GamePlayScene;
  Open();
  Back();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::GamePlayScene, GameState::ExitPanel}));
  EXPECT_TRUE(Active(GameState::GamePlayScene));
  EXPECT_TRUE(Active(GameState::ExitPanel));
  // Both menus are active; only the popup on top acts, so the exit panel is not reopened.
  Back();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::GamePlayScene}));
  EXPECT_FALSE(Active(GameState::ExitPanel));
  w.Step(3);
  EXPECT_EQ(Stack().size(), 1u);
}

TEST_F(SampleMenus, OnePressNeverPopsTwoLevels) {
  initial = GameState::GamePlayScene;
  Open();
  // Builds a stack of four entries with the exit panel on top. A single press must leave three: if
  // the menu uncovered by the pop also acted on the same press, a second entry would go too.
  GameObject::Find("GamePlayScene")->GetComponent<Gameplay>()->Play();
  manager->PushMenu(GameState::GamePlayScene);  // Gameplay, Selection, Gameplay
  manager->PushMenu(GameState::ExitPanel);
  Back();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::GamePlayScene, GameState::SelectionScene, GameState::GamePlayScene}));
}

TEST_F(SampleMenus, MainMenuBackOnlyLogs) {
  Open();
  Back();
  EXPECT_EQ(w.CountLogs("Custom Back Button Implementation"), 1);
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));
}

TEST_F(SampleMenus, DummySceneBackOnlyLogs) {
  initial = GameState::DummyScene;
  Open();
  Back();
  EXPECT_EQ(w.CountLogs("Custom Back Button Implementation"), 1);
  EXPECT_EQ(Stack(), (NavigationStack{GameState::DummyScene}));
}

TEST_F(SampleMenus, SelectionShowsTheEffectWhileOpen) {
  Open();
  GameObject::Find("MainMenuScene")->GetComponent<MainMenuScene>()->Play();
  w.Step();
  EXPECT_TRUE(LevelCompletedShown());
  // Popping the selection menu has to switch the effect off, just as moving ahead to gameplay does
  // further down.
  Back();  // back to the main menu, effect off
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));
  EXPECT_FALSE(LevelCompletedShown());

  manager->PushMenu(GameState::SelectionScene);
  // Here the selection menu is covered by a new entry instead of being popped; the effect must go
  // off on this path as well.
  GameObject::Find("SelectionScene")->GetComponent<SelectionScene>()->GoAhead();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene, GameState::SelectionScene, GameState::GamePlayScene}));
  EXPECT_FALSE(LevelCompletedShown());
}

TEST_F(SampleMenus, SelectionAsTheOnlyEntryOpensTheExitPanelInsteadOfEmptyingTheStack) {
  // With a single entry a plain pop would leave the stack empty, so Back pushes the exit panel
  // instead. The selection menu stays active beneath the popup, which is why its effect is still
  // showing.
  initial = GameState::SelectionScene;
  Open();
  Back();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::SelectionScene, GameState::ExitPanel}));
  EXPECT_TRUE(Active(GameState::SelectionScene));
  EXPECT_TRUE(LevelCompletedShown());
}

TEST_F(SampleMenus, MainMenuShowsACopyOfAppreciationAtTheOriginForFiveSeconds) {
  Open();
  // Counts active objects with that exact name at the origin. The hidden original fails the
  // activity test, so it is never counted.
  auto copies = [] {
    int n = 0;
    engine::Engine::Current().ForEachObject([&](GameObject& go) {
      if (go.name == "Appreciation" && go.activeSelf() && go.transform().position() == engine::Vector3::Zero()) ++n;
    });
    return n;
  };
  EXPECT_EQ(copies(), 1);
  EXPECT_FALSE(ParticleManager::Instance()->Appreciation->activeSelf());  // the original stays hidden
  // The two waits bracket the limit: after about 4.9 s the copy is still there, after about 5.1 s
  // it is gone.
  w.StepSeconds(4.9f);
  EXPECT_EQ(copies(), 1);
  w.StepSeconds(0.2f);
  EXPECT_EQ(copies(), 0);
}

TEST_F(SampleMenus, OnFinishedTestWritesItsTwoLines) {
  Open();
  GameObject& hello = GameObject::Create("hello");
  GameObject::Create("G").AddComponent<Gameplay>().OnFinishedTest("x", 3, &hello);
  // Opening the scene may have logged lines already, so the last two are examined rather than the
  // whole log.
  ASSERT_GE(w.logs().size(), 2u);
  EXPECT_EQ(w.logs()[w.logs().size() - 2], "info: x and 3");
  EXPECT_EQ(w.logs().back(), "info: hello");
}

TEST_F(SampleMenus, GameManagerWritesRateUsOnlyWhenAbsentAndListensWhileEnabled) {
  Open();
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(engine::Store::GetInt("RateUs", -1), 0);
  GameManager& game = *GameManager::Instance();
  engine::Store::SetInt("RateUs", 7);
  // Start is run a second time by hand; the 7 stored just before must survive it.
  game.Start();
  EXPECT_EQ(engine::Store::GetInt("RateUs"), 7);

  EXPECT_EQ(game.GameStateChanged.Count(), 1u);
  game.SetEnabled(false);
  EXPECT_EQ(game.GameStateChanged.Count(), 0u);
  game.SetEnabled(true);
  EXPECT_EQ(game.GameStateChanged.Count(), 1u);
  manager->PushMenu(GameState::SelectionScene);
  // A deliberately wrong value, so that the handler's refresh from the top of the stack can be
  // seen.
  game.Stack_Peek = GameState::DummyScene;
  game.GameStateChanged.Invoke();
  EXPECT_EQ(game.Stack_Peek, GameState::SelectionScene);
}

TEST_F(SampleMenus, ADestroyedPlacedGameManagerIsTheAbsentReferenceError) {
  Open();
  // This manager was placed in the scene, so the load destroys it, unlike one that the singleton
  // creates and keeps.
  Load("Elsewhere");
  EXPECT_FALSE(GameManager::Instance());
  try {
    GameManager::Instance()->Stack_Peek = GameState::DummyScene;
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Ref<GameManager> is absent"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace skyfare::test
