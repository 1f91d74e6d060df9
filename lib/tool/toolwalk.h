// The file-tool commands that the walk can run so far: walk command 1 (MD5
// lines), 6 (snapfile targets), 8 (listing), 11 (run command), 14 and 15
// (reference sources and targets), 17 (hex dump), 21 (streaming replace) and
// 22 (in-memory replace). This is the one place where they meet the walk; the
// full command table replaces it.
#pragma once

#include <cstdint>

#include "lib/walk.h"

const WalkCommand WALK_MD5_LIST = 1;
const WalkCommand WALK_SNAP_TARGETS = 6;
const WalkCommand WALK_LIST = 8;
const WalkCommand WALK_RUN = 11;
const WalkCommand WALK_REF_SOURCES = 14;
const WalkCommand WALK_REF_TARGETS = 15;
const WalkCommand WALK_HEXDUMP = 17;
const WalkCommand WALK_REPLACE = 21;
const WalkCommand WALK_REPLACE_IN_MEMORY = 22;

// Lets the walk run the commands above (sets the walk's tool hooks).
void installToolWalkCommands();
