// Helpers of the search tests: a view over the western code page with the
// option-table defaults, and its find mask compiled from a text.
#pragma once

#include <memory>
#include <string>

#include "support/testsurroundings.h"
#include "lib/basic.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "view/view.h"

inline std::unique_ptr<View> makeSearchView() {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  return std::unique_ptr<View>(new View(testSurroundings()));
}

// Sets the find mask and compiles both masks.
inline void compileFind(View& view, const std::string& mask) {
  copyString(view.search.state.findExpr.maskText, mask.c_str(), SEARCH_MASK_SIZE);
  view.compileSearch(false);
}
