// The save tests' two helpers: a file's whole content, and a save of a text
// through the one save module with its reason.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lib/wholesave.h"

// The bytes of the file, "<missing>" when it cannot be opened.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Saves text over path; the reason ("" when it worked).
inline std::string saveText(const std::string& path, const std::string& text) {
  int32_t reason = SAVE_REASON_NONE;
  const char* why = "";
  bool done = saveWholeFile(path.c_str(), text.data(), (num)text.size(), &reason, &why);
  EXPECT_EQ(done, reason == SAVE_REASON_NONE);
  return done ? "" : why;
}
