#include "game/hud/RideHud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualAxis.h"
#include "engine/ui/VirtualButton.h"
#include "framework/GameNames.h"
#include "game/scenes/TestDriveScene.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Hint = Vesk::RideHud::Hint;

namespace {

constexpr int kStepsPerSecond = 50;

/// The HUD of the test-drive scene, read as a rider reads it.
struct RideHudInTestDrive : ::testing::Test {
  World w;
  Vesk::RideHud* hud = nullptr;
  GameObject* bike = nullptr;

  RideHudInTestDrive() {
    Vesk::RegisterTestDriveScene();
    w.engine().LoadSceneNow(Vesk::Scenes::TestDrive);
    hud = FindObjectOfType<Vesk::RideHud>();
    bike = &FindObjectOfType<Vesk::HoverCarControl>()->gameObject();
  }
  static std::string Shown(const Ref<Text>& text) { return text->text; }
  // The number a readout starts with ("37 km/h", "1.5 m up").
  static float Number(const Ref<Text>& text) { return std::strtof(text->text.c_str(), nullptr); }
  Vesk::HelicopterController& Heli() const { return *bike->GetComponent<Vesk::HelicopterController>(); }
};

TEST_F(RideHudInTestDrive, ReadsTheRideAndSaysWhyTheStickWaitsOnTheGround) {
  ASSERT_NE(hud, nullptr);
  hud->refreshInterval = 0.0f;  // every frame, to compare with the bike of that frame
  StepPhysics(w, kStepsPerSecond);
  EXPECT_EQ(Shown(hud->modeText), "GROUND MODE");
  EXPECT_EQ(Shown(hud->speedText), "0");
  EXPECT_NEAR(Number(hud->heightText), 1.5f, 0.3f) << Shown(hud->heightText);
  EXPECT_FALSE(hud->engineGauge->activeSelf());
  EXPECT_FALSE(hud->hintPanel->activeSelf());

  w.input().SetAxis("Vertical", 1.0f);
  StepPhysics(w, kStepsPerSecond);
  w.input().SetAxis("Vertical", 0.0f);
  w.Step();
  const float kmh = bike->GetComponent<Rigidbody>()->velocity().magnitude() * 3.6f;
  EXPECT_GT(kmh, 20.0f);
  EXPECT_NEAR(Number(hud->speedText), kmh, 1.0f) << Shown(hud->speedText);

  // K in ground mode: the bike sinks onto the road, where only the engine force answers.
  w.input().Press(KeyCode::K);
  StepPhysics(w, 2 * kStepsPerSecond);
  EXPECT_EQ(Shown(hud->modeText), "FLIGHT MODE");
  EXPECT_TRUE(hud->engineGauge->activeSelf());
  EXPECT_EQ(Shown(hud->engineText), "0.0");
  EXPECT_EQ(hud->engineFill->sizeDelta.x, 0.0f);
  EXPECT_LT(Number(hud->heightText), 0.5f) << Shown(hud->heightText);
  EXPECT_EQ(hud->hint(), Hint::LiftOff);
  EXPECT_TRUE(hud->hintPanel->activeSelf());
  EXPECT_EQ(Shown(hud->hintText), "Hold Space to lift off");

  // Ten steps of Space: engine force 14, a third of the gauge; the hold mark sits at g / 40.
  w.input().Hold(KeyCode::Space);
  StepPhysics(w, 10);
  w.input().Release(KeyCode::Space);
  StepPhysics(w, 2 * kStepsPerSecond);
  EXPECT_EQ(Shown(hud->engineText), "14.0");
  EXPECT_NEAR(hud->engineFill->sizeDelta.x, 14.0f / hud->gaugeMax * hud->gaugeWidth, 0.5f);
  const float fade = 1.0f - bike->transform().position().y / Heli().EffectiveHeight;
  EXPECT_NEAR(hud->holdMark->anchoredPosition.x, 9.81f / fade / hud->gaugeMax * hud->gaugeWidth, 1.0f);
  EXPECT_GT(Number(hud->heightText), 3.0f) << Shown(hud->heightText);
  EXPECT_EQ(hud->hint(), Hint::None);
  EXPECT_FALSE(hud->hintPanel->activeSelf());

  // Back to ground mode: the gauge goes with the flight model.
  w.input().Press(KeyCode::K);
  w.Step(2);
  EXPECT_EQ(Shown(hud->modeText), "GROUND MODE");
  EXPECT_FALSE(hud->engineGauge->activeSelf());
}

// Each row puts the bike in a state and holds a key: the hint names why the key does nothing.
TEST_F(RideHudInTestDrive, HintsFollowTheModeThePoseAndTheKeyHeld) {
  struct Row {
    const char* what;
    bool flight;
    bool tipped;
    bool held;  // both driving models off, as at a passenger stop
    float worldHeight;
    KeyCode key;
    Hint hint;
  };
  const Row rows[] = {
      {"level in ground mode", false, false, false, 1.5f, KeyCode::None, Hint::None},
      {"Space in ground mode", false, false, false, 1.5f, KeyCode::Space, Hint::FlightKeys},
      {"C in ground mode", false, false, false, 1.5f, KeyCode::C, Hint::FlightKeys},
      {"E in ground mode", false, false, false, 1.5f, KeyCode::E, Hint::TurnKeys},
      {"on its back", false, true, false, 1.5f, KeyCode::None, Hint::Upright},
      {"flying mid-air", true, false, false, 40.0f, KeyCode::Space, Hint::None},
      {"Space near the top", true, false, false, 95.0f, KeyCode::Space, Hint::TopHeight},
      {"near the top, no Space", true, false, false, 95.0f, KeyCode::None, Hint::None},
      {"held, steering", false, false, true, 1.5f, KeyCode::W, Hint::Held},
      {"held, hands off", false, false, true, 1.5f, KeyCode::None, Hint::None},
  };
  auto* body = bike->GetComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* hover = bike->GetComponent<Vesk::HoverCarControl>();
  for (const Row& r : rows) {
    hover->SetEnabled(!r.held && !r.flight);
    Heli().SetEnabled(!r.held && r.flight);
    Heli().IsOnGround = false;
    bike->transform().SetPositionAndRotation({0.0f, r.worldHeight, 0.0f},
                                             Quaternion::Euler(0.0f, 0.0f, r.tipped ? 170.0f : 0.0f));
    Physics::SyncTransforms();
    if (r.key != KeyCode::None) w.input().Hold(r.key);
    w.Step(2);
    EXPECT_EQ(hud->hint(), r.hint) << r.what;
    EXPECT_EQ(hud->hintPanel->activeSelf(), r.hint != Hint::None) << r.what;
    if (r.hint != Hint::None) {
      EXPECT_EQ(Shown(hud->hintText), Vesk::RideHud::HintText(r.hint, false)) << r.what;
    }
    w.input().ReleaseAll();
  }
}

TEST_F(RideHudInTestDrive, PadsShowForTouchAndHideWhileKeysDrive) {
  auto* pads = hud->touchPads.get();
  ASSERT_NE(pads, nullptr);
  w.Step(2);
  EXPECT_TRUE(pads->activeSelf()) << "before any input: a phone has nothing else";
  w.input().Hold(KeyCode::W);
  w.Step(2);
  EXPECT_FALSE(pads->activeSelf());
  w.input().Release(KeyCode::W);
  w.Step(30);
  EXPECT_FALSE(pads->activeSelf()) << "hands off the keys: still a keyboard player";

  // A touch brings the pads back and the hint names the pad, not the key.
  w.input().Click({640.0f, 360.0f});
  w.Step(2);
  EXPECT_TRUE(pads->activeSelf());
  w.input().Press(KeyCode::K);
  w.Step();
  w.input().Click({640.0f, 360.0f});
  StepPhysics(w, 2 * kStepsPerSecond);
  ASSERT_EQ(hud->hint(), Hint::LiftOff);
  EXPECT_TRUE(pads->activeSelf());
  EXPECT_EQ(Shown(hud->hintText), "Hold Up to lift off");
}

// Under full throttle the speed changes every frame; the number on screen changes at most ten
// times a second, so it can be read and each new string is drawn only then.
TEST_F(RideHudInTestDrive, NumbersRefreshTenTimesASecondAtMost) {
  w.input().SetAxis("Vertical", 1.0f);
  std::string last = Shown(hud->speedText);
  int changes = 0;
  for (int frame = 0; frame < 64; ++frame) {
    w.Step();
    if (Shown(hud->speedText) != last) ++changes, last = Shown(hud->speedText);
  }
  EXPECT_GE(changes, 5);
  EXPECT_LE(changes, 11);
}

TEST_F(RideHudInTestDrive, ALostBikeReadsAsDashes) {
  GameObject::Destroy(*bike);
  w.Step(2);
  EXPECT_EQ(Shown(hud->modeText), "-");
  EXPECT_EQ(Shown(hud->speedText), "-");
  EXPECT_EQ(Shown(hud->heightText), "-");
  EXPECT_FALSE(hud->engineGauge->activeSelf());
  EXPECT_FALSE(hud->hintPanel->activeSelf());
}

// The longest line each text can show stays inside its rectangle: nothing runs off the panel.
TEST_F(RideHudInTestDrive, TheLongestLinesFitTheirRectangles) {
  if (!Font::Available()) GTEST_SKIP() << "no UI font";
  auto fits = [](const Ref<Text>& text, std::string_view line, float room) {
    const float width = Font::MeasureWidth(line, text->fontSize);
    const float box = text->GetComponent<RectTransform>()->sizeDelta.x - room;
    EXPECT_LE(width, box) << '"' << line << '"';
  };
  // Hint text fills its panel: keep a margin each side.
  for (int h = 1; h <= static_cast<int>(Hint::Held); ++h)
    for (bool touch : {false, true}) {
      const float panel = hud->hintPanel->GetComponent<RectTransform>()->sizeDelta.x;
      const float width = Font::MeasureWidth(Vesk::RideHud::HintText(static_cast<Hint>(h), touch),
                                             hud->hintText->fontSize);
      EXPECT_LE(width, panel - 24.0f) << Vesk::RideHud::HintText(static_cast<Hint>(h), touch);
    }
  fits(hud->modeText, "FLIGHT MODE", 0.0f);
  fits(hud->modeText, "GROUND MODE", 0.0f);
  fits(hud->speedText, "9999", 0.0f);
  fits(hud->heightText, "200+", 0.0f);
  fits(hud->engineText, "999.9", 0.0f);
  for (const char* unit : {"SpeedUnit", "HeightUnit", "EngineLabel"}) {
    const Text* label = nullptr;
    for (auto* t : FindObjectsOfType<Text>(true))
      if (t->gameObject().name == unit) label = t;
    ASSERT_NE(label, nullptr) << unit;
    EXPECT_LE(Font::MeasureWidth(label->text, label->fontSize), label->GetComponent<RectTransform>()->sizeDelta.x)
        << unit;
  }
}

// In either mode and on a wide, a 4:3 and a tall window, the readouts and the hint stay inside the
// window and off every pad and the switch button: a thumb on a pad never covers what it reads.
TEST_F(RideHudInTestDrive, StaysClearOfThePadsOnEveryWindowShape) {
  struct Size {
    int width, height;
  };
  for (bool flight : {false, true}) {
    if (flight) {
      w.input().Press(KeyCode::K);
      w.Step();
      w.input().Click({640.0f, 360.0f});  // a touch: the pads show
      StepPhysics(w, kStepsPerSecond);
    }
    hud->hintPanel->SetActive(true);
    for (Size size : {Size{1280, 720}, Size{800, 600}, Size{720, 1280}}) {
      UiSystem::Get().Layout(size.width, size.height);
      const Rect window(0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height));
      std::vector<const RectTransform*> controls;
      for (auto* pad : FindObjectsOfType<VirtualAxis>()) controls.push_back(pad->GetComponent<RectTransform>());
      for (auto* pad : FindObjectsOfType<VirtualButton>()) controls.push_back(pad->GetComponent<RectTransform>());
      for (auto* button : FindObjectsOfType<Button>()) controls.push_back(button->GetComponent<RectTransform>());
      ASSERT_GE(controls.size(), 5u);
      for (const RectTransform* part : {hud->readouts.get(), hud->hintPanel->GetComponent<RectTransform>()}) {
        const Rect r = part->screenRect();
        const std::string where = part->gameObject().name + (flight ? " in flight at " : " on the ground at ") +
                                  std::to_string(size.width) + "x" + std::to_string(size.height);
        EXPECT_TRUE(r.xMin() >= 0.0f && r.yMin() >= 0.0f && r.xMax() <= window.xMax() && r.yMax() <= window.yMax())
            << where;
        for (const RectTransform* c : controls) {
          ASSERT_GT(c->screenRect().width, 0.0f) << c->gameObject().name << " is not laid out";
          EXPECT_FALSE(r.Overlaps(c->screenRect())) << where << " covers " << c->gameObject().name;
        }
      }
    }
  }
}

}  // namespace
