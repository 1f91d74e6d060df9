// Win32 body of the unbuffered digest: FILE_FLAG_NO_BUFFERING reads into a
// sector-aligned buffer that is allocated once and kept.
#include <windows.h>

#include <cstring>

#include "lib/fileset/filedigest.h"
#include "lib/md5.h"
#include "lib/paths.h"
#include "lib/fileset/walk.h"

// Digests a file through one page-aligned block that bypasses the system cache, asking for a user
// abort after every block. When the system rejects such reads, the whole file goes through
// getFileDigest instead.
static void* unbufferedDigestBuffer = nullptr;

int32_t getFileDigestUnbuffered(const char* path, uint8_t* out16, void*) {
  if (!unbufferedDigestBuffer) {
    unbufferedDigestBuffer = VirtualAlloc(nullptr, UNBUFFERED_DIGEST_BLOCK, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!unbufferedDigestBuffer) return DIGEST_NO_BUFFER;
  }
  HANDLE file = CreateFileA(path, FILE_READ_DATA, 0, nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DIGEST_CANNOT_OPEN;
  KFTMD5 digest;
  int32_t result = 0;
  bool fallBack = false;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, unbufferedDigestBuffer, UNBUFFERED_DIGEST_BLOCK, &got, nullptr)) {
      // Unbuffered reads must be a multiple of the sector size. 128000 is 250 * 512 but no
      // multiple of 4096, so a volume with 4096-byte sectors can refuse it.
      if (GetLastError() == ERROR_INVALID_PARAMETER)
        fallBack = true;
      else
        result = DIGEST_READ_FAILED;
      break;
    }
    if (got == 0) break;
    digest.update(unbufferedDigestBuffer, (uint32_t)got);
    scanTotalBytes += (num)got;
    if (checkUserAbort(true, false)) {
      result = DIGEST_STOPPED;
      break;
    }
  }
  CloseHandle(file);
  // The handle was opened without sharing, so it must be closed before getFileDigest can open the
  // file again.
  if (fallBack) return getFileDigest(path, out16);
  if (result == 0) memcpy(out16, digest.digest(), MD5_DIGEST_SIZE);
  return result;
}
