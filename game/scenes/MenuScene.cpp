/*
 * Builds the front end in one pass: a camera, a turning 3D showcase of vehicles, a background
 * canvas, and a menu canvas with a panel for each screen. MenuManager and StoreManager are created
 * before the buttons, so every press can be bound to them as its button is made, and they receive
 * their panels, labels and sprites along the way. Small behaviours then run in LateUpdate, read
 * the state of the store, the showcase and the padlocks, and bring captions, colours and
 * visibility into line with it. One video prompt is shared by the level screen and the store.
 */
#include "game/scenes/MenuScene.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "flow/LevelProgress.h"
#include "framework/GameNames.h"
#include "frontend/DailyRewardNew.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuManager.h"
#include "frontend/StoreManager.h"
#include "flow/WatchVideoAdHandler.h"
#include "game/audio/GameSounds.h"
#include "game/scenes/GameUrls.h"
#include "game/scenes/ScenePieces.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/Theme.h"
#include "game/vehicles/VehicleCatalog.h"
#include "gameplay/ControlPanel.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"
#include "gameplay/PassangerOnBike.h"
#include "presentation/GAListener.h"
#include "presentation/vRotateObject.h"

namespace Vesk {

namespace {

using engine::Action;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
namespace P = Ui::Palette;
namespace T = Ui::Type;
using Kit::Layout;

// The name is set after creation, as Create is given only the texture. The caller shares
// ownership, so the sprite lives as long as something still holds the pointer.
std::shared_ptr<engine::Sprite> SolidSprite(const char* name, Color c) {
  auto sprite = engine::Sprite::Create(engine::Texture::Solid(c));
  sprite->name = name;
  return sprite;
}

// The buy button says what it will do: buy the locked vehicle or ride the owned one.
class BuyCaption final : public engine::Behaviour {
 public:
  engine::Ref<StoreManager> store;
  engine::Ref<engine::Text> caption;
  // Polls the store's flag instead of being told of changes, so it needs no hook in StoreManager.
  // Without a store or a text it does nothing.
  void LateUpdate() override {
    const StoreManager* s = store.get();
    engine::Text* t = caption.get();
    if (!s || !t) return;
    const char* want = s->isBuy ? "BUY" : "RIDE";
    // Writes only on a change, so an unchanged caption is not assigned again every frame.
    if (t->text != want) t->text = want;
  }
};

// A coin before the shown price, beside its text, while the shown vehicle is for sale.
class PriceCoin final : public engine::Behaviour {
 public:
  // All three references must resolve before anything moves; until then the coin keeps the place
  // and visibility it was built with.
  engine::Ref<StoreManager> store;
  engine::Ref<engine::Text> price;
  engine::Ref<engine::RectTransform> coin;
  void LateUpdate() override {
    const StoreManager* s = store.get();
    const engine::Text* t = price.get();
    engine::RectTransform* c = coin.get();
    if (!s || !t || !c) return;
    // The visibility check comes before the early return below, because isBuy can change while the
    // price text stays the same.
    if (c->gameObject().activeSelf() != s->isBuy) c->gameObject().SetActive(s->isBuy);
    // Measuring is done once per text, not once per frame. Only the text is compared, so a new
    // font size or coin size alone would not move the coin.
    if (t->text == m_placedFor) return;
    m_placedFor = t->text;
    // The coin is anchored to the middle of the price, so it goes left by half the text, half its
    // own width and a gap of 10. A text measured 100 wide with a coin 40 wide gives -(50 + 20 +
    // 10) = -80.
    c->anchoredPosition.x = -(engine::Font::MeasureWidth(t->text, t->fontSize) * 0.5f + c->sizeDelta.x * 0.5f + 10.0f);
  }

 private:
  // Starts as a value that differs from the label's empty text, so the first pass places the coin
  // even before a price is written.
  std::string m_placedFor = "-";
};

// The store's free coins: the message shows on the press, the video follows, and the coins come
// only once it was watched to its end.
class CashVideoOffer final : public engine::Behaviour {
 public:
  // Title and message for the shared prompt. The amount in the message is plain text, and changing
  // it does not change what RewardForWatchVideo pays.
  static constexpr const char* kTitle = "Free coins";
  static constexpr const char* kRewardLine = "Watch a video to get 100 coins.";
  engine::Ref<StoreManager> store;
  engine::Ref<WatchVideoAdHandler> prompt;
  void Offer() {
    StoreManager* s = store.get();
    if (!s) return;
    // Runs on every press, before the prompt is looked up, so it happens even when there is no
    // prompt. The reward method is only handed over as a callback here and not called.
    s->AddCashWatchVideo();
    if (WatchVideoAdHandler* p = prompt.get())
      p->CallWatchVideoAd(kTitle, kRewardLine, Action::Bind(s, &StoreManager::RewardForWatchVideo));
  }
};

// The plain night behind the menus, the camera's own clear colour (no full-window quad to fill),
// and the store's sky while its showcase stands in its place.
class MenuBackground final : public engine::Behaviour {
 public:
  // A missing showcase counts as a hidden one, so the menu look is the fallback.
  engine::Ref<GameObject> showcase;
  engine::Ref<GameObject> glow;
  engine::Ref<engine::Camera> camera;
  void LateUpdate() override {
    // The state is worked out anew every frame from the showcase alone, so whoever shows or hides
    // the showcase need not know about the background.
    const bool menus = !(showcase && showcase->activeSelf());
    if (GameObject* g = glow.get(); g && g->activeSelf() != menus) g->SetActive(menus);
    // The colour is set on every pass, with no check for a change, so any other clear colour given
    // to this camera lasts only until the next LateUpdate.
    if (engine::Camera* c = camera.get()) c->clearColor = menus ? P::Night : P::Sky;
  }
};

// The level grid at a glance: a locked level's face is dimmed beside its padlock, and the video
// offer goes once every level is open, when a video would unlock nothing.
class LevelGridLook final : public engine::Behaviour {
 public:
  // Replaces the face colour of a locked level; openFace is what an unlocked one returns to, so it
  // should match the style the level buttons are built with.
  static constexpr Color kLockedFace{0.17f, 0.24f, 0.38f, 1.0f};
  // One entry per level button. The padlock's active state is the only sign of a locked level that
  // this class reads; it never changes the padlock itself.
  struct Level {
    engine::Ref<engine::Image> face;
    engine::Ref<GameObject> lock;
  };
  std::vector<Level> levels;
  engine::Ref<GameObject> videoOffer;
  Color openFace = P::Secondary;

  void LateUpdate() override {
    for (const Level& l : levels) {
      engine::Image* face = l.face.get();
      if (!face) continue;
      // A missing padlock counts as open, so such a level gets the normal face.
      const Color want = l.lock && l.lock->activeSelf() ? kLockedFace : openFace;
      if (face->color != want) face->color = want;
    }
    // This class only ever hides the offer. Showing it is left to others, and if they show it
    // again once all levels are open, the next pass hides it again.
    GameObject* offer = videoOffer.get();
    if (offer && offer->activeSelf() &&
        engine::Store::GetInt(Keys::UnlockLevel) >= LevelProgress::kLevelCount)
      offer->SetActive(false);
  }
};

// Closes a panel: the daily reward's "later".
class PanelCloser final : public engine::Behaviour {
 public:
  engine::Ref<GameObject> panel;
  // Takes no arguments, so that a button can be bound straight to it. Closing a panel that is
  // already closed or gone does no harm.
  void Close() {
    if (GameObject* p = panel.get()) p->SetActive(false);
  }
};

// Each screen fills the canvas and starts hidden. BuildMenuScene turns on the main menu alone, and
// MenuManager gets the pointers to switch between them.
GameObject& MenuPanelRoot(Transform& canvas, const char* name) {
  auto& panel = Kit::Panel({.name = name, .parent = &canvas, .layout = Layout::Fill()});
  panel.SetActive(false);
  return panel;
}

// A marker drawn as a frame around its parent: the selected level.
GameObject& Frame(Transform& parent, const std::string& name, float grow, float width, Color color) {
  // Anchored to all four corners of its parent, so it follows the parent's size; grow is the total
  // extra, half of it on each side. With grow 16 the frame stands 8 outside every edge.
  auto& frame = Kit::Panel({.name = name,
                            .parent = &parent,
                            .layout = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {grow, grow}}});
  // Bottom, top, left and right. Each bar is stretched along one edge and has its pivot on that
  // edge, so its thickness goes inwards. With grow 16 and width 6, a gap of 2 is left between the
  // bars and the parent.
  const Layout bars[] = {
      {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {}, {0.0f, width}},
      {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, width}},
      {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {}, {width, 0.0f}},
      {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {}, {width, 0.0f}},
  };
  // The bars ignore the pointer, so a press on the marker reaches what lies under it.
  for (const Layout& l : bars)
    Kit::Panel({.name = name + "Edge",
                .parent = &frame.transform(),
                .layout = l,
                .color = color,
                .raycastTarget = false});
  return frame;
}

// The showcase: a turning platform with one model per vehicle, all hidden, standing still.
GameObject& BuildShowcase(const VehicleCatalog& catalog, std::vector<GameObject*>& models) {
  // The caller's models vector is filled in catalog order, one entry per vehicle. BuildMenuScene
  // later pairs names and prices with models by index, so no vehicle may be skipped here.
  auto& showcase = GameObject::Create("StoreElements");
  Kit::Prop({.name = "Platform",
             .parent = &showcase.transform(),
             .shape = Kit::Shape::Cylinder,
             .position = {0.0f, -0.1f, 0.0f},
             .scale = {3.8f, 0.1f, 3.8f},
             .color = Color{0.2f, 0.26f, 0.4f, 1.0f},
             .collider = false});
  // Wider than the platform and set a little lower, so it shows as a coloured ring around it.
  Kit::Prop({.name = "PlatformRim",
             .parent = &showcase.transform(),
             .shape = Kit::Shape::Cylinder,
             .position = {0.0f, -0.16f, 0.0f},
             .scale = {4.05f, 0.1f, 4.05f},
             .color = P::Accent,
             .collider = false});
  // Only the turntable rotates. The platform and rim are its siblings, and the models are its
  // children, so whichever is shown turns with it.
  auto& turntable = GameObject::Create("Turntable", &showcase.transform());
  turntable.AddComponent<vRotateObject>().rotationSpeed = {0.0f, 28.0f, 0.0f};
  for (const VehicleRecord& v : catalog.vehicles) {
    GameObject& model = BuildVehicle(v, {0.0f, 0.55f, 0.0f});
    // With false the model keeps its local position, so the height of 0.55 given to BuildVehicle
    // now counts from the turntable.
    model.transform().SetParent(&turntable.transform(), false);
    model.name = v.name;
    // These are the same vehicles as in play, with physics and controls. The body is made
    // kinematic and weightless so that a shown model stays on the turntable and does not fall off
    // it.
    if (auto* body = model.GetComponent<engine::Rigidbody>()) {
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
    }
    // The driving scripts are switched off so the keys that work the menu do not also drive the
    // model. Passing true includes inactive children, which would otherwise keep their scripts
    // enabled and wake up with them.
    for (auto* c : model.GetComponentsInChildren<HoverCarControl>(true)) c->SetEnabled(false);
    for (auto* c : model.GetComponentsInChildren<HelicopterController>(true)) c->SetEnabled(false);
    for (auto* c : model.GetComponentsInChildren<ControlPanel>(true)) c->SetEnabled(false);
    // A showroom has no route: the riders' holder and its arrow stay out of the picture.
    for (auto* c : model.GetComponentsInChildren<PassangerOnBike>(true)) {
      if (GameObject* arrow = c->StopIndicationArrow.get()) arrow->SetActive(false);
      c->SetEnabled(false);
    }
    // Hidden one by one as well as through the showcase, so showing the showcase does not bring up
    // all vehicles at once in the same spot.
    model.SetActive(false);
    models.push_back(&model);
  }
  showcase.SetActive(false);
  return showcase;
}

}  // namespace

// Order matters: the models come before the store list, the managers before the buttons bound to
// them, and the loading panel before the menu it is later linked to. The references used across
// blocks stay valid because the scene's objects outlive this function.
void BuildMenuScene() {
  Ui::FocusNavigator& nav = Ui::AddFocusNavigator();
  engine::Camera& camera = Kit::Camera(
      {.position = {0.0f, 2.1f, -5.2f}, .lookAt = Vector3{0.0f, 0.75f, 0.0f}, .clearColor = P::Night});
  // Upright, the showcase fills more of the narrow window between the arrows.
  camera.gameObject().AddComponent<KeepWidthInView>().tallWidthShare = 0.68f;
  Kit::Sun({.eulerAngles = {40.0f, -35.0f, 0.0f}});
  Sounds::AddSceneAudio(true);
  auto& analytics = GameObject::Create("Analytics").AddComponent<GAListener>();
  const VehicleCatalog catalog = LoadVehicleCatalog();

  // Pointers only; the scene owns the models. The vector is needed just until the store list is
  // filled.
  std::vector<GameObject*> models;
  GameObject& showcase = BuildShowcase(catalog, models);

  auto& backCanvas = Kit::Canvas(Ui::ShapedCanvas("MenuBackgroundCanvas", -10));
  auto& backdrop =
      Kit::Panel({.name = "MenuBackdrop", .parent = &backCanvas.transform(), .layout = Layout::Fill()});
  // Reaches from the top of the screen to 235 below its middle. On a canvas 720 high that is 360 +
  // 235 = 595, so its lower edge lies 125 above the bottom, just over the 120 of the button row.
  // The upright shape uses 435: 640 + 435 = 1075 of 1280, which leaves 205 over a row of 200.
  auto& glow = Kit::Panel({.name = "MenuGlow",
                            .parent = &backdrop.transform(),
                            .layout = {{0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, 235.0f}},
                            .color = Color{0.1f, 0.16f, 0.3f, 1.0f},
                            .raycastTarget = false});
  Kit::Portrait(glow, {{0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, 435.0f}});
  // The line sits exactly on the glow's lower edge, so its offset must be changed together with
  // the glow's height, in both shapes.
  auto& horizon = Kit::Panel({.name = "MenuHorizon",
                               .parent = &backdrop.transform(),
                               .layout = {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, -235.0f}, {0.0f, 4.0f}},
                               .color = P::Accent,
                               .raycastTarget = false});
  // Just above the bottom row in either shape.
  Kit::Portrait(horizon, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, -435.0f}, {0.0f, 4.0f}});

  auto& canvas = Kit::Canvas(Ui::ShapedCanvas("MenuCanvas"));
  Transform& root = canvas.transform();
  GameObject& menuPanel = MenuPanelRoot(root, "MenuPanel");
  GameObject& levelPanel = MenuPanelRoot(root, "LevelSelectionPanel");
  GameObject& settingPanel = MenuPanelRoot(root, "SettingPanel");
  GameObject& quitPanel = MenuPanelRoot(root, "QuitPanel");
  GameObject& storePanel = MenuPanelRoot(root, "StorePanel");
  // The bar is given the menu's own load delay, so both work from one constant.
  GameObject& loadingPanel =
      BuildLoadingPanel(root, "LoadingPanel", "Loading your level", MenuManager::kLoadDelay);
  menuPanel.SetActive(true);

  auto& menuObject = GameObject::Create("MenuManager");
  auto& menu = menuObject.AddComponent<MenuManager>();
  auto& store = menuObject.AddComponent<StoreManager>();
  // The panel is built before the menu exists, so the link is made here. LoadingBar must sit on
  // the panel's own object, as the pointer is used without a check.
  loadingPanel.GetComponent<LoadingBar>()->menu = &menu;
  // One prompt for three users: the level screen, the store's free unlock and the free coins. Each
  // passes its own texts or reward when it asks.
  WatchVideoAdHandler& prompt = BuildVideoPrompt(20);
  // Takes any target and a matching method, so managers, closers and offers are all bound the same
  // way. The target has to live as long as the button.
  auto bind = [](Button& b, auto* target, auto method) {
    b.onClick.AddPersistentListener(Action::Bind(target, method));
  };

  // Main menu.
  {
    auto& screen = Ui::Screen(menuPanel.transform(), "MainScreen");
    Transform& s = screen.transform();
    // Tall: the same column, larger, and the bottom row in two rows of two.
    Transform& bottom = Ui::EdgeBar(menuPanel.transform(), "MainBottomRow", false, 120.0f, 200.0f).transform();
    // Where two layouts are given, the first is for the wide canvas of 1280 by 720 and the second
    // for the upright one of 720 by 1280. That is why the middle of the screen is x 640 in one and
    // 360 in the other.
    Ui::Label(s, "GameTitle", "SKYFARE",
              {Layout::Centred({640, 610}, {900, 110}), Layout::Centred({360, 1060}, {680, 120})}, T::Display,
              P::Accent);
    Ui::Label(s, "Tagline", "Hover-bike taxi over the city",
              {Layout::Centred({640, 530}, {900, 44}), Layout::Centred({360, 970}, {680, 44})}, T::Body, P::Muted);
    auto& play = Ui::Button(s, "Play", "PLAY",
                            {Layout::Centred({640, 410}, {400, 104}), Layout::Centred({360, 760}, {500, 124})},
                            Ui::Style::Primary, T::Title);
    auto& storeButton =
        Ui::Button(s, "Store", "VEHICLE STORE",
                   {Layout::Centred({640, 290}, {400, 84}), Layout::Centred({360, 600}, {500, 100})},
                   Ui::Style::Secondary);
    auto& settings = Ui::Button(s, "Settings", "SETTINGS",
                                {Layout::Centred({640, 190}, {400, 84}), Layout::Centred({360, 470}, {500, 100})},
                                Ui::Style::Secondary);
    // Positions here count from the bottom bar and not from the screen. Wide, the four buttons are
    // 260 apart and 230 across, which leaves gaps of 30.
    auto& more = Ui::Button(bottom, "MoreGames", "More games",
                            {Layout::Centred({250, 60}, {230, 64}), Layout::Centred({185, 145}, {310, 72})},
                            Ui::Style::Quiet, T::Body);
    auto& share = Ui::Button(bottom, "Share", "Share",
                             {Layout::Centred({510, 60}, {230, 64}), Layout::Centred({535, 145}, {310, 72})},
                             Ui::Style::Quiet, T::Body);
    auto& privacy = Ui::Button(bottom, "Privacy", "Privacy",
                               {Layout::Centred({770, 60}, {230, 64}), Layout::Centred({185, 55}, {310, 72})},
                               Ui::Style::Quiet, T::Body);
    auto& exit = Ui::Button(bottom, "Exit", "Exit",
                            {Layout::Centred({1030, 60}, {230, 64}), Layout::Centred({535, 55}, {310, 72})},
                            Ui::Style::Danger, T::Body);
    bind(play, &menu, &MenuManager::OnclickPlay);
    // The analytics call is a second listener beside the one that acts, so removing either leaves
    // the other working.
    analytics.BindTo(play, &GAListener::Play_BtnClick);
    bind(storeButton, &menu, &MenuManager::OnclickStore);
    bind(settings, &menu, &MenuManager::OnClickSetting);
    bind(more, &menu, &MenuManager::OnClickMoreGames);
    analytics.BindTo(more, &GAListener::MoreApps_BtnClick);
    bind(share, &menu, &MenuManager::OnClickShare);
    bind(privacy, &menu, &MenuManager::PrivacyPolicy);
    analytics.BindTo(privacy, &GAListener::PrivacyPolicy_BtnClick);
    bind(exit, &menu, &MenuManager::ShowQuit);
    analytics.BindTo(exit, &GAListener::Exit_BtnClick);
    BuildCoinsBadge(menuPanel.transform());
  }

  // Daily reward, over the main menu.
  auto& dailyPanel = Ui::Backdrop(menuPanel.transform(), "DailyRewardPanel");
  {
    auto& screen = Ui::Screen(dailyPanel.transform(), "DailyScreen");
    auto& card = Ui::Card(screen.transform(), "DailyCard", {640, 360}, {680, 420});  // narrow enough for both shapes
    Transform& c = card.transform();
    Ui::Label(c, "DailyTitle", "Daily reward", Layout::Centred({340, 350}, {620, 70}), T::Title, P::Gold);
    Ui::Label(c, "DailyBody", "Come back every day:\ntoday one more level unlocks for you.",
              Layout::Centred({340, 240}, {620, 100}), T::Body, P::Text);
    auto& claim = Ui::Button(c, "Claim", "CLAIM", Layout::Centred({210, 90}, {280, 96}), Ui::Style::Primary);
    auto& later = Ui::Button(c, "Later", "LATER", Layout::Centred({480, 90}, {220, 96}), Ui::Style::Quiet);
    // Sits on the menu panel and not on the panel it controls, so hiding the daily panel does not
    // turn this component off with it.
    auto& daily = menuPanel.AddComponent<DailyRewardNew>();
    daily.DailyRewardPanel = &dailyPanel;
    bind(claim, &daily, &DailyRewardNew::DailyRewardClaim);
    auto& closer = dailyPanel.AddComponent<PanelCloser>();
    closer.panel = &dailyPanel;
    bind(claim, &closer, &PanelCloser::Close);  // one claim a visit: the panel goes with it
    bind(later, &closer, &PanelCloser::Close);
    dailyPanel.SetActive(false);
  }

  // Level selection: all fifteen levels in a grid, so every one is in reach of the keys.
  {
    auto& screen = Ui::Screen(levelPanel.transform(), "LevelScreen");
    Transform& s = screen.transform();
    // Tall: a grid of three columns and five rows, the bottom row in two rows of two.
    Transform& top = Ui::EdgeBar(levelPanel.transform(), "LevelTopRow", true, 120.0f).transform();
    Transform& bottom = Ui::EdgeBar(levelPanel.transform(), "LevelBottomRow", false, 120.0f, 200.0f).transform();
    Ui::Label(top, "LevelTitle", "Choose a level",
              {Layout::Centred({640, 60}, {900, 70}), Layout::Centred({360, 60}, {680, 70})}, T::Title, P::Text);
    // The level buttons are placed from this panel's lower left corner, so its two sizes and the
    // grid steps below belong together.
    auto& viewport =
        Kit::Panel({.name = "LevelGrid", .parent = &s, .layout = Layout::Centred({640, 370}, {1040, 460})});
    Kit::Portrait(viewport, Layout::Centred({360, 665}, {680, 820}));
    auto& levels = levelPanel.AddComponent<LevelSelection>();
    auto& look = levelPanel.AddComponent<LevelGridLook>();
    const auto lock = Ui::LockSprite();
    // Fifteen fills both grids exactly, five by three and three by five. Another count needs new
    // steps or a larger panel. Levels are numbered from 1, hence the n - 1 in the sums.
    for (int n = 1; n <= 15; ++n) {
      // Level 8, wide: column 7 % 5 = 2 and row 7 / 5 = 1, so its centre is at 120 + 400 = 520 and
      // 385 - 150 = 235. Rows count downwards while y grows upwards, so the row is subtracted.
      const int col = (n - 1) % 5, row = (n - 1) / 5;
      const Vector2 centre{120.0f + 200.0f * static_cast<float>(col),
                           385.0f - 150.0f * static_cast<float>(row)};
      // Level 8, upright: column 7 % 3 = 1 and row 7 / 3 = 2, so its centre is at 340 and 750 -
      // 340 = 410. The last row is centred at 70 with buttons 136 high, which leaves only 2 below
      // it.
      const int tallCol = (n - 1) % 3, tallRow = (n - 1) / 3;
      const Vector2 tallCentre{115.0f + 225.0f * static_cast<float>(tallCol),
                               750.0f - 170.0f * static_cast<float>(tallRow)};
      auto& b = Ui::Button(viewport.transform(), "Level " + std::to_string(n), std::to_string(n),
                           {Layout::Centred(centre, {172, 124}), Layout::Centred(tallCentre, {200, 136})},
                           Ui::Style::Secondary, T::Title);
      auto& lockIcon = Kit::Panel({.name = "Lock",
                                   .parent = &b.transform(),
                                   .layout = Layout::At({1.0f, 1.0f}, {-6.0f, -6.0f}, {40.0f, 40.0f}),
                                   .raycastTarget = false});
      lockIcon.AddComponent<engine::Image>().sprite = lock;
      // The Image added above has a flag of its own, so it is turned off here too; otherwise the
      // padlock would catch presses meant for the button's corner.
      lockIcon.GetComponent<engine::Image>()->raycastTarget = false;
      // Makes the padlock child 0, however many children Ui::Button has made.
      lockIcon.transform().SetAsFirstSibling();
      look.levels.push_back({b.GetComponent<engine::Image>(), &lockIcon});
      // The number is captured by value, so each button keeps its own after the loop moves on. The
      // component is captured by reference and named as the owner of the action.
      b.onClick.AddPersistentListener(Action::Owned(levels, [&levels, n] { levels.OnClickLevel(n); }));
      // Filled in level order, so level n is found at index n - 1.
      levels.LevelsButtons.emplace_back(&b);
    }
    // One marker serves all levels. It is built under the screen and takes its size from whatever
    // parent it has.
    levels.Selector = &Frame(s, "Selector", 16.0f, 6.0f, P::Accent);
    auto& bar =
        Kit::Panel({.name = "LevelScroll", .parent = &s, .layout = Layout::Centred({640, 130}, {1040, 6})});
    Kit::Portrait(bar, Layout::Centred({360, 235}, {680, 6}));
    auto& scrollbar = bar.AddComponent<engine::Scrollbar>();
    scrollbar.interactable = false;  // the grid shows every level; the bar only keeps the selection's place
    levels.scrollbar = &scrollbar;
    auto& back = Ui::Button(bottom, "LevelBack", "BACK",
                            {Layout::Centred({150, 60}, {220, 84}), Layout::Centred({185, 145}, {310, 80})},
                            Ui::Style::Quiet);
    auto& video = Ui::Button(bottom, "UnlockVideo", "UNLOCK NEXT (VIDEO)",
                             {Layout::Centred({480, 60}, {380, 84}), Layout::Centred({185, 52}, {310, 80})},
                             Ui::Style::Success, T::Body);
    auto& bike = Ui::Button(bottom, "ChooseBike", "CHOOSE BIKE",
                            {Layout::Centred({810, 60}, {240, 84}), Layout::Centred({535, 145}, {310, 80})},
                            Ui::Style::Secondary, T::Body);
    auto& go = Ui::Button(bottom, "LevelPlay", "PLAY",
                          {Layout::Centred({1110, 60}, {240, 84}), Layout::Centred({535, 52}, {310, 80})},
                          Ui::Style::Primary);
    bind(back, &levels, &LevelSelection::OnClickBack);
    analytics.BindTo(back, &GAListener::Back_BtnClick);
    bind(video, &levels, &LevelSelection::WatchVideoAd);
    bind(bike, &menu, &MenuManager::OnclickStore);
    bind(go, &levels, &LevelSelection::OnClickNext);
    // PLAY carries two listeners, and the level screen's is added ahead of the one that loads the
    // game. Keep them in this order.
    bind(go, &menu, &MenuManager::LoadGamePlay);
    // Two components share this button: LevelSelection, and the grid look, which takes the offer
    // away once nothing is left to unlock.
    levels.watchVideoButton = &video.gameObject();
    look.videoOffer = &video.gameObject();
    video.gameObject().SetActive(false);
    levels.videoADhandler = &prompt;
    nav.backButtons.emplace_back(&back);
  }

  // Settings.
  std::array<std::shared_ptr<engine::Sprite>, 4> audioSprites{
      Ui::SwitchSprite(true), Ui::SwitchSprite(false), Ui::SwitchSprite(true), Ui::SwitchSprite(false)};
  {
    auto& backdropDim = Ui::Backdrop(settingPanel.transform(), "SettingsDim");
    auto& screen = Ui::Screen(backdropDim.transform(), "SettingsScreen");
    auto& card = Ui::Card(screen.transform(), "SettingsCard", {640, 360}, {640, 480});
    Transform& c = card.transform();
    Ui::Label(c, "SettingsTitle", "Settings", Layout::Centred({320, 410}, {560, 70}), T::Title, P::Text);
    Ui::Label(c, "MusicLabel", "Music", Layout::Centred({200, 300}, {260, 60}), T::Heading, P::Text,
              engine::TextAnchor::MiddleLeft);
    Ui::Label(c, "SoundLabel", "Sound effects", Layout::Centred({200, 190}, {260, 60}), T::Heading, P::Text,
              engine::TextAnchor::MiddleLeft);
    // A plain Kit button without caption or style, because its image is the switch itself.
    // MenuManager gets both images below and the sprites to put on them at the end.
    auto& music =
        Kit::Button({.name = "Music", .parent = &c, .layout = Layout::Centred({470, 300}, {144, 72})});
    auto& sound =
        Kit::Button({.name = "Sound", .parent = &c, .layout = Layout::Centred({470, 190}, {144, 72})});
    auto& back =
        Ui::Button(c, "SettingsBack", "BACK", Layout::Centred({320, 70}, {260, 84}), Ui::Style::Primary);
    bind(music, &menu, &MenuManager::OnClickMusic);
    bind(sound, &menu, &MenuManager::OnClickSound);
    bind(back, &menu, &MenuManager::ShowMenu);
    menu.Musicbtn = music.GetComponent<engine::Image>();
    menu.Soundbtn = sound.GetComponent<engine::Image>();
  }

  // Quit confirmation.
  {
    auto& dim = Ui::Backdrop(quitPanel.transform(), "QuitDim");
    auto& screen = Ui::Screen(dim.transform(), "QuitScreen");
    auto& card = Ui::Card(screen.transform(), "QuitCard", {640, 360}, {640, 360});
    Transform& c = card.transform();
    Ui::Label(c, "QuitTitle", "Leave Skyfare?", Layout::Centred({320, 280}, {560, 70}), T::Title, P::Text);
    Ui::Label(c, "QuitBody", "Your progress is saved.", Layout::Centred({320, 200}, {560, 40}), T::Body,
              P::Muted);
    auto& yes =
        Ui::Button(c, "QuitYes", "YES, QUIT", Layout::Centred({170, 80}, {250, 90}), Ui::Style::Danger);
    auto& no = Ui::Button(c, "QuitNo", "NO, STAY", Layout::Centred({470, 80}, {250, 90}), Ui::Style::Primary);
    bind(yes, &menu, &MenuManager::OnClickYES);
    analytics.BindTo(yes, &GAListener::ExitYes_BtnClick);
    bind(no, &menu, &MenuManager::OnClickNO);
    analytics.BindTo(no, &GAListener::ExitNo_BtnClick);
    nav.preferred.emplace_back(&no);  // the keys open the question on staying
  }

  // Vehicle store: the showcase turns in the middle, the controls sit around it.
  GameObject* dialogue = nullptr;
  {
    auto& screen = Ui::Screen(storePanel.transform(), "StoreScreen");
    Transform& s = screen.transform();
    // Tall: the name and price above the showcase, the buttons in rows below it.
    Transform& top = Ui::EdgeBar(storePanel.transform(), "StoreTopRow", true, 112.0f, 200.0f).transform();
    Transform& bottom = Ui::EdgeBar(storePanel.transform(), "StoreBottomRow", false, 120.0f, 230.0f).transform();
    Ui::Label(top, "StoreTitle", "Vehicle store",
              {Layout::Centred({250, 62}, {420, 60}), Layout::Centred({220, 150}, {400, 60})}, T::Heading, P::Text,
              engine::TextAnchor::MiddleLeft);
    // Name and price start empty; StoreManager gets both labels below and fills them for the
    // vehicle on show.
    auto& name = Ui::Label(s, "VehicleName", "",
                           {Layout::Centred({640, 600}, {700, 70}), Layout::Centred({360, 910}, {680, 70})}, T::Title,
                           P::Text);
    auto& price = Ui::Label(s, "VehiclePrice", "",
                            {Layout::Centred({640, 540}, {500, 50}), Layout::Centred({360, 848}, {500, 50})},
                            T::Heading, P::Gold);
    auto& priceCoin = Ui::CoinIcon(price.transform(), "PriceCoin", Layout::At({0.5f, 0.5f}, {}, {40.0f, 40.0f}));
    auto& lockImage = Kit::Panel({.name = "VehicleLock",
                                  .parent = &s,
                                  .layout = Layout::Centred({640, 480}, {56, 56}),
                                  .raycastTarget = false});
    // The upright shape moves the padlock up to 790, between the price and the showcase, in step
    // with the labels above it.
    Kit::Portrait(lockImage, Layout::Centred({360, 790}, {56, 56}));
    lockImage.AddComponent<engine::Image>().sprite = Ui::LockSprite();
    lockImage.GetComponent<engine::Image>()->raycastTarget = false;
    auto& prev = Ui::Button(s, "Previous", "<",
                            {Layout::Centred({110, 360}, {120, 140}), Layout::Centred({70, 640}, {110, 140})},
                            Ui::Style::Secondary, T::Display);
    auto& next = Ui::Button(s, "Next", ">",
                            {Layout::Centred({1170, 360}, {120, 140}), Layout::Centred({650, 640}, {110, 140})},
                            Ui::Style::Secondary, T::Display);
    auto& back = Ui::Button(bottom, "StoreBack", "BACK",
                            {Layout::Centred({150, 60}, {220, 84}), Layout::Centred({185, 55}, {310, 80})},
                            Ui::Style::Quiet);
    auto& free = Ui::Button(bottom, "FreeUnlock", "UNLOCK (VIDEO)",
                            {Layout::Centred({640, 60}, {340, 84}), Layout::Centred({535, 55}, {310, 80})},
                            Ui::Style::Success, T::Body);
    auto& buy = Ui::Button(bottom, "Buy", "RIDE",
                           {Layout::Centred({1100, 60}, {280, 96}), Layout::Centred({360, 168}, {460, 104})},
                           Ui::Style::Primary, T::Title);
    // An image's colour tints its sprite, so the style's own colour would darken the two solid
    // sprites given to the store below.
    buy.GetComponent<engine::Image>()->color = Color::White();  // the sprite carries the colour
    auto& freeCoins = Ui::Button(top, "FreeCoins", "+100 COINS",
                                 {Layout::Centred({850, 56}, {250, 76}), Layout::Centred({560, 56}, {280, 76})},
                                 Ui::Style::Success, T::Body);
    auto& cash = BuildCoinsBadge(storePanel.transform());
    cash.SetEnabled(false);  // the store writes its own balance here
    bind(prev, &store, &StoreManager::Previous);
    bind(next, &store, &StoreManager::Next);
    bind(buy, &store, &StoreManager::Buy);
    nav.preferred.emplace_back(&buy);
    bind(free, &store, &StoreManager::WatchADGetFreeCoins);
    bind(back, &store, &StoreManager::BackToMenu);
    nav.backButtons.emplace_back(&back);

    auto& dialog = Ui::Card(s, "StoreDialogue", {640, 190}, {560, 90});
    Ui::Label(dialog.transform(), "StoreMessage", "", Layout::Fill(), T::Heading, P::Text);
    dialog.SetActive(false);
    // Carries the card out of this block, because the navigator is told about it only after the
    // store is finished.
    dialogue = &dialog;

    store.TotalCash = cash.text;
    store._NameText = &name;
    store._PriceText = &price;
    store.btnBuy = &buy;
    store.LockImage = lockImage.GetComponent<engine::Image>();
    // Both sprites are for the same button, one for each of the captions that BuyCaption writes.
    store.BuyImage = SolidSprite("buy", P::Accent);
    store.NextImage = SolidSprite("ride", P::Success);
    store._DialoguePanel = &dialog;
    store.videoADhandler = &prompt;
    store.FreeUnlockButton = &free.gameObject();
    // Joins record i with model i, which holds only because BuildShowcase adds one model per
    // vehicle in the same order. The price becomes a float, which is exact for whole numbers up to
    // 16,777,216.
    for (std::size_t i = 0; i < catalog.vehicles.size(); ++i)
      store.StoreElements.push_back(
          {catalog.vehicles[i].name, static_cast<float>(catalog.vehicles[i].price), models[i]});
    // The store's helpers sit on the manager's object and not on the store panel, so they do not
    // go inactive with it.
    auto& offer = menuObject.AddComponent<CashVideoOffer>();
    offer.store = &store;
    offer.prompt = &prompt;
    bind(freeCoins, &offer, &CashVideoOffer::Offer);
    // Kept off the coin itself: the coin is hidden for an owned vehicle, and a component on it
    // would be switched off too and could not show it again.
    auto& coin = menuObject.AddComponent<PriceCoin>();
    coin.store = &store;
    coin.price = &price;
    coin.coin = priceCoin.GetComponent<engine::RectTransform>();
    auto& caption = menuObject.AddComponent<BuyCaption>();
    caption.store = &store;
    // The caption is looked up among the button's children, and true lets it be found even while
    // the store panel is hidden.
    caption.caption = buy.GetComponentInChildren<engine::Text>(true);
  }
  nav.blockers.emplace_back(dialogue);
  nav.backButtons.emplace_back(prompt.Cancel);

  menu.MenuPanel = &menuPanel;
  menu.LevelSelectionPanel = &levelPanel;
  menu.QuitPanel = &quitPanel;
  menu.LoadingPanel = &loadingPanel;
  menu.StorePanel = &storePanel;
  menu.SettingPanel = &settingPanel;
  // The order is on, off, on, off: two pairs, told apart only by position, so the sequence must
  // stay as it is.
  menu.MusicSoundOnOff = audioSprites;
  // The showcase is no part of any canvas, so MenuManager gets it separately from the store panel
  // that belongs to it.
  menu.StoreElements = &showcase;
  menu.MoreGamesURL = std::string(Urls::MoreGames);
  menu.PrivacyPolicyURL = std::string(Urls::PrivacyPolicy);

  // Placed on the canvas and not on the backdrop, because it hides the backdrop and must keep
  // running to show it again.
  auto& background = backCanvas.gameObject().AddComponent<MenuBackground>();
  background.showcase = &showcase;
  // Takes the whole backdrop and not just the glow panel, so the horizon line goes with it when
  // the store's sky appears.
  background.glow = &backdrop;
  background.camera = &camera;
}

}  // namespace Vesk
