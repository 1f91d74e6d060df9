// String, number and typed tables. Index errors go through the library's error
// output and give neutral values; debug traces go to standard output.
#include "lib/tables.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/allocation.h"
#include "lib/output.h"
#include "lib/result.h"

// ---- helpers ------------------------------------------------------------------

static const char* const dumpBlanks = "                                                                ";

static bool tracing() { return globalOptions.debug != 0; }

// The doubled capacity for a full container, or 0 when it cannot grow.
static int32_t grownCapacity(int32_t capacity) {
  // Growth runs 10, 20, 40 and so on. The last size reached is 1342177280, because doubling it
  // would pass INT32_MAX; the test divides the limit instead of multiplying the capacity, so the
  // check itself cannot overflow.
  if (capacity == 0) return TABLE_FIRST_CAPACITY;
  if (capacity > INT32_MAX / 2) return 0;
  return capacity * 2;
}

// Grows a plain array of elements of the given size when count == capacity.
// 0, or 9 when memory ran out (reported; the array is unchanged).
static int32_t growArray(void** array, int32_t* capacity, int32_t count, size_t elementSize, const char* where) {
  // Callers ask for room before each insertion, so most calls end here and the array moves only
  // when it is exactly full.
  if (count < *capacity) return RESULT_DONE;
  int32_t newCapacity = grownCapacity(*capacity);
  // A refused capacity of 0 takes the same path as a failed allocation, so both are reported as
  // out of memory. The block must arrive zeroed: only the used slots are copied into it, and
  // StringTable promises null in the slots behind count.
  void* grown = newCapacity ? allocateZeroed((size_t)newCapacity, elementSize) : nullptr;
  if (!grown) return reportError("out of memory: %s\n", where) + RESULT_REPORTED;
  // On the first growth the old array is still null, so the copy is skipped. The old block is
  // freed only once the new one is filled, which is why a failure above leaves the container
  // usable.
  if (count > 0) memcpy(grown, *array, elementSize * (size_t)count);
  free(*array);
  *array = grown;
  *capacity = newCapacity;
  return RESULT_DONE;
}

// ---- StringTable --------------------------------------------------------------

void StringTable::reset() {
  // Null entries need no test, since free accepts null. With all three fields back at their
  // starting values the table can be filled again, beginning with a fresh first allocation.
  for (int32_t i = 0; i < count; i++) free(entries[i]);
  free(entries);
  entries = nullptr;
  count = 0;
  capacity = 0;
}

void StringTable::deleteSelf(int flags) {
  // Bit 0 may be set only for a table made with plain new. The rows of an Array are built in place
  // in separately allocated memory and are released by Array::reset instead.
  if (flags & 1)
    delete this;
  else
    reset();
}

int32_t StringTable::reserveOne() {
  return growArray((void**)&entries, &capacity, count, sizeof(char*), "stringtable");
}

char* StringTable::makeEntry(const char* text, char type, bool* outFailed) {
  *outFailed = false;
  // A null result has two meanings, a null text or exhausted memory, so callers must test
  // outFailed and not the returned pointer.
  if (!text) return nullptr;
  size_t length = strlen(text);
  size_t typeLength = type ? 1 : 0;
  char* entry = (char*)allocateBytes(length + typeLength + 1);
  if (!entry) {
    reportError("out of memory: stringtable entry\n");
    *outFailed = true;
    return nullptr;
  }
  if (type) entry[0] = type;
  // The copy takes the terminating NUL along. For type 's' and text "ab" the block has 2 + 1 + 1 =
  // 4 bytes: 's', 'a', 'b' and NUL.
  memcpy(entry + typeLength, text, length + 1);
  return entry;
}

int32_t StringTable::addEntry(const char* text, int32_t index, char** outStored) {
  // Cleared before any check, so the caller sees null on every failure path.
  if (outStored) *outStored = nullptr;
  if (index < -1 || index > count) return reportError("illegal insert index: %d\n", (int)index) + RESULT_REPORTED;
  bool failed = false;
  char* entry = makeEntry(text, 0, &failed);
  if (failed) return RESULT_REPORTED;
  // The copy is made before room is reserved, so nothing in the table has changed if the copy
  // fails. If reserving fails, the copy is not yet owned by the table and has to be freed here.
  if (reserveOne()) {
    free(entry);
    return RESULT_REPORTED;
  }
  if (index == -1) index = count;
  // The slot at count exists because room was just reserved. Inserting at 1 into three entries
  // moves two pointers, from slots 1 and 2 to slots 2 and 3; appending moves none.
  memmove(&entries[index + 1], &entries[index], sizeof(char*) * (size_t)(count - index));
  entries[index] = entry;
  count++;
  if (outStored) *outStored = entry;
  return RESULT_DONE;
}

int32_t StringTable::removeEntry(int32_t index) {
  if (index < 0 || index >= count) return reportError("illegal remove index: %d\n", (int)index) + RESULT_REPORTED;
  free(entries[index]);
  // Removing index 1 of four entries moves 4 - 1 - 1 = 2 pointers down. Only pointers move, so
  // texts handed out earlier for the other entries keep their addresses.
  memmove(&entries[index], &entries[index + 1], sizeof(char*) * (size_t)(count - index - 1));
  count--;
  // After the move this slot still repeats the last entry's pointer; clearing it keeps the slots
  // behind count null.
  entries[count] = nullptr;
  return RESULT_DONE;
}

int32_t StringTable::addTypedEntry(const char* text, char type) {
  bool failed = false;
  // A null text becomes an empty one here, giving an entry that holds just the type character. Use
  // addEntry to store a real null entry.
  char* entry = makeEntry(text ? text : "", type, &failed);
  if (failed) return RESULT_REPORTED;
  if (reserveOne()) {
    free(entry);
    return RESULT_REPORTED;
  }
  entries[count++] = entry;
  if (tracing()) printf("]  stringtable %p added %s, have %d\n", (void*)this, entry, (int)count);
  return RESULT_DONE;
}

int32_t StringTable::setEntry(int32_t index, const char* text) {
  if (index < 0 || index >= count) return reportError("illegal set index: %d\n", (int)index) + RESULT_REPORTED;
  bool failed = false;
  // The new copy is made before the old entry is freed. A failure therefore keeps the old entry,
  // and the text may even point into the entry being replaced. A null text is allowed and leaves a
  // null entry.
  char* entry = makeEntry(text, 0, &failed);
  if (failed) return RESULT_REPORTED;
  free(entries[index]);
  entries[index] = entry;
  return RESULT_DONE;
}

int32_t StringTable::setTypedEntry(int32_t index, const char* text, char type) {
  if (index < 0 || index >= count) return reportError("illegal set index: %d\n", (int)index) + RESULT_REPORTED;
  bool failed = false;
  // Same order as in setEntry, copy first and free second, but a null text is stored as the bare
  // type character rather than as null.
  char* entry = makeEntry(text ? text : "", type, &failed);
  if (failed) return RESULT_REPORTED;
  free(entries[index]);
  entries[index] = entry;
  if (tracing()) printf("]  stringtable %p set %s, have %d\n", (void*)this, entry, (int)count);
  return RESULT_DONE;
}

char* StringTable::getEntry(int32_t index, int callerLine) {
  if (index < 0 || index >= count) {
    reportError("illegal StringTable index: %d tline %d\n", (int)index, callerLine);
    return nullptr;
  }
  // The table keeps ownership. The pointer stays good while the table grows, but not after the
  // entry is replaced or removed or the table is reset.
  return entries[index];
}

// Only a negative index is reported. An index at or past the end gives a quiet false, so callers
// can probe for the end of a row.
bool StringTable::isValidIndex(int32_t index) {
  if (index < 0) {
    reportWarning("illegal index: %d\n", (int)index);
    return false;
  }
  return index < count;
}

// The whole entry is compared, so a typed entry is found only if the text includes its type
// character. The comparison is case-sensitive, and text must not be null.
int32_t StringTable::find(const char* text) const {
  for (int32_t i = 0; i < count; i++)
    if (entries[i] && strcmp(entries[i], text) == 0) return i;
  return -1;
}

void StringTable::dump(int indent) const {
  // The precision in %.*s cuts the blank string to the wanted indent. A negative precision would
  // count as none and print the whole string, hence the lower bound of 0.
  int blanks = indent < 0 ? 0 : (indent > 64 ? 64 : indent);
  printf("] %.*sstringtable %p, %d entries:\n", blanks, dumpBlanks, (const void*)this, (int)count);
  for (int32_t i = 0; i < count; i++) printf("]   %.*s%s\n", blanks, dumpBlanks, entries[i] ? entries[i] : "<null>");
}

// ---- LongTable and NumTable ---------------------------------------------------

// Inserts value at index (-1 appends) into a values array of any element type.
template <typename Value>
static int32_t insertValue(Value*& values, int32_t& capacity, int32_t& count, Value value, int32_t index,
                           const char* where) {
  // The index is checked before growing, so a bad one changes nothing, not even the capacity.
  if (index < -1 || index > count) return reportError("illegal insert index: %d\n", (int)index) + RESULT_REPORTED;
  if (growArray((void**)&values, &capacity, count, sizeof(Value), where)) return RESULT_REPORTED;
  if (index == -1) index = count;
  // Growing may have replaced the array, so addresses are taken from values only now. The size of
  // Value scales the move, which lets 32-bit and 64-bit tables share this code.
  memmove(&values[index + 1], &values[index], sizeof(Value) * (size_t)(count - index));
  values[index] = value;
  count++;
  return RESULT_DONE;
}

void LongTable::reset() {
  free(values);
  values = nullptr;
  count = 0;
  capacity = 0;
}

int32_t LongTable::addEntry(int32_t value, int32_t index) {
  return insertValue(values, capacity, count, value, index, "longtable");
}

// Overwrites an existing slot only; unlike addEntry it neither takes -1 as "append" nor extends
// the table.
int32_t LongTable::updateEntry(int32_t value, int32_t index) {
  if (index < 0 || index >= count) return reportError("wrong index for updateEntry: %d\n", (int)index) + RESULT_REPORTED;
  values[index] = value;
  return RESULT_DONE;
}

// A stored -1 looks the same as the value given for a bad index, so compare the index with
// getCount first where the difference matters.
int32_t LongTable::getEntry(int32_t index, int callerLine) {
  if (index < 0 || index >= count) {
    reportError("illegal LongTable index: %d %d tline %d\n", (int)index, (int)count, callerLine);
    return -1;
  }
  return values[index];
}

void NumTable::reset() {
  free(values);
  values = nullptr;
  count = 0;
  capacity = 0;
}

int32_t NumTable::addEntry(num value, int32_t index) {
  return insertValue(values, capacity, count, value, index, "numtable");
}

int32_t NumTable::updateEntry(num value, int32_t index) {
  if (index < 0 || index >= count) return reportError("illegal index for updateEntry: %d\n", (int)index) + RESULT_REPORTED;
  values[index] = value;
  return RESULT_DONE;
}

// As in LongTable, -1 can be a stored value as well as the answer to a bad index.
num NumTable::getEntry(int32_t index, int callerLine) {
  if (index < 0 || index >= count) {
    reportError("illegal NumTable index: %d %d tline %d\n", (int)index, (int)count, callerLine);
    return -1;
  }
  return values[index];
}

// ---- Array --------------------------------------------------------------------

Array::Array(const char* arrayName)
    : rowCapacity(0), rowCount(0), rows(nullptr), currentRow(0), name(arrayName ? arrayName : "") {}

void Array::reset() {
  for (int32_t i = 0; i < rowCount; i++) {
    // Rows are constructed in place by appendRow, so the destructor is called by hand to free the
    // entries, and then the row's memory goes back through free. Using delete here would not match
    // how the memory was obtained.
    rows[i]->~StringTable();
    free(rows[i]);
  }
  free(rows);
  rows = nullptr;
  rowCapacity = 0;
  rowCount = 0;
  // The name is kept, and the next operation that needs a row creates row 0 again.
  currentRow = 0;
}

// Appends one new empty row. 0 or 9 (reported).
static int32_t appendRow(Array& array) {
  // Room for the pointer is secured first, so a constructed row can always be stored. If the row's
  // own memory then fails, the larger pointer array stays but rowCount is unchanged. The current
  // row is left for the caller to set.
  if (growArray((void**)&array.rows, &array.rowCapacity, array.rowCount, sizeof(StringTable*), "array row"))
    return RESULT_REPORTED;
  void* memory = allocateBytes(sizeof(StringTable));
  if (!memory) return reportError("out of memory: array row\n") + RESULT_REPORTED;
  StringTable* row = new (memory) StringTable();
  array.rows[array.rowCount++] = row;
  return RESULT_DONE;
}

int32_t Array::ensureFirstRow() {
  if (rowCount > 0) return RESULT_DONE;
  // Calls appendRow directly, because addRow itself relies on this method for the first row.
  if (appendRow(*this)) return RESULT_REPORTED;
  currentRow = 0;
  return RESULT_DONE;
}

StringTable* Array::rowOrReport(int32_t row) {
  if (row < 0 || row >= rowCount) {
    reportError("%s: illegal row %d\n", name, (int)row);
    return nullptr;
  }
  return rows[row];
}

int32_t Array::addRow(int callerLine) {
  // On an untouched array the first addRow merely creates row 0, so two calls give rows 0 and 1.
  // If an entry was added beforehand, row 0 exists already and the first addRow makes row 1.
  if (rowCount == 0) return ensureFirstRow();
  if (appendRow(*this)) return RESULT_REPORTED;
  currentRow = rowCount - 1;
  if (tracing()) printf("array %s extended to %d rows [tln %d]\n", name, (int)rowCount, callerLine);
  return RESULT_DONE;
}

int32_t Array::setRow(int32_t row, int callerLine) {
  // Row 0 is created before the range check, so selecting row 0 works on a fresh array. A bad row
  // leaves the current row as it was.
  if (ensureFirstRow()) return RESULT_REPORTED;
  if (row < 0 || row >= rowCount)
    return reportError("%s: illegal row index: %d on setRow, tline %d\n", name, (int)row, callerLine) + RESULT_REPORTED;
  currentRow = row;
  if (tracing()) printf("array %s setrow %d\n", name, (int)row);
  return RESULT_DONE;
}

bool Array::hasRow(int32_t row) {
  // Asking creates row 0, so hasRow(0) is true even on a fresh array. Negative rows are reported,
  // while rows past the end just give false.
  if (ensureFirstRow()) return false;
  if (row < 0) {
    reportError("%s: illegal row index: %d on hasRow\n", name, (int)row);
    return false;
  }
  return row < rowCount;
}

int32_t Array::getCurrentRowSize() {
  // Also gives 0 when row 0 could not be allocated, a failure that has been reported by then.
  if (ensureFirstRow()) return 0;
  return rows[currentRow]->count;
}

int32_t Array::getRowSize(int32_t row) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  return table ? table->count : 9;
}

int32_t Array::addStringToRow(int32_t row, const char* text) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  if (!table) return RESULT_REPORTED;
  // Null is kept as an untyped null entry, distinct from the empty string, which is stored as the
  // lone type character. It still takes up a column.
  if (!text) return addNullToRow(row);
  if (table->addTypedEntry(text, ARRAY_TEXT_ENTRY)) return RESULT_REPORTED;
  if (tracing()) printf("] array %s: add to row %d entry %s. [%d rows total]\n", name, (int)row, text, (int)rowCount);
  return RESULT_DONE;
}

int32_t Array::addStringToCurrentRow(const char* text) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  return addStringToRow(currentRow, text);
}

int32_t Array::addNullToRow(int32_t row) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  if (!table) return RESULT_REPORTED;
  if (table->addEntry(nullptr)) return RESULT_REPORTED;
  if (tracing()) printf("] array %s: add NULL to row %d. [%d rows total]\n", name, (int)row, (int)rowCount);
  return RESULT_DONE;
}

// The text form of a number entry's value: unsigned lower-case hexadecimal.
static void formatNumberEntry(int32_t value, char* buf, size_t size) {
  // The cast makes negative values well defined in hex: 255 gives "ff" and -1 gives "ffffffff".
  snprintf(buf, size, "%" PRIx32, (uint32_t)value);
}

int32_t Array::addLongToRow(int32_t row, int32_t value, int callerLine) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  if (!table) return RESULT_REPORTED;
  // The longest form is eight hex digits and a NUL, so it is never cut short.
  char digits[16];
  formatNumberEntry(value, digits, sizeof(digits));
  if (table->addTypedEntry(digits, ARRAY_NUMBER_ENTRY)) return RESULT_REPORTED;
  if (tracing()) printf("] array %s: add to row %d entry %d [tline %d]\n", name, (int)row, (int)value, callerLine);
  return RESULT_DONE;
}

int32_t Array::addLongToCurrentRow(int32_t value, int callerLine) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  return addLongToRow(currentRow, value, callerLine);
}

int32_t Array::setStringAt(int32_t row, int32_t column, const char* text) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  if (!table) return RESULT_REPORTED;
  // The column must already exist, as setting does not extend a row. A null text replaces the
  // entry with an untyped null, after which both type tests give false for it.
  int32_t result = text ? table->setTypedEntry(column, text, ARRAY_TEXT_ENTRY) : table->setEntry(column, nullptr);
  if (result) return result;
  if (tracing())
    printf("] array %s: set row %d:%d entry %s. [%d rows total]\n", name, (int)row, (int)column,
           text ? text : "<null>", (int)rowCount);
  return RESULT_DONE;
}

int32_t Array::setLongAt(int32_t row, int32_t column, int32_t value) {
  if (ensureFirstRow()) return RESULT_REPORTED;
  StringTable* table = rowOrReport(row);
  if (!table) return RESULT_REPORTED;
  char digits[16];
  formatNumberEntry(value, digits, sizeof(digits));
  if (table->setTypedEntry(column, digits, ARRAY_NUMBER_ENTRY)) return RESULT_REPORTED;
  if (tracing())
    printf("] array %s: set row %d:%d entry %s. [%d rows total]\n", name, (int)row, (int)column, digits,
           (int)rowCount);
  return RESULT_DONE;
}

const char* Array::getStringAt(int32_t row, int32_t column) {
  if (ensureFirstRow()) return nullptr;
  StringTable* table = rowOrReport(row);
  if (!table) return nullptr;
  if (column < 0 || column >= table->count) {
    table->getEntry(column, __LINE__);   // reports the bad column
    return nullptr;
  }
  // Read directly because the bounds were checked just above; a null or number entry gets its own
  // report below.
  const char* entry = table->entries[column];
  if (!entry || entry[0] != ARRAY_TEXT_ENTRY) {
    reportError("%s: no string entry type at %u %u\n", name, (unsigned)row, (unsigned)column);
    return nullptr;
  }
  // Skips the type character. The text belongs to the row and is valid until this entry is set
  // again or the array is reset; adding entries or rows does not move it.
  return entry + 1;
}

const char* Array::getString(int32_t column) {
  if (ensureFirstRow()) return nullptr;
  return getStringAt(currentRow, column);
}

int32_t Array::getLongAt(int32_t row, int32_t column, int callerLine) {
  if (ensureFirstRow()) return 0;
  StringTable* table = rowOrReport(row);
  if (!table) return 0;
  if (column < 0 || column >= table->count) {
    table->getEntry(column, callerLine);   // reports the bad column
    return 0;
  }
  const char* entry = table->entries[column];
  if (!entry || entry[0] != ARRAY_NUMBER_ENTRY) {
    reportError("no long entry type at row %u col %u\n", (unsigned)row, (unsigned)column);
    return 0;
  }
  // Reverses formatNumberEntry. Parsing as unsigned matters where long has 32 bits, since a signed
  // parse would clamp "ffffffff" instead of yielding the bits of -1.
  return (int32_t)(uint32_t)strtoul(entry + 1, nullptr, 16);
}

int32_t Array::getLong(int32_t column) {
  if (ensureFirstRow()) return 0;
  // There is no caller line to pass on, so a report of a bad column names this line.
  return getLongAt(currentRow, column, __LINE__);
}

bool Array::isStringAt(int32_t row, int32_t column) {
  if (ensureFirstRow()) return false;
  StringTable* table = rowOrReport(row);
  // A column past the end is simply not a string; only a negative column or a bad row causes a
  // message.
  if (!table || !table->isValidIndex(column)) return false;
  const char* entry = table->entries[column];
  if (!entry) {
    if (tracing()) {
      printf("error: no entry at index %d, table %p, within array %p\n", (int)column, (void*)table, (void*)this);
      table->dump(5);
    }
    return false;
  }
  return entry[0] == ARRAY_TEXT_ENTRY;
}

bool Array::isStringInCurrentRow(int32_t column) {
  if (ensureFirstRow()) return false;
  if (isStringAt(currentRow, column)) return true;
  StringTable* table = rows[currentRow];
  // isStringAt gives false for several reasons, so the bounds and the null test are repeated here
  // to single out a number entry. That case alone adds an error report; a missing or null entry
  // stays quiet at this point.
  if (column >= 0 && column < table->count && table->entries[column] &&
      table->entries[column][0] == ARRAY_NUMBER_ENTRY)
    reportError("no string type at %s:%d:%d\n", name, (int)currentRow, (int)column);
  return false;
}

bool Array::isLongAt(int32_t row, int32_t column) {
  if (ensureFirstRow()) return false;
  StringTable* table = rowOrReport(row);
  if (!table || !table->isValidIndex(column)) return false;
  const char* entry = table->entries[column];
  // A null entry or a text entry gives false without any report.
  return entry && entry[0] == ARRAY_NUMBER_ENTRY;
}

bool Array::isValidColumn(int32_t column) {
  if (ensureFirstRow()) return false;
  return rows[currentRow]->isValidIndex(column);
}

// Shows the rows as they are and does not create row 0, so an untouched array prints only its
// heading. Entries appear with their type character in front, numbers in hex.
void Array::dump() {
  printf("] array %s dump:\n", name);
  for (int32_t i = 0; i < rowCount; i++) {
    printf("]   row %p:\n", (void*)rows[i]);
    rows[i]->dump(5);
  }
}

// ---- global string lists --------------------------------------------------------

StringTable recordedMessages;
StringTable staleArchives;

int32_t printAndRecordMessage(const char* format, ...) {
  char text[RECORDED_MESSAGE_LIMIT + 1];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to RECORDED_MESSAGE_LIMIT characters, both in the list and on the
  // output.
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  text[RECORDED_MESSAGE_LIMIT] = '\0';
  int32_t result = recordedMessages.addEntry(text);
  // Printed even if recording failed; the result tells only about the recording. The finished text
  // goes through %s so that percent signs in it are not read as formats again.
  printf("%s\n", text);
  return result;
}

int32_t addStaleArchive(const char* path) {
  // Removes one leading ".\" only. The second character is read only after a '.', so an empty path
  // is fine; null is not allowed.
  if (path[0] == '.' && path[1] == '\\') path += 2;
  // Searching after the prefix is gone makes ".\a.dat" and "a.dat" count as one path. The match is
  // case-sensitive, so "A.dat" would be listed separately. A path already listed gives 0, like a
  // successful addition.
  if (staleArchives.find(path) >= 0) return 0;
  return staleArchives.addEntry(path);
}
