// The option table's rows and the row operations of VLConfig: buffers, the
// reset to defaults, typed getters and setters and the named accessors.
//
// The table is constant data built by small row makers, one per kind of
// control, so each row reads as one line of the setup dialog. Only the value,
// flags, text pointers and the buffers allocated once by init change at run
// time. Font slots and configuration lines are in fontslots.cpp.
#include "settings/optiontable.h"

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/desktopqueries.h"
#include "settings/messagelog.h"

// Holds the settings in one fixed array of rows and gives typed access to them by id. init
// allocates the buffers and fills the text ones from the rows' texts; resetToDefaults sets the
// numbers and asks the desktop and the fonts about a few rows. The accessors turn an id into a row
// through indexOfId, check the row's type where it matters, and read or write its value or buffer.
// A successful setString, setInt or array write ends in touchIfStored, which tells links about
// rows that have a key. The rows are global, so the methods all work on the same state.
VLConfig vlConfig;

// ---- row makers -------------------------------------------------------------

namespace {

const int32_t LABEL_LENGTH = 100;   // capacity of labels, buttons, check boxes, short fields
// Also the capacity of short number texts such as historymaxsteps, which are kept as strings and
// parsed when read.
const int32_t PATH_LENGTH = 512;
// For the info fields and the auto reload mask, which may list many folders.
const int32_t LONG_LENGTH = 2048;

// Builds a row with no buffer and a value of 0, whatever defaultValue says: the buffer comes from
// init and the value from resetToDefaults. A non-empty key is what marks a row as stored, so no
// maker sets OPTION_STORED itself. The makers are constexpr and get constants, so the table is
// filled before any code runs.
constexpr OptionRow makeRow(int32_t id, int32_t page, const char* key, int32_t type, int32_t length,
                            const char* text, const char* defaultText, int32_t defaultValue,
                            int32_t flags, const char* help) {
  return OptionRow{id, page, key, type, length, text, nullptr, 0, defaultText, defaultValue,
                   flags | (key[0] ? OPTION_STORED : 0), help};
}

// Tabs sit on page 0; their own page numbers do not appear in the row.
constexpr OptionRow tab(int32_t id, const char* text) {
  return makeRow(id, 0, "", OPTION_BUTTON, LABEL_LENGTH, text, "", 0, 0, "");
}
// Length 0 makes init skip the row, so a caption has no buffer and its words are found only in
// text.
constexpr OptionRow caption(int32_t id, int32_t page, const char* text) {
  return makeRow(id, page, "", OPTION_CAPTION, 0, text, "", 0, 0, "");
}
// A label is a string row without a key: setString can replace its words at run time, up to 100
// characters, and nothing is marked for storing.
constexpr OptionRow label(int32_t id, int32_t page, const char* text) {
  return makeRow(id, page, "", OPTION_STRING, LABEL_LENGTH, text, "", 0, 0, "");
}
// A blank label that still occupies an id. The rows must follow each other without a gap in the
// ids, so a spare cannot simply be deleted from the table.
constexpr OptionRow spare(int32_t id, int32_t page) { return label(id, page, ""); }
// An initially empty string without a key. Its contents are set at run time, and length is the
// longest text setString accepts for it.
constexpr OptionRow field(int32_t id, int32_t page, int32_t length, const char* help = "") {
  return makeRow(id, page, "", OPTION_STRING, length, "", "", 0, 0, help);
}
constexpr OptionRow button(int32_t id, int32_t page, const char* text, const char* help = "") {
  return makeRow(id, page, "", OPTION_BUTTON, LABEL_LENGTH, text, "", 0, 0, help);
}
// A check box without a key, off by default. The flags let a row start disabled, as the file
// extension boxes do until resetToDefaults finds the archive class registered.
constexpr OptionRow check(int32_t id, int32_t page, const char* text, int32_t flags = 0,
                          const char* help = "") {
  return makeRow(id, page, "", OPTION_BOOL, LABEL_LENGTH, text, "0", 0, flags, help);
}
// The first button of a font pair, without a key. Its partner is a keyed option row, such as 179
// for 170, so only the partner's state is stored; resetToDefaults sets both so that exactly one is
// on.
constexpr OptionRow radio(int32_t id, bool on) {
  return makeRow(id, 3, "", OPTION_BOOL, LABEL_LENGTH, "", on ? "1" : "0", on ? 1 : 0, 0, "");
}
// A keyed check box; length 0 rows have no buffer.
constexpr OptionRow option(int32_t id, int32_t page, const char* key, bool on, const char* text,
                           const char* help, int32_t length = LABEL_LENGTH) {
  return makeRow(id, page, key, OPTION_BOOL, length, text, on ? "1" : "0", on ? 1 : 0, 0, help);
}
// The text argument doubles as the default: init copies it into the buffer, while defaultText
// stays empty. The filemask row therefore starts as ".cpp .hpp .txt".
constexpr OptionRow optionText(int32_t id, int32_t page, const char* key, int32_t length,
                               const char* text, const char* help) {
  return makeRow(id, page, key, OPTION_STRING, length, text, "", 0, 0, help);
}
// Starts empty, with a key, so the chosen font is stored as text. The intArray row that follows it
// in the table has no key and is not marked for storing.
constexpr OptionRow fontName(int32_t id, const char* key, const char* help) {
  return makeRow(id, 3, key, OPTION_STRING, LABEL_LENGTH, "", "", 0, 0, help);
}
// Here length counts elements of four bytes, not characters; bufferSize and the array accessors
// rely on that.
constexpr OptionRow intArray(int32_t id) {
  return makeRow(id, 3, "", OPTION_INT_ARRAY, FONT_ARRAY_LENGTH, "", "", 0, 0, "");
}
// The text form of the default covers -1 and 0, the values the table passes. A row with another
// default needs its text added here, or the two forms would disagree.
constexpr OptionRow spacing(int32_t id, int32_t defaultValue) {
  return makeRow(id, 3, "", OPTION_INT, LABEL_LENGTH, "", defaultValue == -1 ? "-1" : "0",
                 defaultValue, 0, "line spacing in pixels; negative values draw rows closer together");
}
constexpr OptionRow infoCaption(int32_t id, int32_t page) { return caption(id, page, "additional infos"); }
// The OPTION_INFO flag tells these rows from ordinary string fields, which have the same type.
constexpr OptionRow infoField(int32_t id, int32_t page) {
  return makeRow(id, page, "", OPTION_STRING, LONG_LENGTH, "", "", 0, OPTION_INFO, "");
}

// Shared by the change buttons of all five font slots.
const char* const CHANGE_FONT_HELP = "choose the font of this slot in the font dialog";

}  // namespace

// ---- the table ----------------------------------------------------------------

OptionRow optionRows[OPTION_ROW_COUNT] = {
    // page 0: the page tabs
    tab(101, "config"),
    tab(102, "workspace"),
    tab(103, "fonts"),
    tab(104, "search, edit"),
    tab(105, "general"),

    // page 1: config
    caption(106, 1, "configuration file"),
    label(107, 1, "current path:"),
    field(108, 1, PATH_LENGTH, "the configuration file in use, or where a new one would be created"),
    button(109, 1, "edit", "open the configuration file in the text editor"),
    button(110, 1, "reload", "read the configuration file again and apply it"),
    button(111, 1, "load from ...", "choose another configuration file and use it from now on"),
    button(112, 1, "create to ...", "write a new configuration file with the default settings to a chosen place"),
    caption(113, 1, "bookmarks"),
    label(114, 1, "current path:"),
    field(115, 1, PATH_LENGTH, "base name of the bookmark files of the loaded folder; set n is stored as this name followed by .n.vlbm"),
    button(116, 1, "load from ...", "load bookmarks from a chosen bookmark file"),
    button(117, 1, "save to ...", "save the current bookmarks to a chosen bookmark file"),
    button(118, 1, "clear", "remove all bookmarks of the current set"),
    button(119, 1, "recent errors", "show the most recent messages and errors"),
    button(120, 1, "copy bookmarks to clipboard", "copy the bookmarks of the current set as text"),
    button(121, 1, "import bookmarks from clipboard", "add bookmarks from text copied before"),
    option(122, 1, "addbmbottom", false, "always add bookmarks at bottom of list",
           "new bookmarks go to the end of the list instead of near the current position"),
    caption(123, 1, "Register Velmora View in Windows Explorer"),
    check(124, 1, "add popup menu entry to folders, and register file extensions:", 0,
          "adds an entry to the Explorer's folder menu that loads the folder, and opens the chosen archive types"),
    field(125, 1, LABEL_LENGTH),
    check(126, 1, "all", OPTION_DISABLED),
    check(127, 1, ".zip", OPTION_DISABLED),
    check(128, 1, ".jar/ear/war/aar", OPTION_DISABLED),
    check(129, 1, ".tar/gz/bz2", OPTION_DISABLED),
    check(130, 1, ".xpi", OPTION_DISABLED),
    field(131, 1, PATH_LENGTH),
    button(132, 1, "create desktop icon", "put a shortcut to the program on the desktop"),
    infoCaption(133, 1),
    infoField(134, 1),

    // page 2: workspace
    caption(135, 2, "workspace"),
    label(136, 2, "current path:"),
    field(137, 2, PATH_LENGTH, "the first folder loaded"),
    option(138, 2, "usefilemask", false,
           "load only from filenames containing: (for example: .java .cpp .txt !.bak)",
           "when loading a folder, take only files whose names contain one of the words below; a word with ! excludes"),
    field(139, 2, LABEL_LENGTH),
    optionText(140, 2, "filemask", PATH_LENGTH, ".cpp .hpp .txt",
               "blank separated parts of file names; ! in front excludes"),
    option(141, 2, "usedirmask", false,
           "sub directory filter: (for example: !\\tmp !\\save to exclude tmp and save dirs)",
           "when loading a folder, descend only into sub folders that match the words below"),
    field(142, 2, LABEL_LENGTH),
    optionText(143, 2, "dirmask", PATH_LENGTH, "!\\tmp",
               "blank separated parts of folder paths; ! in front excludes"),
    option(144, 2, "startuploadfilter", false, "apply above filters when loading a folder on startup",
           "the file and folder filters also apply to the folder given at program start"),
    option(145, 2, "autoreload", false, "auto reload contents of changed files",
           "when the program is activated, files changed on disk are loaded again"),
    option(146, 2, "limitautoreload", false,
           "limit auto reload to top level folders: (blank separated, case insensitive)",
           "auto reload looks only into the top level folders named below"),
    field(147, 2, LABEL_LENGTH),
    optionText(148, 2, "autoreloadmask", LONG_LENGTH, "mywork\\core mywork\\gui",
               "blank separated top level folders that auto reload looks into"),
    option(149, 2, "reloaddelayonsize", false, "delay auto reload of files larger than",
           "large files are reloaded only after they stopped changing"),
    optionText(150, 2, "reloaddelaysizemb", PATH_LENGTH, "0", "size in megabytes above which reloading waits"),
    label(151, 2, "mb"),
    option(152, 2, "loadsub", true, "include subdirectory contents", "loading a folder also loads its sub folders"),
    option(153, 2, "loadhidden", false, "include hidden and system files",
           "hidden and system files and folders are loaded too"),
    option(154, 2, "loadzips", false, "include .zip .jar .tgz .bz2 contents",
           "the text files inside archives are loaded too"),
    option(155, 2, "loadbin", false, "load text from binary files",
           "the readable text of binary files is loaded as well"),
    option(156, 2, "loadutf", false, "load text from wide character files",
           "files of 16-bit wide characters are detected and loaded as text"),
    option(157, 2, "appenddragdrop", false, "append on drag+drop from explorer",
           "files dropped onto a view are added to the loaded texts instead of replacing them"),
    button(158, 2, "reload workspace with new settings", "load the workspace again with the filters above"),
    infoCaption(159, 2),
    infoField(160, 2),

    // page 3: fonts
    caption(161, 3, "font selection"),
    spare(162, 3),
    spare(163, 3),
    label(164, 3, "name"),
    intArray(165),
    spare(166, 3),
    label(167, 3, "line spacing"),
    spare(168, 3),
    spare(169, 3),

    radio(170, true),
    label(171, 3, "main font 1:"),
    fontName(172, "mainfont", "font of the text in every view"),
    intArray(173),
    button(174, 3, "change", CHANGE_FONT_HELP),
    spacing(175, 0),
    button(176, 3, "-"),
    button(177, 3, "+"),
    spare(178, 3),

    option(179, 3, "usemainfont2", false, "", "draw the text with main font 2 instead of main font 1"),
    label(180, 3, "main font 2:"),
    fontName(181, "mainfont2", "second font of the text, selected by the radio button or a key command"),
    intArray(182),
    button(183, 3, "change", CHANGE_FONT_HELP),
    spacing(184, 0),
    button(185, 3, "-"),
    button(186, 3, "+"),
    spare(187, 3),

    radio(188, true),
    label(189, 3, "book font 1:"),
    fontName(190, "bookfont", "font of the bookmark list, the message overlay and the boxes"),
    intArray(191),
    button(192, 3, "change", CHANGE_FONT_HELP),
    spacing(193, -1),
    button(194, 3, "-"),
    button(195, 3, "+"),
    spare(196, 3),

    option(197, 3, "usebookfont2", false, "", "draw the bookmark list with book font 2 instead of book font 1"),
    label(198, 3, "book font 2:"),
    fontName(199, "bookfont2", "second font of the bookmark list"),
    intArray(200),
    button(201, 3, "change", CHANGE_FONT_HELP),
    spacing(202, 0),
    button(203, 3, "-"),
    button(204, 3, "+"),
    spare(205, 3),

    spare(206, 3),
    label(207, 3, "menu font:"),
    fontName(208, "menufont", "font of the popup menus drawn inside the views"),
    intArray(209),
    button(210, 3, "change", CHANGE_FONT_HELP),
    spare(211, 3),
    spare(212, 3),
    spare(213, 3),
    spare(214, 3),
    spare(215, 3),
    spare(216, 3),
    button(217, 3, "reset to defaults", "give every font slot its built-in font"),
    spare(218, 3),
    infoCaption(219, 3),
    infoField(220, 3),

    // page 4: search, edit
    caption(221, 4, "whenever a new view is created, activate ..."),
    option(222, 4, "autofilter", true, "AutoFilter mode",
           "a search with few hits shows only the matching lines"),
    option(223, 4, "casesearch", false, "case sensitive search", "upper and lower case letters differ in searches"),
    option(224, 4, "searchseq", true, "sequence sensitive search",
           "the words of a search must appear in the order typed"),
    option(225, 4, "markcase", false, "case sensitive word highlights",
           "word highlights tell upper and lower case apart"),
    option(226, 4, "accentsearch", true, "accent sensitive search",
           "letters with accents differ from letters without in searches"),
    option(227, 4, "allowops", true, "AND OR NOT search operators",
           "the words AND, OR and NOT in a search combine terms"),
    option(228, 4, "punctsearch", true, "punctuation sensitive search",
           "punctuation characters count in searches"),
    option(229, 4, "oneclicksearch", false, "one click search",
           "a single click on a word searches it; cannot be combined with edit by single click"),
    option(230, 4, "highresultline", false, "highlight whole search result line",
           "the whole line of a search hit is highlighted, not only the hit"),
    option(231, 4, "markexcluded", false, "gray out excluded text files",
           "texts left out by the path mask are drawn in gray instead of being hidden"),
    caption(232, 4, "text editor settings"),
    option(233, 4, "oneclickedit", false, "edit text by single left click",
           "a single click into the text starts editing; cannot be combined with one click search"),
    option(234, 4, "doubleclicksave", false, "save and stop edit by double click",
           "a double click while editing saves the file and ends editing"),
    option(235, 4, "hieditres", true, "highlight global search result hits",
           "hits of the view's search stay highlighted while editing"),
    option(236, 4, "autoinsert", false, "auto insert quick copied text",
           "text copied by a quick copy is inserted at the edit cursor"),
    option(237, 4, "blanktabs", false, "always insert blanks on TAB key", "the TAB key inserts blanks instead of a TAB"),
    option(238, 4, "autoindent", false, "auto indent cursor on ENTER",
           "a new line starts at the indentation of the line before"),
    option(239, 4, "freecursor", false, "allow cursor positioning beyond line end",
           "the edit cursor may stand right of the line end"),
    caption(240, 4, "external text editor command"),
    optionText(241, 4, "runeditor", PATH_LENGTH, "notepad \"$absfile\"",
               "command that opens a file in another editor; $absfile is replaced by the file's full path"),
    button(242, 4, "select", "choose the program of the external editor"),
    option(243, 4, "popupexteditor", false, "edit from popup menu should use external text editor",
           "the edit entry of the popup menu runs the external editor command"),
    makeRow(244, 4, "", OPTION_BOOL, 0, "", "0", 0, 0, ""),
    infoCaption(245, 4),
    infoField(246, 4),

    // page 5: general
    caption(247, 5, "general settings"),
    option(248, 5, "saveConfigOnExit", true, "save configuration file on program exit",
           "changed settings are written into the configuration file when the program ends", 0),
    option(249, 5, "saveConfigOnCtrlS", true, "save coniguration file on CONTROL+S",
           "CONTROL+S writes changed settings into the configuration file", 0),
    option(250, 5, "assist", true, "enable assistance mode", "show hints about what can be done next"),
    option(251, 5, "scrollall", true, "scrollbars in vertical tiling", "views tiled side by side get scroll bars"),
    option(252, 5, "esccloseapp", true, "exit on Escape in single view",
           "ESCAPE ends the program when only one view is open"),
    option(253, 5, "appexitask", false, "ask before exit", "ask for confirmation before the program ends"),
    option(254, 5, "textoverbook", false, "allow text overlapping bookmarks",
           "long lines may be drawn over the bookmark list"),
    option(255, 5, "bookmarktabsize", true, "bookmarks may change tab size",
           "jumping to a bookmark restores the tab size it was made with"),
    option(256, 5, "autosuggest", true, "autosuggest active from start",
           "typing into the find mask suggests words of the text"),
    option(257, 5, "savesuggest", true, "save favourite search terms in a file",
           "frequently used search terms are kept for the next start"),
    option(258, 5, "globaldict", false, "create global word dictionary",
           "build a dictionary of all words of the loaded texts for suggestions"),
    option(259, 5, "snapautoreload", false, "load changes after Snapfile load",
           "after a snapfile is loaded, files that changed since it was written are loaded again"),
    option(260, 5, "oneclickresize", true, "change window size by border clicks",
           "a click on a window border changes the window size"),
    option(261, 5, "loadrelnames", true, "relative filenames where possible",
           "file names of loaded texts are shown relative to the loaded folder"),
    option(262, 5, "displaycache", true, "display cache for fast scrolling",
           "keep drawn lines to scroll faster, at the cost of memory"),
    option(263, 5, "invertsurf", false, "invert text surf direction",
           "dragging the text with the mouse moves it the other way"),
    option(264, 5, "localhighlight", false, "local word highlights",
           "word highlights apply to the current view only"),
    option(265, 5, "showspeed", true, "show speed infos", "show how fast texts were loaded and searched"),
    option(266, 5, "showmiles", false, "in miles", "speed infos in miles"),
    option(267, 5, "clipLoadTop", false, "on clip load jump to top", "after loading the clipboard text, show its first line"),
    option(268, 5, "clipLoadBottom", false, "jump to bottom", "after loading the clipboard text, show its last line"),
    option(269, 5, "clipAppendUseSeparator", false, "add separator on append",
           "text appended from the clipboard is preceded by a separator line"),
    option(270, 5, "enableMouseBookDelay", false, "delay search while mouse is within bookmark area",
           "a search waits while the mouse is over the bookmark list"),
    option(271, 5, "enableClipAutomation", false, "enable clipboard automation (experimental, unsupported)",
           "every clipboard change can reload, append or search automatically"),
    spare(272, 5),
    label(273, 5, "back/forward history stores up to"),
    optionText(274, 5, "historymaxsteps", PATH_LENGTH, "15",
               "number of positions each view remembers for back and forward, at most 15; 0 switches the history off"),
    label(275, 5, "steps"),
    option(276, 5, "trimoncopy", true, "trim text on copy", "blanks at the start and end of copied text are removed"),
    option(277, 5, "trimkeepfirst", true, "keep 1st blank", "trimming keeps one leading blank"),
    option(278, 5, "loadshow", false, "show text on load", "show excerpts of the text while it loads"),
    option(279, 5, "loadshowfull", false, "full area", "the load excerpts fill the whole view"),
    button(280, 5, "Check for updates (Website)", "open the program's web site in the browser"),
    infoCaption(281, 5),
    infoField(282, 5),
};

// ---- helpers --------------------------------------------------------------------

namespace {

// An empty text counts as blank, so a mask that was cleared and one made of blanks, tabs or line
// ends are treated alike by the mask checks below.
bool isBlankText(const char* text) {
  for (; *text; text++)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

// Decides which rows use value rather than buffer. getInt and setInt refuse the other types, and
// resetToDefaults leaves them out.
bool holdsNumber(const OptionRow& row) { return row.type == OPTION_BOOL || row.type == OPTION_INT; }

// Bytes to allocate for a row, with some room beyond its length. A string row of length 100 gets
// 110 bytes, which covers 100 characters and the terminator; an array of n elements gets 4n + 40.
int32_t bufferSize(const OptionRow& row) {
  return row.type == OPTION_INT_ARRAY ? row.length * 4 + 40 : row.length + 10;
}

}  // namespace

// ---- buffers and defaults ---------------------------------------------------------

int32_t VLConfig::init() {
  for (OptionRow& row : optionRows) {
    // Captions and the few options made with length 0 need no buffer. Their numbers still work,
    // since those live in value.
    if (row.length <= 0) continue;
    int32_t size = bufferSize(row);
    // A buffer from an earlier call is reused, so pointers to it stay valid while its contents go
    // back to the start text. This relies on the row's length staying as it was when the buffer
    // was allocated.
    if (!row.buffer) row.buffer = (char*)malloc((size_t)size);
    // Stops at the first failure. Rows already handled keep their buffers, and a later call
    // carries on with those still missing.
    if (!row.buffer) return RESULT_REPORTED;
    memset(row.buffer, 0, (size_t)size);
    // The size passed is length + 1, so text plus terminator stay within what setString allows. An
    // array has no start text and keeps the zeros from memset.
    if (row.type != OPTION_INT_ARRAY) copyString(row.buffer, row.text, row.length + 1);
  }
  return RESULT_DONE;
}

// Resets the number rows only; the loop leaves text buffers alone, and init is what puts start
// texts back. Values are written straight into the rows rather than through setInt, so links hears
// nothing from these assignments. The font pairs come last because they depend on which fonts are
// in use after setDefaultFonts.
int32_t VLConfig::resetToDefaults() {
  for (OptionRow& row : optionRows)
    if (holdsNumber(row)) row.value = row.defaultValue;

  // The extension boxes make sense only while the archive class is registered. Otherwise they are
  // disabled and keep the 0 that the loop above gave them.
  if (askArchiveClassRegistered(desktop)) {
    for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++) enable(id);
    optionRows[OPT_REGISTER_EXPLORER - OPTION_FIRST_ID].value = 1;
    // The order must match the rows from OPT_REGISTER_ZIP on, because i serves both as index here
    // and as offset there. One extension speaks for its whole row: .jar also decides the box for
    // ear, war and aar, and .tar the one for gz and bz2.
    const char* extensions[] = {".zip", ".jar", ".tar", ".xpi"};
    for (int32_t i = 0; i < 4; i++)
      optionRows[OPT_REGISTER_ZIP + i - OPTION_FIRST_ID].value =
          askExtensionRegistered(desktop, extensions[i]) ? 1 : 0;
  } else {
    for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++) disable(id);
  }

  (void)setDefaultFonts();   // reported there; the other defaults still apply

  // The radio pairs follow the fonts in use, without touching their keys.
  bool mainFont2 = fonts && fonts->drawsMainFont2();
  // Without a fonts object both answers are false, which selects font 1 of each pair.
  bool bookFont2 = fonts && fonts->drawsBookFont2();
  optionRows[OPT_USE_MAIN_FONT_1 - OPTION_FIRST_ID].value = mainFont2 ? 0 : 1;
  optionRows[OPT_USE_MAIN_FONT_2 - OPTION_FIRST_ID].value = mainFont2 ? 1 : 0;
  optionRows[OPT_USE_BOOK_FONT_1 - OPTION_FIRST_ID].value = bookFont2 ? 0 : 1;
  optionRows[OPT_USE_BOOK_FONT_2 - OPTION_FIRST_ID].value = bookFont2 ? 1 : 0;
  return 0;
}

// ---- ids ---------------------------------------------------------------------------

int32_t VLConfig::indexOfId(int32_t id, bool quiet) {
  // The index is the distance from the first id, with no search, so the table must list its rows
  // in id order without gaps. Row 140, for example, stands 39 places behind row 101. A new row in
  // the middle shifts every id after it.
  if (id >= OPTION_FIRST_ID && id <= OPTION_LAST_ID) return id - OPTION_FIRST_ID;
  // quiet is for callers that treat an unknown id as a normal answer, such as rowOf; the others
  // leave a line in the log.
  if (!quiet) logError("conf.wrong.id %d", id);
  return -1;
}

// For ids that may lie outside the table: null is the answer then, and nothing is logged. The
// pointer refers to the live row, so a write through it skips the type and length checks as well
// as touchIfStored.
OptionRow* VLConfig::rowOf(int32_t id) {
  int32_t index = indexOfId(id, true);
  return index < 0 ? nullptr : &optionRows[index];
}

// Passes a changed id on to links, but only for rows with a key. RESULT_NOTHING_DONE means the row
// has no key, which the setters accept as normal; they ignore this result because the new value is
// already in place.
int32_t VLConfig::touchIfStored(int32_t id) {
  int32_t index = indexOfId(id);
  if (index < 0) return RESULT_REPORTED;
  if (!(optionRows[index].flags & OPTION_STORED)) return RESULT_NOTHING_DONE;
  // links may be null; the change then stands in the row without anyone being told.
  if (links) (void)links->touch(id);
  return RESULT_DONE;
}

// ---- strings and texts ---------------------------------------------------------------

const char* VLConfig::getString(int32_t id) {
  // Falls back to an empty text for an unknown id, a row of another type or a missing buffer, so
  // callers can look at the first character without a null check. The pointer leads into the row's
  // own buffer: a later setString on that id changes what it shows.
  int32_t capacity = 0;
  const char* buffer = getStringBuffer(id, &capacity);
  return buffer ? buffer : "";
}

// Gives direct write access to a string row. The caller must stay within capacity, which excludes
// the terminator, and must call touchIfStored itself if the row has a key. Null means the fault
// was logged.
char* VLConfig::getStringBuffer(int32_t id, int32_t* capacity) {
  // Set before the checks, so a caller sees capacity 0 on each failing path.
  if (capacity) *capacity = 0;
  int32_t index = indexOfId(id);
  if (index < 0) return nullptr;
  OptionRow& row = optionRows[index];
  if (row.type != OPTION_STRING) {
    logError("conf.no.string %d", id);
    return nullptr;
  }
  if (!row.buffer) {
    logError("conf.no.strptr %d", id);
    return nullptr;
  }
  if (capacity) *capacity = row.length;
  return row.buffer;
}

// Copies the text into the row, taking null as empty. A text longer than the row is refused as a
// whole rather than cut, and the old contents stay: a row of length 100 takes 100 characters but
// not 101.
int32_t VLConfig::setString(int32_t id, const char* text) {
  if (!text) text = "";
  int32_t capacity = 0;
  char* buffer = getStringBuffer(id, &capacity);
  if (!buffer) return RESULT_REPORTED;
  size_t length = strlen(text);
  if (length > (size_t)capacity) {
    logError("string too long for id=%d", id);
    return RESULT_REPORTED;
  }
  // memmove, since text may point into this very buffer, for instance when it came from getString
  // of the same id. The extra byte is the terminator.
  memmove(buffer, text, length + 1);
  (void)touchIfStored(id);   // a row that is not stored is not touched
  return RESULT_DONE;
}

// Swaps the row's text pointer and leaves the buffer as it is, so getString does not see the
// change. The characters are not copied: the caller must keep them alive for as long as the row
// points to them. Null becomes an empty text, so row.text can be read without a check.
int32_t VLConfig::setText(int32_t id, const char* text) {
  int32_t index = indexOfId(id);
  if (index < 0) return RESULT_REPORTED;
  optionRows[index].text = text ? text : "";
  return RESULT_DONE;
}

// Keeps the pointer only, under the same lifetime rule as setText.
int32_t VLConfig::setHelp(int32_t id, const char* text) {
  int32_t index = indexOfId(id);
  if (index < 0) return RESULT_REPORTED;
  optionRows[index].help = text ? text : "";
  return RESULT_DONE;
}

// ---- numbers -------------------------------------------------------------------------

int32_t VLConfig::getInt(int32_t id) {
  // An unknown id and a row without a number both give 0, the same as a real 0; only the log tells
  // them apart.
  int32_t index = indexOfId(id);
  if (index < 0) return 0;
  OptionRow& row = optionRows[index];
  if (!holdsNumber(row)) {
    logError("int. #21120902 %d %d", id, row.type);
    return 0;
  }
  return row.value;
}

// Stores the value as given, with no range check, even for a check box. The row is touched on each
// successful call, also when the number did not change.
int32_t VLConfig::setInt(int32_t id, int32_t value) {
  int32_t index = indexOfId(id);
  if (index < 0) return RESULT_REPORTED;
  OptionRow& row = optionRows[index];
  if (!holdsNumber(row)) {
    logError("int. #21120901 %d %d", id, value);
    return RESULT_REPORTED;
  }
  row.value = value;
  (void)touchIfStored(id);
  return RESULT_DONE;
}

// Any value other than 0 counts as on, so 5 becomes 0 and 0 becomes 1. The result is the new
// state, but 0 also stands for a failure. The type check is left to setInt, which refuses rows
// without a number.
int32_t VLConfig::toggle(int32_t id) {
  int32_t index = indexOfId(id);
  if (index < 0) return 0;
  int32_t now = optionRows[index].value == 0 ? 1 : 0;
  if (setInt(id, now) != 0) return 0;
  return now;
}

// ---- int arrays ------------------------------------------------------------------------

int32_t VLConfig::getArrayValue(int32_t id, int32_t index) {
  int32_t rowIndex = indexOfId(id);
  if (rowIndex < 0) return 0;
  OptionRow& row = optionRows[rowIndex];
  if (row.type != OPTION_INT_ARRAY) {
    logError("int. #2112703 %d %d", id, index);
    return RESULT_REPORTED;
  }
  // An index outside the row, or a row without a buffer, reads as 0 and is not logged.
  if (index < 0 || index >= row.length || !row.buffer) return 0;
  int32_t value;
  // The buffer is a char array holding 32-bit values in the machine's own byte order, so element 3
  // lies in bytes 12 to 15. memcpy reads them without breaking the aliasing rules.
  memcpy(&value, row.buffer + index * 4, 4);
  return value;
}

int32_t VLConfig::setArrayValue(int32_t id, int32_t index, int32_t value) {
  int32_t rowIndex = indexOfId(id);
  if (rowIndex < 0) return RESULT_REPORTED;
  OptionRow& row = optionRows[rowIndex];
  if (row.type != OPTION_INT_ARRAY) {
    logError("int. #2112702");
    return RESULT_REPORTED;
  }
  // Such a write is dropped quietly: the caller gets RESULT_DONE, and the row is neither changed
  // nor touched.
  if (index < 0 || index >= row.length || !row.buffer) return RESULT_DONE;
  memcpy(row.buffer + index * 4, &value, 4);
  (void)touchIfStored(id);
  return RESULT_DONE;
}

// Fills an array row from comma-separated decimal numbers, replacing the whole array. Elements the
// text does not mention end up 0, and null is treated like an empty text.
int32_t VLConfig::setArrayFromText(int32_t id, const char* text) {
  int32_t rowIndex = indexOfId(id);
  if (rowIndex < 0) return RESULT_REPORTED;
  OptionRow& row = optionRows[rowIndex];
  if (row.type != OPTION_INT_ARRAY) {
    logError("int. #2112701");
    return RESULT_REPORTED;
  }
  if (!row.buffer) return RESULT_DONE;
  // Clears the elements first, so a shorter list leaves no values of the previous one behind.
  memset(row.buffer, 0, (size_t)row.length * 4);
  const char* cursor = text ? text : "";
  // A trailing comma ends the list; an empty text leaves every element 0.
  for (int32_t element = 0; *cursor; element++) {
    // Too many numbers are logged and the surplus is dropped. Those already read stay in the row,
    // and the call still ends in RESULT_DONE.
    if (element >= row.length) {
      logError("config overflow %d %d", id, row.length);
      break;
    }
    int32_t value = (int32_t)decimalToNum(cursor);
    memcpy(row.buffer + element * 4, &value, 4);
    // Moves on by searching for the comma, not by how far the number reached. In "12,7" the cursor
    // goes from offset 0 to 3, and with no further comma the loop ends after element 1.
    const char* comma = strchr(cursor, ',');
    if (!comma) break;
    cursor = comma + 1;
  }
  (void)touchIfStored(id);
  return RESULT_DONE;
}

// ---- flags ---------------------------------------------------------------------------------

void VLConfig::enable(int32_t id) {
  int32_t index = indexOfId(id);
  if (index >= 0) optionRows[index].flags &= ~OPTION_DISABLED;
}

void VLConfig::disable(int32_t id) {
  int32_t index = indexOfId(id);
  if (index >= 0) optionRows[index].flags |= OPTION_DISABLED;
}

// Lets callers pass a condition straight through instead of choosing between enable and disable.
void VLConfig::setEnabled(int32_t id, bool on) {
  if (on)
    enable(id);
  else
    disable(id);
}

// ---- named accessors ---------------------------------------------------------------------

bool VLConfig::isAutoReload() { return getFlag(OPT_AUTO_RELOAD) != 0; }

void VLConfig::setAutoReload(bool on) { (void)setFlag(OPT_AUTO_RELOAD, on ? 1 : 0); }   // a row of the table: cannot fail

// Turns the number typed by the user into the count the history works with, which is one higher: 5
// gives 6. An entry of 1 is raised to 3, the same as 2 gives, and anything from HISTORY_STEPS_MAX
// up is held at that limit. Zero and negative numbers give 0, which isHistoryEnabled reads as off.
int32_t VLConfig::getHistorySteps() {
  num steps = decimalToNum(getString(OPT_HISTORY_STEPS));
  if (steps <= 0) return 0;
  if (steps == 1) return 3;
  if (steps >= HISTORY_STEPS_MAX) return HISTORY_STEPS_MAX;
  return (int32_t)steps + 1;
}

bool VLConfig::isHistoryEnabled() { return getHistorySteps() > 1; }

// Returns 0 when the delay option is off, whatever size is entered, so callers need not look at
// the option separately.
int64_t VLConfig::getReloadDelaySizeMb() {
  if (!getFlag(OPT_RELOAD_DELAY_ON_SIZE)) return 0;
  return decimalToNum(getString(OPT_RELOAD_DELAY_SIZE_MB));
}

// The option alone is not enough: with a blank mask there are no words to compare with, so the
// filter counts as inactive.
bool VLConfig::isFileMaskActive() {
  return getFlag(OPT_USE_FILE_MASK) && !isBlankText(getString(OPT_FILE_MASK));
}

bool VLConfig::isDirMaskActive() {
  return getFlag(OPT_USE_DIR_MASK) && !isBlankText(getString(OPT_DIR_MASK));
}

// Follows the same rule as the file and folder masks: the option must be on and the list must hold
// something other than white space.
bool VLConfig::isAutoReloadMaskActive() {
  return getFlag(OPT_LIMIT_AUTO_RELOAD) && !isBlankText(getString(OPT_AUTO_RELOAD_MASK));
}

// Returns the entered text even while the option is off. Whether the mask applies is answered by
// isFileMaskActive, and likewise for the two getters below.
const char* VLConfig::getFileMask() { return getString(OPT_FILE_MASK); }
const char* VLConfig::getDirMask() { return getString(OPT_DIR_MASK); }
const char* VLConfig::getAutoReloadMask() { return getString(OPT_AUTO_RELOAD_MASK); }

// Sets the workspace path first and the bookmark path only after that succeeded. If the second
// step fails, the new workspace path remains, the bookmark path has its fallback, and the result
// is RESULT_REPORTED.
int32_t VLConfig::setWorkspacePath(const char* path, bool alsoBookmarks) {
  if (setString(OPT_WORKSPACE_PATH, path) != 0) {
    (void)setString(OPT_WORKSPACE_PATH, "");   // the empty fallback after a reported failure
    return RESULT_REPORTED;
  }
  // A path too long for the row ends here with the bookmark fallback already set.
  if (alsoBookmarks && setBookmarkPath(path) != 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

bool VLConfig::hasWorkspacePath() { return getString(OPT_WORKSPACE_PATH)[0] != '\0'; }
const char* VLConfig::getWorkspacePath() { return getString(OPT_WORKSPACE_PATH); }

// A refused path does not leave the previous one in place: the row gets a fixed name instead, so
// bookmarks of the new folder are not tied to the old folder's path.
int32_t VLConfig::setBookmarkPath(const char* path) {
  if (setString(OPT_BOOKMARK_PATH, path) != 0) {
    (void)setString(OPT_BOOKMARK_PATH, "zz-bookmarks");   // the fallback after a reported failure
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

bool VLConfig::hasBookmarkPath() { return getString(OPT_BOOKMARK_PATH)[0] != '\0'; }
const char* VLConfig::getBookmarkPath() { return getString(OPT_BOOKMARK_PATH); }

// Flattens the path into a single name by replacing each slash in place: "a/b/c" becomes "a-b-c".
// Backslashes stay. The length does not change, so capacity needs no check, and an empty path
// gives RESULT_REPORTED.
int32_t VLConfig::dashBookmarkPath() {
  int32_t capacity = 0;
  char* path = getStringBuffer(OPT_BOOKMARK_PATH, &capacity);
  if (!path || !path[0]) return RESULT_REPORTED;
  for (char* p = path; *p; p++)
    if (*p == '/') *p = '-';
  return RESULT_DONE;
}

// ---- dialog controls -------------------------------------------------------------------------

#ifndef _WIN32
void setControlText(void* dialog, int32_t id, const char* text) {}
#endif
