// Test runner: GoogleTest's main, with the message log cleared first and a
// platform port whose boxes nobody has to answer.
#include <gtest/gtest.h>

#include "settings/messagelog.h"
#include "support/testport.h"

bool refuseEveryBox(int32_t, const char*, const char*) { return false; }

int main(int argc, char** argv) {
  clearMessageLog();
  port.messageBox = refuseEveryBox;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
