// The fonts in use as the option table asks after them (settings/optiontable.h):
// whether the text is drawn with main font 2 and the bookmark pane with book
// font 2, and the switch to either, answered by the program's font set. The
// program gives one to the option table where it makes its configuration,
// before the first reset of the rows and the configuration file.
#pragma once

#include "settings/optiontable.h"

struct FontSetInUse final : FontsInUse {
  bool drawsMainFont2() const override;
  bool drawsBookFont2() const override;
  void chooseMainFont2() override;
  void chooseBookFont2() override;
};
