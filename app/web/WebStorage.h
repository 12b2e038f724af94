#pragma once
// The page's data folder: "/data", kept in the browser's IndexedDB. The game writes its
// save file and preferences there as on desktop (into memory); every change of a file
// under the folder (a file written and closed, renamed or removed) asks for a sync to
// IndexedDB. Syncs are batched: at most one runs at a time, and changes made while it runs
// are carried by one more sync after it. The page's pause and quit hooks save, so hiding
// or closing the page starts a last sync.
#include <functional>

namespace app {

class WebStorage {
public:
  static constexpr const char* kFolder = "/data";

  // Mounts the folder and reads what IndexedDB holds into it, then calls `ready` (on the
  // main loop; at once when the browser has no IndexedDB, which leaves the folder in
  // memory for this visit, with a warning).
  static void Open(std::function<void()> ready);
  // Starts the sync that waits for its turn now (the page is being hidden or closed, and
  // the browser may not run anything later).
  static void SyncNow();
  // Syncs started and syncs finished so far (for the page's status).
  static int SyncsStarted();
  static int SyncsFinished();
};

}  // namespace app
