// Collects the library's messages while it lives, as "kind:text" entries.
#pragma once

#include <string>
#include <vector>

#include "lib/output.h"

struct MessageCapture final : MessageSink {
  static std::vector<std::string>& received() {
    static std::vector<std::string> list;
    return list;
  }
  void receive(int32_t kind, const char* text) override { received().push_back(std::to_string(kind) + ":" + text); }
  void trace(const char* text) override { (void)text; }   // traces are no messages

  MessageCapture() : saved(outputState.host) {
    outputState.host = this;
    received().clear();
  }
  ~MessageCapture() override { outputState.host = saved; }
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

  MessageSink* saved;
};
