#pragma once
// Keeps the player's progress in "savegame.json" in the app's data folder: the wallet,
// when the game was saved and what its staff earns (AwayEarnings), the capacity of the
// three production machines, the activation of the objects the registries list, and the
// coins still held by pay points and money piles (what is saved, and how each member is
// checked and restored, is declared in SaveLayout). Loads at its first frame (before the
// wallet shows its amount) and saves whenever asked, and when the app goes into the
// background or quits.
//
// A save builds the document in the frame and hands it to the file's writer
// (eng::AtomicFileWriter): the frame never waits for the disk, saves that pile up while a
// write is in flight or in the short pause after it make one write of the newest (a crash
// loses at most that moment), and going into the background or quitting writes at once
// and waits until the file has reached storage. A write that fails is tried again after a
// short pause that grows while writes keep failing.
//
// A save file that the game can neither read nor keep aside (another account's file, a
// damaged one on a full disk) is never written over: the game plays without saving.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/persistence/MachineData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AtomicFileWriter;
}

namespace game {

class BurgerMaker;
class ObjectStateManager;

// What the player is to be told about the saved game, for a front end that shows it on the
// screen (the log has it too). Each new notice takes the next number; an empty text tells
// nothing. A passing notice (saves work again) may go by itself after a moment; the others
// stay until the player has seen them.
struct SaveNotice {
  uint64_t number = 0;
  std::string text;
  bool passing = false;
};

class SaveManager : public eng::Behaviour {
public:
  // The first-frame load must run before the wallet's first-frame refresh.
  static constexpr int kExecutionOrder = -100;
  // A saved game is a few kilobytes; a file this large is damage, not a game, and is set
  // aside unread.
  static constexpr std::uintmax_t kLargestSave = 1024 * 1024;

  // The machines' ids in the save file, named as the fields that reference them.
  static constexpr const char* kMachineIds[] = {"burgerMachine", "sodaMachine", "friesMachine"};

  eng::Ref<BurgerMaker> burgerMachine;
  eng::Ref<BurgerMaker> sodaMachine;
  eng::Ref<BurgerMaker> friesMachine;
  std::vector<eng::Ref<ObjectStateManager>> objectStateManagers;

  static void Fields(eng::FieldList<SaveManager>& f);

  // The folder that holds the save file. The app sets it (from --data-dir) before the
  // first frame; until then it is the current folder. Saves already handed over are
  // written to the old folder first.
  void SetDataFolder(std::filesystem::path folder);

  // Saves the whole game: the document is made now and handed to the writer, which
  // replaces the file with it soon (not forced out to storage). Cheap enough for every
  // wallet change.
  void SaveGame();
  // SaveGame on the scene's save manager, if the scene has one.
  static void SaveGameIn(const eng::Scene& scene);
  // Saves the whole game now and waits until the file has reached storage (the app is
  // going away).
  void SaveGameAndFlush();
  // What SaveGame writes, as the game stands now; nothing when the game cannot be saved
  // (the reason logged once).
  std::optional<std::string> Document() const;
  // Returns once every save handed over so far is in the file (or has failed, which is
  // reported): for whoever reads the file back right after a change.
  void WaitUntilWritten();
  // WaitUntilWritten on the scene's save manager, if the scene has one.
  static void WaitUntilWrittenIn(const eng::Scene& scene);
  // Restores the wallet, the machines and the registered objects from the save file. No
  // file: nothing happens. A damaged file (or one of kLargestSave bytes or more, unread)
  // is kept as "savegame.json.bad" ("savegame.json.2.bad" and on when one is kept
  // already), one error names what is wrong with it, and the scene keeps its own values.
  // What is no file (a folder, a pipe, a device) gives one error and is left alone. A
  // wallet below 0 starts at 0 and a capacity beyond BurgerMaker::kLargestCapacity is
  // that most, each with a warning; records that cannot be used are warned about. A file
  // that cannot be read (no permission, a failing disk), or a damaged one that cannot be
  // kept aside, is left as it is and the game plays without saving (Unsaved()).
  void LoadGame();
  // The error the last LoadGame logged (a damaged file set aside, a file that cannot be
  // read), for a player who sees no log; empty when it loaded or found no file.
  const std::string& LoadProblem() const { return loadProblem_; }
  // Whether this game is played without saving, to keep a file it could not load.
  bool Unsaved() const { return unsaved_; }
  // The newest notice for the player: a save that cannot be loaded, saves that fail (once
  // while they keep failing), and a save that gets through after them.
  const SaveNotice& Notice() const { return notice_; }

  std::string GetSavePath() const;

  // The wallet's amount in whole coins; 0 and an error (once) when the scene has none.
  int GetPlayerMoney() const;
  // The capacity of the three production machines, grill first; nothing when one of the
  // references is not set (the game is not saved, said once).
  std::optional<std::vector<MachineData>> GetMachineData() const;
  // Writes the wallet's amount (the wallet shows it at its own first frame, after the load).
  void RestorePlayerMoney(int money);
  // Writes the capacities of the machines the records name (other ids are passed over);
  // false, and the rest of the load stops, when a machine's reference is not set.
  bool RestoreMachineStates(const std::vector<MachineData>& machines);

  void OnStart() override;
  // Writes what waits where the platform has no writer thread, and reports failed writes.
  void OnFrame() override;
  void OnPause(bool paused) override;
  void OnQuit() override;

private:
  void Save(bool flushToStorage);
  eng::AtomicFileWriter& Writer();
  void ReportFailedWrite();
  void Tell(std::string text, bool passing = false);

  std::filesystem::path folder_ = ".";
  // Why the last save failed; empty after one that worked.
  std::string lastSaveError_;
  bool failing_ = false;  // saves fail, and the player was told
  std::string loadProblem_;
  bool unsaved_ = false;
  SaveNotice notice_;
  // Made at the first save (a template copy shares none: it has not saved).
  std::shared_ptr<eng::AtomicFileWriter> writer_;
};

}  // namespace game
