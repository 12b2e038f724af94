/*
 * Builds a playable session in one pass: component types and random seed, the locked data folder,
 * the ad service, then the scene and what its loaded components need. Open copies the starting
 * preferences, level hash and save along the way, before a first frame can change them. A failing
 * step returns at once and leaves the members made so far in place.
 */
#include "app/core/GameSession.h"

#include "app/core/AllComponents.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/Random.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/AtomicFile.h"
#include "game/GameComponents.h"
#include "game/ads/SettingsManager.h"
#include "game/persistence/SaveManager.h"
#include "game/service/AwayEarnings.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <random>
#include <system_error>

namespace app {

GameSession::GameSession() = default;

// The scene goes first: its components may still talk to the ads and the preferences.
GameSession::~GameSession() { scene_.reset(); }

std::filesystem::path GameSession::DefaultScenePath() {
  return std::filesystem::path(RESTAURANT_SOURCE_DIR) / "scenes" / "restaurant.json";
}

std::string GameSession::Clock(double gameSeconds) {
  // Part of a second is dropped before the split, so 125.9 becomes 125 and prints as 2:05.
  const auto whole = static_cast<long long>(std::floor(gameSeconds));
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

uint64_t GameSession::LevelHash(const std::string& bytes) { return eng::Fnv1a::Of(bytes); }

int64_t GameSession::WallClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool GameSession::Open(const SessionOptions& options, std::string& error) {
  game::RegisterGameComponents();

  // Two system draws make the 64 bits: the first is shifted into the high half, the second fills
  // the low half.
  seed_ = options.seed ? *options.seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  // Seeded before the level loads, so numbers drawn while it loads follow the seed too.
  eng::Random::Seed(seed_);

  std::filesystem::path folder = options.dataDir;
  if (folder.empty()) {
    folder = eng::DataFolder::DefaultPath(kOrganisation, kAppName);
    if (folder.empty()) {
      error = "no data folder: neither XDG_DATA_HOME nor HOME names one; give one with --data-dir";
      return false;
    }
  }
  data_ = std::make_unique<eng::DataFolder>(folder);
  if (!data_->Ok()) {
    error = data_->Error();
    return false;
  }
  // One game per folder: a second would save over the first's progress.
  if (!data_->Lock(error)) return false;
  // Read before the Preferences object exists, so the copy is the file as this session found it.
  startingPreferences_ =
      eng::AtomicFile::Read(data_->File(eng::Preferences::kFileName), nullptr, nullptr, eng::Preferences::kLargestFile);
  preferences_ = std::make_shared<eng::Preferences>(*data_);

  eng::TestAdSettings adSettings;
  adSettings.endsByItself = options.adsEndByThemselves;
  ads_ = std::make_shared<eng::TestAdService>(adSettings);

  scene_ = std::make_unique<eng::Scene>();
  // Before the load: the level's creation hooks start the advertising service.
  scene_->SetAdService(ads_);
  scenePath_ = options.scene.empty() ? DefaultScenePath() : options.scene;
  // An unreadable level leaves the hash at 0 here; the load below decides whether opening fails.
  if (const std::optional<std::string> level = eng::AtomicFile::Read(scenePath_, nullptr, nullptr, eng::SceneLoader::kLargestLevel))
    levelHash_ = LevelHash(*level);
  if (!eng::SceneLoader::LoadFile(*scene_, scenePath_, error)) return false;

  // The save manager loads at its first frame, so it learns its folder now.
  for (game::SaveManager* saves : AllComponents<game::SaveManager>(*scene_)) {
    saves->SetDataFolder(data_->Path());
    if (options.fresh) {
      std::error_code ec;
      // A save that does not exist sets no error, so a fresh start in an empty folder goes on.
      std::filesystem::remove(saves->GetSavePath(), ec);
      if (ec) {
        error = fmt::format("cannot start a new game: the old save '{}' cannot be removed: {}", saves->GetSavePath(),
                            ec.message());
        return false;
      }
    }
  }
  // Read after the removal above, so a fresh game has no starting save. With several save
  // managers, the first one's file is kept.
  if (const auto saves = AllComponents<game::SaveManager>(*scene_); !saves.empty())
    startingSave_ = eng::AtomicFile::Read(saves.front()->GetSavePath(), nullptr, nullptr, game::SaveManager::kLargestSave);
  developer_ = options.developer;
  for (game::SettingsManager* settings : AllComponents<game::SettingsManager>(*scene_)) {
    settings->SetPreferences(preferences_);
    settings->SetDeveloper(developer_);
  }
  startedAt_ = options.startedAt;
  if (startedAt_)
    for (game::AwayEarnings* away : AllComponents<game::AwayEarnings>(*scene_)) away->SetStartTime(*startedAt_);
  return true;
}

}  // namespace app
