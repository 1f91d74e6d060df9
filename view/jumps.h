// The parts of the jumps to a file and line that need no view: finding the
// reference under a column of a line with the line number after it,
// applying the reference template, and whether a text's name is one the
// reference names. View::jumpToReferenceUnderMouse and
// TextStore::findJumpTarget (view/jumps.cpp) are built on them.
#pragma once

#include <cstdint>

const int32_t REFERENCE_CHARS = 500;   // a reference is cut here

// Results of View::markWordUnderMouse beside RESULT_DONE.
enum WordMarkResult : int32_t {
  MARK_NOT_ON_TEXT = 1,
  MARK_ONLY_BLANKS = 2,
};

struct FileReference {
  char text[REFERENCE_CHARS + 1];   // every "/" turned into "\"
  int32_t start, end;               // columns of the marked text (end: with the line number)
  int32_t lineNumber;               // 0 none
};

// The reference around column of text: false when the column is not on one.
bool findFileReference(const char* text, int32_t column, FileReference* out);
// Puts reference into the template's first "%s" ("%%" is a percent sign),
// at most REFERENCE_CHARS characters; an empty template leaves it.
void applyReferenceTemplate(const char* templateText, char* reference, int32_t size);
// Whether a text named name is one the reference names.
bool isJumpCandidate(const char* name, const char* reference);
