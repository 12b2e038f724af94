/*
 * Moves the game between the scene and its save file: one load at the first frame, then saves on
 * request, on pause and on quit. A save collects the scene into one document through SaveLayout
 * and hands it to a writer with its own thread, made at the first save and kept for later ones. A
 * write that fails is heard of only when ReportFailedWrite runs: each frame, after a wait, or
 * right after a flushed save.
 */
#include "game/persistence/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileWriter.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveLayout.h"
#include "game/production/BurgerMaker.h"

#include <fmt/format.h>

#include <optional>

namespace game {
namespace {

constexpr const char* kSaveFileName = "savegame.json";

// Keeps the damaged file where the next save cannot overwrite it: a copy of what was read,
// or, for a file too large to read, the file itself. Returns what it logged.
std::string SetAsideDamagedFile(const std::filesystem::path& path, const std::string* contents, const std::string& reason) {
  std::string keepError;
  const std::optional<std::filesystem::path> kept = contents ? eng::AtomicFile::KeepDamagedCopy(path, *contents, &keepError)
                                                             : eng::AtomicFile::MoveDamagedAside(path, &keepError);
  const std::string line =
      kept ? fmt::format("The save file '{}' cannot be loaded: {}. It was kept as '{}'; the game starts from the scene's values.",
                         path.string(), reason, kept->string())
           : fmt::format("The save file '{}' cannot be loaded: {}. Keeping a copy failed too ({}); the game starts from the scene's values.",
                         path.string(), reason, keepError);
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
  // The writer was made for the old folder's path, so its pending work is waited for and its error
  // reported before it is dropped; the next save makes one for the new folder.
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
  if (!writer_) writer_ = std::make_shared<eng::AtomicFileWriter>(GetSavePath());
  return *writer_;
}

// Needs writer_ to be set; the callers here have checked or made it first.
void SaveManager::ReportFailedWrite() {
  if (std::optional<std::string> error = writer_->TakeError()) {
    // A save that fails as the one before it did (a folder in the file's place) says so once.
    if (*error != lastSaveError_) eng::Log::Error("The game could not be saved: {}", *error);
    lastSaveError_ = std::move(*error);
  } else if (writer_->LastWriteOk()) {
    // Only a good write forgets the last error. Two failures with the same text, a success and a
    // third such failure are logged twice: at the first and at the last.
    lastSaveError_.clear();
  }
}

void SaveManager::SaveGameIn(const eng::Scene& scene) {
  if (SaveManager* saves = scene.FindFirst<SaveManager>()) saves->SaveGame();
}

std::optional<std::string> SaveManager::Document() const {
  std::optional<SavedGame> game = SaveLayout::Collect(*this);
  if (!game) return std::nullopt;
  return SaveLayout::Write(*game);
}

void SaveManager::Save(bool flushToStorage) {
  std::optional<std::string> document = Document();
  // Empty when a machine or registry reference is not set; nothing reaches the writer, so the file
  // on disk stays as it was.
  if (!document) return;
  if (flushToStorage) {
    Writer().WriteNow(std::move(*document));
    // Reported here because no frame may follow a pause or a quit; the error of a submitted
    // document waits for OnFrame.
    ReportFailedWrite();
  } else {
    Writer().Submit(std::move(*document));
  }
}

void SaveManager::LoadGame() {
  const std::filesystem::path path = GetSavePath();
  loadProblem_.clear();
  const eng::AtomicFile::ReadResult read = eng::AtomicFile::ReadLimited(path, kLargestSave);
  if (read.problem == eng::AtomicFile::ReadProblem::Missing) return;
  if (read.problem == eng::AtomicFile::ReadProblem::TooLarge) {
    loadProblem_ = SetAsideDamagedFile(
        path, nullptr,
        fmt::format("it is {} bytes or more, more than a saved game can hold (less than {})", read.size, kLargestSave));
    return;
  }
  // A failed read does not show that the file is damaged, so it is left in place instead of being
  // set aside.
  if (!read.contents) {
    loadProblem_ = fmt::format("The saved game could not be loaded: {}", read.error);
    eng::Log::Error(loadProblem_);
    return;
  }
  std::string reason;
  const std::optional<SavedGame> saved = SaveLayout::Read(*read.contents, reason);
  if (!saved) {
    loadProblem_ = SetAsideDamagedFile(path, &*read.contents, reason);
    return;
  }
  // Reached only once the whole text has been accepted, so a rejected file changes nothing in the
  // scene. An unset machine or registry can still stop the restore partway, with the wallet
  // already put back.
  SaveLayout::Restore(*this, *saved);
}

}  // namespace game
