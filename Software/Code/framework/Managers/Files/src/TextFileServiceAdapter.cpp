#include "vgm/TextFileServiceAdapter.h"

namespace vgm {

int32_t TextFileServiceAdapter::Open(const std::string& name, int32_t mode) {
    FileHandle* handle = table_.Open(name, mode);
    return handle != nullptr ? handle->GetIndex() : -1;
}

void TextFileServiceAdapter::Close(int32_t slot) { table_.Close(table_.GetOpenHandle(slot)); }
bool TextFileServiceAdapter::IsOpen(int32_t slot) { return table_.GetOpenHandle(slot) != nullptr; }
bool TextFileServiceAdapter::Exists(const std::string& name) { return table_.Exists(name); }
void TextFileServiceAdapter::Delete(const std::string& name) { table_.Delete(name); }
bool TextFileServiceAdapter::IsEof(int32_t slot) { return FileHandleTable::IsEof(table_.GetOpenHandle(slot)); }
std::string TextFileServiceAdapter::ReadLine(int32_t slot) {
    return FileHandleTable::ReadLine(table_.GetOpenHandle(slot));
}
std::string TextFileServiceAdapter::ReadLineRaw(int32_t slot) {
    return FileHandleTable::ReadLineRaw(table_.GetOpenHandle(slot));
}
float TextFileServiceAdapter::ReadReal(int32_t slot) { return FileHandleTable::ReadReal(table_.GetOpenHandle(slot)); }
vrt::ScriptString TextFileServiceAdapter::ReadWideLine(int32_t slot) {
    return FileHandleTable::ReadWideLine(table_.GetOpenHandle(slot));
}
void TextFileServiceAdapter::WriteString(int32_t slot, const std::string& bytes) {
    FileHandleTable::WriteString(table_.GetOpenHandle(slot), bytes);
}
void TextFileServiceAdapter::WriteNewline(int32_t slot) { FileHandleTable::WriteNewline(table_.GetOpenHandle(slot)); }
void TextFileServiceAdapter::WriteWideString(int32_t slot, const vrt::ScriptString& text) {
    FileHandleTable::WriteWideString(table_.GetOpenHandle(slot), text);
}

}  // namespace vgm
