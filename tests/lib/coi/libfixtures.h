// Helpers of the library's file tests: a capture of library messages, paths
// in the library's own (Windows) form inside a TempDir, and environment edits.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/output.h"
#include "support/fixtures.h"

// Collects every library message while it lives (kind 1 error, 2 warning, 3 note).
struct LibraryMessages final : MessageSink {
  struct Message {
    int kind;
    std::string text;
  };
  std::vector<Message> messages;
  MessageSink* saved;

  LibraryMessages() : saved(outputState.host) {
    active() = this;
    outputState.host = this;
  }
  ~LibraryMessages() override {
    outputState.host = saved;
    active() = nullptr;
  }
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

  static LibraryMessages*& active() {
    static LibraryMessages* current = nullptr;
    return current;
  }
  void receive(int32_t kind, const char* text) override {
    if (active()) active()->messages.push_back({kind, text});
  }
  void trace(const char* text) override { (void)text; }   // traces are no messages
  // Whether a message of that kind reads exactly text.
  bool has(int kind, const std::string& text) const {
    for (const Message& m : messages)
      if (m.kind == kind && m.text == text) return true;
    return false;
  }
  bool hasError(const std::string& text) const { return has(1, text); }
  bool hasWarning(const std::string& text) const { return has(2, text); }
  // The only message, or "" when there is none or more than one.
  std::string only() const { return messages.size() == 1 ? messages[0].text : std::string(); }
  size_t count() const { return messages.size(); }
  void clear() { messages.clear(); }
};

// The library path of a file inside the folder: the folder as the system
// names it, a '\' and the name (itself written with '\').
inline std::string libraryPath(const TempDir& dir, const std::string& name = "") {
  return name.empty() ? dir.path : dir.path + "\\" + name;
}

inline void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

// Restores an environment variable at scope end.
struct EnvironmentGuard {
  std::string name, value;
  bool had;
  explicit EnvironmentGuard(const char* variable) : name(variable) {
    const char* current = getenv(variable);
    had = current != nullptr;
    if (had) value = current;
  }
  ~EnvironmentGuard() { setEnvironment(name.c_str(), had ? value.c_str() : nullptr); }
};
