/*
 * Gives scripts text files through the TextFiles() service, which identifies an open file by a
 * slot number that is wrapped in a FileIndexHandle. Functions that take a handle first turn it
 * into a slot with OpenSlot, so a null or closed handle makes reads return an empty value and
 * writes do nothing. File names are narrowed before they reach the service.
 */
#include "vrt/BuiltinsFiles.h"

#include "vrt/BuiltinsStrings.h"
#include "vrt/Handles.h"
#include "vrt/Services.h"

namespace vrt {

namespace {
FileIndexHandle* OpenFile(const ScriptString& name, int32_t mode) {
    const int32_t slot = TextFiles().Open(NarrowFileName(name), mode);
    // A failed open gives null instead of a handle. That null may be passed to the other functions
    // here, since OpenSlot turns it into -1.
    return slot >= 0 ? new FileIndexHandle(slot) : nullptr;
}

// The slot of an open file, or -1.
int32_t OpenSlot(FileIndexHandle* file) {
    // The service is asked on each call, because a handle object can outlive the file it was
    // opened for.
    if (file == nullptr || !TextFiles().IsOpen(file->Get())) return -1;
    return file->Get();
}
}  // namespace

FileIndexHandle* Builtin_file_text_open_read(const ScriptString& name) { return OpenFile(name, TextFileService::kRead); }
FileIndexHandle* Builtin_file_text_open_write(const ScriptString& name) {
    return OpenFile(name, TextFileService::kWrite);
}

bool Builtin_file_exists(const ScriptString& name) { return TextFiles().Exists(NarrowFileName(name)); }
void Builtin_file_delete(const ScriptString& name) { TextFiles().Delete(NarrowFileName(name)); }

void Builtin_file_text_close(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    if (slot >= 0) TextFiles().Close(slot);
}

bool Builtin_file_text_eof(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    // An unusable file counts as ended, so a script loop that reads until the end stops at once
    // instead of running forever.
    return slot < 0 || TextFiles().IsEof(slot);
}

ScriptString Builtin_file_text_read_string(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    return slot >= 0 ? WidenSignedBytes(TextFiles().ReadLine(slot)) : ScriptString();
}

double Builtin_file_text_read_real(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    return slot >= 0 ? static_cast<double>(TextFiles().ReadReal(slot)) : 0.0;
}

void Builtin_file_text_readln(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    // Moves past the line and drops what was read.
    if (slot >= 0) TextFiles().ReadLineRaw(slot);
}

void Builtin_file_text_write_string(FileIndexHandle* file, const ScriptString& text) {
    const int32_t slot = OpenSlot(file);
    if (slot >= 0) TextFiles().WriteString(slot, NarrowToBytes(text));
}

void Builtin_file_text_writeln(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    if (slot >= 0) TextFiles().WriteNewline(slot);
}

ScriptString Builtin_FileReadWideLine(FileIndexHandle* file) {
    const int32_t slot = OpenSlot(file);
    return slot >= 0 ? TextFiles().ReadWideLine(slot) : ScriptString();
}

void Builtin_FileWriteWideString(FileIndexHandle* file, const ScriptString& text) {
    const int32_t slot = OpenSlot(file);
    if (slot >= 0) TextFiles().WriteWideString(slot, text);
}

}  // namespace vrt
