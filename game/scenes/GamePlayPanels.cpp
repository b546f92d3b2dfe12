#include "game/scenes/GamePlayPanels.h"

#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameController.h"
#include "flow/LevelProgress.h"
#include "flow/WatchVideoAdHandler.h"
#include "framework/GameNames.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/FitText.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "presentation/GAListener.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The panels' whole look in one place: colours and type sizes.
namespace Look {
constexpr Color Night{0.05f, 0.07f, 0.13f, 1.0f};
constexpr Color Card{0.1f, 0.14f, 0.24f, 0.96f};
constexpr Color CardEdge{0.32f, 0.45f, 0.7f, 1.0f};
constexpr Color Dim{0.0f, 0.0f, 0.03f, 0.62f};
constexpr Color Glass{0.05f, 0.07f, 0.13f, 0.72f};
constexpr Color Accent{1.0f, 0.74f, 0.22f, 1.0f};
constexpr Color Secondary{0.25f, 0.42f, 0.72f, 1.0f};
constexpr Color Quiet{0.2f, 0.25f, 0.37f, 1.0f};
constexpr Color Danger{0.86f, 0.33f, 0.33f, 1.0f};
constexpr Color Success{0.3f, 0.76f, 0.46f, 1.0f};
constexpr Color Ink{0.08f, 0.08f, 0.12f, 1.0f};
constexpr Color Text{0.95f, 0.96f, 1.0f, 1.0f};
constexpr Color Muted{0.68f, 0.75f, 0.88f, 1.0f};
constexpr Color Gold{1.0f, 0.84f, 0.32f, 1.0f};
constexpr float Title = 52.0f;
constexpr float Heading = 38.0f;
constexpr float ButtonText = 30.0f;
constexpr float Body = 28.0f;
constexpr float Caption = 22.0f;
constexpr Vector2 ButtonSize{250.0f, 84.0f};
constexpr float Edge = 3.0f;
}  // namespace Look

enum class Style { Primary, Secondary, Quiet, Danger };

constexpr Vector2 kCentre{640.0f, 360.0f};

/// Shows the new coin total of a won level. The total is written just after the
/// panel shows, so this sits on the always-active canvas and reads it while the panel is up.
class CoinsLine final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> total;

  void LateUpdate() override {
    const engine::GameObject* shown = panel.get();
    if (!shown || !shown->activeInHierarchy()) return;
    const int cash = engine::Store::GetInt(Keys::TotalCash);
    if (cash == m_shown) return;
    m_shown = cash;
    if (engine::Text* t = total.get()) t->text = "Total " + std::to_string(cash) + " coins";
  }

 private:
  int m_shown = -1;
};

/// The loading bar follows the load the controller started.
class LoadingBar final : public engine::Behaviour {
 public:
  engine::Ref<GameController> controller;
  engine::Ref<engine::RectTransform> fill;

  void OnEnable() override { Update(); }
  void Update() override {
    const GameController* c = controller.get();
    if (engine::RectTransform* f = fill.get()) f->anchorMax.x = c ? c->LoadProgress() : 0.0f;
  }
};

engine::ColorBlock Tints() {
  // At rest a little below full brightness, so a hover visibly lights the button up.
  engine::ColorBlock c;
  c.normalColor = Color{0.86f, 0.86f, 0.86f, 1.0f};
  c.highlightedColor = Color::White();
  c.pressedColor = Color{0.6f, 0.6f, 0.6f, 1.0f};
  c.disabledColor = Color{0.5f, 0.5f, 0.5f, 0.5f};
  return c;
}

/// A label on a fixed-size layout, kept inside it on `maxLines` lines (0: its text is short and
/// fixed by the code, like a countdown, and is not refitted).
engine::Text& Label(Transform& parent, const std::string& name, const std::string& text, const Kit::Layout& layout,
                    float size, Color color = Look::Text, int maxLines = 1) {
  auto& label = Kit::Label({.name = name, .parent = &parent, .text = text, .layout = layout, .fontSize = size,
                            .color = color});
  if (maxLines > 0) Ui::KeepInside(label, layout.size, size, maxLines);
  return label;
}

/// A label filling a parent of `parentSize`, `margin` smaller, kept inside what is left.
engine::Text& FillLabel(Transform& parent, const std::string& name, const std::string& text, Vector2 parentSize,
                        Vector2 margin, float size, Color color = Look::Text, int maxLines = 1) {
  auto& label = Kit::Label({.name = name,
                            .parent = &parent,
                            .text = text,
                            .layout = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, -margin},
                            .fontSize = size,
                            .color = color});
  Ui::KeepInside(label, parentSize - margin, size, maxLines);
  return label;
}

engine::Button& Button(Transform& parent, const std::string& name, const std::string& caption, Vector2 centre,
                       Style style, Vector2 size = Look::ButtonSize) {
  Color face = Look::Accent;
  Color ink = Look::Ink;
  if (style == Style::Secondary) face = Look::Secondary;
  if (style == Style::Quiet) face = Look::Quiet;
  if (style == Style::Danger) face = Look::Danger;
  if (style != Style::Primary) ink = Look::Text;
  auto& button = Kit::Button({.name = name, .parent = &parent, .layout = Kit::Layout::Centred(centre, size),
                              .color = face});
  button.colors = Tints();
  FillLabel(button.transform(), name + "Label", caption, size, {24.0f, 12.0f}, Look::ButtonText, ink);
  return button;
}

/// A full-window layer: with a backdrop it takes every press, so only its own buttons answer.
GameObject& Layer(Transform& canvas, const std::string& name, bool backdrop, Color color = Look::Dim) {
  auto& layer = Kit::Panel({.name = name,
                            .parent = &canvas,
                            .layout = Kit::Layout::Fill(),
                            .color = backdrop ? std::optional<Color>(color) : std::nullopt});
  layer.SetActive(false);
  return layer;
}

/// The 1280x720 reference rectangle centred in the window: every layout below starts here.
Transform& Screen(GameObject& layer) {
  return Kit::Panel({.name = layer.name + "Screen",
                     .parent = &layer.transform(),
                     .layout = Kit::Layout::At({0.5f, 0.5f}, {}, engine::Canvas::kReferenceResolution)})
      .transform();
}

/// A card with a lighter edge centred on the screen; children go on the card, measured from its
/// bottom-left corner.
Transform& Card(Transform& screen, const std::string& name, Vector2 size, Vector2 centre = kCentre,
                Color edge = Look::CardEdge) {
  auto& card = Kit::Panel({.name = name, .parent = &screen, .layout = Kit::Layout::Centred(centre, size), .color = edge});
  Kit::Panel({.name = name + "Face",
              .parent = &card.transform(),
              .layout = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {-2.0f * Look::Edge, -2.0f * Look::Edge}},
              .color = Look::Card});
  return card.transform();
}

Kit::Layout Line(Vector2 card, float y, float height) {
  return Kit::Layout::Centred({card.x * 0.5f, y}, {card.x - 60.0f, height});
}

void Hud(GamePlayPanels& p, Transform& canvas) {
  auto& hud = Layer(canvas, "GamePlayPanel", false);
  Transform& h = hud.transform();
  // Along the window's top edge, whatever its shape: the countdown in the middle, the objective
  // on the left, the pause button in the right corner.
  auto& timer = Kit::Panel({.name = "Countdown",
                            .parent = &h,
                            .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -16.0f}, {220.0f, 64.0f}),
                            .color = Look::Glass,
                            .raycastTarget = false});
  p.countdown = &Label(timer.transform(), "TimerText", "", Kit::Layout::Centred({110.0f, 32.0f}, {220.0f, 64.0f}),
                       Look::Heading, Look::Gold, 0);
  auto& objective = Kit::Panel({.name = "Objective",
                                .parent = &h,
                                .layout = Kit::Layout::At({0.0f, 1.0f}, {16.0f, -16.0f}, {440.0f, 84.0f}),
                                .color = Look::Glass,
                                .raycastTarget = false});
  p.hudObjective = &FillLabel(objective.transform(), "ObjectiveText", "", {440.0f, 84.0f}, {24.0f, 12.0f},
                              Look::Caption, Look::Text, 3);
  p.hudObjective->alignment = engine::TextAnchor::MiddleLeft;
  auto& pause = Kit::Button({.name = "Pause",
                             .parent = &h,
                             .layout = Kit::Layout::At({1.0f, 1.0f}, {-16.0f, -16.0f}, {88.0f, 88.0f}),
                             .color = Look::Quiet});
  pause.colors = Tints();
  // Two bars drawn as images: no glyph needed.
  for (float x : {-13.0f, 13.0f})
    Kit::Panel({.name = "PauseBar",
                .parent = &pause.transform(),
                .layout = Kit::Layout::At({0.5f, 0.5f}, {x, 0.0f}, {14.0f, 44.0f}),
                .color = Look::Text,
                .raycastTarget = false});
  p.hud = &hud;
  p.pauseButton = &pause;
}

void Briefing(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "LevelDescription", true);
  constexpr Vector2 size{780.0f, 440.0f};
  Transform& card = Card(Screen(layer), "BriefingCard", size);
  p.briefingTitle = &Label(card, "BriefingTitle", "Level " + std::to_string(LevelProgress::CurrentLevel()),
                           Line(size, 370.0f, 70.0f), Look::Title, Look::Gold);
  p.objective = &Label(card, "BriefingObjective", "", Line(size, 235.0f, 170.0f), Look::Body, Look::Text, 4);
  p.ok = &Button(card, "OK", "OK", {size.x * 0.5f, 70.0f}, Style::Primary, {280.0f, 84.0f});
  p.briefing = &layer;
}

void Pause(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "PausePanel", true);
  constexpr Vector2 size{520.0f, 480.0f};
  Transform& card = Card(Screen(layer), "PauseCard", size);
  Label(card, "PauseTitle", "Paused", Line(size, 415.0f, 70.0f), Look::Title);
  const Vector2 wide{360.0f, 84.0f};
  p.resume = &Button(card, "Resume", "Resume", {size.x * 0.5f, 300.0f}, Style::Primary, wide);
  p.pauseRestart = &Button(card, "Restart", "Restart", {size.x * 0.5f, 195.0f}, Style::Secondary, wide);
  p.pauseHome = &Button(card, "Home", "Main menu", {size.x * 0.5f, 90.0f}, Style::Quiet, wide);
  p.pause = &layer;
}

void Complete(GamePlayPanels& p, Transform& canvas, GameObject& canvasObject) {
  auto& layer = Layer(canvas, "LevelComplete", true);
  constexpr Vector2 size{860.0f, 460.0f};
  Transform& card = Card(Screen(layer), "CompleteCard", size, kCentre, Look::Success);
  Label(card, "CompleteTitle", "Level " + std::to_string(LevelProgress::CurrentLevel()) + " complete!",
        Line(size, 385.0f, 70.0f), Look::Title, Look::Success);
  p.coins = &Label(card, "CoinsPaid", "+" + std::to_string(GameController::kLevelReward) + " coins", Line(size, 290.0f, 60.0f), Look::Heading, Look::Gold);
  p.total = &Label(card, "CoinsTotal", "", Line(size, 225.0f, 40.0f), Look::Caption + 4.0f, Look::Muted);
  auto& coins = canvasObject.AddComponent<CoinsLine>();
  coins.panel = &layer;
  coins.total = p.total;
  p.completeHome = &Button(card, "Home", "Main menu", {160.0f, 80.0f}, Style::Quiet);
  p.completeRestart = &Button(card, "Restart", "Replay", {430.0f, 80.0f}, Style::Secondary);
  p.next = &Button(card, "Next", "Next level", {700.0f, 80.0f}, Style::Primary);
  p.complete = &layer;
}

void Failed(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "LevelFailed", true);
  constexpr Vector2 size{640.0f, 400.0f};
  Transform& card = Card(Screen(layer), "FailedCard", size, kCentre, Look::Danger);
  Label(card, "FailedTitle", "Time's up", Line(size, 325.0f, 70.0f), Look::Title, Look::Danger);
  Label(card, "FailedText", "The fare got away. Try the level again?", Line(size, 235.0f, 70.0f), Look::Body,
        Look::Muted, 2);
  p.failedHome = &Button(card, "Home", "Main menu", {175.0f, 85.0f}, Style::Quiet);
  p.failedRestart = &Button(card, "Restart", "Try again", {465.0f, 85.0f}, Style::Primary);
  p.failed = &layer;
}

void Rate(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "RateUsPanel", true);
  constexpr Vector2 size{620.0f, 330.0f};
  Transform& card = Card(Screen(layer), "RateCard", size, kCentre, Look::Gold);
  Label(card, "RateTitle", "Enjoying Skyfare?", Line(size, 265.0f, 64.0f), Look::Heading, Look::Gold);
  Label(card, "RateText", "A rating in the store helps other riders find us.", Line(size, 185.0f, 70.0f),
        Look::Body, Look::Text, 2);
  p.rateLater = &Button(card, "Later", "Later", {165.0f, 75.0f}, Style::Quiet);
  p.rateYes = &Button(card, "RateYes", "Rate now", {455.0f, 75.0f}, Style::Primary);
  p.rate = &layer;
}

void Prompt(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "WatchVideoPrompt", true);
  constexpr Vector2 size{680.0f, 380.0f};
  Transform& card = Card(Screen(layer), "PromptCard", size, kCentre, Look::Accent);
  auto& handler = layer.AddComponent<WatchVideoAdHandler>();
  handler.TitleText = &Label(card, "PromptTitle", "", Line(size, 310.0f, 70.0f), Look::Title, Look::Accent);
  handler.RewardforText = &Label(card, "PromptReward", "", Line(size, 215.0f, 80.0f), Look::Body, Look::Text, 2);
  // The dialog binds both buttons itself each time it opens.
  handler.Cancel = p.cancel = &Button(card, "Cancel", "No thanks", {190.0f, 80.0f}, Style::Quiet);
  handler.WatchVideo = p.watch = &Button(card, "WatchVideo", "Watch video", {490.0f, 80.0f}, Style::Primary);
  p.prompt = &layer;
}

void Loading(GamePlayPanels& p, Transform& canvas, GameController& controller) {
  auto& layer = Layer(canvas, "LoadingPanel", true, Look::Night);
  Transform& screen = Screen(layer);
  Label(screen, "LoadingTitle", "Loading", Kit::Layout::Centred({640.0f, 400.0f}, {800.0f, 70.0f}), Look::Title);
  auto& track = Kit::Panel({.name = "LoadingBar",
                            .parent = &screen,
                            .layout = Kit::Layout::Centred({640.0f, 320.0f}, {640.0f, 24.0f}),
                            .color = Look::Quiet});
  auto& fill = Kit::Panel({.name = "LoadingFill",
                           .parent = &track.transform(),
                           .layout = {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {}, {}},
                           .color = Look::Accent});
  auto& bar = layer.AddComponent<LoadingBar>();
  bar.controller = &controller;
  bar.fill = fill.GetComponent<engine::RectTransform>();
  p.loadingFill = bar.fill;
  p.loading = &layer;
}

void RoutePanels(GamePlayPanels& p, Transform& canvas, const GamePlayPanelsDef& def) {
  BikeCheckPointsManager* route = def.route;
  // Neither takes a press: they show over play.
  auto toast = [&canvas](const std::string& name, float fromTop, Vector2 size) -> GameObject& {
    auto& go = Kit::Panel({.name = name,
                           .parent = &canvas,
                           .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -fromTop}, size),
                           .color = Look::Glass,
                           .raycastTarget = false});
    go.SetActive(false);
    return go;
  };
  // Below the HUD's top row.
  auto& thanks = toast("AppreciationPanel", 220.0f, {560.0f, 96.0f});
  FillLabel(thanks.transform(), "AppreciationText", "Thanks for the ride! Five stars.", {560.0f, 96.0f},
            {30.0f, 16.0f}, Look::Heading, Look::Gold);
  auto& tutorial = toast("TutorialListPanel", 124.0f, {700.0f, 64.0f});
  engine::Ref<GameObject>* items[] = {&route->Item1, &route->Item2, &route->Item3};
  for (std::size_t i = 0; i < def.tutorial.size(); ++i) {
    auto& item = Kit::Panel({.name = "Item" + std::to_string(i + 1), .parent = &tutorial.transform()});
    FillLabel(item.transform(), item.name + "Text", std::to_string(i + 1) + ". " + def.tutorial[i],
              {700.0f, 64.0f}, {30.0f, 10.0f}, Look::Body);
    item.SetActive(false);
    *items[i] = &item;
  }
  route->AppreciationPanel = &thanks;
  route->TutorialListPanel = &tutorial;
  p.appreciation = &thanks;
  p.tutorial = &tutorial;
}

}  // namespace

GamePlayPanels BuildGamePlayPanels(GameController& gc, const GamePlayPanelsDef& def) {
  GamePlayPanels p;
  engine::Canvas& canvasComponent = Kit::Canvas({.name = "GamePlayPanels", .sortingOrder = def.sortingOrder});
  GameObject& canvasObject = canvasComponent.gameObject();
  Transform& canvas = canvasObject.transform();
  p.canvas = &canvasObject;
  GAListener& ga = def.analytics ? *def.analytics : canvasObject.AddComponent<GAListener>();

  // Sibling order is draw order: play's layers first, the modal ones above them, loading on top.
  Hud(p, canvas);
  if (def.route) RoutePanels(p, canvas, def);
  Briefing(p, canvas);
  Pause(p, canvas);
  Complete(p, canvas, canvasObject);
  Failed(p, canvas);
  Rate(p, canvas);
  Prompt(p, canvas);
  Loading(p, canvas, gc);
  canvasObject.AddComponent<Ui::FitTextsUnder>().Collect();

  gc.GamePlayPanel = p.hud;
  gc.PausePanel = p.pause;
  gc.levelDescriptionPanel = p.briefing;
  gc.levelCompletePanel = p.complete;
  gc.levelFailedPanel = p.failed;
  gc.loadingPanel = p.loading;
  gc.RateUSPanel = p.rate;
  gc.videoADHandler = p.prompt->GetComponent<WatchVideoAdHandler>();
  gc.NextButton = &p.next->gameObject();
  gc.levelController.levelDiscriptionText = p.objective;
  gc.levelController.TimerText = p.countdown;
  gc.hudObjectiveText = p.hudObjective;

  const auto bind = [&gc](engine::Button& b, void (GameController::*op)()) {
    b.onClick.AddPersistentListener(engine::Action::Bind(&gc, op));
  };
  bind(*p.pauseButton, &GameController::OnClickPause);
  bind(*p.ok, &GameController::OnClickOK);
  bind(*p.resume, &GameController::OnClickResume);
  ga.BindTo(*p.resume, &GAListener::PauseResume_BtnClick);
  bind(*p.pauseRestart, &GameController::OnClickRestart);
  ga.BindTo(*p.pauseRestart, &GAListener::PauseRestart_BtnClick);
  bind(*p.pauseHome, &GameController::OnClickHome);
  ga.BindTo(*p.pauseHome, &GAListener::PauseMainMenu_BtnClick);
  bind(*p.next, &GameController::OnClickNext);
  ga.BindTo(*p.next, &GAListener::LevelCompleteNext_BtnClick);
  bind(*p.completeRestart, &GameController::OnClickRestart);
  ga.BindTo(*p.completeRestart, &GAListener::LevelCompleteRestart_BtnClick);
  bind(*p.completeHome, &GameController::OnClickHome);
  ga.BindTo(*p.completeHome, &GAListener::LevelCompleteMainMenu_BtnClick);
  bind(*p.failedRestart, &GameController::OnClickRestart);
  ga.BindTo(*p.failedRestart, &GAListener::LevelFailedRestart_BtnClick);
  bind(*p.failedHome, &GameController::OnClickHome);
  ga.BindTo(*p.failedHome, &GAListener::LevelFailedMainMenu_BtnClick);
  // Rating opens the store page and then closes the request, as Later does.
  bind(*p.rateYes, &GameController::OnClickYesRateUS);
  bind(*p.rateYes, &GameController::OnClickCloseRateUS);
  bind(*p.rateLater, &GameController::OnClickCloseRateUS);
  return p;
}

}  // namespace Vesk
