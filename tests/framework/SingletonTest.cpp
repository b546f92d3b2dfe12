/*
 * Checks how the singleton bases register an instance, treat a second one and react when the
 * registered one disappears. The persistent kinds survive scene loads and condemn the whole object
 * of a newcomer, while the scene kinds end with their scene and leave a second instance alive but
 * unregistered. Small subclasses expose the registered instance directly, so a test can tell
 * registration apart from the accessor, which may search or create. Template helpers run the same
 * checks on the plain and the Pro variants.
 */
#include <gtest/gtest.h>

#include "framework/CoroutineHandler.h"
#include "framework/SingletonInternal.h"
#include "framework/SingletonScene.h"
#include "framework/SingletonScenePro.h"
#include "support/World.h"

using engine::GameObject;
using engine::Membership;
using engine::Ref;
using engine::SceneManager;
using skyfare::test::World;

namespace {

struct Keeper : Vesk::Singleton<Keeper> {
  int value = 7;
  int hookRuns = 0;
  // Reads the registration without going through Instance(), which would find or create an object
  // when none is registered.
  static Keeper* Registered() { return instance.get(); }
  void Awake() override {
    // Registration happens in the base hook, so a subclass that overrides Awake has to call it.
    Singleton::Awake();
    ++hookRuns;  // the rest of the subclass hook runs even on a rejected newcomer
  }
};

struct ProKeeper : Vesk::SingletonPro<ProKeeper> {
  int value = 7;
  int hookRuns = 0;
  static ProKeeper* Registered() { return instance.get(); }
  void Awake() override {
    SingletonPro::Awake();
    ++hookRuns;
  }
};

struct Hub : Vesk::SingletonScene<Hub> {
  static Hub* Registered() { return instance.get(); }
};

struct ProHub : Vesk::SingletonScenePro<ProHub> {
  static ProHub* Registered() { return instance.get(); }
};

// Exposes the registration in the same way; its test never goes through an accessor, so a null
// result shows that nobody is registered.
struct Inner : Vesk::SingletonInternal<Inner> {
  static Inner* Registered() { return instance.get(); }
};

// A sibling on the newcomer's object, to see that the whole object goes.
struct Passenger : engine::Behaviour {};

void AddTwoScenes() {
  SceneManager::AddToBuild("Menu", [] {});
  SceneManager::AddToBuild("GamePlay", [] {});
}

// The frame stepped after the request completes the load, so callers can inspect the new scene as
// soon as this returns.
void LoadNow(World& w, const char* scene) {
  SceneManager::LoadScene(scene);
  w.Step();
}

template <class T>
void AccessorCreatesAPersistentObjectNamedAfterTheClass(const char* className) {
  World w;
  AddTwoScenes();
  w.engine().LoadFirstScene();
  // Rules out an object of that name placed by the scene, so the one found below has to come from
  // the accessor.
  ASSERT_EQ(GameObject::Find(className), nullptr);

  T& created = T::Instance();
  EXPECT_EQ(created.gameObject().name, className);
  EXPECT_EQ(created.value, 7);
  // The hook has already run once by the time the accessor returns.
  EXPECT_EQ(created.hookRuns, 1);
  EXPECT_EQ(T::Registered(), &created);
  EXPECT_EQ(created.gameObject().membership(), Membership::Persistent);

  LoadNow(w, "GamePlay");
  EXPECT_EQ(&T::Instance(), &created);
  EXPECT_EQ(engine::FindObjectsOfType<T>().size(), 1u);
}

TEST(Singletons, AccessorCreatesAPersistentObjectNamedAfterTheClassThatSurvivesLoads) {
  AccessorCreatesAPersistentObjectNamedAfterTheClass<Keeper>("Keeper");
  AccessorCreatesAPersistentObjectNamedAfterTheClass<ProKeeper>("ProKeeper");
}

TEST(Singletons, RunnerCreatedByTheAccessorIsNamedCoroutineHandlerAndSurvivesALoad) {
  World w;
  AddTwoScenes();
  w.engine().LoadFirstScene();
  Vesk::CoroutineHandler& runner = Vesk::CoroutineHandler::Instance();
  EXPECT_EQ(runner.gameObject().name, "CoroutineHandler");
  EXPECT_EQ(runner.gameObject().components().size(), 2u);  // its transform and itself
  LoadNow(w, "GamePlay");
  EXPECT_EQ(&Vesk::CoroutineHandler::Instance(), &runner);
  EXPECT_EQ(GameObject::Find("CoroutineHandler"), &runner.gameObject());
}

template <class T>
void NewcomerLosesItsWholeObjectAtTheEndOfTheFrame() {
  World w;
  T& first = T::Instance();
  GameObject& other = w.Create("Newcomer");
  // Ref handles are used because these objects are about to be destroyed: a Ref then tests false,
  // whereas a plain reference would dangle.
  Ref<Passenger> sibling(other.AddComponent<Passenger>());
  Ref<T> newcomer(other.AddComponent<T>());

  EXPECT_EQ(newcomer->hookRuns, 1);
  EXPECT_TRUE(other.IsDestroyPending());
  EXPECT_TRUE(sibling);  // deferred: still there within the frame
  EXPECT_EQ(T::Registered(), &first);
  EXPECT_EQ(&T::Instance(), &first);

  w.Step();
  EXPECT_FALSE(newcomer);
  EXPECT_FALSE(sibling);
  EXPECT_EQ(T::Registered(), &first);
}

TEST(Singletons, SecondPersistentComponentLosesItsWholeObjectAtTheEndOfTheFrame) {
  NewcomerLosesItsWholeObjectAtTheEndOfTheFrame<Keeper>();
  NewcomerLosesItsWholeObjectAtTheEndOfTheFrame<ProKeeper>();
}

TEST(Singletons, PersistentComponentInALoadedSceneIsRejectedWhenOneIsRegistered) {
  World w;
  Ref<GameObject> placed;
  SceneManager::AddToBuild("Menu", [] {});
  SceneManager::AddToBuild("GamePlay", [&placed] {
    GameObject& go = GameObject::Create("Placed");
    go.AddComponent<Keeper>();
    placed = &go;
  });
  w.engine().LoadFirstScene();
  // Registers a persistent instance while Menu is loaded, so the one that GamePlay places later is
  // the newcomer.
  Keeper& first = Keeper::Instance();
  LoadNow(w, "GamePlay");
  ASSERT_TRUE(placed);
  // The load has only marked the placed object for destruction; it still exists here and is
  // removed by the next frame.
  EXPECT_TRUE(placed->IsDestroyPending());
  w.Step();
  EXPECT_FALSE(placed);
  EXPECT_EQ(&Keeper::Instance(), &first);
}

template <class T>
void SceneSingletonBelongsToItsScene() {
  World w;
  SceneManager::AddToBuild("Menu", [] {
    // Creation order matters: the first object's hook runs first and takes the registration, so
    // the second finds it occupied.
    GameObject::Create("First").AddComponent<T>();
    GameObject::Create("Second").AddComponent<T>();
  });
  SceneManager::AddToBuild("GamePlay", [] {});
  w.engine().LoadFirstScene();

  T* first = GameObject::Find("First")->GetComponent<T>();
  Ref<T> second(GameObject::Find("Second")->GetComponent<T>());
  EXPECT_EQ(T::Registered(), first);
  EXPECT_TRUE(second);  // left alive, unregistered
  EXPECT_FALSE(second->gameObject().IsDestroyPending());
  EXPECT_EQ(first->gameObject().membership(), Membership::Scene);

  LoadNow(w, "GamePlay");
  EXPECT_EQ(T::Registered(), nullptr);  // absent with no clean-up step anywhere

  // The accessor's object is an ordinary object of the current scene.
  Ref<T> made(T::Instance());
  // Unlike the persistent kinds, an object made by this accessor belongs to the current scene, so
  // the next load destroys it.
  EXPECT_EQ(made->gameObject().membership(), Membership::Scene);
  LoadNow(w, "Menu");
  EXPECT_FALSE(made);
  // Loading Menu again runs its build anew, and the fresh First can register because the earlier
  // instance is gone.
  EXPECT_EQ(T::Registered()->gameObject().name, "First");
}

TEST(Singletons, SceneSingletonRegistersTheFirstOfItsSceneAndReadsAbsentOnceTheSceneIsGone) {
  SceneSingletonBelongsToItsScene<Hub>();
  SceneSingletonBelongsToItsScene<ProHub>();
}

TEST(Singletons, AccessorNeverReturnsADestroyedInstanceAndFindsBeforeCreating) {
  World w;
  Ref<Hub> first(w.Create("First").AddComponent<Hub>());
  Hub& second = w.Create("Second").AddComponent<Hub>();
  EXPECT_EQ(&Hub::Instance(), first.get());

  engine::Object::Destroy(first->gameObject());
  w.Step();
  // With the registered instance destroyed, the accessor looks for a living one, finds the second
  // component and registers it. It creates an object only when that search finds nothing, as
  // happens below.
  EXPECT_EQ(&Hub::Instance(), &second);  // found, not created
  EXPECT_EQ(Hub::Registered(), &second);

  engine::Object::Destroy(second.gameObject());
  w.Step();
  Hub& made = Hub::Instance();
  EXPECT_EQ(made.gameObject().name, "Hub");

  Ref<Keeper> keeper(Keeper::Instance());
  engine::Object::Destroy(keeper->gameObject());
  w.Step();
  // A persistent instance can also be destroyed explicitly; the registration then reads null until
  // the accessor makes a replacement.
  EXPECT_EQ(Keeper::Registered(), nullptr);
  Keeper& again = Keeper::Instance();
  EXPECT_EQ(again.gameObject().name, "Keeper");
  EXPECT_EQ(Keeper::Registered(), &again);
}

TEST(Singletons, InternalVariantRegistersTheFirstAndKeepsTheRest) {
  World w;
  auto& first = w.Create().AddComponent<Inner>();
  auto& second = w.Create().AddComponent<Inner>();
  EXPECT_EQ(Inner::Registered(), &first);
  w.Step();
  EXPECT_FALSE(second.gameObject().IsDestroyPending());
  engine::Object::Destroy(first.gameObject());
  w.Step();
  // The survivor is not promoted: once the first is gone nothing is registered, although the
  // second component still lives.
  EXPECT_EQ(Inner::Registered(), nullptr);
}

TEST(Singletons, AccessorDuringASceneBuildRegistersTheObjectItCreates) {
  World w;
  Keeper* fromBuild = nullptr;
  // The accessor runs in the middle of the build, before the new component's own hook, so that
  // hook must not mistake its own object for a duplicate.
  SceneManager::AddToBuild("Menu", [&] { fromBuild = &Keeper::Instance(); });
  w.engine().LoadFirstScene();
  ASSERT_NE(fromBuild, nullptr);
  // Its hook ran after the build and kept it: it is the registered one, not a rejected newcomer.
  EXPECT_EQ(fromBuild->hookRuns, 1);
  EXPECT_FALSE(fromBuild->gameObject().IsDestroyPending());
  EXPECT_EQ(fromBuild->gameObject().membership(), Membership::Persistent);
  EXPECT_EQ(&Keeper::Instance(), fromBuild);
}

}  // namespace
