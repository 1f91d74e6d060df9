// The file tool's walk commands: the table that gives every command number
// its per-file and per-directory operation. The walk (lib/fileset/walk.h) answers
// its own commands 2 (snapfile entries), 3 (the host's callback) and 16
// (blanks in names) itself and asks this table for every other number; a
// number the table does not list selects nothing (every file and directory is
// visited and nothing changes).
#pragma once

#include <cstdint>

#include "lib/fileset/walk.h"

// ---- command numbers ---------------------------------------------------------------

const WalkCommand WALK_MD5_LIST = 1;
const WalkCommand WALK_DETAB = 4;
const WalkCommand WALK_ENTAB = 5;
const WalkCommand WALK_SNAP_TARGETS = 6;
const WalkCommand WALK_LIST = 8;
const WalkCommand WALK_PATTERN_SEARCH = 9;
const WalkCommand WALK_FREEZE = 10;
const WalkCommand WALK_RUN = 11;
const WalkCommand WALK_LINE_ENDS = 12;
const WalkCommand WALK_REF_SOURCES = 14;
const WalkCommand WALK_REF_TARGETS = 15;
const WalkCommand WALK_HEXDUMP = 17;
const WalkCommand WALK_ALIAS_BATCH = 20;
const WalkCommand WALK_REPLACE = 21;
const WalkCommand WALK_REPLACE_IN_MEMORY = 22;
const WalkCommand WALK_TAB_SCAN = 25;
const WalkCommand WALK_FILTER = 26;
const WalkCommand WALK_DELETE = 27;
const WalkCommand WALK_VERSION_RECORD = 29;

// ---- the table -----------------------------------------------------------------------

// Lets the walk run the commands of the table (sets toolCommandTable).
void installToolWalkCommands();

// ---- the tool's walk -------------------------------------------------------------------

// The walk every command of the file tool runs. Its sink keeps the walk's own
// defaults, so the snapfile stream goes to the tool's output file. A command
// that finds its input unusable (a pattern it cannot read) sets its
// fatalStop, and no later walk of the run starts until the runner clears it.
extern FileWalk toolWalk;
