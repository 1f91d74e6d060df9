// Growable containers of the library: StringTable (owned C strings),
// LongTable (32-bit integers), NumTable (64-bit integers) and Array, a named
// table of rows of typed entries; and two global string lists.
//
// The one idea: contiguous arrays that double when full (10 slots first), with
// insert and remove moving the tail. Bad indexes never stop the program: they
// are reported through the library's error output, with the caller's source
// line where the operation takes one ("tline"), and give a neutral value.
// Failed allocations are reported and leave the container unchanged.
//
// Left out: sorting and searching beyond a linear find.
#pragma once

#include <cstdint>

#include "lib/basic.h"

const int TABLE_FIRST_CAPACITY = 10;   // slots of the first allocation

// ---- StringTable --------------------------------------------------------------

// Invariant: 0 <= count <= capacity; entries[0..count-1] are owned copies or
// null; the slots behind count are null.
struct StringTable {
  int32_t capacity;   // allocated slots
  int32_t count;      // used slots
  char** entries;     // owned entry copies (an entry may be null)

  StringTable() : capacity(0), count(0), entries(nullptr) {}
  ~StringTable() { reset(); }
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  void reset();                 // frees every entry and the array
  void deleteSelf(int flags);   // destroys and, with bit 0, frees (made with new)
  int32_t getCount() const { return count; }
  int32_t getCapacity() const { return capacity; }

  // Index -1 appends; 0..count inserts there. outStored receives the copy.
  [[nodiscard]] int32_t addEntry(const char* text, int32_t index = -1, char** outStored = nullptr);
  [[nodiscard]] int32_t removeEntry(int32_t index);
  // Appends the type character followed by the text.
  [[nodiscard]] int32_t addTypedEntry(const char* text, char type);
  [[nodiscard]] int32_t setEntry(int32_t index, const char* text);
  [[nodiscard]] int32_t setTypedEntry(int32_t index, const char* text, char type);
  // The entry, or null with a report naming the caller's line.
  char* getEntry(int32_t index, int callerLine);
  bool isValidIndex(int32_t index);
  // Index of the first non-null entry equal to the text, or -1.
  int32_t find(const char* text) const;
  void dump(int indent) const;

  // Internal: room for one more entry. 0 or 9.
  [[nodiscard]] int32_t reserveOne();
  // Internal: a copy of the text, prefixed by type when type is not 0; null
  // text gives null. outFailed is set when memory ran out (reported).
  static char* makeEntry(const char* text, char type, bool* outFailed);
};

// ---- LongTable and NumTable ---------------------------------------------------

struct LongTable {
  int32_t capacity;   // allocated slots
  int32_t count;      // used slots
  int32_t* values;    // owned

  LongTable() : capacity(0), count(0), values(nullptr) {}
  ~LongTable() { reset(); }
  LongTable(const LongTable&) = delete;
  LongTable& operator=(const LongTable&) = delete;

  void reset();
  int32_t getCount() const { return count; }
  int32_t getCapacity() const { return capacity; }
  [[nodiscard]] int32_t addEntry(int32_t value, int32_t index = -1);   // -1 appends
  [[nodiscard]] int32_t updateEntry(int32_t value, int32_t index);
  int32_t getEntry(int32_t index, int callerLine);       // -1 after a report
};

struct NumTable {
  int32_t capacity;   // allocated slots
  int32_t count;      // used slots
  num* values;        // owned

  NumTable() : capacity(0), count(0), values(nullptr) {}
  ~NumTable() { reset(); }
  NumTable(const NumTable&) = delete;
  NumTable& operator=(const NumTable&) = delete;

  void reset();
  int32_t getCount() const { return count; }
  int32_t getCapacity() const { return capacity; }
  [[nodiscard]] int32_t addEntry(num value, int32_t index = -1);   // -1 appends
  [[nodiscard]] int32_t updateEntry(num value, int32_t index);
  num getEntry(int32_t index, int callerLine);       // -1 after a report
};

// ---- Array --------------------------------------------------------------------

const char ARRAY_TEXT_ENTRY = 's';     // 's' and the text
const char ARRAY_NUMBER_ENTRY = 'i';   // 'i' and the value's unsigned 32-bit form in lower-case hex

// A named table of rows; every entry is typed by its first character. Once
// any operation has touched it, row 0 exists (every operation makes sure of
// that first). Invariant: 0 <= currentRow < rowCount once touched.
struct Array {
  int32_t rowCapacity;   // allocated row slots
  int32_t rowCount;      // rows in use
  StringTable** rows;    // owned rows
  int32_t currentRow;    // row of the operations without a row argument
  const char* name;      // shown in messages; not owned

  explicit Array(const char* name);
  ~Array() { reset(); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  void reset();

  [[nodiscard]] int32_t addRow(int callerLine);
  [[nodiscard]] int32_t setRow(int32_t row, int callerLine);
  bool hasRow(int32_t row);
  int32_t getCurrentRowSize();
  int32_t getRowSize(int32_t row);   // 9 after a report for a bad row

  [[nodiscard]] int32_t addStringToRow(int32_t row, const char* text);
  [[nodiscard]] int32_t addStringToCurrentRow(const char* text);
  [[nodiscard]] int32_t addNullToRow(int32_t row);
  [[nodiscard]] int32_t addLongToRow(int32_t row, int32_t value, int callerLine);
  [[nodiscard]] int32_t addLongToCurrentRow(int32_t value, int callerLine);
  [[nodiscard]] int32_t setStringAt(int32_t row, int32_t column, const char* text);
  [[nodiscard]] int32_t setLongAt(int32_t row, int32_t column, int32_t value);

  const char* getString(int32_t column);
  const char* getStringAt(int32_t row, int32_t column);
  int32_t getLong(int32_t column);
  int32_t getLongAt(int32_t row, int32_t column, int callerLine);

  bool isStringAt(int32_t row, int32_t column);
  bool isStringInCurrentRow(int32_t column);
  bool isLongAt(int32_t row, int32_t column);
  bool isValidColumn(int32_t column);
  void dump();

  // Internal: makes sure row 0 exists. 0 or 9.
  [[nodiscard]] int32_t ensureFirstRow();
  // Internal: the row table, or null after "%s: illegal row %d\n".
  StringTable* rowOrReport(int32_t row);
};

// ---- global string lists --------------------------------------------------------

const int RECORDED_MESSAGE_LIMIT = 4095;   // characters of one recorded message

extern StringTable recordedMessages;   // messages of the file-tool commands
extern StringTable staleArchives;      // archive paths found out of date

// Formats, records and prints the message (and a newline) to standard output.
int32_t printAndRecordMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the path without a leading ".\" unless it is listed already.
[[nodiscard]] int32_t addStaleArchive(const char* path);
