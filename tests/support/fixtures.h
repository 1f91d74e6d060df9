// Small helpers shared by the tests: a temporary folder and file writers.
#pragma once

#include <string>

// A fresh temporary folder, removed with everything in it when the object dies.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;                       // native path, no trailing separator
  std::string file(const std::string& name) const;   // path of a file inside
  std::string write(const std::string& name, const std::string& content) const;
};

// The newest message-log line, and whether any of the newest n lines holds text.
std::string newestLogLine();
bool logHas(const std::string& text, int newest = 10);
