/*
 * Passes storage calls on to the page's script and turns the script's two signals, ready and taken
 * over, into C++ callbacks. The signals carry no arguments, so the callbacks sit in function-local
 * statics, one of each for the whole program.
 */
#include "app/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

// The page's side (app/web/script/WebStorage.js and StorageSync.js).
extern "C" {
void restaurant_storage_open(const char* folder);
void restaurant_storage_sync_now();
int restaurant_storage_count(int which);
char* restaurant_storage_mode();
}

namespace app {

namespace {

std::function<void()>& Ready() {
  static std::function<void()> ready;
  return ready;
}

std::function<void()>& Taken() {
  static std::function<void()> taken;
  return taken;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void restaurant_storage_ready() {
  // The slot is emptied before the call, so `ready` runs once per Open.
  if (auto ready = std::exchange(Ready(), nullptr)) ready();
}

extern "C" EMSCRIPTEN_KEEPALIVE void restaurant_storage_taken() {
  if (Taken()) Taken()();
}

void WebStorage::Open(std::function<void()> ready) {
  // Stored before the script is called, so the signal finds it however soon it comes.
  Ready() = std::move(ready);
  restaurant_storage_open(kFolder);
}

void WebStorage::WhenTakenOver(std::function<void()> taken) { Taken() = std::move(taken); }

void WebStorage::SyncNow() { restaurant_storage_sync_now(); }

std::string WebStorage::Mode() {
  char* mode = restaurant_storage_mode();
  // The script's string belongs to the caller: it is copied, then freed.
  std::string copy = mode;
  free(mode);
  return copy;
}

int WebStorage::SyncsStarted() { return restaurant_storage_count(0); }
int WebStorage::SyncsFinished() { return restaurant_storage_count(1); }
int WebStorage::SyncsFailed() { return restaurant_storage_count(2); }

}  // namespace app
