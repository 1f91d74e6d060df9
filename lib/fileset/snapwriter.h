// The snapfile writer: walk command 2 turns every selected file into one
// snapfile entry (a header line, the file name line, the file's text lines
// and a closing empty line) and sends every piece through writeSnapText. In
// the viewer that is always the text sink (the walk's WalkSink, lib/fileset/walk.h);
// a sink that keeps the walk's own text line sends them to the snapfile
// output file of the file tool.
//
// The one idea: nothing the writer sends can start a record that is not
// there. A text line, a wrap piece or the rest of a split long line that
// begins like a header or a record (":snapfile kft,", ":cluster kft,",
// ":file:") gets a leading "'", which the reader keeps as text.
//
// Binary files go through the binary text extractor (lib/binextract.h) when
// they are included at all; a file that is itself a snapfile has its entries
// copied (the walk's resnap) or is skipped. The writer allocates nothing per line.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"

struct Coi;
struct FileWalk;

// ---- limits ---------------------------------------------------------------------

const int SNAP_READ_BUFFER = 4096;     // line buffer of the reader (plus two spare bytes)
const int SNAP_LINE_MAX = 4086;        // characters the reader returns at most per call
const int SNAP_HEADER_WIDTH = 78;      // a header line with attributes is padded to this
const int SNAP_HEADER_LIMIT = 249;     // characters of a header line at most
const int SNAP_PREFIX_LIMIT = 50;      // characters of the prefix in a header line
const int SNAP_ATTRIBUTE_LIMIT = 40;   // characters of one attribute
const int WRAP_DROP_LIMIT = 5;         // a white-space wrap piece shorter than this is dropped

// ---- header attributes ------------------------------------------------------------

const int32_t SNAP_HEADER_MTIME = 0x01;   // " mtime=" and the file time
const int32_t SNAP_HEADER_SIZE = 0x02;    // " size=" and the size in bytes
const int32_t SNAP_HEADER_CODE = 0x04;    // " code=utf16le" or "be" for UTF-16 files

// The record prefix of every entry the writer makes.
extern const char* const snapLinePrefix;

// Where a sink that keeps the walk's own text line writes; null is standard output.
extern FILE* snapOutputFile;

// ---- the writer -----------------------------------------------------------------

// Stores the header attribute bits (SNAP_HEADER_...).
void setSnapHeaderFlags(int32_t flags);
// Builds the header line of one file (no line end) into out; its length.
int buildSnapHeader(Coi* file, char* out, int size);
// Sends text (length 0 or below: the whole string) to the walk's sink, then a
// line end when the flag says so. The sink's result; to the output file 0,
// or 9 when it fell short.
[[nodiscard]] int32_t writeSnapText(FileWalk& walk, const char* text, int32_t length, bool addLineEnd);
// Walk command 2 for one file: the OR of every sink and extractor result.
[[nodiscard]] int32_t writeSnapEntry(FileWalk& walk, Coi* file);
// Calls the sink's progress (when it takes it) with the running totals of
// the stream; file is null for the final call of a walk. Its result, else 0.
[[nodiscard]] int32_t callSnapProgress(FileWalk& walk, Coi* file);
// Copies the entries of a file that is itself a snapfile.
[[nodiscard]] int32_t resnapSnapfile(FileWalk& walk, Coi* file);
// The first n characters (or the whole text, if shorter) are white space.
bool isWhiteSpaceOnly(const char* text, int32_t n);
