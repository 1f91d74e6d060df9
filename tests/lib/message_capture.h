// Collects the library's messages while it lives, as "kind:text" entries.
#pragma once

#include <string>
#include <vector>

#include "lib/output.h"

struct MessageCapture {
  static std::vector<std::string>& received() {
    static std::vector<std::string> list;
    return list;
  }
  static int32_t record(int32_t kind, const char* text) {
    received().push_back(std::to_string(kind) + ":" + text);
    return 0;
  }

  MessageCapture() : saved(messageCallback) {
    messageCallback = record;
    received().clear();
  }
  ~MessageCapture() { messageCallback = saved; }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<std::string>& messages() const { return received(); }
  // All messages joined by "|", then cleared.
  std::string take() {
    std::string all;
    for (const std::string& m : received()) all += (all.empty() ? "" : "|") + m;
    received().clear();
    return all;
  }

  MessageCallback saved;
};
