// Captures what the console printers write (as the console's output) and
// puts every console global back to its start value before and after a test.
#pragma once

#include <string>

#include "lib/console.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/output.h"

struct ConsoleCapture final : ConsoleOutput {
  static std::string& written() {
    static std::string text;
    return text;
  }
  void write(const char* text, size_t length) override { written().append(text, length); }

  MessageConsole* savedMessageConsole = outputState.console;

  ConsoleCapture() {
    resetConsoleState();
    resetGeneralOptionGlobals();
    generalSwitches.codePageConversion = 0;
    commandChain.reset();
    consoleState.output = this;
    written().clear();
  }
  ~ConsoleCapture() override {
    consoleState.output = nullptr;
    outputState.console = savedMessageConsole;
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
