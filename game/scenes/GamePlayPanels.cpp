/*
 * Builds the gameplay panels as hidden layers on one canvas, keeps references to their parts in a
 * GamePlayPanels, and connects them to the GameController, the route and the analytics listener.
 * One builder function per panel fills its own fields of the struct. BuildGamePlayPanels calls
 * them in draw order and then reads those fields to set the controller's members and bind the
 * buttons, so a builder has to run before the wiring that uses it. Two small behaviours go on
 * working during play by polling: one for the coin total, one for the load progress.
 */
#include "game/scenes/GamePlayPanels.h"

#include <optional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Store.h"
#include "engine/render/Font.h"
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
#include "game/ui/FocusNavigator.h"
#include "game/ui/Theme.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/SavedProgress.h"
#include "presentation/GAListener.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace Palette = Ui::Palette;
namespace Type = Ui::Type;
using Ui::Style;

// Over play the HUD's boxes are see-through, so the city stays in view.
constexpr Color kGlass{0.05f, 0.07f, 0.13f, 0.72f};
// The complete, failed, rating and prompt cards space their button centres for this width of 250,
// so a change here means moving those centres too.
constexpr Vector2 kButtonSize{250.0f, 84.0f};
// The middle of the 1280x720 reference in which wide positions are given.
constexpr Vector2 kCentre{640.0f, 360.0f};

/// Shows the new coin total of a won level. The total is written just after the
/// panel shows, so this sits on the always-active canvas and reads it while the panel is up.
class CoinsLine final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> total;

  // Polls while the panel is visible and leaves early when the number is unchanged, so the string
  // is not rebuilt every frame. A total written after the panel appeared is picked up on a later
  // pass.
  void LateUpdate() override {
    const engine::GameObject* shown = panel.get();
    if (!shown || !shown->activeInHierarchy()) return;
    const int cash = SavedProgress::TotalCash();
    if (cash == m_shown) return;
    m_shown = cash;
    if (engine::Text* t = total.get()) t->text = "Total " + std::to_string(cash) + " coins";
  }

 private:
  // Starts at -1 so that a total of 0 still counts as a change and gets written the first time.
  int m_shown = -1;
};

/// The loading bar follows the load the controller started.
class LoadingBar final : public engine::Behaviour {
 public:
  engine::Ref<GameController> controller;
  engine::Ref<engine::RectTransform> fill;

  // Sets the width as soon as the panel is shown, so the bar does not appear for a moment with the
  // width of an earlier load.
  void OnEnable() override { Update(); }
  void Update() override {
    const GameController* c = controller.get();
    // The right anchor is a fraction of the track: a progress of 0.25 fills a quarter of it, 160
    // of the wide track's 640 units. Without a controller the bar stays empty.
    if (engine::RectTransform* f = fill.get()) f->anchorMax.x = c ? c->LoadProgress() : 0.0f;
  }
};

/// A label others write at run time, or one of several lines: wrapped and shrunk to stay inside
/// its fixed-size layout on at most `maxLines` lines.
engine::Text& TextBox(Transform& parent, const std::string& name, const Ui::Place& place, float size,
                      Color color = Palette::Text, int maxLines = 1, const std::string& text = {}) {
  // The label starts with the wide layout; the tall one is added to its object just below.
  auto& label = Kit::Label({.name = name, .parent = &parent, .text = text, .layout = place.wide, .fontSize = size,
                            .color = color});
  place.ApplyTall(label.gameObject());
  Ui::KeepInside(label, place.FitBox(), size, maxLines);
  return label;
}

// For cards that keep one layout in both window shapes. A button that moves when the window is
// tall goes to Ui::Button with a Stacked place instead.
engine::Button& Button(Transform& parent, const std::string& name, const std::string& caption, Vector2 centre,
                       Style style, Vector2 size = kButtonSize) {
  return Ui::Button(parent, name, caption, Kit::Layout::Centred(centre, size), style);
}

/// A full-window layer, hidden: with a backdrop it takes every press, so only its own buttons answer.
GameObject& Layer(Transform& canvas, const std::string& name, bool backdrop, Color color = Palette::Dim) {
  // The colour counts only with a backdrop; the plain layer ignores it.
  GameObject& layer = backdrop ? Ui::Backdrop(canvas, name, color)
                               : Kit::Panel({.name = name, .parent = &canvas, .layout = Kit::Layout::Fill()});
  // Switched off before the builders add children and components, so these stay idle until the
  // layer is shown, by which time their references are set.
  layer.SetActive(false);
  return layer;
}

// Cards go on this child and not on the layer itself, so the backdrop can fill the window while
// the card keeps to reference coordinates. The child is named after its layer, as in
// "PausePanelScreen".
Transform& Screen(GameObject& layer) { return Ui::Screen(layer.transform(), layer.name + "Screen").transform(); }

/// A card centred on the screen, its edge in the panel's colour; children are measured from its
/// bottom-left corner.
Transform& Card(Transform& screen, const std::string& name, Vector2 size, Color edge = Palette::CardEdge,
                std::optional<Vector2> tallSize = {}) {
  // Without a tall size the card is given no separate size for a tall window.
  GameObject& card = Ui::Card(screen, name, kCentre, size, tallSize);
  // Recolours the image on the card's own object, which is what shows as the edge; a card without
  // an image there keeps its look.
  if (auto* image = card.GetComponent<engine::Image>()) image->color = edge;
  return card.transform();
}

// A row across the card with 30 units free on either side, y being its middle measured from the
// bottom. On the 520x480 pause card, y 415 and height 70 give a 460x70 box centred at (260, 415),
// whose top is 30 below the card's.
Kit::Layout Line(Vector2 card, float y, float height) {
  return Kit::Layout::Centred({card.x * 0.5f, y}, {card.x - 60.0f, height});
}

/// A button of a tall card, centred across it.
Ui::Place Stacked(Vector2 centre, Vector2 size, Vector2 tallCard, float tallY, Vector2 tallSize = {440.0f, 90.0f}) {
  // The tall place ignores centre and takes its x from the tall card: a card 660 wide puts the
  // button at x 330, at height tallY.
  return {Kit::Layout::Centred(centre, size), Kit::Layout::Centred({tallCard.x * 0.5f, tallY}, tallSize)};
}

// The one layer built without a backdrop, since the game is played under it. Its boxes turn
// raycastTarget off so they do not take presses meant for the driving controls.
void Hud(GamePlayPanels& p, Transform& canvas) {
  auto& hud = Layer(canvas, "GamePlayPanel", false);
  Transform& h = hud.transform();
  // Along the window's top edge, whatever its shape: the pause button in the left corner, the
  // objective beside it, the countdown in the middle; the right corner is the mode switch's.
  auto& timer = Kit::Panel({.name = "Countdown",
                            .parent = &h,
                            .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -16.0f}, {200.0f, 64.0f}),
                            .color = kGlass,
                            .raycastTarget = false});
  // "00 : 00" always fits; a countdown is not refitted every second.
  p.countdown = &Kit::Label({.name = "TimerText",
                             .parent = &timer.transform(),
                             .fontSize = Type::Heading,
                             .color = Palette::Gold});
  constexpr Vector2 objectiveBox{404.0f, 84.0f};
  // The x of 116 is the pause button's 16 margin, its 84 width and another 16 of space; moving or
  // resizing that button means changing this too.
  auto& objective = Kit::Panel({.name = "Objective",
                                .parent = &h,
                                .layout = Kit::Layout::At({0.0f, 1.0f}, {116.0f, -16.0f}, objectiveBox),
                                .color = kGlass,
                                .raycastTarget = false});
  // Tall: a row of its own across the window, under the pause button, countdown and mode switch,
  // where a twin label wraps the objective to that row's width.
  constexpr Vector2 tallObjectiveBox{688.0f, 84.0f};
  // 688 is the tall reference's width of 720 less 16 on either side.
  Kit::Portrait(objective, Kit::Layout::At({0.5f, 1.0f}, {0.0f, -150.0f}, tallObjectiveBox));
  // The text box is 12 smaller at the left and right and 6 at the top and bottom: 380x72 here,
  // 664x72 for the tall row.
  const Kit::Layout wideText = Kit::Layout::Centred(objectiveBox * 0.5f, objectiveBox - Vector2{24.0f, 12.0f});
  const Kit::Layout tallText =
      Kit::Layout::Centred(tallObjectiveBox * 0.5f, tallObjectiveBox - Vector2{24.0f, 12.0f});
  p.hudObjective = &TextBox(objective.transform(), "ObjectiveText", wideText, Type::Caption, Palette::Text, 3);
  // In a tall window this label's box shrinks to nothing and the twin gets the room; in a wide one
  // the twin's box is the empty one. So just one of the two has space at a time.
  Kit::Portrait(p.hudObjective->gameObject(), Kit::Layout::At({0.0f, 0.0f}, {}, {}));
  // Gets no text here. The controller is given hudObjective alone, and the twin is reached through
  // that label's FitText.
  auto& twin = Kit::Label({.name = "ObjectiveTextTall",
                           .parent = &objective.transform(),
                           .layout = Kit::Layout::At({0.0f, 0.0f}, {}, {}),
                           .fontSize = Type::Caption,
                           .color = Palette::Text,
                           .alignment = engine::TextAnchor::MiddleLeft});
  Kit::Portrait(twin.gameObject(), tallText);
  // Links the twin to the fitting component of the wide label and tells it the tall box, 664x72,
  // because the wide label's own box has another width to wrap to.
  if (auto* fit = p.hudObjective->GetComponent<Ui::FitText>()) {
    fit->twin = &twin;
    fit->twinBox = tallText.size;
  }
  // TextBox takes no alignment, so it is set afterwards, to the same value as the twin's.
  p.hudObjective->alignment = engine::TextAnchor::MiddleLeft;
  // The caption is empty because the sign is drawn below: bars 14 wide at -13 and 13, which leaves
  // a gap of 12 between them.
  auto& pause = Ui::Button(h, "Pause", "", Kit::Layout::At({0.0f, 1.0f}, {16.0f, -16.0f}, {84.0f, 84.0f}),
                           Style::Quiet);
  // Two bars drawn as images: no glyph needed.
  for (float x : {-13.0f, 13.0f})
    Kit::Panel({.name = "PauseBar",
                .parent = &pause.transform(),
                .layout = Kit::Layout::At({0.5f, 0.5f}, {x, 0.0f}, {14.0f, 44.0f}),
                .color = Palette::Text,
                .raycastTarget = false});
  p.hud = &hud;
  p.pauseButton = &pause;
}

void Briefing(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "LevelDescription", true);
  constexpr Vector2 size{780.0f, 440.0f}, tall{660.0f, 620.0f};
  Transform& card = Card(Screen(layer), "BriefingCard", size, Palette::CardEdge, tall);
  // The level number is read once, while the scene is built; the title does not follow a later
  // change of the current level.
  p.briefingTitle = &Ui::Label(card, "BriefingTitle", "Level " + std::to_string(LevelProgress::CurrentLevel()),
                               {Line(size, 370.0f, 70.0f), Line(tall, 550.0f, 70.0f)}, Type::Title, Palette::Gold);
  // Left empty here; the level controller receives this label as levelDiscriptionText. The tall
  // card is narrower, so its box is higher, 260 against 170, to hold the extra lines.
  p.objective = &TextBox(card, "BriefingObjective", {Line(size, 235.0f, 170.0f), Line(tall, 330.0f, 260.0f)},
                         Type::Body + 2.0f, Palette::Text, 4);
  p.ok = &Ui::Button(card, "OK", "OK", Stacked({size.x * 0.5f, 70.0f}, {280.0f, 84.0f}, tall, 85.0f, {360.0f, 96.0f}),
                     Style::Primary);
  p.briefing = &layer;
}

// One card size serves both shapes, as 520 fits the tall reference's width of 720. The three
// buttons are 84 high and 105 apart, which leaves 21 between them.
void Pause(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "PausePanel", true);
  constexpr Vector2 size{520.0f, 480.0f};
  Transform& card = Card(Screen(layer), "PauseCard", size);
  Ui::Label(card, "PauseTitle", "Paused", Line(size, 415.0f, 70.0f), Type::Title);
  const Vector2 wide{360.0f, 84.0f};
  p.resume = &Button(card, "Resume", "Resume", {size.x * 0.5f, 300.0f}, Style::Primary, wide);
  p.pauseRestart = &Button(card, "Restart", "Restart", {size.x * 0.5f, 195.0f}, Style::Secondary, wide);
  p.pauseHome = &Button(card, "Home", "Main menu", {size.x * 0.5f, 90.0f}, Style::Quiet, wide);
  p.pause = &layer;
}

void Complete(GamePlayPanels& p, Transform& canvas, GameObject& canvasObject) {
  auto& layer = Layer(canvas, "LevelComplete", true);
  // Tall: the three ways on in a column, the next level first.
  constexpr Vector2 size{860.0f, 460.0f}, tall{660.0f, 720.0f};
  // On the tall card the buttons run from 50 to 140, 165 to 255 and 280 to 380, so the gaps are
  // 25. The last one, the next level, is the highest and largest.
  Transform& card = Card(Screen(layer), "CompleteCard", size, Palette::Success, tall);
  // Read while the scene is built, so the title keeps naming the level being played even if the
  // saved level moves on once it is won.
  Ui::Label(card, "CompleteTitle", "Level " + std::to_string(LevelProgress::CurrentLevel()) + " complete!",
            {Line(size, 385.0f, 70.0f), Line(tall, 645.0f, 70.0f)}, Type::Title, Palette::Success);
  // Uses the controller's own constant, so the sum shown changes together with it.
  p.coins = &Ui::Label(card, "CoinsPaid", "+" + std::to_string(GameController::kLevelReward) + " coins",
                       {Line(size, 290.0f, 60.0f), Line(tall, 555.0f, 60.0f)}, Type::Heading, Palette::Gold);
  // The coin sits just before the reward's text.
  const float paidWidth = engine::Font::MeasureWidth(p.coins->text, p.coins->fontSize);
  // The text is centred, so its left edge lies half its width from the middle; 32 more is half the
  // 44 coin plus a gap of 10. For a text 100 wide the coin's centre is at -82 and its right edge
  // at -60, with the text starting at -50.
  Ui::CoinIcon(p.coins->transform(), "RewardCoin",
               Kit::Layout::At({0.5f, 0.5f}, {-(paidWidth * 0.5f + 32.0f), 0.0f}, {44.0f, 44.0f}));
  // Stays empty until CoinsLine first sees the panel up.
  p.total = &TextBox(card, "CoinsTotal", {Line(size, 225.0f, 40.0f), Line(tall, 490.0f, 40.0f)}, Type::Body,
                     Palette::Muted);
  auto& coins = canvasObject.AddComponent<CoinsLine>();
  coins.panel = &layer;
  coins.total = p.total;
  // In the wide row the centres 160, 430 and 700 with buttons 250 wide leave 35 at the card's
  // edges and 20 between the buttons. Here the first number pair is the wide centre and 95 the
  // tall height.
  p.completeHome = &Ui::Button(card, "Home", "Main menu", Stacked({160.0f, 80.0f}, kButtonSize, tall, 95.0f),
                               Style::Quiet);
  p.completeRestart = &Ui::Button(card, "Restart", "Replay", Stacked({430.0f, 80.0f}, kButtonSize, tall, 210.0f),
                                  Style::Secondary);
  p.next = &Ui::Button(card, "Next", "Next level", Stacked({700.0f, 80.0f}, kButtonSize, tall, 330.0f, {440.0f, 100.0f}),
                       Style::Primary);
  p.complete = &layer;
}

void Failed(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "LevelFailed", true);
  constexpr Vector2 size{640.0f, 400.0f};
  Transform& card = Card(Screen(layer), "FailedCard", size, Palette::Danger);
  Ui::Label(card, "FailedTitle", "Time's up", Line(size, 325.0f, 70.0f), Type::Title, Palette::Danger);
  // The words are fixed, but they go through TextBox so that they wrap on at most two lines inside
  // the card.
  TextBox(card, "FailedText", Line(size, 235.0f, 70.0f), Type::Body, Palette::Muted, 2,
          "The fare got away. Try the level again?");
  // Buttons at 175 and 465 on a card 640 wide leave 50 at the edges and 40 between them.
  p.failedHome = &Button(card, "Home", "Main menu", {175.0f, 85.0f}, Style::Quiet);
  p.failedRestart = &Button(card, "Restart", "Try again", {465.0f, 85.0f}, Style::Primary);
  p.failed = &layer;
}

void Rate(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "RateUsPanel", true);
  constexpr Vector2 size{620.0f, 330.0f};
  Transform& card = Card(Screen(layer), "RateCard", size, Palette::Gold);
  Ui::Label(card, "RateTitle", "Enjoying Skyfare?", Line(size, 265.0f, 64.0f), Type::Heading, Palette::Gold);
  TextBox(card, "RateText", Line(size, 185.0f, 70.0f), Type::Body, Palette::Text, 2,
          "A rating in the store helps other riders find us.");
  // The same pattern on a 620 card: 40 at the edges and 40 between.
  p.rateLater = &Button(card, "Later", "Later", {165.0f, 75.0f}, Style::Quiet);
  p.rateYes = &Button(card, "RateYes", "Rate now", {455.0f, 75.0f}, Style::Primary);
  p.rate = &layer;
}

void Prompt(GamePlayPanels& p, Transform& canvas) {
  auto& layer = Layer(canvas, "WatchVideoPrompt", true);
  constexpr Vector2 size{680.0f, 380.0f};
  Transform& card = Card(Screen(layer), "PromptCard", size, Palette::Accent);
  // The handler sits on the layer itself, because BuildGamePlayPanels later looks it up there to
  // give it to the controller. The title and reward texts stay empty here, since they depend on
  // what is offered.
  auto& handler = layer.AddComponent<WatchVideoAdHandler>();
  handler.TitleText = &TextBox(card, "PromptTitle", Line(size, 310.0f, 70.0f), Type::Title, Palette::Accent);
  handler.RewardforText = &TextBox(card, "PromptReward", Line(size, 215.0f, 80.0f), Type::Body, Palette::Text, 2);
  // The dialog binds both buttons itself each time it opens.
  handler.Cancel = p.cancel = &Button(card, "Cancel", "No thanks", {190.0f, 80.0f}, Style::Quiet);
  // One assignment fills both the handler's field and the returned struct, so they refer to the
  // same button.
  handler.WatchVideo = p.watch = &Button(card, "WatchVideo", "Watch video", {490.0f, 80.0f}, Style::Primary);
  p.prompt = &layer;
}

void Loading(GamePlayPanels& p, Transform& canvas, GameController& controller) {
  // Covers the window in the night colour instead of the usual dimming, and holds its title and
  // bar directly, without a card.
  auto& layer = Layer(canvas, "LoadingPanel", true, Palette::Night);
  Transform& screen = Screen(layer);
  Ui::Label(screen, "LoadingTitle", "Loading",
            {Kit::Layout::Centred({640.0f, 400.0f}, {800.0f, 70.0f}), Kit::Layout::Centred({360.0f, 720.0f}, {680.0f, 70.0f})},
            Type::Title);
  auto& track = Kit::Panel({.name = "LoadingBar",
                            .parent = &screen,
                            .layout = Kit::Layout::Centred({640.0f, 320.0f}, {640.0f, 24.0f}),
                            .color = Palette::Sky});
  Kit::Portrait(track, Kit::Layout::Centred({360.0f, 640.0f}, {600.0f, 24.0f}));
  // Both x anchors start at 0 and the size is empty, so the fill begins with no width at the
  // track's left end and spans its full height. LoadingBar moves anchorMax.x alone, which makes it
  // grow to the right.
  auto& fill = Kit::Panel({.name = "LoadingFill",
                           .parent = &track.transform(),
                           .layout = {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {}, {}},
                           .color = Palette::Accent});
  // Placed on the layer, so it polls the controller only while the panel is shown.
  auto& bar = layer.AddComponent<LoadingBar>();
  bar.controller = &controller;
  bar.fill = fill.GetComponent<engine::RectTransform>();
  p.loadingFill = bar.fill;
  p.loading = &layer;
}

// Needs def.route to be set: it is used without a check, and the caller tests it first.
void RoutePanels(GamePlayPanels& p, Transform& canvas, const GamePlayPanelsDef& def) {
  BikeCheckPointsManager* route = def.route;
  // Neither takes a press: they show over play, below the HUD's top row.
  // Tall: below the objective's own row.
  auto toast = [&canvas](const std::string& name, float fromTop, float tallFromTop, Vector2 size,
                         Vector2 tallSize) -> GameObject& {
    auto& go = Kit::Panel({.name = name,
                           .parent = &canvas,
                           .layout = Kit::Layout::At({0.5f, 1.0f}, {0.0f, -fromTop}, size),
                           .color = kGlass,
                           .raycastTarget = false});
    // In a tall window the objective's row ends at 150 + 84 = 234 from the top. The tutorial
    // begins at 250 and ends at 314, and the thanks follow at 336, so the three do not overlap.
    Kit::Portrait(go, Kit::Layout::At({0.5f, 1.0f}, {0.0f, -tallFromTop}, tallSize));
    go.SetActive(false);
    return go;
  };
  constexpr Vector2 thanksBox{560.0f, 96.0f};
  auto& thanks = toast("AppreciationPanel", 220.0f, 336.0f, thanksBox, thanksBox);
  Ui::Label(thanks.transform(), "AppreciationText", "Thanks for the ride! Five stars.",
            Kit::Layout::Centred(thanksBox * 0.5f, thanksBox - Vector2{30.0f, 16.0f}), Type::Heading, Palette::Gold);
  constexpr Vector2 stepBox{700.0f, 64.0f}, tallStepBox{688.0f, 64.0f};
  auto& tutorial = toast("TutorialListPanel", 124.0f, 250.0f, stepBox, tallStepBox);
  // Addresses of the route's three fields, so the loop can fill them by index. The array has to
  // stay as long as def.tutorial: a fourth step without a fourth field would write past its end.
  engine::Ref<GameObject>* items[] = {&route->Item1, &route->Item2, &route->Item3};
  for (std::size_t i = 0; i < def.tutorial.size(); ++i) {
    auto& item = Kit::Panel({.name = "Item" + std::to_string(i + 1), .parent = &tutorial.transform()});
    // Steps are numbered from 1, so the first reads "1. Follow the green arrow to the next ring".
    TextBox(item.transform(), item.name + "Text",
            {Kit::Layout::Centred(stepBox * 0.5f, stepBox - Vector2{30.0f, 10.0f}),
             Kit::Layout::Centred(tallStepBox * 0.5f, tallStepBox - Vector2{30.0f, 10.0f})},
            Type::Body, Palette::Text, 1,
            std::to_string(i + 1) + ". " + def.tutorial[i]);
    // Hidden separately from the panel around it, so a step is seen only when both it and the
    // panel are active. That lets the route show one step at a time in the same place.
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
  // A canvas that was passed in is used as it is and sortingOrder is ignored; otherwise a new one
  // is made at that order.
  Transform& canvas = def.canvas ? *def.canvas
                                 : Kit::Canvas(Ui::ShapedCanvas("GamePlayPanels", def.sortingOrder)).transform();
  GameObject& canvasObject = canvas.gameObject();
  p.canvas = &canvasObject;
  // Without a listener from the caller, one is added to the canvas, even when that canvas belongs
  // to the scene.
  GAListener& ga = def.analytics ? *def.analytics : canvasObject.AddComponent<GAListener>();

  // Sibling order is draw order: play's layers first, the modal ones above them, loading on top.
  Hud(p, canvas);
  // Between the HUD and the briefing, so the messages draw over play but under the modal
  // backdrops.
  if (def.route) RoutePanels(p, canvas, def);
  Briefing(p, canvas);
  Pause(p, canvas);
  Complete(p, canvas, canvasObject);
  Failed(p, canvas);
  Rate(p, canvas);
  Prompt(p, canvas);
  Loading(p, canvas, gc);
  // Comes after the last builder, so that the fitted labels are already there to be collected.
  canvasObject.AddComponent<Ui::FitTextsUnder>().Collect();

  // From here on the fields filled by the builders are read; an empty one would break the
  // dereferences below.
  gc.GamePlayPanel = p.hud;
  gc.PausePanel = p.pause;
  gc.levelDescriptionPanel = p.briefing;
  gc.levelCompletePanel = p.complete;
  gc.levelFailedPanel = p.failed;
  gc.loadingPanel = p.loading;
  gc.RateUSPanel = p.rate;
  gc.videoADHandler = p.prompt->GetComponent<WatchVideoAdHandler>();
  // The controller gets the button's object here, not the Button component.
  gc.NextButton = &p.next->gameObject();
  gc.levelController.levelDiscriptionText = p.objective;
  gc.levelController.TimerText = p.countdown;
  gc.hudObjectiveText = p.hudObjective;

  // Ties a click to a controller method. The prompt's two buttons are missing from the list below
  // because their dialog binds them itself.
  const auto bind = [&gc](engine::Button& b, void (GameController::*op)()) {
    b.onClick.AddPersistentListener(engine::Action::Bind(&gc, op));
  };
  bind(*p.pauseButton, &GameController::OnClickPause);
  bind(*p.ok, &GameController::OnClickOK);
  bind(*p.resume, &GameController::OnClickResume);
  // Reporting is added as a second listener beside the controller's, so neither has to know about
  // the other.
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
  // Added second on purpose: this relies on listeners running in the order in which they were
  // added.
  bind(*p.rateYes, &GameController::OnClickCloseRateUS);
  bind(*p.rateLater, &GameController::OnClickCloseRateUS);

  // Focus handling is optional; without a navigator the panels are still complete and can be
  // pressed.
  if (Ui::FocusNavigator* focus = def.focus) {
    focus->skip.emplace_back(p.pauseButton);
    // The back key is the controller's own on every panel but the rating request.
    focus->backButtons.emplace_back(p.rateLater);
    // The buttons where a panel's focus should start. Next and Replay share the level-complete
    // panel, and Next is listed first.
    for (const auto& b : {p.ok, p.resume, p.rateYes, p.next, p.failedRestart, p.completeRestart, p.watch})
      focus->preferred.push_back(b);
  }
  return p;
}

// Gives neither analytics nor focus, so a GAListener is added to the HUD canvas and no navigator
// is told about the buttons. The panels come after what the canvas already holds.
GamePlayPanels BuildGamePlayPanels(GameController& controller, BikeCheckPointsManager& route,
                                   engine::Transform& hudCanvas) {
  return BuildGamePlayPanels(controller, {.canvas = &hudCanvas, .route = &route});
}

}  // namespace Vesk
