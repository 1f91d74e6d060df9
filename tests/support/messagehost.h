// Scoped hosts of the library's messages for tests: a function receives them
// (MessageHost), or no host does and they go to standard error
// (NoMessageHost). Each installs itself when made and puts back the host it
// found when it goes away.
#pragma once

#include <cstdint>

#include "lib/output.h"

struct MessageHost final : MessageSink {
  typedef void (*Receiver)(int32_t kind, const char* text);

  explicit MessageHost(Receiver receiver) : receiver(receiver), saved(outputState.host) { outputState.host = this; }
  ~MessageHost() override { outputState.host = saved; }
  MessageHost(const MessageHost&) = delete;
  MessageHost& operator=(const MessageHost&) = delete;

  void receive(int32_t kind, const char* text) override { receiver(kind, text); }
  void trace(const char* text) override { (void)text; }   // traces are no messages

  Receiver receiver;
  MessageSink* saved;
};

struct NoMessageHost {
  NoMessageHost() : saved(outputState.host) { outputState.host = nullptr; }
  ~NoMessageHost() { outputState.host = saved; }
  NoMessageHost(const NoMessageHost&) = delete;
  NoMessageHost& operator=(const NoMessageHost&) = delete;

  MessageSink* saved;
};
