// The hand-over of changed files to the command chain: a file-tool command
// that rewrites files gives the next command of a chain ("+files", or a
// next command that takes file names) the names of the files it changed.
//
// The one idea: a file is handed on only once its change is done, that is
// after the rewrite replaced it; a rewrite that failed hands nothing on.
// A run that writes nothing ("-sim", or a conversion without "-yes") hands
// on the files that would be changed, and says so once per run, so the next
// command knows it receives names of unchanged files.
#pragma once

#include <cstdint>

struct Coi;

// The note of a run that hands on files it did not write.
const char* const CHAIN_PREVIEW_NOTE = "the next command receives the files that would be changed; none was written.\n";

// Hands one file on when the current command collects file names. written:
// the change was written (false: the run only tells what it would change).
// RESULT_DONE, or RESULT_REPORTED when the chain cannot keep the name.
[[nodiscard]] int32_t handChangedFileOn(const Coi* file, bool written);

// Re-arms the once-per-run note (the commands' run resets call it).
void resetChainHandOver();
