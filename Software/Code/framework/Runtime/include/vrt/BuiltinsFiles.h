// Text-file built-ins over the installed TextFileService (the file-handle
// table of the in-memory store). Names drop one leading backslash and are
// narrowed to bytes; text written is narrowed; text read back is widened one
// signed byte per character. A file value holds the slot number, looked up
// again on every call: a null handle or a closed slot does nothing and
// answers 0, an empty text, or end of file.
#pragma once

#include "vrt/Value.h"

namespace vrt {

struct FileIndexHandle;

// A new handle of the opened slot, or null when the file cannot be opened.
FileIndexHandle* Builtin_file_text_open_read(const ScriptString& name);
FileIndexHandle* Builtin_file_text_open_write(const ScriptString& name);
bool Builtin_file_exists(const ScriptString& name);
void Builtin_file_delete(const ScriptString& name);
void Builtin_file_text_close(FileIndexHandle* file);
// True at the end of the file, and for a null handle or a closed slot, so a
// reading loop over a file that could not be opened ends.
bool Builtin_file_text_eof(FileIndexHandle* file);
// The rest of the line; the newline stays unread.
ScriptString Builtin_file_text_read_string(FileIndexHandle* file);
// The rest of the line as a number, in single precision; the newline stays.
double Builtin_file_text_read_real(FileIndexHandle* file);
// Drops the rest of the line, newline included.
void Builtin_file_text_readln(FileIndexHandle* file);
void Builtin_file_text_write_string(FileIndexHandle* file, const ScriptString& text);
void Builtin_file_text_writeln(FileIndexHandle* file);
ScriptString Builtin_FileReadWideLine(FileIndexHandle* file);
void Builtin_FileWriteWideString(FileIndexHandle* file, const ScriptString& text);

}  // namespace vrt
