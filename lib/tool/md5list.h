// MD5 lists of the file tool: walk command 1 writes one MD5 line per file
// ("d41d8cd98f00b204e9800998ecf8427e *name"), verifyMd5List checks such a
// list against the files, haveSameContent compares two files by digest,
// getListDigest digests a list of names whatever the order of its lines, and
// walk command 6 writes the target lines of a snapfile header.
//
// The one idea: every digest is MD5 over the file's bytes read in blocks; a
// list line is 32 lower-case hex digits, " *" and the name, and verification
// compares the digest texts exactly. Nothing here changes a file.
#pragma once

#include <cstdint>

#include "lib/tables.h"

struct Coi;

// ---- limits ------------------------------------------------------------------------

const int32_t MD5_LIST_LINE_LIMIT = 4096;   // characters of a list line that are looked at
const int32_t LIST_DIGEST_LINE_LIMIT = 4086;   // characters of a line getListDigest reads
const int32_t SNAP_TARGET_LIMIT = 990;      // snapfile target names kept

// verifyMd5List result bits (besides RESULT_DONE and RESULT_REPORTED).
const int32_t MD5_VERIFY_MISMATCH = 1;   // some digest differed
const int32_t MD5_VERIFY_UNREADABLE = 2;   // some file could not be read

// ---- settings -------------------------------------------------------------------------

// Set by the command's caller; zero is the default of each.
struct Md5ListSettings {
  uint8_t relativeNames;     // MD5 lines name files relative to the walked root
  uint32_t spotCheckStep;    // verify one non-empty line, then skip this many (0: every line)
};

// The MD5 list's state, one record for the program, owned by
// lib/tool/md5list.cpp.
struct Md5ListState {
  Md5ListSettings settings = {0, 0};
  // The target names of walk command 6 (a leading ".\" removed), for the caller.
  StringTable snapTargets;
};
extern Md5ListState md5ListState;

// ---- operations ------------------------------------------------------------------------

// Walk command 1: writes "<32 hex digits> *<name>\n" to the output file
// (toolWrite). RESULT_DONE, or RESULT_REPORTED when the file cannot be read.
int32_t writeMd5Line(Coi* file);
// Checks every line of the list (changed in place) against its file, the
// names joined to baseDir when one is given. RESULT_DONE when all matched,
// else the MD5_VERIFY_... bits, or RESULT_REPORTED once a line had no " *".
int32_t verifyMd5List(char* listText, const char* baseDir);
// True when both files could be read and have the same digest. The digests
// go to the outputs when given (zeroed for a file that could not be read).
bool haveSameContent(const char* referencePath, const char* path, uint8_t* outReferenceDigest,
                     uint8_t* outDigest);
// A digest of the list file's lines that does not depend on their order nor
// on '\' against '/': the 128-bit sum of the lines' digests. A line given
// twice counts twice. RESULT_DONE, or "cannot read: %s\n" and RESULT_REPORTED.
[[nodiscard]] int32_t getListDigest(const char* listPath, uint8_t* out16);
// Walk command 6: writes ":# <name>\n" and keeps the name; once
// SNAP_TARGET_LIMIT names are kept, the line is written and then
// "too many snapfile targets\n" and RESULT_REPORTED.
[[nodiscard]] int32_t addSnapTarget(const char* name);
