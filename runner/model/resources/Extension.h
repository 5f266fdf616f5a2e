#pragma once
// Extension packages: named bundles of included files with the functions and
// constants they add to the language. Reading a package writes its files to
// a folder of its own under the temporary folder and cuts script files into
// the code texts of their functions. Preparing, initialising and calling the
// functions comes with the language.
#include "core/Stream.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

inline constexpr int32_t EXTENSION_VERSION = 700;

class CEXTENSIONCONSTANT {
public:
    void CLEAR() {
        name.clear();
        value.clear();
    }
    bool LOADFROMEXESTREAM(CSTREAM& stream);
    std::string name;
    std::string value;
};

class CEXTENSIONFUNCTION {
public:
    CEXTENSIONFUNCTION() { CLEAR(); }
    void CLEAR();
    bool LOADFROMEXESTREAM(CSTREAM& stream);
    int32_t GETARGTYPE(int32_t index) const;
    std::string name;
    std::string external_name;
    int32_t convention = 0;
    int32_t id = 0;
    int32_t argument_count = -1;
    std::array<int32_t, 17> argument_kinds {};
    int32_t result_kind = 2;
    std::string code_text;
};

class CEXTENSIONFILE {
public:
    void CLEAR();
    // False for a wrong version; a function or constant count that the bytes
    // left cannot hold throws StreamReadError.
    bool LOADFROMEXESTREAM(CSTREAM& stream);
    CEXTENSIONFUNCTION* GETFUNCTION(int32_t index) const;
    CEXTENSIONCONSTANT* GETCONSTANT(int32_t index) const;
    void SETCFUNCTIONS(int32_t count);
    void SETCCONSTANTS(int32_t count);
    CEXTENSIONFUNCTION* FUNCTIONFINDNAME(const std::string& name) const;
    CEXTENSIONFUNCTION* FUNCTIONFINDID(int32_t id) const;
    void CREATESCRIPTS(const CSTREAM& contents);

    std::string file_name;
    int32_t kind = 0;
    std::string init_function;
    std::string final_function;
    std::vector<std::unique_ptr<CEXTENSIONFUNCTION>> functions;
    std::vector<std::unique_ptr<CEXTENSIONCONSTANT>> constants;
};

class CEXTENSIONPACKAGE {
public:
    CEXTENSIONPACKAGE() { CLEAR(); }
    void CLEAR();
    // False for a wrong version, counts the bytes left cannot hold, a folder
    // or file name that would leave the temporary folder, or a file that
    // cannot be written.
    bool LOADFROMEXESTREAM(CSTREAM& stream);
    CEXTENSIONFILE* GETINCLUDES(int32_t index) const;
    void SETCINCLUDES(int32_t count);
    CEXTENSIONFUNCTION* FUNCTIONFINDNAME(const std::string& name) const;
    CEXTENSIONFUNCTION* FUNCTIONFINDID(int32_t id) const;
    // FILE_TEMPDIR() + "/" + folder.
    std::string FolderPath() const;

    std::string name;
    std::string folder;
    std::vector<std::unique_ptr<CEXTENSIONFILE>> includes;
};

extern std::vector<std::unique_ptr<CEXTENSIONPACKAGE>> EXTENSION_ITEMS;
extern int32_t EXTENSION_NUMBER;

void EXTENSION_INIT();
bool EXTENSION_LOAD(CSTREAM& stream);

}  // namespace tarvo
