// The built-in configuration text (CR LF line ends, terminated).
#pragma once

extern const char defaultConfigText[];
extern const long defaultConfigLength;   // characters without the terminator
