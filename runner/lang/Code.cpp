#include "lang/Code.h"

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "lang/Tokens.h"
#include "lang/Lexer.h"
#include "lang/Optimize.h"
#include "lang/Parser.h"
#include "lang/TokenConvert.h"

namespace tarvo {

std::array<RVALUE, 16> ARGUMENT;
bool ARGUMENT_RELATIVE = false;

namespace {

// Scrambler parameters: any fixed values give a working permutation.
constexpr int32_t kScrambleSeed = 0x5A3C91E7;
constexpr int32_t kScrambleDivisor = 250;
constexpr int32_t kScrambleAddend = 6;
constexpr int32_t kScrambleSwaps = 10000;

struct ScrambleMaps {
    std::array<uint8_t, 256> map1{};
    std::array<uint8_t, 256> map2{};
    bool ready = false;
};

ScrambleMaps& maps() {
    static ScrambleMaps m;
    if (!m.ready) {
        m.ready = true;
        STR_SETKEY(kScrambleSeed);
    }
    return m;
}

int32_t reduce256(int32_t v) {
    v %= 256;
    return v < 0 ? v + 256 : v;
}

}  // namespace

void STR_SETKEY(int32_t seed) {
    ScrambleMaps& m = maps();
    const int32_t step = reduce256(seed % kScrambleDivisor + kScrambleAddend);
    const int32_t offset = reduce256(seed / kScrambleDivisor);
    for (int i = 0; i < 256; ++i) m.map1[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    for (int32_t k = 1; k <= kScrambleSwaps; ++k) {
        int32_t j = (step * k + offset) % 254 + 1;  // 1..254
        std::swap(m.map1[static_cast<size_t>(j)], m.map1[static_cast<size_t>(j + 1)]);
    }
    m.map2[0] = 0;
    for (int i = 1; i < 256; ++i) m.map2[m.map1[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
}

std::string STR_ENCRYPT(const std::string& s) {
    const auto& m = maps().map1;
    std::string out(s);
    for (char& c : out) c = static_cast<char>(m[static_cast<uint8_t>(c)]);
    return out;
}

std::string STR_DECRYPT(const std::string& s) {
    const auto& m = maps().map2;
    std::string out(s);
    for (char& c : out) c = static_cast<char>(m[static_cast<uint8_t>(c)]);
    return out;
}

RTOKEN::~RTOKEN() {
    if (children.empty()) return;
    std::vector<std::vector<RTOKEN>> pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        std::vector<RTOKEN> level = std::move(pending.back());
        pending.pop_back();
        for (RTOKEN& c : level)
            if (!c.children.empty()) pending.push_back(std::move(c.children));
    }
}

void CODE_TOKEN_INIT(RTOKEN& node, int32_t position) {
    node.kind = -1;
    node.children.clear();
    node.position = position;
}

void CODE_TOKEN_CLEAR(RTOKEN& node) {
    node.children.clear();  // frees the subtrees
    node.children.shrink_to_fit();
    node.kind = -1;
    node.value.kind = VALUE_REAL;
    node.value.str.clear();
}

CCODE::CCODE(const std::string& source, bool expression)
    : kind(expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM), text(STR_ENCRYPT(source)) {}

CCODE::~CCODE() {
    if (compiled) CODE_TOKEN_CLEAR(tree);
}

std::string CCODE::GETTEXT() const { return STR_DECRYPT(text); }

bool CCODE::COMPILE() {
    if (compiled) {
        CODE_REPORT_ERROR(this, 0, "Internal Error: Recompiling compiled code.");
        G_CODE_ERROR_OCCURED = true;
        return false;
    }
    RTOKENLIST1 list1;
    if (!CODE_CONVERT1(this, list1)) {
        CODE_REPORT_ERROR(this, 0, "Code_Convert1 FAILED. :: CCode.Compile");
        return false;
    }
    RTOKENLIST2 list2;
    if (!CODE_CONVERT2(this, list1, list2)) {
        CODE_REPORT_ERROR(this, 0, "Code_Convert2 FAILED. :: CCode.Compile");
        return false;
    }
    // A failed earlier attempt may have left a partial tree.
    CODE_TOKEN_CLEAR(tree);
    if (kind == CODE_KIND_PROGRAM) {
        if (!CODE_CONVERT3_PROGRAM(this, list2, tree)) {
            CODE_REPORT_ERROR(this, 0, "Code_Convert3_Program FAILED. :: CCode.Compile");
            CODE_TOKEN_CLEAR(tree);
            return false;
        }
    } else if (!CODE_CONVERT3_EXPRESSION(this, list2, tree)) {
        CODE_REPORT_ERROR(this, 0, "Code_Convert3_Expression FAILED. :: CCode.Compile");
        CODE_TOKEN_CLEAR(tree);
        return false;
    }
    if (!CODE_OPTIMIZE(this, tree)) {
        CODE_REPORT_ERROR(this, 0, "Code_Optimize FAILED. :: CCode.Compile");
        CODE_TOKEN_CLEAR(tree);
        return false;
    }
    if (kind == CODE_KIND_EXPRESSION && tree.kind == NODE_CONSTANT) {
        value = tree.value;
        kind = CODE_KIND_CONSTANT;
    }
    compiled = true;
    return true;
}

}  // namespace tarvo
