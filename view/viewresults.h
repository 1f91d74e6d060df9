// What the View methods of copying, selecting, following links, jumping and
// looking at a cell answer beside the common result codes (lib/result.h).
#pragma once

#include <cstdint>

// Results of the copies beside RESULT_DONE, RESULT_NOTHING_DONE and RESULT_REPORTED.
enum CopyResult : int32_t {
  COPY_TOO_LARGE = 2,             // more than the clipboard limit
  COPY_FILE_NOT_FOUND = 2,        // no text of the current file's name
  SHOW_FILE_NO_SOURCE_LINE = 6,   // no text line under the mouse
};

// What the selection actions, the help links and the filtered-line jumps
// answer beside RESULT_DONE (0) and RESULT_NOTHING_DONE (1, no selection).
enum SelectionResult : int32_t {
  SELECTION_LINE_GONE = 2,   // the selected line is no longer there
  SELECTION_EXTRACTED = 3,   // mode 'x': the text waits in the title
};
enum LinkResult : int32_t {
  LINK_NO_SOURCE = 1,       // no source line, or a web link in a filtered view
  LINK_NOT_HELP = 2,        // the line is no help text
  LINK_NONE_THERE = 3,      // no link at the column
  LINK_NO_TARGET = 4,       // a link without a target line
  LINK_TARGET_BEYOND = 5,   // a target beyond the text
};
enum JumpResult : int32_t {
  JUMP_ROW_OUT = 1,         // a row of 600 or more
  JUMP_PAST_ROW_TEXT = 2,   // the column lies past the row's text
  JUMP_ON_BLANK = 3,        // a blank or TAB at the column
  JUMP_PAST_LINES = 4,      // the row lies beyond the lines
  JUMP_NO_SOURCE = 5,       // no source line found
};
// What View::checkWordAtCell finds at a cell.
const int32_t CELL_WORD = 0, CELL_BLANKS = 1, CELL_PAST_LINE = 2, CELL_PAST_TEXT = 3;
