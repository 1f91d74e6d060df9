// Handing a file to another program: the plain-text editor (F9), the
// program registered for the file's type (F10), the file's folder in the
// file explorer (F11), the external editor of the setting runeditor
// (CONTROL+E) and the configuration file in the plain-text editor.
//
// A file name always travels as one argument: on a command line it stands
// in double quotes and is never read by a command interpreter, so blanks and
// '&' in a name open that file and nothing else; a name that cannot be one
// quoted argument (it holds a '"' or a control character) is refused.
#pragma once

#include <cstdint>

struct View;

const int32_t HAND_OFF_LINE_SIZE = 4096;   // a whole command line, terminator included

// Where the current file goes.
enum HandOffTarget {
  HAND_OFF_TO_NOTEPAD = 1,
  HAND_OFF_TO_ASSOCIATED,
  HAND_OFF_TO_FOLDER,
  HAND_OFF_TO_EDITOR,
};

// The name as one argument in double quotes; false (out empty) when it
// cannot be one or does not fit.
bool quoteFileArgument(const char* name, char* out, int32_t size);
// The command template with every "$absfile" replaced by the path as one
// argument: where the template already puts the placeholder in double
// quotes, the bare path goes between them, else the quoted path. false when
// the path cannot be one argument or the line does not fit.
bool expandFileTemplate(const char* templateText, const char* path, char* out, int32_t size);
// The folder part of a path (without its last separator); "" when it has none.
void folderOfPath(const char* path, char* out, int32_t size);
// The file the keys hand over: the text holding the view's focus line.
// null (and the reason in the status line) when that is no file on disk.
const char* fileForHandOff(View* view);
// Hands the view's current file to target; RESULT_DONE, or RESULT_REPORTED
// after a status message.
[[nodiscard]] int handOffCurrentFile(View* view, HandOffTarget target);
// Opens path in the plain-text editor; RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int openInNotepad(View* view, const char* path);
