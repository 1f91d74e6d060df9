// Fuzz target: a stream of snapfile, cluster or colour-text lines fed into a
// TextStore, once as a multi-line text (TextStore::addText, line mode, long
// lines cut) and once line by line in plain mode (TextStore::addLine). Each
// finished store must hold exactly the blocks, lines and names of the plain
// model, and every line must be found again by number and by address.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/store_model.h"
#include "search/codepage.h"
#include "text/textstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  storeLookup.useSortedBlockLookup = true;
  storeLookup.useQsortForBlockOrder = size % 2 == 0;
  const LineList lines = splitLines(data, size);

  {
    // As a text: a trailing LF ends the last line, and lines are cut.
    TextStore store(&codePageSignatures());
    storemodel::Store model;
    std::string text = bytesAsText(data, size);
    FUZZ_CHECK(store.addText(text.c_str()) == 0, "addText failed");
    for (const std::string& line : lines) model.add(line.substr(0, STORE_LINE_LIMIT), true);
    FUZZ_CHECK(store.finishLoad() == 0, "finishLoad failed");
    model.finish();
    storemodel::checkStore(store, model);
    FUZZ_CHECK(storeLookup.useSortedBlockLookup, "the sorted address lookup was switched off");
  }
  {
    TextStore store(&codePageSignatures());
    storemodel::Store model;
    for (const std::string& line : lines) {
      FUZZ_CHECK(store.addLine(line.c_str(), false) == 0, "addLine failed");
      model.add(line, false);
    }
    FUZZ_CHECK(store.finishLoad() == 0, "finishLoad failed");
    model.finish();
    storemodel::checkStore(store, model);
    // Names and name lists are outside text too.
    for (uint32_t k = 0; k < store.getTextCount() && k < 300; k++) {
      const char* name = store.getBlock((int32_t)k)->name;
      if (!name) continue;
      FUZZ_CHECK(store.findTextByName(name) != nullptr, "block %u not found by its name", k);
      store.countTextsByPrefixList(name);
      compareNamesTrimmed(name, lines.empty() ? "" : lines[0].c_str(), (int)(size & 1));
    }
  }
  return 0;
}
