// Repeat Edit: the one program-wide record of the user's most recent change
// on one line (what was replaced, by what), filled as the editing operations
// run and by the Find-and-replace dialog, and read by the placeholders
// "$repsrc" and "$repdst". Repeat Edit and the finds of the editor, which
// select what they find, are Editor members (editor/editor.h).
#pragma once

#include <cstdint>

const int32_t RECENT_PHRASE_LIMIT = 490;       // characters of a phrase
const int32_t RECENT_LINE_LIMIT = 4186;        // characters of a line copy

// Results of repeatEdit and F3 beside RESULT_DONE: the view goes on in the
// next text.
enum RepeatEditResult : int32_t {
  REPEAT_EDIT_NEXT_TEXT = 100,
  FIND_NEXT_TEXT = 101,
};

struct RecentEdit {
  char source[RECENT_PHRASE_LIMIT + 1];
  uint8_t sourceSet;
  char replacement[RECENT_PHRASE_LIMIT + 1];
  uint8_t replacementSet;
  uint8_t reachesLineEnd;      // the replacement ran to the end of its line
  uint8_t lineStep;            // repeating an insertion moves down one line each time
  uint8_t findHit;             // the change replaced a find-mask hit: go on by the find mask
  int32_t line;                // line within the block, -1 none
  int32_t startColumn, endColumn;
  int32_t widestColumn;        // the furthest cursor column reached on the line
  char lineBefore[RECENT_LINE_LIMIT + 1];   // the line before its first change
  char spareLine[RECENT_LINE_LIMIT + 1];
  uint8_t dialogBackward;      // Find Previous was the dialog's last direction

  RecentEdit();
  // Phrases, flags and columns cleared (the dialog direction is kept).
  void clear();
  // length -1: the whole text. RESULT_REPORTED (nothing changed) when longer
  // than the limit.
  [[nodiscard]] int setSource(const char* text, int32_t length);
  [[nodiscard]] int setReplacement(const char* text, int32_t length);
  [[nodiscard]] int setLineBefore(const char* text, int32_t length);
  [[nodiscard]] int setSpareLine(const char* text, int32_t length);
  bool hasSource() const { return sourceSet != 0; }
  bool hasReplacement() const { return replacementSet != 0; }
  // A phrase that is set and not empty.
  bool hasSourceText() const { return sourceSet && source[0]; }
  bool hasReplacementText() const { return replacementSet && replacement[0]; }
};

extern RecentEdit recentEdit;

// The character c in the letter case of model (other characters unchanged).
char adaptLetterCase(char c, char model);

// Where phrase occurs in text[0 .. length) at or after from (last: the last
// occurrence that ends within length), -1 none; caseless unless
// caseSensitive. Looks at the whole length.
int32_t findPhraseInText(const char* text, int32_t length, int32_t from, const char* phrase, bool caseSensitive,
                         bool last);
