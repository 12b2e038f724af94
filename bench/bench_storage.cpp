// Cost of one save: the game saves on every wallet change (no flush to storage) and on
// pause and quit (flushed). The file goes to the system's temporary folder (TMPDIR picks
// another); on a folder held in memory the flush is nearly free.
#include "engine/storage/AtomicFile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A save game of the usual size: the wallet, three machines and eight activation records.
std::string SaveDocument() {
  std::string text = "{\n  \"playerMoney\": 12345.0,\n  \"machines\": [\n";
  for (const char* id : {"burgerMachine", "sodaMachine", "friesMachine"})
    text += std::string("    { \"machineId\": \"") + id + "\", \"maxSpawn\": 12 },\n";
  text += "  ],\n  \"objects\": [\n";
  for (int i = 0; i < 8; ++i) text += "    { \"objectId\": \"Object" + std::to_string(i) + "\", \"isActive\": true },\n";
  text += "  ]\n}\n";
  return text;
}

void WriteSave(benchmark::State& state, bool flushToStorage) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("restaurant-bench-storage-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "savegame.json";
  const std::string document = SaveDocument();
  std::string error;
  for (auto _ : state) {
    if (!eng::AtomicFile::Write(file, document, flushToStorage, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  state.SetLabel(std::to_string(document.size()) + " bytes");
  std::filesystem::remove_all(dir);
}

void BM_AtomicWrite_NoFlush(benchmark::State& state) { WriteSave(state, false); }
void BM_AtomicWrite_Flush(benchmark::State& state) { WriteSave(state, true); }

}  // namespace

BENCHMARK(BM_AtomicWrite_NoFlush);
BENCHMARK(BM_AtomicWrite_Flush);
