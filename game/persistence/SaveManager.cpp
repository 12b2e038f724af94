/*
 * Moves the player's progress between the running scene and one JSON file. At the first frame
 * LoadGame reads and checks the file, then either restores it or leaves the scene's values and
 * decides whether this game may save at all. A save goes through Save, which builds the document
 * with SaveLayout and gives it to a writer made on first use. Results of writes come back later
 * through ReportFailedWrite, so it follows each pump, wait or immediate write. The flag unsaved_,
 * set by the load and tested by Save, keeps a file that could not be loaded from being
 * overwritten.
 */
#include "game/persistence/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveLayout.h"
#include "game/production/BurgerMaker.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace game {
namespace {

constexpr const char* kSaveFileName = "savegame.json";

// Starts with a semicolon because it is joined to the end of a sentence in both messages that use
// it.
constexpr const char* kUnsaved = "; this game is played without saving, so that nothing is written over it";

// Keeps the damaged file where the next save cannot overwrite it: a copy of what was read,
// or, for a file too large to read, the file itself. Returns what it logged; `kept` says
// whether the file is safe from the next save.
std::string SetAsideDamagedFile(const std::filesystem::path& path, const std::string* contents, const std::string& reason,
                                bool& kept) {
  // A null `contents` means the file was too large to read, so there are no bytes to copy and the
  // file itself is moved. Either call gives the new path on success, or nothing and the reason in
  // keepError.
  std::string keepError;
  const std::optional<std::filesystem::path> copy = contents ? eng::AtomicFile::KeepDamagedCopy(path, *contents, &keepError)
                                                             : eng::AtomicFile::MoveDamagedAside(path, &keepError);
  kept = copy.has_value();
  const std::string line =
      kept ? fmt::format("The save file '{}' cannot be loaded: {}. It was kept as '{}'; the game starts from the scene's values.",
                         path.string(), reason, copy->string())
           : fmt::format("The save file '{}' cannot be loaded: {}. Keeping a copy failed too ({}); the file is left as it "
                         "is, the game starts from the scene's values{}.",
                         path.string(), reason, keepError, kUnsaved);
  eng::Log::Error(line);
  return line;
}

}  // namespace

void SaveManager::Fields(eng::FieldList<SaveManager>& f) {
  f.required("burgerMachine", &SaveManager::burgerMachine)
      .required("sodaMachine", &SaveManager::sodaMachine)
      .required("friesMachine", &SaveManager::friesMachine)
      .required("objectStateManagers", &SaveManager::objectStateManagers);
}

void SaveManager::SetDataFolder(std::filesystem::path folder) {
  // The writer was built with the old path, so it has to finish and go before folder_ changes; the
  // next save then makes one for the new folder. Its failure is reported before the reset, because
  // the error is held in the writer.
  if (writer_) {
    writer_->Wait();
    ReportFailedWrite();
    writer_.reset();
  }
  folder_ = std::move(folder);
}

std::string SaveManager::GetSavePath() const { return (folder_ / kSaveFileName).string(); }

void SaveManager::OnStart() { LoadGame(); }

void SaveManager::OnFrame() {
  // There is no writer until the first save, and ReportFailedWrite uses writer_ without testing
  // it.
  if (!writer_) return;
  writer_->Pump();
  ReportFailedWrite();
}

void SaveManager::OnPause(bool paused) {
  if (paused) SaveGameAndFlush();
}

void SaveManager::OnQuit() {
  SaveGameAndFlush();
  writer_.reset();  // its thread ends with the game; a later save starts another
}

void SaveManager::SaveGame() { Save(false); }

void SaveManager::SaveGameAndFlush() { Save(true); }

void SaveManager::WaitUntilWritten() {
  if (!writer_) return;
  writer_->Wait();
  ReportFailedWrite();
}

void SaveManager::WaitUntilWrittenIn(const eng::Scene& scene) {
  if (SaveManager* saves = scene.FindFirst<SaveManager>()) saves->WaitUntilWritten();
}

eng::AtomicFileWriter& SaveManager::Writer() {
  // The path is fixed when the writer is made, so a later change of folder_ does not reach it;
  // SetDataFolder drops the writer for that reason.
  if (!writer_) writer_ = std::make_shared<eng::AtomicFileWriter>(GetSavePath());
  return *writer_;
}

void SaveManager::Tell(std::string text, bool passing) {
  notice_.text = std::move(text);
  notice_.passing = passing;
  // The number rises even when the text is the same as before, so a repeated message still counts
  // as new. The first notice gets 1, since 0 stands for none yet.
  ++notice_.number;
}

void SaveManager::ReportFailedWrite() {
  // The error is handled before the success below. If a write fails and its retry works between
  // two calls, both notices are made, the second replaces the first, and failing_ ends false.
  if (std::optional<std::string> error = writer_->TakeError()) {
    // A save that fails as the one before it did (a folder in the file's place) says so once.
    if (*error != lastSaveError_) eng::Log::Error("The game could not be saved: {}", *error);
    // The player hears of it once until a save gets through again.
    if (!failing_)
      Tell(fmt::format("Your game could not be saved ({}). The game tries again every few seconds; until a save "
                       "gets through, quitting loses the latest play.",
                       *error));
    failing_ = true;
    lastSaveError_ = std::move(*error);
  }
  // A try again may have failed before the write that went well after it.
  if (writer_->LastWriteOk()) {
    // Without this test every ordinary save would announce that saving works again.
    if (failing_) {
      eng::Log::Warning("The game is saved again in '{}'.", GetSavePath());
      Tell("Your game is saved again.", true);
    }
    failing_ = false;
    lastSaveError_.clear();
  }
}

void SaveManager::SaveGameIn(const eng::Scene& scene) {
  if (SaveManager* saves = scene.FindFirst<SaveManager>()) saves->SaveGame();
}

// Does not look at unsaved_, so the document can be built even while Save refuses to write it.
std::optional<std::string> SaveManager::Document() const {
  std::optional<GameData> game = SaveLayout::Collect(*this);
  if (!game) return std::nullopt;
  return SaveLayout::Write(*game);
}

void SaveManager::Save(bool flushToStorage) {
  // Tested here because both kinds of save pass through this method.
  if (unsaved_) return;
  std::optional<std::string> document = Document();
  if (!document) return;
  if (flushToStorage) {
    Writer().WriteNow(std::move(*document));
    // Reported at once, since no further frame may come after a pause or quit, and OnQuit drops
    // the writer right afterwards.
    ReportFailedWrite();
  } else {
    // A failure of this write comes up in a later OnFrame or WaitUntilWritten.
    Writer().Submit(std::move(*document));
  }
}

void SaveManager::LoadGame() {
  const std::filesystem::path path = GetSavePath();
  // Both results of an earlier load are cleared first, so a load that succeeds or finds no file
  // leaves no old problem behind and lets the game save.
  loadProblem_.clear();
  unsaved_ = false;
  const eng::AtomicFile::ReadResult read = eng::AtomicFile::ReadLimited(path, kLargestSave);
  if (read.problem == eng::AtomicFile::ReadProblem::Missing) return;
  bool kept = true;
  if (read.problem == eng::AtomicFile::ReadProblem::TooLarge) {
    // The limit is 1024 * 1024 = 1048576 bytes, and a file of exactly that size already counts as
    // too large.
    loadProblem_ = SetAsideDamagedFile(
        path, nullptr,
        fmt::format("it is {} bytes or more, more than a saved game can hold (less than {})", read.size, kLargestSave),
        kept);
  } else if (read.problem == eng::AtomicFile::ReadProblem::NotAFile) {
    // No game is lost where there is no file: the first save puts one there.
    loadProblem_ = fmt::format("The saved game could not be loaded: {}", read.error);
    eng::Log::Error(loadProblem_);
  } else if (!read.contents) {
    // A save the game may not read (another account's) or cannot read (a failing disk) may
    // hold a long game: it stays as it is.
    kept = false;
    loadProblem_ = fmt::format("The saved game could not be loaded: {}. It is left as it is{}.", read.error, kUnsaved);
    eng::Log::Error(loadProblem_);
  } else {
    std::string reason;
    const std::optional<GameData> saved = SaveLayout::Read(*read.contents, reason);
    if (saved) {
      SaveLayout::Restore(*this, *saved);
      return;
    }
    loadProblem_ = SetAsideDamagedFile(path, &*read.contents, reason, kept);
  }
  // Saving stays on when the damaged file was set aside or there was no file to lose; it goes off
  // when the old save is still in its place.
  unsaved_ = !kept;
  const char* told = unsaved_ ? "Your saved game could not be loaded, and it is kept as it was: this game is played "
                                "without saving until that is mended and the game started again."
                     : read.problem == eng::AtomicFile::ReadProblem::NotAFile
                         ? "Your saved game could not be loaded, so a new game has started."
                         : "Your saved game could not be loaded, so a new game has started; the stored save is kept "
                           "aside as it was.";
  Tell(fmt::format("{} ({})", told, loadProblem_));
}

namespace {

// Runs parallel to kMachineIds: index 1 is "sodaMachine" there and &SaveManager::sodaMachine here.
// The assertion below compares the lengths, not the order, so a swap in one list would store one
// machine's capacity under another's id.
eng::Ref<BurgerMaker> SaveManager::* const kMachines[] = {&SaveManager::burgerMachine, &SaveManager::sodaMachine,
                                                         &SaveManager::friesMachine};
static_assert(std::size(SaveManager::kMachineIds) == std::size(kMachines));

}  // namespace

int SaveManager::GetPlayerMoney() const {
  const MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("MoneyManager component not found.");
    return 0;
  }
  return wallet->playerMoney;
}

std::optional<std::vector<MachineData>> SaveManager::GetMachineData() const {
  std::vector<MachineData> machines;
  for (size_t i = 0; i < std::size(kMachines); ++i) {
    const eng::Ref<BurgerMaker>& machine = this->*kMachines[i];
    if (!machine) {
      ErrorOnce(fmt::format("SaveManager: {} is not set; the game is not saved.", kMachineIds[i]));
      // One unset reference gives up the whole list, so a save that lacks a machine does not
      // replace a complete one.
      return std::nullopt;
    }
    machines.push_back({kMachineIds[i], machine->maxBurgers});
  }
  return machines;
}

void SaveManager::RestorePlayerMoney(int money) {
  MoneyManager* wallet = GetScene().FindFirst<MoneyManager>();
  if (!wallet) {
    ErrorOnce("MoneyManager component not found in the scene.");
    return;
  }
  wallet->playerMoney = money;
}

bool SaveManager::RestoreMachineStates(const std::vector<MachineData>& machines) {
  // Goes by the records, so a machine without one keeps the scene's capacity. If an id came twice,
  // the later record would win.
  for (const MachineData& data : machines) {
    const auto id = std::find(std::begin(kMachineIds), std::end(kMachineIds), data.machineId);
    if (id == std::end(kMachineIds)) continue;  // not one of ours: the reader has warned
    // The position of the id picks the reference: "friesMachine" is found at offset 2, which is
    // kMachines[2].
    eng::Ref<BurgerMaker>& machine = this->*kMachines[id - std::begin(kMachineIds)];
    if (!machine) {
      ErrorOnce(fmt::format("SaveManager: {} is not set; the rest of the saved game is not restored.", data.machineId));
      // Machines handled before this one keep their restored capacities; nothing is rolled back.
      return false;
    }
    machine->maxBurgers = data.maxSpawn;
  }
  return true;
}

}  // namespace game
