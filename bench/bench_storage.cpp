// Cost of one save: the game saves on every wallet change (no flush to storage) and on
// pause and quit (flushed). And the cost of reading one at start, or of refusing a
// hostile one (a sparse file of 1 GiB) before reading it. The file goes to the system's temporary folder (TMPDIR picks
// another); on a folder held in memory the flush is nearly free.
#include "engine/storage/AtomicFile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// Reads the save as the game does at start, with its limit (a megabyte).
void ReadSave(benchmark::State& state, bool hostile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("restaurant-bench-storage-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "savegame.json";
  std::string error;
  if (hostile) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t{1} << 30) != 0) state.SkipWithError("cannot make the sparse file");
    if (fd >= 0) ::close(fd);
  } else if (!eng::AtomicFile::Write(file, SaveDocument(), false, &error)) {
    state.SkipWithError(error.c_str());
  }
  for (auto _ : state) {
    const eng::AtomicFile::ReadResult read = eng::AtomicFile::ReadLimited(file, 1024 * 1024);
    if (read.contents.has_value() == hostile) {
      state.SkipWithError("the file was not read as expected");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  std::filesystem::remove_all(dir);
}

void BM_ReadSave(benchmark::State& state) { ReadSave(state, false); }
void BM_RefuseSparseGiBSave(benchmark::State& state) { ReadSave(state, true); }

}  // namespace

BENCHMARK(BM_AtomicWrite_NoFlush);
BENCHMARK(BM_AtomicWrite_Flush);
BENCHMARK(BM_ReadSave);
BENCHMARK(BM_RefuseSparseGiBSave);
