// A desktop of the test's own (settings/desktopqueries.h): each question
// goes to the function the test gives; without one nothing is found and
// nothing is registered, as on a system without shell and registry.
#pragma once

#include <cstdint>

#include "settings/desktopqueries.h"

struct TestDesktop final : DesktopQueries {
  int32_t (*folders)(int32_t folder, char* buffer, int32_t size) = nullptr;
  bool (*registered)(const char* extension) = nullptr;

  int32_t specialFolderPath(int32_t folder, char* buffer, int32_t size) override {
    return folders ? folders(folder, buffer, size) : SHELL_FOLDER_NOT_FOUND;
  }
  bool isRegistered(const char* extension) override { return registered ? registered(extension) : false; }
};
