// The file-tool commands that the walk can run so far: walk command 17 (hex
// dump), 21 (streaming replace) and 22 (in-memory replace). This is the one
// place where they meet the walk; the full command table replaces it.
#pragma once

#include <cstdint>

#include "lib/walk.h"

const WalkCommand WALK_HEXDUMP = 17;
const WalkCommand WALK_REPLACE = 21;
const WalkCommand WALK_REPLACE_IN_MEMORY = 22;

// Lets the walk run the commands above (sets the walk's tool hook).
void installToolWalkCommands();
