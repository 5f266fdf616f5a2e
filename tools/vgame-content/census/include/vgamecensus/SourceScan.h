// The compiled game's sources read as text: every function they define, with
// its body, and the calls between them, so that a handler can be followed
// through the functions it calls (a file's own helpers, the shared headers,
// the scripts and the template bodies of the generated tables). The content
// census (Census.h) and the pack's tests read the game through it.
#pragma once

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vgamecensus {

struct Function {
    std::string name, file, body;
    std::string self;  // its first parameter's name when that is a `Self`, else empty
    std::vector<std::string> parameters;  // the parameters' names
    bool local;        // in an unnamed namespace or static: seen by its own file only
    std::vector<std::string> declarations;  // the parameters' declarations, type and name
};

// The largest source the scan reads (the generated tables are well under a
// megabyte).
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

// A file of the scan's inputs read whole: only a regular file within the
// bound (a FIFO is refused without waiting for a writer); false with the
// reason, "PATH: why", when it is not.
bool ReadSource(const std::filesystem::path& path, std::string& text, std::string& error);

// The source without comments, and with string and character literals
// emptied (their braces and names are not code).
std::string CodeOnly(const std::string& source);

// The runtime's calls that need the caller's body: place and touch tests,
// line tests that leave self out, and contact moves.
const std::regex& TouchCall();

// The text of each touch call of `body` with its arguments.
std::vector<std::string> TouchCalls(const std::string& body);

// A function assigned to a member, `holder.member = Name;` (`(*it)[1]` the
// holder, `[3]` the name): called through the struct it is kept in.
const std::regex& MemberAssigned();

// Whether `holder` is handed to a call whose first argument is `self`.
bool HandedBesideSelf(const std::string& body, const std::string& holder, const std::string& self);

// The text from `open` (just past an opening bracket) to its closing one.
std::string Bracketed(const std::string& text, size_t open);

class Sources {
public:
    explicit Sources(const std::vector<std::filesystem::path>& files);

    // The game's handler, script and helper sources under CODE (tests and
    // benchmarks left out) and the two files the build writes under BUILD:
    // the template members' bodies and the script declarations.
    static std::vector<std::filesystem::path> GameFiles(const std::filesystem::path& code,
                                                        const std::filesystem::path& build);

    // The touch calls a function makes itself or through what it calls
    // (`own`: only those on the instance it runs for, reached through calls
    // that hand that instance on as the callee's self).
    std::vector<std::string> Reached(const std::string& name, bool own) const;

    // The functions reached from `key` (a name, or a name@file for a file's
    // own) through calls that hand its self on, `key` first.
    std::vector<std::string> ReachedOnSelf(const std::string& key) const;

    // The functions reached from `keys` through any call (a name as
    // argument counts: `RunScript(scripts::Name, ...)`), each once, in the
    // order met.
    std::vector<std::string> ReachedByAnyCall(const std::vector<std::string>& keys) const;

    // The functions from which `key` is reached through any call, `key`
    // first.
    std::vector<std::string> Reaching(const std::string& key) const;

    // The key a call of `name` from a function of `file` resolves to, or
    // empty when the sources define no such function.
    std::string Resolve(const std::string& name, const std::string& file) const;

    bool Defines(const std::string& name) const { return !Resolve(name, "").empty(); }

    // The definitions of a key (overloads share one).
    const std::vector<Function>& Bodies(const std::string& key) const;

    // Every key.
    std::vector<std::string> Keys() const;

    // A file's code (comments and literals emptied), empty for a file not read.
    const std::string& FileText(const std::string& file) const;

    // The files that could not be read, "PATH: why" each: a census taken
    // without them would miss what they hold, so the tool refuses it.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    // The keys reached from `keys` through `graph`, each once, in the order met.
    std::vector<std::string> Walked(const std::vector<std::string>& keys,
                                    const std::map<std::string, std::set<std::string>>& graph) const;
    static std::string Key(const Function& f) { return f.local ? f.name + "@" + f.file : f.name; }
    std::map<std::string, std::vector<Function>> nodes_;
    std::map<std::string, std::string> files_;
    std::map<std::string, std::set<std::string>> calls_, selfCalls_, callers_;
    std::vector<std::string> errors_;
};

}  // namespace vgamecensus
