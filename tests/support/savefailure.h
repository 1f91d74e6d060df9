// The one failure switch of the whole-file save, set for a test's scope:
// saves fail at the stage given (after bytesLeft bytes for writes, counted
// over all saves), with the reason given. Off again at the end of the scope.
#pragma once

#include "lib/wholesave.h"

struct FailingSaves {
  explicit FailingSaves(int32_t stage, num bytesLeft = 0, int32_t reason = SAVE_REASON_NONE) {
    saveFailureSwitch = {stage, bytesLeft, reason};
  }
  ~FailingSaves() { saveFailureSwitch = {SAVE_FAIL_OFF, 0, SAVE_REASON_NONE}; }
  FailingSaves(const FailingSaves&) = delete;
  FailingSaves& operator=(const FailingSaves&) = delete;
};

#include <cstring>
#include <string>

#include "lib/osfile.h"

// Temporary files of the save beside target (its own names, and the fixed
// name of older versions): 0 after every save, whatever its outcome.
inline int countSaveLeftovers(const std::string& target) {
  size_t cut = target.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? "" : target.substr(0, cut + 1);
  std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
  std::string own = base + SAVE_TEMP_MARK, old = base + ".saving";
  int count = 0;
  FindRecord entry;
  intptr_t find = findFirstEntry((folder + "*").c_str(), &entry);
  if (find == NO_FIND_HANDLE) return 0;
  do {
    if (strncmp(entry.name, own.c_str(), own.size()) == 0 || old == entry.name) count++;
  } while (findNextEntry(find, &entry));
  findClose(find);
  return count;
}
