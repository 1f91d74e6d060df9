// Fuzz target: the zip readers over one archive. The central directory list
// returns 0 or 9 and every name it gives is bounded and uses '\'; the local
// header walk returns 0, 8 or 9, and when it reaches the end its digest is the
// MD5 of every byte of the archive, each counted once; the check against the
// central list returns the same kind of answer.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/filelist.h"
#include "lib/fileset/walk.h"
#include "lib/md5.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/tool/zipread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  dropStandardOutput();
  globalOptions.withDirs = size > 0 && (data[0] & 1);
  const std::string& path = writeScratchFile(data, size);

  FileList central;
  int32_t listed = listZipCentralDir(path.c_str(), central);
  FUZZ_CHECK(listed == RESULT_DONE || listed == RESULT_REPORTED, "list gave %d", (int)listed);
  for (int32_t i = 0; i < central.getCount(); i++) {
    const char* name = central.names.getEntry(i, __LINE__);
    FUZZ_CHECK(name && strlen(name) <= (size_t)ZIP_LIST_NAME_LIMIT, "entry %d too long", (int)i);
    FUZZ_CHECK(!strchr(name, '/'), "entry %d keeps a '/'", (int)i);
    FUZZ_CHECK(central.sizes.getEntry(i, __LINE__) >= 0, "entry %d has a negative size", (int)i);
  }

  FileList local;
  KFTMD5 digest;
  num before = scanTotalBytes;
  int32_t walked = checkZipLocalEntries(path.c_str(), &digest, local, true);
  FUZZ_CHECK(walked == RESULT_DONE || walked == ZIP_FOREIGN_SIGNATURE || walked == RESULT_REPORTED, "walk gave %d",
             (int)walked);
  if (walked == RESULT_DONE) {
    KFTMD5 whole;
    whole.update(data, (uint32_t)size);
    FUZZ_CHECK(memcmp(digest.digest(), whole.digest(), MD5_DIGEST_SIZE) == 0, "digest differs from the archive's");
    FUZZ_CHECK(scanTotalBytes - before == (num)size, "%lld bytes counted of %zu", (long long)(scanTotalBytes - before),
               size);
  }
  for (int32_t i = 0; i < local.getCount(); i++) {
    const char* name = local.names.getEntry(i, __LINE__);
    FUZZ_CHECK(name && strlen(name) <= (size_t)ZIP_CHECK_NAME_LIMIT, "local entry %d too long", (int)i);
  }

  int32_t checked = checkZipLocalEntries(path.c_str(), nullptr, central, false);
  FUZZ_CHECK(checked == RESULT_DONE || checked == ZIP_FOREIGN_SIGNATURE || checked == RESULT_REPORTED,
             "check gave %d", (int)checked);
  recordedMessages.reset();
  staleArchives.reset();
  globalOptions.withDirs = 0;
  return 0;
}
