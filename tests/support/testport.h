// A platform port of the test's own (lib/port.h), installed for the life of
// the object: it starts as a copy of the port in place, the test sets the
// entries it needs on `port` (directly or through the helpers below), and
// the destructor puts the port back as it was. Ports nest: an inner one
// starts from the outer one's entries.
#pragma once

#include <cstdint>

#include "lib/port.h"

// No box is shown and every question is answered NO: what each test binary
// starts with (tests/support/test_main.cpp), so that no box waits for a user.
bool refuseEveryBox(int32_t kind, const char* caption, const char* text);

struct TestPort {
  Port saved;   // the port in place before this one
  TestPort() : saved(port) {}
  // The test's port from the start: entries the test gives, else the port in place.
  explicit TestPort(const Port& own) : saved(port) { port = own; }
  ~TestPort() { port = saved; }
  TestPort(const TestPort&) = delete;
  TestPort& operator=(const TestPort&) = delete;
};

// What a test's Port::readOwnPath gives: the path copied into the buffer,
// or, for a null path, false with error number 0 (the path is not found).
inline bool answerOwnPath(const char* path, char* buffer, int32_t size, long* errorNumber) {
  if (!path) {
    *errorNumber = 0;
    return false;
  }
  copyString(buffer, path, size);
  return true;
}
