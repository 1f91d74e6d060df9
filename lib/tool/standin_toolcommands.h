// Stand-ins for the file-tool commands that are not part of this build yet:
// the walk operation that every such command's row in the command table
// (lib/tool/toolwalk.cpp) points at, and the check of a zip archive's local
// entries that the freeze needs. Each goes when its command arrives.
#pragma once

#include <cstdint>

#include "lib/walk.h"

struct KFTMD5;
struct FileList;

// The operation of a command that is not built in: reports once per command
// "walk command %d: %s is not part of this build\n" and returns 9 for every
// entry.
int standInToolCommand(WalkStepInput& step);

// Walks the local file headers of an archive from its start, digests every
// byte of it, and consumes every entry of files that it holds with the same
// uncompressed size (FileList::matchFile); an entry whose file is not listed
// is recorded as outdated and puts the archive on the stale list, one of
// another size is recorded as a size mismatch. 0 when the walk reached the central
// directory or the end, 8 at a foreign signature, 9 when the file cannot be
// opened or a header or name is cut short or too long.
int32_t standInCheckZipLocalEntries(const char* archive, KFTMD5& digest, FileList& files);
