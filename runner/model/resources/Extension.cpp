/*
 * Loads extension packages, each a tree of files with their functions and constants, followed by
 * an encrypted block with the files' contents. The tree has to be read and its names tidied first,
 * because the block is then unpacked by walking the same files in order. Files of kinds 1 and 4
 * are written to the package's folder under the temporary directory, and kind 2 is cut into script
 * text for its functions. The results are kept in EXTENSION_ITEMS, with EXTENSION_NUMBER as its
 * count.
 */
#include "resources/Extension.h"

#include "core/Support.h"
#include "resources/DataFile.h"

#include "kxplat/Dialogs.h"

#include "kxplat/UserPaths.h"

#include <cerrno>
#include <random>
#include <sys/stat.h>

namespace tarvo {

std::vector<std::unique_ptr<CEXTENSIONPACKAGE>> EXTENSION_ITEMS;
int32_t EXTENSION_NUMBER = 0;

namespace {

// Strips spaces and control characters at both ends. The cast to unsigned char matters: where char
// is signed, bytes of 128 and above would be negative and be stripped as well.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}


// Existing items are kept, surplus ones destroyed and new slots filled: going from 2 to 3 adds one
// null pointer, which the loop replaces. Lists sized here therefore hold no null entries, and the
// loops over them dereference without a check. A negative count acts as 0.
template <typename T>
void setCount(std::vector<std::unique_ptr<T>>& items, int32_t count) {
    if (count < 0) count = 0;
    items.resize(static_cast<size_t>(count));
    for (auto& item : items)
        if (!item) item = std::make_unique<T>();
}

std::mt19937& folderRandom() {
    static std::mt19937 gen(std::random_device {}());
    return gen;
}

}  // namespace

bool CEXTENSIONCONSTANT::LOADFROMEXESTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EXTENSION_VERSION) return false;
    name = stream.READSTRING();
    value = stream.READSTRING();
    return true;
}

void CEXTENSIONFUNCTION::CLEAR() {
    name.clear();
    external_name.clear();
    convention = 0;
    argument_count = -1;
    argument_kinds.fill(2);
    result_kind = 2;
    code_text.clear();
}

// All the argument kinds are read whatever argument_count says, since the record stores the whole
// array. A result kind other than 1 or 2 becomes 2.
bool CEXTENSIONFUNCTION::LOADFROMEXESTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EXTENSION_VERSION) return false;
    name = stream.READSTRING();
    external_name = stream.READSTRING();
    convention = stream.READINTEGER();
    id = stream.READINTEGER();
    argument_count = stream.READINTEGER();
    for (auto& k : argument_kinds) k = stream.READINTEGER();
    result_kind = stream.READINTEGER();
    if (result_kind < 1 || result_kind > 2) result_kind = 2;
    return true;
}

// Valid indices are 0 to 15; others get 2, the same value CLEAR fills in.
int32_t CEXTENSIONFUNCTION::GETARGTYPE(int32_t index) const {
    return index >= 0 && index <= 15 ? argument_kinds[static_cast<size_t>(index)] : 2;
}

void CEXTENSIONFILE::CLEAR() {
    file_name.clear();
    kind = 0;
    init_function.clear();
    final_function.clear();
    functions.clear();
    constants.clear();
}

bool CEXTENSIONFILE::LOADFROMEXESTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EXTENSION_VERSION) return false;
    file_name = stream.READSTRING();
    kind = stream.READINTEGER();
    init_function = stream.READSTRING();
    final_function = stream.READSTRING();
    const int32_t nf = stream.READINTEGER();
    stream.RequireCount(nf, 4, "function count");
    SETCFUNCTIONS(nf);
    // The result is ignored, so a function record of another version stays in the list with its
    // name empty, and the file still loads. Constants are treated the same way.
    for (auto& f : functions) f->LOADFROMEXESTREAM(stream);
    const int32_t nc = stream.READINTEGER();
    stream.RequireCount(nc, 4, "constant count");
    SETCCONSTANTS(nc);
    for (auto& c : constants) c->LOADFROMEXESTREAM(stream);
    return true;
}

CEXTENSIONFUNCTION* CEXTENSIONFILE::GETFUNCTION(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(functions.size()) ? functions[static_cast<size_t>(index)].get()
                                                                         : nullptr;
}
CEXTENSIONCONSTANT* CEXTENSIONFILE::GETCONSTANT(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(constants.size()) ? constants[static_cast<size_t>(index)].get()
                                                                         : nullptr;
}
void CEXTENSIONFILE::SETCFUNCTIONS(int32_t count) { setCount(functions, count); }
void CEXTENSIONFILE::SETCCONSTANTS(int32_t count) { setCount(constants, count); }

// An exact match; the first of several equal names wins.
CEXTENSIONFUNCTION* CEXTENSIONFILE::FUNCTIONFINDNAME(const std::string& n) const {
    for (const auto& f : functions)
        if (f->name == n) return f.get();
    return nullptr;
}
CEXTENSIONFUNCTION* CEXTENSIONFILE::FUNCTIONFINDID(int32_t i) const {
    for (const auto& f : functions)
        if (f->id == i) return f.get();
    return nullptr;
}

// Finds the text for each function by its external name, so the names must already be trimmed and
// filled in. From the lines "#define foo" and "return 1;" the function with external name foo gets
// "return 1;". Lines before the first #define are ignored, functions sharing an external name get
// the same text, and a repeated section replaces the earlier one.
void CEXTENSIONFILE::CREATESCRIPTS(const CSTREAM& contents) {
    for (auto& f : functions) f->code_text.clear();
    if (kind != 2) return;
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < contents.Size(); ++i) {
        const uint8_t b = contents.Memory()[i];
        // CR ends a line and LF is dropped, so a CR LF pair counts as one line end.
        if (b == 13) {
            lines.push_back(current);
            current.clear();
        } else if (b != 10) {
            current.push_back(static_cast<char>(b));
        }
    }
    if (!current.empty()) lines.push_back(current);
    std::string section;
    std::string code;
    bool open = false, first = true;
    auto flush = [&]() {
        if (!open) return;
        for (auto& f : functions)
            if (f->external_name == section) f->code_text = code;
    };
    for (const std::string& line : lines) {
        if (line.compare(0, 7, "#define") == 0) {
            flush();
            section = trim(line.substr(7));
            code.clear();
            open = true;
            first = true;
        } else if (open) {
            // A flag is used rather than a test for empty code so that leading blank lines
            // survive: an empty line followed by "x" gives "\r\nx".
            if (!first) code += "\r\n";
            code += line;
            first = false;
        }
    }
    // The last section has no #define after it, so it is stored here.
    flush();
}

void CEXTENSIONPACKAGE::CLEAR() {
    name.clear();
    // A name from temp0 to temp998. LOADFROMEXESTREAM replaces it with the folder from the
    // package.
    folder = "temp" + std::to_string(folderRandom()() % 999);
    includes.clear();
}

CEXTENSIONFILE* CEXTENSIONPACKAGE::GETINCLUDES(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(includes.size()) ? includes[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}
void CEXTENSIONPACKAGE::SETCINCLUDES(int32_t count) { setCount(includes, count); }

CEXTENSIONFUNCTION* CEXTENSIONPACKAGE::FUNCTIONFINDNAME(const std::string& n) const {
    for (const auto& file : includes)
        if (auto* f = file->FUNCTIONFINDNAME(n)) return f;
    return nullptr;
}
CEXTENSIONFUNCTION* CEXTENSIONPACKAGE::FUNCTIONFINDID(int32_t i) const {
    for (const auto& file : includes)
        if (auto* f = file->FUNCTIONFINDID(i)) return f;
    return nullptr;
}

std::string CEXTENSIONPACKAGE::FolderPath() const { return FILE_TEMPDIR() + "/" + folder; }

// On false the package may be partly filled, and files already written to the folder stay there.
bool CEXTENSIONPACKAGE::LOADFROMEXESTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EXTENSION_VERSION) return false;
    name = stream.READSTRING();
    folder = stream.READSTRING();
    const int32_t nfiles = stream.READINTEGER();
    stream.RequireCount(nfiles, 4, "file count");
    SETCINCLUDES(nfiles);
    // A file record of another version stays empty and reading goes on.
    for (auto& file : includes) file->LOADFROMEXESTREAM(stream);
    for (auto& file : includes)
        for (auto& f : file->functions) {
            f->name = trim(f->name);
            f->external_name = trim(f->external_name);
            // A function without an external name uses its own: " foo " with an empty external
            // name ends up as "foo" for both. CREATESCRIPTS relies on this.
            if (f->external_name.empty()) f->external_name = f->name;
            // With 5 or more arguments the kinds from the record are all replaced by 2; with 4 or
            // fewer they stay as read.
            if (f->argument_count > 4) f->argument_kinds.fill(2);
        }
    // Names from the package must stay inside the temporary folder: the
    // folder ("" is the temporary folder itself) and the names of the files
    // written there (kinds 1 and 4; the others are read and nothing is
    // written for them).
    const auto plainName = [](const std::string& name) {
        return name.find_first_of("/\\") == std::string::npos && IsSafeRelativeName(name);
    };
    if (!folder.empty() && !plainName(folder)) return false;
    for (auto& file : includes)
        if ((file->kind == 1 || file->kind == 4) && !plainName(file->file_name)) return false;

    std::unique_ptr<CSTREAM> block = stream.READSTREAM();
    CSTREAM copy;
    copy.CopyFrom(*block);
    block.reset();
    // The seed stands unencrypted at the start of the block and has to be read before the rest can
    // be decrypted.
    const int32_t seed = copy.READINTEGER();
    copy.DECRYPT(seed, 5, 0);
    const std::string path = FolderPath();
    // Without a temporary directory FolderPath would start at the file system's root, for example
    // "/temp5", so that case is refused before a folder is made.
    if (FILE_TEMPDIR().empty() || !kxplat::EnsureFolder(path, 0777)) return false;
    for (auto& file : includes) {
        // Kind 3 has no contents in the block. Each other kind has one entry, which must be read
        // even if it is not used, or the following files would get the wrong contents.
        if (file->kind == 3) continue;
        std::unique_ptr<CSTREAM> contents = copy.READSTREAMC();
        if (file->kind == 1 || file->kind == 4) {
            if (!contents->SaveToTemporaryFile(path + "/" + file->file_name)) return false;
        } else if (file->kind == 2) {
            file->CREATESCRIPTS(*contents);
        }
    }
    return true;
}

void EXTENSION_INIT() {
    EXTENSION_ITEMS.clear();
    EXTENSION_NUMBER = 0;
}

// A wrong version or a count out of range gives false silently; a package that fails to load shows
// the error dialog and ends the loop, so later packages are not read.
bool EXTENSION_LOAD(CSTREAM& stream) {
    EXTENSION_INIT();
    if (stream.READINTEGER() != EXTENSION_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (count < 0) return false;
    stream.RequireCount(count, 4, "extension count");
    if (count > RESOURCE_LIST_LIMIT) return false;
    // Set before the packages are read, so it matches the size of EXTENSION_ITEMS even when one of
    // them fails.
    EXTENSION_NUMBER = count;
    EXTENSION_ITEMS.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        EXTENSION_ITEMS[static_cast<size_t>(i)] = std::make_unique<CEXTENSIONPACKAGE>();
        if (!EXTENSION_ITEMS[static_cast<size_t>(i)]->LOADFROMEXESTREAM(stream)) {
            kxplat::ShowMessageDialog("Error", "Error in loading extension packages.", kxplat::DialogKind::Error,
                                      {"OK"});
            return false;
        }
    }
    return true;
}

}  // namespace tarvo
