#include "app/web/WebStorage.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace app {

namespace {

std::function<void()>& Ready() {
  static std::function<void()> ready;
  return ready;
}

EM_JS(void, restaurant_storage_open, (const char* folderName), {
  var folder = UTF8ToString(folderName);
  // While the folder is filled from IndexedDB its changes are not changes of the game.
  var state = {loading: true, scheduled: false, inFlight: false, again: false, started: 0, finished: 0};
  Module.restaurantStorage = state;
  // A save writes a temporary file and renames it over the old one in one go: the sync
  // starts once the code that changed the files has returned, so it never sees a file that
  // is about to be renamed away.
  var run = function() {
    state.scheduled = false;
    if (state.inFlight) {
      state.again = true;
      return;
    }
    state.inFlight = true;
    state.again = false;
    state.started++;
    FS.syncfs(false, function(error) {
      state.inFlight = false;
      state.finished++;
      if (error) console.warn('Saving to IndexedDB failed: ' + error);
      if (state.again) run();
    });
  };
  var sync = function() {
    if (state.loading || state.scheduled) return;
    state.scheduled = true;
    setTimeout(function() {
      if (state.scheduled) run();
    }, 0);
  };
  state.now = function() {
    if (state.scheduled) run();
  };
  var inFolder = function(path) {
    return typeof path === 'string' && (path === folder || path.indexOf(folder + '/') === 0);
  };
  // Every way a file in the folder changes goes through one of these.
  var close = FS.close;
  FS.close = function(stream) {
    var written = stream && (stream.flags & 3) !== 0 && inFolder(stream.path);
    var result = close.apply(FS, arguments);
    if (written) sync();
    return result;
  };
  ['rename', 'unlink', 'rmdir'].forEach(function(name) {
    var original = FS[name];
    FS[name] = function(path) {
      var result = original.apply(FS, arguments);
      if (inFolder(path)) sync();
      return result;
    };
  });
  FS.mkdir(folder);
  if (typeof indexedDB === 'undefined') {
    console.warn('This browser has no IndexedDB: the game is not kept after this visit.');
    _restaurant_storage_ready();
    return;
  }
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function(error) {
    if (error) console.warn('Reading the saved game from IndexedDB failed: ' + error);
    state.loading = false;
    _restaurant_storage_ready();
  });
});

// The page is going away: what waits for a sync starts now, not after the page is gone.
EM_JS(void, restaurant_storage_sync_now, (), {
  if (Module.restaurantStorage && Module.restaurantStorage.now) Module.restaurantStorage.now();
});

EM_JS(int, restaurant_storage_count, (int finished), {
  var state = Module.restaurantStorage;
  return state ? (finished ? state.finished : state.started) : 0;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void restaurant_storage_ready() {
  if (auto ready = std::exchange(Ready(), nullptr)) ready();
}

void WebStorage::Open(std::function<void()> ready) {
  Ready() = std::move(ready);
  restaurant_storage_open(kFolder);
}

void WebStorage::SyncNow() { restaurant_storage_sync_now(); }

int WebStorage::SyncsStarted() { return restaurant_storage_count(0); }
int WebStorage::SyncsFinished() { return restaurant_storage_count(1); }

}  // namespace app
