// Small helpers shared by the tests: a temporary folder and file writers.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A fresh temporary folder, removed with everything in it when the object dies.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;                       // native path, no trailing separator
  std::string file(const std::string& name) const;   // path of a file inside
  std::string write(const std::string& name, const std::string& content) const;
};

// Symbolic links made for a test, removed (the links, not what they lead
// to) when the object dies: declared after the TempDir they lie in, they go
// first, so that no removal of the folder follows them round a cycle.
struct TestLinks {
  std::vector<std::pair<std::string, bool>> made;   // link path, whether to a folder
  ~TestLinks();
  // Makes link a symbolic link to target (a path relative to the link's
  // folder, written with '/'), as the system's own tools make it: under Wine
  // a Linux link, which Wine shows as the folder or file it leads to. False
  // with the reason when the system makes none.
  bool make(const std::string& link, const std::string& target, bool toFolder, std::string* why);
};

// The newest message-log line, and whether any of the newest n lines holds text.
std::string newestLogLine();
bool logHas(const std::string& text, int newest = 10);
