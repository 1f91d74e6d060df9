// The start-up switches of the command line that other modules read, the
// limits of the option values, and the source of the VELM_CONFIG text.
// Config::parseCommandLine (config.h) sets them; commandline.cpp says how.
#pragma once

#include <cstdint>

const char* const CONFIG_VARIABLE = "VELM_CONFIG";

const int32_t CONF_OPTION_PATH_CHARS = 4086;   // characters of a "-conf" path taken
const int32_t BACK_OPTION_CHARS = 209;         // characters of a "-back" picture name
const int32_t INSTANCE_ID_SIZE = 101;          // instanceId, terminator included
const int32_t BOOK_OPTION_CHARS = 1014;        // characters of a "-book" file name

extern uint8_t startEditor;          // -edit: start-up opens the editor
extern uint8_t helpRequested;        // -h, -help: start-up shows the help
extern uint8_t noDictionary;         // -nodict: no global word dictionary
extern uint8_t syntaxHighlighting;   // 1; -noshl switches syntax colouring off
extern uint8_t bookOptionGiven;      // -book named the bookmark file
extern char instanceId[INSTANCE_ID_SIZE];   // -id: added to the window class name and the view titles

// The VELM_CONFIG text, or null: the environment as the platform port reads
// it (Port::readEnvironment), so a test answers through a port of its own.
const char* readConfigVariable();
