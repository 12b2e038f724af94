#pragma once
// The page's data folder: "/data", in memory, kept in the browser's IndexedDB. The game
// writes its save file and preferences there as on desktop; every change of a file under
// the folder (a file written and closed, renamed or removed, a folder made or removed)
// asks for a sync to IndexedDB. Syncs are batched: at most one runs at a time, and changes
// made while it runs are carried by one more sync after it. A sync writes every file
// changed since the last sync that reached IndexedDB, told by a count of changes (not by
// the clock, which privacy modes make coarse). The page's pause and quit hooks save, so
// hiding or closing the page starts a last sync. A sync that fails is told on the page
// (closing it then would lose the latest play) until a later one gets through.
//
// The stored game is written only by the tab that plays it, and only once it was read:
// - One tab of the game plays at a time (a Web Lock, or messages between the tabs where the
//   browser has no Web Locks). A second tab says the game is open elsewhere and offers to
//   play here; the tab that loses the game to it stops saving at once and stops its game.
//   Either tab's message stays until the player takes the game there: nothing else is left
//   to do in it.
// - A start that cannot read IndexedDB says so on the page and in the console, plays a new
//   game that is not saved, and leaves what is stored as it was. So does a browser with no
//   IndexedDB at all (or a privacy setting that turns it off).
// - The stored game may go while the game plays: the site's storage cleared (a sync that
//   finds the store empty writes every file again, not only the changed ones), or the
//   database deleted by another tab (this tab closes its connection at once, so the
//   deletion is not held up, says so on the page, and its next sync stores the game anew).
#include <functional>
#include <string>

namespace app {

class WebStorage {
public:
  static constexpr const char* kFolder = "/data";

  // Makes the folder, waits for this tab's turn to play, reads what IndexedDB holds into
  // the folder, then calls `ready` (on the main loop; also when the browser has no
  // IndexedDB or the read failed: the folder then stays in memory for this visit).
  static void Open(std::function<void()> ready);
  // `taken` is called when another tab took the game over (this tab saves nothing more).
  static void WhenTakenOver(std::function<void()> taken);
  // Starts the sync that waits for its turn now (the page is being hidden or closed, and
  // the browser may not run anything later).
  static void SyncNow();

  // How the stored game stands, for the page's status: "saving" (read, and this tab writes
  // it), "unreadable" (the read failed: nothing is written), "memory" (no IndexedDB),
  // "elsewhere" (another tab plays it), "taken" (another tab took it over), or "starting".
  static std::string Mode();
  // Syncs started, finished (all their files reached IndexedDB) and failed so far.
  static int SyncsStarted();
  static int SyncsFinished();
  static int SyncsFailed();
};

}  // namespace app
