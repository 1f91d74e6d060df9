// The safe rewrite of a user's file (see the header).
#include "lib/tool/saferewrite.h"

#include <cstring>

#include "lib/coi/coi.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/replace.h"
#include "lib/tool/toolfiles.h"

const int REWRITE_NAME_ATTEMPTS = 100;   // numbered new-file names tried beside the original

RewriteWriteFunction rewriteWrite = writeAllBytes;

num writeAllBytes(FILE* file, const char* data, num size) {
  num done = 0;
  while (done < size) {
    num piece = size - done < COI_IO_CHUNK ? size - done : COI_IO_CHUNK;
    size_t written = fwrite(data + done, 1, (size_t)piece, file);
    done += (num)written;
    if ((num)written < piece) break;
  }
  return done;
}

SafeRewrite::SafeRewrite() : file(nullptr), written(0), failed(false) {
  original[0] = '\0';
  tempName[0] = '\0';
}

SafeRewrite::~SafeRewrite() { abandon(); }

int32_t SafeRewrite::open(const char* originalName, bool textMode) {
  abandon();
  written = 0;
  failed = false;
  snprintf(original, sizeof(original), "%s", originalName);
  for (int attempt = 0; attempt < REWRITE_NAME_ATTEMPTS; attempt++) {
    int length = snprintf(tempName, sizeof(tempName), "%s.rep%02d.tmp", originalName, attempt);
    if (length < 0 || length >= (int)sizeof(tempName)) break;
    int created = createNewFile(tempName);
    if (created == 1) continue;
    if (created != 0) break;
    file = openFile(tempName, textMode ? "w" : "wb");
    if (file) return RESULT_DONE;
    removeFile(tempName);
    break;
  }
  tempName[0] = '\0';
  return reportIoError("fopen", "cannot write a new file beside %s - file left unchanged.\n", originalName) +
         RESULT_REPORTED;
}

int32_t SafeRewrite::write(const char* data, num size) {
  if (failed || !file) return RESULT_REPORTED;
  num done = rewriteWrite(file, data, size);
  if (done > 0) written += done;
  if (done != size) {
    failed = true;
    return reportIoError("fwrite", "failed to write to %s - file left unchanged.\n", original) + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

void SafeRewrite::abandon() {
  if (file) fclose(file);
  file = nullptr;
  if (tempName[0]) removeFile(tempName);
  tempName[0] = '\0';
}

int32_t SafeRewrite::finish() {
  if (failed || !file) {
    abandon();
    return RESULT_REPORTED;
  }
  FILE* closing = file;
  file = nullptr;
  if (fclose(closing) != 0) {
    reportIoError("fclose", "failed to write to %s - file left unchanged.\n", original);
    abandon();
    return RESULT_REPORTED;
  }
  FILE* probe = openFile(original, "rb");
  bool replacing = probe != nullptr;
  if (probe) fclose(probe);
  if (replacing && !carryFileIdentity(original, tempName)) reportWarning("cannot keep the attributes of %s\n", original);
  if (!renameFile(tempName, original)) {
    reportIoError("rename", "failed to replace %s by its changed copy - file left unchanged.\n", original);
    abandon();
    return RESULT_REPORTED;
  }
  tempName[0] = '\0';
  return RESULT_DONE;
}
