// Stand-ins for file-tool commands not in this build (see the header).
#include "lib/tool/standin_toolcommands.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "lib/coi/coi.h"
#include "lib/coi/osfile.h"
#include "lib/filelist.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tables.h"

// ---- walk commands ------------------------------------------------------------------------

const int STANDIN_COMMAND_LIMIT = 64;   // command numbers remembered as reported

int standInToolCommand(WalkStepInput& step) {
  static bool reported[STANDIN_COMMAND_LIMIT];
  WalkCommand command = walkCommand;
  bool known = command >= 0 && command < STANDIN_COMMAND_LIMIT;
  if (!known || !reported[command]) {
    const WalkCommandRow* row = findWalkCommandRow(command);
    const char* name = !row ? "?" : step.entry && step.entry->isDir() ? row->dirOperation : row->fileOperation;
    reportError("walk command %d: %s is not part of this build\n", (int)command, name);
    if (known) reported[command] = true;
  }
  return RESULT_REPORTED;
}

// ---- zip local entries ---------------------------------------------------------------------

const uint32_t ZIP_LOCAL_SIGNATURE = 0x04034b50;
const uint32_t ZIP_CENTRAL_SIGNATURE = 0x02014b50;
const int ZIP_LOCAL_HEADER_REST = 26;     // bytes after the signature
const int ZIP_NAME_LIMIT = 4096;          // bytes of an entry name
const uint32_t ZIP_READ_BLOCK = 100090;   // bytes per data read

static uint32_t readLe32At(const uint8_t* at) {
  return (uint32_t)at[0] | ((uint32_t)at[1] << 8) | ((uint32_t)at[2] << 16) | ((uint32_t)at[3] << 24);
}
static uint32_t readLe16At(const uint8_t* at) { return (uint32_t)at[0] | ((uint32_t)at[1] << 8); }

// Reads count bytes into the digest; false when fewer came.
static bool digestBytes(FILE* file, KFTMD5& digest, uint8_t* buffer, uint32_t count) {
  if (fread(buffer, 1, count, file) != count) return false;
  digest.update(buffer, count);
  scanTotalBytes += count;
  return true;
}

// What an archive entry's lookup in the file list says: an entry whose file
// is gone makes the archive stale; one of another size is an error. The
// explanations come once per process.
static void noteEntry(int32_t match, const char* name, const char* archive) {
  static bool staleExplained = false, sizeExplained = false;
  if (match == 1) {
    printAndRecordMessage("info   : outdated file \"%s\" in archive \"%s\"", name, archive);
    if (!staleExplained)
      printAndRecordMessage("info   : if you want to cleanup your archive tree later, see 10-stale-list.txt");
    staleExplained = true;
    addStaleArchive(archive);
  } else if (match == 2) {
    printAndRecordMessage("error  : size mismatch of \"%s\" in archive \"%s\"", name, archive);
    if (!sizeExplained)
      printAndRecordMessage("error  : maybe the file is too large, empty, unaccessible, or not zip compatible.");
    sizeExplained = true;
  }
}

int32_t standInCheckZipLocalEntries(const char* archive, KFTMD5& digest, FileList& files) {
  FILE* file = openFile(archive, "rb");
  if (!file) return reportError("unable to open: %s\n", archive) + RESULT_REPORTED;
  uint8_t* block = new (std::nothrow) uint8_t[ZIP_READ_BLOCK];
  if (!block) {
    fclose(file);
    return reportError("out of memory: %s\n", archive) + RESULT_REPORTED;
  }
  int32_t result = RESULT_DONE;
  for (;;) {
    uint8_t head[ZIP_LOCAL_HEADER_REST];
    if (!digestBytes(file, digest, head, 4)) break;
    uint32_t signature = readLe32At(head);
    if (signature == ZIP_CENTRAL_SIGNATURE) break;
    if (signature != ZIP_LOCAL_SIGNATURE) {
      result = 8;
      break;
    }
    if (!digestBytes(file, digest, head, ZIP_LOCAL_HEADER_REST)) {
      result = RESULT_REPORTED;
      break;
    }
    uint32_t compressed = readLe32At(head + 14), size = readLe32At(head + 18);
    uint32_t nameLength = readLe16At(head + 22), extraLength = readLe16At(head + 24);
    char name[ZIP_NAME_LIMIT + 1];
    if (nameLength > ZIP_NAME_LIMIT || !digestBytes(file, digest, (uint8_t*)name, nameLength)) {
      result = RESULT_REPORTED;
      break;
    }
    name[nameLength] = '\0';
    for (char* p = name; *p; p++)
      if (*p == '/') *p = '\\';
    noteEntry(files.matchFile(name, (num)size), name, archive);
    uint64_t rest = (uint64_t)extraLength + compressed;
    while (rest > 0) {
      uint32_t part = rest > ZIP_READ_BLOCK ? ZIP_READ_BLOCK : (uint32_t)rest;
      size_t got = fread(block, 1, part, file);
      if (got == 0) break;
      digest.update(block, (uint32_t)got);
      scanTotalBytes += (num)got;
      rest -= got;
    }
  }
  if (result == RESULT_DONE) {
    size_t got;
    while ((got = fread(block, 1, ZIP_READ_BLOCK, file)) > 0) {
      digest.update(block, (uint32_t)got);
      scanTotalBytes += (num)got;
    }
  }
  fclose(file);
  delete[] block;
  return result;
}
