#pragma once
// Game information: the rich text the player opens with F1, with its window
// settings; written to "Help.rtf" in the temporary folder when loaded.
#include "core/Stream.h"

#include <string>

namespace tarvo {

inline constexpr int32_t HELP_SECTION_VERSION = 600;

extern bool HELPOPT_MIMIC;
extern std::string HELPOPT_CAPTION;
extern int32_t HELPOPT_LEFT;
extern int32_t HELPOPT_TOP;
extern int32_t HELPOPT_WIDTH;
extern int32_t HELPOPT_HEIGHT;
extern bool HELPOPT_BORDER;
extern bool HELPOPT_SIZEABLE;
extern bool HELPOPT_ONTOP;
extern bool HELPOPT_MODAL;

void HELP_INIT();
// Reads the section and writes the text file; false for a wrong version.
// A text file that cannot be written throws (std::runtime_error, "Could not
// write <path>") to the caller, as a stream that cannot be read does. Where
// the temporary folder waits for its first use, the file is written when it
// is made, and a failure then is logged ("Could not write <path>").
bool HELP_LOAD(CSTREAM& stream);
bool HELP_LOADFILE(const std::string& name);
// Opens the text file with the desktop's opener (one argument, no shell).
void HELP_SHOW();
// FILE_TEMPDIR() + "/Help.rtf".
std::string HELP_FILEPATH();
// The settings back to their values before a package is read.
void HELP_RESET();

}  // namespace tarvo
