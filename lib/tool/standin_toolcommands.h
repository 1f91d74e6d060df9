// Stand-in for the file-tool commands that are not part of this build yet:
// the walk operation that every such command's row in the command table
// (lib/tool/toolwalk.cpp) points at. A row leaves it when its command arrives.
#pragma once

#include <cstdint>

#include "lib/walk.h"

// The operation of a command that is not built in: reports once per command
// "walk command %d: %s is not part of this build\n" and returns 9 for every
// entry.
int standInToolCommand(WalkStepInput& step);
