#pragma once
// Scripts: named ZDR code the game calls like a function with up to 16
// arguments; the list unit SCRIPT_MAIN. The stored text stays scrambled;
// GETTEXT gives the source anew on each call.
#include "values/Value.h"
#include "core/ResourceList.h"

namespace tarvo {

class CCODE;
class CINSTANCE;

inline constexpr int32_t SCRIPT_LIST_VERSION = 400;
inline constexpr int32_t SCRIPT_ITEM_VERSION = 400;
// The longest source one script of a package may have (16 MiB, some 400,000
// lines): compiling costs about a hundred times its size in memory, so a
// longer one could not be compiled anyway. Its compressed block may inflate
// only to that (and its length field): a block inflating further is refused
// while inflating.
inline constexpr int64_t SCRIPT_SOURCE_LIMIT = int64_t(16) << 20;

class CSCRIPT {
public:
    void CLEAR() {
        text_block.reset();
        code.reset();
    }
    void ASSIGN(const CSCRIPT& source);
    // The package record (version 400, then a compressed text block). False
    // for a wrong version; a block inflating beyond SCRIPT_SOURCE_LIMIT throws
    // StreamReadError. The block is kept as it is, read only by GETTEXT.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // The source text; empty without a text block. A block that holds no
    // whole text throws StreamReadError (so compiling the script does).
    std::string GETTEXT() const;

    std::unique_ptr<CSTREAM> text_block;
    std::shared_ptr<CCODE> code;
};

extern TResourceList<CSCRIPT> SCRIPT_LIST;

void SCRIPT_INIT();
bool SCRIPT_LOAD(CSTREAM& stream);
bool SCRIPT_EXISTS(int32_t index);
std::string SCRIPT_NAME(int32_t index);
int32_t SCRIPT_FIND(const std::string& name);
CSCRIPT* SCRIPT_DATA(int32_t index);
}  // namespace tarvo
