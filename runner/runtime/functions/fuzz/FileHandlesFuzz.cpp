// Fuzz target of the file built-ins' readers: byte 0 chooses the order of
// the text reads (two bits a read: string, number, line end, end test), the
// rest is a file, read once through the numbered text built-ins until its
// end (at most 4,096 reads) and once through the binary built-ins (every
// byte, then the bytes at positions the file's first bytes give). A string
// read holds no line end and is part of the file; a binary byte is the
// file's own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "functions/FileHandles.h"
#include "lang/Errors.h"
#include "lang/Value.h"

namespace {

using namespace tarvo;

RVALUE Call(const char* name, std::vector<RVALUE> args) {
    static const std::vector<FileFunctionRow>& rows = FILE_HANDLE_ROWS();
    for (const FileFunctionRow& row : rows)
        if (row.name == name) {
            args.resize(4);
            return row.routine(nullptr, nullptr, row.argument_count, args.data());
        }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = [] {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        VALUE_MAX_STRING_LENGTH = 1 << 16;
        return true;
    }();
    (void)prepared;
    if (size == 0) return 0;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = kxfuzz::WriteInputFile("handles.txt", file.data(), file.size());

    const RVALUE text = Call("file_text_open_read", {RVALUE::String(path)});
    if (text.real < 1) std::abort();
    for (int n = 0; n < 4096; ++n) {
        if (Call("file_text_eof", {text}).real == 1) break;
        switch ((data[0] >> (2 * (n % 4))) & 3) {
            case 0: {
                const std::string s = Call("file_text_read_string", {text}).str;
                if (s.find_first_of("\r\n") != std::string::npos || (!s.empty() && file.find(s) == std::string::npos))
                    std::abort();
                break;
            }
            case 1: Call("file_text_read_real", {text}); break;
            case 2: Call("file_text_readln", {text}); break;
            default: Call("file_text_eof", {text}); break;
        }
    }
    Call("file_text_close", {text});

    const RVALUE bin = Call("file_bin_open", {RVALUE::String(path), RVALUE::Real(0)});
    if (bin.real < 1 || Call("file_bin_size", {bin}).real != double(file.size())) std::abort();
    for (size_t i = 0; i < file.size() && i < 4096; ++i)
        if (Call("file_bin_read_byte", {bin}).real != double(uint8_t(file[i]))) std::abort();
    for (size_t i = 0; i < file.size() && i < 16; ++i) {
        const size_t at = uint8_t(file[i]) % file.size();
        Call("file_bin_seek", {bin, RVALUE::Real(double(at))});
        if (Call("file_bin_position", {bin}).real != double(at) ||
            Call("file_bin_read_byte", {bin}).real != double(uint8_t(file[at])))
            std::abort();
    }
    Call("file_bin_close", {bin});
    RESET_ERROR_STATE();
    return 0;
}
