#include "vgamecensus/Census.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
#include <sstream>

#include "vgame/EventTables.h"
#include "vrt/Events.h"

namespace vgamecensus {

namespace {

// A pattern compiled once (the census builds the same ones for each name).
const std::regex& Re(const std::string& pattern) {
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end()) found = compiled.emplace(pattern, std::regex(pattern)).first;
    return found->second;
}

// The instance variables by the names the sources give them.
const std::string kFrameSlot = R"((?:vrt::kVarImageIndex|kImageIndex|28))";
const std::string kSpriteSlot = R"((?:vrt::kVarSpriteIndex|7))";

// Names the sources give roles, found once by the census, each list as the
// alternatives of a pattern: the accessors of an instance's sprite and frame
// (a function that returns `Var(s, slot)` of its self), the same of a class
// that keeps its instance as `self_` (called without an argument inside it),
// and the helpers that test an instance's sprite against the one they are
// given (`Shows(s, Sprite<N>())`).
enum class Role { SpriteAccessor, FrameAccessor, MemberSpriteAccessor, MemberFrameAccessor, SpriteTester, Count };
std::string& Named(Role role) {
    static std::string names[static_cast<size_t>(Role::Count)];
    return names[static_cast<size_t>(role)];
}
std::string& SpriteAccessors() { return Named(Role::SpriteAccessor); }
std::string& FrameAccessors() { return Named(Role::FrameAccessor); }
std::string& MemberSpriteAccessors() { return Named(Role::MemberSpriteAccessor); }
std::string& MemberFrameAccessors() { return Named(Role::MemberFrameAccessor); }
std::string& SpriteTesters() { return Named(Role::SpriteTester); }

// An instance's variable (`Var(name, slot)`, or an accessor's), or an
// object's through its first instance (`Field(Object<N>(), slot)`, the name
// a pattern).
std::string SlotOf(const std::string& name, const std::string& slot, const std::string& accessors,
                   const std::string& members) {
    std::string p = R"(\b(?:Var|Field)\(\s*)" + name + R"(\s*,\s*)" + slot + R"(\s*\))";
    if (!accessors.empty()) p += R"(|\b(?:)" + accessors + R"()\(\s*)" + name + R"(\s*\))";
    if (name == "self_" && !members.empty()) p += R"(|\b(?:)" + members + R"()\(\s*\))";
    return "(?:" + p + ")";
}
std::string FrameOf(const std::string& name) {
    return SlotOf(name, kFrameSlot, FrameAccessors(), MemberFrameAccessors());
}
std::string SpriteOf(const std::string& name) {
    return SlotOf(name, kSpriteSlot, SpriteAccessors(), MemberSpriteAccessors());
}
// A local reference bound to a name's frame: the reference's name its group.
std::string FrameAlias(const std::string& name) {
    return R"(\b(?:ScriptValueInterface&|Tmp)\s+(\w+)\s*=\s*)" + FrameOf(name) + R"(\s*;)";
}

// The names of the wrappers of the instance `name` in a text: those made
// of it (`Body b(name, ...)`) and the one it was taken out of (`Self name =
// b.self_`).
std::set<std::string> WrappersOf(const std::string& text, const std::string& name) {
    const std::regex& made = Re(R"(\b[A-Z]\w*\s+(\w+)\s*[({]\s*)" + name + R"(\s*[,)}])");
    const std::regex& taken = Re(R"(\bSelf\s+)" + name + R"(\s*=\s*(\w+)\.self_\s*;)");
    std::set<std::string> out;
    for (const std::regex* re : {&made, &taken})
        for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it)
            out.insert((*it)[1]);
    return out;
}

// A text with the calls of a class that wraps the instance `name` (`Body
// b(name, ...)`) written as calls on the name: `b.Frame()` as the frame's
// variable, `b.Step(x)` as `Step(name, x)`.
std::string Unwrapped(const std::string& text, const std::string& name) {
    std::string out = text;
    for (const std::string& w : WrappersOf(text, name)) {
        for (auto [members, slot] : {std::pair{&MemberFrameAccessors(), "vrt::kVarImageIndex"},
                                     std::pair{&MemberSpriteAccessors(), "vrt::kVarSpriteIndex"}})
            if (!members->empty())
                out = std::regex_replace(out, Re(R"(\b)" + w + R"(\.(?:)" + *members + R"()\(\s*\))"),
                                         "Var(" + name + ", " + slot + ")");
        out = std::regex_replace(out, Re(R"(\b)" + w + R"(\.(\w+)\(\s*\))"), "$1(" + name + ")");
        out = std::regex_replace(out, Re(R"(\b)" + w + R"(\.(\w+)\()"), "$1(" + name + ", ");
    }
    return out;
}
// A text with the names its file declares for the frame's and the sprite's
// slots (`constexpr int32_t kAngle = ..., kFrame = vrt::kVarImageIndex,
// kSprite = vrt::kVarSpriteIndex;`, one or several to a declaration) written
// as the slots: another file may give the same name another slot.
std::string WithFileSlots(const std::string& text, const std::string& file) {
    static const std::regex& declaration = Re(R"(\bconstexpr\s+(?:int32_t|int|auto)\s+([^;]*);)");
    static const std::regex& slot = Re(R"((?:^|,)\s*(k\w+)\s*=\s*(vrt::kVar(?:ImageIndex|SpriteIndex))\s*(?=,|$))");
    // (A file's declarations are read once, by its text.)
    static std::map<std::pair<size_t, size_t>, std::vector<std::pair<std::string, std::string>>> byFile;
    const std::pair<size_t, size_t> key{file.size(), std::hash<std::string>{}(file)};
    auto found = byFile.find(key);
    if (found == byFile.end()) {
        std::vector<std::pair<std::string, std::string>> slots;
        for (auto d = std::sregex_iterator(file.begin(), file.end(), declaration); d != std::sregex_iterator(); ++d) {
            const std::string list = (*d)[1];
            for (auto it = std::sregex_iterator(list.begin(), list.end(), slot); it != std::sregex_iterator(); ++it)
                slots.emplace_back((*it)[1].str(), (*it)[2].str());
        }
        found = byFile.emplace(key, std::move(slots)).first;
    }
    std::string out = text;
    for (const auto& [name, value] : found->second)
        if (out.find(name) != std::string::npos) out = std::regex_replace(out, Re(R"(\b)" + name + R"(\b)"), value);
    return out;
}
// The name that stands for an object's first instance.
std::string FieldName(int object) { return "Object<" + std::to_string(object) + R"(>\(\))"; }
bool IsFieldName(const std::string& name) { return name.rfind("Object<", 0) == 0; }

// The frames a value from the game's data needs: the item codes of the
// item tables' `item-code` rows (GetItemCodeForSprite), and the current mask
// (global 58, one of the 27 masks 0-26).
int& ItemCodeFrames() {
    static int frames = 0;
    return frames;
}
constexpr int kMaskFrames = 27;

// More frames than index k: frames wrap at the count.
int FramesAbove(double k) { return k < 0 ? 0 : static_cast<int>(std::floor(k)) + 1; }

// The numbers of a text's constants of a kind (`Sprite<N>`, `Object<N>`).
std::set<int> Constants(const std::string& text, const std::regex& constant) {
    std::set<int> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1]));
    return found;
}

std::set<int> SpriteConstants(const std::string& text) { return Constants(text, Re(R"(\bSprite<(\d+)>)")); }

// The argument list of the call whose name ends just before `open` (the
// index of its "("), split at its top-level commas.
std::vector<std::string> Arguments(const std::string& text, size_t open) {
    std::vector<std::string> out(1);
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) break;
            --depth;
        }
        if (c == ',' && depth == 0) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// The call that `at` is an argument of: the name before the innermost
// unclosed "(" before `at` and the index of that "(" (npos: none).
std::pair<std::string, size_t> EnclosingCall(const std::string& text, size_t at) {
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
        const char c = text[i];
        if (c == ')') ++depth;
        if (c == '(') {
            if (depth-- > 0) continue;
            size_t end = i;
            while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
            size_t begin = end;
            while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_' ||
                                 text[begin - 1] == ':'))
                --begin;
            return {text.substr(begin, end - begin), i};
        }
        if ((c == ';' || c == '{' || c == '}') && depth == 0) break;
    }
    return {std::string(), std::string::npos};
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string OneLine(const std::string& s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out.size() > 90 ? out.substr(0, 87) + "..." : out;
}

// The frames a value written into a frame needs: a number, a random draw
// below N (floored, rounded, plus a constant), a choice among numbers, or
// a local name of one of those; nothing for a value the scan cannot bound.
std::optional<int> ValueFrames(const std::string& value, const std::string& body, const std::string& file,
                               int depth = 0) {
    static const std::regex& number = Re(R"(^\(?\s*(-?\d+(?:\.\d+)?)\s*\)?$)");
    static const std::regex& rounded = Re(R"(\bBuiltin_round\(\s*Random\(\s*(\d+(?:\.\d+)?)\s*\)\s*\)(?:\s*\+\s*(\d+))?)");
    static const std::regex& drawn = Re(R"(\b(?:FloorRandom|Random)\(\s*(\d+(?:\.\d+)?)\s*\)\s*\)?(?:\s*\+\s*(\d+))?)");
    static const std::regex& choice = Re(R"(\bChoose\w*\(\s*\{?([-\d.,\s]+)\}?\s*\))");
    static const std::regex& floored = Re(R"(^(?:vrt::)?Builtin_floor\((\w+)\)$)");
    static const std::regex& name = Re(R"(^\w+$)");
    static const std::regex& mask = Re(R"(^Global\(\s*58\s*\)$)");
    static const std::regex& itemCode = Re(R"(\bCallScript\(\s*scripts::GetItemCodeForSprite\b)");
    const std::string v = Trim(value);
    std::smatch m;
    if (std::regex_match(v, mask)) return kMaskFrames;
    if (ItemCodeFrames() > 0 && std::regex_search(v, itemCode)) return ItemCodeFrames();
    if (std::regex_match(v, m, number)) return FramesAbove(std::stod(m[1]));
    if (std::regex_search(v, m, rounded))
        return FramesAbove(std::stod(m[1])) + (m[2].matched ? std::stoi(m[2]) : 0);
    if (std::regex_search(v, m, drawn)) {
        // A draw of a hundred or more is a start phase, which the wrap takes
        // into any count of an animated sprite.
        const double bound = std::stod(m[1]);
        if (bound >= 100) return 2;
        return static_cast<int>(std::ceil(bound)) + (m[2].matched ? std::stoi(m[2]) : 0);
    }
    // (`Choose(N)` of one number draws an index below N, as a random draw.)
    static const std::regex& index = Re(R"(\bChoose\(\s*(\d+)\s*\))");
    if (std::regex_search(v, m, index)) return std::stoi(m[1]);
    if (std::regex_search(v, m, choice)) {
        double top = -1;
        static const std::regex& each = Re(R"(-?\d+(?:\.\d+)?)");
        const std::string list = m[1];
        for (auto it = std::sregex_iterator(list.begin(), list.end(), each);
             it != std::sregex_iterator(); ++it)
            top = std::max(top, std::stod(it->str()));
        if (top >= 0) return FramesAbove(top);
    }
    if (depth > 1) return std::nullopt;
    std::string local = v;
    if (std::regex_match(v, m, floored)) local = m[1];
    if (!std::regex_match(local, name) || std::isdigit(static_cast<unsigned char>(local[0]))) return std::nullopt;
    // A local of the function, or a constant of its file.
    std::smatch d;
    const std::regex& definition =
        Re(R"(\b(?:static\s+)?(?:constexpr\s+|const\s+)?(?:double|int32_t|int|auto|float|Tmp)\s+(?:\w+\s*=\s*[^,;]*,\s*)*)" +
           local + R"(\s*=\s*([^,;]*)[,;])");
    // (A file's constants are named kName.)
    const bool constant = local.size() > 1 && local[0] == 'k' && std::isupper(static_cast<unsigned char>(local[1]));
    if (std::regex_search(body, d, definition) || (constant && std::regex_search(file, d, definition)))
        return ValueFrames(d[1], body, file, depth + 1);
    return std::nullopt;
}

// Tests of a name's sprite in a text (`Equal(Var(n, sprite), Sprite<N>())`,
// `Shows(n, Sprite<N>())`, `ShowsAnyOf(Var(n, sprite), {...})`): the sprites
// of those not negated, and of those negated (for an early return).
struct SpriteTests {
    std::set<int> positive, negated;
};
SpriteTests TestsIn(const std::string& text, const std::string& name) {
    const std::string testers = SpriteTesters().empty() ? std::string("Shows") : "Shows|" + SpriteTesters();
    const std::regex& test = Re(R"((!\s*)?(?:\bEqual\(\s*)" + SpriteOf(name) + R"(\s*,\s*Sprite<(\d+)>\(\)\s*\)|\b(?:)" +
                                testers + R"()\(\s*)" + name + R"(\s*,\s*Sprite<(\d+)>\(\)\s*\)|\bShowsAnyOf\(\s*)" +
                                SpriteOf(name) + R"(\s*,\s*\{([^}]*)\}\s*\)|\b(?:SpriteIn<([\d,\s]+)>\(\s*)" + name +
                                R"(|IsSprite<([\d,\s]+)>\(\s*)" + SpriteOf(name) + R"()\s*\)))");
    SpriteTests t;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), test); it != std::sregex_iterator(); ++it) {
        std::set<int>& into = (*it)[1].matched ? t.negated : t.positive;
        for (int k = 2; k <= 6; ++k) {
            if (!(*it)[k].matched) continue;
            if (k == 2 || k == 3) {
                into.insert(std::stoi((*it)[k]));
            } else if (k == 4) {
                const std::set<int> s = SpriteConstants((*it)[k]);
                into.insert(s.begin(), s.end());
            } else {
                static const std::regex& number = Re(R"(\d+)");
                const std::string list = (*it)[k];
                for (auto n = std::sregex_iterator(list.begin(), list.end(), number); n != std::sregex_iterator(); ++n)
                    into.insert(std::stoi(n->str()));
            }
        }
    }
    return t;
}

// The sprites a use at `at` is for: those its statement, an enclosing
// block's condition or an early return before it in an enclosing block test
// the name's sprite for (innermost first; empty when none does), and those
// an early return before it leaves out.
struct Guard {
    std::set<int> only, except;
    size_t at = 0;  // where `only` starts to hold
};

// What a block closed before a use (`{` at `open`, `}` at `close`) stands
// for among the statements of the block that holds both: an early return
// where its last statement returns (`if (Shows(n, Sprite<N>())) { ...;
// return; }` leaves sprite N out of the rest), else the end of its
// header's statement, so that the header is no test of the use's.
std::string ClosedBlockEnd(const std::string& body, size_t open, size_t close) {
    size_t end = close;
    while (end > open + 1 && std::isspace(static_cast<unsigned char>(body[end - 1]))) --end;
    if (end <= open + 1 || body[end - 1] != ';') return ";";
    size_t k = end - 1;
    for (int depth = 0; k > open + 1; --k) {
        const char c = body[k - 1];
        if (c == ')' || c == ']') ++depth;
        if (c == '(' || c == '[') --depth;
        if (depth == 0 && (c == ';' || c == '{' || c == '}')) break;
    }
    static const std::regex& returns = Re(R"(^\s*return\b)");
    return std::regex_search(body.substr(k, end - 1 - k), returns) ? " return;" : ";";
}

Guard GuardAt(const std::string& body, size_t at, const std::string& name) {
    static const std::regex& earlyReturn = Re(R"(^\s*if\s*\()");
    Guard g;
    std::string level;  // the enclosing block's statements before `at`, nested blocks left out
    std::vector<size_t> where;  // the index of each of its characters
    bool first = true;
    auto statementTest = [&]() {
        first = false;
        const SpriteTests t = TestsIn(level, name);
        if (!t.positive.empty()) {
            g.only = t.positive;
            g.at = where.empty() ? 0 : where.front();
        }
        return !g.only.empty();
    };
    // The early returns of a block before the use: true when one leaves
    // only some sprites to the rest.
    auto earlyReturns = [&]() {
        std::string statement;
        for (size_t k = 0; k <= level.size(); ++k) {
            if (k < level.size() && level[k] != ';') {
                statement += level[k];
                continue;
            }
            if (std::regex_search(statement, earlyReturn) && statement.find("return") != std::string::npos) {
                const SpriteTests t = TestsIn(statement, name);
                if (!t.negated.empty() && t.positive.empty()) {
                    g.only = t.negated;
                    g.at = k < where.size() ? where[k] : at;
                    return true;
                }
                if (t.negated.empty()) g.except.insert(t.positive.begin(), t.positive.end());
            }
            statement.clear();
        }
        return false;
    };
    int depth = 0;
    size_t close = 0;  // the "}" of the nested block being passed
    for (size_t i = at; i-- > 0;) {
        const char c = body[i];
        if (c == '}') {
            // A block closed before the use ends the use's statement.
            if (depth == 0 && first && statementTest()) return g;
            if (depth++ == 0) close = i;
            continue;
        }
        if (c == '{' && depth > 0) {
            if (--depth == 0) {
                const std::string end = ClosedBlockEnd(body, i, close);
                level.insert(0, end);
                where.insert(where.begin(), end.size(), i);
            }
            continue;
        }
        if (depth > 0) continue;
        if (c == ';' && first && statementTest()) return g;
        if (c != '{') {
            level.insert(level.begin(), c);
            where.insert(where.begin(), i);
            continue;
        }
        if (first && statementTest()) return g;
        if (earlyReturns()) return g;
        // The block's own condition.
        size_t h = i;
        while (h > 0 && body[h - 1] != ';' && body[h - 1] != '{' && body[h - 1] != '}') --h;
        const std::string header = body.substr(h, i - h);
        if (header.find("else") == std::string::npos || header.find("if") != std::string::npos) {
            const SpriteTests t = TestsIn(header, name);
            if (!t.positive.empty()) {
                g.only = t.positive;
                g.at = i;
                return g;
            }
        } else if (h > 0 && body[h - 1] == '}') {
            // An else block: not the sprites its if tests.
            int d = 0;
            size_t open = h - 1;
            while (open > 0) {
                --open;
                if (body[open] == '}') ++d;
                if (body[open] == '{' && d-- == 0) break;
            }
            size_t ih = open;
            while (ih > 0 && body[ih - 1] != ';' && body[ih - 1] != '{' && body[ih - 1] != '}') --ih;
            const SpriteTests t = TestsIn(body.substr(ih, open - ih), name);
            g.except.insert(t.positive.begin(), t.positive.end());
        }
        level.clear();
        where.clear();
    }
    // The function's own block.
    if (first && statementTest()) return g;
    earlyReturns();
    return g;
}

// A condition's parts at its top level, split at an operator (`||`, `&&`).
std::vector<std::string> TopLevelParts(const std::string& text, const std::string& op) {
    std::vector<std::string> out(1);
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') --depth;
        if (depth == 0 && text.compare(i, op.size(), op) == 0) {
            out.emplace_back();
            i += op.size() - 1;
            continue;
        }
        out.back() += c;
    }
    return out;
}

// The conditions of the blocks that enclose `at`, innermost first (the
// statement `at` is in first of all).
std::vector<std::string> EnclosingConditions(const std::string& body, size_t at) {
    std::vector<std::string> out;
    size_t statement = at;
    while (statement > 0 && body[statement - 1] != ';' && body[statement - 1] != '{' && body[statement - 1] != '}')
        --statement;
    out.push_back(body.substr(statement, at - statement));
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
        if (body[i] == '}') ++depth;
        if (body[i] != '{') continue;
        if (depth > 0) {
            --depth;
            continue;
        }
        size_t h = i;
        while (h > 0 && body[h - 1] != ';' && body[h - 1] != '{' && body[h - 1] != '}') --h;
        out.push_back(body.substr(h, i - h));
    }
    return out;
}

// The names a struct's members are declared with, in order (`int32_t a,
// b;` declares two).
std::vector<std::string> MemberNames(const std::string& declared) {
    static const std::regex& declarator = Re(R"((\w+)\s*(?:=[^,;]*)?\s*[,;])");
    // (A function pointer, `ConstantRef (*gives)();`, by its name.)
    const std::string members = std::regex_replace(declared, Re(R"(\(\s*\*\s*(\w+)\s*\)\s*\([^)]*\))"), "$1");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(members.begin(), members.end(), declarator); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// A member's place among a struct's declarators, or -1.
int MemberIndex(const std::string& members, const std::string& name) {
    const std::vector<std::string> names = MemberNames(members);
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// The values a member of a loop's row takes (`row.shown` in `for (const
// Row& row : kRows)` over a local array of brace-initialised rows of a
// struct of the file): each row's initialiser of that member.
std::vector<std::string> RowValues(const std::string& value, const std::string& body, const std::string& file) {
    std::smatch m;
    static const std::regex& member = Re(R"(^(\w+)\.(\w+)$)");
    const std::string v = Trim(value);
    if (!std::regex_match(v, m, member)) return {};
    const std::string row = m[1], name = m[2];
    std::smatch loop;
    if (!std::regex_search(body, loop, Re(R"(\bfor\s*\(\s*(?:const\s+)?(\w+)\s*&?\s*)" + row + R"(\s*:\s*(\w+)\s*\))")))
        return {};
    const std::string type = loop[1], array = loop[2];
    std::smatch declared, initialised;
    if (!std::regex_search(file, declared, Re(R"(\bstruct\s+)" + type + R"(\s*\{([^}]*)\})")) ||
        !std::regex_search(body, initialised, Re(R"(\b)" + array + R"(\s*\[\s*\]\s*=\s*\{)")))
        return {};
    const int index = MemberIndex(declared[1], name);
    if (index < 0) return {};
    std::vector<std::string> out;
    const size_t open = static_cast<size_t>(initialised.position() + initialised.length()) - 1;
    for (const std::string& each : Arguments(body, open)) {
        const size_t brace = each.find('{');
        if (brace == std::string::npos) continue;
        const std::vector<std::string> fields = Arguments(each, brace);
        if (static_cast<size_t>(index) < fields.size()) out.push_back(Trim(fields[static_cast<size_t>(index)]));
    }
    return out;
}

// A text with the statements `if (true) A; else B;` and `if (false) A; else
// B;` (a block or one statement each, `!` before the literal too) as the
// branch that runs; an `if` whose else is another `if` is left as it is.
std::string FoldLiteralConditions(std::string text) {
    static const std::regex& literal = Re(R"(\bif\s*\(\s*(!\s*)?(true|false)\s*\))");
    // The end (one past) of the statement or block that starts at or after `from`.
    auto statementEnd = [&](size_t from) {
        while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
        const bool block = from < text.size() && text[from] == '{';
        for (int depth = 0; from < text.size(); ++from) {
            const char c = text[from];
            if (c == '(' || c == '{') ++depth;
            if (c == ')' || c == '}') --depth;
            if (depth == 0 && (block ? c == '}' : c == ';')) return from + 1;
        }
        return std::string::npos;
    };
    size_t from = 0;
    std::smatch m;
    while (std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(from), text.cend(), m, literal)) {
        const size_t start = from + static_cast<size_t>(m.position()), then = start + static_cast<size_t>(m.length());
        const size_t thenEnd = statementEnd(then);
        if (thenEnd == std::string::npos) break;
        const bool holds = (m[2] == "true") != m[1].matched;
        std::string taken = holds ? text.substr(then, thenEnd - then) : std::string();
        size_t end = thenEnd;
        std::smatch e;
        const std::string after = text.substr(thenEnd);
        if (std::regex_search(after, e, Re(R"(^\s*else\b)"))) {
            const size_t elseAt = thenEnd + static_cast<size_t>(e.length());
            if (std::regex_search(text.substr(elseAt), Re(R"(^\s*if\b)"))) {
                from = then;
                continue;
            }
            end = statementEnd(elseAt);
            if (end == std::string::npos) break;
            if (!holds) taken = text.substr(elseAt, end - elseAt);
        }
        text.replace(start, end - start, taken);
        from = start;
    }
    return text;
}

// The brace-initialised struct given for a function's parameter at each of
// its calls (`PressFinishStep(self, other, {script, 15, 1000, 200, true})`
// for `const PressFinish& f`): for each call, its caller and the values the
// literal gives the struct's members by their place in its declaration.
struct StructCall {
    std::string caller;
    std::map<std::string, std::string> members;
};
std::vector<StructCall> StructCalls(const Sources& sources, const Function& f, size_t parameter) {
    std::vector<StructCall> out;
    if (parameter >= f.declarations.size()) return out;
    const std::string& fileText = sources.FileText(f.file);
    std::vector<std::string> members;
    static const std::regex& word = Re(R"(\b[A-Za-z_]\w*\b)");
    const std::string& declaration = f.declarations[parameter];
    for (auto w = std::sregex_iterator(declaration.begin(), declaration.end(), word);
         w != std::sregex_iterator() && members.empty(); ++w) {
        std::smatch d;
        if (std::regex_search(fileText, d, Re(R"(\bstruct\s+)" + w->str() + R"(\s*\{([^}]*)\})")))
            members = MemberNames(d[1]);
    }
    if (members.empty()) return out;
    const std::string key = sources.Resolve(f.name, f.file);
    const std::regex& call = Re(R"((^|[^\w.>:])()" + f.name + R"()\s*\()");
    for (const std::string& k : sources.Keys())
        for (const Function& g : sources.Bodies(k)) {
            if (g.body.find(f.name) == std::string::npos || sources.Resolve(f.name, g.file) != key) continue;
            for (auto it = std::sregex_iterator(g.body.begin(), g.body.end(), call); it != std::sregex_iterator(); ++it) {
                const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
                const std::vector<std::string> args = Arguments(g.body, open);
                if (parameter >= args.size()) continue;
                const std::string literal = Trim(args[parameter]);
                if (literal.size() < 2 || literal.front() != '{' || literal.back() != '}') continue;
                const std::vector<std::string> fields = Arguments(literal, 0);
                StructCall c{g.name, {}};
                for (size_t i = 0; i < fields.size() && i < members.size(); ++i) c.members[members[i]] = Trim(fields[i]);
                out.push_back(std::move(c));
            }
        }
    return out;
}

// A function's text as it runs for each call that gives one of its
// parameters as a brace-initialised struct: the members the literal gives
// a number or `true`/`false` written in place of `p.member`, and the
// conditions that become literals folded. Empty where no such parameter is
// read in the text.
std::vector<std::pair<std::string, std::string>> TextsByStructCall(const Sources& sources, const Function& f,
                                                                   const std::string& text) {
    static const std::regex& plain = Re(R"(^(?:-?\d+(?:\.\d+)?|true|false)$)");
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t p = 0; p < f.parameters.size() && out.empty(); ++p) {
        const std::string& name = f.parameters[p];
        if (name.empty() || !std::regex_search(text, Re(R"(\b)" + name + R"(\.\w+\b(?!\s*\())"))) continue;
        for (const StructCall& c : StructCalls(sources, f, p)) {
            std::string specialised = text;
            for (const auto& [member, value] : c.members)
                if (std::regex_match(value, plain))
                    specialised = std::regex_replace(specialised, Re(R"(\b)" + name + R"(\.)" + member + R"(\b(?!\s*\())"), value);
            out.emplace_back(FoldLiteralConditions(specialised), c.caller);
        }
    }
    return out;
}

// ------------------------------------------------ tables, new instances,
// texts and rooms

// The rows of an array of brace-initialised rows (`const Row kRows[] = {
// {...}, ... };`, in the function's text or its file's), each split into its
// fields, with the member names of the rows' struct; empty where the array
// is not found so.
struct Table {
    std::vector<std::string> members;
    std::vector<std::vector<std::string>> rows;
};
Table TableOf(const std::string& array, const std::string& body, const std::string& file) {
    Table t;
    for (const std::string* text : {&body, &file}) {
        std::smatch d;
        if (!std::regex_search(*text, d, Re(R"(\b(\w+)\s+)" + array + R"(\s*\[[^\]]*\]\s*=\s*\{)"))) continue;
        const std::string type = d[1];
        std::smatch declared;
        if (!std::regex_search(file, declared, Re(R"(\bstruct\s+)" + type + R"(\s*\{([^}]*)\})")) &&
            !std::regex_search(body, declared, Re(R"(\bstruct\s+)" + type + R"(\s*\{([^}]*)\})")))
            return t;
        t.members = MemberNames(declared[1]);
        const size_t open = static_cast<size_t>(d.position() + d.length()) - 1;
        for (const std::string& each : Arguments(*text, open)) {
            const size_t brace = each.find('{');
            if (brace == std::string::npos) continue;
            std::vector<std::string> fields = Arguments(each, brace);
            for (std::string& f : fields) f = Trim(f);
            t.rows.push_back(std::move(fields));
        }
        return t;
    }
    return t;
}

// The arrays a row expression's base stands for: `rows` of `rows[i]` (and
// the arrays a pointer of that name is chosen among, `const Row* rows = c ?
// plain : variant;`), or the array a reference to one row is bound to
// (`const Row& r = kRows[i];`).
std::vector<std::string> ArraysOf(const std::string& base, bool indexed, const std::string& body) {
    std::vector<std::string> arrays;
    std::smatch p;
    if (indexed) {
        arrays.push_back(base);
        if (std::regex_search(body, p, Re(R"(\*\s*)" + base + R"(\s*=\s*([^;]*);)"))) {
            static const std::regex& word = Re(R"(\b([A-Za-z_]\w*)\b)");
            const std::string chosen = p[1];
            for (auto w = std::sregex_iterator(chosen.begin(), chosen.end(), word); w != std::sregex_iterator(); ++w)
                arrays.push_back((*w)[1]);
        }
    } else if (std::regex_search(body, p, Re(R"(&\s*)" + base + R"(\s*=\s*(\w+)\s*\[)"))) {
        arrays.push_back(p[1]);
    } else if (std::regex_search(body, p, Re(R"(\bfor\s*\([^;:()]*&\s*)" + base + R"(\s*:\s*(\w+)\s*\))"))) {
        // A loop's row over a table (`for (const RoomRow& row : kLevelExits)`).
        arrays.push_back(p[1]);
    }
    return arrays;
}

// A member of a table's row (`kRows[i].sprite`, `rows[i].sprite()`, `r.label`
// of a reference to a row, `row.shown` of a loop's row): the base, the
// member, and whether the base is indexed; false for another value.
bool RowMember(const std::string& value, std::string& base, std::string& member, bool& indexed) {
    std::string v = Trim(value);
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "()") == 0) v = Trim(v.substr(0, v.size() - 2));
    std::smatch m;
    if (!std::regex_match(v, m, Re(R"(^&?\s*(\w+)\s*(\[[^\]]*\])?\s*(?:\.|->)\s*(\w+)$)"))) return false;
    base = m[1];
    member = m[3];
    indexed = m[2].matched;
    return true;
}

// The values a member of a table's rows takes, every row's.
std::vector<std::string> TableValues(const std::string& value, const std::string& body, const std::string& file) {
    std::string base, member;
    bool indexed = false;
    if (!RowMember(value, base, member, indexed)) return {};
    std::string plain = Trim(value);
    if (plain.size() > 2 && plain.compare(plain.size() - 2, 2, "()") == 0) plain = Trim(plain.substr(0, plain.size() - 2));
    std::vector<std::string> out = RowValues(plain, body, file);
    if (!out.empty()) return out;
    for (const std::string& array : ArraysOf(base, indexed, body)) {
        const Table t = TableOf(array, body, file);
        const auto at = std::find(t.members.begin(), t.members.end(), member);
        if (at == t.members.end()) continue;
        const size_t index = static_cast<size_t>(at - t.members.begin());
        for (const std::vector<std::string>& row : t.rows)
            if (index < row.size()) out.push_back(row[index]);
    }
    return out;
}

// The slot a slot expression names: a number, or a constant of the file
// (`kSprites` of `constexpr int32_t kSprites = 50;`); -1 when neither.
int SlotNumber(const std::string& slot, const std::string& file) {
    const std::string s = Trim(slot);
    if (std::regex_match(s, Re(R"(\d+)"))) return std::stoi(s);
    std::smatch m;
    if (std::regex_match(s, Re(R"([A-Za-z_]\w*)")) &&
        std::regex_search(file, m, Re(R"(\b)" + s + R"(\s*=\s*(\d+)\s*[,;])")))
        return std::stoi(m[1]);
    return -1;
}

// The sprites held in an instance variable's elements, by slot (the
// controls screen's sprite of each page, element i of variable 50 set from
// its table's row i), and the objects written into an instance variable,
// by slot (the kind a downed actor gets up as, variable 119): filled by the
// census before it reads the objects.
std::map<int, std::set<int>>& ElementSprites() {
    static std::map<int, std::set<int>> sprites;
    return sprites;
}
std::map<int, std::set<int>>& SlotObjects() {
    static std::map<int, std::set<int>> objects;
    return objects;
}

std::set<int> ObjectConstants(const std::string& text) { return Constants(text, Re(R"(\bObject<(\d+)>)")); }

// A value's constants of a kind (`Sprite<N>`, `Object<N>`), else those of
// the rows of the table it is a member of.
std::set<int> ConstantsOrRows(const std::string& value, const std::string& body, const std::string& file,
                              std::set<int> (*constants)(const std::string&)) {
    std::set<int> found = constants(value);
    if (!found.empty()) return found;
    for (const std::string& row : TableValues(value, body, file)) {
        const std::set<int> r = constants(row);
        found.insert(r.begin(), r.end());
    }
    return found;
}

// Fills ElementSprites and SlotObjects from every function of the sources.
void ReadSlots(const Sources& sources) {
    ElementSprites().clear();
    SlotObjects().clear();
    static const std::regex& setCall = Re(R"(\bSet\s*\()");
    static const std::regex& elementOf = Re(R"(^Element\(\s*Var\(\s*\w+\s*,\s*(\w+)\s*\)\s*,)");
    static const std::regex& varOf = Re(R"(^Var\(\s*\w+\s*,\s*(\w+)\s*\)$)");
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key)) {
            const std::string& b = f.body;
            if (b.find("Set") == std::string::npos) continue;
            const std::string& file = sources.FileText(f.file);
            for (auto it = std::sregex_iterator(b.begin(), b.end(), setCall); it != std::sregex_iterator(); ++it) {
                const std::vector<std::string> a = Arguments(b, static_cast<size_t>(it->position() + it->length()) - 1);
                if (a.size() != 2) continue;
                std::string target = Trim(a[0]);
                // A local bound to the target: `Tmp e = Element(...);`,
                // `ScriptValueInterface& kind = Var(self, 119);`.
                std::smatch local;
                if (std::regex_match(target, Re(R"([A-Za-z_]\w*)")) &&
                    std::regex_search(b, local, Re(R"(\b(?:Tmp|ScriptValueInterface\s*&)\s*)" + target + R"(\s*=\s*([^;]*);)")))
                    target = Trim(local[1]);
                std::smatch m;
                if (std::regex_search(target, m, elementOf)) {
                    const int slot = SlotNumber(m[1], file);
                    const std::set<int> s = ConstantsOrRows(a[1], b, file, SpriteConstants);
                    if (slot >= 0 && !s.empty()) ElementSprites()[slot].insert(s.begin(), s.end());
                } else if (std::regex_match(target, m, varOf)) {
                    const int slot = SlotNumber(m[1], file);
                    const std::set<int> o = ObjectConstants(a[1]);
                    if (slot >= 0 && !o.empty()) SlotObjects()[slot].insert(o.begin(), o.end());
                }
            }
        }
}

// The conditions of `body` around `at` that are more than a test that an
// instance is there (`p != nullptr`, `Self n = ...`): true when the use at
// `at` runs only on some paths (an `if`'s statement, an `else`, a ternary's
// branch).
bool OnATest(const std::string& body, size_t at) {
    static const std::regex& presence =
        Re(R"(^(?:!\s*)?\w+(?:\s*[!=]=\s*nullptr)?$|^Self\s+\w+\s*=.*$|^\w+\s*!=\s*nullptr$)");
    for (const std::string& part : EnclosingConditions(body, at)) {
        const std::string p = Trim(part);
        if (std::regex_search(p, Re(R"(\belse\b)"))) return true;
        std::smatch m;
        if (!std::regex_search(p, m, Re(R"(\bif\s*\()"))) continue;
        std::string condition = Bracketed(p, static_cast<size_t>(m.position() + m.length()));
        if (!condition.empty() && condition.back() == ')') condition.pop_back();
        for (const std::string& c : TopLevelParts(condition, "&&"))
            if (!std::regex_match(Trim(c), presence)) return true;
    }
    return false;
}

// The place of `c` in `text` at its top level (outside brackets), from
// `from`; npos when there is none.
size_t TopLevelChar(const std::string& text, char c, size_t from = 0) {
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '(' || ch == '[' || ch == '{') ++depth;
        if (ch == ')' || ch == ']' || ch == '}') --depth;
        if (depth != 0 || ch != c) continue;
        if (c == ':' && ((i + 1 < text.size() && text[i + 1] == ':') || (i > 0 && text[i - 1] == ':'))) continue;
        return i;
    }
    return std::string::npos;
}

// The ids built by arithmetic that the scan cannot bound ("FILE: value"),
// since the census began.
std::vector<std::string>& UnboundedIds() {
    static std::vector<std::string> found;
    return found;
}

// A count a name gives: a number, or a constant of the body or the file
// (`kEntries`); -1 where it is neither.
int CountOf(const std::string& name, const std::string& body, const std::string& file) {
    const std::string n = Trim(name);
    if (std::regex_match(n, Re(R"(\d+)"))) return std::stoi(n);
    if (!std::regex_match(n, Re(R"([A-Za-z_]\w*)"))) return -1;
    std::smatch d;
    for (const std::string* text : {&body, &file})
        if (std::regex_search(*text, d, Re(R"(\b)" + n + R"(\s*(?:=|\{)\s*(\d+)\s*[;},])"))) return std::stoi(d[1]);
    return -1;
}

// The values `name` takes in `body` where the code bounds it: a loop's
// variable (`for (uint32_t e = 0; e < kEntries; ++e)`, `<=` too), or an
// index into a table of the file (`kStarts[entry]`: below its declared size,
// or its count of rows). Empty where the scan cannot bound it.
std::vector<int> RangeOf(const std::string& name, const std::string& body, const std::string& file) {
    std::vector<int> values;
    std::smatch m;
    auto span = [&](int low, int high) {
        for (int i = low; i < high && high - low <= 200; ++i) values.push_back(i);
    };
    if (std::regex_search(body, m, Re(R"(\bfor\s*\([^;]*\b)" + name + R"(\s*=\s*(\d+)\s*;\s*)" + name +
                                      R"(\s*(<=|<)\s*([\w:]+)\s*;)"))) {
        const int bound = CountOf(m[3], body, file);
        if (bound >= 0) span(std::stoi(m[1]), bound + (m[2] == "<=" ? 1 : 0));
        return values;
    }
    if (std::regex_search(body, m, Re(R"(\b([A-Za-z_]\w*)\s*\[\s*)" + name + R"(\s*\])"))) {
        const std::string table = m[1];
        for (const std::string* text : {&file, &body}) {
            std::smatch d;
            if (!std::regex_search(*text, d, Re(R"(\b)" + table + R"(\s*\[\s*([\w:]*)\s*\]\s*=\s*\{)"))) continue;
            int rows = d[1].length() > 0 ? CountOf(d[1], body, file) : -1;
            if (rows < 0) rows = static_cast<int>(Arguments(*text, static_cast<size_t>(d.position() + d.length()) - 1).size());
            span(0, rows);
            return values;
        }
    }
    return values;
}

// The localisation ids a value gives: a number, each branch of a choice
// (`c ? 1840 : 1841`), every row's value of a table's member, what a
// function of the sources returns (`SecondText(row)`), a local or a
// constant of the file made of those; a few deep.
std::set<int> IdsOf(const std::string& value, const std::string& body, const std::string& fileName,
                    const Sources& sources, int depth) {
    std::set<int> ids;
    std::string v = Trim(value);
    // (A value in brackets, as a call's argument is written into what the
    // callee returns.)
    while (v.size() > 1 && v.front() == '(' && Bracketed(v, 1).size() == v.size() - 1) v = Trim(v.substr(1, v.size() - 2));
    if (v.empty() || depth > 4) return ids;
    auto add = [&](const std::set<int>& more) { ids.insert(more.begin(), more.end()); };
    if (std::regex_match(v, Re(R"(\d+)"))) {
        if (const int n = std::stoi(v); n > 0) ids.insert(n);
        return ids;
    }
    const std::string& file = sources.FileText(fileName);
    if (const size_t q = TopLevelChar(v, '?'); q != std::string::npos) {
        const size_t colon = TopLevelChar(v, ':', q + 1);
        if (colon == std::string::npos) return ids;
        add(IdsOf(v.substr(q + 1, colon - q - 1), body, fileName, sources, depth + 1));
        add(IdsOf(v.substr(colon + 1), body, fileName, sources, depth + 1));
        return ids;
    }
    // An id built by arithmetic, a number plus a value the code bounds
    // (`1270 + static_cast<int32_t>(e)` in a loop, `1292 + entry` of an
    // index into a table): every id of the range; else said so.
    if (const size_t plus = TopLevelChar(v, '+'); plus != std::string::npos) {
        std::string a = Trim(v.substr(0, plus)), b = Trim(v.substr(plus + 1));
        if (!std::regex_match(a, Re(R"(\d+)"))) std::swap(a, b);
        std::smatch c;
        // (A step of a whole number: `1117 + 2 * static_cast<int32_t>(k)`.)
        int step = 1;
        if (std::regex_match(b, c, Re(R"(^(\d+)\s*\*\s*(.+)$)")) || std::regex_match(b, c, Re(R"(^(.+?)\s*\*\s*(\d+)$)"))) {
            const bool first = std::regex_match(c[1].str(), Re(R"(\d+)"));
            step = std::stoi(first ? c[1].str() : c[2].str());
            b = Trim(first ? c[2].str() : c[1].str());
        }
        if (std::regex_match(b, c, Re(R"(^static_cast<[^>]*>\((.*)\)$)"))) b = c[1];
        while (b.size() > 1 && b.front() == '(' && b.back() == ')') b = Trim(b.substr(1, b.size() - 2));
        std::vector<int> range;
        if (std::regex_match(a, Re(R"(\d+)"))) {
            if (std::regex_match(b, Re(R"(\d+)"))) range = {std::stoi(b)};
            else if (std::regex_match(b, Re(R"([A-Za-z_]\w*)"))) range = RangeOf(b, body, file);
        }
        for (int& i : range) i *= step;
        if (range.empty()) UnboundedIds().push_back(fileName + ": " + OneLine(v));
        for (int i : range) ids.insert(std::stoi(a) + i);
        return ids;
    }
    for (const std::string& row : TableValues(v, body, file)) add(IdsOf(row, body, fileName, sources, depth + 1));
    if (!ids.empty()) return ids;
    std::smatch m;
    // An element of an array of numbers, the function's or the file's
    // (`kPageHeadings[page]`): every element.
    if (std::regex_match(v, m, Re(R"(^([A-Za-z_]\w*)\s*\[[^\]]*\]$)"))) {
        for (const std::string* text : {&body, &file}) {
            std::smatch d;
            if (!std::regex_search(*text, d, Re(R"(\b)" + m[1].str() + R"(\s*\[[^\]]*\]\s*=\s*\{)"))) continue;
            for (const std::string& each : Arguments(*text, static_cast<size_t>(d.position() + d.length()) - 1))
                if (std::regex_match(Trim(each), Re(R"(\d+)"))) add(IdsOf(each, body, fileName, sources, depth + 1));
            break;
        }
        return ids;
    }
    if (std::regex_match(v, m, Re(R"(^(?:\w+::)*(\w+)\s*\((.*)\)$)")) && Bracketed(v, static_cast<size_t>(m.position(2))) == m[2].str() + ")") {
        const std::vector<std::string> args = Arguments(v, static_cast<size_t>(m.position(2)) - 1);
        for (const Function& g : sources.Bodies(sources.Resolve(m[1], fileName))) {
            static const std::regex& ret = Re(R"(\breturn\s+([^;]*);)");
            for (auto it = std::sregex_iterator(g.body.begin(), g.body.end(), ret); it != std::sregex_iterator(); ++it) {
                // What it returns, its parameters written as the call gives
                // them (`ByScheme(1484, 1485)` returns one of the two).
                std::string returned = (*it)[1];
                bool given = false;
                for (size_t k = 0; k < g.parameters.size() && k < args.size(); ++k) {
                    if (g.parameters[k].empty()) continue;
                    const std::string before = returned;
                    returned = std::regex_replace(returned, Re(R"(\b)" + g.parameters[k] + R"(\b)"), "(" + Trim(args[k]) + ")");
                    given = given || returned != before;
                }
                add(given ? IdsOf(returned, body, fileName, sources, depth + 1)
                          : IdsOf(returned, g.body, g.file, sources, depth + 1));
            }
        }
        return ids;
    }
    if (std::regex_match(v, Re(R"([A-Za-z_]\w*)"))) {
        std::smatch d;
        if (std::regex_search(body, d, Re(R"(\b)" + v + R"(\s*=\s*([^;=][^;]*);)")) ||
            std::regex_search(file, d, Re(R"(\b)" + v + R"(\s*=\s*(\d+)\s*[,;])")))
            add(IdsOf(d[1], body, fileName, sources, depth + 1));
    }
    return ids;
}

// The functions that hand one of their parameters on, in the place a
// function of `seeds` takes it (`MakeText(out, id)`'s id), by name with the
// parameter's place: the seeds and every function that passes its own
// parameter there, followed to a fixed point.
std::map<std::string, size_t> HandingOn(const Sources& sources, std::map<std::string, size_t> seeds) {
    for (bool grown = true; grown;) {
        grown = false;
        for (const std::string& key : sources.Keys())
            for (const Function& f : sources.Bodies(key)) {
                if (seeds.count(f.name) != 0 || f.parameters.empty()) continue;
                for (const auto& [callee, place] : std::map<std::string, size_t>(seeds)) {
                    if (f.body.find(callee) == std::string::npos) continue;
                    const std::regex& call = Re(R"((^|[^\w.>])()" + callee + R"()\s*\()");
                    for (auto it = std::sregex_iterator(f.body.begin(), f.body.end(), call); it != std::sregex_iterator(); ++it) {
                        const std::vector<std::string> a =
                            Arguments(f.body, static_cast<size_t>(it->position() + it->length()) - 1);
                        if (place >= a.size()) continue;
                        // The parameter itself, or a value read from it
                        // (`room.value().GetRoom()`).
                        const std::string given = Trim(a[place]);
                        const auto p = std::find_if(f.parameters.begin(), f.parameters.end(), [&](const std::string& n) {
                            return !n.empty() && given.compare(0, n.size(), n) == 0 &&
                                   (given.size() == n.size() || given[n.size()] == '.' ||
                                    given.compare(n.size(), 2, "->") == 0);
                        });
                        if (p == f.parameters.end()) continue;
                        seeds[f.name] = static_cast<size_t>(p - f.parameters.begin());
                        grown = true;
                        break;
                    }
                    if (seeds.count(f.name) != 0) break;
                }
            }
    }
    return seeds;
}

// The rooms of a creation-code line's list ("20, 22, 36-38").
std::vector<int> RoomList(const std::string& list) {
    std::vector<int> rooms;
    static const std::regex& item = Re(R"((\d+)(?:\s*-\s*(\d+))?)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator(); ++it) {
        const int low = std::stoi((*it)[1]);
        const int high = (*it)[2].matched ? std::stoi((*it)[2]) : low;
        for (int r = low; r <= high && r - low < 1000; ++r) rooms.push_back(r);
    }
    return rooms;
}


// The sprites `text` (of function `f`, or its reading for a caller's
// struct) hands an instance it made anew, `name` of `object`, only on a
// test: set directly under a condition that is more than the instance's
// presence, or by a function it hands the instance to that sets it so (the
// press finish's `PlayerSprite204(self, player)`: the weapon the move shows
// handed back). The instance shows the pack's sprite on every other path, so
// the pack's record is none of those: a need of its own kind, or none where
// nothing is handed so.
std::optional<Need> NewSprite(const Sources& sources, const std::string& text, const Function& f, const std::string& name,
                              int object, const std::string& caller) {
    std::set<int> handed;
    std::string how;
    auto setsOnATest = [&](const std::string& body, const std::string& holder, const std::string& file, bool tested) {
        const std::regex& set = Re(R"(\bSet\(\s*)" + SpriteOf(holder) + R"(\s*,)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), set); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position());
            const std::vector<std::string> a = Arguments(body, body.find('(', at));
            if (a.size() != 2 || !(tested || OnATest(body, at))) continue;
            const std::set<int> s = ConstantsOrRows(a[1], body, sources.FileText(file), SpriteConstants);
            if (s.empty()) continue;
            handed.insert(s.begin(), s.end());
            if (how.empty()) how = OneLine("Set(" + Trim(a[0]) + ", " + Trim(a[1]) + ")");
        }
    };
    setsOnATest(text, name, f.file, false);
    static const std::regex& call = Re(R"((^|[^\w.>:])(\w+)\s*\()");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string callee = (*it)[2];
        if (callee == "Set" || callee == "Var" || callee == "if" || callee == "for" || callee == "while") continue;
        const size_t at = static_cast<size_t>(it->position(2));
        const std::vector<std::string> a = Arguments(text, text.find('(', at));
        const auto place = std::find_if(a.begin(), a.end(), [&](const std::string& x) { return Trim(x) == name; });
        if (place == a.end()) continue;
        const size_t k = static_cast<size_t>(place - a.begin());
        for (const Function& g : sources.Bodies(sources.Resolve(callee, f.file)))
            if (k < g.parameters.size() && !g.parameters[k].empty())
                setsOnATest(g.body, g.parameters[k], g.file, OnATest(text, at));
    }
    if (handed.empty()) return std::nullopt;
    Need n{NeedKind::NewSprite, object, -1, 0, false,
           f.name + " (" + name + ")" + (caller.empty() ? "" : " for " + caller) + ": made anew, handed " + how +
               " only on a test",
           {}};
    n.oneOf = handed;
    return n;
}

struct Fact {
    enum class Kind { Frames, Data, SpriteSet, DrawsOwn, Parameter, Shown, Gate, VarFrame, VarWrite } kind;
    int frames = 0;         // Frames: the count needed; Parameter: the index of the parameter written or compared
    std::set<int> sprites;  // Frames: those the use is for (empty: those shown); SpriteSet: those set
    bool drawn = false;     // Frames: a sprite drawn by name, not the instance's
    size_t at = 0;
    std::string text;
    std::set<int> except;   // Frames: those shown that an early return leaves out
    // Frames, DrawsOwn, Shown: no sprite test and no sure sprite set before
    // the use on its path (what the instance had when the function began
    // still shows), and the use in a phase entered without a sprite set.
    bool unset = false, phaseUnset = false;
    // Frames, DrawsOwn, Shown: the instance shows the pack's sprite here.
    bool pack = false;
    // SpriteSet: the sprites a test around the set (or an early return
    // before it) asks the instance to show (empty: any); Gate: those the
    // function's work goes on from.
    std::set<int> guard = {};
    // VarFrame, VarWrite: the instance's variable a frame is set to or
    // compared with, and written; VarWrite: the frames its value needs (-1:
    // a value the scan cannot bound); VarFrame: a frame set, not compared.
    int variable = -1, bound = -1;
    bool assign = false;
    int ownMultiple = 0;    // Frames of a sprite drawn by name at the instance's own frame: its multiple
    bool stamp = false;     // DrawsOwn: drawn onto a surface, in whatever handler runs it
};

struct CallSite {
    std::string callee;
    std::set<int> guard;
    std::vector<std::optional<int>> arguments;  // the frames each argument would need, where the scan can tell
    bool afterSet = false;  // a sprite set surely before the call on its path
    std::set<int> except = {};  // the sprites an early return before the call leaves out
};

struct Reading {
    std::vector<Fact> facts;
    std::vector<CallSite> calls;  // calls that hand the name on as their self
};

bool SetsSpriteFromParameter(const Function& f) {
    if (f.self.empty()) return false;
    const std::regex& set = Re(R"(\bSet\(\s*)" + SpriteOf(f.self) + R"(\s*,\s*([^;]*)\);)");
    for (auto it = std::sregex_iterator(f.body.begin(), f.body.end(), set); it != std::sregex_iterator(); ++it)
        if (SpriteConstants((*it)[1]).empty()) return true;
    return false;
}

class Reader {
public:
    explicit Reader(const Sources& sources) : sources_(sources) {
        for (const std::string& key : sources.Keys())
            for (const Function& f : sources.Bodies(key)) {
                if (SetsSpriteFromParameter(f)) spriteSetters_.insert(key);
                if (WritesFrameFromParameter(f)) parametric_.insert(key);
            }
        static const std::regex& advance = Re(R"(\b(?:AddReal|AddInt|Add)\(\s*Var\(\s*\w+\s*,\s*(\d+)\s*\))");
        for (const std::string& key : sources.Keys())
            for (const Function& f : sources.Bodies(key))
                for (auto it = std::sregex_iterator(f.body.begin(), f.body.end(), advance); it != std::sregex_iterator(); ++it)
                    advanced_.insert(std::stoi((*it)[1]));
        FindDrawers();
    }

    // What `text` (of a function of `file`) does with the instance `name`.
    Reading Read(const std::string& original, const std::string& name, const std::string& file, bool ownArray,
                 const std::vector<std::string>& parameters = {}) const {
        Reading r;
        if (name.empty()) return r;
        const std::string text = WithFileSlots(Unwrapped(original, name), sources_.FileText(file));
        parameters_ = &parameters;
        ReadSprites(text, name, file, r);
        for (Fact& f : r.facts)
            if (f.kind == Fact::Kind::SpriteSet) f.guard = GuardAt(text, f.at, name).only;
        ReadFrames(text, name, file, r);
        ReadDraws(text, name, file, r);
        ReadRows(text, name, ownArray, r);
        ReadCalls(text, name, file, r);
        ReadGates(text, name, r);
        ReadVariables(text, name, file, r);
        parameters_ = nullptr;
        return r;
    }

    // A function's reading for its own self, kept.
    const Reading& Own(const std::string& key) const {
        auto found = own_.find(key);
        if (found != own_.end()) return found->second;
        Reading all;
        for (const Function& f : sources_.Bodies(key)) {
            Reading r = Read(f.body, f.self, f.file, true, f.parameters);
            for (Fact& fact : r.facts) fact.text = f.name + ": " + fact.text;
            all.facts.insert(all.facts.end(), r.facts.begin(), r.facts.end());
            all.calls.insert(all.calls.end(), r.calls.begin(), r.calls.end());
        }
        return own_.emplace(key, std::move(all)).first->second;
    }

private:
    void AddFrames(Reading& r, const std::string& body, size_t at, const std::string& name, int frames,
                   const std::string& text) const {
        // The nearer of a sprite test around the use and a sprite set
        // before it names the sprite, else the phase it is in.
        const Guard g = GuardAt(body, at, name);
        Fact f{Fact::Kind::Frames, frames, g.only, false, at, OneLine(text), g.except};
        f.guard = g.only;
        const std::optional<SetSprites> set = SetBefore(r, body, at);
        if (set && (f.sprites.empty() || set->at > g.at)) f.sprites = set->sprites;
        MarkUnset(f, r, body, at, name, g);
        if (f.sprites.empty()) f.sprites = PhaseSprites(r, body, at, name);
        // (Where the use is for every sprite shown, those set are among them.)
        if (!f.sprites.empty()) {
            const std::set<int> more = SetInClosedBlocks(r, body, std::max(set ? set->at : 0, g.at), at);
            f.sprites.insert(more.begin(), more.end());
        }
        r.facts.push_back(f);
    }

    // Whether a use may still show what the instance had when the function
    // began (no sprite test around it and no sure sprite set before it), and
    // whether it is in a phase some entry of which sets no sprite before it.
    static void MarkUnset(Fact& f, const Reading& r, const std::string& body, size_t at, const std::string& name,
                          const Guard& g) {
        const std::optional<SetSprites> set = SetBefore(r, body, at);
        f.unset = g.only.empty() && !(set && set->sure) && !BothBranchesSet(r, body, at);
        bool unsetEntry = false;
        PhaseSprites(r, body, at, name, &unsetEntry);
        f.phaseUnset = f.unset && unsetEntry;
    }

    // The sprites of the phase a use is in: a block entered while a variable
    // of the name holds a number (`EqInt(Var(n, K), V)`, innermost first)
    // shows the sprites set where that number is stored. `unsetEntry`: some
    // store of the phase's number has no sure sprite set before it.
    static std::set<int> PhaseSprites(const Reading& r, const std::string& body, size_t at, const std::string& name,
                                      bool* unsetEntry = nullptr) {
        const std::regex& phase = Re(R"((!\s*)?\bEqInt\(\s*Var\(\s*)" + name + R"(\s*,\s*(\w+)\s*\)\s*,\s*(-?\d+)\s*\))");
        for (const std::string& condition : EnclosingConditions(body, at)) {
            std::set<int> sprites;
            bool entered = false, unset = false;
            for (auto it = std::sregex_iterator(condition.begin(), condition.end(), phase); it != std::sregex_iterator();
                 ++it) {
                if ((*it)[1].matched) continue;
                const std::regex& stored = Re(R"(\bSetInt\(\s*Var\(\s*)" + name + R"(\s*,\s*)" + (*it)[2].str() +
                                              R"(\s*\)\s*,\s*)" + (*it)[3].str() + R"(\s*\))");
                for (auto q = std::sregex_iterator(body.begin(), body.end(), stored); q != std::sregex_iterator(); ++q) {
                    entered = true;
                    const std::optional<SetSprites> set = SetBefore(r, body, static_cast<size_t>(q->position()));
                    if (set) sprites.insert(set->sprites.begin(), set->sprites.end());
                    if (!(set && set->sure)) unset = true;
                }
            }
            if (entered && unsetEntry != nullptr) *unsetEntry = unset;
            if (!sprites.empty() || (entered && unsetEntry != nullptr)) return sprites;
        }
        return {};
    }

    // The sprites set on the name before `at`: those of the latest set in a
    // block that still encloses it and, where that set ran only on a
    // condition (the statement of an `if` or an `else` without braces), of
    // the sets before it back to one that did not; `at` of the latest.
    struct SetSprites {
        size_t at = 0;
        std::set<int> sprites;
        bool sure = false;  // the sets reach back to one that runs on no condition
    };
    static std::optional<SetSprites> SetBefore(const Reading& r, const std::string& body, size_t at) {
        static const std::regex& conditional = Re(R"(\b(?:if|else)\b)");
        std::vector<const Fact*> before;
        for (const Fact& f : r.facts)
            if (f.kind == Fact::Kind::SpriteSet && f.at < at && !f.sprites.empty() && ClosedAt(body, f.at, at) == 0)
                before.push_back(&f);
        std::sort(before.begin(), before.end(), [](const Fact* a, const Fact* b) { return a->at > b->at; });
        if (before.empty()) return std::nullopt;
        SetSprites out{before.front()->at, {}};
        for (const Fact* f : before) {
            out.sprites.insert(f->sprites.begin(), f->sprites.end());
            size_t statement = f->at;
            while (statement > 0 && body[statement - 1] != ';' && body[statement - 1] != '{' && body[statement - 1] != '}')
                --statement;
            if (!std::regex_search(body.substr(statement, f->at - statement), conditional)) {
                out.sure = true;
                break;
            }
        }
        return out;
    }

    // Whether an `if { ... } else { ... }` closed before `at`, in the block
    // that encloses it, sets a sprite on both of its branches.
    static bool BothBranchesSet(const Reading& r, const std::string& body, size_t at) {
        static const std::regex& orElse = Re(R"(^\s*else\s*\{)");
        auto blockEnd = [&](size_t from) {  // the "}" that closes the block holding `from`
            for (int depth = 0; from < body.size(); ++from) {
                if (body[from] == '{') ++depth;
                if (body[from] == '}' && depth-- == 0) return from;
            }
            return std::string::npos;
        };
        auto setIn = [&](size_t begin, size_t end) {
            for (const Fact& f : r.facts)
                if (f.kind == Fact::Kind::SpriteSet && !f.sprites.empty() && f.at > begin && f.at < end &&
                    ClosedAt(body, f.at, end) == 0)
                    return true;
            return false;
        };
        for (const Fact& f : r.facts) {
            if (f.kind != Fact::Kind::SpriteSet || f.sprites.empty() || f.at >= at) continue;
            const size_t thenEnd = blockEnd(f.at);
            if (thenEnd == std::string::npos || thenEnd >= at || ClosedAt(body, f.at, thenEnd) != 0) continue;
            std::smatch m;
            const std::string after = body.substr(thenEnd + 1, 32);
            if (!std::regex_search(after, m, orElse)) continue;
            const size_t elseOpen = thenEnd + 1 + static_cast<size_t>(m.length()) - 1;
            const size_t elseEnd = blockEnd(elseOpen + 1);
            if (elseEnd == std::string::npos || elseEnd >= at || ClosedAt(body, elseEnd + 1, at) != 0) continue;
            if (setIn(elseOpen, elseEnd)) return true;
        }
        return false;
    }

    // The sprites set between `from` and `at` in blocks closed before `at`
    // that do not return after the set: an `if` that may have changed the
    // sprite before the use.
    static std::set<int> SetInClosedBlocks(const Reading& r, const std::string& body, size_t from, size_t at) {
        static const std::regex& returns = Re(R"(\breturn\b)");
        std::set<int> sprites;
        for (const Fact& f : r.facts) {
            if (f.kind != Fact::Kind::SpriteSet || f.at < from || f.at >= at) continue;
            const size_t closed = ClosedAt(body, f.at, at);
            if (closed != 0 && !std::regex_search(body.substr(f.at, closed - f.at), returns))
                sprites.insert(f.sprites.begin(), f.sprites.end());
        }
        return sprites;
    }

    // Where the outermost block that holds `from` and closes before `at`
    // closes, or 0 when every block that holds it still encloses `at`.
    static size_t ClosedAt(const std::string& body, size_t from, size_t at) {
        int depth = 0, lowest = 0;
        size_t closed = 0;
        for (size_t k = from; k < at; ++k) {
            depth += body[k] == '{' ? 1 : body[k] == '}' ? -1 : 0;
            if (depth < lowest) {
                lowest = depth;
                closed = k;
            }
        }
        return closed;
    }

    void ReadFrames(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        // The frame's own references, and local references bound to it.
        std::vector<std::string> refs{FrameOf(name)};
        const std::regex& alias = Re(FrameAlias(name));
        for (auto it = std::sregex_iterator(body.begin(), body.end(), alias); it != std::sregex_iterator(); ++it)
            refs.push_back(R"(\b)" + (*it)[1].str() + R"(\b)");
        static const std::regex& compare = Re(R"(^(?:vrt::)?(?:(?:Eq|Lt|Gt|Ge|Le|Ne)(?:Int|Real)|Less|Greater|LessEqual|GreaterEqual)$)");
        static const std::regex& assign = Re(R"(^(?:Set|SetInt|SetReal)$)");
        static const std::regex& advance = Re(R"(^(?:AddReal|AddInt|Add)$)");
        static const std::regex readNumber(
            R"(^\s*\.To(?:Real|Int)\(\)\s*(<=|>=|<|>|==|!=)\s*(\d+(?:\.\d+)?))");
        for (const std::string& ref : refs) {
            const std::regex& use = Re(ref);
            for (auto it = std::sregex_iterator(body.begin(), body.end(), use); it != std::sregex_iterator(); ++it) {
                const size_t at = static_cast<size_t>(it->position());
                const size_t end = at + static_cast<size_t>(it->length());
                const auto [call, open] = EnclosingCall(body, at);
                const std::string rest = body.substr(end, 64);
                std::smatch m;
                if (std::regex_search(rest, m, readNumber)) {
                    AddFrames(r, body, at, name, FramesAbove(std::stod(m[2])), it->str() + m[0].str());
                    continue;
                }
                if (open == std::string::npos) continue;
                const std::vector<std::string> args = Arguments(body, open);
                if (args.size() < 2 || Trim(args[0]).size() != static_cast<size_t>(it->length()) ||
                    body.compare(open + 1, args[0].size(), args[0]) != 0)
                    continue;
                const std::string text = call + "(" + Trim(args[0]) + ", " + Trim(args[1]) + ")";
                const std::string plain = call.substr(call.rfind(':') == std::string::npos ? 0 : call.rfind(':') + 1);
                const int parameter = ParameterIndex(args[1]);
                if ((std::regex_match(call, compare) || std::regex_match(plain, assign)) && parameter >= 0) {
                    AddMarked(r, {Fact::Kind::Parameter, parameter, GuardAt(body, at, name).only, false, at, OneLine(text), {}},
                              body, name);
                } else if (std::regex_match(call, compare)) {
                    const std::optional<int> n = ValueFrames(args[1], body, sources_.FileText(file));
                    if (n) AddFrames(r, body, at, name, *n, text);
                    else AddVariableFrames(r, body, at, name, args[1], text, false);
                } else if (std::regex_match(plain, assign)) {
                    const std::optional<int> n = ValueFrames(args[1], body, sources_.FileText(file));
                    if (n) AddFrames(r, body, at, name, *n, text);
                    else if (file.find("Templates.h") == std::string::npos &&  // the rows give the templates' values
                             !AddVariableFrames(r, body, at, name, args[1], text, true))
                        r.facts.push_back({Fact::Kind::Data, 0, {}, false, at, OneLine(text), {}});
                } else if (std::regex_match(plain, advance)) {
                    AddFrames(r, body, at, name, 2, text);
                }
            }
        }
        // Numbers read from the frame, compared afterwards.
        const std::regex& copy = Re(R"(\b(?:const\s+)?(?:double|int32_t|int|auto)\s+(\w+)\s*=\s*[^;]*?)" + FrameOf(name) +
                              R"([^;]*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), copy); it != std::sregex_iterator(); ++it) {
            const std::string local = (*it)[1];
            const std::regex& after = Re(R"(\b)" + local + R"(\s*(<=|>=|<|>|==|!=)\s*(\d+(?:\.\d+)?)|(\d+(?:\.\d+)?)\s*(<=|>=|<|>|==)\s*)" +
                                   local + R"(\b)");
            for (auto c = std::sregex_iterator(body.begin(), body.end(), after); c != std::sregex_iterator(); ++c) {
                const std::string k = (*c)[2].matched ? (*c)[2].str() : (*c)[3].str();
                AddFrames(r, body, static_cast<size_t>(c->position()), name, FramesAbove(std::stod(k)), c->str());
            }
        }
        // A frame count read: a sprite played by its count.
        const std::regex& count = Re(R"(\bBuiltin_sprite_get_number\(\s*)" + SpriteOf(name));
        for (auto it = std::sregex_iterator(body.begin(), body.end(), count); it != std::sregex_iterator(); ++it)
            AddFrames(r, body, static_cast<size_t>(it->position()), name, 2, "sprite_get_number(" + name + ".sprite)");
    }

    // The sprites a value names: its constants, else those of the locals it
    // is made of (a name, an array, a choice among handles), two deep.
    static std::set<int> SpritesOf(const std::string& value, const std::string& body, int depth,
                                   const std::string& file = std::string()) {
        std::set<int> sprites = ConstantsOrRows(value, body, file, SpriteConstants);
        if (!sprites.empty() || depth > 1) return sprites;
        // An element of a variable that holds sprites (`Element(Var(self,
        // kSprites), page)`): those its elements are set to.
        std::smatch element;
        if (std::regex_search(value, element, Re(R"(^\s*Element\(\s*Var\(\s*\w+\s*,\s*(\w+)\s*\)\s*,)"))) {
            const auto held = ElementSprites().find(SlotNumber(element[1], file));
            if (held != ElementSprites().end()) return held->second;
        }
        static const std::regex& word = Re(R"(\b([A-Za-z_]\w*)\b)");
        for (auto w = std::sregex_iterator(value.begin(), value.end(), word); w != std::sregex_iterator(); ++w) {
            const std::regex& definition = Re(R"(\b)" + (*w)[1].str() + R"(\b(?:\[\w*\])?\s*=\s*([^;]*);)");
            std::smatch d;
            if (!std::regex_search(body, d, definition)) continue;
            const std::set<int> s = SpritesOf(d[1], body, depth + 1, file);
            sprites.insert(s.begin(), s.end());
        }
        return sprites;
    }

    void ReadSprites(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        // The sprite's variable, or a local reference bound to it.
        std::string sprite = SpriteOf(name);
        const std::regex& bound = Re(R"(\b(?:ScriptValueInterface&|Tmp)\s+(\w+)\s*=\s*)" + SpriteOf(name) + R"(\s*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), bound); it != std::sregex_iterator(); ++it)
            sprite = "(?:" + sprite + R"(|\b)" + (*it)[1].str() + R"(\b))";
        const std::regex& set = Re(R"(\bSet\(\s*)" + sprite + R"(\s*,)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), set); it != std::sregex_iterator(); ++it) {
            const size_t open = body.find('(', static_cast<size_t>(it->position()));
            const std::vector<std::string> args = Arguments(body, open);
            if (args.size() < 2) continue;
            const std::set<int> sprites = SpritesOf(args[1], body, 0, sources_.FileText(file));
            r.facts.push_back({Fact::Kind::SpriteSet, 0, sprites, false, static_cast<size_t>(it->position()),
                               OneLine("Set(" + Trim(args[0]) + ", " + Trim(args[1]) + ")"), {}});
        }
        // Helpers that set their self's sprite from what they are given.
        const std::regex& call = Re(R"((^|[^\w.>:])(\w+)\s*\(\s*)" + name + R"(\s*[,)])");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string key = sources_.Resolve((*it)[2], file);
            if (key.empty() || spriteSetters_.count(key) == 0) continue;
            const size_t open = body.find('(', static_cast<size_t>(it->position(2)));
            const std::string args = Bracketed(body, open + 1);
            const std::set<int> sprites = SpriteConstants(args);
            if (!sprites.empty())
                r.facts.push_back({Fact::Kind::SpriteSet, 0, sprites, false, static_cast<size_t>(it->position(2)),
                                   OneLine((*it)[2].str() + "(" + args), {}});
        }
        // Its own sprite drawn.
        std::vector<std::string> refs{SpriteOf(name)};
        const std::regex& alias = Re(R"(\b(?:ScriptValueInterface&|Tmp)\s+(\w+)\s*=\s*)" + SpriteOf(name) + R"(\s*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), alias); it != std::sregex_iterator(); ++it)
            refs.push_back(R"(\b)" + (*it)[1].str() + R"(\b(?!\s*=))");
        // (Its sprite's handle taken into a local: `const vrt::SpriteHandle*
        // sprite = Var(n, sprite_index).ToSpriteHandle();`.)
        const std::regex& handle = Re(R"(\bconst\s+(?:vrt::)?SpriteHandle\s*\*\s*(\w+)\s*=\s*)" + SpriteOf(name) +
                                      R"(\s*\.\s*ToSpriteHandle\(\)\s*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), handle); it != std::sregex_iterator(); ++it)
            refs.push_back(R"(\b)" + (*it)[1].str() + R"(\b(?!\s*=))");
        // A draw onto a surface (a stamp) shows the sprite whatever handler
        // runs it.
        static const std::regex& onSurface = Re(R"(\bBuiltin_surface_set_target\s*\()");
        const bool stamps = std::regex_search(body, onSurface);
        static const std::regex& drawCall = Re(R"((?:[Dd]raw|Pass|Pair|Stamp|Layer))");
        for (const std::string& ref : refs) {
            const std::regex& use = Re(ref);
            for (auto it = std::sregex_iterator(body.begin(), body.end(), use); it != std::sregex_iterator(); ++it) {
                const std::string call = EnclosingCall(body, static_cast<size_t>(it->position())).first;
                if (std::regex_search(call, drawCall)) {
                    Fact f{Fact::Kind::DrawsOwn, 0, {}, false, static_cast<size_t>(it->position()),
                           OneLine(call + "(" + it->str() + ", ...)"), {}};
                    f.stamp = stamps;
                    AddMarked(r, std::move(f), body, name);
                }
            }
        }
        static const std::regex& drawSelf = Re(R"(\b(?:DrawSelfWithShadow|Builtin_draw_self)\s*\()");
        if (name == "self")
            for (auto it = std::sregex_iterator(body.begin(), body.end(), drawSelf); it != std::sregex_iterator(); ++it)
                AddMarked(r, {Fact::Kind::DrawsOwn, 0, {}, false, static_cast<size_t>(it->position()),
                              OneLine(it->str() + "...)"), {}},
                          body, name);
        // The instance made visible.
        const std::regex& visible = Re(R"(\bSetInt\(\s*Var\(\s*)" + name + R"(\s*,\s*(?:vrt::kVarVisible|34)\s*\)\s*,\s*1\s*\))");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), visible); it != std::sregex_iterator(); ++it)
            AddMarked(r, {Fact::Kind::Shown, 0, {}, false, static_cast<size_t>(it->position()), OneLine(it->str()), {}},
                      body, name);
    }

    // A frame set to, or compared with, a variable of the instance's own
    // (`Var(n, K)`): the census bounds it by what the object's code writes
    // there (`VarWrite`), or takes a set as data.
    bool AddVariableFrames(Reading& r, const std::string& body, size_t at, const std::string& name,
                           const std::string& value, const std::string& text, bool assign) const {
        std::smatch m;
        const std::string v = Trim(value);
        if (!std::regex_match(v, m, Re(R"(^Var\(\s*)" + name + R"(\s*,\s*(\d+)\s*\)$)"))) return false;
        const int variable = std::stoi(m[1]);
        if (variable == 7 || variable == 28) return false;
        AddFrames(r, body, at, name, 0, text);
        r.facts.back().kind = Fact::Kind::VarFrame;
        r.facts.back().variable = variable;
        r.facts.back().assign = assign;
        return true;
    }

    // What the instance's numbered variables are written with: a set of a
    // value the scan bounds, or (-1) anything else that may write one (a
    // set of another value, a call given it first that is no comparison or
    // arithmetic, a local reference bound to it).
    void ReadVariables(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        static const std::regex& reads = Re(
            R"(^(?:vrt::)?(?:(?:Eq|Ne|Lt|Le|Gt|Ge)\w*|Equal|NotEqual|Less|Greater|LessEqual|GreaterEqual|Plus\w*|Minus\w*|Times\w*|Over\w*|Box|Truth)$)");
        static const std::regex& sets = Re(R"(^(?:vrt::)?(?:Set|SetInt|SetReal)$)");
        const std::regex& written = Re(R"(\b((?:vrt::)?\w+)\s*\(\s*Var\(\s*)" + name + R"(\s*,\s*(\d+)\s*\)\s*,)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), written); it != std::sregex_iterator(); ++it) {
            const std::string call = (*it)[1];
            if (std::regex_match(call, reads)) continue;
            int bound = -1;
            if (std::regex_match(call, sets)) {
                const std::vector<std::string> args = Arguments(body, body.find('(', static_cast<size_t>(it->position())));
                const std::optional<int> n =
                    args.size() == 2 ? ValueFrames(args[1], body, sources_.FileText(file)) : std::nullopt;
                if (n) bound = *n;
            }
            Fact f{Fact::Kind::VarWrite, 0, {}, false, static_cast<size_t>(it->position()), OneLine(it->str()), {}};
            f.variable = std::stoi((*it)[2]);
            f.bound = bound;
            r.facts.push_back(f);
        }
        const std::regex& bound = Re(R"(\b(?:ScriptValueInterface&|Tmp)\s+\w+\s*=\s*Var\(\s*)" + name +
                                     R"(\s*,\s*(\d+)\s*\)\s*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), bound); it != std::sregex_iterator(); ++it) {
            Fact f{Fact::Kind::VarWrite, 0, {}, false, static_cast<size_t>(it->position()), OneLine(it->str()), {}};
            f.variable = std::stoi((*it)[1]);
            r.facts.push_back(f);
        }
    }

    // The tests of the instance's own sprite that the function's work waits
    // for: an `if` whose every alternative tests it (`Shows(n, Sprite<N>())`,
    // `ShowsAnyOf`, `SpriteIn<...>`), the sprites it names; and an early
    // return taken unless it shows one (`if (!Shows(n, Sprite<N>())) return;`,
    // or a block that ends in a return), those it names.
    static void ReadGates(const std::string& body, const std::string& name, Reading& r) {
        static const std::regex& branch = Re(R"(\bif\s*\()");
        static const std::regex& returns = Re(R"(^\s*return\b)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), branch); it != std::sregex_iterator(); ++it) {
            const size_t open = static_cast<size_t>(it->position() + it->length());
            const std::string bracketed = Bracketed(body, open);
            if (bracketed.empty() || bracketed.back() != ')') continue;
            const std::string condition = bracketed.substr(0, bracketed.size() - 1);
            if (TestsIn(condition, name).positive.empty() && TestsIn(condition, name).negated.empty()) continue;
            // (A lambda's test is the lambda's, not the function's.)
            const std::vector<std::string> headers = EnclosingConditions(body, static_cast<size_t>(it->position()));
            if (std::any_of(std::next(headers.begin()), headers.end(), [](const std::string& h) {
                    return std::regex_search(h, Re(R"(\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:]+\s*)?$)"));
                }))
                continue;
            const size_t after = open + bracketed.size();
            bool early = std::regex_search(body.substr(after, 16), returns);
            size_t brace = after;
            while (brace < body.size() && std::isspace(static_cast<unsigned char>(body[brace]))) ++brace;
            if (!early && brace < body.size() && body[brace] == '{') {
                size_t close = brace + 1;
                for (int depth = 0; close < body.size(); ++close) {
                    if (body[close] == '{') ++depth;
                    if (body[close] == '}' && depth-- == 0) break;
                }
                early = close < body.size() && ClosedBlockEnd(body, brace, close) == " return;";
            }
            std::set<int> from;
            if (early) {
                // The rest goes on only where one alternative is false: one
                // whose every part is a negated test.
                for (const std::string& either : TopLevelParts(condition, "||")) {
                    std::set<int> negated;
                    bool all = true;
                    for (const std::string& part : TopLevelParts(either, "&&")) {
                        const SpriteTests t = TestsIn(part, name);
                        all = all && Trim(part).rfind('!', 0) == 0 && !t.negated.empty() && t.positive.empty();
                        negated.insert(t.negated.begin(), t.negated.end());
                    }
                    if (all) {
                        from = negated;
                        break;
                    }
                }
            } else {
                for (const std::string& either : TopLevelParts(condition, "||")) {
                    const SpriteTests t = TestsIn(either, name);
                    if (t.positive.empty()) {
                        from.clear();
                        break;
                    }
                    from.insert(t.positive.begin(), t.positive.end());
                }
            }
            if (from.empty()) continue;
            // (A branch that turns the instance to another sprite is the
            // change of its sprite, not work that waits for one.)
            if (!early) {
                const size_t end = brace < body.size() && body[brace] == '{' ? body.find('}', brace) : body.find(';', after);
                const std::string guarded = body.substr(after, end == std::string::npos ? std::string::npos : end - after);
                if (std::regex_search(guarded, Re(R"(\bSet\(\s*)" + SpriteOf(name) + R"(\s*,)"))) continue;
            }
            r.facts.push_back({Fact::Kind::Gate, 0, from, false, static_cast<size_t>(it->position()),
                               OneLine("if (" + condition + ")" + (early ? " return" : "")), {}});
        }
    }

    // ------------------------------------------------------------ draws

    // A sprite drawn and the frame it is drawn at: the two arguments of a
    // draw call (a call named for drawing, or a function of the sources that
    // hands two of its parameters on to one as its sprite and frame) that
    // stand one after the other.
    struct DrawnSprite {
        enum class Kind { None, Own, Named, Parameter } kind = Kind::None;
        std::set<int> sprites;  // Named
        int parameter = -1;     // Parameter
    };
    struct DrawnFrame {
        enum class Kind { None, Fixed, Own, Counter } kind = Kind::None;
        int frames = 0;  // Fixed, Counter: the frames it needs; Own: the multiple of the instance's frame
    };

    bool IsDrawCall(const std::string& callee, const std::string& file) const {
        static const std::regex& named = Re(R"((?:[Dd]raw|Pass|Pair|Stamp|Layer))");
        if (std::regex_search(callee, named)) return true;
        const std::string key = sources_.Resolve(callee, file);
        return !key.empty() && drawWrappers_.count(key) != 0;
    }

    DrawnSprite SpriteArgument(const std::string& argument, const std::string& name, const std::string& body,
                               const std::vector<std::string>& parameters) const {
        static const std::regex& handle =
            Re(R"(^(?:&\s*static_cast<[^>]*>\(\s*)?\*?\s*(\w+|Sprite<\d+>\(\))(?:\.value\(\))?\s*\)?$)");
        const std::string a = Trim(argument);
        DrawnSprite out;
        if (!name.empty() && std::regex_match(a, Re(SpriteOf(name)))) {
            out.kind = DrawnSprite::Kind::Own;
            return out;
        }
        std::smatch m;
        if (!std::regex_match(a, m, handle)) return out;
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] == m[1] && parameters[i] != name) {
                out.kind = DrawnSprite::Kind::Parameter;
                out.parameter = static_cast<int>(i);
                return out;
            }
        // (A local chosen by a test, `c ? &legs : nullptr`: the sprites of
        // its choices, not of its test.)
        std::string value = m[1];
        std::smatch chosen;
        if (std::regex_match(value, Re(R"(\w+)")) &&
            std::regex_search(body, chosen, Re(R"(\b)" + value + R"(\s*=\s*[^;?]*\?([^;]*);)")))
            value = chosen[1];
        out.sprites = SpritesOf(value, body, 0);
        if (!out.sprites.empty()) out.kind = DrawnSprite::Kind::Named;
        return out;
    }

    DrawnFrame FrameArgument(const std::string& argument, const std::string& name, const std::string& body,
                             const std::string& file) const {
        DrawnFrame out;
        std::string a = Trim(argument);
        if (name.empty()) return out;
        // A helper of one parameter that returns an expression of it
        // (`OwnFrame(self)`, `TwiceFrame(self)`), read as that expression.
        std::smatch m;
        if (std::regex_match(a, m, Re(R"(^(?:\w+::)*(\w+)\(\s*)" + name + R"(\s*\)$)"))) {
            for (const Function& f : sources_.Bodies(sources_.Resolve(m[1], file))) {
                std::smatch e;
                if (f.parameters.size() != 1 || !std::regex_match(f.body, e, Re(R"(^\s*return\s+([^;]*);\s*$)"))) continue;
                a = std::regex_replace(e[1].str(), Re(R"(\b)" + f.parameters[0] + R"(\b)"), name);
                break;
            }
        }
        const std::string own =
            "(?:" + FrameOf(name) + R"(|\bRealVar\(\s*)" + name + R"(\s*,\s*)" + kFrameSlot + R"(\s*\)))";
        if (std::regex_search(a, Re(own))) {
            out.kind = DrawnFrame::Kind::Own;
            out.frames = 1;
            if (std::regex_search(a, m, Re(R"((?:^|[^\w.])(\d+)\s*\*|\*\s*(\d+)\b)")))
                out.frames = std::stoi(m[1].matched ? m[1].str() : m[2].str());
            return out;
        }
        // Another variable of the instance that the code advances by hand (a
        // walk counter): an animation.
        if (std::regex_match(a, m, Re(R"(^(?:[\w:]+\()*\s*Var\(\s*)" + name + R"(\s*,\s*(\d+)\s*\)(?:\.ToReal\(\))?\s*\)*$)")) &&
            advanced_.count(std::stoi(m[1])) != 0) {
            out.kind = DrawnFrame::Kind::Counter;
            out.frames = 2;
            return out;
        }
        const std::optional<int> n = ValueFrames(a, body, sources_.FileText(file));
        if (n) {
            out.kind = DrawnFrame::Kind::Fixed;
            out.frames = *n;
        }
        return out;
    }

    // Each draw call of a text: where it is and the pairs of sprite and
    // frame it draws.
    template <typename Each>
    void ForEachDraw(const std::string& body, const std::string& name, const std::string& file,
                     const std::vector<std::string>& parameters, Each&& each) const {
        static const std::regex& call = Re(R"(\b(\w+)\s*\()");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string callee = (*it)[1];
            if (!IsDrawCall(callee, file)) continue;
            const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
            const std::vector<std::string> args = Arguments(body, open);
            for (size_t i = 0; i + 1 < args.size(); ++i) {
                const DrawnSprite sprite = SpriteArgument(args[i], name, body, parameters);
                if (sprite.kind == DrawnSprite::Kind::None) continue;
                each(static_cast<size_t>(it->position()), callee + "(" + Trim(args[i]) + ", " + Trim(args[i + 1]) + ")",
                     sprite, FrameArgument(args[i + 1], name, body, file), Trim(args[i + 1]));
            }
        }
    }

    // The functions that hand two parameters on to a draw as its sprite and
    // frame (`Body(self, sprite, frame, angle)`), and those that draw a
    // sprite they are given at a frame they fix or at their self's frame
    // (`HoverHighlight(self, sprite)`, a highlight's overlay).
    void FindDrawers() {
        for (int pass = 0; pass < 3; ++pass)
            for (const std::string& key : sources_.Keys())
                for (const Function& f : sources_.Bodies(key))
                    ForEachDraw(f.body, f.self, f.file, f.parameters,
                                [&](size_t, const std::string&, const DrawnSprite& s, const DrawnFrame& frame,
                                    const std::string& given) {
                                    if (s.kind != DrawnSprite::Kind::Parameter) return;
                                    if (std::find(f.parameters.begin(), f.parameters.end(), given) != f.parameters.end())
                                        drawWrappers_.insert(key);
                                    else if (frame.kind != DrawnFrame::Kind::None && !f.self.empty())
                                        drawnParameters_[key][s.parameter] = frame;
                                });
    }

    // A sprite drawn by name: its need, or the multiple of the instance's
    // frame the census bounds.
    static void AddDrawn(Reading& r, size_t at, const std::set<int>& sprites, const DrawnFrame& frame,
                         const std::string& text) {
        if (frame.kind == DrawnFrame::Kind::None) return;
        Fact f{Fact::Kind::Frames, frame.frames, sprites, true, at, OneLine(text), {}};
        if (frame.kind == DrawnFrame::Kind::Own) f.ownMultiple = frame.frames;
        r.facts.push_back(f);
    }

    // Sprites drawn at a frame the draw gives: the instance's own sprite at a
    // fixed frame (a need of the sprites it shows), a sprite by name at a
    // fixed frame, at the instance's frame or a multiple of it, or at a
    // counter of its own; and a sprite handed to a function that draws it.
    void ReadDraws(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        ForEachDraw(body, name, file, {}, [&](size_t at, const std::string& text, const DrawnSprite& s,
                                              const DrawnFrame& frame, const std::string&) {
            if (s.kind == DrawnSprite::Kind::Own) {
                if (frame.kind == DrawnFrame::Kind::Fixed && frame.frames > 1) AddFrames(r, body, at, name, frame.frames, text);
            } else if (s.kind == DrawnSprite::Kind::Named) {
                AddDrawn(r, at, s.sprites, frame, text);
            }
        });
        if (name.empty()) return;
        const std::regex& call = Re(R"((?:^|[^\w.>])((?:\w+::)*)(\w+)\s*\(\s*)" + name + R"(\s*[,)])");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const auto found = drawnParameters_.find(sources_.Resolve((*it)[2], file));
            if (found == drawnParameters_.end()) continue;
            const size_t open = body.find('(', static_cast<size_t>(it->position(2)));
            const std::vector<std::string> args = Arguments(body, open);
            for (const auto& [index, frame] : found->second) {
                if (static_cast<size_t>(index) >= args.size()) continue;
                const std::string& given = args[static_cast<size_t>(index)];
                const DrawnSprite s = SpriteArgument(given, name, body, {});
                if (s.kind == DrawnSprite::Kind::Named)
                    AddDrawn(r, static_cast<size_t>(it->position(2)), s.sprites, frame,
                             (*it)[2].str() + "(" + name + ", " + Trim(given) + ", ...)");
            }
        }
    }

    // A use with whether it may show what the instance began with.
    static void AddMarked(Reading& r, Fact f, const std::string& body, const std::string& name) {
        MarkUnset(f, r, body, f.at, name, GuardAt(body, f.at, name));
        r.facts.push_back(std::move(f));
    }

    // The template rows of the tables: a random frame below N, a still frame
    // of a straight list of steps.
    void ReadRows(const std::string& body, const std::string& name, bool ownArray, Reading& r) const {
        const std::regex& frame = Re(R"(\b(SetAnimationFrameHandler|RandomFrameAndSpeedHandler)\(\s*)" + name +
                               R"(\s*,\s*\w+\s*,\s*(\d+)([^;]*)\);)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), frame); it != std::sregex_iterator(); ++it) {
            const int drawn = std::stoi((*it)[2]);
            const int frames = drawn >= 100 ? 2 : drawn + ((*it)[3].str().find("FrameDraw::Round") != std::string::npos);
            AddFrames(r, body, static_cast<size_t>(it->position()), name, frames, it->str());
        }
        // A real drawn below N into the frame (`SetRandomRealHandler(self,
        // other, 28, N, ...)`).
        const std::regex& real = Re(R"(\bSetRandomRealHandler\(\s*)" + name + R"(\s*,\s*\w+\s*,\s*)" + kFrameSlot +
                                    R"(\s*,\s*(\d+)\s*,[^;]*\);)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), real); it != std::sregex_iterator(); ++it) {
            const int range = std::stoi((*it)[1]);
            AddFrames(r, body, static_cast<size_t>(it->position()), name, range >= 100 ? 2 : range, it->str());
        }
        if (!ownArray) return;
        static const std::regex step(
            R"(\{AssignmentStep::Op::(\w+),\s*false,\s*28,\s*(-?\d+),\s*(-?\d+(?:\.\d+)?)\})");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), step); it != std::sregex_iterator(); ++it) {
            const std::string op = (*it)[1];
            const int frames = op == "RandomFrame" ? std::stoi((*it)[2])
                               : op == "Int"       ? FramesAbove(std::stoi((*it)[2]))
                               : op == "Real"      ? FramesAbove(std::stod((*it)[3]))
                               : op == "RandomReal" ? (std::stod((*it)[3]) >= 100 ? 2 : static_cast<int>(std::ceil(std::stod((*it)[3]))))
                                                   : 2;
            AddFrames(r, body, static_cast<size_t>(it->position()), name, frames, it->str());
        }
    }

    void ReadCalls(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        if (IsFieldName(name)) return;
        const std::regex& call = Re(R"((^|[^\w.>:])((?:\w+::)*)(\w+)\s*\(\s*)" + name + R"(\s*[,)])");
        const std::regex& passed = Re(R"((^|[^\w.>:])((?:\w+::)*)(\w+)\s*,\s*)" + name + R"(\s*[,)])");
        for (const std::regex* re : {&call, &passed}) {
            for (auto it = std::sregex_iterator(body.begin(), body.end(), *re); it != std::sregex_iterator(); ++it) {
                const std::string qualifier = (*it)[2];
                if (!qualifier.empty() && qualifier != "scripts::" && qualifier != "vgame::" &&
                    qualifier != "draw::" && qualifier != "handlers::")
                    continue;
                const std::string key = sources_.Resolve((*it)[3], file);
                if (key.empty()) continue;
                std::vector<std::optional<int>> arguments;
                if (re == &call && parametric_.count(key) != 0) {
                    const size_t open = body.find('(', static_cast<size_t>(it->position(3)));
                    for (const std::string& a : Arguments(body, open))
                        arguments.push_back(ValueFrames(a, body, sources_.FileText(file)));
                }
                r.calls.push_back(SiteAt(key, body, static_cast<size_t>(it->position(3)), name, r, arguments));
            }
        }
        // A function assigned to a member of a struct handed on beside the
        // name (`fade.endAction = RoomEnd;`, `DrawScreenFade(self, other,
        // fade)`) is called on it.
        for (auto it = std::sregex_iterator(body.begin(), body.end(), MemberAssigned()); it != std::sregex_iterator(); ++it) {
            const std::string key = sources_.Resolve((*it)[3], file);
            if (!key.empty() && HandedBesideSelf(body, (*it)[1], name))
                r.calls.push_back(SiteAt(key, body, static_cast<size_t>(it->position(3)), name, r));
        }
        ReadLambdaCalls(body, name, file, r);
        ReadWrapperCalls(body, name, file, r);
    }

    // Calls that hand the name on in a wrapper (`GeneralRule(b)` of `Body
    // b(self, other)`) to a function that takes it out as its self (`Self
    // self = b.self_` of the parameter in the same place).
    void ReadWrapperCalls(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        for (const std::string& w : WrappersOf(body, name)) {
            const std::regex& call = Re(R"((^|[^\w.>:])(\w+)\s*\([^;{}]*?\b)" + w + R"(\s*[,)])");
            for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
                const std::string key = sources_.Resolve((*it)[2], file);
                if (key.empty()) continue;
                const std::vector<std::string> args = Arguments(body, body.find('(', static_cast<size_t>(it->position(2))));
                bool takes = false;
                for (const Function& g : sources_.Bodies(key))
                    for (size_t j = 0; j < args.size() && j < g.parameters.size() && !takes; ++j)
                        takes = Trim(args[j]) == w && !g.self.empty() &&
                                std::regex_search(g.body, Re(R"(\bSelf\s+)" + g.self + R"(\s*=\s*)" + g.parameters[j] + R"(\.self_\s*;)"));
                if (takes) r.calls.push_back(SiteAt(key, body, static_cast<size_t>(it->position(2)), name, r));
            }
        }
    }

    // A call at `at` on the name: the sprite tests around it, and whether a
    // sprite is surely set before it.
    static CallSite SiteAt(const std::string& key, const std::string& body, size_t at, const std::string& name,
                           const Reading& r, const std::vector<std::optional<int>>& arguments = {}) {
        const std::optional<SetSprites> set = SetBefore(r, body, at);
        const Guard g = GuardAt(body, at, name);
        return {key, g.only, arguments, (set && set->sure) || BothBranchesSet(r, body, at), g.except};
    }

    // The place among a lambda's parameters (`[](Self a, Self w) {...}`,
    // the `argument`th of a call of `callee` with the name its `nameAt`th)
    // of the one the lambda is run with the name for: the callee hands it
    // to a with-loop beside its self (the loop's second parameter, the
    // instance it was given) or calls it with its self; the runtime's
    // with-loops themselves take it beside the name. -1 where the scan
    // cannot tell.
    int LambdaPlaceOfName(const std::string& callee, size_t nameAt, size_t argument, const std::string& file) const {
        static const std::regex& loop = Re(R"(^(?:vgame::|vrt::)?With(?:Object|Every)$)");
        if (std::regex_match(callee, loop)) return nameAt == 1 && argument == 2 ? 1 : -1;
        if (nameAt != 0) return -1;
        for (const Function& g : sources_.Bodies(sources_.Resolve(callee, file))) {
            if (g.self.empty() || argument >= g.parameters.size() || g.parameters[argument].empty()) continue;
            const std::string& p = g.parameters[argument];
            if (std::regex_search(g.body, Re(R"(\bWith(?:Object|Every)\(\s*[^,;]*,\s*)" + g.self + R"(\s*,\s*)" + p + R"(\s*\))")))
                return 1;
            std::smatch m;
            if (std::regex_search(g.body, m, Re(R"(\b)" + p + R"(\(\s*((?:\w+\s*,\s*)?))" + g.self + R"(\s*[,)])")))
                return m[1].length() == 0 ? 0 : 1;
        }
        return -1;
    }

    // Lambdas given at a call on the name and run with it (a callback the
    // callee hands to a with-loop beside the name): the lambda's body read
    // for its parameter that holds the name, and the functions it calls
    // with that parameter in any place, read for theirs.
    void ReadLambdaCalls(const std::string& body, const std::string& name, const std::string& file, Reading& r) const {
        static const std::regex& lambda = Re(R"(^\[[^\]]*\]\s*\(([^)]*)\)\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{)");
        const std::regex& call = Re(R"((^|[^\w.>:])((?:\w+::)*\w+)\s*\(\s*(?:[^,;{}]*?,\s*)?)" + name + R"(\s*,)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string callee = (*it)[2];
            const size_t open = body.find('(', static_cast<size_t>(it->position(2)));
            const std::vector<std::string> args = Arguments(body, open);
            // (The name first, or beside the with-loop's object.)
            const size_t nameAt = Trim(args[0]) == name ? 0 : 1;
            if (args.size() <= nameAt || Trim(args[nameAt]) != name) continue;
            for (size_t k = nameAt + 1; k < args.size(); ++k) {
                const std::string text = Trim(args[k]);
                std::smatch m;
                if (!std::regex_search(text, m, lambda) || text.back() != '}') continue;
                const int place = LambdaPlaceOfName(callee, nameAt, k, file);
                std::vector<std::string> parameters;
                static const std::regex& parameter = Re(R"(\bSelf\s+(\w+))");
                const std::string list = m[1];
                for (auto q = std::sregex_iterator(list.begin(), list.end(), parameter); q != std::sregex_iterator(); ++q)
                    parameters.push_back((*q)[1]);
                if (place < 0 || static_cast<size_t>(place) >= parameters.size()) continue;
                const std::string inner = text.substr(static_cast<size_t>(m.length()), text.size() - 1 - static_cast<size_t>(m.length()));
                const std::string key = "[lambda on " + parameters[static_cast<size_t>(place)] + " in " + file + ": " +
                                        std::to_string(std::hash<std::string>()(inner)) + "]";
                if (own_.count(key) == 0) {
                    const std::vector<std::string>* saved = parameters_;
                    Reading lambdaReading = Read(inner, parameters[static_cast<size_t>(place)], file, false);
                    ReadLaterArgumentCalls(inner, parameters[static_cast<size_t>(place)], file, lambdaReading);
                    parameters_ = saved;
                    own_.emplace(key, std::move(lambdaReading));
                }
                r.calls.push_back(SiteAt(key, body, static_cast<size_t>(it->position(2)), name, r));
            }
        }
    }

    // The functions a text calls with the name in a later place than the
    // first, where that parameter is an instance: each read for it.
    void ReadLaterArgumentCalls(const std::string& body, const std::string& name, const std::string& file,
                                Reading& r) const {
        const std::regex& call = Re(R"((^|[^\w.>:])((?:\w+::)*)(\w+)\s*\([^;{}]*?[,]\s*)" + name + R"(\s*[,)])");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string key = sources_.Resolve((*it)[3], file);
            if (key.empty()) continue;
            const std::vector<std::string> args = Arguments(body, body.find('(', static_cast<size_t>(it->position(3))));
            for (size_t j = 1; j < args.size(); ++j) {
                if (Trim(args[j]) != name) continue;
                const std::string as = key + " on its parameter " + std::to_string(j);
                if (own_.count(as) == 0) {
                    Reading all;
                    for (const Function& g : sources_.Bodies(key)) {
                        if (j >= g.declarations.size() || !std::regex_search(g.declarations[j], Re(R"(^(?:vgame::)?Self\b)")))
                            continue;
                        const std::vector<std::string>* saved = parameters_;
                        Reading one = Read(g.body, g.parameters[j], g.file, false, g.parameters);
                        parameters_ = saved;
                        for (Fact& fact : one.facts) fact.text = g.name + ": " + fact.text;
                        all.facts.insert(all.facts.end(), one.facts.begin(), one.facts.end());
                        all.calls.insert(all.calls.end(), one.calls.begin(), one.calls.end());
                    }
                    own_.emplace(as, std::move(all));
                }
                r.calls.push_back(SiteAt(as, body, static_cast<size_t>(it->position(3)), name, r));
            }
        }
    }

    // The index of the parameter a value names, or -1.
    int ParameterIndex(const std::string& value) const {
        if (parameters_ == nullptr) return -1;
        const std::string v = Trim(value);
        for (size_t i = 0; i < parameters_->size(); ++i)
            if ((*parameters_)[i] == v) return static_cast<int>(i);
        return -1;
    }

    // A function that writes or compares its self's frame with one of its
    // parameters.
    static bool WritesFrameFromParameter(const Function& f) {
        if (f.self.empty() || f.parameters.empty()) return false;
        std::string names;
        for (const std::string& p : f.parameters)
            if (!p.empty()) names += (names.empty() ? "" : "|") + p;
        // The frame, or a local reference bound to it where the helper also
        // moves the frame through it: one that plays the frame up to the end
        // it is given (a helper that only tests a range reaches no frame).
        std::string frame = FrameOf(f.self);
        const std::regex& alias = Re(FrameAlias(f.self));
        for (auto it = std::sregex_iterator(f.body.begin(), f.body.end(), alias); it != std::sregex_iterator(); ++it)
            if (std::regex_search(f.body, Re(R"(\b(?:Set|SetInt|SetReal|AddReal|AddInt|Add)\(\s*)" + (*it)[1].str() + R"(\s*,)")))
                frame += R"(|\b)" + (*it)[1].str() + R"(\b)";
        return std::regex_search(f.body, Re("(?:" + frame + R"()\s*,\s*(?:)" + names + R"()\s*\))"));
    }

    const Sources& sources_;
    std::set<std::string> spriteSetters_, parametric_;
    std::set<std::string> drawWrappers_;
    std::set<int> advanced_;  // the instance variables the code advances by hand
    std::map<std::string, std::map<int, DrawnFrame>> drawnParameters_;
    mutable const std::vector<std::string>* parameters_ = nullptr;
    mutable std::map<std::string, Reading> own_;
};

// Where an object's code comes from, for the reasons.
struct Attributed {
    Fact fact;
    std::string where;
};

// The facts of a function on its self and of what it calls with it, the
// sprite tests of a call handed to the callee's untested uses. `fresh`: no
// sprite is surely set on the path from the handler's start to here (a use
// the function makes before it sets one still shows what the instance had
// when the handler began: `Fact::pack` for the facts of a create handler).
// `except`: the sprites an early return before the call left out, for the
// callee's uses that name none.
using Seen = std::set<std::tuple<std::string, std::set<int>, std::vector<std::optional<int>>, bool, std::set<int>>>;
void Walk(const Reader& reader, const Sources& sources, const std::string& key, const std::set<int>& inherited,
          const std::vector<std::optional<int>>& arguments, const std::string& via, Seen& seen,
          std::vector<Attributed>& out, bool fresh = false, bool create = false, const std::set<int>& except = {}) {
    if (!seen.insert({key, inherited, arguments, fresh, except}).second) return;
    // A member of a class that keeps its instance is called with the
    // instance first, before its own parameters.
    const std::vector<Function>& bodies = sources.Bodies(key);
    const size_t offset = !bodies.empty() && bodies.front().self == "self_" ? 1 : 0;
    const Reading& r = reader.Own(key);
    for (Fact f : r.facts) {
        if (f.kind == Fact::Kind::Parameter) {
            const size_t a = static_cast<size_t>(f.frames) + offset;
            if (a >= arguments.size() || !arguments[a]) continue;
            f.kind = Fact::Kind::Frames;
            f.frames = *arguments[a];
        }
        if ((f.kind == Fact::Kind::Frames || f.kind == Fact::Kind::VarFrame) && f.sprites.empty() && !f.drawn) {
            f.sprites = inherited;
            if (f.sprites.empty()) f.except.insert(except.begin(), except.end());
        }
        if ((f.kind == Fact::Kind::SpriteSet || f.kind == Fact::Kind::Frames) && f.guard.empty()) f.guard = inherited;
        f.unset = f.unset && fresh && inherited.empty() && !f.drawn;
        f.phaseUnset = f.phaseUnset && f.unset;
        f.pack = create && f.unset;
        out.push_back({f, via});
    }
    for (const CallSite& c : r.calls) {
        // (The arguments are kept only for a callee that writes or compares
        // a frame with a parameter.)
        std::set<int> left = c.except;
        if (c.guard.empty()) left.insert(except.begin(), except.end());
        Walk(reader, sources, c.callee, c.guard.empty() ? inherited : c.guard, c.arguments, via, seen, out,
             fresh && !c.afterSet, create, left);
    }
}

// The handlers the tables give an object (its own and inherited), with
// their event.
std::vector<const vgame::HandlerInfo*> HandlersOf(int object) {
    std::vector<const vgame::HandlerInfo*> out;
    auto add = [&](vrt::EventHandler h) {
        if (!h) return;
        if (const vgame::HandlerInfo* info = vgame::DescribeHandler(h)) out.push_back(info);
    };
    add(vgame::CreateHandlerOf(object));
    add(vgame::StepHandlerOf(object));
    add(vgame::DrawHandlerOf(object));
    for (int kind = 0; kind < vgame::kEventKinds; ++kind)
        for (int number = 0; number < vgame::kEventSpan[kind]; ++number) add(vgame::DispatchOf(object, kind, number));
    return out;
}

bool DrawEntry(const vgame::HandlerInfo& h) { return h.kind == vrt::ev_draw; }

// The handlers whose going on tells the sprite an instance starts with: its
// create, steps and room start.
bool StartEntry(const vgame::HandlerInfo& h) {
    return h.kind == vrt::ev_create || h.kind == vrt::ev_step ||
           (h.kind == vrt::ev_other && h.number == vrt::ev_room_start);
}

// The sprites of a handler's tests of its own sprite, with the first test.
struct Gates {
    std::string why;
    std::set<int> sprites;
};

// Frames set to, or compared with, a variable of the instance's own: the
// largest value the object's code writes there, plus one, where the scan
// bounds every write; else a set is a frame from data and a comparison
// asks nothing.
void BoundVariableFrames(std::vector<Attributed>& list) {
    std::map<int, int> bounds;
    std::set<int> unbounded;
    for (const Attributed& a : list)
        if (a.fact.kind == Fact::Kind::VarWrite) {
            if (a.fact.bound < 0) unbounded.insert(a.fact.variable);
            else bounds[a.fact.variable] = std::max(bounds[a.fact.variable], a.fact.bound);
        }
    for (Attributed& a : list) {
        if (a.fact.kind != Fact::Kind::VarFrame) continue;
        const auto b = bounds.find(a.fact.variable);
        if (b != bounds.end() && unbounded.count(a.fact.variable) == 0) {
            a.fact.kind = Fact::Kind::Frames;
            a.fact.frames = b->second;
            a.fact.text += " (its variable " + std::to_string(a.fact.variable) + " is written below " +
                           std::to_string(b->second) + ")";
        } else if (a.fact.assign) {
            a.fact.kind = Fact::Kind::Data;
        }
    }
}

// The sprites an instance may start with for a handler that goes on only
// from some: those it tests and, where the object's code sets one of them
// only while the instance shows others, those others too; none where code
// sets one on no such test, or sets a sprite the scan cannot name.
std::optional<std::set<int>> StartSprites(const std::set<int>& tested, const std::vector<Attributed>& list) {
    std::set<int> from = tested;
    for (bool grown = true; grown;) {
        grown = false;
        for (const Attributed& a : list) {
            if (a.fact.kind != Fact::Kind::SpriteSet) continue;
            if (a.fact.sprites.empty()) return std::nullopt;
            const bool reaches = std::any_of(a.fact.sprites.begin(), a.fact.sprites.end(),
                                             [&](int s) { return from.count(s) != 0; });
            if (!reaches) continue;
            if (a.fact.guard.empty()) return std::nullopt;
            for (int s : a.fact.guard) grown = from.insert(s).second || grown;
        }
    }
    return from;
}

}  // namespace

const char* KindName(NeedKind kind) {
    switch (kind) {
        case NeedKind::Frames: return "frames";
        case NeedKind::Picture: return "picture";
        case NeedKind::Body: return "body";
        case NeedKind::StartSprite: return "start sprite";
        case NeedKind::NewSprite: return "new sprite";
        case NeedKind::Text: return "text";
        case NeedKind::Room: return "room";
    }
    return "?";
}

Census::Census(const Sources& sources, const std::filesystem::path& data) : errors_(sources.Errors()) {
    {
        std::string text, error;
        if (!ReadSource(data / "item-tables.txt", text, error)) errors_.push_back(error);
        std::istringstream items(text);
        std::string line;
        static const std::regex& row = Re(R"(^item-code:\s*sprite\s+\d+\s*,\s*(\d+)\s*$)");
        ItemCodeFrames() = 0;
        while (std::getline(items, line)) {
            std::smatch m;
            if (std::regex_match(line, m, row)) ItemCodeFrames() = std::max(ItemCodeFrames(), std::stoi(m[1]) + 1);
        }
    }
    for (size_t r = 0; r < static_cast<size_t>(Role::Count); ++r) Named(static_cast<Role>(r)).clear();
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key)) {
            if (f.self.empty()) continue;
            const std::string body = Trim(f.body);
            // bool NAME(Self s, const ConstantRef& sprite) { return ... Equal(Var(s, 7), sprite) ... }
            if (f.parameters.size() == 2 && f.self != "self_" &&
                std::regex_search(body, Re(R"(^return\b[^;]*\bEqual\(\s*Var\(\s*)" + f.self + R"(\s*,\s*)" + kSpriteSlot +
                                           R"(\s*\)\s*,\s*)" + f.parameters[1] + R"(\s*\))")) &&
                ("|" + SpriteTesters() + "|").find("|" + f.name + "|") == std::string::npos && f.name != "Shows")
                SpriteTesters() += (SpriteTesters().empty() ? "" : "|") + f.name;
            const bool member = f.self == "self_";
            for (auto [slot, names] : {std::pair{kSpriteSlot, member ? &MemberSpriteAccessors() : &SpriteAccessors()},
                                       std::pair{kFrameSlot, member ? &MemberFrameAccessors() : &FrameAccessors()}})
                if (std::regex_match(body, Re(R"(return\s+Var\(\s*)" + f.self + R"(\s*,\s*)" + slot + R"(\s*\)\s*;)")) &&
                    ("|" + *names + "|").find("|" + f.name + "|") == std::string::npos)
                    *names += (names->empty() ? "" : "|") + f.name;
        }
    ReadSlots(sources);
    const Reader reader(sources);
    std::vector<std::string> handlerKeys;  // every handler's, for what the code reaches
    std::map<int, std::set<std::string>> objectHandlers;  // each object's, for what a player reaches
    // Each object's facts: its handlers on its instance, then the code
    // elsewhere that makes or visits its instances.
    std::map<int, std::vector<Attributed>> facts;
    std::map<int, std::set<int>> animationEnd;  // objects with an animation-end handler: the sprites it tests
    std::set<int> withAnimationEnd;
    std::set<int> createSets;  // objects whose create handler sets a sprite
    std::map<int, std::map<std::string, Gates>> gates;  // by object and handler
    for (int object = 0; object < vgame::kTableSize; ++object) {
        for (const vgame::HandlerInfo* h : HandlersOf(object)) {
            const std::string key = sources.Resolve(h->name, "");
            handlerKeys.push_back(key);
            objectHandlers[object].insert(key);
            Seen seen;
            std::vector<Attributed> found;
            Walk(reader, sources, key, {}, {}, h->name, seen, found, true, h->kind == vrt::ev_create);
            for (Attributed& a : found) {
                if (a.fact.kind == Fact::Kind::DrawsOwn && !DrawEntry(*h) && !a.fact.stamp) continue;
                // The tests the handler's own work goes on from, and those
                // of a frame's use (past frame 0, on the sprite tested)
                // anywhere it reaches.
                const bool own = a.fact.text.rfind(std::string(h->name) + ":", 0) == 0;
                const std::set<int>& from = a.fact.kind == Fact::Kind::Gate ? a.fact.sprites : a.fact.guard;
                // (A create's or room start's branch on its sprite is one of
                // its variants; a step's is the step's work.)
                const bool work = a.fact.kind == Fact::Kind::Gate && own &&
                                  (h->kind == vrt::ev_step || a.fact.text.size() < 7 ||
                                   a.fact.text.compare(a.fact.text.size() - 7, 7, " return") == 0);
                if (StartEntry(*h) && !from.empty() &&
                    (work ||
                     (a.fact.kind == Fact::Kind::Frames && !a.fact.drawn && a.fact.frames > 1 &&
                      a.fact.sprites == a.fact.guard))) {
                    Gates& g = gates[object][h->name];
                    if (g.sprites.empty()) g.why = a.where + ": " + a.fact.text;
                    g.sprites.insert(from.begin(), from.end());
                }
                if (a.fact.kind == Fact::Kind::Gate) continue;
                if (a.fact.kind == Fact::Kind::SpriteSet && h->kind == vrt::ev_create) createSets.insert(object);
                facts[object].push_back(a);
            }
            if (h->kind == vrt::ev_other && h->number == vrt::ev_animation_end && h->tmpl != vgame::Template::Empty) {
                withAnimationEnd.insert(object);
                for (const std::string& k : sources.ReachedOnSelf(key))
                    for (const Function& f : sources.Bodies(k)) {
                        const SpriteTests t = TestsIn(f.body, f.self);
                        animationEnd[object].insert(t.positive.begin(), t.positive.end());
                        animationEnd[object].insert(t.negated.begin(), t.negated.end());
                    }
                needs_.push_back({NeedKind::Frames, object, -1, 2, false,
                                  std::string(h->name) + ": its animation's end (a sprite of one frame ends every step)", {}});
            }
            if (h->kind == vrt::ev_collision && h->tmpl != vgame::Template::Empty) {
                needs_.push_back({NeedKind::Body, object, -1, 0, false,
                                  std::string(h->name) + ": a collision handler", {}});
                needs_.push_back({NeedKind::Body, h->number, -1, 0, true,
                                  std::string(h->name) + ": object " + std::to_string(object) + " collides with it", {}});
            }
            const std::vector<std::string> own = sources.Reached(h->name, true);
            if (!own.empty())
                needs_.push_back({NeedKind::Body, object, -1, 0, false,
                                  std::string(h->name) + ": tests its own place or touch: " + OneLine(own.front()), {}});
            static const std::regex& target = Re(R"(Object<(\d+)>)");
            for (const std::string& call : sources.Reached(h->name, false))
                for (auto it = std::sregex_iterator(call.begin(), call.end(), target); it != std::sregex_iterator();
                     ++it)
                    needs_.push_back({NeedKind::Body, std::stoi((*it)[1]), -1, 0, true,
                                      std::string(h->name) + " tests a place against it: " + OneLine(call), {}});
        }
    }
    // Helpers that set a variable of an object's first instance: the slot
    // their first parameter, the value their second (`Field(Object<N>(), n)`).
    std::map<std::string, int> fieldSetters;
    static const std::regex& fieldOf = Re(R"(\bField\(\s*Object<(\d+)>\(\)\s*,\s*(\w+)\s*\))");
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key)) {
            std::smatch m;
            if (f.parameters.size() >= 2 && std::regex_search(f.body, m, fieldOf) && m[2] == f.parameters[0])
                fieldSetters[f.name] = std::stoi(m[1]);
        }
    // Instances made or visited by name in any function.
    static const std::regex& made = Re(R"(\bSelf\s+(\w+)\s*=\s*[^;{]*?\bObject<(\d+)>\(\))");
    static const std::regex& kept = Re(R"(\bTmp\s+(\w+)\s*=\s*[^;{]*?\bObject<(\d+)>\(\)[^;]*;)");
    static const std::regex& visited = Re(R"(\bWith(?:Object|Every)\(\s*Object<(\d+)>\(\)\s*,[^\[;]*\[[^\]]*\]\s*\(\s*Self\s+(\w+))");
    for (const std::string& key : sources.Keys()) {
        for (const Function& f : sources.Bodies(key)) {
            const std::string& b = f.body;
            struct Binding {
                std::string name;
                int object;
                size_t from;
                bool lambda;  // a with-loop's visited instance: its scope is the loop's body
                bool made = false;  // made here of a named object: a new instance
                // Made of a table's row: the row's base (`rows` of
                // `rows[i].object`), its members and this row's fields,
                // written in place of `rows[i].member` in the scope.
                std::string rowBase = {};
                std::vector<std::string> rowMembers = {}, rowFields = {};
            };
            std::vector<Binding> bindings;
            for (auto it = std::sregex_iterator(b.begin(), b.end(), made); it != std::sregex_iterator(); ++it)
                bindings.push_back({(*it)[1], std::stoi((*it)[2]), static_cast<size_t>(it->position() + it->length()), false, true});
            for (auto it = std::sregex_iterator(b.begin(), b.end(), kept); it != std::sregex_iterator(); ++it) {
                const std::regex& of = Re(R"(\bSelf\s+(\w+)\s*=\s*InstanceOf\(\s*)" + (*it)[1].str() + R"(\s*\))");
                for (auto o = std::sregex_iterator(b.begin(), b.end(), of); o != std::sregex_iterator(); ++o)
                    bindings.push_back({(*o)[1], std::stoi((*it)[2]), static_cast<size_t>(o->position() + o->length()), false, true});
            }
            // Instances made of an object a variable holds (`CreateOf(x, y,
            // Var(self, 119))`: the objects the code writes there) or a
            // table's row gives (`CreateAt(x, y, rows[i].object)`: each row
            // read with its own fields), bound by `Self n = InstanceOf(t)`, or
            // by the maker's created instance (`Set(Var(self, 42), t)`, then
            // `Self n = Made(self)`).
            static const std::regex& createdOf = Re(R"(\bTmp\s+(\w+)\s*=\s*(?:\w+::)*(?:CreateAt|CreateOf|MakeInto42)\s*\()");
            for (auto it = std::sregex_iterator(b.begin(), b.end(), createdOf); it != std::sregex_iterator(); ++it) {
                const std::vector<std::string> a = Arguments(b, static_cast<size_t>(it->position() + it->length()) - 1);
                if (a.empty() || !ObjectConstants(a.back()).empty()) continue;
                const std::string t = (*it)[1], last = Trim(a.back());
                const size_t after = static_cast<size_t>(it->position() + it->length());
                std::vector<std::pair<std::string, size_t>> names;
                const std::string rest = b.substr(after);
                std::vector<std::string> forms{R"(\bSelf\s+(\w+)\s*=\s*InstanceOf\(\s*)" + t + R"(\s*\))"};
                if (std::regex_search(rest, Re(R"(\bSet\(\s*Var\(\s*\w+\s*,\s*42\s*\)\s*,\s*)" + t + R"(\s*\))")))
                    forms.push_back(R"(\bSelf\s+(\w+)\s*=\s*(?:Made\(\s*\w+\s*\)|InstanceOf\(\s*Var\(\s*\w+\s*,\s*42\s*\)\s*\)))");
                for (const std::string& form : forms)
                    for (auto o = std::sregex_iterator(rest.begin(), rest.end(), Re(form)); o != std::sregex_iterator(); ++o)
                        names.emplace_back((*o)[1], after + static_cast<size_t>(o->position() + o->length()));
                std::smatch var;
                std::string base, member;
                bool indexed = false;
                if (std::regex_match(last, var, Re(R"(^Var\(\s*\w+\s*,\s*(\w+)\s*\)$)"))) {
                    const auto held = SlotObjects().find(SlotNumber(var[1], sources.FileText(f.file)));
                    if (held == SlotObjects().end()) continue;
                    for (const auto& [name, from] : names)
                        for (int o : held->second) bindings.push_back({name, o, from, false});
                } else if (RowMember(last, base, member, indexed)) {
                    for (const std::string& array : ArraysOf(base, indexed, b)) {
                        const Table table = TableOf(array, b, sources.FileText(f.file));
                        const auto at = std::find(table.members.begin(), table.members.end(), member);
                        if (at == table.members.end()) continue;
                        const size_t index = static_cast<size_t>(at - table.members.begin());
                        for (const std::vector<std::string>& row : table.rows) {
                            if (index >= row.size()) continue;
                            for (int o : ObjectConstants(row[index]))
                                for (const auto& [name, from] : names)
                                    bindings.push_back({name, o, from, false, false, base, table.members, row});
                        }
                    }
                }
            }
            for (auto it = std::sregex_iterator(b.begin(), b.end(), visited); it != std::sregex_iterator(); ++it)
                bindings.push_back({(*it)[2], std::stoi((*it)[1]), static_cast<size_t>(it->position() + it->length()), true});
            // An object's first instance, by its fields.
            static const std::regex& field = Re(R"(\bField\(\s*Object<(\d+)>\(\)\s*,\s*(?:vrt::kVarImageIndex|vrt::kVarSpriteIndex)\s*\))");
            std::set<int> fields;
            for (auto it = std::sregex_iterator(b.begin(), b.end(), field); it != std::sregex_iterator(); ++it)
                fields.insert(std::stoi((*it)[1]));
            for (int object : fields) bindings.push_back({FieldName(object), object, 0, false});
            // The sprites the function sets on an object's first instance:
            // the sprites of the object's instances it visits or makes, where
            // nothing nearer names one.
            std::map<int, std::set<int>> objectSprites;
            for (const auto& [setter, object] : fieldSetters) {
                if (b.find(setter) == std::string::npos) continue;
                const std::regex& call = Re(R"(\b)" + setter + R"(\(\s*)" + kSpriteSlot + R"(\s*,([^;]*)\);)");
                for (auto it = std::sregex_iterator(b.begin(), b.end(), call); it != std::sregex_iterator(); ++it) {
                    const std::set<int> sprites = SpriteConstants((*it)[1]);
                    objectSprites[object].insert(sprites.begin(), sprites.end());
                }
            }
            for (int object : fields) {
                const Reading r = reader.Read(b, FieldName(object), f.file, false);
                for (const Fact& fact : r.facts)
                    if (fact.kind == Fact::Kind::SpriteSet)
                        objectSprites[object].insert(fact.sprites.begin(), fact.sprites.end());
            }
            for (const auto& [object, sprites] : objectSprites)
                if (!sprites.empty())
                    facts[object].push_back({{Fact::Kind::SpriteSet, 0, sprites, false, 0, f.name + ": its first instance's sprite", {}},
                                             f.name});
            for (const Binding& binding : bindings) {
                if (binding.name == f.self || binding.object < 0 || binding.object >= vgame::kTableSize) continue;
                // Its scope: to the end of the block that holds the binding, or
                // of the loop's body.
                size_t end = binding.from;
                if (binding.lambda) end = b.find('{', end);
                for (int depth = binding.lambda ? -1 : 0; end < b.size(); ++end) {
                    if (b[end] == '{') ++depth;
                    if (b[end] == '}' && depth-- == 0) break;
                }
                std::string scope = b.substr(binding.from, end - binding.from);
                if (!binding.rowBase.empty()) {
                    // This row's fields in place of the row's members.
                    const std::regex& member = Re(R"(\b)" + binding.rowBase + R"(\s*(?:\[[^\]]*\])?\s*(?:\.|->)\s*(\w+)(?:\s*\(\))?)");
                    std::string written;
                    size_t last = 0;
                    for (auto m = std::sregex_iterator(scope.begin(), scope.end(), member); m != std::sregex_iterator(); ++m) {
                        const auto at = std::find(binding.rowMembers.begin(), binding.rowMembers.end(), (*m)[1].str());
                        const size_t index = static_cast<size_t>(at - binding.rowMembers.begin());
                        if (at == binding.rowMembers.end() || index >= binding.rowFields.size()) continue;
                        written += scope.substr(last, static_cast<size_t>(m->position()) - last) + binding.rowFields[index];
                        last = static_cast<size_t>(m->position() + m->length());
                    }
                    scope = written + scope.substr(last);
                }
                // Read as each call that gives the function a struct runs it.
                std::vector<std::pair<std::string, std::string>> texts = TextsByStructCall(sources, f, scope);
                if (texts.empty()) texts.emplace_back(scope, std::string());
                for (const auto& [text, caller] : texts) {
                    if (binding.made)
                        if (std::optional<Need> n = NewSprite(sources, text, f, binding.name, binding.object, caller))
                            needs_.push_back(*n);
                    const Reading r = reader.Read(text, binding.name, f.file, false);
                    const std::string where =
                        f.name + " (" + (IsFieldName(binding.name) ? "object " + std::to_string(binding.object) : binding.name) + ")" +
                        (caller.empty() ? "" : " for " + caller);
                    const auto setHere = objectSprites.find(binding.object);
                    for (Fact fact : r.facts) {
                        fact.unset = fact.phaseUnset = false;  // the made instance has run its create
                        if (fact.kind == Fact::Kind::Frames && fact.sprites.empty() && !fact.drawn &&
                            setHere != objectSprites.end() && !IsFieldName(binding.name))
                            fact.sprites = setHere->second;
                        fact.text = f.name + ": " + fact.text;
                        facts[binding.object].push_back({fact, where});
                    }
                    for (const CallSite& c : r.calls) {
                        Seen seen;
                        std::vector<Attributed> found;
                        Walk(reader, sources, c.callee, c.guard, c.arguments, where, seen, found);
                        for (const Attributed& a : found)
                            if (a.fact.kind != Fact::Kind::DrawsOwn) facts[binding.object].push_back(a);
                    }
                }
            }
        }
    }
    // Sprites set on the instance another instance made, where the code
    // tests the made instance's object first: `Made(h, slot)` (a helper that
    // returns `Field(Var(h, K), slot)`) read for the object index against
    // `Object<N>()`, and the made instance's sprite set in what the test
    // guards, directly, through a helper that sets it from its parameter, or
    // in a function the guard calls with the same holder.
    std::string madeAccessors, madeSetters;
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key))
            if (f.parameters.size() == 2 &&
                std::regex_search(f.body, Re(R"(^\s*return\s+Field\(\s*Var\(\s*)" + f.parameters[0] +
                                             R"(\s*,\s*\w+\s*\)\s*,\s*)" + f.parameters[1] + R"(\s*\)\s*;\s*$)")))
                madeAccessors += (madeAccessors.empty() ? "" : "|") + f.name;
    if (!madeAccessors.empty()) {
        const std::string made = "(?:" + madeAccessors + ")";
        for (const std::string& key : sources.Keys())
            for (const Function& f : sources.Bodies(key)) {
                if (f.parameters.size() != 2) continue;
                const std::string& h = f.parameters[0];
                const std::string slot = R"(\b)" + made + R"(\(\s*)" + h + R"(\s*,\s*)" + kSpriteSlot + R"(\s*\))";
                std::smatch alias;
                std::string target = slot;
                if (std::regex_search(f.body, alias, Re(R"(\bTmp\s+(\w+)\s*=\s*)" + slot + R"(\s*;)")))
                    target = "(?:" + slot + R"(|\b)" + alias[1].str() + R"(\b))";
                if (std::regex_search(f.body, Re(R"(\bSet\(\s*)" + target + R"(\s*,\s*)" + f.parameters[1] + R"(\s*\))")))
                    madeSetters += (madeSetters.empty() ? "" : "|") + f.name;
            }
        // The sprites a text sets on the instance `holder` made, following
        // the functions it calls with the holder first, two deep.
        std::function<std::set<int>(const std::string&, const std::string&, const std::string&, int)> setOnMade =
            [&](const std::string& text, const std::string& holder, const std::string& file, int depth) {
                std::set<int> sprites;
                const std::string slot = R"(\b)" + made + R"(\(\s*)" + holder + R"(\s*,\s*)" + kSpriteSlot + R"(\s*\))";
                std::vector<std::string> values;
                const std::regex& direct = Re(R"(\bSet\(\s*)" + slot + R"(\s*,)");
                for (auto it = std::sregex_iterator(text.begin(), text.end(), direct); it != std::sregex_iterator(); ++it) {
                    const std::vector<std::string> a = Arguments(text, text.find('(', static_cast<size_t>(it->position())));
                    if (a.size() == 2) values.push_back(a[1]);
                }
                const std::regex& call = Re(R"((^|[^\w.>:])(\w+)\s*\(\s*)" + holder + R"(\s*,)");
                for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
                    const std::string callee = (*it)[2];
                    const std::vector<std::string> a = Arguments(text, text.find('(', static_cast<size_t>(it->position(2))));
                    if (!madeSetters.empty() && std::regex_match(callee, Re(madeSetters))) {
                        if (a.size() == 2) values.push_back(a[1]);
                        continue;
                    }
                    if (depth >= 2) continue;
                    for (const Function& g : sources.Bodies(sources.Resolve(callee, file)))
                        if (!g.parameters.empty()) {
                            const std::set<int> more = setOnMade(g.body, g.parameters[0], g.file, depth + 1);
                            sprites.insert(more.begin(), more.end());
                        }
                }
                const std::string& fileText = sources.FileText(file);
                for (const std::string& v : values) {
                    std::set<int> s = SpriteConstants(v);
                    for (const std::string& row : RowValues(v, text, fileText)) {
                        const std::set<int> r = SpriteConstants(row);
                        s.insert(r.begin(), r.end());
                    }
                    sprites.insert(s.begin(), s.end());
                }
                return sprites;
            };
        for (const std::string& key : sources.Keys())
            for (const Function& f : sources.Bodies(key)) {
                const std::string& b = f.body;
                if (!std::regex_search(b, Re(R"(\b)" + made + R"(\()"))) continue;
                const std::regex& kind = Re(R"(\b(?:Tmp\s+(\w+)\s*=\s*)?)" + made +
                                            R"(\(\s*(\w+)\s*,\s*vrt::kVarObjectIndex\s*\))");
                for (auto it = std::sregex_iterator(b.begin(), b.end(), kind); it != std::sregex_iterator(); ++it) {
                    const std::string holder = (*it)[2];
                    const size_t from = static_cast<size_t>(it->position() + it->length());
                    // The test: the read itself, or its local, against an object.
                    const std::string read = (*it)[1].matched ? R"(\b)" + (*it)[1].str() + R"(\b)" : std::string();
                    std::smatch test;
                    const std::string rest = b.substr(from);
                    const std::string tested = read.empty() ? R"(\s*\)\s*,\s*Object<(\d+)>\(\))"
                                                            : R"(\bEqual\(\s*)" + read + R"(\s*,\s*Object<(\d+)>\(\))";
                    if (!std::regex_search(rest, test, Re("^" + std::string(read.empty() ? "" : "[^;]*;[^;]*?") + tested)))
                        continue;
                    const int object = std::stoi(test[1]);
                    // What it guards: to the end of the block that holds it.
                    size_t end = from;
                    for (int depth = 0; end < b.size(); ++end) {
                        if (b[end] == '{') ++depth;
                        if (b[end] == '}' && depth-- == 0) break;
                    }
                    const std::set<int> sprites = setOnMade(b.substr(from, end - from), holder, f.file, 0);
                    if (!sprites.empty() && object >= 0 && object < vgame::kTableSize)
                        facts[object].push_back({{Fact::Kind::SpriteSet, 0, sprites, false, 0,
                                                  f.name + ": the sprite of the instance it made", {}},
                                                 f.name});
                }
            }
    }
    for (auto& [object, list] : facts) {
        BoundVariableFrames(list);
        for (const Attributed& a : list)
            if (a.fact.kind == Fact::Kind::SpriteSet) spritesSet_[object].insert(a.fact.sprites.begin(), a.fact.sprites.end());
        // (The sprites code sets on an ancestor's instances may be set on
        // the object's: `Field(Object<44>(), sprite)` on a descendant of 44.)
        std::vector<Attributed> sets;
        for (int a = 0; !gates[object].empty() && a < vgame::kTableSize; ++a) {
            const auto found = a == object || vgame::IsAncestorOf(a, object) ? facts.find(a) : facts.end();
            if (found == facts.end()) continue;
            for (const Attributed& f : found->second)
                if (f.fact.kind == Fact::Kind::SpriteSet) sets.push_back(f);
        }
        for (const auto& [handler, g] : gates[object])
            if (const std::optional<std::set<int>> from = StartSprites(g.sprites, sets))
                needs_.push_back({NeedKind::StartSprite, object, -1, 0, false, g.why, {}, false, *from});
        bool draws = false, drawsFirst = false;
        std::string drawWhy, packWhy;
        // A use that shows the pack's sprite: one a create handler makes
        // before it sets a sprite, or one in a phase entered without a
        // sprite set, where the create handler sets none.
        const int owner = object;  // a structured binding is not captured (clang refuses it)
        auto showsPack = [&](const Fact& f) {
            return (f.kind == Fact::Kind::Frames || f.kind == Fact::Kind::Shown) &&
                   (f.pack || (f.phaseUnset && createSets.count(owner) == 0));
        };
        for (const Attributed& a : list) {
            if (showsPack(a.fact) && packWhy.empty()) packWhy = a.where + ": " + a.fact.text;
            switch (a.fact.kind) {
                case Fact::Kind::Frames: {
                    const std::string why = a.where + ": " + a.fact.text;
                    if (a.fact.sprites.empty()) {
                        needs_.push_back({NeedKind::Frames, object, -1, a.fact.frames, false, why, a.fact.except});
                    } else {
                        for (int s : a.fact.sprites) {
                            needs_.push_back({NeedKind::Frames, object, s, a.fact.frames, false, why, {}});
                            needs_.back().ownMultiple = a.fact.ownMultiple;
                        }
                    }
                    // (Frame 0 is every sprite's and no sprite's.)
                    if (showsPack(a.fact) && a.fact.frames > 1)
                        needs_.push_back({NeedKind::Frames, object, -1, a.fact.frames, false,
                                          why + " (before the code sets a sprite)", {}, true});
                    break;
                }
                case Fact::Kind::Data:
                    dataFrames_.push_back("object " + std::to_string(object) + ": " + a.where + ": " + a.fact.text);
                    break;
                case Fact::Kind::DrawsOwn:
                    if (!draws) drawWhy = a.where + ": " + a.fact.text;
                    draws = true;
                    drawsFirst = drawsFirst || a.fact.unset;
                    break;
                case Fact::Kind::SpriteSet:
                case Fact::Kind::Parameter:
                case Fact::Kind::Shown:
                case Fact::Kind::Gate:
                case Fact::Kind::VarFrame:
                case Fact::Kind::VarWrite: break;
            }
        }
        if (draws) needs_.push_back({NeedKind::Picture, object, -1, 0, false, drawWhy, {}});
        // A draw that shows the sprite the instance has before it sets one,
        // of an object shown with the pack's sprite: the pack's sprite.
        if (drawsFirst && !packWhy.empty())
            needs_.push_back({NeedKind::Picture, object, -1, 0, false,
                              drawWhy + ", shown before the code sets a sprite: " + packWhy, {}, true});
    }
    // An animation end's need for the sprites its handler tests, where it
    // tests some.
    for (Need& n : needs_) {
        if (n.kind != NeedKind::Frames || n.sprite != -1 || n.frames != 2 ||
            n.why.find("its animation's end") == std::string::npos)
            continue;
        const std::set<int>& tested = animationEnd[n.object];
        if (tested.empty()) continue;
        const Need base = n;
        n.sprite = *tested.begin();
        for (auto it = std::next(tested.begin()); it != tested.end(); ++it) {
            Need more = base;
            more.sprite = *it;
            needs_.push_back(more);
        }
    }
    ReachedTextsAndRooms(sources, data, handlerKeys, objectHandlers);
    static const std::regex& sizeRead = Re(R"(\b(?:vrt::)?Builtin_sprite_get_(?:width|height|xoffset|yoffset)\s*\()");
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key))
            for (auto it = std::sregex_iterator(f.body.begin(), f.body.end(), sizeRead); it != std::sregex_iterator();
                 ++it)
                sizeReads_.push_back(f.name + ": " +
                                     OneLine(it->str() + Bracketed(f.body, static_cast<size_t>(it->position() + it->length()))));
    std::sort(dataFrames_.begin(), dataFrames_.end());
    dataFrames_.erase(std::unique(dataFrames_.begin(), dataFrames_.end()), dataFrames_.end());
}

namespace {

// The rooms the code at `at` runs only in: the positive tests of the room
// around it (`if (Equal(args[0], Room<14>())) destination = ...`, the
// current room handed to a destination lookup; `InRoom(Room<66>())`).
std::set<int> RoomTests(const std::string& body, size_t at) {
    std::set<int> rooms;
    static const std::regex& test =
        Re(R"(\b(?:Equal\s*\([^,()]*(?:\([^()]*\))?[^,()]*,|InRoom\s*\(|CurrentRoomIs\s*\()\s*Room<(\d+)>)");
    for (const std::string& c : EnclosingConditions(body, at)) {
        if (c.find("if") == std::string::npos || c.find('!') != std::string::npos || c.find("else") != std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(c.begin(), c.end(), test); it != std::sregex_iterator(); ++it)
            rooms.insert(std::stoi((*it)[1]));
        if (!rooms.empty()) break;
    }
    return rooms;
}

// The initialisers of the tables a body holds (`static const Choice
// kPage0[] = {...}`) and of the file's tables it indexes (`kStarts[entry]`).
std::vector<std::string> TableRows(const std::string& body, const std::string& file) {
    std::vector<std::string> rows;
    static const std::regex& table = Re(R"(\b([A-Za-z_]\w*)\s*\[[^\]]*\]\s*=\s*\{)");
    for (const std::string* text : {&body, &file})
        for (auto t = std::sregex_iterator(text->begin(), text->end(), table); t != std::sregex_iterator(); ++t) {
            if (text == &file && !std::regex_search(body, Re(R"(\b)" + (*t)[1].str() + R"(\s*\[)"))) continue;
            const size_t from = static_cast<size_t>(t->position() + t->length()) - 1;
            size_t end = from;
            for (int depth = 0; end < text->size(); ++end) {
                if ((*text)[end] == '{') ++depth;
                if ((*text)[end] == '}' && --depth == 0) break;
            }
            rows.push_back(text->substr(from, end - from));
        }
    return rows;
}

// The lambdas a body keeps in a local that hand one of their parameters on
// to a text function of `texts` (`auto lower = [](int32_t id) { return
// Lower(LocalText(id)); };`), by name with the parameter's place.
std::map<std::string, size_t> TextLambdas(const std::string& body, const std::map<std::string, size_t>& texts) {
    std::map<std::string, size_t> found;
    static const std::regex& lambda = Re(R"(\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\()");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), lambda); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
        std::vector<std::string> parameters;
        for (const std::string& p : Arguments(body, open)) {
            std::smatch n;
            const std::string t = Trim(p);
            parameters.push_back(std::regex_search(t, n, Re(R"((\w+)$)")) ? n[1].str() : std::string());
        }
        // Its body: from the brace after the parameters to the one that
        // closes it.
        size_t from = body.find('{', open + Bracketed(body, open + 1).size());
        if (from == std::string::npos) continue;
        size_t to = from;
        for (int depth = 0; to < body.size(); ++to) {
            if (body[to] == '{') ++depth;
            if (body[to] == '}' && --depth == 0) break;
        }
        const std::string inner = body.substr(from, to - from);
        for (const auto& [callee, place] : texts) {
            if (inner.find(callee) == std::string::npos) continue;
            const std::regex& call = Re(R"((^|[^\w.>])()" + callee + R"()\s*\()");
            for (auto c = std::sregex_iterator(inner.begin(), inner.end(), call); c != std::sregex_iterator(); ++c) {
                const std::vector<std::string> a = Arguments(inner, static_cast<size_t>(c->position() + c->length()) - 1);
                if (place >= a.size()) continue;
                const auto p = std::find(parameters.begin(), parameters.end(), Trim(a[place]));
                if (p != parameters.end() && !p->empty()) found[(*it)[1]] = static_cast<size_t>(p - parameters.begin());
            }
        }
    }
    return found;
}

}  // namespace

void Census::ReachedTextsAndRooms(const Sources& sources, const std::filesystem::path& data,
                                  const std::vector<std::string>& handlerKeys,
                                  const std::map<int, std::set<std::string>>& objectHandlers) {
    std::string code, error;
    if (!ReadSource(data / "creation-code.txt", code, error)) errors_.push_back(error);
    static const std::regex& codeLine = Re(R"(^code\s+([\d,\s-]+):(.*)$)");
    static const std::regex& roomLine = Re(R"(^room\s+(\d+)\s*$)");
    static const std::regex& entryLine = Re(R"(^\d+:(.*)$)");
    static const std::regex& textValue = Re(R"(\btext\s+(\d+))");
    static const std::regex& roomValue = Re(R"(\broom\s+(\d+))");
    static const std::regex& routine = Re(R"(\brun\s+(\w+))");
    // Who reaches a function, for whether a player does: the objects whose
    // handlers reach it, and the rooms whose creation code runs a routine
    // that does (`code 31: ...; run LayerSurfacesOfRoomSize`).
    std::map<std::string, std::set<int>> handlerObjects, routineRooms;
    for (const auto& [object, keys] : objectHandlers)
        for (const std::string& k : keys) handlerObjects[k].insert(object);
    {
        std::istringstream lines(code);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string l = Trim(line.substr(0, line.find('#')));
            std::smatch m, r;
            if (!std::regex_match(l, m, codeLine)) continue;
            const std::string statements = m[2];
            if (!std::regex_search(statements, r, routine)) continue;
            std::string key = sources.Resolve(r[1], "");
            for (const std::string& k : sources.Keys())
                if (key.empty() && k.rfind(r[1].str() + "@", 0) == 0) key = k;
            for (int room : RoomList(m[1])) routineRooms[key].insert(room);
        }
    }
    struct Origins {
        std::set<int> objects, rooms;
    };
    std::map<std::string, Origins> origins;
    auto originsOf = [&](const std::string& key) -> const Origins& {
        auto [it, fresh] = origins.try_emplace(key);
        if (fresh)
            for (const std::string& k : sources.Reaching(key)) {
                if (const auto o = handlerObjects.find(k); o != handlerObjects.end())
                    it->second.objects.insert(o->second.begin(), o->second.end());
                if (const auto r = routineRooms.find(k); r != routineRooms.end())
                    it->second.rooms.insert(r->second.begin(), r->second.end());
            }
        return it->second;
    };
    // What the handlers and the room code reach through any call.
    std::vector<std::string> seeds = handlerKeys;
    for (const std::string& key : sources.Keys())
        for (const Function& f : sources.Bodies(key))
            if (f.file.find("rooms/") != std::string::npos) seeds.push_back(key);
    const std::vector<std::string> reached = sources.ReachedByAnyCall(seeds);
    const std::map<std::string, size_t> texts = HandingOn(sources, {{"MakeText", 1}, {"TextOf", 0}});
    const std::map<std::string, size_t> rooms = HandingOn(sources, {{"Builtin_room_goto", 0}});
    std::set<int> textSeen;
    // A room's need by room (a door's by -1000 - its own room) and the rooms
    // its code runs only in: a destination chosen by a test of the room
    // keeps that test, apart from the room's other leads.
    std::map<std::pair<int, std::set<int>>, size_t> roomAt;
    auto addText = [&](int id, const std::string& why) {
        if (textSeen.insert(id).second) needs_.push_back({NeedKind::Text, -1, id, 0, false, why, {}});
    };
    auto addRoom = [&](int room, const std::string& why, const Origins& from, int nextOf = -1,
                       const std::set<int>& onlyIn = {}) {
        const int at = nextOf >= 0 ? -1000 - nextOf : room;
        auto [it, fresh] = roomAt.try_emplace({at, onlyIn}, needs_.size());
        if (fresh) {
            needs_.push_back({NeedKind::Room, -1, room, 0, false, why, {}});
            needs_.back().nextOf = nextOf;
        }
        Need& n = needs_[it->second];
        n.fromObjects.insert(from.objects.begin(), from.objects.end());
        n.fromRooms.insert(from.rooms.begin(), from.rooms.end());
        n.always = n.always || (from.objects.empty() && from.rooms.empty());
        n.anywhere = n.anywhere || onlyIn.empty();
        n.onlyIn.insert(onlyIn.begin(), onlyIn.end());
    };
    // A call, nested in another's arguments too (`Lower(LocalText(id))`):
    // the name begins a word that no "." or "->" comes before (the callee
    // is the second group, as it was with the character before it first).
    static const std::regex& anyCall = Re(R"(\b()(?:\w+::)*(\w+)\s*\()");
    static const std::regex& roomConstant = Re(R"(\bRoom(?:Of)?<(\d+)>)");
    static const std::regex& objectConstant = Re(R"(\bObject<(\d+)>)");
    static const std::regex& maker = Re(R"((?:Create|Make))");
    UnboundedIds().clear();
    for (const std::string& key : reached)
        for (const Function& f : sources.Bodies(key)) {
            const std::string& b = f.body;
            const std::map<std::string, size_t> lambdas = TextLambdas(b, texts);
            for (auto it = std::sregex_iterator(b.begin(), b.end(), anyCall); it != std::sregex_iterator(); ++it) {
                const size_t at = static_cast<size_t>(it->position());
                if (at > 0 && (b[at - 1] == '.' || b[at - 1] == '>')) continue;
                const std::string callee = (*it)[2];
                const auto local = lambdas.find(callee);
                const auto named = texts.find(callee);
                // The place of the text's id, if the callee shows one.
                constexpr size_t kNoText = std::string::npos;
                const size_t text = local != lambdas.end() ? local->second
                                    : named != texts.end() ? named->second
                                                           : kNoText;
                const auto room = rooms.find(callee);
                // (A script's result: the room a destination lookup gives.)
                const bool stores = callee == "AssignRoom" || callee == "Set" || callee == "Return";
                // An instance made of an object by name (`CreateAt(x, y,
                // Object<N>())`, `MakeInto42(...)`): made by the code's
                // reachers.
                const bool makes = std::regex_search(callee, maker);
                if (text == kNoText && room == rooms.end() && !stores && !makes) continue;
                const size_t open = static_cast<size_t>(it->position() + it->length()) - 1;
                const std::vector<std::string> a = Arguments(b, open);
                const std::string shown = OneLine(callee + "(" + Bracketed(b, open + 1) + ")");
                if (text < a.size()) {
                    const size_t before = UnboundedIds().size();
                    for (int id : IdsOf(a[text], b, f.file, sources, 0)) addText(id, f.name + ": " + shown);
                    for (size_t k = before; k < UnboundedIds().size(); ++k)
                        dataTexts_.push_back(f.name + ": " + shown);
                }
                if (makes) {
                    const Origins& from = originsOf(key);
                    const std::string given = Bracketed(b, open + 1);
                    for (auto o = std::sregex_iterator(given.begin(), given.end(), objectConstant); o != std::sregex_iterator(); ++o) {
                        for (int by : from.objects) makes_[by].insert(std::stoi((*o)[1]));
                        for (int r : from.rooms) roomMakes_[r].insert(std::stoi((*o)[1]));
                    }
                }
                // A room gone to, or stored to go to (`AssignRoom(...)`,
                // `Set(Global(94), Room<N>())`).
                std::string to;
                if (room != rooms.end() && room->second < a.size()) to = a[room->second];
                if (callee == "AssignRoom" && !a.empty()) to = a[0];
                if ((callee == "Set" || callee == "Return") && a.size() == 2) to = a[1];
                // A local the result is kept in (`Tmp destination =
                // Share(Room<30>()); ... destination = Share(Room<23>());`):
                // every room it is given.
                std::vector<std::pair<std::string, size_t>> values{{to, at}};
                if (callee == "Return" && std::regex_match(Trim(to), Re(R"((?:std::move\()?\s*\w+\s*\)?)"))) {
                    const std::string local = std::regex_replace(Trim(to), Re(R"(std::move\(\s*(\w+)\s*\))"), "$1");
                    const std::regex& given = Re(R"(\b)" + local + R"(\s*=\s*([^;=][^;]*);)");
                    for (auto g = std::sregex_iterator(b.begin(), b.end(), given); g != std::sregex_iterator(); ++g)
                        values.emplace_back((*g)[1].str(), static_cast<size_t>(g->position()));
                }
                for (auto& [value, place] : values) {
                    // (A test of the room the instance is in leads nowhere.)
                    value = std::regex_replace(value, Re(R"(\b(?:InRoom|InAnyRoom)\s*\([^;]*?\)\s*\))"), "");
                    for (auto r = std::sregex_iterator(value.begin(), value.end(), roomConstant); r != std::sregex_iterator(); ++r)
                        addRoom(std::stoi((*r)[1]), f.name + ": " + shown, originsOf(key), -1, RoomTests(b, place));
                }
                // A room read from a table's row (`choices[i].room()`, or
                // `s.second()` of `const Start& s = ... kStarts[entry]...`):
                // every room of the tables the function holds or indexes.
                std::smatch row;
                // (A row's room handed on as its value: `row.to().handle()`.)
                const std::string value = std::regex_replace(Trim(to), Re(R"(\)\s*\.\s*handle\s*\(\s*\)$)"), ")");
                // A member of the rows (`row.to()` of `for (const RoomRow&
                // row : kLevelExits)`): that member of every row.
                if (const std::vector<std::string> column = TableValues(value, b, sources.FileText(f.file)); !column.empty()) {
                    for (const std::string& c : column)
                        for (auto r = std::sregex_iterator(c.begin(), c.end(), roomConstant); r != std::sregex_iterator(); ++r)
                            addRoom(std::stoi((*r)[1]), f.name + ": " + shown + ", a row's", originsOf(key));
                    continue;
                }
                if (!std::regex_search(value, row, Re(R"(^(\w+)\s*(\[[^\]]*\])?\s*(?:\.|->))"))) continue;
                if (!row[2].matched && !std::regex_search(b, Re(R"(\b)" + row[1].str() + R"(\s*=\s*[^;]*\w\s*\[)")))
                    continue;
                for (const std::string& rooms : TableRows(b, sources.FileText(f.file)))
                    for (auto r = std::sregex_iterator(rooms.begin(), rooms.end(), roomConstant); r != std::sregex_iterator(); ++r)
                        addRoom(std::stoi((*r)[1]), f.name + ": " + shown + ", a row's", originsOf(key));
            }
        }
    std::sort(dataTexts_.begin(), dataTexts_.end());
    dataTexts_.erase(std::unique(dataTexts_.begin(), dataTexts_.end()), dataTexts_.end());
    // The creation code's texts and rooms: `text N` and `room N` values, and
    // a door's `room_next(current room)`, the room after its own; each led
    // to from the rooms the code runs in.
    std::istringstream lines(code);
    std::string line;
    std::vector<int> current;
    while (std::getline(lines, line)) {
        const std::string l = Trim(line.substr(0, line.find('#')));
        std::smatch m;
        std::string statements;
        std::vector<int> in;
        if (std::regex_match(l, m, codeLine)) {
            in = RoomList(m[1]);
            statements = m[2];
        } else if (std::regex_match(l, m, roomLine)) {
            current = {std::stoi(m[1])};
            continue;
        } else if (std::regex_match(l, m, entryLine)) {
            in = current;
            statements = m[1];
        } else {
            continue;
        }
        const std::string why = "creation code: " + l.substr(0, 120);
        const Origins from{{}, std::set<int>(in.begin(), in.end())};
        for (auto it = std::sregex_iterator(statements.begin(), statements.end(), textValue); it != std::sregex_iterator(); ++it)
            addText(std::stoi((*it)[1]), why);
        for (auto it = std::sregex_iterator(statements.begin(), statements.end(), roomValue); it != std::sregex_iterator(); ++it)
            addRoom(std::stoi((*it)[1]), why, from);
        if (statements.find("room_next(current room)") != std::string::npos)
            for (int r : in) addRoom(-1, why + " (in room " + std::to_string(r) + ")", {{}, {r}}, r);
    }
    // The level chain (`select:` and `advance:` rows, the results' way on):
    // the rooms a row names after its first lie after the level played in
    // that first room, so they are led to from it.
    std::string chain;
    if (!ReadSource(data / "level-music.txt", chain, error)) {
        errors_.push_back(error);
        return;
    }
    static const std::regex& chainLine = Re(R"(^(?:select|advance):\s*room\s+(\d+)\s*,(.*)$)");
    std::istringstream chainLines(chain);
    while (std::getline(chainLines, line)) {
        const std::string l = Trim(line.substr(0, line.find('#')));
        std::smatch m;
        if (!std::regex_match(l, m, chainLine)) continue;
        const std::string rest = m[2];
        const Origins from{{}, {std::stoi(m[1])}};
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), roomValue); it != std::sregex_iterator(); ++it)
            addRoom(std::stoi((*it)[1]), "level chain: " + l.substr(0, 120), from);
    }
}

const std::set<int>& Census::Makes(int object) const {
    static const std::set<int> kNone;
    const auto found = makes_.find(object);
    return found == makes_.end() ? kNone : found->second;
}

int Census::OwnFrameBound(int object, const std::set<int>& shown, const std::function<int(int)>& frames) const {
    // The frames of the sprites it shows, or the frames its steps reach.
    int bound = 1;
    for (int s : shown) bound = std::max(bound, frames(s));
    for (const Need& n : needs_)
        if (n.kind == NeedKind::Frames && n.object == object && n.ownMultiple == 0 &&
            (n.sprite < 0 || shown.count(n.sprite) != 0))
            bound = std::max(bound, n.frames);
    return bound;
}

const std::set<int>& Census::SpritesSet(int object) const {
    static const std::set<int> kNone;
    const auto found = spritesSet_.find(object);
    return found == spritesSet_.end() ? kNone : found->second;
}

std::vector<Finding> Census::Check(const PackGiven& pack) const {
    auto given = [&](int object) -> const ObjectGiven& {
        static const ObjectGiven kNone;
        return object >= 0 && static_cast<size_t>(object) < pack.objects.size() ? pack.objects[static_cast<size_t>(object)]
                                                                                : kNone;
    };
    auto frames = [&](int sprite) {
        return sprite >= 0 && static_cast<size_t>(sprite) < pack.frames.size() ? pack.frames[static_cast<size_t>(sprite)] : 0;
    };
    auto hasBody = [&](int object) {
        const ObjectGiven& o = given(object);
        return o.collision != 0 && (o.sprite >= 0 || o.mask >= 0);
    };
    // The sprites an object shows: the pack's and those its code sets.
    auto shown = [&](int object) {
        std::set<int> s = SpritesSet(object);
        if (given(object).sprite >= 0) s.insert(given(object).sprite);
        return s;
    };
    // The room a room need leads to in this pack (-1: a door in the last
    // room of the order, which leads nowhere).
    auto target = [&](const Need& n) {
        if (n.nextOf < 0) return n.sprite;
        const auto at = std::find(pack.order.begin(), pack.order.end(), n.nextOf);
        return at == pack.order.end() || std::next(at) == pack.order.end() ? -1 : *std::next(at);
    };
    // What a player reaches, from the start room: the objects placed in a
    // reached room or made by reached code (an object's or a reached
    // room's routine), and the rooms the code of those, a reached room's
    // creation code or a door of a reached or laid-out room leads to.
    std::set<int> reachedRooms, reachedObjects;
    if (!pack.order.empty()) reachedRooms.insert(pack.order.front());
    auto leads = [&](const Need& n) {
        // Code that runs only in some rooms leads on only from those of
        // them a player reaches that hold what runs it.
        auto runsIn = [&](int r) {
            if (reachedRooms.count(r) == 0) return false;
            if (n.fromRooms.count(r) != 0) return true;
            const auto p = pack.placed.find(r);
            return p != pack.placed.end() && std::any_of(n.fromObjects.begin(), n.fromObjects.end(),
                                                         [&](int o) { return p->second.count(o) != 0; });
        };
        if (!n.anywhere) return std::any_of(n.onlyIn.begin(), n.onlyIn.end(), runsIn);
        if (n.always) return true;
        for (int o : n.fromObjects)
            if (reachedObjects.count(o) != 0) return true;
        for (int r : n.fromRooms)
            if (reachedRooms.count(r) != 0 || (n.nextOf >= 0 && pack.laidOut.count(r) != 0)) return true;
        return false;
    };
    for (bool grown = true; grown;) {
        const size_t before = reachedRooms.size() + reachedObjects.size();
        for (int r : reachedRooms) {
            if (const auto p = pack.placed.find(r); p != pack.placed.end())
                reachedObjects.insert(p->second.begin(), p->second.end());
            if (const auto m = roomMakes_.find(r); m != roomMakes_.end())
                reachedObjects.insert(m->second.begin(), m->second.end());
        }
        for (const std::set<int> objects = reachedObjects; int o : objects) {
            const std::set<int>& made = Makes(o);
            reachedObjects.insert(made.begin(), made.end());
        }
        for (const Need& n : needs_)
            if (n.kind == NeedKind::Room && target(n) >= 0 && leads(n)) reachedRooms.insert(target(n));
        grown = reachedRooms.size() + reachedObjects.size() != before;
    }
    auto unreached = [&](const Need& n) {
        auto list = [](const std::set<int>& of) {
            std::string out;
            for (int k : of) out += " " + std::to_string(k);
            return out;
        };
        if (n.nextOf >= 0) return "a door of room " + std::to_string(n.nextOf) + ", neither laid out nor reached";
        std::string why;
        if (!n.anywhere)
            return "named by the code of object" + list(n.fromObjects) + " only in room" + list(n.onlyIn) +
                   " (a test of the room), not reached or holding none of them";
        if (!n.fromObjects.empty())
            why += "named by the code of object" + list(n.fromObjects) + ", none placed in a reached room or made by reached code";
        if (!n.fromRooms.empty())
            why += std::string(why.empty() ? "" : "; ") + "by the creation code of room" + list(n.fromRooms) + ", none reached";
        return why;
    };
    std::map<std::tuple<int, int, int>, Finding> merged;
    auto add = [&](const Finding& f) {
        auto [it, fresh] = merged.emplace(std::make_tuple(static_cast<int>(f.kind), f.object, f.sprite), f);
        const Finding& was = it->second;
        if (!fresh && ((f.reached && !was.reached) ||
                       (f.reached == was.reached &&
                        (f.needed > was.needed || (f.needed == was.needed && was.met && !f.met)))))
            it->second = f;
    };
    for (const Need& n : needs_) {
        switch (n.kind) {
            case NeedKind::Frames: {
                if (n.ownMultiple > 0) {
                    const int needed = n.ownMultiple * OwnFrameBound(n.object, shown(n.object), frames);
                    add({n.kind, n.object, n.sprite, needed, frames(n.sprite), frames(n.sprite) >= needed, n.why});
                    break;
                }
                if (n.pack) {
                    const int s = given(n.object).sprite;
                    add({n.kind, n.object, s, n.frames, frames(s), s >= 0 && frames(s) >= n.frames, n.why});
                    break;
                }
                std::set<int> sprites = n.sprite >= 0 ? std::set<int>{n.sprite} : shown(n.object);
                for (int s : n.except) sprites.erase(s);
                if (sprites.empty()) add({n.kind, n.object, -1, n.frames, 0, false, n.why});
                for (int s : sprites) add({n.kind, n.object, s, n.frames, frames(s), frames(s) >= n.frames, n.why});
                break;
            }
            case NeedKind::Picture: {
                const bool has = n.pack ? given(n.object).sprite >= 0 : !shown(n.object).empty();
                add({n.kind, n.object, -1, 1, has ? 1 : 0, has, n.why});
                break;
            }
            case NeedKind::StartSprite: {
                const int s = given(n.object).sprite;
                const bool has = n.oneOf.count(s) != 0;
                add({n.kind, n.object, s, 1, has ? 1 : 0, has, n.why, n.oneOf});
                break;
            }
            case NeedKind::NewSprite: {
                const int s = given(n.object).sprite;
                const bool has = n.oneOf.count(s) == 0;
                add({n.kind, n.object, s, 1, has ? 1 : 0, has, n.why, n.oneOf});
                break;
            }
            case NeedKind::Text: {
                const bool has = pack.texts.count(n.sprite) != 0;
                add({n.kind, n.object, n.sprite, 1, has ? 1 : 0, has, n.why});
                break;
            }
            case NeedKind::Room: {
                const int room = target(n);
                if (room < 0) break;  // no room after the door's
                const bool has = pack.laidOut.count(room) != 0;
                const bool reached = reachedRooms.count(room) != 0;
                add({n.kind, n.object, room, 1, has ? 1 : 0, has, reached ? n.why : n.why + "; " + unreached(n), {},
                     reached});
                break;
            }
            case NeedKind::Body: {
                bool has = hasBody(n.object);
                for (int o = 0; n.onDescendant && !has && o < vgame::kTableSize; ++o)
                    has = vgame::IsAncestorOf(n.object, o) && hasBody(o);
                add({n.kind, n.object, -1, 1, has ? 1 : 0, has, n.why});
                break;
            }
        }
    }
    std::vector<Finding> out;
    out.reserve(merged.size());
    for (auto& [key, f] : merged) out.push_back(std::move(f));
    return out;
}

}  // namespace vgamecensus
