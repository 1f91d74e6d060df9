// Test runner: GoogleTest's main, with the message log cleared first.
#include <gtest/gtest.h>

#include "settings/messagelog.h"

int main(int argc, char** argv) {
  clearMessageLog();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
