#include "game/ui/FocusNavigator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Delegate.h"
#include "game/ui/Theme.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using engine::Button;
using engine::KeyCode;
using skyfare::test::MakeButton;
using skyfare::test::MakeCanvas;
using skyfare::test::World;
using Vesk::Ui::FocusNavigator;

namespace {

// A 2x2 grid of buttons, a back button under it, and a modal with two buttons over a backdrop,
// hidden; every press is counted by name.
struct Screens {
  World w;
  std::map<std::string, int> presses;
  FocusNavigator* nav = nullptr;
  Button* back = nullptr;
  Button* stay = nullptr;
  engine::GameObject* modal = nullptr;

  Screens() {
    auto& canvas = MakeCanvas();
    for (const auto& [name, x, y] : {std::tuple{"TopLeft", 400.0f, 500.0f},
                                     {"TopRight", 880.0f, 500.0f},
                                     {"BottomLeft", 400.0f, 300.0f},
                                     {"BottomRight", 880.0f, 300.0f},
                                     {"Back", 560.0f, 100.0f}})
      Add(MakeButton(name, canvas.transform(), {x, y}));
    back = Find("Back");
    auto& top = MakeCanvas("Modal", 5);
    modal = &Vesk::Ui::Backdrop(top.transform(), "ModalBackdrop");
    stay = &MakeButton("Stay", modal->transform(), {800, 360});
    Add(*stay);
    Add(MakeButton("Leave", modal->transform(), {480, 360}));
    modal->SetActive(false);
    nav = &Vesk::Ui::AddFocusNavigator();
    nav->backButtons.emplace_back(back);
    w.Step();
  }
  void Add(Button& b) {
    const std::string name = b.gameObject().name;
    b.onClick.AddListener([this, name] { ++presses[name]; });
  }
  Button* Find(const std::string& name) {
    auto* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  std::string Focused() const { return nav->focused() ? nav->focused()->gameObject().name : "none"; }
  // Down for one frame, then a frame up, so the next tap is a new press.
  void Tap(KeyCode key) {
    w.input().Press(key);
    w.Step(2);
  }
  void Push(const char* axis, float value) {
    w.input().SetAxis(axis, value);
    w.Step();
    w.input().SetAxis(axis, 0.0f);
    w.Step();
  }
};

TEST(FocusNavigator, FirstKeyShowsTheRingOnTheTopLeftThenArrowsWalkTheGrid) {
  Screens s;
  EXPECT_EQ(s.Focused(), "none");
  EXPECT_FALSE(s.nav->ring->activeSelf());
  s.Tap(KeyCode::Return);  // shows the ring only: nothing is pressed blind
  EXPECT_EQ(s.Focused(), "TopLeft");
  EXPECT_TRUE(s.presses.empty());
  EXPECT_TRUE(s.nav->ring->activeSelf());

  struct Step {
    const char* axis;
    float value;
    const char* lands;
  };
  const Step steps[] = {
      {"Horizontal", 1.0f, "TopRight"},   {"Horizontal", 1.0f, "TopRight"},  // nothing further right
      {"Vertical", -1.0f, "BottomRight"}, {"Vertical", -1.0f, "Back"},  // down reaches the off-line button
      {"Vertical", 1.0f, "BottomLeft"},   {"Horizontal", -1.0f, "BottomLeft"},
  };
  for (const Step& st : steps) {
    s.Push(st.axis, st.value);
    EXPECT_EQ(s.Focused(), st.lands) << st.axis << " " << st.value;
  }
  s.Tap(KeyCode::Return);
  s.Tap(KeyCode::Space);  // the pad's A
  EXPECT_EQ(s.presses["BottomLeft"], 2);
  EXPECT_EQ(s.presses.size(), 1u);
}

TEST(FocusNavigator, AHeldStickRepeatsAfterAPause) {
  Screens s;
  s.Tap(KeyCode::Return);
  s.w.input().SetAxis("Vertical", -1.0f);
  s.w.Step();
  EXPECT_EQ(s.Focused(), "BottomLeft");
  s.w.StepSeconds(FocusNavigator::kFirstRepeat - 0.1f);
  EXPECT_EQ(s.Focused(), "BottomLeft");
  s.w.StepSeconds(0.2f);
  EXPECT_EQ(s.Focused(), "Back");
}

TEST(FocusNavigator, AModalTakesTheRingAndHidesWhatLiesBeneath) {
  Screens s;
  s.nav->preferred.emplace_back(s.stay);
  s.Tap(KeyCode::Return);
  s.modal->SetActive(true);
  s.w.Step();
  EXPECT_EQ(s.Focused(), "Stay");  // the preferred entry, though "Leave" is further left
  s.Push("Vertical", -1.0f);       // the grid's buttons lie under the backdrop
  EXPECT_EQ(s.Focused(), "Stay");
  s.Push("Horizontal", -1.0f);
  EXPECT_EQ(s.Focused(), "Leave");
  s.Tap(KeyCode::Escape);  // the back button is covered too
  EXPECT_EQ(s.presses["Back"], 0);
  s.modal->SetActive(false);
  s.w.Step();
  EXPECT_EQ(s.Focused(), "TopLeft");
}

TEST(FocusNavigator, BackKeyPressesTheBackButtonUnlessABlockerWasUp) {
  Screens s;
  s.Tap(KeyCode::Escape);
  EXPECT_EQ(s.presses["Back"], 1);

  // A dialog the screen's own back handling closes this frame must not also take the screen back.
  auto& dialog = s.w.Create("Dialog");
  s.nav->blockers.emplace_back(&dialog);
  s.w.Step();
  dialog.SetActive(false);
  s.Tap(KeyCode::Escape);
  EXPECT_EQ(s.presses["Back"], 1);
  s.Tap(KeyCode::Escape);
  EXPECT_EQ(s.presses["Back"], 2);
}

TEST(FocusNavigator, SkippedAndDisabledButtonsAreNeverFocusedAndThePointerHidesTheRing) {
  Screens s;
  s.nav->skip.emplace_back(s.Find("TopLeft"));
  s.Find("TopRight")->interactable = false;
  s.Tap(KeyCode::Return);
  EXPECT_EQ(s.Focused(), "BottomLeft");
  s.Push("Horizontal", 1.0f);
  EXPECT_EQ(s.Focused(), "BottomRight");
  s.Push("Vertical", 1.0f);
  EXPECT_EQ(s.Focused(), "BottomRight");

  s.w.input().SetPointer({100.0f, 100.0f});
  s.w.Step();
  EXPECT_EQ(s.Focused(), "none");
  EXPECT_FALSE(s.nav->ring->activeSelf());
}

}  // namespace
