// The how-to texts: menu entries that explain a mouse or keyboard gesture
// instead of acting show a fixed text in the view's info box, known here by
// command id. The texts are the program's own, kept exactly as they read,
// typos included. The About box itself is Win32 (app/about_win.cpp).
#include "app/howto.h"

#include "app/modetoggles.h"
#include "res/commandids.h"
#include "view/view.h"

// ---- the texts ----------------------------------------------------------------------

const HowToText howToTexts[] = {
    {CMD_HOWTO_RELOAD_FILE, "To reload a single file content:\n\n1. if multiple text files are shown on screen,\n   move the mouse into one of them.\n\n2. then press CTRL+F5.\n\n"},
    {CMD_HOWTO_GOTO_LINE, "To jump to a line number:\n\n1. if multiple text files are shown on screen,\n   move the mouse into one of them.\n2. then move the mouse to blank space.\n3. then press CTRL+G, and enter a line number.\n\nTo jump to a location given within text:\n\n1. move the mouse over a phrase like\n    filename.cpp:123\n    textfile.txt (987)\n2. press CTRL+X.\n3. Velm will jump to the given file\n   and line number in a nearby window.\n\nTo jump to a similar file in target path:\n\n1. make sure the nearby window has its\n   path set to a different path with\n   similar named files.\n2. move the mouse over blank space.\n3. press CTRL+X.\n4. Velm will jump into the best matching\n   filename within target scope, and\n   therein into the same line number.\n"},
    {CMD_HOWTO_CREATE_BOOKMARK, "To create a bookmark:\n\n1. keep left Alt key pressed.\n2. click into a word, and keep\n   the left mouse button pressed.\n3. move mouse within the same line,\n   into another word.\n4. release mouse button.\n5. release Alt key.\n\nVelm will create a bookmark based\non the whole line text, but showing\nonly the selected text.\n\nLinux users may have to enable the\nAlt key first in the desktop manager.\n"},
    {CMD_HOWTO_REARRANGE_BOOKMARKS, "To rearrange bookmarks:\n\n1. click on a bookmark, and keep\n   the left mouse button pressed.\n2. move mouse vertical to change\n   bookmark's location within list.\nOR:\n2. move mouse to left or right to\n   change bookmark's indentation.\n\nBy keeping CTRL pressed, you can\nrearrange a bookmark without jumping\nto its text location, and without\nreindent of following bookmarks.\n"},
    {CMD_HOWTO_EDIT_REMARK, "To edit a bookmark remark line,\ndouble click on its text."},
    {CMD_HOWTO_QUICK_SEARCH, "To search a phrase in the current view:\n\n1. keep SHIFT pressed.\n2. click into a word, and keep\n   the left mouse button pressed.\n3. move mouse within the same line,\n   to the phrase's last word.\n4. release mouse button.\n5. release SHIFT key.\n"},
    {CMD_HOWTO_SEARCH_NEARBY_VIEW, "To search a phrase in a nearby view:\n\n1. keep SHIFT pressed.\n2. RIGHT click into a word, and keep\n   the RIGHT mouse button pressed.\n3. move mouse within the same line\n   into another word.\n4. release RIGHT mouse button.\n5. release SHIFT key.\n\nVelm will search the phrase in the next\nview to the right, OR if there is none,\nin the leftmost view (\"target wrap\").\n"},
    {CMD_HOWTO_SEARCH_LEFT_VIEW, "To search a phrase in a left side view:\n\nThere must be at least 2 views open.\n1. keep SHIFT pressed.\n2. MIDDLE click into a word, and keep\n   the MIDDLE mouse button pressed.\n3. move mouse within the same line,\n   into another word.\n4. release MIDDLE mouse button.\n\nVelm will search the phrase in the next\nview to the left, OR if there is none,\nin the rightmost view (\"target wrap\").\n"},
    {CMD_HOWTO_QUICK_COPY_PHRASES, "To quick copy a word or phrase,\n\n1. press CONTROL and keep it pressed.\n2. click into the first word of interest.\n3. move the mouse to the last word of\n   the phrase, within the same line.\n4. release mouse button and CONTROL key.\n\nThe selected phrase is copied to clipboard.\n\nTo quick copy a block of lines:\n1. press CONTROL and keep it pressed.\n2. click into the first line of interest.\n3. click into the last line of interest.\n4. release the CONTROL key.\nWhile the CONTROL key is pressed, you may\nalso use PageDown to step through text.\n"},
    {CMD_HOWTO_QUICK_COPY_LINES, "To quick copy a word or phrase,\n\n1. press CONTROL and keep it pressed.\n2. click into the first word of interest.\n3. move the mouse to the last word of\n   the phrase, within the same line.\n4. release mouse button and CONTROL key.\n\nThe selected phrase is copied to clipboard.\n\nTo quick copy a block of lines:\n1. press CONTROL and keep it pressed.\n2. click into the first line of interest.\n3. click into the last line of interest.\n4. release the CONTROL key.\nWhile the CONTROL key is pressed, you may\nalso use PageDown to step through text.\n"},
    {CMD_HOWTO_QUICK_COPY_LINE, "To quick copy a whole text line,\n\n1. press CONTROL and SHIFT, and keep\n   them pressed.\n2. click into a text line.\n\nThe line is copied to keyboard,\nstripped from blanks at the left\nand right side.\n"},
    {CMD_HOWTO_COPY_FILE_TO_CLIP, "To copy a text file content to clipboard:\n\n1. if multiple text files are shown on screen,\n   move the mouse into one of them.\n2. press CONTROL+SHIFT+C.\n\nThe whole text is copied to clipboard.\n"},
    {CMD_HOWTO_QUICK_HIGHLIGHT, "To highlight word(s) in different colors,\n\n1. point the mouse cursor to a word.\n2. press CONTROL twice in a short time.\n\nAll occurrences of that word are highlighted.\n\nTo stop highlighting of a word,\nrepeat the above steps on the same word.\n\nTo stop highlighting of all words,\npress CONTROL twice on blank space.\n\nFor more infos, click on help,\nthen search for \"highlighting words\".\n"},
    {CMD_HOWTO_ALT_OVER, "To highlight a word everywhere temporarily:\n\n1. click on the Mode button at the bottom\n   and activate \"Alt Over (Highlight)\".\n2. keep ALT key pressed.\n3. point the mouse to any word.\n\nThe word is higlighted across all views.\n\nLinux users may have to enable the\nAlt key first in the desktop manager.\n"},
    {CMD_HOWTO_LIMIT_SEARCH, "In global search mode, you can limit\nthe files to search by typing words\ninto the PATH mask at the bottom,\nfor example:   lib*.cpp OR read*.txt\n\nYou can also set the PATH to the current\nselected text file (under the mouse cursor)\nby pressing Ctrl+N (like \"narrow to this\").\n\nReduce the PATH mask by one folder level\nby CTRL+U (like \"up\").\n\nClear the PATH mask by CTRL+M anytime,\nor by INSERT key while editing it.\n"},
    {CMD_HOWTO_FILTERED_VIEWS, "Filtered Views show only text lines\ncontaining the searched word.\n\n1. type a word in the FIND mask at the bottom.\n   Velm will list all text lines of all\n   selected files containing the word.\n   This is the Filtered View.\n2. click on any of the given result lines.\n   Now you are back in normal browse mode,\n   at the selected text location.\n3. press F4 anytime to go back to the Filtered\n   View, allowing to pick another result line.\n\nSince Velm 1.5.3, Auto Filtering is default,\ni.e. whenever you type a search, a Filtered\nView is created automatically. You may also\ndisable Auto Filter by a right click on the\nFilter button (big square with stripes).\n\nWhen the FIND mask is empty, a Filtered View\nshows only the list of loaded files.\n"},
    {CMD_HOWTO_EXACT_HIGHLIGHT, "To highlight an exact character phrase:\n\n1. point the mouse to the first character.\n2. press CONTROL. release CONTROL.\n  press CONTROL again, keep it pressed.\n  press the left mouse button.\n  (all within one second)\n3. move the mouse to the last character.\n4. release mouse button and CONTROL key.\n"},
    {CMD_HOWTO_COPY_AND_INSERT, "Whenever you quick copy text\nas described under\n- Edit / Quick Copy Phrases\n- Edit / Quick Copy A Line\nand Copy Auto Insert is active\n(see Mode button at right bottom)\nthen the text is inserted instantly\ninto an editor in the same view.\n"},
    {CMD_HOWTO_HIGHLIGHT_ALL_VIEWS, "To highlight word(s) across all views,\n\n1. point the mouse cursor to a word.\n2. press SHIFT, and keep SHIFT pressed.\n3. press CONTROL twice in a short time.\n\nAll occurrences of that word are highlighted\nacross all views currently open.\n\nTo stop highlighting of a word,\nrepeat the above steps on the same word.\n\nTo stop highlighting of all words,\nkeep SHIFT pressed, and then\npress CONTROL twice on blank space.\n"},
    {CMD_HOWTO_LEFT_CLICK, "Left click on any word in the text\nto show the assistance popup menu,\nallowing to search, copy, highlight\nor bookmark a word instantly.\n\nIf assistance mode is disabled,\nread more in the other main menu entries.\n"},
    {CMD_HOWTO_RIGHT_CLICK, "Right click on blank space to show the\nassistance popup menu, allowing to clone\nthe current window to another one,\nor to navigate through files.\n\nIf assistance mode is disabled,\nread more in the other main menu entries.\n"},
    {CMD_HOWTO_FLY_OVER, "To fly over all text:\n\nPress left mouse button on blank space,\nkeep it pressed, and move down or up.\n\nThe longer you drag, the faster it gets.\n"},
    {CMD_HOWTO_FLY_TWO_VIEWS, "To fly over text in two windows parallel:\n\nIn the left window, keep SHIFT pressed,\npress left mouse button on blank space,\nkeep it pressed, and move down or up.\n"},
    {CMD_HOWTO_WRAP_TEXT, "To rewrap text in global search mode:\n\n1. if multiple text files are shown on screen,\n   move the mouse into one of them.\n\n2. then press CTRL+W.\n\n"},
    {CMD_HOWTO_EDIT_TEXT, "To start editing a text, double click on a word.\nIf one click edit is active (mode button:\none click edit), a single click is sufficient.\n\nAs soon as you see a blinking cursor, you are\nin Text Edit Mode. To stop editing, select\n\"Stop editing\" at the right top, or \"Save\"\nor \"Revert\" (if the text was changed).\n\nIn Text Edit Mode, only the edited file\ncan be searched using CONTROL+F.\n\nTo search globally, you have to stop editing\nand re-enter the Global Search Mode by:\n- a click into \"find:\" at the bottom.\n- or press F4 to create a filtered view.\n- or press CONTROL+E to save and stop edit.\n"},
    {CMD_HOWTO_REPEAT_EDIT, "How to use the Velm Repeat Edit function:\n\nWithin text edit mode,\n1. double click on a word to have it selected.\n2. type another word, replacing the selected one.\n3. press CTRL+R to find next occurrence of the word.\n4. press CTRL+R to have next occurrence replaced.\n5. repeat steps 3 and 4.\n\nInstead of step 1, you may also just insert a word by typing,\nthen CursorDown and CTRL+R to repeat insert in next line.\n\nInstead of step 1, you may also type a word at the line end,\nthen CursorDown and CTRL+R to repeat the append.\n\n"},
    {CMD_HOWTO_COPY_BETWEEN_VIEWS, "Cross copy and move of text blocks\n\n1. If you have at least two views,\n   with the second one in edit mode,\n   quick select some text in the first\n   using CONTROL and RIGHT mouse button\n   to have it copied to the second.\n\n2. If you have two views, both of them\n   in edit mode, select text in the first\n   through SHIFT and Cursor keys,\n   then press CONTROL and DELETE to have\n   that block moved to the second.\n"},
    {CMD_HOWTO_JUMP_TO_BOOKMARK, "If multiple views (windows) are open,\nbookmarks are shown in the rightmost view.\n\nTo jump to a bookmark location:\n\n1. within the rightmost view:\n   click on it with the LEFT mouse button.\n2. in the leftmost view:\n   click on it with the RIGHT mouse button.\n3. in the middle view (if three are open):\n   click on it with the MIDDLE mouse button.\n\nBy keeping SHIFT pressed, the PATH mask will\nalso be set to the target file name.\n"},
    {CMD_HOWTO_JUMP_BETWEEN_FILES, "Jump to next file: CONTROL + Page Down\nJump to prev file: CONTROL + Page Up\nJump to file end(s): CONTROL + End\nJump to file start(s): CONTROL + Home\nJump to start of ALL files: CONTROL+SHIFT+Home\nJump to end of ALL files: CONTROL+SHIFT+End\n"},
    {CMD_HOWTO_MOVE_HORIZONTALLY, "Shift text display to the right: SHIFT + Cursor Right\nShift text display to the left: SHIFT + Cursor Left\nReset any display shift: ENTER\n"},
    {CMD_ABOUT_CLIP_GROUP_MATCH, "To match the current text against\nall words in the clipboard:\n\n1. copy some text to the clipboard.\n   (up to 1 MB)\n2. optionally, select case sensitive\n   search mode.\n3. toggle Clip Group Match.\n\nAll words found in the clipboard will\nbe shown in pale green. All words not\nfound will be shown in pale red.\n"},
    {CMD_ABOUT_LINE_MATCH, "To match lines in the current view\nagainst lines in the nearby view,\nuse the Line Match Nearby function.\n\nAll lines not found in the other view\nwill be shown in pale red. The tool\ncompares visible lines and up to 10\nlines outside the visible area.\n\nThis is no complete text comparison,\nas it does not highlight lines that\nappear multiple times, or which have\nbeen moved.\n"},
};
// Derived from the array, so adding or removing an entry needs no second edit. With 16-byte
// entries, as on a typical 64-bit build, the 32 texts make 512 / 16 = 32. It has to be computed
// here, where the array's full type is known: the header declares howToTexts without a bound, so
// sizeof cannot be applied to it elsewhere, and other code has to loop up to this count. There is
// no end marker in the table to stop at instead.
const int32_t howToTextCount = (int32_t)(sizeof(howToTexts) / sizeof(howToTexts[0]));

// Passed with each text that showHowTo puts in the info box; the entries carry no box kind of
// their own, so a text that needs another one would need a new field or a case in showHowTo.
const int32_t INFO_BOX_PLAIN = 0;

// Looks the id up by a plain scan from the start of the table, so the entries may stand in any
// order and need no sorting. The result points at a string literal in the table: it stays valid
// for the whole run, and the caller must neither free it nor write to it.
const char* findHowToText(int32_t id) {
  // The first match wins, so a second entry with the same id would never be shown. The other way
  // round is fine: the ids for quick copying phrases and quick copying lines have separate entries
  // with the same wording, and a change to one of them has to be made in the other as well.
  for (int32_t i = 0; i < howToTextCount; i++)
    if (howToTexts[i].id == id) return howToTexts[i].text;
  // Null means the id has no entry, which is an ordinary answer and not an error; a caller has to
  // test for it before using the text.
  return nullptr;
}

// ---- showing one ----------------------------------------------------------------------

int showHowTo(View& view, int32_t id) {
  // This id has no entry in howToTexts, so it must be caught before the lookup; otherwise
  // findHowToText would return null and the user would get no hint at all. It explains itself with
  // a short line in the status line instead of the info box.
  if (id == CMD_MOVE_TO_NEARBY_EDITOR) {
    // The hint appears only while this view is not being edited. Only the given view is asked, so
    // the state of a second view plays no part in whether the hint is shown.
    if (!view.isEditing()) view.showStatusf("to move text: start editing in two views");
    // The result is 0 whether or not the hint was shown, because no info box was opened; a caller
    // cannot tell the two cases apart from it.
    return 0;
  }
  const char* text = findHowToText(id);
  // An unknown id leaves the view untouched and sets no message, so a caller may pass a command id
  // without first checking that it has a how-to text, and can go on to treat it as some other
  // command when 0 comes back.
  if (!text) return 0;
  // The text goes to the box unchanged, so its line breaks and indents are the ones written in the
  // table; a longer line has to be broken there by hand. The pointer refers to static storage and
  // outlives this call.
  view.showInfoBox(text, INFO_BOX_PLAIN);
  // 1 says that a text was found and handed to the box. It does not report what became of the box,
  // as nothing is read back from showInfoBox.
  return 1;
}

// ---- the About box's texts --------------------------------------------------------------

const char* const aboutProductText = "Velmora View 1.5.5";
// The compiler joins these pieces into one string, so lines break only where \n stands, not where
// a piece ends. The double \n leaves a blank line between the two paragraphs, and the last piece
// ends without a line break. The header's extern declaration matters here: a const pointer at
// namespace scope is otherwise private to its source file, and other files could not link to it.
const char* const aboutDescriptionText =
    "A viewer for reading and searching large collections\n"
    "of plain text at interactive speed.\n\n"
    "Load folders, files, snapfiles or clipboard text, type\n"
    "a search expression into the find mask, and every\n"
    "keystroke searches the whole text at once.";

#ifndef _WIN32
// An empty body lets code that calls showAbout link on other platforms, where the call simply does
// nothing. The #ifndef has to stay around it: on Windows the function is defined elsewhere, and a
// second definition in the same program would clash at link time.
void showAbout(View& view) {}   // the dialog is Win32 (app/about_win.cpp)
#endif
