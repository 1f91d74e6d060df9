// Captures what the console printers write (through consoleOutputHook) and
// puts every console global back to its start value before and after a test.
#pragma once

#include <string>

#include "lib/console.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/output.h"

struct ConsoleCapture {
  static std::string& written() {
    static std::string text;
    return text;
  }
  static void receive(const char* text, size_t length) { written().append(text, length); }

  void (*savedClearHook)() = clearProgressLineHook;
  void (*savedColorHook)(int) = setTextColorHook;

  ConsoleCapture() {
    resetConsoleState();
    resetGeneralOptionGlobals();
    codePageConversion = 0;
    commandChain.reset();
    consoleOutputHook = receive;
    written().clear();
  }
  ~ConsoleCapture() {
    consoleOutputHook = nullptr;
    clearProgressLineHook = savedClearHook;
    setTextColorHook = savedColorHook;
    resetConsoleState();
    resetGeneralOptionGlobals();
    commandChain.reset();
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything written so far, then cleared.
  std::string take() {
    std::string all = written();
    written().clear();
    return all;
  }
};
