/*
 * Checks scene loading, object lifetime, template copying and transform parenting in a World that
 * is stepped by hand. Scene loads and Destroy take effect at the end of a frame, so the tests look
 * once before w.Step() and once after it. Ref is the tool for watching an object go: it can be
 * asked about a destroyed object, where a plain reference would dangle.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/World.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using skyfare::test::World;

namespace {

struct SceneWatcher : engine::Behaviour {
  // Static, so the entries outlive the components that wrote them, including those from OnDestroy.
  // A test must clear it before use.
  static inline std::vector<std::string> seen;
  void Awake() override { seen.push_back(name + " awake in " + SceneManager::GetActiveScene().name); }
  void OnDestroy() override { seen.push_back(name + " destroyed in " + SceneManager::GetActiveScene().name); }
};

void BuildWith(const char* objectName) {
  GameObject& go = GameObject::Create(objectName);
  go.AddComponent<SceneWatcher>().name = objectName;
}

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  World w;
  SceneWatcher::seen.clear();
  SceneManager::AddToBuild("Consent", [] { BuildWith("consent-object"); });
  SceneManager::AddToBuild("GamePlay", [] { BuildWith("gameplay-object"); });
  // Opens the scene added first, build index 0, so Consent is active here and GamePlay has index
  // 1.
  w.engine().LoadFirstScene();
  GameObject& keeper = w.Create("Keeper");
  engine::Object::DontDestroyOnLoad(keeper);
  // Taken before the load, so that it can be seen to turn absent once the old scene is gone.
  Ref<GameObject> sceneObject(GameObject::Find("consent-object"));
  ASSERT_TRUE(sceneObject);

  SceneManager::LoadScene("gameplay");  // case-insensitive
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Consent");
  w.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(sceneObject);
  EXPECT_EQ(GameObject::Find("Keeper"), &keeper);
  // The order matters: the old object is destroyed while Consent is still the active scene, and
  // the new one wakes after GamePlay has become active.
  EXPECT_EQ(SceneWatcher::seen,
            (std::vector<std::string>{"consent-object awake in Consent", "consent-object destroyed in Consent",
                                      "gameplay-object awake in GamePlay"}));

  // An unknown name leaves the current scene in place and logs one line.
  SceneManager::LoadScene("Nowhere");
  w.Step();
  EXPECT_EQ(w.CountLogs("Scene 'Nowhere' is not in the build list"), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
}

TEST(Scenes, AsyncLoadReportsProgressAndReplacesTheSceneWhenDone) {
  World w;
  SceneManager::AddToBuild("Menu", [] { GameObject::Create("menu"); });
  SceneManager::AddToBuild("GamePlay", [] { GameObject::Create("level"); });
  w.engine().LoadFirstScene();
  auto op = SceneManager::LoadSceneAsync(1);
  float last = op->progress;
  int frames = 0;
  // The limit of 100 frames turns a load that never finishes into a failed check instead of a
  // hang.
  while (!op->isDone && frames < 100) {
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    w.Step();
    EXPECT_GE(op->progress, last);
    last = op->progress;
    ++frames;
  }
  EXPECT_TRUE(op->isDone);
  // The load must spread over several frames, with the old scene active until it is done.
  EXPECT_GT(frames, 1);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_NE(GameObject::Find("level"), nullptr);
  EXPECT_EQ(GameObject::Find("menu"), nullptr);
}

TEST(Scenes, RefToADestroyedObjectReadsAbsentFromTheEndOfTheFrame) {
  World w;
  GameObject& go = w.Create("Gone");
  auto& rec = go.AddComponent<skyfare::test::Recorder>();
  Ref<GameObject> ref(go);
  Ref<skyfare::test::Recorder> recRef(rec);
  engine::Object::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  w.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(ref.get(), nullptr);
  // Using an absent Ref throws and names the type, so a stale reference shows up as an error and
  // not as a read of freed memory.
  try {
    (void)recRef->enabled();
    FAIL() << "an absent Ref must throw";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Ref<Recorder> is absent"), std::string::npos) << e.what();
  }
}

// Holds the three things a copy must treat differently: a Ref into the copied tree, a Ref out of
// it, and a plain value.
struct Pointer : engine::Behaviour {
  Ref<GameObject> target;
  Ref<engine::Transform> outside;
  int value = 0;
};

TEST(Scenes, InstantiateCopiesTheTreeAndRemapsRefsInsideIt) {
  World w;
  GameObject& outside = w.Create("Outside");
  GameObject& prefab = GameObject::CreateTemplate("Bike");
  // A child created under a template belongs to the template too, which is why Find does not see
  // it below.
  GameObject& seat = GameObject::Create("Seat", &prefab.transform());
  seat.transform().SetLocalPosition({0, 1, 0});
  auto& p = prefab.AddComponent<Pointer>();
  p.target = &seat;
  p.outside = &outside.transform();
  p.value = 7;
  // Templates never run and are never found.
  EXPECT_EQ(engine::FindObjectOfType<Pointer>(true), nullptr);
  EXPECT_EQ(GameObject::Find("Seat"), nullptr);

  GameObject& copy = engine::Object::Instantiate(prefab, engine::Vector3(5, 0, 0), engine::Quaternion::Identity());
  auto* cp = copy.GetComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->value, 7);
  ASSERT_TRUE(cp->target);
  // The inner Ref must point at the copy's own seat, a child of the copy, while the outer one
  // keeps its target.
  EXPECT_NE(cp->target.get(), &seat);
  EXPECT_EQ(&cp->target->transform().parent()->gameObject(), &copy);
  EXPECT_EQ(cp->outside.get(), &outside.transform());
  // The seat's local (0, 1, 0) under a copy placed at (5, 0, 0) gives the world position (5, 1,
  // 0).
  EXPECT_FLOAT_EQ(cp->target->transform().position().y, 1.0f);
  EXPECT_FLOAT_EQ(cp->target->transform().position().x, 5.0f);
  EXPECT_EQ(engine::FindObjectOfType<Pointer>(), cp);
  EXPECT_TRUE(cp->isActiveAndEnabled());
}

TEST(Scenes, TransformParentingKeepsOrDropsTheWorldPose) {
  World w;
  GameObject& parent = w.Create("P");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  GameObject& child = w.Create("C");
  child.transform().SetPosition({10, 0, 5});
  child.transform().SetParent(&parent.transform(), true);
  EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);
  // The child lies 5 along world z from the parent. The parent's 90 degree yaw turns its own +z to
  // world +x, so world +z is its -x: local (-5, 0, 0).
  EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-4f);
  child.transform().SetParent(nullptr);
  // With false the local numbers are kept and read anew under the parent: the 5 along z now counts
  // along world x, and 10 + 5 = 15.
  child.transform().SetParent(&parent.transform(), false);
  EXPECT_NEAR(child.transform().position().x, 15.0f, 1e-4f);  // local (0,0,5) turned to +x
  EXPECT_EQ(parent.transform().childCount(), 1);
  EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
  // The target is offset from the child's own world position, so the expected forward is world +z
  // whatever the parent's rotation.
  child.transform().LookAt(child.transform().position() + engine::Vector3(0, 0, 100));
  EXPECT_NEAR(child.transform().forward().z, 1.0f, 1e-3f);
  // The child is already below the parent, so this would close a loop in the tree; it is refused
  // by an exception.
  EXPECT_THROW(parent.transform().SetParent(&child.transform()), std::invalid_argument);
}

}  // namespace
