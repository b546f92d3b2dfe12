/*
 * Drives the menu registry through pushes, pops, scene changes and misuse, in the mode that shows
 * and hides scene objects and in the one that copies templates under a tagged root. Loading the
 * "Menus" scene runs the build function a test has set, which makes the menus and then the
 * registry. The checks then compare the navigation stack with the menus actually shown. Leaving
 * the scene parks the stack under the scene's name in the game manager's navigation manager, and
 * loading it again takes the stack back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "MenuFixture.h"
#include "engine/core/SceneManager.h"

using engine::GameObject;
using GameState = GameManager::GameState;
using Mode = MenuManager::Mode;

namespace skyfare::test {
namespace {

// Counts the live copies of a state's menu under Root.
int CopiesUnderRoot(GameState state) {
  int n = 0;
  // Templates do not count, as they have no parent tagged Root. A copy already marked for
  // destruction may still be found until the frame ends, so callers step the world before
  // expecting it gone.
  for (BaseMenu* m : engine::FindObjectsOfType<BaseMenu>(true)) {
    const engine::Transform* parent = m->transform().parent();
    if (m->state == state && parent && parent->gameObject().CompareTag("Root")) ++n;
  }
  return n;
}

// Both scene helpers replace the build function and load the scene at once, which also replaces
// the manager pointer. A registry pointer or menu reference taken before such a load must not be
// used after it.
struct MenuManagerTest : MenuFixture {
  // Main and Selection full menus, Exit a popup, as scene objects.
  void ObjectsScene() {
    build = [this] {
      Registry(Mode::Objects, {&Menu(GameState::MainMenuScene), &Menu(GameState::SelectionScene),
                               &Menu(GameState::ExitPanel, true)});
    };
    Load("Menus");
  }
  // The same menus as templates, copied under Root.
  void PrefabsScene() {
    build = [this] {
      // The root has to exist before the registry's creation step, which needs an active object
      // with this tag as the parent of the copies.
      GameObject::Create("Root").SetTag("Root");
      Registry(Mode::Prefabs, {&Menu(GameState::MainMenuScene, false, true),
                               &Menu(GameState::SelectionScene, false, true),
                               &Menu(GameState::ExitPanel, true, true)});
    };
    Load("Menus");
  }
  // Returns the message so that a test can compare the whole text. An act that does not throw
  // gives "no error", which fails the comparison readably, and an exception that is not a
  // logic_error passes through and fails the test.
  static std::string Failure(const std::function<void()>& act) {
    try {
      act();
    } catch (const std::logic_error& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(MenuManagerTest, ObjectsModeStartsAtTheInitialStateAndPushesAndPops) {
  ObjectsScene();
  EXPECT_TRUE(Active(GameState::MainMenuScene));
  EXPECT_FALSE(Active(GameState::SelectionScene));
  EXPECT_FALSE(Active(GameState::ExitPanel));
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));
  // The game manager's own record of the top state must follow each push and pop of the registry's
  // stack.
  EXPECT_EQ(GameManager::Instance()->Stack_Peek, GameState::MainMenuScene);

  manager->PushMenu(GameState::SelectionScene);  // full: hides the one below
  EXPECT_FALSE(Active(GameState::MainMenuScene));
  EXPECT_TRUE(Active(GameState::SelectionScene));
  manager->PushMenu(GameState::ExitPanel);  // popup: leaves it shown
  EXPECT_TRUE(Active(GameState::SelectionScene));
  EXPECT_TRUE(Active(GameState::ExitPanel));
  EXPECT_EQ(GameManager::Instance()->Stack_Peek, GameState::ExitPanel);
  EXPECT_EQ(manager->NavigationStackPeek(), GameState::ExitPanel);

  manager->PopMenu();
  EXPECT_FALSE(Active(GameState::ExitPanel));
  EXPECT_TRUE(Active(GameState::SelectionScene));
  EXPECT_EQ(GameManager::Instance()->Stack_Peek, GameState::SelectionScene);

  manager->PushMenu(GameState::ExitPanel);
  // Drops two entries in one call: the stack goes from Main, Selection, Exit to Main alone, and
  // both menus above it must end up hidden.
  manager->PopMenuToState(GameState::MainMenuScene);
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));
  EXPECT_TRUE(Active(GameState::MainMenuScene));
  EXPECT_FALSE(Active(GameState::SelectionScene));
  EXPECT_FALSE(Active(GameState::ExitPanel));
}

TEST_F(MenuManagerTest, PrefabsModeCopiesUnderRootAndDestroysOnHide) {
  PrefabsScene();
  EXPECT_EQ(CopiesUnderRoot(GameState::MainMenuScene), 1);
  // Kept only for its address, to compare with the later copy. It must not be dereferenced once
  // the Selection push has had this copy destroyed.
  const BaseMenu* firstCopy = manager->createdMenus.at(GameState::MainMenuScene).get();
  EXPECT_EQ(firstCopy->transform().localScale(), engine::Vector3::One());
  EXPECT_TRUE(firstCopy->gameObject().activeInHierarchy());

  manager->PushMenu(GameState::SelectionScene);
  w.Step();  // destroys land at the end of the frame
  EXPECT_EQ(CopiesUnderRoot(GameState::MainMenuScene), 0);
  EXPECT_EQ(CopiesUnderRoot(GameState::SelectionScene), 1);
  manager->PushMenu(GameState::ExitPanel);
  EXPECT_EQ(CopiesUnderRoot(GameState::SelectionScene), 1);  // a popup keeps the copy below

  manager->PopMenu();
  manager->PopMenu();
  w.Step();
  EXPECT_EQ(CopiesUnderRoot(GameState::MainMenuScene), 1);
  EXPECT_EQ(CopiesUnderRoot(GameState::SelectionScene), 0);
  EXPECT_EQ(CopiesUnderRoot(GameState::ExitPanel), 0);
  // Hiding a menu also removes its entry from the table, so after both pops only the new main menu
  // copy is listed.
  EXPECT_EQ(manager->createdMenus.size(), 1u);
  EXPECT_NE(manager->createdMenus.at(GameState::MainMenuScene).get(), firstCopy);
}

TEST_F(MenuManagerTest, LeavingParksTheStackAndComingBackResumesIt) {
  ObjectsScene();
  manager->PushMenu(GameState::SelectionScene);
  Load("Elsewhere");
  // The reference is used again after the next load, so the test relies on the navigation manager
  // outliving the scenes.
  auto& parked = GameManager::Instance()->navigationManager->navigationStacks;
  EXPECT_EQ(parked.at("Menus"), (NavigationStack{GameState::MainMenuScene, GameState::SelectionScene}));

  Load("Menus");
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene, GameState::SelectionScene}));
  EXPECT_TRUE(Active(GameState::SelectionScene));
  EXPECT_FALSE(Active(GameState::MainMenuScene));
  // Resuming consumes the parked stack. An entry left behind would also keep a later purge from
  // emptying the stack.
  EXPECT_FALSE(parked.contains("Menus"));
}

TEST_F(MenuManagerTest, ResumingUnderAPopupShowsTheFullMenuBeneath) {
  for (Mode mode : {Mode::Objects, Mode::Prefabs}) {
    SCOPED_TRACE(mode == Mode::Objects ? "Objects" : "Prefabs");
    mode == Mode::Objects ? ObjectsScene() : PrefabsScene();
    // Brings both passes to the same start. The Objects pass ends by parking Main and Selection,
    // which the Prefabs pass resumes on loading, so without this line its stack would begin one
    // entry too deep.
    manager->PopMenuToState(GameState::MainMenuScene);
    manager->PushMenu(GameState::SelectionScene);
    manager->PushMenu(GameState::ExitPanel);
    Load("Elsewhere");
    // The reload resumes Main, Selection and Exit. Showing only the top entry would leave the
    // popup over nothing, so the nearest full menu below it must be shown too, while Main stays
    // hidden beneath that.
    mode == Mode::Objects ? ObjectsScene() : PrefabsScene();
    EXPECT_EQ(Stack().size(), 3u);
    EXPECT_TRUE(Active(GameState::ExitPanel));
    EXPECT_TRUE(Active(GameState::SelectionScene));
    EXPECT_FALSE(Active(GameState::MainMenuScene));
    manager->PopMenu();
    EXPECT_TRUE(Active(GameState::SelectionScene));
    Load("Elsewhere");
  }
}

TEST_F(MenuManagerTest, PurgeEmptiesTheStackOnlyWithoutAParkedOne) {
  ObjectsScene();
  manager->PushMenu(GameState::SelectionScene);
  manager->PurgeNavigationStack();
  EXPECT_TRUE(Stack().empty());

  // Plants a parked stack for the current scene by hand. With it present, the same purge call that
  // emptied the stack above must leave the new entry alone.
  GameManager::Instance()->navigationManager->navigationStacks["Menus"] = {GameState::DummyScene};
  manager->PushMenu(GameState::MainMenuScene);
  manager->PurgeNavigationStack();
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));
}

TEST_F(MenuManagerTest, MisuseIsADescriptiveError) {
  ObjectsScene();
  EXPECT_EQ(Failure([&] { manager->PushMenu(GameState::DummyScene); }),
            "MenuManager: no menu for game state DummyScene");
  // An unknown state is refused before the stack changes, so the menu shown stays valid.
  EXPECT_EQ(Stack(), (NavigationStack{GameState::MainMenuScene}));

  manager->PushMenu(GameState::SelectionScene);
  // Entries are popped while the state is searched for, so asking for one that is not there uses
  // up both Main and Selection before the error is thrown.
  EXPECT_EQ(Failure([&] { manager->PopMenuToState(GameState::ExitPanel); }),
            "MenuManager: PopMenuToState(ExitPanel): the state is not on the navigation stack, which is now empty; "
            "no menu is shown");
  EXPECT_TRUE(Stack().empty());

  manager->PushMenu(GameState::MainMenuScene);
  // The error comes after the pop has taken effect: the last menu is already hidden and the stack
  // is empty when the caller catches it.
  EXPECT_EQ(Failure([&] { manager->PopMenu(); }),
            "MenuManager: PopMenu left MainMenuScene, the last entry: the navigation stack is empty and no menu is "
            "shown");
  EXPECT_FALSE(Active(GameState::MainMenuScene));
  EXPECT_EQ(Failure([&] { manager->NavigationStackPeek(); }),
            "MenuManager: NavigationStackPeek on an empty navigation stack");
}

TEST_F(MenuManagerTest, PrefabsWithoutRootFailsAndLeavesNoCopy) {
  build = [this] { Registry(Mode::Prefabs, {&Menu(GameState::MainMenuScene, false, true)}); };
  Load("Menus");
  // The failure in the creation step shows up as a log line, not as an exception out of the scene
  // load.
  EXPECT_EQ(w.CountLogs("needs an active object tagged \"Root\" to hold the copy of 'MainMenuScene'"), 1);
  // Lets the end-of-frame destruction run, so a copy made before the failure would be gone by the
  // count.
  w.Step();
  EXPECT_EQ(engine::FindObjectsOfType<BaseMenu>(true).size(), 0u);
}

TEST_F(MenuManagerTest, DuplicateStateEndsTheCreationStep) {
  build = [this] {
    Registry(Mode::Objects, {&Menu(GameState::MainMenuScene), &Menu(GameState::SelectionScene),
                             &Menu(GameState::MainMenuScene)});
  };
  Load("Menus");
  // Each object is named after its state, so the message shows the same name for both menus.
  EXPECT_EQ(w.CountLogs("MenuManager: two menus for game state MainMenuScene ('MainMenuScene' and 'MainMenuScene')"),
            1);
  EXPECT_TRUE(manager->navigationStack.empty());  // nothing after the table ran
}

TEST_F(MenuManagerTest, SwitchSceneAndStateLoadsTheNamedScene) {
  ObjectsScene();
  GameManager::Instance()->navigationManager->SwitchSceneAndState("Elsewhere", GameState::DummyScene);
  // Gives the requested scene change a frame to take effect before the active scene is read.
  w.Step();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Elsewhere");
}

}  // namespace
}  // namespace skyfare::test
