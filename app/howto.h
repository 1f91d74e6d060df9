// The how-to texts of the menu entries that explain a gesture (see
// howto.cpp), and the About box's texts.
#pragma once

#include <cstdint>

struct HowToText {
  int32_t id;         // menu command id
  const char* text;   // shown in the info box exactly as written
};

extern const HowToText howToTexts[];
extern const int32_t howToTextCount;

// The text of a command id, or null.
const char* findHowToText(int32_t id);

// The About box's product line and description.
extern const char* const aboutProductText;
extern const char* const aboutDescriptionText;
