// Any bytes as "preferences.json", read by the real preference store. Whatever the input:
//   - a damaged file gives one warning and is kept, byte for byte, as "preferences.json.bad";
//     a file read without a warning is not copied;
//   - toggling the sound setting and flushing writes a file that the next start reads
//     without a warning, holding the new value.
#include "FuzzSupport.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"

#include <string_view>

namespace {

struct Setup {
  Setup() : folder(fuzz::ScratchFolder("preferences")), data(folder) {}
  fuzz::QuietLog log;
  std::filesystem::path folder;
  eng::DataFolder data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path kept = setup.folder / "preferences.json.bad";
  fuzz::WriteFile(setup.folder / "preferences.json", input);
  std::filesystem::remove(kept);
  setup.log.Clear();

  int toggled = 0;
  {
    eng::Preferences prefs(setup.data);
    fuzz::Require(setup.log.Warnings() <= 1, "at most one warning about the file");
    if (setup.log.Warnings() == 1) {
      fuzz::Require(fuzz::ReadFile(kept) == input, "the kept copy is the damaged file");
    } else {
      fuzz::Require(!std::filesystem::exists(kept), "a sound file is not copied");
    }
    toggled = prefs.GetInt("SoundEnabled", 1) == 1 ? 0 : 1;
    prefs.SetInt("SoundEnabled", toggled);
    fuzz::Require(prefs.Flush(), "the settings are written");
  }
  setup.log.Clear();
  eng::Preferences again(setup.data);
  fuzz::Require(setup.log.Warnings() == 0 && setup.log.Errors() == 0, "the written file reads without a warning");
  fuzz::Require(again.GetInt("SoundEnabled", -7) == toggled, "the written file holds the new setting");
  return 0;
}
