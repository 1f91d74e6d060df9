// Console colours, themes, the letter and markup printers, the console set-up,
// the registered write file and the code-page tables (see console.h). The
// POSIX bodies of the system calls stand at the end; the Win32 bodies are in
// console_win.cpp.
#include "lib/console.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progressline.h"
#include "lib/result.h"

// ---- globals ---------------------------------------------------------------------

const ColorRoles defaultColorRoles = {5, 11, 11, 12, 5, 7, 3, 11, 9, 9, 12, 11};
const ColorRoles blackThemeColorRoles = {5, 7, 15, 13, 5, 7, 3, 7, 9, 9, 12, 11};
const ColorRoles whiteThemeColorRoles = {4, 11, 11, 12, 3, 6, 3, 11, 8, 8, 12, 11};
// The console as the program starts: the default colours, 80 columns, no
// file open for writing.
static const ConsoleState freshConsoleState = {defaultColorRoles, 1, COLOR_RESTORE, 0, 0, 0, 0, 80, 0, 0, 1, nullptr, "", nullptr};
ConsoleState consoleState = freshConsoleState;

void resetConsoleState() {
  // The installed output outlives the reset: it is saved before the whole state is overwritten and
  // put back afterwards.
  ConsoleOutput* output = consoleState.output;
  consoleState = freshConsoleState;
  consoleState.output = output;
  // These switches live outside consoleState, so the assignment above does not reach them.
  generalSwitches.consoleBright = 0;
  generalSwitches.consoleColor = generalSwitches.consoleColorSet = 1;
}

// ---- output ----------------------------------------------------------------------

void writeConsoleText(const char* text, size_t length) {
  if (consoleState.output) {
    consoleState.output->write(text, length);
    return;
  }
  fwrite(text, 1, length, stdout);
  // Flushed at once, so that no text waits in the stdio buffer while a later setTextColor changes
  // the colour.
  fflush(stdout);
}

// Unless forced, conversion needs consoleReady, which initConsole sets only after readConsoleInfo
// has succeeded. Redirected output therefore keeps its ANSI bytes.
bool isCodePageConversionActive() { return generalSwitches.codePageConversion && (generalSwitches.codePageConversionForced || consoleState.consoleReady); }

void printConsoleBytes(const char* text, size_t length) {
  if (!isCodePageConversionActive()) {
    writeConsoleText(text, length);
    return;
  }
  // The caller's text is const, so it is converted in a local copy, piece by piece; text of any
  // length passes through the fixed buffer.
  char chunk[CONSOLE_PRINT_SIZE];
  while (length > 0) {
    size_t part = length < sizeof(chunk) ? length : sizeof(chunk);
    for (size_t i = 0; i < part; i++) chunk[i] = (char)ansiToDosChar((uint8_t)text[i]);
    writeConsoleText(chunk, part);
    text += part;
    length -= part;
  }
}

void printConsole(const char* format, ...) {
  char text[CONSOLE_PRINT_SIZE];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  // A negative result is a formatting error, and nothing is printed.
  if (length < 0) return;
  // vsnprintf returns the length the full text would have had. When the text was cut, only
  // sizeof(text) - 1 bytes are really there.
  if (length >= (int)sizeof(text)) length = (int)sizeof(text) - 1;
  printConsoleBytes(text, (size_t)length);
}

static void writeLiteral(const char* text) { writeConsoleText(text, strlen(text)); }

// ---- colours ---------------------------------------------------------------------

uint16_t consoleAttributeFor(int32_t code) {
  if (code == COLOR_RESTORE) return consoleState.savedConsoleAttributes;
  if (code == COLOR_DEFAULT) code = COLOR_CONSOLE_DEFAULT;
  // The low four bits carry the text colour and the rest comes from the saved attributes, so the
  // background stays. Bright green sets 8 and 2; over saved attributes of 0x17 that gives 0x10 |
  // 0x0A = 0x1A.
  uint16_t attributes = 0;
  if (code & COLOR_BRIGHT) attributes |= 8;
  if (code & COLOR_RED) attributes |= 4;
  if (code & COLOR_GREEN) attributes |= 2;
  if (code & COLOR_BLUE) attributes |= 1;
  return (uint16_t)(attributes | (consoleState.savedConsoleAttributes & 0xFFF0));
}

static void setHtmlColor(int32_t code) {
  // The font tag is opened after the bold tag, so it is closed first to keep the nesting right.
  // The two flags tell which tags are open.
  if (consoleState.htmlFontOpen) writeLiteral("</font>");
  if (consoleState.htmlBoldOpen) writeLiteral("</b>");
  consoleState.htmlFontOpen = consoleState.htmlBoldOpen = 0;
  if (code == COLOR_RESTORE) return;
  consoleState.htmlFontOpen = 1;
  bool bright = (code & COLOR_BRIGHT) != 0;
  // Brightness without any colour bit would come out as plain black, so it is shown as bold.
  if (code == COLOR_BRIGHT || (code & COLOR_BOLD)) {
    writeLiteral("<b>");
    consoleState.htmlBoldOpen = 1;
  }
  // Each channel has a byte of its own, so the sums cannot carry. Red plus green gives 0x999900,
  // or 0xFFFF00 when bright.
  uint32_t color = 0;
  if (code & COLOR_RED) color += bright ? 0xFF0000 : 0x990000;
  if (code & COLOR_GREEN) color += bright ? 0xFF00 : 0x9900;
  if (code & COLOR_BLUE) color += bright ? 0xFF : 0x99;
  char tag[40];
  snprintf(tag, sizeof(tag), "<font color=\"%06X\">", (unsigned)color);
  writeLiteral(tag);
}

void setTextColor(int32_t code, int32_t flag) {
  (void)flag;
  // A repeated colour costs no system call and, in HTML mode, writes no second pair of tags.
  if (code == consoleState.lastColorCode) return;
  consoleState.lastColorCode = code;
  if (generalSwitches.htmlMode) {
    setHtmlColor(code);
    return;
  }
  if (!generalSwitches.consoleColor) return;
  applyConsoleAttributes(consoleAttributeFor(code));
}

// The role fields in the order of their names in a colour setting.
struct RoleName {
  const char* key;
  // A pointer to member, so that parseColorSpec can set the role in the current colours with one
  // loop over the table.
  int32_t ColorRoles::*field;
};
static const RoleName roleNames[] = {
    {"head:", &ColorRoles::head},         {"examp:", &ColorRoles::examp}, {"file:", &ColorRoles::file},
    {"link:", &ColorRoles::link},         {"hit:", &ColorRoles::hit},     {"rep:", &ColorRoles::rep},
    {"err:", &ColorRoles::err},           {"warn:", &ColorRoles::warn},   {"pre:", &ColorRoles::pre},
    {"time:", &ColorRoles::time},         {"traceinc:", &ColorRoles::traceInclude},
    {"traceexc:", &ColorRoles::traceExclude},
};

void parseColorSpec(const char* text) {
  // "on" and "off" count only at the start of the text; the other settings are found anywhere in
  // it.
  if (hasPrefix(text, "off")) {
    // Clearing consoleColorSet as well keeps a "<help>" tag in buildMarkupLine from switching the
    // colours back on.
    generalSwitches.consoleColor = generalSwitches.consoleColorSet = 0;
  } else if (hasPrefix(text, "on")) {
    generalSwitches.consoleColor = 1;
  }
  if (strstr(text, "bright")) generalSwitches.consoleBright = 1;
  // Upper-case colour letters lose their added brightness through this; lower-case ones follow
  // consoleBright.
  if (strstr(text, "dark")) consoleState.upperBright = 0;
  if (strstr(text, "theme:black")) {
    generalSwitches.consoleBright = 1;
    consoleState.colorRoles = blackThemeColorRoles;
  }
  if (strstr(text, "theme:white")) consoleState.colorRoles = whiteThemeColorRoles;
  // Roles are read after the themes, so they override single colours of a theme whatever their
  // place in the text: "err:3,theme:black" gives the black theme with err 3. A role without a
  // number after it becomes 0.
  for (const RoleName& role : roleNames) {
    const char* found = strstr(text, role.key);
    if (found) consoleState.colorRoles.*role.field = (int32_t)atol(found + strlen(role.key));
  }
}

// Names that stand for a letter of their own.
struct NamedLetter {
  const char* name;
  char letter;
};
static const NamedLetter namedLetters[] = {
    {"def", ' '},  {"default", ' '}, {"err", 'e'},  {"warn", 'w'}, {"head", 'h'}, {"examp", 'x'},
    {"file", 'f'}, {"hit", 'i'},     {"rep", 'a'},  {"pre", 'p'},  {"time", 't'},
};
static const char* const colorNames[] = {"red", "green", "blue", "yellow", "cyan", "magenta"};

char colorNameToCode(const char* name, char defaultLetter) {
  // The first letter is returned in the caller's case, which colorCodeOfLetter reads as
  // brightness: "Red" gives 'R' and "red" gives 'r'.
  for (const char* color : colorNames)
    if (compareNoCase(name, color) == 0) return name[0];
  // White needs a letter of its own, because 'w' already stands for the warning role.
  if (compareNoCase(name, "white") == 0) return name[0] == 'W' ? 'V' : 'v';
  for (const NamedLetter& named : namedLetters)
    if (compareNoCase(name, named.name) == 0) return named.letter;
  // Only the first unknown name is warned about, until resetConsoleState restores the state.
  if (!consoleState.colorNameWarned) {
    consoleState.colorNameWarned = 1;
    reportWarning("unsupported color name: %s (try \"kft help color\")\n", name);
  }
  return defaultLetter;
}

// The colour of a letter without brightness: B, C, G, M, R, V, Y.
static int32_t plainColorOfLetter(char upper) {
  // The values are sums of red 2, green 4 and blue 8: Y is 2 + 4 = 6, V is all three, 14. They are
  // all even, which leaves the lowest bit for the brightness added by colorCodeOfLetter.
  switch (upper) {
    case 'B': return 8;
    case 'C': return 12;
    case 'G': return 4;
    case 'M': return 10;
    case 'R': return 2;
    case 'V': return 14;
    case 'Y': return 6;
  }
  return -1;
}

int32_t colorCodeOfLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') {
    int32_t plain = plainColorOfLetter(letter);
    // With upperBright 1, 'R' gives 2 + 1 = 3. An upper-case letter that is no colour restores the
    // console's own colour and is not looked up as a role.
    return plain < 0 ? COLOR_RESTORE : plain + consoleState.upperBright;
  }
  // Colour letters are tried before the roles, so a new role letter must not be one of b, c, g, m,
  // r, v or y.
  int32_t plain = letter >= 'a' && letter <= 'z' ? plainColorOfLetter((char)(letter - 'a' + 'A')) : -1;
  if (plain >= 0) return plain + generalSwitches.consoleBright;
  switch (letter) {
    case 'a': return consoleState.colorRoles.rep;
    case 'e': return consoleState.colorRoles.err;
    case 'f': return consoleState.colorRoles.file;
    case 'h': return consoleState.colorRoles.head;
    case 'i': return consoleState.colorRoles.hit;
    case 'l': return consoleState.colorRoles.link;
    case 'p': return consoleState.colorRoles.pre;
    case 't': return consoleState.colorRoles.time;
    case 'w': return consoleState.colorRoles.warn;
    case 'x': return consoleState.colorRoles.examp;
  }
  // The blank that marks unmarked text ends here, as does any unknown letter.
  return COLOR_RESTORE;
}

// ---- printers --------------------------------------------------------------------

void writeHtmlEscaped(const char* text, size_t length) {
  // start marks the first byte not yet written, so plain stretches go out in one piece: "a<b" is
  // written as "a", "&lt;" and "b". Quotes pass unchanged, which suits element text but not
  // attribute values.
  size_t start = 0;
  for (size_t i = 0; i < length; i++) {
    const char* entity = text[i] == '&' ? "&amp;" : text[i] == '<' ? "&lt;" : text[i] == '>' ? "&gt;" : nullptr;
    if (!entity) continue;
    if (i > start) writeConsoleText(text + start, i - start);
    writeLiteral(entity);
    start = i + 1;
  }
  if (length > start) writeConsoleText(text + start, length - start);
}

void printColored(const char* text, const char* letters, bool newline) {
  size_t length = strlen(text);
  // Each character needs a letter. With too few of them, or none, the text is printed without any
  // colour change.
  if (!letters || strlen(letters) < length) {
    printConsoleBytes(text, length);
    if (newline) printConsoleBytes("\n", 1);
    return;
  }
  size_t start = 0;
  while (start < length) {
    // Neighbours with the same letter form one run and are written together: "abc" with the
    // letters "rrg" prints "ab", then "c". A run has at least one character, so the loop moves on.
    size_t end = start + 1;
    while (end < length && letters[end] == letters[start]) end++;
    setTextColor(colorCodeOfLetter(letters[start]));
    if (generalSwitches.htmlMode)
      writeHtmlEscaped(text + start, end - start);
    else
      printConsoleBytes(text + start, end - start);
    start = end;
  }
  // Restored before the newline, so that neither the line break nor later output takes on the last
  // colour.
  setTextColor(COLOR_RESTORE);
  if (newline) printConsoleBytes("\n", 1);
}

// A text and its attribute letters, built character by character within
// MARKUP_TEXT_SIZE; what does not fit is left out.
struct MarkupLine {
  char text[MARKUP_TEXT_SIZE];
  char letters[MARKUP_TEXT_SIZE];
  int length = 0;

  void put(char c, char letter) {
    // The last slot stays free for the terminator that finish() writes; put() itself does not
    // terminate the arrays.
    if (length >= MARKUP_TEXT_SIZE - 1) return;
    text[length] = c;
    letters[length] = letter;
    length++;
  }
  void finish() { text[length] = letters[length] = '\0'; }
};

// A markup tag that sets the current letter.
struct LetterTag {
  const char* tag;
  char letter;
};
static const LetterTag firstLetterTags[] = {{"<file>", 'f'}, {"<head>", 'h'}, {"<prefix>", 'p'}, {"<examp>", 'x'}};
static const LetterTag secondLetterTags[] = {{"<hit>", 'i'},  {"<rep>", 'a'},  {"<err>", 'e'},
                                             {"<warn>", 'w'}, {"<time>", 't'}, {"<def>", ' '}};

static const LetterTag* findLetterTag(const char* at, const LetterTag* tags, size_t count) {
  // The callers pass the table sizes as plain numbers, 4 and 6, which must be raised when a tag is
  // added to a table.
  for (size_t i = 0; i < count; i++)
    if (hasPrefix(at, tags[i].tag)) return &tags[i];
  return nullptr;
}

// "[red]" .. "[magenta]" in any case: the length of the tag, or 0.
static int colorTagLength(const char* at) {
  if (at[0] != '[') return 0;
  for (const char* color : colorNames) {
    size_t n = strlen(color);
    // For "[red]" n is 3, the bracket is expected at index 4 and the length is 5. The bracket is
    // looked at only after the name has matched, so the check does not run past the end of a
    // shorter string.
    if (compareNoCaseN(at + 1, color, (long)n) == 0 && at[1 + n] == ']') return (int)n + 2;
  }
  return 0;
}

static void buildMarkupLine(const char* source, MarkupLine& line) {
  char letter = ' ';
  bool lineScoped = false;
  const char* at = source;
  // Each pass handles one tag or one character and moves at forward. Text that looks like a tag
  // but matches none is copied character by character by the last branch.
  while (*at) {
    const LetterTag* tag = nullptr;
    int colorLength = 0;
    if (hasPrefix(at, "<help>")) {
      // The tag prints nothing. It turns colour on for help text, unless colour was ruled out by
      // "off" or by a failed readConsoleInfo.
      if (generalSwitches.consoleColorSet) generalSwitches.consoleColor = 1;
      at += 6;
    } else if ((tag = findLetterTag(at, firstLetterTags, 4)) != nullptr) {
      letter = tag->letter;
      at += strlen(tag->tag);
    } else if (hasPrefix(at, "$$")) {
      // The doubled sign must be tested before the single one, or "$$5" would start a heading
      // instead of printing "$5". The same order holds for "##" and "#".
      line.put('$', letter);
      at += 2;
    } else if (at[0] == '$') {
      letter = 'h';
      // The letter lasts until the next newline, where it falls back to blank even if another tag
      // has changed it in between.
      lineScoped = true;
      at++;
    } else if (hasPrefix(at, "##")) {
      line.put('#', letter);
      at += 2;
    } else if (hasPrefix(at, "\\*")) {
      line.put('*', letter);
      at += 2;
    } else if (at[0] == '#') {
      letter = 'x';
      lineScoped = true;
      at++;
    } else if ((tag = findLetterTag(at, secondLetterTags, 6)) != nullptr) {
      letter = tag->letter;
      at += strlen(tag->tag);
    } else if (hasPrefix(at, "[[") || hasPrefix(at, "]]")) {
      line.put(at[0], letter);
      at += 2;
    } else if ((colorLength = colorTagLength(at)) > 0) {
      // Taken from the text and not from the table, so the case survives: "[Red]" sets 'R',
      // "[red]" sets 'r'.
      letter = at[1];
      at += colorLength;
    } else if (hasPrefix(at, "[def]")) {
      letter = ' ';
      at += 5;
    } else if (hasPrefix(at, "[CR]") || hasPrefix(at, "[LF]")) {
      // A line break written this way does not end the scope of a '$' or '#'; only a real newline
      // in the source does.
      line.put(at[1] == 'C' ? '\r' : '\n', letter);
      at += 4;
    } else if (hasPrefix(at, "<not>") || hasPrefix(at, "<run>")) {
      line.put(at[1] == 'n' ? exclusionChar : generalSwitches.runMarkerChar, letter);
      at += 5;
    } else if (hasPrefix(at, "<wild>")) {
      line.put('*', letter);
      at += 6;
    } else if (hasPrefix(at, "<sla>")) {
      line.put('\\', letter);
      at += 5;
    } else if (at[0] == '\n' && lineScoped) {
      line.put('\n', ' ');
      letter = ' ';
      lineScoped = false;
      at++;
    } else {
      line.put(at[0], letter);
      at++;
    }
  }
  line.finish();
}

static int32_t printMarkupText(const char* text) {
  static thread_local MarkupLine line;
  // The static line still holds the length of the previous call on this thread; without this, new
  // text would be added behind the old.
  line.length = 0;
  buildMarkupLine(text, line);
  printColored(line.text, line.letters, false);
  return 0;
}

int32_t printMarkup(const char* format, ...) {
  char text[MARKUP_TEXT_SIZE];
  va_list args;
  va_start(args, format);
  // Arguments are formatted in before the markup is read, so tags inside them take effect as well;
  // a literal '$' in an argument has to arrive as "$$". What exceeds the buffer is cut.
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return printMarkupText(text);
}

static void printHelpLine(const char* line, int length) {
  // A line that starts in the first column is a heading and gets the file colour. An empty line
  // comes here too and prints just the indent.
  if (length == 0 || line[0] != ' ') {
    // The line is not terminated at its end but runs on into the rest of the block, hence the
    // explicit length in each format.
    printMarkup("%s<file>%.*s<def>\n", HELP_INDENT, length, line);
    return;
  }
  int blanks = 0;
  while (blanks < length && line[blanks] == ' ') blanks++;
  if (blanks == length) {
    printMarkup("\n");
  } else if (blanks > 3) {
    // More than three blanks mark continuation text, which keeps its own indentation and gets no
    // colour.
    printMarkup("%s%.*s\n", HELP_INDENT, length, line);
  } else {
    const char* dash = nullptr;
    // Only a dash followed by a blank separates name and description, so an option such as "-x"
    // stays part of the name.
    for (int i = blanks; i + 1 < length && !dash; i++)
      if (line[i] == '-' && line[i + 1] == ' ') dash = line + i;
    if (dash) {
      // For "  copy  - copies files" the dash is at index 8 and nameEnd moves back to 6. The 4
      // characters of "copy" are coloured, behind three blanks in place of the original two, and
      // the rest follows uncoloured from index 6.
      int nameEnd = (int)(dash - line);
      while (nameEnd > blanks && line[nameEnd - 1] == ' ') nameEnd--;
      printMarkup("%s   $%.*s<def>%.*s\n", HELP_INDENT, nameEnd - blanks, line + blanks, length - nameEnd,
                  line + nameEnd);
    } else {
      printMarkup("%s$%.*s<def>\n", HELP_INDENT, length, line);
    }
  }
}

int32_t printHelpBlock(const char* format, ...) {
  char* text = (char*)malloc(HELP_BLOCK_SIZE);
  if (!text) return reportError("out of memory: help text\n") + RESULT_REPORTED;
  va_list args;
  va_start(args, format);
  vsnprintf(text, HELP_BLOCK_SIZE, format, args);
  va_end(args);
  const char* line = text;
  // A last line without a newline is printed like the others, while a newline at the very end adds
  // no empty line.
  while (*line) {
    const char* end = strchr(line, '\n');
    int length = end ? (int)(end - line) : (int)strlen(line);
    printHelpLine(line, length);
    line += length + (end ? 1 : 0);
  }
  free(text);
  return RESULT_DONE;
}

// ---- console set-up --------------------------------------------------------------

static void setColumns(int32_t columns) {
  consoleState.consoleColumns = columns;
  // From here on getConsoleColumns uses this width and no longer asks for that of the desktop.
  consoleState.consoleColumnsSet = 1;
  progressLine.setWidth(columns);
}

namespace {

// The console the library's messages print on (lib/output.cpp): the progress
// line and the colours of the message roles, 1 error, 2 warning, 3 note.
struct ConsoleForMessages final : MessageConsole {
  void clearProgressLine() override { progressLine.clear(); }
  void setRoleColor(int role) override {
    switch (role) {
      // The colours are read at each call, so a theme or a role setting made later also applies to
      // messages.
      case 1: setTextColor(consoleState.colorRoles.err); break;
      case 2: setTextColor(consoleState.colorRoles.warn); break;
      case 3: setTextColor(consoleState.colorRoles.time); break;
      default: setTextColor(COLOR_RESTORE); break;
    }
  }
};

ConsoleForMessages consoleForMessages;

}  // namespace

int32_t initConsole() {
  outputState.console = &consoleForMessages;
  const char* config = getenv("KFT_CONFIG");
  bool columnsFromConfig = false;
  if (config) {
    const char* columns = strstr(config, "columns:");
    // The 8 skips "columns:". A smaller or unreadable number is ignored, and the console's own
    // width can still be taken below.
    if (columns && atol(columns + 8) >= SMALLEST_CONFIG_COLUMNS) {
      setColumns((int32_t)atol(columns + 8));
      columnsFromConfig = true;
    }
  }
  const char* colors = getenv("KFT_COLORS");
  if (colors) parseColorSpec(colors);
  ConsoleInfo info;
  if (!readConsoleInfo(&info)) {
    // Without a console the colours go off, even if KFT_COLORS has just asked for them, and
    // "<help>" cannot bring them back.
    generalSwitches.consoleColorSet = generalSwitches.consoleColor = 0;
    return 0;
  }
  consoleState.consoleReady = 1;
  // Must be saved before any colour is set: consoleAttributeFor takes the background from it, and
  // COLOR_RESTORE returns to it.
  consoleState.savedConsoleAttributes = info.attributes;
  if (!columnsFromConfig && info.bufferWidth >= SMALLEST_CONSOLE_COLUMNS) setColumns(info.bufferWidth);
  // The theme is guessed only when KFT_COLORS is absent. Attributes of 0x07 have background 0 and
  // choose black; 0xF0 masks to 0x70 and chooses white; other backgrounds keep the current
  // colours.
  if (!colors) {
    uint16_t background = (uint16_t)(info.attributes & 0x70);
    if (background == 0) parseColorSpec("theme:black");
    if (background == 0x70) parseColorSpec("theme:white");
  }
  if (generalSwitches.consoleColor) return registerCtrlHandler();
  return 0;
}

int32_t columnsForDesktopWidth(int32_t pixels) {
  // A negative width means that the desktop could not be measured, and the fixed fallback is
  // returned as it is.
  if (pixels < 0) return COLUMNS_WITHOUT_DESKTOP;
  int32_t columns = pixels / DESKTOP_PIXELS_PER_COLUMN;
  if (columns < DESKTOP_SMALLEST_COLUMNS) columns = DESKTOP_SMALLEST_COLUMNS;
  // Taken off after the lower limit is applied, so the result can be 2 below
  // DESKTOP_SMALLEST_COLUMNS.
  return columns - 2;
}

int32_t getConsoleColumns() {
  if (consoleState.consoleColumnsSet) {
    if (globalOptions.verbose >= 2) printConsole("ConsoleColumns=%d\n", (int)consoleState.consoleColumns);
    // Callers get 2 columns less than the console has: 80 gives 78.
    return consoleState.consoleColumns - 2;
  }
  int32_t pixels = readDesktopWidth();
  int32_t columns = columnsForDesktopWidth(pixels);
  if (globalOptions.verbose >= 2 && pixels >= 0)
    printConsole("wdesk %d col.calc %d used %d\n", (int)pixels, (int)(pixels / DESKTOP_PIXELS_PER_COLUMN),
                 (int)columns);
  return columns;
}

bool ctrlHandler(int32_t event) {
  // False tells the system that the event was not handled here, which leaves it to the next
  // handler.
  if (event != CONSOLE_CTRL_C && event != CONSOLE_CTRL_BREAK) return false;
  userAbort = 1;
  setTextColor(COLOR_RESTORE);
  // Under a CtrlCExitGuard(false) the program goes on running, and the code at work has to notice
  // userAbort and stop by itself.
  if (!consoleState.exitOnCtrlC) return true;
  // exit() would leave a half-written file behind, so that file is closed and deleted first.
  abortWriteFile();
  exit(CTRL_C_EXIT_CODE);
}

CtrlCExitGuard::CtrlCExitGuard(bool exit) { consoleState.exitOnCtrlC = exit ? 1 : 0; }
// The destructor sets 1 whatever the value was before the guard.
CtrlCExitGuard::~CtrlCExitGuard() { consoleState.exitOnCtrlC = 1; }

// ---- the file open for writing ---------------------------------------------------

FILE* openForWrite(const char* path, const char* mode, int32_t flags) {
  FILE* stream = openFile(path, mode);
  // The second try is for an existing read-only file only, and only for mode "wb"; a failure in
  // another mode, such as append, is returned at once.
  if (!stream && (flags & WRITE_CLEARS_READ_ONLY) && strcmp(mode, "wb") == 0 && fileExists(path, false)) {
    if (clearReadOnly(path) != 0) return nullptr;
    stream = openFile(path, mode);
  }
  // Close the stream with closeWriteFile, not with plain fclose, or the registration would go on
  // pointing at a closed stream.
  if (stream) registerWriteFile(path, stream);
  return stream;
}

void registerWriteFile(const char* path, FILE* stream) {
  // There is a single slot. A second file stays open and usable, but abortWriteFile will not
  // remove it.
  if (consoleState.registeredStream) {
    reportWarning("open for write on %s not registered\n", path);
    return;
  }
  consoleState.registeredStream = stream;
  copyString(consoleState.registeredPath, path, WRITE_FILE_PATH_SIZE);
}

void unregisterWriteFile() {
  consoleState.registeredStream = nullptr;
  consoleState.registeredPath[0] = '\0';
}

void closeWriteFile(FILE* stream) {
  if (!stream) return;
  // Compared first, because a stream that was never registered must not clear the registration of
  // another one.
  if (stream == consoleState.registeredStream) unregisterWriteFile();
  fclose(stream);
}

void warnOpenWriteFile() {
  if (consoleState.registeredStream) reportError("unexpected: file left open for write: %s\n", consoleState.registeredPath);
}

void abortWriteFile() {
  if (!consoleState.registeredStream) return;
  // Closed before it is removed, since Windows normally refuses to delete an open file. The path
  // is still needed for that, so unregistering comes last.
  fclose(consoleState.registeredStream);
  removeFile(consoleState.registeredPath);
  unregisterWriteFile();
}

// The result points into consoleState, so its content changes when a file is registered or
// unregistered.
const char* getRegisteredWriteFile() { return consoleState.registeredStream ? consoleState.registeredPath : ""; }

// ---- code-page conversion --------------------------------------------------------

// ANSI byte and the OEM (code page 850) byte that shows it, or a look-alike.
static const uint8_t ansiOemPairs[ANSI_OEM_PAIRS][2] = {
    {128, 95},  {129, 95},  {130, 39},  {131, 159}, {132, 34},  {133, 46},  {134, 197}, {135, 206}, {136, 94},
    {137, 37},  {138, 83},  {139, 60},  {140, 79},  {141, 95},  {142, 90},  {143, 95},  {144, 95},  {145, 39},
    {146, 39},  {147, 34},  {148, 34},  {150, 45},  {151, 45},  {152, 126}, {153, 84},  {154, 115}, {155, 62},
    {156, 111}, {157, 95},  {158, 122}, {159, 89},  {160, 255}, {161, 173}, {162, 189}, {163, 156}, {164, 207},
    {165, 190}, {166, 221}, {167, 245}, {168, 249}, {169, 184}, {170, 166}, {171, 174}, {172, 170}, {173, 240},
    {174, 169}, {175, 238}, {176, 248}, {177, 241}, {178, 253}, {179, 252}, {180, 239}, {181, 230}, {182, 244},
    {183, 250}, {184, 247}, {185, 251}, {186, 167}, {187, 175}, {188, 172}, {189, 171}, {190, 243}, {191, 168},
    {192, 183}, {193, 181}, {194, 182}, {195, 199}, {196, 142}, {197, 143}, {198, 146}, {199, 128}, {200, 212},
    {201, 144}, {202, 210}, {203, 211}, {204, 222}, {205, 214}, {206, 215}, {207, 216}, {208, 209}, {209, 165},
    {210, 227}, {211, 224}, {212, 226}, {213, 229}, {214, 153}, {215, 158}, {216, 157}, {217, 235}, {218, 233},
    {219, 234}, {220, 154}, {221, 237}, {222, 232}, {223, 225}, {224, 133}, {225, 160}, {226, 131}, {227, 198},
    {228, 132}, {229, 134}, {230, 145}, {231, 135}, {232, 138}, {233, 130}, {234, 136}, {235, 137}, {236, 141},
    {237, 161}, {238, 140}, {239, 139}, {240, 208}, {241, 164}, {242, 149}, {243, 162}, {244, 147}, {245, 228},
    {246, 148}, {247, 246}, {248, 155}, {249, 151}, {250, 163}, {251, 150}, {252, 129}, {253, 236}, {254, 231},
    {255, 152},
};

uint8_t ansiToDosChar(uint8_t c) {
  // Bytes without a pair, among them everything below 128, come back unchanged; 228 becomes 132.
  for (const auto& pair : ansiOemPairs)
    if (pair[0] == c) return pair[1];
  return c;
}

uint8_t dosToAnsiChar(uint8_t c) {
  // Several ANSI bytes are shown by plain ASCII look-alikes, such as 130 by 39. Without this check
  // each apostrophe would come back as 130. Those replacements are therefore not undone, while 132
  // does return to 228.
  if (c < 128) return c;
  for (const auto& pair : ansiOemPairs)
    if (pair[1] == c) return pair[0];
  return c;
}

void ansiToDos(char* text) {
  // One byte replaces one byte, so the length stays the same. The cast matters where char is
  // signed: byte 228 would otherwise be negative.
  for (; *text; text++) *text = (char)ansiToDosChar((uint8_t)*text);
}

void dosToAnsi(char* text) {
  for (; *text; text++) *text = (char)dosToAnsiChar((uint8_t)*text);
}

// ---- the system's console: POSIX bodies --------------------------------------------

#ifndef _WIN32
// The library's console programs are Windows programs: here standard output
// is never treated as their console, and there is no desktop to measure.
bool readConsoleInfo(ConsoleInfo* out) {
  (void)out;
  // This makes initConsole switch the colours off and return before it picks a theme or registers
  // the handler.
  return false;
}

void applyConsoleAttributes(uint16_t attributes) { (void)attributes; }

int32_t registerCtrlHandler() { return 0; }

// A negative width makes columnsForDesktopWidth return COLUMNS_WITHOUT_DESKTOP.
int32_t readDesktopWidth() { return -1; }
#endif
