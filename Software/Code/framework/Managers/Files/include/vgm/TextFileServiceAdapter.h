// The runtime's text-file built-ins reach the file-handle table through this
// adapter: install it with vrt::SetTextFileService(&adapter) once the table
// exists, and uninstall it (null) before the table goes.
#pragma once

#include "vgm/FileHandleTable.h"
#include "vrt/Services.h"

namespace vgm {

class TextFileServiceAdapter : public vrt::TextFileService {
public:
    explicit TextFileServiceAdapter(FileHandleTable& table) : table_(table) {}

    int32_t Open(const std::string& name, int32_t mode) override;
    void Close(int32_t slot) override;
    bool IsOpen(int32_t slot) override;
    bool Exists(const std::string& name) override;
    void Delete(const std::string& name) override;
    bool IsEof(int32_t slot) override;
    std::string ReadLine(int32_t slot) override;
    std::string ReadLineRaw(int32_t slot) override;
    float ReadReal(int32_t slot) override;
    vrt::ScriptString ReadWideLine(int32_t slot) override;
    void WriteString(int32_t slot, const std::string& bytes) override;
    void WriteNewline(int32_t slot) override;
    void WriteWideString(int32_t slot, const vrt::ScriptString& text) override;

private:
    FileHandleTable& table_;
};

}  // namespace vgm
