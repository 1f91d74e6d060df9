// Helpers the file-tool tests share: a file's whole content, the number of
// entries in a folder, the MD5 of some bytes in hex, and a rewrite writer
// that fails once a set number of bytes went through.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/md5.h"
#include "lib/tool/saferewrite.h"

// The whole file as bytes; empty when it cannot be read.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many entries the folder holds (files and folders alike).
inline int filesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    count++;
  }
  return count;
}

// The MD5 digest of the bytes, 32 lower-case hex digits.
inline std::string md5Hex(const std::string& bytes) {
  KFTMD5 digest;
  digest.update(bytes.data(), (uint32_t)bytes.size());
  char hex[33];
  digestToHex(digest.digest(), hex);
  return hex;
}

// Makes every rewrite's writes fail once limit bytes went through in all.
inline void failWritesAfter(num limit) { saveFailureSwitch = {SAVE_FAIL_WRITE, limit, SAVE_REASON_NO_ROOM}; }
inline void stopFailingWrites() { saveFailureSwitch = {SAVE_FAIL_OFF, 0, SAVE_REASON_NONE}; }
