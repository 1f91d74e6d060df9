// Path, directory and file masks: the tests by which the tree walk decides
// which directories it enters and which files it hands on.
//
// The one idea: a mask is matched against a path text that has a '\' at both
// ends ("a.txt" is tested as "\a.txt\"), so a plain word matches anywhere, a
// leading '\' anchors it at the start of a path component and a trailing '\'
// at the end of one; a mask that begins with a dot and has no '*' is an
// extension test. '*' splits a mask into parts that must occur in order; '?'
// in a part matches any one character. Case is ignored. A leading exclusion
// character ('!', ':' under -upat) negates a mask.
//
// The masks come from the current layer of fileSet (lib/fileset/fileset.h).
// Path texts have no length limit; one part of a mask longer than
// MASK_PART_LIMIT characters never matches.
#pragma once

#include <cstdint>

const int MASK_PART_LIMIT = 498;   // characters of one part of a mask

// Results of matchFileMasks.
enum FileMaskMatch : int32_t {
  FILE_EXCLUDED = 0,
  FILE_SELECTED = 1,
  FILE_SELECTED_EXACTLY = 2,   // by a positive mask without '*' or '?'
};

// Whether the pattern (possibly negated) matches the path text; a '\' is put
// around the text where it has none.
bool matchPathMask(const char* pathText, const char* pattern);

// The directory-mask decision: true when the directory is kept. Without
// wholePath only the part of the path before its last '\' is tested (the
// directory of a file). Exclusion masks always count; positive masks only
// with consultPositive, and then one of them must hit.
bool matchDirMasks(const char* path, bool wholePath, bool consultPositive);

// The file-mask decision on a base name: FILE_EXCLUDED, FILE_SELECTED or
// FILE_SELECTED_EXACTLY.
int matchFileMasks(const char* baseName);

// True when the path equals the directory name ignoring case and the name
// ends with '\', or when the path is the name followed by exactly one '\'.
bool pathEqualsDir(const char* path, const char* dirName);
