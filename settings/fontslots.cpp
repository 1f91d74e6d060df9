// Font slots, the digest over option rows, configuration lines applied to
// rows and rows written back as lines, and the configuration-path row of the
// setup dialog.
//
// A face name is held to what a Windows font description can carry (31
// characters): longer names are refused when they arrive and cut, with a
// note, if one reaches the table another way. The configuration object's
// part (touched keys, the line map, the file path) is reached through
// VLConfig::links, the fonts in use through VLConfig::fonts.
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/md5.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"

namespace {

// ---- helpers ------------------------------------------------------------------------

int32_t slotOfNameId(int32_t id) {
  // Searches backwards from a row id to its slot. The result -1 means the row is no font name row;
  // applyConfigLine and formatKeyLine use that to tell font lines from plain ones.
  for (int32_t slot = 0; slot < FONT_SLOT_COUNT; slot++)
    if (fontNameIds[slot] == id) return slot;
  return -1;
}

// Reports a wrong slot itself, so callers just return. It must run before fontNameIds is indexed
// with the slot.
bool isSlot(int32_t slot) {
  if (slot >= 0 && slot < FONT_SLOT_COUNT) return true;
  logError("wrong fnum %d", slot);
  return false;
}

// Tells the configuration object that the current line holds this key, which lets a save rewrite
// that line in place. A table without links skips this.
void mapLineToKey(const VLConfig& table, int32_t id, const char* keyword) {
  if (table.links) (void)table.links->mapLine(id, keyword);
}

// Heights are positive here, as in the option rows; setDefaultFonts negates them for the font
// record.
struct DefaultFont {
  const char* name;
  int32_t width, height, weight, lineSpacing;
};

// Indexed by slot, so the order must follow the slot numbers.
const DefaultFont defaultFonts[FONT_SLOT_COUNT] = {
    {"Fixedsys", 8, 12, 400, 0},
    {"Courier New", 0, 19, 700, 0},
    {"Arial", 7, 10, 500, -1},
    {"Courier New", 0, 13, 500, 0},
    {"Arial", 8, 18, 800, 0},
};
// Main font 1 under Linux compatibility, where the fixed system font is missing.
const DefaultFont linuxMainFont = {"Courier New", 8, 18, 600, -2};

const char* const HELP_EDIT_CONFIG =
    "opens the configuration file in the text editor; the changes apply when the file is saved.";
const char* const HELP_CREATE_CONFIG =
    "creates a configuration file with the default settings at the suggested path and opens it in "
    "the text editor. hold SHIFT or CONTROL while clicking to create it in the Documents folder instead.";

}  // namespace

// ---- font slots ------------------------------------------------------------------------

int32_t VLConfig::setDefaultFonts() {
  bool underLinux = links && links->underLinux();
  int32_t rc = 0;
  for (int32_t slot = 0; slot < FONT_SLOT_COUNT; slot++) {
    // Under Linux compatibility just main font 1 is swapped; the other slots keep their usual
    // defaults. Without links the answer is "not Linux".
    const DefaultFont& def = (slot == FONT_MAIN_1 && underLinux) ? linuxMainFont : defaultFonts[slot];
    FontRecord font = {};
    font.width = def.width;
    // A record carries the height negated and setFont turns it back: 12 goes into the record as
    // -12 and into the row as 12.
    font.height = -def.height;
    font.weight = def.weight;
    copyString(font.faceName, def.name, sizeof(font.faceName));
    // A refused name skips setFont for that slot, so the old sizes stay with the old name. The
    // loop still goes on to the remaining slots, and the failure shows in the result.
    if (setFontName(slot, def.name) != 0 || setFont(slot, &font, def.lineSpacing) != 0) rc = RESULT_REPORTED;
  }
  return rc;
}

// Null counts as an empty name. A name that is too long is refused before the row is touched, so
// the former name stays.
int32_t VLConfig::setFontName(int32_t slot, const char* name) {
  if (!isSlot(slot)) return RESULT_REPORTED;
  if (!name) name = "";
  if (strlen(name) > (size_t)FONT_FACE_CHARS) {
    // Takes the row by its distance from the first id, which holds as long as the font rows stand
    // in the table at that place.
    logError("font name too long: %s %s", optionRows[fontNameIds[slot] - OPTION_FIRST_ID].key, name);
    return RESULT_REPORTED;
  }
  return setString(fontNameIds[slot], name);
}

const char* VLConfig::getFontName(int32_t slot) {
  if (!isSlot(slot)) return "";
  return getString(fontNameIds[slot]);
}

// A slot is a group of neighbouring rows: the name at its id, the numbers as an array at id + 1
// and, for the first slots, the line spacing again at id + 3. The face name in the record is not
// stored here; setFontName does that.
int32_t VLConfig::setFont(int32_t slot, const FontRecord* font, int32_t lineSpacing) {
  if (!isSlot(slot) || !font) return RESULT_REPORTED;
  int32_t arrayId = fontNameIds[slot] + 1;
  // The order must match the FONT_ indexes that getFont reads with. It is also the order of the
  // numbers in a configuration line, so changing it would misread saved files.
  int32_t elements[FONT_ARRAY_LENGTH] = {font->width,       -font->height,  font->weight,
                                         lineSpacing,       font->pitchAndFamily, font->quality,
                                         font->outPrecision, font->charSet};
  for (int32_t i = 0; i < FONT_ARRAY_LENGTH; i++) (void)setArrayValue(arrayId, i, elements[i]);   // the slot's rows exist
  // Line spacing is held twice, in the array and in its own row, and both are set together. Slots
  // past the limit have no such row, and id + 3 must not be written for them.
  if (slot < FONT_SLOTS_WITH_SPACING_ROW) (void)setInt(fontNameIds[slot] + 3, lineSpacing);
  return RESULT_DONE;
}

int32_t VLConfig::getFont(int32_t slot, FontRecord* font, int32_t* lineSpacing) {
  if (!isSlot(slot) || !font) return RESULT_REPORTED;
  int32_t arrayId = fontNameIds[slot] + 1;
  // Clears the fields that no row supplies, so the caller gets no leftovers. The casts below keep
  // the low eight bits of an array value.
  memset(font, 0, sizeof(*font));
  font->width = getArrayValue(arrayId, FONT_WIDTH);
  font->height = -getArrayValue(arrayId, FONT_HEIGHT);
  font->weight = getArrayValue(arrayId, FONT_WEIGHT);
  font->pitchAndFamily = (uint8_t)getArrayValue(arrayId, FONT_PITCH_AND_FAMILY);
  font->quality = (uint8_t)getArrayValue(arrayId, FONT_QUALITY);
  font->outPrecision = (uint8_t)getArrayValue(arrayId, FONT_OUT_PRECISION);
  font->charSet = (uint8_t)getArrayValue(arrayId, FONT_CHAR_SET);
  const char* name = getFontName(slot);
  if (strlen(name) > (size_t)FONT_FACE_CHARS)
    logMessage("[note] font name cut to %d characters: %s", FONT_FACE_CHARS, name);
  copyString(font->faceName, name, sizeof(font->faceName));
  if (lineSpacing) *lineSpacing = getArrayValue(arrayId, FONT_LINE_SPACING);
  return RESULT_DONE;
}

// ---- digest ----------------------------------------------------------------------------------

uint64_t VLConfig::digestValues(int32_t firstId, int32_t lastId) {
  int32_t first = indexOfId(firstId, true);
  int32_t last = indexOfId(lastId, true);
  // Refuses unknown ids and a range given backwards; 0 is then the result.
  if (first < 0 || last < 0 || first > last) {
    logError("int. #21121101");
    return 0;
  }
  KFTMD5 digest;
  for (int32_t i = first; i <= last; i++) {
    const OptionRow& row = optionRows[i];
    if (!row.buffer) continue;
    if (row.type == OPTION_STRING) {
      digest.update(row.buffer, (uint32_t)strlen(row.buffer));
    } else if (row.type == OPTION_INT) {
      uint8_t bytes[4];
      // Low byte first whatever the machine's byte order: 258 goes in as 2, 1, 0, 0.
      for (int b = 0; b < 4; b++) bytes[b] = (uint8_t)((uint32_t)row.value >> (8 * b));
      digest.update(bytes, 4);
    } else if (row.type == OPTION_INT_ARRAY) {
      digest.update(row.buffer, (uint32_t)row.length * 4);
    }
  }
  const uint8_t* bytes = digest.digest();
  uint64_t value = 0;
  // Folds the first eight digest bytes into one number, byte 0 lowest; the rest of the digest is
  // not used.
  for (int b = 7; b >= 0; b--) value = value << 8 | bytes[b];
  return value;
}

// ---- configuration lines ---------------------------------------------------------------------

int32_t configValueNumber(const char* value) {
  if (!value) return 0;
  // The words match in lower case alone; "Yes" falls through to textToNum. Callers that must tell
  // a bad value from a real 0 ask isConfigNumber.
  if (!strcmp(value, "yes") || !strcmp(value, "true") || !strcmp(value, "on")) return 1;
  if (!strcmp(value, "no") || !strcmp(value, "false") || !strcmp(value, "off")) return 0;
  return (int32_t)textToNum(value);
}

// Accepts a value when the whole text is a switch word or a number that fits 32 bits. out is
// written just when the answer is true.
bool isConfigNumber(const char* value, int32_t* out) {
  if (!value || !value[0]) return false;
  if (!strcmp(value, "yes") || !strcmp(value, "true") || !strcmp(value, "on") || !strcmp(value, "no") ||
      !strcmp(value, "false") || !strcmp(value, "off")) {
    *out = configValueNumber(value);
    return true;
  }
  const uint64_t limit = (uint64_t)INT32_MAX;
  uint64_t magnitude = 0;
  const char* p = value;
  // Hexadecimal needs a small x and takes no sign: "0X1F" and "-0x10" are both refused further
  // down, at the x.
  if (p[0] == '0' && p[1] == 'x') {
    p += 2;
    if (!*p) return false;
    for (; *p; p++) {
      if (!isHexDigit(*p)) return false;
      // Setting bit 0x20 turns a capital letter into a small one, so F and f both give 15. "0x1F"
      // runs 1, then 1 * 16 + 15 = 31.
      magnitude = magnitude * 16 + (uint64_t)(*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
      if (magnitude > limit) return false;
    }
    *out = (int32_t)magnitude;
    return true;
  }
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!*p) return false;
  for (; *p; p++) {
    if (*p < '0' || *p > '9') return false;
    magnitude = magnitude * 10 + (uint64_t)(*p - '0');
    // Negative numbers reach one further: -2147483648 is taken, 2147483648 is not. Testing after
    // each digit keeps the 64-bit magnitude from overflowing, and the negation is done in 64 bits
    // for the same reason.
    if (magnitude > limit + (negative ? 1 : 0)) return false;
  }
  *out = negative ? (int32_t)(0 - (int64_t)magnitude) : (int32_t)magnitude;
  return true;
}

void setLoadZips(bool on) { setUseArchives(on); }

// Applies one line to every row with that key. The result is 0 when no row matched or a font line
// was refused, 1 when the line was dealt with, and CONFIG_LINE_REFUSED for a bad number. number is
// the caller's reading of value.
int32_t VLConfig::applyConfigLine(const char* key, const char* value, int32_t number) {
  if (!key || !value) return 0;
  int32_t result = 0;
  for (OptionRow& row : optionRows) {
    // Rows without a key cannot be set from a file; keys match in any case.
    if (!row.key[0] || compareNoCase(row.key, key) != 0) continue;

    // One click cannot both search and start editing.
    if (row.id == OPT_ONE_CLICK_SEARCH && number != 0 && getFlag(OPT_ONE_CLICK_EDIT)) {
      logError("config: oneclickedit excludes oneclicksearch");
      // Whichever of the two switches comes second loses: its row keeps its value and the line is
      // not mapped, yet it counts as dealt with.
      return 1;
    }
    if (row.id == OPT_ONE_CLICK_EDIT && number != 0 && getFlag(OPT_ONE_CLICK_SEARCH)) {
      logError("config: oneclicksearch excludes oneclickedit");
      return 1;
    }

    // Font rows are sorted out ahead of the type tests, because one line fills several rows.
    int32_t slot = slotOfNameId(row.id);
    if (slot >= 0) {
      // For a font, "default" leaves the slot's rows as they stand and just maps the line.
      if (strcmp(value, "default") != 0) {
        // The first comma ends the name: "Courier New,8,18,600,-2" gives an 11-character name, and
        // "8,18,600,-2" goes to the array row.
        const char* comma = strchr(value, ',');
        if (!comma) {
          logError("wrong font syntax: %s %s", key, value);
          return 0;
        }
        size_t nameLength = (size_t)(comma - value);
        // Must come before the copy, which has room for FONT_FACE_CHARS characters and the
        // terminator.
        if (nameLength > (size_t)FONT_FACE_CHARS) {
          logError("font name too long: %s %s", key, value);
          return 0;
        }
        char name[FONT_FACE_SIZE];
        memcpy(name, value, nameLength);
        name[nameLength] = '\0';
        (void)setFontName(slot, name);   // the row's own slot; a failure is reported by the row
        int32_t arrayId = row.id + 1;
        (void)setArrayFromText(arrayId, comma + 1);
        // Brings the separate spacing row in line with the array just read, as setFont does.
        if (slot < FONT_SLOTS_WITH_SPACING_ROW)
          (void)setInt(row.id + 3, getArrayValue(arrayId, FONT_LINE_SPACING));
      }
      mapLineToKey(*this, row.id, key);
      result = 1;
      continue;
    }

    if (row.type == OPTION_BOOL || row.type == OPTION_INT) {
      int32_t given = 0;
      if (!strcmp(value, "default")) {
        // Replaces the caller's number, so the font switches further down also act on the default.
        number = row.defaultValue;
      } else if (!isConfigNumber(value, &given)) {
        mapLineToKey(*this, row.id, key);   // a save still rewrites this line
        logError("wrong value for %s: \"%.30s\", supply %s", key, value,
                 row.type == OPTION_BOOL ? "yes or no" : "a number");
        return CONFIG_LINE_REFUSED;
      }
    }
    if (row.type == OPTION_STRING)
      (void)setString(row.id, value);   // reported by the row; the line still counts as read
    else if (row.type == OPTION_BOOL || row.type == OPTION_INT)
      (void)setInt(row.id, number);
    else if (row.type == OPTION_INT_ARRAY)
      (void)setArrayFromText(row.id, value);
    mapLineToKey(*this, row.id, key);
    result = 1;

    // Rows that are also switches of the library or of the fonts in use.
    bool on = row.value != 0;
    // on was read back from the row after the set, so the library gets the stored value and not
    // the text of the line.
    switch (row.id) {
      case 152: setIncludeSubdirs(on); break;
      case 153: setIncludeHidden(on); break;
      case 154: setLoadZips(on); break;
      case 155: setIncludeBinaries(on); break;
      case 156: setDetectUtf16(on); break;
      case OPT_USE_MAIN_FONT_2:
        // Turning font 2 on clears the row of font 1, even when no fonts object is attached. A
        // value of 0 leaves both the fonts in use and the row of font 1 alone.
        if (number != 0) {
          if (fonts) fonts->chooseMainFont2();
          (void)setInt(OPT_USE_MAIN_FONT_1, 0);   // a row of the table: cannot fail
        }
        break;
      case OPT_USE_BOOK_FONT_2:
        if (number != 0) {
          if (fonts) fonts->chooseBookFont2();
          (void)setInt(OPT_USE_BOOK_FONT_1, 0);   // a row of the table: cannot fail
        }
        break;
      default: break;
    }
  }
  return result;
}

// Builds the line that applyConfigLine can read back. size must be above 0, since the length check
// at the end reads out in any case.
int32_t VLConfig::formatKeyLine(const char* replacedLine, char* out, int32_t size, int32_t id) {
  if (size > 0) out[0] = '\0';
  int32_t index = indexOfId(id);
  if (index < 0) return KEY_LINE_NO_ROW;
  const OptionRow& row = optionRows[index];
  if (!row.key[0]) return logError("missing cstore key for %d", id) + KEY_LINE_REPORTED;
  // A line that replaces another goes in as it is; a key new to the file gets an empty line before
  // it.
  const char* lead = replacedLine ? "" : "\r\n";
  int32_t slot = slotOfNameId(id);
  if (slot >= 0) {
    int32_t arrayId = id + 1;
    appendFormat(out, size, "%s%s %s", lead, row.key, getString(id));
    // With the Linux main font the line reads as its key, then "Courier New,8,18,600,-2,0,0,0,0".
    for (int32_t i = 0; i < FONT_ARRAY_LENGTH; i++) appendFormat(out, size, ",%d", getArrayValue(arrayId, i));
    appendFormat(out, size, "\r\n");
  } else if (row.type == OPTION_STRING) {
    appendFormat(out, size, "%s%s %s\r\n", lead, row.key, getString(id));
  } else if (row.type == OPTION_BOOL) {
    appendFormat(out, size, "%s%s %s\r\n", lead, row.key, row.value ? "yes" : "no");
  } else {
    appendFormat(out, size, "%s%s %d\r\n", lead, row.key, row.value);
  }
  // KEY_LINE_SIZE holds the longest row; a line cut short must not be written.
  size_t length = strlen(out);
  // Each branch ends its text with a line feed, so a missing one shows that the buffer ran out.
  // Emptying out keeps a caller from using the fragment.
  if (length < 2 || out[length - 1] != '\n') {
    out[0] = '\0';
    return logError("int. #21121102 %d", id) + KEY_LINE_REPORTED;
  }
  return KEY_LINE_DONE;
}

int32_t VLConfig::writeKeyLine(const char* replacedLine, FILE* file, int32_t id) {
  char line[KEY_LINE_SIZE];
  // Formatting comes first, so a row that cannot be formatted puts nothing into the file.
  int32_t rc = formatKeyLine(replacedLine, line, (int32_t)sizeof(line), id);
  if (rc != KEY_LINE_DONE) return rc;
  if (fputs(line, file) < 0) return KEY_LINE_WRITE_FAILED;
  return KEY_LINE_DONE;
}

// ---- the configuration path row ------------------------------------------------------------

int32_t VLConfig::fillConfigPathRow(void* dialog, int32_t id, const char** outPath) {
  // The result 1 tells the caller that this row is not handled here and nothing was changed.
  if (id != OPT_CONFIG_PATH) return 1;
  bool exists = false;
  // Without links exists stays false, so the row offers "create" with an empty path.
  const char* path = links ? links->configPath(0, &exists) : "";
  if (!path) path = "";
  // Hands out the pointer itself, not a copy; the text belongs to whoever supplied it.
  if (outPath) *outPath = path;
  const char* action = exists ? "edit" : "create";
  const char* pathLabel = exists ? "current path:" : "suggested path:";
  (void)setText(OPT_CONFIG_EDIT, action);   // rows of the table: these cannot fail
  // Table and open dialog are both given the new text, otherwise they would disagree about the
  // action.
  setControlText(dialog, OPT_CONFIG_EDIT, action);
  (void)setText(OPT_CONFIG_PATH_LABEL, pathLabel);
  (void)setString(OPT_CONFIG_PATH_LABEL, pathLabel);
  setControlText(dialog, OPT_CONFIG_PATH_LABEL, pathLabel);
  (void)setHelp(OPT_CONFIG_EDIT, exists ? HELP_EDIT_CONFIG : HELP_CREATE_CONFIG);
  return 0;
}
