// The game's page: reads the page's options, brings the saved game in from IndexedDB,
// then starts the game in the canvas. Problems go to the browser's console, and one that
// stops the game is shown on the page too.
#include "app/web/WebPage.h"
#include "app/web/WebStorage.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// The page's side (app/web/script/WebMain.js).
extern "C" {
char* restaurant_query();
void restaurant_console(int level, const char* text);
void restaurant_fail(const char* text);
}

namespace {

std::unique_ptr<app::WebPage> page;

void Fail(const std::string& error) { restaurant_fail(error.c_str()); }

}  // namespace

// The page's status for its tests and for debugging (see WebPage::Status); the caller
// frees the string.
extern "C" EMSCRIPTEN_KEEPALIVE char* restaurant_status() {
  const std::string status = page ? page->Status() : std::string("{}");
  char* copy = static_cast<char*>(malloc(status.size() + 1));
  memcpy(copy, status.c_str(), status.size() + 1);
  return copy;
}

int main() {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  eng::Log::SetSink([](eng::LogLevel level, std::string_view text) {
    restaurant_console(static_cast<int>(level), std::string(text).c_str());
  });
  char* query = restaurant_query();
  app::CommandLine options;
  std::string error;
  const bool parsed = app::WebPage::ParseQuery(query, options, error);
  free(query);
  if (!parsed) {
    Fail(error);
    return 0;
  }
  app::WebStorage::Open([options] {
    page = std::make_unique<app::WebPage>(options);
    std::string error;
    if (!page->Start(error)) {
      page.reset();
      Fail(error);
    }
  });
  return 0;
}
