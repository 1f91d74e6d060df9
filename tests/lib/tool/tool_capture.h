// Collects the file-tool commands' output while it lives: the console text,
// the output lines (each followed by "\n") and their attributes, and the raw
// bytes for the output file, each in its own string.
#pragma once

#include <string>
#include <vector>

#include "lib/tool/tooloutput.h"

struct ToolCapture final : ToolSink {
  static ToolCapture*& current() {
    static ToolCapture* active = nullptr;
    return active;
  }
  void put(const char* text, int32_t length, const char* attributes, ToolTextKind kind) override {
    ToolCapture* capture = current();
    std::string piece(text, (size_t)length);
    if (kind == TOOL_TEXT_RAW) {
      capture->raw += piece;
      return;
    }
    capture->console += piece;
    if (kind == TOOL_TEXT_LINE) {
      capture->console += "\n";
      capture->lines.push_back(piece);
      capture->attributes.push_back(attributes ? std::string(attributes, (size_t)length)
                                               : std::string((size_t)length, ' '));
    }
  }

  ToolCapture() : saved(toolOutput.sink), savedCapture(current()) {
    current() = this;
    toolOutput.sink = this;
  }
  ~ToolCapture() override {
    toolOutput.sink = saved;
    current() = savedCapture;
  }
  ToolCapture(const ToolCapture&) = delete;
  ToolCapture& operator=(const ToolCapture&) = delete;

  std::string console;                    // every console text and line, in order
  std::vector<std::string> lines;         // the output lines
  std::vector<std::string> attributes;    // their attribute lines (blank when none)
  std::string raw;                        // the bytes for the output file
  ToolSink* saved;
  ToolCapture* savedCapture;
};
