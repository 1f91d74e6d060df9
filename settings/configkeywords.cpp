// The keyword parser of the configuration: every keyword line of the file
// goes through Config::parseKeyword. The option table takes its own keys
// first (ignoring case); then the built-in keywords below (exact names) set
// fields of the Config. Bad values of a known keyword are reported, leave the
// setting alone or clamp it, and the line still counts as taken, so a typo
// never stops a load. Also here: the colour table, font texts and the
// central bookmark folder.
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/charclass.h"
#include "lib/genopts.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/diskcache.h"
#include "settings/messagelog.h"
#include "settings/fontslots.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"

// ---- colours ---------------------------------------------------------------------------

namespace {

// One row per named colour. The 1-based index is the number getColor takes, while the colors array
// is addressed with index - 1.
struct ColorEntry {
  const char* name;
  int32_t index;      // 1..10
  uint32_t rgb;       // default, 0xRRGGBB
};

// The array length is COLOR_COUNT, so the constant and the rows must grow together. A count
// without its row would leave a zeroed entry, whose null name would reach strcmp and whose index 0
// would address colors[-1].
const ColorEntry colorTable[COLOR_COUNT] = {
    {"shl-keys1", 1, 0x0000D0},   {"shl-keys2", 2, 0x0000D0},   {"shl-keys3", 3, 0x0000D0},
    {"shl-keys4", 4, 0x0000D0},   {"shl-keys5", 5, 0x0000D0},   {"shl-keys6", 6, 0xF06000},
    {"shl-remarks", 7, 0x008060}, {"shl-strings", 8, 0x707070}, {"group-match", 9, 0xDDFFDD},
    {"group-miss", 10, 0xFFDDDD},
};

// Also the size of the name buffer in parseColorLine, so the longest accepted name, 89 characters,
// still leaves room for the terminator.
const size_t COLOR_NAME_LIMIT = 90;   // names this long or longer are refused
// Callers pass AREA_CHARS + 1 as the buffer size, the extra one being for the terminator.
const int32_t AREA_CHARS = 39;        // characters kept of an area or space value
const long CLIP_DELAY_LIMIT = 3600000;   // ms: longest clipboard read delay, one hour

// 0xRRGGBB to the Windows form 0x00BBGGRR.
uint32_t toColorRef(uint32_t rgb) {
  // Red and blue change places and green stays: 0xF06000 becomes 0x0060F0.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

void Config::setDefaultColors() {
  // Overwrites every colour in the table, so calling it after color lines have been parsed
  // discards what they set.
  for (const ColorEntry& entry : colorTable) colors[entry.index - 1] = toColorRef(entry.rgb);
}

// Returns 0 when the name was found and 1 when it was not, in which case nothing is changed. The
// comparison is exact, including case. rgb comes in as 0xRRGGBB and is converted here, so callers
// must not swap the bytes themselves.
int32_t Config::setColorByName(const char* name, uint32_t rgb) {
  for (const ColorEntry& entry : colorTable) {
    if (strcmp(entry.name, name) != 0) continue;
    colors[entry.index - 1] = toColorRef(rgb);
    if (traceMode) logMessage("color %s = %06lx", name, (unsigned long)rgb);
    return 0;
  }
  return 1;
}

// Takes the 1-based index of the colour table and returns the stored Windows form. An index out of
// range gives 0, which a caller cannot tell from a colour set to black.
uint32_t Config::getColor(int32_t index) const {
  if (index < 1 || index > COLOR_COUNT) return 0;
  return colors[index - 1];
}

// ---- helpers -----------------------------------------------------------------------------

namespace {

// Copies a text setting; a value that does not fit is cut and that is said.
void copySetting(char* target, size_t size, const char* value, const char* keyword) {
  // The terminator needs one place, so a value exactly as long as the buffer is already cut: a
  // buffer of 10 keeps 9 characters.
  if (strlen(value) >= size) logMessage("[note] %s value cut to %d characters", keyword, (int)(size - 1));
  copyString(target, value, (long)size);
}

// Expects low <= high, and both bounds are themselves allowed results.
int32_t clampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

const char* onOff(int32_t number) { return number ? "on" : "off"; }

// The "color" value: a name from the colour table, blanks, six hex digits.
void parseColorLine(Config& config, const char* value) {
  // The name ends at the first blank or tab. For "shl-keys6 0xF06000" nameLength is 9 and rest
  // points at the blank before the value.
  size_t nameLength = strcspn(value, " \t");
  const char* rest = value + nameLength;
  if (!*rest) {
    logError("color: missing color name");
    return;
  }
  // Must come before the memcpy: name holds COLOR_NAME_LIMIT bytes, and the terminator is written
  // at name[nameLength].
  if (nameLength >= COLOR_NAME_LIMIT) {
    logError("illegal color name: %.30s", value);
    return;
  }
  char name[COLOR_NAME_LIMIT];
  memcpy(name, value, nameLength);
  name[nameLength] = '\0';

  rest += strspn(rest, " \t");
  // Only a lower-case "0x" is skipped. With "0X" the value counts as eight characters and is
  // refused below.
  if (rest[0] == '0' && rest[1] == 'x') rest += 2;
  // The value ends at the next blank, so text after it on the line is ignored.
  size_t digits = strcspn(rest, " \t");
  if (digits == 0) {
    logError("missing color value: %.30s", value);
    return;
  }
  bool allHex = true;
  for (size_t i = 0; i < digits; i++)
    if (!isHexDigit(rest[i])) allHex = false;
  // Exactly six digits are required because the bytes are read at the fixed offsets 0, 2 and 4.
  // Short forms such as "FFF" are refused, not expanded.
  if (digits != 6 || !allHex) {
    logError("wrong color value: %.30s", rest);
    logMessage("[error] supply an RGB expression like 55AAFF");
    return;
  }
  // The bytes are put together as 0xRRGGBB, so "55AAFF" gives 0x55AAFF. The change to the Windows
  // byte order is left to setColorByName.
  uint32_t rgb = (uint32_t)parseHexByte(rest) << 16 | (uint32_t)parseHexByte(rest + 2) << 8 |
                 (uint32_t)parseHexByte(rest + 4);
  if (config.setColorByName(name, rgb) != 0) logError("unknown color name: %.30s", name);
}

}  // namespace

// ---- font texts --------------------------------------------------------------------------

void parseFontSpec(const char* label, const char* text, FontSpec* out) {
  // Null arguments are treated as empty text. The fields are read in the order name, width,
  // height, weight, line spacing, separated by commas.
  if (!label) label = "";
  if (!text) text = "";
  // The parts are pointers into text, not copies. Each runs on to the end of the text, so reading
  // a number from one relies on the conversion stopping at the next comma.
  const char* parts[5] = {text, nullptr, nullptr, nullptr, nullptr};
  // Stops at the first missing field, leaving the later parts null. "Courier,8,16" fills parts 0
  // to 2, and weight and spacing stay null.
  for (int32_t i = 1; i < 5 && parts[i - 1]; i++) {
    const char* comma = strchr(parts[i - 1], ',');
    parts[i] = comma ? comma + 1 : nullptr;
  }
  size_t nameLength = strcspn(text, ",");
  // The name is only logged here and is not stored in out; a caller that needs it has to take it
  // from the text. The precision keeps the output within the name field and within
  // FONT_FACE_CHARS.
  logMessage("%s.name = %.*s", label, (int)(nameLength < (size_t)FONT_FACE_CHARS ? nameLength : FONT_FACE_CHARS), text);
  int32_t* const targets[3] = {&out->width, &out->height, &out->weight};
  const char* const names[3] = {"width", "height", "weight"};
  for (int32_t i = 0; i < 3; i++) {
    // An empty or missing field, zero or a negative number leaves the target as it was. The caller
    // must therefore fill width, height and weight with defaults beforehand.
    if (!parts[i + 1]) continue;
    int32_t number = (int32_t)decimalToNum(parts[i + 1]);
    if (number <= 0) continue;
    *targets[i] = number;
    logMessage("%s.%s = %ld", label, names[i], (long)number);
  }
  const char* spacing = parts[4];
  // Zero and negative spacings are valid, so the "greater than zero" test used above cannot tell a
  // number from other text. The first character decides instead.
  bool isNumber = spacing && (spacing[0] == '-' || spacing[0] == '+' || (spacing[0] >= '0' && spacing[0] <= '9'));
  // Unlike the three fields above, the spacing is always written: without a number it becomes 0
  // and any earlier value is lost.
  out->lineSpacing = isNumber ? (int32_t)decimalToNum(spacing) : 0;
  if (isNumber) logMessage("%s.lspace = %ld", label, (long)out->lineSpacing);
}

// ---- the central bookmark folder -----------------------------------------------------------

int32_t Config::setCentralBookDir(const char* text) {
  // text must not be null; parseKeyword ensures this by turning a null value into "". The
  // placeholder may stand anywhere in the text, but only its first occurrence is replaced.
  const char* const placeholder = "$velmhome";
  const char* at = strstr(text, placeholder);
  if (!at) {
    copyString(centralBookDir, text, CONFIG_PATH_SIZE);
  } else {
    const char* exePath = getOwnExePath();
    // Without the program path the placeholder cannot be resolved. The folder is emptied, so no
    // half-expanded path and no earlier setting remains in force.
    if (!exePath) {
      centralBookDir[0] = '\0';
      return RESULT_REPORTED;
    }
    // The length leaves out the backslash after the folder, so the text after the placeholder has
    // to bring its own. With the program at C:\tools\velm.exe, "$velmhome\books" becomes
    // C:\tools\books.
    size_t folder = folderPartLength(exePath);
    char result[CONFIG_DOCS_PATH_SIZE * 2];
    // Joins the text before the placeholder, the program's folder and the text after it. snprintf
    // cuts a result that is too long for the buffer, and the copy below limits it again to
    // CONFIG_PATH_SIZE.
    snprintf(result, sizeof(result), "%.*s%.*s%s", (int)(at - text), text, (int)folder, exePath,
             at + strlen(placeholder));
    copyString(centralBookDir, result, CONFIG_PATH_SIZE);
  }
  // Removes a single trailing backslash, in both the plain and the expanded case. The length check
  // keeps an empty folder from being read at index -1.
  size_t length = strlen(centralBookDir);
  if (length > 0 && centralBookDir[length - 1] == '\\') centralBookDir[length - 1] = '\0';
  return RESULT_DONE;
}

// ---- keywords that take a number -------------------------------------------------------------

namespace {

// Describes how the value of a keyword is checked before the groups see it. The entry sets nothing
// itself; a group method below must still handle the keyword.
struct NumberKeyword {
  const char* name;
  bool prefix;           // every keyword that begins with the name
  bool isSwitch;         // yes or no (or a number); else a number
  bool acceptsDefault;   // "default" keeps the built-in value
  int32_t keyId;         // the configuration key a save rewrites the line of; 0 none
};

// A new numeric keyword needs a row here as well as a branch in a group, otherwise its number
// arrives unchecked. Keywords with comma lists, such as border and clipautodelay, have no row
// because they read the value text themselves. The prefix flag has to agree with the branch:
// startsWith where it is true, is where it is false.
const NumberKeyword numberKeywords[] = {
    {"maxload", false, false, true, 0},        {"maxcache", false, false, true, 0},
    {"filemondelay", false, false, false, 0},  {"filemonwait", false, false, false, 0},
    {"oneclicksearchdelay", false, false, false, 0}, {"searchdelay", false, false, false, 0},
    {"mousebookdelay", false, false, false, 0}, {"wordshowtime", false, false, false, 0},
    {"wordshowdelay", false, false, false, 13}, {"backpale", false, false, false, 0},
    {"cursorblinkspeed", false, false, false, 0}, {"autoselectfont2", false, false, false, 0},
    {"borderwidth", false, false, false, 0},   {"borderheight", false, false, false, 0},
    {"tabsize", false, false, true, 0},        {"startbmset", false, false, false, 4},
    {"reload-scan-max-time", false, false, false, 0}, {"clipminlines", true, false, false, 0},
    {"clipwritedelay", true, false, false, 0}, {"scanclipurl", true, false, false, 0},
    {"autoresetfind", false, false, false, 0}, {"surfsensitivity", false, false, false, 0},
    {"expandweight", false, false, false, 0},
    {"autoloadconfig", false, true, false, 0}, {"userkeys", false, true, false, 0},
    {"backflip", false, true, false, 0},       {"backrepeat", false, true, false, 0},
    {"backreprev", false, true, false, 0},     {"linux", false, true, false, 0},
    {"fastload", false, true, false, 0},       {"noumlauts", false, true, false, 0},
    {"startlean", false, true, false, 0},      {"jumpresultsbyctrlcursor", false, true, false, 0},
    {"jumpresultsbyshiftmwheel", false, true, false, 0}, {"jumpresultsbylbuttonmwheel", false, true, false, 0},
    {"exitfilteronsinglehit", false, true, false, 0}, {"extrahighlightsinglehit", false, true, false, 0},
    {"autosurf", false, true, false, 0},       {"farbooksearch", false, true, false, 0},
    {"checkbookfiles", false, true, false, 0}, {"filteronctlf", false, true, false, 0},
    {"blockradar", true, true, false, 0},      {"clipallowdups", true, true, false, 0},
    {"clipreloadtop", true, true, true, 0},    {"clipreloadbottom", true, true, true, 0},
    {"clipaddsep", true, true, false, 11},     {"shifthighlight", false, true, false, 0},
    {"enablehsurf", false, true, false, 0},    {"doubleclickexpand", false, true, false, 0},
};

// Returns the first matching row, or null for a keyword whose value is not checked as a number.
// Should one prefix row ever cover another name, the longer name would have to stand first.
const NumberKeyword* numberKeywordOf(const char* keyword) {
  for (const NumberKeyword& entry : numberKeywords) {
    // A prefix row also takes longer spellings: "clipaddseparator" finds the row of "clipaddsep".
    bool match = entry.prefix ? hasPrefix(keyword, entry.name) : !strcmp(keyword, entry.name);
    if (match) return &entry;
  }
  return nullptr;
}

}  // namespace

// ---- the parser ---------------------------------------------------------------------------

// One keyword line as the groups of built-in keywords see it: the value read
// as a number and a switch, and whether a group has taken the line.
struct ConfigKeywordLine {
  const char* keyword;
  const char* value;
  int32_t number;
  // The number cut to a byte; the switch keywords store this.
  uint8_t flag;
  // The number once more as a long, for the %ld formats. It is set once, so a branch that corrects
  // line.number must log that field instead, or the message shows the value before the correction.
  long shown;
  // True only for the exact text "default". Each branch decides for itself whether that means
  // anything.
  bool isDefault;
  // Records that the keyword was recognised, not that its value was accepted.
  bool taken;
  // The keyword is name; the line is then taken.
  bool is(const char* name) {
    // A match has the side effect of marking the line as taken, so this must not be used as a mere
    // query: the groups after this one would no longer be asked.
    if (strcmp(keyword, name) != 0) return false;
    taken = true;
    return true;
  }
  // The keyword begins with prefix; the line is then taken.
  bool startsWith(const char* prefix) {
    if (!hasPrefix(keyword, prefix)) return false;
    taken = true;
    return true;
  }
};

// The load and cache limits, the file monitor and the delays.
bool Config::parseLoadKeyword(ConfigKeywordLine& line) {
  // Each group is one if-else chain over the line. It returns line.taken, which a matching test
  // sets even when the branch then refuses the value.
  if (line.is("maxload")) {
    if (!line.isDefault) {
      // Any value below 20 sets 20 and is reported. Only an accepted value sets maxLoadGiven, so a
      // corrected one does not count as given by the user.
      if (line.number > 19) {
        maxLoadMb = line.number;
        maxLoadGiven = 1;
        logMessage("load ask limit = %ld mbytes", line.shown);
      } else {
        maxLoadMb = 20;
        logError("wrong maxload value, specify at least 20");
      }
    }
  } else if (line.is("maxcache")) {
    if (!line.isDefault) {
      if (line.number < 200) {
        logError("wrong maxcache value, specify at least 200");
        // Written back into the line so that the field, the message and the memory limit below all
        // use the corrected 200.
        line.number = 200;
      }
      maxCacheMb = line.number;
      logMessage("cache limit = %ld mbytes", (long)line.number);
      (void)setMemoryLimit(line.number);   // an illegal value is reported and ignored
    }
  } else if (line.is("autoloadconfig")) {
    autoLoadConfig = autoLoadConfigSetting = line.flag;
    if (!line.flag) logMessage("autoloadconfig = %s", onOff(line.flag));
  } else if (line.is("filemondelay")) {
    fileMonitorDelay = line.number;
    logMessage("file monitor delay = %ld", line.shown);
  } else if (line.is("filemonwait")) {
    fileMonitorWait = line.number;
    logMessage("file monitor max wait = %ld", line.shown);
  } else if (line.is("filemonoptions")) {
    copySetting(fileMonitorOptions, sizeof(fileMonitorOptions), line.value, line.keyword);
    logMessage("file monitor options = %s", fileMonitorOptions);
  } else if (line.is("oneclicksearchdelay")) {
    oneClickSearchDelay = line.number;
    if (line.number != 300) logMessage("o/c search delay = %ld", line.shown);
  } else if (line.is("userkeys")) {
    userKeys = line.flag;
    if (!line.flag) logMessage("user keys = %s", onOff(line.flag));
  } else if (line.is("searchdelay")) {
    // Values of 10 or less, and 800 itself, change nothing. The other values go into both
    // configState and customSearchDelay, which have to stay equal.
    if (line.number > 10 && line.number != 800) {
      configState.searchDelay = line.number;
      customSearchDelay = line.number;
      logMessage("search delay = %ld msec", line.shown);
    }
  } else if (line.is("mousebookdelay")) {
    // All negative values are stored as -1, which stands for blocking the search. From 0 to 49 and
    // above 30000 the delay becomes 5000, so 20 gives 5000 while 50 is kept.
    if (line.number < 0) {
      mouseBookDelay = -1;
      logMessage("mouse over book blocks search");
    } else {
      if (line.number < 50 || line.number > 30000) line.number = 5000;
      mouseBookDelay = line.number;
      if (line.number != 3000 && line.number != 5000)
        logMessage("mouse over book search delay = %ld msec", (long)line.number);
    }
  } else if (line.is("wordshowtime")) {
    // Zero or less switches the highlight off. Otherwise the time is kept between 100 and 10000:
    // 50 gives 100 and 20000 gives 10000.
    wordShowTime = line.number <= 0 ? 0 : clampInt(line.number, 100, 10000);
    if (wordShowTime == 0)
      logMessage("mouseword highlight off");
    else if (wordShowTime != 1500)
      logMessage("mouseword show time = %ld msec", (long)wordShowTime);
  } else if (line.is("wordshowdelay")) {
    // The key number must match the keyId of this keyword in numberKeywords, where the same
    // mapping is made for a wrong value.
    mapKeyToLine(13, line.keyword);
    wordShowDelay = line.number <= 0 ? 0 : clampInt(line.number, 100, 10000);
    if (wordShowDelay != 0 && wordShowDelay != 100)
      logMessage("temporary word highlight delay = %ld msec", (long)wordShowDelay);
  }
  return line.taken;
}

// The background, the mode switches, the area and space, the border and the frame.
bool Config::parseLookKeyword(ConfigKeywordLine& line) {
  if (line.is("background")) {
    copySetting(background, sizeof(background), line.value, line.keyword);
    logMessage("background = %s", background);
  } else if (line.is("background-align")) {
    // Exact texts only. Any other value is reported and the previous alignment stays.
    if (!strcmp(line.value, "desktop") || !strcmp(line.value, "window")) {
      copyString(backgroundAlign, line.value, sizeof(backgroundAlign));
      logMessage("background-align = %s", backgroundAlign);
    } else {
      logError("background-align: wrong value \"%s\"", line.value);
      logError("... supply desktop or window.");
    }
  } else if (line.is("backflip")) {
    backFlip = line.flag;
    logMessage("backflip = %s", onOff(line.flag));
  } else if (line.is("backrepeat")) {
    backRepeat = line.flag;
    logMessage("backrepeat = %s", onOff(line.flag));
  } else if (line.is("backreprev")) {
    backReprev = line.flag;
    logMessage("backreprev = %s", onOff(line.flag));
  } else if (line.is("backpale")) {
    if (line.number == 0) {
      logError("wrong backpale, only 1 to 30 supported.");
      backPale = 4;
    } else {
      backPale = line.number;
    }
    logMessage("background paleness = %ld", line.shown);
  } else if (line.is("area")) {
    // The line is mapped before the check for "default", so a save can find and rewrite it even
    // when it sets nothing.
    mapKeyToLine(1, line.keyword);
    if (!line.isDefault) {
      copyString(areaText, line.value, AREA_CHARS + 1);
      logMessage("area = %s", areaText);
    }
  } else if (line.is("space")) {
    mapKeyToLine(2, line.keyword);
    if (!line.isDefault) {
      copyString(spaceText, line.value, AREA_CHARS + 1);
      if (traceMode) logMessage("space = %s", spaceText);
    }
  } else if (line.is("linux")) {
    linuxMode = line.flag;
    if (line.flag) logMessage("linux mode = %s", onOff(line.flag));
  } else if (line.is("fastload")) {
    fastLoad = line.flag;
    logMessage("[blue] fastload = %s", onOff(line.flag));
  } else if (line.is("cursorblinkspeed")) {
    if (line.number >= 1000 && line.number <= 5000)
      cursorBlinkSpeed = line.number;
    else
      logError("cursorblinkspeed must be 1000 ... 5000");
  } else if (line.is("autoselectfont2")) {
    autoSelectFont2 = line.number;
    if (line.number) logMessage("[blue] autoselectfont2 for width >= %ld", line.shown);
  } else if (line.is("border")) {
    // One keyword for both sizes: "4,6" gives width 4 and height 6, while "4" alone gives height 0
    // and so replaces an earlier borderheight.
    borderWidth = (int32_t)decimalToNum(line.value);
    const char* comma = strchr(line.value, ',');
    borderHeight = comma ? (int32_t)decimalToNum(comma + 1) : 0;
    logMessage("borderwidth = %ld", (long)borderWidth);
  } else if (line.is("borderwidth")) {
    borderWidth = line.number;
    logMessage("borderwidth = %ld", line.shown);
  } else if (line.is("borderheight")) {
    borderHeight = line.number;
    logMessage("borderheight = %ld", line.shown);
  } else if (line.is("noumlauts")) {
    excludeUmlauts = line.flag ? 1 : 0;
    if (line.flag) {
      highCharThreshold = HIGH_CHARS_OFF;
      logMessage("umlauts excluded on selection");
    }
  } else if (line.is("tabsize")) {
    if (!line.isDefault) {
      fixedTabSize = line.number;
      logMessage("fixed tab size = %ld", line.shown);
    }
  } else if (line.is("framemode")) {
    mapKeyToLine(3, line.keyword);
    // When the mode is locked, the line is still mapped and taken, but its value is neither used
    // nor checked.
    if (!frameModeLocked && !line.isDefault) {
      // The mode is held in two fields, startInMasterFrame and isolatedFrame: master is 1 and 1,
      // isolated 0 and 1, overscan 0 and 0. Both have to be set in each branch, because an earlier
      // line may have left another pair.
      if (!strcmp(line.value, "master")) {
        startInMasterFrame = 1;
        isolatedFrame = 1;
      } else if (!strcmp(line.value, "isolated")) {
        startInMasterFrame = 0;
        isolatedFrame = 1;
      } else if (!strcmp(line.value, "overscan")) {
        startInMasterFrame = 0;
        isolatedFrame = 0;
      } else {
        logError("invalid framemode, ignoring.\n");
      }
    }
  }
  return line.taken;
}

// The start, result jump and bookmark switches and the clipboard texts.
bool Config::parseSwitchKeyword(ConfigKeywordLine& line) {
  if (line.is("startlean")) {
    startLean = line.flag;
    if (line.flag) logMessage("start lean = %ld", line.shown);
  } else if (line.is("startbmset")) {
    mapKeyToLine(4, line.keyword);
    // A number outside 1 to 9 is reported and leaves the current set unchanged.
    if (line.number >= 1 && line.number <= 9) {
      startBookmarkSet = line.number;
      if (line.number > 1) logMessage("start bookmark set = %ld", line.shown);
    } else {
      logError("startbmset must be 1 ... 9");
    }
  } else if (line.is("jumpresultsbyshiftcursor")) {
    // Accepted for old files; the setting has no effect any more.
  } else if (line.is("jumpresultsbyctrlcursor")) {
    jumpByCtrlCursor = line.flag;
    logMessage("jump results by ctrl+cursor = %ld", (long)line.flag);
  } else if (line.is("jumpresultsbyshiftmwheel")) {
    jumpByShiftWheel = line.flag;
    logMessage("jump results by shift+mwheel = %ld", (long)line.flag);
  } else if (line.is("jumpresultsbylbuttonmwheel")) {
    jumpByLeftButtonWheel = line.flag;
    logMessage("jump results by lbutton+mwheel = %ld", (long)line.flag);
  } else if (line.is("exitfilteronsinglehit")) {
    exitFilterOnSingleHit = line.flag;
    logMessage("exit filter on single hit = %ld", (long)line.flag);
  } else if (line.is("extrahighlightsinglehit")) {
    extraHighlightSingleHit = line.flag;
    logMessage("extra highlight single hit = %ld", (long)line.flag);
  } else if (line.is("reload-scan-max-time")) {
    // The value is given in seconds and stored in milliseconds, 15 becoming 15000. The cast comes
    // first so that the multiplication is done in num and not in int32_t.
    reloadScanMaxTime = (num)line.number * 1000;
    if (reloadScanMaxTime != 15000) logMessage("reload scan max time = %ld sec", line.shown);
  } else if (line.is("autosurf")) {
    autoSurf = line.flag;
    logMessage("autosurf = %s", onOff(line.flag));
  } else if (line.is("farbooksearch")) {
    farBookSearch = line.flag;
    logMessage("far bookmark searching = %ld", (long)line.flag);
  } else if (line.is("checkbookfiles")) {
    checkBookFiles = line.flag;
    logMessage("check bookmark files on startup = %ld", (long)line.flag);
  } else if (line.is("filteronctlf")) {
    filterOnCtrlF = line.flag;
    logMessage("filter on CTRL+F = %ld", (long)line.flag);
  } else if (line.startsWith("blockradar")) {
    blockRadar = line.flag;
    logMessage("block radar = %ld", (long)line.flag);
  } else if (line.is("centralbookdir")) {
    (void)setCentralBookDir(line.value);   // reported; the folder then stays empty
    logMessage("centralbookdir = \"%s\"", centralBookDir);
  } else if (line.is("centralbookuse")) {
    if (!strcmp(line.value, "forurls") || !strcmp(line.value, "always")) {
      // The test above admits only the two words, so everything that is not "always" here is
      // "forurls" and stores 0.
      centralBookUse = !strcmp(line.value, "always") ? 1 : 0;
      logMessage("centralbookuse = %s", line.value);
    } else {
      logError("wrong value for centralbookuse");
      logMessage("[error] supply \"forurls\" or \"always\"");
    }
  } else if (hasPrefix(line.keyword, "view") && line.keyword[4] >= '1' && line.keyword[4] <= '3' &&
             (!strcmp(line.keyword + 5, "clipfind") || !strcmp(line.keyword + 5, "clippath"))) {
    // Set by hand because this test does not go through is or startsWith. Without it the later
    // group would be asked and the line reported as unknown.
    line.taken = true;
    int32_t view = line.keyword[4] - '1';
    bool find = !strcmp(line.keyword + 5, "clipfind");
    // Gives the keys 5 to 10, two for each view with the find text first: view1clipfind is 5,
    // view1clippath 6 and view3clippath 10. They fill the gap between key 4 of startbmset and key
    // 11 of clipaddsep, so a fourth view would collide.
    mapKeyToLine(5 + view * 2 + (find ? 0 : 1), line.keyword);
    char* setting = find ? clipFind[view] : clipPath[view];
    char* work = find ? clipFindWork[view] : clipPathWork[view];
    copySetting(setting, CLIP_TEXT_SIZE, line.value, line.keyword);
    // Copied from the setting and not from the value, so the working text starts out equal to the
    // setting, including any cut.
    copyString(work, setting, CLIP_TEXT_SIZE);
  } else if (line.startsWith("clipallowdups")) {
    clipAllowDups = line.flag;
  } else if (line.startsWith("clipreloadtop")) {
    // "default" passes the number check for this keyword, but its flag carries no answer, so the
    // built-in value is written out: 1 here and 0 for clipreloadbottom.
    clipReloadTop = line.isDefault ? 1 : line.flag;
  } else if (line.startsWith("clipreloadbottom")) {
    clipReloadBottom = line.isDefault ? 0 : line.flag;
  } else if (line.startsWith("clipminlines")) {
    clipMinLines = line.number;
  } else if (line.startsWith("clipaddsep")) {
    mapKeyToLine(11, line.keyword);
    clipAddSeparator = line.flag;
  } else if (line.is("separatorline")) {
    mapKeyToLine(12, line.keyword);
    copySetting(separatorLine, sizeof(separatorLine), line.value, line.keyword);
    if (!hasPrefix(separatorLine, "-----")) logMessage("separatorline = \"%.30s\"", separatorLine);
  }
  return line.taken;
}

// The clipboard timing, the disk cache, the search keys, the surf and the colours.
bool Config::parseClipKeyword(ConfigKeywordLine& line) {
  if (line.startsWith("clipautodelay")) {
    if (!line.isDefault) {
      // Delays that are not given stay 0: "100,50" yields 100, 50 and 0.
      long given[CLIP_DELAYS] = {0, 0, 0};
      const char* p = line.value;
      // Ends after CLIP_DELAYS values, at the last comma, or at the end of the text when a comma
      // is its last character. Further values are ignored.
      for (int32_t i = 0; i < CLIP_DELAYS && *p; i++) {
        given[i] = (long)decimalToNum(p);
        const char* comma = strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
      }
      // Whole milliseconds: a delay above 255 ms keeps its value; none is negative.
      for (int32_t i = 0; i < CLIP_DELAYS; i++)
        clipAutoDelays[i] = given[i] < 0 ? 0 : given[i] > CLIP_DELAY_LIMIT ? CLIP_DELAY_LIMIT : (int32_t)given[i];
      // The read delay follows the first of the delays and takes the limited value, not the given
      // one. The message below shows the numbers as given.
      clipReadDelay = clipAutoDelays[0];
      logMessage("clipautodelay = %ld,%ld,%ld", given[0], given[1], given[2]);
    }
  } else if (line.startsWith("clipwritedelay")) {
    clipWriteDelay = line.number;
    if (line.number) logMessage("clipwritedelay = %s", line.value);
  } else if (line.startsWith("scanclipurl")) {
    offerNames = line.number;
    if (line.number) logMessage("scanclipurl = %s", line.value);
  } else if (line.is("autoresetfind")) {
    autoResetFind = line.number;
    if (line.number) logMessage("autoresetfind = %ld msec", line.shown);
  } else if (line.is("cachetodisk")) {
    // There is no download cache: only asking is remembered.
    setCacheToDisk(false);
    // Any value other than "ask" clears the asking.
    if (!strcmp(line.value, "ask")) {
      cacheToDiskAsk = 1;
      logMessage("cache to disk = read and ask on save.");
    } else {
      cacheToDiskAsk = 0;
      logMessage("cache to disk = %s", isCacheToDisk() ? "on" : "off");
    }
  } else if (line.is("cachepath")) {
    setCachePath(line.value);
    logMessage("disk cache path = \"%.30s\"", getCachePath());
  } else if (line.is("case")) {
    // Here, as for accent and punct below, only the line is mapped to its key; the value is not
    // looked at. The mapping also happens when the option table has already taken the keyword,
    // because parseKeyword still runs the groups then.
    mapKeyToLine(223, line.keyword);
  } else if (line.is("accent")) {
    mapKeyToLine(226, line.keyword);
  } else if (line.is("punct")) {
    mapKeyToLine(228, line.keyword);
  } else if (line.is("shifthighlight")) {
    shiftHighlight = line.flag;
  } else if (line.is("enablehsurf")) {
    horizontalSurf = line.flag;
    if (line.flag) logMessage("horizontal surf enabled");
  } else if (line.is("surfsensitivity")) {
    if (line.number >= 1 && line.number <= 50) {
      surfSensitivity = line.number;
      logMessage("surf sensitivity = %d", (int)line.number);
    } else {
      logMessage("[note] invalid surfsensitivity, use 1 to 50");
    }
  } else if (line.is("doubleclickexpand")) {
    doubleClickExpand = line.flag;
    if (line.flag) logMessage("double click middle expand enabled");
  } else if (line.is("expandweight")) {
    if (line.number >= 10 && line.number <= 50) {
      // The limits apply to the percentage as written, and the field holds ten times that: 25 is
      // stored as 250.
      expandWeight = line.number * 10;
      logMessage("double click expand = %d%%", (int)line.number);
    } else {
      logMessage("[note] invalid expandweight, use 10 to 50");
    }
  } else if (line.is("color")) {
    parseColorLine(*this, line.value);
  }
  return line.taken;
}

// Takes one line from the keyword to the setting: option table, number check, then the groups.
// keyword and value are only pointed to by the line object, so they must stay valid until the call
// returns.
int32_t Config::parseKeyword(const char* keyword, const char* value) {
  if (!keyword) return RESULT_REPORTED;
  if (!value) value = "";
  int32_t number = configValueNumber(value);
  int32_t applied = vlConfig.applyConfigLine(keyword, value, number);
  // A refusal by the option table ends the line here. The built-in keywords are not tried, even if
  // one has the same name.
  if (applied == CONFIG_LINE_REFUSED) return RESULT_REPORTED;
  bool taken = applied == 1;
  bool isDefault = !strcmp(value, "default");

  // A value that is no number (or too large for one) sets nothing.
  const NumberKeyword* numeric = taken ? nullptr : numberKeywordOf(keyword);
  // Skipped for lines the option table has taken and for "default" where the row accepts it.
  // Otherwise isConfigNumber is also given number to fill, so flag and shown may only be derived
  // after this test.
  if (numeric && !(isDefault && numeric->acceptsDefault) && !isConfigNumber(value, &number)) {
    // Maps the line even though its value is wrong, so that a later save rewrites this line.
    if (numeric->keyId) mapKeyToLine(numeric->keyId, keyword);
    logError("wrong value for %s: \"%.30s\", supply %s", keyword, value, numeric->isSwitch ? "yes or no" : "a number");
    return RESULT_REPORTED;
  }
  uint8_t flag = (uint8_t)number;
  long shown = (long)number;

  // The built-in keywords, group by group; the first that knows the keyword
  // takes the line.
  ConfigKeywordLine line = {keyword, value, number, flag, shown, isDefault, false};
  // The groups are asked even when the option table has taken the line, since some branches still
  // have to map the key. The line object starts untaken for that reason. The || stops at the first
  // group that matches, so a keyword placed in two groups would only reach the earlier one.
  if (parseLoadKeyword(line) || parseLookKeyword(line) || parseSwitchKeyword(line) || parseClipKeyword(line))
    taken = true;

  if (!taken) {
    logError("unknown config keyword: \"%s\"", keyword);
    return RESULT_REPORTED;
  }
  // Means that the keyword was known, not that its value was used: "maxload 5" logs an error
  // inside its group and still ends here.
  return RESULT_DONE;
}
