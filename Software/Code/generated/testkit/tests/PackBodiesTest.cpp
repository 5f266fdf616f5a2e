// The content pack gives a collision body to every object whose handlers
// test places or touches: the handler sources are read, each handler is
// followed through the functions it calls (a file's own helpers, the shared
// headers, the scripts and the template bodies of the generated tables) to
// the runtime's place, touch and contact calls, and the handler's owner must
// have the collision flag and a sprite or mask on the pack (without both its
// instances get no body, and every such test of theirs answers no). The
// objects those calls name as targets need a body on themselves or on a
// descendant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vgame/EventTables.h"
#include "vgame/TestWorld.h"
#include "vrt/Host.h"
#include "vrt/Services.h"

namespace {

using namespace vgame;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source without comments, and with string and character literals
// emptied (their braces and names are not code).
std::string CodeOnly(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            out += quote;
            for (++i; i < s.size() && s[i] != quote; ++i)
                if (s[i] == '\\') ++i;
            out += quote;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Handlers a macro defines per object (`Object##N##_Create` in a `#define
// NAME(N, ...)`): each use `NAME(803, ...)` gets the body written out.
std::string ExpandHandlerMacros(const std::string& code) {
    static const std::regex define(R"(#define (\w+)\((\w+)[^)]*\)((?:[^\n]*\\\n)*[^\n]*))");
    std::string out = code;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), define); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1], parameter = (*it)[2];
        std::string body = (*it)[3];
        if (body.find("Object##" + parameter + "##_") == std::string::npos) continue;
        body = std::regex_replace(body, std::regex(R"(\\\n)"), "\n");
        const std::regex use("\n" + name + R"(\((\d+)[^)]*\))");
        for (auto u = std::sregex_iterator(code.begin(), code.end(), use); u != std::sregex_iterator(); ++u)
            out += "\n" + std::regex_replace(body, std::regex("##" + parameter + "##"), (*u)[1].str()) + "\n";
    }
    return out;
}

struct Function {
    std::string name, file, body;
    bool local;  // in an unnamed namespace or static: seen by its own file only
};

// The functions a source defines at namespace or class scope, with their
// bodies (lambdas and blocks inside stay part of the body).
void SplitFunctions(const std::string& file, const std::string& code, std::vector<Function>& out) {
    static const std::regex head(R"((\w+)\s*\([^;{}]*\)\s*(const\s*)?(noexcept\s*)?(->[^{;]*)?\{$)");
    static const std::regex scope(R"(\b(namespace|struct|class|enum|union)\b)");
    static const std::regex unnamed(R"(namespace\s*\{$)");
    std::vector<char> kinds;  // 'a' unnamed namespace, 'f' function, 'o' other
    size_t last = 0, bodyStart = 0, functionDepth = 0;
    bool inFunction = false, local = false;
    std::string name;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            char kind = 'o';
            if (!inFunction) {
                const std::string text = code.substr(last, i + 1 - last);
                std::smatch m;
                const std::string before = text.substr(0, text.find('('));
                if (std::regex_search(before, scope)) {
                    kind = std::regex_search(text, unnamed) ? 'a' : 'o';
                } else if (std::regex_search(text, m, head) && m[1] != "if" && m[1] != "for" && m[1] != "while" &&
                           m[1] != "switch" && m[1] != "catch") {
                    kind = 'f';
                    inFunction = true;
                    name = m[1];
                    bodyStart = i + 1;
                    functionDepth = kinds.size();
                    local = std::find(kinds.begin(), kinds.end(), 'a') != kinds.end() ||
                            std::regex_search(text, std::regex(R"((^|\s)static\s)"));
                }
            }
            kinds.push_back(kind);
            last = i + 1;
        } else if (c == '}') {
            if (!kinds.empty()) kinds.pop_back();
            if (inFunction && kinds.size() == functionDepth) {
                out.push_back({name, file, code.substr(bodyStart, i - bodyStart), local});
                inFunction = false;
            }
            last = i + 1;
        } else if (c == ';') {
            last = i + 1;
        }
    }
}

// The runtime's calls that need the caller's body: place and touch tests,
// line tests that leave self out, and contact moves.
const std::regex kTouchCall(
    R"(\b(PlaceMeeting|PlaceFree|Builtin_place_meeting|Builtin_place_free|PlaceMeetingFirst|PlaceMeetingAlongLine|CastCollisionLine|MoveContactSolid|MoveOutsideSolid|Builtin_move_contact_solid|Builtin_move_outside_solid|Builtin_move_contact_all|Builtin_move_outside_all|Builtin_move_bounce_solid|Builtin_move_bounce_all)\s*\()");

// The text of each touch call with its arguments.
std::vector<std::string> TouchCalls(const std::string& body) {
    std::vector<std::string> calls;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), kTouchCall); it != std::sregex_iterator(); ++it) {
        size_t i = static_cast<size_t>(it->position()) + static_cast<size_t>(it->length()), depth = 1;
        const size_t from = i;
        for (; i < body.size() && depth > 0; ++i) depth += body[i] == '(' ? 1 : body[i] == ')' ? -1 : 0;
        calls.push_back(body.substr(from, i - from));
    }
    return calls;
}

// Headers and the generated tables declare what other files may call.
bool Shared(const std::filesystem::path& path) {
    return path.extension() == ".h" || path.filename() == "EventTablesData.cpp";
}

// A call's first argument is `self` (or its value `me`).
const std::regex& OnSelf() {
    static const std::regex onSelf(R"(^\s*(self\b|&me\.handle\(\)))");
    return onSelf;
}

// Whether the use of a function at `at` (just past its name) hands it the
// caller's self: a call whose first argument is `self`, or a function passed
// on (a script, a body) to a call that is given `self` beside it.
bool PassesSelf(const std::string& body, size_t at) {
    size_t i = at;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    if (i < body.size() && body[i] == '(') return std::regex_search(body.substr(i + 1, 64), OnSelf());
    int depth = 0;  // passed on: the enclosing call's arguments
    size_t open = at;
    while (open > 0) {
        --open;
        if (body[open] == ')') ++depth;
        if (body[open] == '(' && depth-- == 0) break;
    }
    size_t close = at;
    for (depth = 0; close < body.size(); ++close) {
        if (body[close] == '(') ++depth;
        if (body[close] == ')' && depth-- == 0) break;
    }
    return std::regex_search(body.substr(open, close - open), std::regex(R"([(,]\s*self\s*[,)])"));
}

class Sources {
public:
    explicit Sources(const std::vector<std::filesystem::path>& files) {
        std::vector<Function> all;
        std::string headers;
        for (const auto& path : files) {
            const std::string code = ExpandHandlerMacros(CodeOnly(ReadFile(path)));
            if (Shared(path)) headers += code;
            SplitFunctions(path.string(), code, all);
        }
        std::set<std::string> declared;  // names a header calls or declares
        static const std::regex called(R"((\w+)\s*\()");
        for (auto it = std::sregex_iterator(headers.begin(), headers.end(), called); it != std::sregex_iterator(); ++it)
            declared.insert((*it)[1]);
        for (Function& f : all) {
            const bool global = Shared(f.file);
            f.local = !global && (f.local || declared.count(f.name) == 0);
            nodes_[Key(f)].push_back(std::move(f));
        }
        // Calls: a name before "(", or passed on as a function (before ","
        // or ")"), not a member's and not a type's or the runtime's.
        static const std::regex use(R"((^|[^\w.>:])((\w+::)*)([A-Za-z_]\w*)\s*(?=[(,)]))");
        for (auto& [key, bodies] : nodes_) {
            for (const Function& f : bodies) {
                const std::string& b = f.body;
                for (auto it = std::sregex_iterator(b.begin(), b.end(), use); it != std::sregex_iterator(); ++it) {
                    const std::string qualifier = (*it)[2];
                    if (!qualifier.empty() && (std::isupper(static_cast<unsigned char>(qualifier[0])) ||
                                               qualifier.rfind("std::", 0) == 0 || qualifier.rfind("vrt::", 0) == 0))
                        continue;
                    const std::string resolved = Resolve((*it)[4], f.file);
                    if (resolved.empty() || resolved == key) continue;
                    const size_t after = static_cast<size_t>(it->position(4) + it->length(4));
                    calls_[key].insert(resolved);
                    if (PassesSelf(b, after)) selfCalls_[key].insert(resolved);
                }
            }
        }
    }

    // The touch calls a function makes itself or through what it calls
    // (`own`: only those on the instance it runs for, reached through calls
    // that hand that instance on as the callee's self).
    std::vector<std::string> Reached(const std::string& name, bool own) const {
        std::vector<std::string> found;
        std::set<std::string> seen;
        const std::string start = Resolve(name, "");
        std::vector<std::string> todo{start};
        while (!todo.empty()) {
            const std::string key = todo.back();
            todo.pop_back();
            if (key.empty() || !seen.insert(key).second) continue;
            // The support layer's wrappers of those calls are calls
            // themselves: their own `self` is their caller's argument.
            if (key != start && std::regex_match(key + "(", kTouchCall)) continue;
            const auto n = nodes_.find(key);
            if (n == nodes_.end()) continue;
            for (const Function& f : n->second)
                for (const std::string& call : TouchCalls(f.body))
                    if (!own || std::regex_search(call, OnSelf())) found.push_back(call);
            const auto next = (own ? selfCalls_ : calls_).find(key);
            if (next == (own ? selfCalls_ : calls_).end()) continue;
            for (const std::string& c : next->second) todo.push_back(c);
        }
        return found;
    }

    bool Defines(const std::string& name) const { return !Resolve(name, "").empty(); }

private:
    static std::string Key(const Function& f) { return f.local ? f.name + "@" + f.file : f.name; }
    std::string Resolve(const std::string& name, const std::string& file) const {
        if (!file.empty() && nodes_.count(name + "@" + file) != 0) return name + "@" + file;
        if (nodes_.count(name) != 0) return name;
        return {};
    }
    std::map<std::string, std::vector<Function>> nodes_;
    std::map<std::string, std::set<std::string>> calls_, selfCalls_;
};

std::vector<std::filesystem::path> GameSources() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VGAME_GENERATED_SOURCES)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/tests/") != std::string::npos ||
            path.find("/bench/") != std::string::npos)
            continue;
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    }
    // The template members' bodies and the script declarations the build
    // writes.
    files.emplace_back(std::filesystem::path(VGAME_GENERATED_BUILD) / "core" / "EventTablesData.cpp");
    files.emplace_back(std::filesystem::path(VGAME_GENERATED_BUILD) / "core" / "include" / "vgame" / "Scripts.h");
    return files;
}

bool HasBody(int object) {
    const vrt::ObjectRecord* r = vrt::Tables().GetObjectRecord(object);
    return r != nullptr && r->collision != 0 && (r->spriteIndex >= 0 || r->maskIndex >= 0);
}

bool BodyOnSelfOrDescendant(int object) {
    for (int o = 0; o < kTableSize; ++o)
        if (IsAncestorOf(object, o) && HasBody(o)) return true;
    return false;
}

TEST(ContentPack, EveryObjectWhoseHandlersTestPlacesHasABody) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    const Sources sources(GameSources());
    static const std::regex target(R"(Object<(\d+)>)");
    int touching = 0;
    for (int i = 0; i < kHandlerInfoCount; ++i) {
        const HandlerInfo& h = kHandlerInfo[i];
        ASSERT_TRUE(sources.Defines(h.name)) << h.name << " has no body in the sources";
        const std::vector<std::string> own = sources.Reached(h.name, true);
        if (!own.empty()) {
            ++touching;
            EXPECT_TRUE(HasBody(h.owner)) << h.name << ": object " << h.owner
                                          << " tests places or touches but gets no body (its `object` line in "
                                             "content.txt: `collision 1` and a sprite or mask): "
                                          << own.front().substr(0, 80);
        }
        // The objects the calls test against, whichever instance makes them.
        for (const std::string& call : sources.Reached(h.name, false))
            for (auto it = std::sregex_iterator(call.begin(), call.end(), target); it != std::sregex_iterator();
                 ++it) {
                const int object = std::stoi((*it)[1]);
                EXPECT_TRUE(BodyOnSelfOrDescendant(object))
                    << h.name << " meets object " << object << ", which has no body on itself or a descendant";
            }
    }
    // The scan finds the handlers it must: the player's step (its walk's
    // contact tests), the room-exit door's (its touch of the player), the
    // level exit's (its place test against the player object 589) and a talk
    // trigger's (a template member whose script tests its touch); the title
    // menu's draw tests nothing.
    for (const char* name : {"Object0_Step", "Object164_Step", "Object633_Step", "Object801_Step"}) {
        EXPECT_FALSE(sources.Reached(name, true).empty()) << name;
    }
    EXPECT_TRUE(sources.Reached("Object20_Draw", false).empty());
    EXPECT_GT(touching, 100);
}

}  // namespace
