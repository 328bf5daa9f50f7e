/*
 * Ties a randomly named scratch directory to an object's scope.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device device;
    path = std::filesystem::temp_directory_path() / ("glamdash-test-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};
