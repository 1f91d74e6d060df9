// Shared test helpers.
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "settings/messagelog.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("velm-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path = p.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string TempDir::file(const std::string& name) const { return (fs::path(path) / name).string(); }

std::string TempDir::write(const std::string& name, const std::string& content) const {
  fs::path p = fs::path(path) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  return p.string();
}

std::string newestLogLine() { return messageLogLines[0]; }

bool logHas(const std::string& text, int newest) {
  for (int i = 0; i < newest && i < MESSAGE_LOG_LINES; i++)
    if (std::string(messageLogLines[i]).find(text) != std::string::npos) return true;
  return false;
}
