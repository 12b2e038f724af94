#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything
// in it when the test ends. Reads and writes files with plain streams, independently of
// the storage code under test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
public:
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("restaurant-storage-") + test->test_suite_name() + "-" + test->name() + "-" +
                       std::to_string(::getpid());
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised test names hold slashes
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  void Put(const std::string& name, const std::string& contents) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << contents;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Things at `name` that are not a game's file, whatever a reader expects there.
  enum class Hostile {
    Fifo,         // a named pipe no one writes into
    DevZero,      // a link to /dev/zero, which reads without end
    SparseGiB,    // a regular file of 1 GiB that takes no room on the disk
  };
  void PutHostile(const std::string& name, Hostile kind) const {
    const std::filesystem::path at = path_ / name;
    std::filesystem::remove(at);
    switch (kind) {
      case Hostile::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
      case Hostile::DevZero: std::filesystem::create_symlink("/dev/zero", at); break;
      case Hostile::SparseGiB: {
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
        ::close(fd);
        break;
      }
    }
  }
  // The names of everything in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::filesystem::path path_;
};
