// The localised dialogue rows' generator (vgame-tablegen --dialogue).
#pragma once

#include <cstddef>

// A source text of the generator (rows, texts, a listing, the parents, the
// events, the scripts): a FIFO, a device, a folder or a file over this bound
// "cannot be read".
constexpr size_t kMaxTextBytes = size_t{16} << 20;

// Reads the row file and writes the rows' initialisers; 1 with the faults on
// standard error when the file is refused.
int WriteDialogueTable(const char* input, const char* output);

// The literal dialogue rows and their texts (vgame-tablegen --literal): the
// text list, the pages and the rows; 1 with the faults on standard error when
// either file is refused.
int WriteLiteralDialogue(const char* rowsPath, const char* textsPath, const char* output);

// The fixed pages of the complete listing (vgame-tablegen --listing): pages
// 531 to 613, their distinct texts in one list.
int WriteListing(const char* input, const char* output);
