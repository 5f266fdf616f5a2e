// The localised dialogue rows' generator (vgame-tablegen --dialogue).
#pragma once

// Reads the row file and writes the rows' initialisers; 1 with the faults on
// standard error when the file is refused.
int WriteDialogueTable(const char* input, const char* output);
