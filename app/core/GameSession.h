#pragma once
// One game being played: the restaurant's scene loaded from its level file, with the data
// folder the save file and the preferences live in, the advertising service and the
// seeded random numbers. The window and the headless runner both play a session.
#include "engine/ads/TestAdService.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct SessionOptions {
  std::filesystem::path scene;    // empty: DefaultScenePath()
  std::filesystem::path dataDir;  // empty: the app's default data folder
  bool fresh = false;             // replace the folder's save with a new game
  std::optional<uint64_t> seed;   // unset: a seed drawn from the system
  // Headless, a shown test ad ends by itself; in a window it waits for Close or Skip.
  bool adsEndByThemselves = true;
  // The settings panel shows the developer controls (the test ads, saving a recording).
  bool developer = false;
  // The wall clock as the game starts (seconds since 1970, GameSession::WallClock), which
  // the front end reads once: what the restaurant earned while the game was closed is
  // worked out from it, and the save keeps the time from it on. Unset (tests, benchmarks):
  // neither.
  std::optional<int64_t> startedAt;
};

class GameSession {
public:
  static constexpr const char* kOrganisation = "BurgerRush";
  static constexpr const char* kAppName = "restaurant";

  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets everything up and loads the level (its components' creation hooks run; the first
  // frame has not been stepped). The data folder is locked for this session until it goes:
  // a second session on the same folder fails to open. On failure returns false with
  // `error` saying what went wrong; the session must then be dropped.
  bool Open(const SessionOptions& options, std::string& error);

  eng::Scene& Scene() { return *scene_; }
  eng::TestAdService& Ads() { return *ads_; }
  const eng::DataFolder& Data() const { return *data_; }
  eng::Preferences& Prefs() { return *preferences_; }
  uint64_t Seed() const { return seed_; }
  const std::filesystem::path& ScenePath() const { return scenePath_; }
  bool Developer() const { return developer_; }

  // What the session started from, taken as it opened (a recording keeps it): the hash
  // of the level file's bytes, the save file and the preferences file as they were
  // before the first frame (none: not there), and the wall clock it was given.
  uint64_t LevelHash() const { return levelHash_; }
  // FNV-1a 64 of a level file's bytes.
  static uint64_t LevelHash(const std::string& bytes);
  const std::optional<std::string>& StartingSave() const { return startingSave_; }
  const std::optional<std::string>& StartingPreferences() const { return startingPreferences_; }
  const std::optional<int64_t>& StartedAt() const { return startedAt_; }

  // The built-in level: scenes/restaurant.json of the source tree.
  static std::filesystem::path DefaultScenePath();
  // Game seconds as "m:ss", as progress lines and log lines print them.
  static std::string Clock(double gameSeconds);
  // The wall clock now, in whole seconds since 1970. The one place the game reads it: each
  // front end, once, as it opens its session (SessionOptions::startedAt).
  static int64_t WallClock();

private:
  std::unique_ptr<eng::DataFolder> data_;
  std::shared_ptr<eng::Preferences> preferences_;
  std::shared_ptr<eng::TestAdService> ads_;
  std::unique_ptr<eng::Scene> scene_;
  std::filesystem::path scenePath_;
  uint64_t seed_ = 0;
  bool developer_ = false;
  uint64_t levelHash_ = 0;
  std::optional<std::string> startingSave_, startingPreferences_;
  std::optional<int64_t> startedAt_;
};

}  // namespace app
