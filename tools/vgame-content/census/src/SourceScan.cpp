/*
 * Builds a call graph of C++ functions from source text alone, with regular expressions and brace
 * counting in place of a parser, and uses it to collect the arguments of the touch calls a
 * function can reach. Each file's text loses its comments and literals first, then has its handler
 * macros written out, and is then cut into functions. The Sources constructor does this for the
 * whole file list before it resolves a single call, since a name can only be resolved once the
 * functions are known. Resolve looks a name up as `name@file` first and as the plain name second.
 * Two sets of edges result: calls of every kind, and those that hand on the caller's own instance;
 * the queries walk one or the other.
 */
#include "vgamecensus/SourceScan.h"

#include <algorithm>
#include <cctype>

#include "kxplat/RegularFile.h"

namespace vgamecensus {

namespace {

// Handlers a macro defines per object (`Object##N##_Create` in a `#define
// NAME(N, ...)`): each use `NAME(803, ...)` gets the body written out.
std::string ExpandHandlerMacros(const std::string& code) {
    // Group 1 is the macro's name, group 2 its first parameter, group 3 the body with its
    // continued lines.
    static const std::regex define(R"(#define (\w+)\((\w+)[^)]*\)((?:[^\n]*\\\n)*[^\n]*))");
    // Bodies are appended to a copy: the regex iterators point into `code`, which must not change
    // under them, and appended text is not searched for further uses.
    std::string out = code;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), define); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1], parameter = (*it)[2];
        std::string body = (*it)[3];
        if (body.find("Object##" + parameter + "##_") == std::string::npos) continue;
        // Without its trailing backslashes the body reads as ordinary lines of code.
        body = std::regex_replace(body, std::regex(R"(\\\n)"), "\n");
        // A use counts only at the very start of a line and with a decimal number first. For
        // `NAME(803, ...)`, `Object##N##_Create` becomes `Object803_Create`; the macro's other
        // parameters stay as written.
        const std::regex use("\n" + name + R"(\((\d+)[^)]*\))");
        for (auto u = std::sregex_iterator(code.begin(), code.end(), use); u != std::sregex_iterator(); ++u)
            out += "\n" + std::regex_replace(body, std::regex("##" + parameter + "##"), (*u)[1].str()) + "\n";
    }
    return out;
}

// The name of one parameter: a function pointer's `(*name)(...)`, else the
// last word before a default or the end; empty for an unnamed one that
// ends in no word (its place is kept all the same).
std::string ParameterName(const std::string& part) {
    // `void (*end)(Self)` gives `end`. `[^=]*?` keeps the search in front of a default value, so a
    // bracketed expression there is not taken for the declarator.
    static const std::regex pointer(R"(^[^=]*?\(\s*\*\s*(\w+)\s*\)\s*\()");
    // An array bound and a default are stepped over: `int a[4] = {}` gives `a`. An unnamed `const
    // Body&` ends in `&` and matches nothing.
    static const std::regex name(R"((\w+)\s*(?:\[[^\]]*\])?\s*(?:=.*)?$)");
    std::smatch m;
    if (std::regex_search(part, m, pointer) || std::regex_search(part, m, name)) return m[1];
    return {};
}

// A parameter list split into its parameters' declarations.
std::vector<std::string> ParameterDeclarations(const std::string& list) {
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
        // A comma is made up past the end, so the last parameter is stored by the same branch as
        // the others.
        const char c = i < list.size() ? list[i] : ',';
        if (c == '(' || c == '<' || c == '{') ++depth;
        if (c == ')' || c == '>' || c == '}') --depth;
        // Commas inside brackets belong to one parameter, so `std::map<int, int> m, int n` gives
        // two parts. The test is `<= 0` because a `>` with no partner takes the depth below zero.
        if (c == ',' && depth <= 0) {
            const size_t b = part.find_first_not_of(" \t\n"), e = part.find_last_not_of(" \t\n");
            // Blank pieces are dropped, so an empty list gives no parameters.
            if (b != std::string::npos) parts.push_back(part.substr(b, e + 1 - b));
            part.clear();
            continue;
        }
        part += c;
    }
    return parts;
}

// A function handed its instance in a wrapper (`const Body& b`) that takes
// it out first thing (`Self self = b.self_;`) runs for that instance: the
// local's name, or empty.
std::string SelfFromWrapper(const std::string& body, const std::vector<std::string>& parameters) {
    // Anchored at the start of the body: the instance has to be taken out by the first statement.
    static const std::regex taken(R"(^\s*(?:const\s+)?(?:vgame::)?Self\s+(\w+)\s*=\s*(\w+)\.self_\s*;)");
    std::smatch m;
    if (!std::regex_search(body, m, taken)) return {};
    // The object it is taken from must be one of the function's own parameters; `g.self_` of some
    // global does not count.
    return std::find(parameters.begin(), parameters.end(), m[2].str()) != parameters.end() ? m[1].str() : std::string();
}

// The functions a source defines at namespace or class scope, with their
// bodies (lambdas and blocks inside stay part of the body).
void SplitFunctions(const std::string& file, const std::string& code, std::vector<Function>& out) {
    // Must match right up to the opening brace, past `const`, `noexcept` and a trailing return
    // type. The argument text may hold no `;` or braces, which keeps the match within one
    // declaration.
    static const std::regex head(R"((\w+)\s*\(([^;{}]*)\)\s*(const\s*)?(noexcept\s*)?(->[^{;]*)?\{$)");
    static const std::regex scope(R"(\b(namespace|struct|class|enum|union)\b)");
    static const std::regex unnamed(R"(namespace\s*\{$)");
    static const std::regex selfParameter(R"(^\s*(?:vgame::)?Self\s+(\w+))");
    static const std::regex classScope(R"(\b(struct|class)\b)");
    std::vector<char> kinds;  // 'a' unnamed namespace, 'c' class, 'f' function, 'o' other
    std::vector<size_t> classStarts;  // for each open class, the first of its functions in `out`
    // `last` is where the current declaration's text begins, just past the latest `{`, `}` or `;`.
    // `functionDepth` is the number of braces open around the function being read.
    size_t last = 0, bodyStart = 0, functionDepth = 0;
    bool inFunction = false, local = false;
    std::string name, self;
    std::vector<std::string> names, declarations;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            char kind = 'o';
            // Inside a function no heads are looked for, so lambdas, loops and local classes
            // merely push 'o' to keep the braces balanced.
            if (!inFunction) {
                const std::string text = code.substr(last, i + 1 - last);
                std::smatch m;
                // Only the text before the first parenthesis decides on a scope, so `void F(struct
                // X* x) {` is still seen as a function.
                const std::string before = text.substr(0, text.find('('));
                if (std::regex_search(before, scope)) {
                    kind = std::regex_search(text, unnamed) ? 'a' : std::regex_search(before, classScope) ? 'c' : 'o';
                    // Remembers where this class's functions will start in `out`; the entry is
                    // popped at the class's closing brace.
                    if (kind == 'c') classStarts.push_back(out.size());
                } else if (std::regex_search(text, m, head) && m[1] != "if" && m[1] != "for" && m[1] != "while" &&
                           m[1] != "switch" && m[1] != "catch") {
                    kind = 'f';
                    inFunction = true;
                    name = m[1];
                    const std::string parameters = m[2];
                    std::smatch p;
                    self = std::regex_search(parameters, p, selfParameter) ? p[1].str() : std::string();
                    declarations = ParameterDeclarations(parameters);
                    names.clear();
                    for (const std::string& d : declarations) names.push_back(ParameterName(d));
                    bodyStart = i + 1;
                    // Taken before this function's own brace is pushed. In a class in a namespace
                    // it is 2; the brace makes 3 open, and the `}` that brings the count back to 2
                    // ends the body.
                    functionDepth = kinds.size();
                    // An unnamed namespace at any level around the function makes it local, as
                    // does `static` in its head.
                    local = std::find(kinds.begin(), kinds.end(), 'a') != kinds.end() ||
                            std::regex_search(text, std::regex(R"((^|\s)static\s)"));
                }
            }
            kinds.push_back(kind);
            last = i + 1;
        } else if (c == '}') {
            // A `}` with no open partner counts as 'o', so the stack is not popped when empty.
            const char closed = kinds.empty() ? 'o' : kinds.back();
            if (!kinds.empty()) kinds.pop_back();
            if (inFunction && kinds.size() == functionDepth) {
                const std::string body = code.substr(bodyStart, i - bodyStart);
                // A `Self` as first parameter takes precedence; the wrapper form is tried only
                // without one, and needs the whole body, hence here and not at the head.
                if (self.empty()) self = SelfFromWrapper(body, names);
                out.push_back({name, file, body, self, names, local, declarations});
                inFunction = false;
            }
            // The members of a class that keeps an instance as `self_` run
            // for that instance.
            if (closed == 'c' && !inFunction && !classStarts.empty()) {
                // The range runs to the end of `out`, so it also takes in functions of classes
                // nested in this one. One body that mentions `self_` is enough to mark all those
                // that have no self of their own yet.
                const size_t first = classStarts.back();
                classStarts.pop_back();
                bool keeps = false;
                static const std::regex kept(R"(\bself_\b)");
                for (size_t k = first; k < out.size() && !keeps; ++k) keeps = std::regex_search(out[k].body, kept);
                for (size_t k = first; keeps && k < out.size(); ++k)
                    if (out[k].self.empty()) out[k].self = "self_";
            }
            last = i + 1;
        } else if (c == ';') {
            last = i + 1;
        }
    }
}

// Headers and the generated tables declare what other files may call.
bool Shared(const std::string& path) {
    const std::filesystem::path p(path);
    return p.extension() == ".h" || p.filename() == "EventTablesData.cpp";
}

// A call's first argument is the caller's self (or its value `me`).
bool OnSelf(const std::string& arguments, const std::string& self) {
    static const std::regex me(R"(^\s*&me\.handle\(\))");
    if (std::regex_search(arguments, me)) return true;
    if (self.empty()) return false;
    size_t i = 0;
    while (i < arguments.size() && std::isspace(static_cast<unsigned char>(arguments[i]))) ++i;
    if (arguments.compare(i, self.size(), self) != 0) return false;
    // The name must end here: with `self`, the arguments `self, x` and `self.x` pass while
    // `selfish` does not.
    const size_t after = i + self.size();
    return after >= arguments.size() || !(std::isalnum(static_cast<unsigned char>(arguments[after])) ||
                                          arguments[after] == '_');
}

// Whether the use of a function at `at` (just past its name) hands it the
// caller's self: a call whose first argument is `self`, or a function passed
// on (a script, a body) to a call that is given `self` beside it.
bool PassesSelf(const std::string& body, size_t at, const std::string& self) {
    if (self.empty()) return false;
    size_t i = at;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    // Only the first argument is compared, so a short stretch after the parenthesis will do.
    if (i < body.size() && body[i] == '(') return OnSelf(body.substr(i + 1, 64), self);
    int depth = 0;  // passed on: the enclosing call's arguments
    size_t open = at;
    // Walks back to the parenthesis that encloses the name, passing over complete pairs: a `)`
    // raises the depth and its `(` lowers it again, so the first `(` met at depth 0 is the
    // enclosing one. The loop below mirrors this forwards.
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
    // For `Fade` in `RunScript(self, other, Fade)` the span is `(self, other, Fade`, and `(self,`
    // matches. In `if (Fade)` the span holds no self, so the answer is no.
    return std::regex_search(body.substr(open, close - open), std::regex(R"([(,]\s*)" + self + R"(\s*[,)])"));
}

}  // namespace

bool ReadSource(const std::filesystem::path& path, std::string& text, std::string& error) {
    return kxplat::ReadRegularFile(path.string(), text, kMaxSourceBytes, &error);
}

// Quotes stay but their contents go, so a brace, parenthesis or name inside a literal cannot upset
// the brace counting or pass for a call.
std::string CodeOnly(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            // The newline is put back because macro definitions and their uses are recognised by
            // line.
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            // Stops on the closing `/`, which the loop's own increment then passes. An unclosed
            // comment swallows the rest of the text.
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            out += quote;
            // A backslash takes the next character with it, so in `"a\"b"` the escaped quote does
            // not end the literal and `""` is left.
            for (++i; i < s.size() && s[i] != quote; ++i)
                if (s[i] == '\\') ++i;
            out += quote;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Each match ends just past the opening parenthesis, the position from which Bracketed reads.
const std::regex& TouchCall() {
    static const std::regex call(
        R"(\b(PlaceMeeting|PlaceFree|Builtin_place_meeting|Builtin_place_free|PlaceMeetingFirst|PlaceMeetingAlongLine|CastCollisionLine|MoveContactSolid|MoveOutsideSolid|Builtin_move_contact_solid|Builtin_move_outside_solid|Builtin_move_contact_all|Builtin_move_outside_all|Builtin_move_bounce_solid|Builtin_move_bounce_all)\s*\()");
    return call;
}

// `open` lies just past a `(`, hence the starting depth of 1. From `x, F(y)) + 1` it returns `x,
// F(y))`, closing parenthesis included: the depth goes 1, 2, 1, 0. An unclosed call runs to the
// end of the text.
std::string Bracketed(const std::string& text, size_t open) {
    size_t i = open, depth = 1;
    // `depth` is unsigned, so adding -1 wraps round to a plain decrement; the loop ends at 0,
    // before it could pass below.
    for (; i < text.size() && depth > 0; ++i) depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    return text.substr(open, i - open);
}

// The search goes on just after each opening parenthesis, so a touch call among another's
// arguments is listed as well as part of the outer text.
std::vector<std::string> TouchCalls(const std::string& body) {
    std::vector<std::string> calls;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), TouchCall()); it != std::sregex_iterator(); ++it)
        calls.push_back(Bracketed(body, static_cast<size_t>(it->position() + it->length())));
    return calls;
}

std::vector<std::filesystem::path> Sources::GameFiles(const std::filesystem::path& code,
                                                      const std::filesystem::path& build) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/tests/") != std::string::npos ||
            path.find("/bench/") != std::string::npos || path.find("/testkit/") != std::string::npos)
            continue;
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the list, and with it the order of
    // bodies under a shared key, the same on each run.
    std::sort(files.begin(), files.end());
    // The generated files are added without a look at the disk; whether they can be read shows in
    // the Sources constructor.
    files.emplace_back(build / "core" / "EventTablesData.cpp");
    files.emplace_back(build / "core" / "include" / "vgame" / "Scripts.h");
    return files;
}

Sources::Sources(const std::vector<std::filesystem::path>& files) {
    std::vector<Function> all;
    std::string headers;
    for (const auto& path : files) {
        std::string text, error;
        if (!ReadSource(path, text, error)) {
            // A file that fails is noted and left out; the graph is built from the rest.
            errors_.push_back(error);
            continue;
        }
        const std::string code = ExpandHandlerMacros(CodeOnly(text));
        // Header text is gathered over all the files before any name is judged, because a function
        // may come earlier in the list than the header that declares it.
        if (Shared(path.string())) headers += code;
        SplitFunctions(path.string(), code, all);
        // This is the stripped and expanded text, and it is what FileText hands out.
        files_[path.string()] = code;
    }
    std::set<std::string> declared;  // names a header calls or declares
    static const std::regex called(R"((\w+)\s*\()");
    for (auto it = std::sregex_iterator(headers.begin(), headers.end(), called); it != std::sregex_iterator(); ++it)
        declared.insert((*it)[1]);
    for (Function& f : all) {
        const bool global = Shared(f.file);
        // Outside the shared files a function is local if it was marked so or if no shared file
        // has its name before a parenthesis.
        f.local = !global && (f.local || declared.count(f.name) == 0);
        // std::move is only a cast, so Key reads a complete `f` before push_back takes its
        // contents. Overloads with the same key gather in one list.
        nodes_[Key(f)].push_back(std::move(f));
    }
    // Calls: a name before "(", or passed on as a function (before "," or
    // ")", or last in a brace-initialised struct given at a call, before
    // "}": `RunScreenFades(self, other, {380, nullptr, Fade, End})`), not a
    // member's and not a type's or the runtime's.
    static const std::regex use(R"((^|[^\w.>:])((\w+::)*)([A-Za-z_]\w*)\s*(?=[(,)}]))");
    // The character after a name is only looked at, not consumed, so it can serve as the leading
    // character of the next match: in `F(a,b)` the comma ends `a` and also introduces `b`.
    for (auto& [key, bodies] : nodes_) {
        for (const Function& f : bodies) {
            const std::string& b = f.body;
            for (auto it = std::sregex_iterator(b.begin(), b.end(), use); it != std::sregex_iterator(); ++it) {
                const std::string qualifier = (*it)[2];
                // Group 2 holds the qualifiers: `Body::Make(` is skipped for its capital and
                // `std::move(` as the library's, while `vgame::Fade(` goes on to be resolved as
                // `Fade`.
                if (!qualifier.empty() && (std::isupper(static_cast<unsigned char>(qualifier[0])) ||
                                           qualifier.rfind("std::", 0) == 0 || qualifier.rfind("vrt::", 0) == 0))
                    continue;
                const std::string resolved = Resolve((*it)[4], f.file);
                // Keywords, variables and unknown functions resolve to nothing and drop out here.
                // A function's calls to itself, or to an overload under the same key, make no
                // edge.
                if (resolved.empty() || resolved == key) continue;
                const size_t after = static_cast<size_t>(it->position(4) + it->length(4));
                // Recorded before the test for self, so the self edges are always a subset of
                // these.
                calls_[key].insert(resolved);
                // (A function last in a struct's braces is no call on self.)
                const size_t next = b.find_first_not_of(" \t\n", after);
                if (next != std::string::npos && b[next] == '}') continue;
                if (PassesSelf(b, after, f.self)) selfCalls_[key].insert(resolved);
            }
            // A function assigned to a member (`fade.endAction = RoomEnd;`)
            // is called through the struct: on self where the struct is
            // handed to a call beside self (`DrawScreenFade(self, other,
            // fade)`).
            for (auto it = std::sregex_iterator(b.begin(), b.end(), MemberAssigned()); it != std::sregex_iterator(); ++it) {
                const std::string resolved = Resolve((*it)[3], f.file);
                if (resolved.empty() || resolved == key) continue;
                calls_[key].insert(resolved);
                if (HandedBesideSelf(b, (*it)[1], f.self)) selfCalls_[key].insert(resolved);
            }
        }
    }
    // The reverse edges come from calls of every kind, so Reaching does not tell calls on self
    // from others.
    for (const auto& [caller, callees] : calls_)
        for (const std::string& callee : callees) callers_[callee].insert(caller);
}

const std::regex& MemberAssigned() {
    // The holder is the name right before the member: `a.b.c = F;` gives `b` and `F`.
    static const std::regex assigned(R"(\b([A-Za-z_]\w*)\s*(?:\.|->)\s*\w+\s*=\s*&?((?:\w+::)*)([A-Za-z_]\w*)\s*;)");
    return assigned;
}

bool HandedBesideSelf(const std::string& body, const std::string& holder, const std::string& self) {
    if (self.empty()) return false;
    // Self must be the call's first argument, and `[^;]*` keeps the holder in the same statement.
    // Whether the assignment comes before or after that call is not looked at.
    return std::regex_search(body, std::regex(R"(\w+\s*\(\s*)" + self + R"(\s*,[^;]*\b)" + holder + R"(\b)"));
}

// Returns the key itself, then its direct and indirect callers, each once; `seen` is what ends the
// walk on mutual recursion.
std::vector<std::string> Sources::Reaching(const std::string& key) const {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::vector<std::string> todo{key};
    while (!todo.empty()) {
        const std::string k = todo.back();
        todo.pop_back();
        if (k.empty() || !seen.insert(k).second) continue;
        order.push_back(k);
        const auto up = callers_.find(k);
        if (up == callers_.end()) continue;
        for (const std::string& c : up->second) todo.push_back(c);
    }
    return order;
}

// Returns the argument texts of the touch calls in the bodies reached. With `own`, both the edges
// followed and the calls kept are limited to the caller's own instance.
std::vector<std::string> Sources::Reached(const std::string& name, bool own) const {
    std::vector<std::string> found;
    std::set<std::string> seen;
    // No file is given, so a file-local function is found only when its full `name@file` key is
    // passed as `name`. The start is kept so that the check on wrappers can spare it: asked about
    // one directly, its body is read.
    const std::string start = Resolve(name, "");
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        const std::string key = todo.back();
        todo.pop_back();
        if (key.empty() || !seen.insert(key).second) continue;
        // The support layer's wrappers of those calls are calls themselves:
        // their own `self` is their caller's argument.
        if (key != start && std::regex_match(key + "(", TouchCall())) continue;
        const auto n = nodes_.find(key);
        if (n == nodes_.end()) continue;
        for (const Function& f : n->second)
            for (const std::string& call : TouchCalls(f.body))
                if (!own || OnSelf(call, f.self)) found.push_back(call);
        // Both maps have the same type, so the conditional yields the map itself, not a copy, and
        // the iterator can be compared with the end() below.
        const auto next = (own ? selfCalls_ : calls_).find(key);
        if (next == (own ? selfCalls_ : calls_).end()) continue;
        for (const std::string& c : next->second) todo.push_back(c);
    }
    return found;
}

std::vector<std::string> Sources::Walked(const std::vector<std::string>& keys,
                                         const std::map<std::string, std::set<std::string>>& graph) const {
    std::vector<std::string> order;
    std::set<std::string> seen;
    // The stack is popped from the back, so keys and callees are pushed in reverse to come out in
    // order: for keys A, B where A calls C and D, the result is A, C, D, B.
    std::vector<std::string> todo(keys.rbegin(), keys.rend());
    while (!todo.empty()) {
        const std::string k = todo.back();
        todo.pop_back();
        // Unlike Reaching, this leaves out keys that have no body in the graph.
        if (k.empty() || nodes_.count(k) == 0 || !seen.insert(k).second) continue;
        order.push_back(k);
        const auto next = graph.find(k);
        if (next == graph.end()) continue;
        for (auto it = next->second.rbegin(); it != next->second.rend(); ++it) todo.push_back(*it);
    }
    return order;
}

std::vector<std::string> Sources::ReachedOnSelf(const std::string& key) const { return Walked({key}, selfCalls_); }

std::vector<std::string> Sources::ReachedByAnyCall(const std::vector<std::string>& keys) const {
    return Walked(keys, calls_);
}

std::string Sources::Resolve(const std::string& name, const std::string& file) const {
    // A file's own function hides a shared one of the same name, so this lookup must come first.
    if (!file.empty() && nodes_.count(name + "@" + file) != 0) return name + "@" + file;
    if (nodes_.count(name) != 0) return name;
    return {};
}

const std::vector<Function>& Sources::Bodies(const std::string& key) const {
    // A static empty list gives unknown keys something that outlives the call to refer to.
    static const std::vector<Function> kNone;
    const auto n = nodes_.find(key);
    return n == nodes_.end() ? kNone : n->second;
}

// `file` must be spelled as the path was given to the constructor; any other spelling gets the
// empty text.
const std::string& Sources::FileText(const std::string& file) const {
    static const std::string kNone;
    const auto found = files_.find(file);
    return found == files_.end() ? kNone : found->second;
}

std::vector<std::string> Sources::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(nodes_.size());
    for (const auto& [key, bodies] : nodes_) keys.push_back(key);
    return keys;
}

}  // namespace vgamecensus
