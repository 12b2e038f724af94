/*
 * Runs one visit of the game in a browser tab. ParseQuery turns the address into options, and
 * Start opens the session, canvas, renderer and sound, after which the browser calls Frame once
 * per animation frame. The callbacks registered by Listen feed pointers straight to the game loop
 * and gather held keys, which Frame hands over through Keys. After the loop's step, Frame lets the
 * tally observe the scene, then compares the new state with what was kept from the frame before to
 * decide on vibration and on moving the page's controls. Hiding the page pauses the loop and
 * quitting ends it for good; both start a storage sync.
 */
#include "app/web/WebPage.h"

#include "app/core/AllComponents.h"
#include "app/headless/HeadlessRunner.h"
#include "app/web/WebStorage.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/SettingsManager.h"
#include "game/money/MoneyPile.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"

#include <emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

// The page's side (app/web/script/WebPage.js).
extern "C" {
// A result of 0 is a refusal. The bytes go with their length, so they need no terminating zero.
int restaurant_download(const char* name, const char* bytes, int size);
void restaurant_forget_options(const char* names);
void restaurant_vibrate(int milliseconds);
void restaurant_playing(int playing);
// Both rectangles are in CSS pixels, each as a corner and a size.
void restaurant_place_controls(float buttonX, float buttonY, float buttonWidth, float buttonHeight, float slotX,
                               float slotY, float slotWidth, float slotHeight);
void restaurant_show_storage(const char* text);
}

namespace {

constexpr int kPurchaseBuzzMs = 40;
constexpr int kPileBuzzMs = 15;
constexpr const char* kPageButton = "HUD/PageButton";
constexpr const char* kPageSlot = "HUD/SettingsPanel/PageSlot";

// Visits the screen-space interface as it is laid out on a picture of `size` pixels.
void VisitHud(const eng::Scene& scene, eng::Vec2 size,
              const std::function<void(const eng::GameObject&, const eng::UiFrame&)>& visit) {
  for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
    eng::VisitCanvas(canvas->Owner(), eng::SafeScreenFrame(scene, size), visit);
}

// Serves as the recorder's hand-over: success returns a phrase naming where the bytes went, and a
// refusal returns nothing and sets `error`.
std::optional<std::string> Download(const std::string& name, const std::string& bytes, std::string& error) {
  if (!restaurant_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    error = "the browser did not accept the download";
    return std::nullopt;
  }
  return fmt::format("the download {}", name);
}

}  // namespace

namespace app {

// Turns each part between '&' into words for CommandLine::Parse: "?seed=7&dev" gives "--seed",
// "7", "--dev". The leading '?' is optional. Values are passed on as written, with no
// percent-decoding, and a part refused here returns before `out` is touched.
bool WebPage::ParseQuery(const std::string& query, CommandLine& out, std::string& error) {
  std::vector<std::string> args;
  std::stringstream parts(query.empty() || query[0] != '?' ? query : query.substr(1));
  std::string part;
  while (std::getline(parts, part, '&')) {
    // A doubled or trailing '&' leaves an empty part, which is no error.
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    // Without '=' the position is npos and substr takes the whole part, so a bare "fresh" is its
    // own name.
    const std::string name = part.substr(0, eq);
    if (name != "autoplay" && name != "seed" && name != "fresh" && name != "dev") {
      error = fmt::format("the page has no option '{}' (it knows autoplay, seed=N, fresh and dev)", name);
      return false;
    }
    // Said in the address's own terms: the command line's words (flags, "--") are not the page's.
    const bool valued = eq != std::string::npos;
    // Only a seed without '=' is caught here; "seed=" goes on with an empty value for
    // CommandLine::Parse to judge.
    if (name == "seed" && !valued) {
      error = "the page's option 'seed' needs a number (as in ?seed=7)";
      return false;
    }
    if (name != "seed" && valued) {
      error = fmt::format("the page's option '{}' takes no value (?{}, not ?{})", name, name, part);
      return false;
    }
    args.push_back("--" + name);
    if (eq != std::string::npos) args.push_back(part.substr(eq + 1));
  }
  return CommandLine::Parse(args, out, error);
}

WebPage::WebPage(const CommandLine& options) : options_(options) {}

// The main loop holds a raw pointer to this page, so it has to stop before the members are
// destroyed.
WebPage::~WebPage() { emscripten_cancel_main_loop(); }

// The steps that can fail all come before Listen and the main loop are given a pointer to this
// page, so a false result leaves neither of them calling into it.
bool WebPage::Start(std::string& error) {
  SessionOptions session;
  session.scene = kScenePath;
  session.dataDir = WebStorage::kFolder;
  session.fresh = options_.fresh;
  session.seed = options_.seed;
  session.adsEndByThemselves = false;
  session.developer = options_.developer;
  session.startedAt = GameSession::WallClock();
  if (!session_.Open(session, error)) return false;
  if (!canvas_.Open(error)) return false;

  // Stays empty without autoplay. The bot is made before the hook that calls it through `this`.
  std::function<void()> beforeStep;
  if (options_.autoplay) {
    bot_.emplace(session_.Scene());
    beforeStep = [this] { bot_->Update(); };
  }
  loop_ = std::make_unique<GameLoop>(session_.Scene(), static_cast<float>(options_.speed), std::move(beforeStep));
  recorder_ = std::make_unique<SessionRecorder>(session_);
  recorder_->HandOverTo(&Download);
  loop_->SetRecorder(recorder_.get());
  render::RenderSetup setup;
  setup.lookup = &WebCanvas::GlLookup;
  setup.dialect = WebCanvas::Dialect();
  setup.fontPath = kFontPath;
  if (!loop_->InitRenderer(setup, error)) return false;
  // Sound is optional: a failure only logs a warning, and Frame pumps audio only when the loop has
  // a mixer.
  if (audio_.Open())
    loop_->AttachMixer(audio_.SampleRate());
  else
    eng::Log::Warning("Playing without sound: this browser has no Web Audio");
  tally_.emplace(session_.Scene());

  // The callbacks use loop_ without a check, so they are registered only once it exists.
  Listen();
  // Another tab took the game over: this one ends its game (its saves would go nowhere).
  WebStorage::WhenTakenOver([this] { Quit(); });
  // The old save's removal goes to IndexedDB now; ?fresh leaves the address once it is there.
  WebStorage::SyncNow();
  // Read after SyncNow, so that a sync begun by that call is counted. With 3 started here,
  // ForgetOptions waits until 3 have finished.
  if (options_.fresh) freshSyncs_ = WebStorage::SyncsStarted();
  // There may be nothing to wait for: with 0 syncs started, 0 finished is enough and the option
  // goes at once.
  ForgetOptions();
  // The bot and the seed are this visit's: a reload plays the player's game.
  restaurant_forget_options("autoplay,seed");
  restaurant_playing(1);
  // Set just before the loop starts, so the first frame does not count the loading time as play
  // time.
  lastFrame_ = emscripten_get_now();
  // A rate of 0 follows the browser's animation frames. The last argument, false, lets the call
  // return instead of unwinding the stack, so Start can report success.
  emscripten_set_main_loop_arg(&WebPage::FrameThunk, this, 0, false);
  return true;
}

void WebPage::Frame() {
  const double now = emscripten_get_now();
  const float real = static_cast<float>((now - lastFrame_) / 1000.0);
  // Moves on even when the frame is skipped below, so an inactive spell does not come back later
  // as one long step.
  lastFrame_ = now;
  if (quit_ || !loop_->IsActive()) return;
  const eng::Vec2 size = canvas_.Fit();
  // Written before the step, so this frame already works with the current insets.
  session_.Scene().GetInput().safeArea = canvas_.SafeArea();
  loop_->Frame(real, size, Keys());
  // Comes after the step and before Vibrate, which reads the purchases from the tally's summary.
  tally_->Observe();
  TellLoadProblem();
  if (AudioMixer* mixer = loop_->Mixer()) audio_.Pump(*mixer, real);
  ForgetOptions();
  Vibrate();
  PlaceControls();
  // Skipped frames have returned above and add no sample.
  frameWork_.Add(emscripten_get_now() - now);
}

void WebPage::ForgetOptions() {
  // A negative freshSyncs_ means nothing is awaited; it goes back to -1 below, so the page is told
  // once.
  if (freshSyncs_ >= 0 && WebStorage::SyncsFinished() >= freshSyncs_) {
    restaurant_forget_options("fresh");
    freshSyncs_ = -1;
  }
}

// Finds events by comparing with the frame before: more purchases than purchases_, or a collecting
// pile that is not in collecting_. At most one buzz goes out per frame, the longer one: a purchase
// together with a new pile gives 40 ms, not 55.
void WebPage::Vibrate() {
  eng::Scene& scene = session_.Scene();
  const size_t purchases = tally_->Summary().purchases.size();
  int buzz = purchases > purchases_ ? kPurchaseBuzzMs : 0;
  purchases_ = purchases;
  std::set<const game::MoneyPile*> collecting;
  // A pile collects while it is up: the scene's index of its running components has them.
  for (const game::MoneyPile* pile : scene.FindAll<game::MoneyPile>()) {
    if (!pile->IsCollecting()) continue;
    // A pile that was already collecting last frame does not buzz again. The old pointers are only
    // compared, not followed, as a pile may have been destroyed since.
    if (!collecting_.count(pile)) buzz = std::max(buzz, kPileBuzzMs);
    collecting.insert(pile);
  }
  // Replaced as a whole, so a pile that stopped drops out and buzzes when it is next collected.
  collecting_ = std::move(collecting);
  // The preference is checked last, after the counts are brought up to date, so switching
  // vibration on does not buzz for earlier events. Without a stored preference it counts as on.
  if (buzz && session_.Prefs().GetInt(game::SettingsManager::kVibrationKey, 1) == 1) restaurant_vibrate(buzz);
}

void WebPage::TellLoadProblem() {
  if (loadTold_) return;
  // Set before the checks, so the look happens once, even when there is no SaveManager or no
  // problem to tell.
  loadTold_ = true;
  const game::SaveManager* saves = session_.Scene().FindFirst<game::SaveManager>();
  if (!saves || saves->LoadProblem().empty()) return;
  const std::string text = fmt::format("Your saved game could not be loaded, so a new game has started; "
                                       "the stored save is kept aside as it was. ({})",
                                       saves->LoadProblem());
  restaurant_show_storage(text.c_str());
}

void WebPage::PlaceControls() {
  const eng::Vec2 perCss = canvas_.PixelsPerCssPixel();
  const eng::Scene& scene = session_.Scene();
  const eng::GameObject* button = scene.FindPath(kPageButton);
  const eng::GameObject* slot = scene.FindPath(kPageSlot);
  // Numbers 0 to 3 are the button's left, top, width and height, and 4 to 7 the slot's. An object
  // that is missing or not visited in the layout keeps its zeros.
  std::vector<float> at(8, 0.0f);
  VisitHud(scene, canvas_.Size(), [&](const eng::GameObject& o, const eng::UiFrame& f) {
    // The layout is in drawing-buffer pixels: with 2 of them per CSS pixel, an edge at 300 goes to
    // the page as 150.
    const eng::Vec2 lo = f.Min() / perCss, size = (f.Max() - f.Min()) / perCss;
    // This is 4 for anything but the button, so it means something only after the next line has
    // turned other objects away.
    const size_t first = &o == button ? 0 : 4;
    if (&o != button && &o != slot) return;
    at[first] = lo.x;
    at[first + 1] = lo.y;
    at[first + 2] = size.x;
    at[first + 3] = size.y;
  });
  // The page is called only on a change. placed_ starts empty, which differs from any eight
  // numbers, so the first frame always reports.
  if (at == placed_) return;
  placed_ = at;
  restaurant_place_controls(at[0], at[1], at[2], at[3], at[4], at[5], at[6], at[7]);
}

void WebPage::SetHidden(bool hidden) {
  // True when the loop is already in the wanted state, so a repeated event does not pause or
  // resume twice.
  if (quit_ || hidden == !loop_->IsActive()) return;
  // The pause hook saves, and the save starts a sync to IndexedDB while the page can.
  loop_->SetActive(!hidden);
  restaurant_playing(hidden ? 0 : 1);
  // Comes after SetActive, so that the save written by the pause hook is there to be synced.
  if (hidden) WebStorage::SyncNow();
  // Restarts the clock, so the time spent hidden is not played as one long frame.
  lastFrame_ = emscripten_get_now();
  if (hidden) emscripten_pause_main_loop();
  else emscripten_resume_main_loop();
}

// Reached both from a takeover by another tab and from the closing page, so a second call does
// nothing. There is no way back: quit_ stays set, and Frame and SetHidden then return at once.
void WebPage::Quit() {
  if (quit_) return;
  quit_ = true;
  restaurant_playing(0);
  loop_->Quit();
  // The loop's quit hooks save, so the sync has to follow them.
  WebStorage::SyncNow();
  emscripten_cancel_main_loop();
}

// Events report CSS pixels, while the loop's pointers use drawing-buffer pixels: at 1.5 per CSS
// pixel, (100, 40) becomes (150, 60).
eng::Vec2 WebPage::Point(long cssX, long cssY) const {
  return eng::Vec2(static_cast<float>(cssX), static_cast<float>(cssY)) * canvas_.PixelsPerCssPixel();
}

bool WebPage::Touch(int type, const EmscriptenTouchEvent& e) {
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
    // The system took the touches (a gesture of its own, a call): nothing is clicked.
    loop_->CancelPointers();
    return true;
  }
  const eng::Vec2 size = canvas_.Size();
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    // The event also lists fingers that did nothing new; without this test a second finger going
    // down would press the first one again.
    if (!t.isChanged) continue;
    // The mouse is pointer 0; fingers come after it.
    const int id = static_cast<int>(t.identifier) + 1;
    const eng::Vec2 point = Point(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: loop_->Down(id, point, size); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: loop_->Move(id, point, size); break;
      default: loop_->Up(id, point, size); break;  // touchend
    }
  }
  return true;  // no scrolling, zooming or mouse events made up from the touch
}

bool WebPage::Mouse(int type, const EmscriptenMouseEvent& e) {
  // Only the main button plays. Moves pass whatever their button field holds, and IsHeld decides
  // about them below.
  if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
  const eng::Vec2 point = Point(e.targetX, e.targetY), size = canvas_.Size();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      loop_->Down(0, point, size);
      return true;  // no text selection or drag of the canvas
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // Moves come from the whole window, so they count only while a press that began on the
      // canvas is held.
      if (loop_->IsHeld(0)) loop_->Move(0, point, size);
      return false;
    default:
      if (loop_->IsHeld(0)) loop_->Up(0, point, size);
      return false;
  }
}

bool WebPage::Key(int type, const EmscriptenKeyboardEvent& e) {
  // These codes name the physical key, not the letter it types, so steering keeps its place on
  // other keyboard layouts.
  static const std::set<std::string> steering = {"KeyW", "KeyA", "KeyS", "KeyD",
                                                 "ArrowUp", "ArrowLeft", "ArrowDown", "ArrowRight"};
  if (std::string_view(e.code) == "F9") {
    // A held key repeats its keydown; skipping the repeats makes one press one download.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e.repeat) loop_->SaveRecording();
    return true;
  }
  // Returning false leaves other keys to the browser.
  if (!steering.count(e.code)) return false;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) keys_.insert(e.code);
  else keys_.erase(e.code);
  return true;  // the arrows do not scroll the page
}

// A direction stays on while either of its two keys is held, so letting go of A with the left
// arrow still down steers on. Opposite directions can both be set.
SteeringKeys WebPage::Keys() const {
  SteeringKeys keys;
  keys.left = keys_.count("KeyA") || keys_.count("ArrowLeft");
  keys.right = keys_.count("KeyD") || keys_.count("ArrowRight");
  keys.up = keys_.count("KeyW") || keys_.count("ArrowUp");
  keys.down = keys_.count("KeyS") || keys_.count("ArrowDown");
  return keys;
}

// The lambdas capture nothing, so they can serve as C callbacks, and the page comes back through
// the user-data pointer. Returning true from a callback stops the browser's default action for
// that event.
void WebPage::Listen() {
  const char* canvas = WebCanvas::kSelector;
  auto touch = [](int type, const EmscriptenTouchEvent* e, void* page) -> EM_BOOL {
    return static_cast<WebPage*>(page)->Touch(type, *e);
  };
  emscripten_set_touchstart_callback(canvas, this, true, touch);
  emscripten_set_touchmove_callback(canvas, this, true, touch);
  emscripten_set_touchend_callback(canvas, this, true, touch);
  emscripten_set_touchcancel_callback(canvas, this, true, touch);
  auto mouse = [](int type, const EmscriptenMouseEvent* e, void* page) -> EM_BOOL {
    return static_cast<WebPage*>(page)->Mouse(type, *e);
  };
  emscripten_set_mousedown_callback(canvas, this, true, mouse);
  // Moves and the release are followed outside the canvas too.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, mouse);
  auto key = [](int type, const EmscriptenKeyboardEvent* e, void* page) -> EM_BOOL {
    return static_cast<WebPage*>(page)->Key(type, *e);
  };
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                               [](int, const EmscriptenFocusEvent*, void* page) -> EM_BOOL {
                                 static_cast<WebPage*>(page)->keys_.clear();  // keys lifted elsewhere
                                 return false;
                               });
  emscripten_set_visibilitychange_callback(this, true,
                                           [](int, const EmscriptenVisibilityChangeEvent* e, void* page) -> EM_BOOL {
                                             static_cast<WebPage*>(page)->SetHidden(e->hidden);
                                             return false;
                                           });
  emscripten_set_beforeunload_callback(this, [](int, const void*, void* page) -> const char* {
    static_cast<WebPage*>(page)->Quit();
    return nullptr;  // no "leave this page?" question
  });
}

// Starts from the summary's JSON and adds the page's own fields. It uses tally_ and loop_ without
// a check, so Start must have succeeded first.
std::string WebPage::Status() {
  nlohmann::json status = nlohmann::json::parse(HeadlessRunner::SummaryJson(tally_->Summary()));
  eng::Scene& scene = session_.Scene();
  status["active"] = loop_->IsActive();
  status["size"] = {canvas_.Size().x, canvas_.Size().y};
  status["sound"] = session_.Prefs().GetInt(game::SettingsManager::kSoundKey, 1) == 1;
  status["vibration"] = session_.Prefs().GetInt(game::SettingsManager::kVibrationKey, 1) == 1;
  const eng::ScreenInsets& safe = scene.GetInput().safeArea;
  status["safeArea"] = {safe.left, safe.top, safe.right, safe.bottom};
  status["storage"] = WebStorage::Mode();
  // The JSON library reads a braced list of pairs that each begin with a string as an object, and
  // other braced lists as an array.
  status["syncs"] = {{"started", WebStorage::SyncsStarted()},
                     {"finished", WebStorage::SyncsFinished()},
                     {"failed", WebStorage::SyncsFailed()}};
  status["frameWorkMs"] = {{"median", frameWork_.Quantile(0.5)}, {"p99", frameWork_.Quantile(0.99)},
                           {"frames", frameWork_.Count()}};
  // Without a tagged player the key is left out, so readers must allow for its absence.
  if (const eng::GameObject* player = scene.FindFirstWithTag("Player")) {
    const eng::Vec3 p = player->transform.Position();
    status["player"] = {p.x, p.y, p.z};
  }
  // Made an object at once, so a scene without machines gives {} and not null. Machines sharing an
  // id would overwrite each other.
  nlohmann::json machines = nlohmann::json::object();
  for (game::BurgerMaker* machine : AllComponents<game::BurgerMaker>(scene))
    machines[machine->machineId] = {{"active", machine->Owner().IsActiveInScene()}, {"capacity", machine->maxBurgers}};
  status["machines"] = machines;
  // Where the screen's interface elements are, in drawing-buffer pixels.
  nlohmann::json hud = nlohmann::json::array();
  VisitHud(scene, canvas_.Size(), [&](const eng::GameObject& o, const eng::UiFrame& f) {
    if (!o.GetComponent<eng::Button>() && !o.GetComponent<eng::Text>() && !o.GetComponent<eng::Image>()) return;
    const eng::Vec2 lo = f.Min(), hi = f.Max();
    // The rectangle is two corners, lowest then highest, not a corner and a size as in
    // PlaceControls.
    hud.push_back({{"name", o.Path()}, {"rect", {lo.x, lo.y, hi.x, hi.y}}});
  });
  status["hud"] = hud;
  return status.dump();
}

}  // namespace app
