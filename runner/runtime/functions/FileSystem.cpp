/*
 * Gives scripts their file, file-name, included-file, program, command-line and environment
 * built-ins, each written as a function that takes its arguments from an array and returns one
 * RVALUE. Names meant for the disk pass through FILE_RESOLVE_NAME before a system call sees them,
 * while the FILENAME_ functions only cut text. Two pieces of state outlive a call: the single
 * folder search, which find-first starts and find-next and find-close continue, and the parameter
 * list, which is filled on first use. Secure mode is tested at the top of the operations that it
 * limits, before anything is touched. The two row tables at the end tie script names to these
 * functions.
 */
#include "functions/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "functions/FunctionRows.h"
#include "core/RunGlobals.h"
#include "core/Support.h"
#include "kxplat/UserPaths.h"
#include "lang/Errors.h"
#include "support/AtomicFile.h"
#include "core/FileNames.h"
#include "resources/DataFile.h"

namespace tarvo {
namespace {

// Separate bits, so a set of attributes is one integer: a hidden, read-only folder is 1 + 2 + 16 +
// 32 = 51.
constexpr int32_t kReadOnly = 1, kHidden = 2, kSystem = 4, kDirectory = 16, kArchive = 32;


bool isSeparator(char c) { return c == '/' || c == '\\'; }
// Gives npos when the name has no separator, which callers must test before adding to or cutting
// at the result.
size_t lastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

// Refuses when secure mode is on and any of the names has a folder part.
bool refused(std::initializer_list<const std::string*> names, const std::string& message) {
    // Outside secure mode the names are not even looked at.
    if (!SECURE_MODE) return false;
    // The first name with a folder part ends the loop, so a call with two such names shows one
    // message.
    for (const std::string* n : names)
        if (FILE_NAME_HAS_FOLDER(*n)) {
            ERROR_SHOW_ACTION(message, false);
            return true;
        }
    return false;
}

// "*" matches any run of characters (points too), "?" one character; the
// rest only itself, in the same case.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
    // p and n walk the pattern and the name. starP is the latest star seen (npos for none) and
    // starN the place in the name where the run taken by that star ends.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star takes nothing at first: p moves past it while n stays.
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // On a mismatch the latest star takes one more character and matching restarts behind
            // it. With "*.txt" and "a.b.txt" the first point fails at "b", so the star grows until
            // it covers "a.b" and ".txt" fits the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over here still wants characters that the name no longer has: "a?" fails on
    // "a".
    return p == pattern.size();
}

// True for whatever exists and is not a folder. stat follows links, so a link to a folder gives
// false, and so does a link whose target is gone.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// ---- File system -------------------------------------------------------------

RVALUE F_FILEEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The kind of entry is not tested, so a folder gives 1 too; F_DIRECTORYEXISTS is the narrower
    // question.
    struct stat st;
    return real(::stat(FILE_RESOLVE_NAME(a[0].str).c_str(), &st) == 0 ? 1 : 0);
}

// The isFile test keeps folders out of unlink. The script gets the same result whether the file
// was removed, missing or refused.
RVALUE F_FILEDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (!refused({&a[0].str}, "In Secure mode you cannot delete file " + a[0].str)) {
        const std::string path = FILE_RESOLVE_NAME(a[0].str);
        if (isFile(path)) ::unlink(path.c_str());
    }
    return none();
}

// Both names are checked before either is resolved. rename replaces an existing destination file,
// and its outcome is not passed on to the script.
RVALUE F_FILERENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (!refused({&a[0].str, &a[1].str}, "In Secure mode you cannot rename file " + a[0].str + " into " + a[1].str))
        std::rename(FILE_RESOLVE_NAME(a[0].str).c_str(), FILE_RESOLVE_NAME(a[1].str).c_str());
    return none();
}

RVALUE F_FILECOPY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (refused({&a[0].str, &a[1].str}, "In Secure mode you cannot copy file " + a[0].str + " to " + a[1].str))
        return none();
    const std::string from = FILE_RESOLVE_NAME(a[0].str), to = FILE_RESOLVE_NAME(a[1].str);
    struct stat s1, s2;
    // Only an existing source that is not a folder is copied.
    if (::stat(from.c_str(), &s1) != 0 || S_ISDIR(s1.st_mode)) return none();
    // Equal device and inode numbers mean that both names lead to one file, perhaps through a
    // link, so there is nothing to copy. A destination that does not exist yet fails the stat and
    // the copy goes on.
    if (::stat(to.c_str(), &s2) == 0 && s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino) return none();
    // The whole file is held in memory, and the write starts only after a successful read, so an
    // unreadable source leaves the destination as it was.
    std::string bytes;
    // The destination is replaced whole (temporary file, then rename).
    if (READ_WHOLE_FILE(from, bytes)) WRITE_FILE_ATOMICALLY(to, bytes);
    return none();
}

RVALUE F_DIRECTORYEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    struct stat st;
    // st is filled only when stat succeeds, so the folder test must come second.
    return real(::stat(FILE_RESOLVE_NAME(a[0].str).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0);
}

RVALUE F_DIRECTORYCREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (!refused({&a[0].str}, "In Secure mode you cannot create directory " + a[0].str))
        kxplat::EnsureFolder(FILE_RESOLVE_NAME(a[0].str));
    return none();
}

// ---- The search ----------------------------------------------------------------

struct Search {
    // Owned by the search and null while no folder is open.
    DIR* listing = nullptr;
    // Set once find-first has returned a name; until then find-next answers with an empty string.
    bool used = false;
    bool single = false;  // a mask without wildcards: the path itself, once
    std::string folder, pattern, singlePath;
    // The attribute bits an entry may carry and still be reported.
    int32_t allowed = 0;
};
// There is one search for the whole program, so starting another ends the one under way.
Search g_search;

// Search has no destructor, so the folder must be closed before the reset drops its pointer.
// Calling this with no search open just resets the fields.
void closeSearch() {
    if (g_search.listing) ::closedir(g_search.listing);
    g_search = Search{};
}

// An entry passes when it has no bit outside the allowed set. With allowed = 33 (read-only and
// archive), a folder with 48 leaves bit 16 over and is skipped; with 49 it passes. A negative
// value means that nothing is there.
bool found(const std::string& path, const std::string& ownName) {
    const int32_t attributes = FILE_ATTRIBUTES_OF(path, ownName);
    return attributes >= 0 && (attributes & ~g_search.allowed) == 0;
}

std::string nextMatch() {
    if (g_search.single) {
        // Cleared before the answer, so the next call falls through to the null listing and ends
        // the search.
        g_search.single = false;
        const std::string own = g_search.singlePath.substr(g_search.singlePath.rfind('/') + 1);
        return found(g_search.singlePath, own) ? own : std::string();
    }
    if (!g_search.listing) return {};
    // The open folder keeps its place between calls, so each call goes on behind the last match.
    // Names come in the order of readdir, unsorted.
    while (dirent* entry = ::readdir(g_search.listing)) {
        const std::string own = entry->d_name;
        if (!wildcardMatch(g_search.pattern, own)) continue;
        // For the root the folder is empty, and this still forms "/name".
        if (found(g_search.folder + "/" + own, own)) return own;
    }
    return {};
}

RVALUE F_FILEFINDFIRST(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    closeSearch();
    const std::string mask = FILE_RESOLVE_NAME(a[0].str);
    // Read-only and archive are always let through. FILE_ATTRIBUTES_OF sets the archive bit on
    // every entry it finds, so without it here nothing would match.
    g_search.allowed = ROUND_INT32(a[1].real) | kReadOnly | kArchive;
    if (mask.find_first_of("*?") == std::string::npos) {
        g_search.single = true;
        g_search.singlePath = mask;
    } else {
        const size_t slash = mask.rfind('/');
        g_search.folder = mask.substr(0, slash);
        g_search.pattern = mask.substr(slash + 1);
        g_search.listing = ::opendir(g_search.folder.empty() ? "/" : g_search.folder.c_str());
    }
    // A folder that cannot be opened leaves the listing null, which ends as "no match" without a
    // message.
    std::string first = nextMatch();
    if (first.empty())
        closeSearch();
    else
        g_search.used = true;
    return text(first);
}

RVALUE F_FILEFINDNEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return text(g_search.used ? nextMatch() : std::string());
}

RVALUE F_FILEFINDCLOSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    closeSearch();
    return none();
}

RVALUE F_FILEATTRIBUTES(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const std::string path = FILE_RESOLVE_NAME(a[0].str);
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    const int32_t attributes = FILE_ATTRIBUTES_OF(path, path.substr(path.rfind('/') + 1));
    if (attributes < 0) return real(-1);
    // One shared bit is enough: asking for 18 (hidden or folder) gives 1 for a visible folder.
    // Asking for 0 gives 0 on anything that exists, while a missing path gave -1 above.
    return real((attributes & ROUND_INT32(a[1].real)) != 0 ? 1 : 0);
}

// ---- Names -------------------------------------------------------------------

RVALUE F_FILENAMENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FILENAME_NAME(a[0].str)); }
// The name is split as the script wrote it, without being resolved or looked up on disk.
RVALUE F_FILENAMEPATH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FILENAME_PATH(a[0].str)); }
RVALUE F_FILENAMEDIR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FILENAME_DIR(a[0].str)); }
RVALUE F_FILENAMEDRIVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FILENAME_DRIVE(a[0].str)); }
RVALUE F_FILENAMEEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FILENAME_EXT(a[0].str)); }
RVALUE F_FILENAMECHANGEEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return text(FILENAME_CHANGE_EXT(a[0].str, a[1].str));
}

// ---- Included files ------------------------------------------------------------

// The included file of that exact name, or null after the message.
CDATAFILE* includedFile(const std::string& name, const char* missing) {
    CDATAFILE* file = DATAFILE_DATA(DATAFILE_FIND(name));
    if (!file) ERROR_SHOW_ACTION(missing, false);
    return file;
}

RVALUE F_EXPORTINCLUDEFILE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CDATAFILE* file = includedFile(a[0].str, "Trying to export non-existing file.")) file->PREPARE();
    return none();
}

RVALUE F_EXPORTINCLUDEFILELOCATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CDATAFILE* file = includedFile(a[0].str, "Trying to export non-existing file.");
    if (!file) return none();
    // Unlike refused(), this bars every location, even a bare name. A missing included file is
    // reported first.
    if (SECURE_MODE) {
        ERROR_SHOW_ACTION("In secure mode you cannot export a file to a location.", false);
        return none();
    }
    file->EXPORTIT(FILE_RESOLVE_NAME(a[1].str));
    return none();
}

RVALUE F_DISCARDINCLUDEFILE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CDATAFILE* file = includedFile(a[0].str, "Trying to discard non-existing file.")) file->DISCARD();
    return none();
}

// ---- Programs --------------------------------------------------------------------

// Application bundles (".app") start like any other program: the desktop
// has no "open" command that takes them.
void executeProgram(const std::string& program, const std::string& parameters, bool wait) {
    // Secure mode bars starting programs altogether, whether or not the name has a folder part.
    if (SECURE_MODE) {
        ERROR_SHOW_ACTION("In Secure mode you cannot execute program " + program, false);
        return;
    }
    char cwd[4096];
    const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    // A web address is never a path: it goes to the desktop's opener as it is.
    if (IS_WEB_ADDRESS(program)) {
        if (!FILE_SHELLEXECUTE(program, parameters, folder, wait))
            ERROR_SHOW_ACTION("Cannot execute " + program, false);
        return;
    }
    // The name is resolved against the current folder; when no file is
    // there, a name without a folder is looked up along PATH.
    const std::string resolved = FILE_RESOLVE_NAME(program);
    // "tool" with no such file in the current folder is passed on as "tool", while "bin/tool" is
    // passed on resolved even when missing.
    const std::string start = isFile(resolved) || FILE_NAME_HAS_FOLDER(program) ? resolved : program;
    if (!FILE_SHELLEXECUTE(start, parameters, folder, wait)) ERROR_SHOW_ACTION("Cannot execute " + program, false);
}

RVALUE F_EXECUTEPROGRAM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    executeProgram(a[0].str, a[1].str, a[2].real >= 0.5);
    return none();
}

RVALUE F_EXECUTESHELL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    executeProgram(a[0].str, a[1].str, false);
    return none();
}

// ---- Command line ------------------------------------------------------------------

std::vector<std::string>& parameters() {
    // The initialiser runs once, on the first call, even when that call comes from
    // FILE_SET_PARAMETERS, which then replaces the list.
    static std::vector<std::string> list = [] {
        // The process's own command line, until the program's start-up sets it.
        std::vector<std::string> args;
        std::string bytes;
        if (READ_WHOLE_FILE("/proc/self/cmdline", bytes)) {
            size_t start = 0;
            // Each argument ends with a zero byte, so "a\0\0" yields "a" and an empty argument.
            for (size_t i = 0; i < bytes.size(); ++i)
                if (bytes[i] == '\0') {
                    args.push_back(bytes.substr(start, i - start));
                    start = i + 1;
                }
        }
        char self[4096];
        // readlink writes no terminating zero, hence the explicit length in assign. The real path
        // of the executable replaces the name it was started by.
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            if (args.empty()) args.emplace_back();
            args[0].assign(self, static_cast<size_t>(n));
        }
        return args;
    }();
    return list;
}

RVALUE F_PARAMETERCOUNT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    const size_t n = parameters().size();
    // The program's own path is not counted: a list of three gives 2. The test keeps an empty list
    // from wrapping below zero.
    return real(n > 0 ? static_cast<double>(n - 1) : 0);
}

RVALUE F_PARAMETERSTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t k = ROUND_INT32(a[0].real);
    const auto& list = parameters();
    // Index 0 is the program itself; an index outside the list gives an empty string.
    return text(k >= 0 && static_cast<size_t>(k) < list.size() ? list[static_cast<size_t>(k)] : std::string());
}

RVALUE F_ENVIRONMENTGETVARIABLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const char* value = std::getenv(a[0].str.c_str());
    // An unset variable and one set to nothing look the same to the script.
    return text(value ? value : "");
}

}  // namespace

int32_t FILE_ATTRIBUTES_OF(const std::string& path, const std::string& ownName) {
    struct stat st;
    // stat describes a link's target; when the target is gone, lstat describes the link itself, so
    // a broken link still counts as an entry.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return -1;
    int32_t attributes = kArchive;
    if (S_ISDIR(st.st_mode)) attributes |= kDirectory;
    // ".git" is hidden, but ".", ".." and names starting with two points are not.
    if (ownName.size() >= 2 && ownName[0] == '.' && ownName[1] != '.') attributes |= kHidden;
    // This looks at the owner's write bit, not at what the current user may do.
    if ((st.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
    if (S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
        attributes |= kSystem;
    return attributes;
}

std::string FILENAME_NAME(const std::string& name) {
    const size_t s = lastSeparator(name);
    return s == std::string::npos ? name : name.substr(s + 1);
}

// Keeps the separator, so this followed by FILENAME_NAME gives back the full name: "a/b.txt" is
// "a/" and "b.txt".
std::string FILENAME_PATH(const std::string& name) {
    const size_t s = lastSeparator(name);
    return s == std::string::npos ? std::string() : name.substr(0, s + 1);
}

std::string FILENAME_DIR(const std::string& name) {
    const size_t s = lastSeparator(name);
    if (s == std::string::npos) return {};
    // The separator stays when it is the first character or follows another.
    if (s == 0 || isSeparator(name[s - 1])) return name.substr(0, s + 1);
    return name.substr(0, s);
}

// Only names starting with two separators have a drive part. In "//server/share/dir" the next
// separators are at 8 and 14, so the first 14 characters, "//server/share", are returned.
std::string FILENAME_DRIVE(const std::string& name) {
    if (name.size() < 2 || !isSeparator(name[0]) || !isSeparator(name[1])) return {};
    const size_t server = name.find_first_of("/\\", 2);
    if (server == std::string::npos) return name;
    const size_t share = name.find_first_of("/\\", server + 1);
    return share == std::string::npos ? name : name.substr(0, share);
}

std::string FILENAME_EXT(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t s = lastSeparator(name);
    // A point before the last separator belongs to a folder: "a.b/c" has no extension, while
    // "a.tar.gz" gives ".gz".
    if (dot == std::string::npos || (s != std::string::npos && dot < s)) return {};
    return name.substr(dot);
}

std::string FILENAME_CHANGE_EXT(const std::string& name, const std::string& extension) {
    // "a.txt" keeps 5 - 4 = 1 character, so ".png" makes "a.png". No point is added for the
    // caller, and an empty extension just removes the old one.
    return name.substr(0, name.size() - FILENAME_EXT(name).size()) + extension;
}

const std::vector<FileFunctionRow>& FILE_SYSTEM_ROWS() {
    // The number in a row is the argument count and must cover the highest a[] index its function
    // reads.
    static const std::vector<FileFunctionRow> rows = {
        {"file_exists", F_FILEEXISTS, 1},
        {"file_delete", F_FILEDELETE, 1},
        {"file_rename", F_FILERENAME, 2},
        {"file_copy", F_FILECOPY, 2},
        {"directory_exists", F_DIRECTORYEXISTS, 1},
        {"directory_create", F_DIRECTORYCREATE, 1},
        {"file_find_first", F_FILEFINDFIRST, 2},
        {"file_find_next", F_FILEFINDNEXT, 0},
        {"file_find_close", F_FILEFINDCLOSE, 0},
        {"file_attributes", F_FILEATTRIBUTES, 2},
        {"filename_name", F_FILENAMENAME, 1},
        {"filename_path", F_FILENAMEPATH, 1},
        {"filename_dir", F_FILENAMEDIR, 1},
        {"filename_drive", F_FILENAMEDRIVE, 1},
        {"filename_ext", F_FILENAMEEXT, 1},
        {"filename_change_ext", F_FILENAMECHANGEEXT, 2},
    };
    return rows;
}

const std::vector<FileFunctionRow>& FILE_ENVIRONMENT_ROWS() {
    static const std::vector<FileFunctionRow> rows = {
        {"export_include_file", F_EXPORTINCLUDEFILE, 1},
        {"export_include_file_location", F_EXPORTINCLUDEFILELOCATION, 2},
        {"discard_include_file", F_DISCARDINCLUDEFILE, 1},
        {"execute_program", F_EXECUTEPROGRAM, 3},
        {"execute_shell", F_EXECUTESHELL, 2},
        {"parameter_count", F_PARAMETERCOUNT, 0},
        {"parameter_string", F_PARAMETERSTRING, 1},
        {"environment_get_variable", F_ENVIRONMENTGETVARIABLE, 1},
    };
    return rows;
}

// Replaces the whole list, so the first element must be the program's path for the counting above
// to hold.
void FILE_SET_PARAMETERS(std::vector<std::string> arguments) { parameters() = std::move(arguments); }

void FILE_FIND_RESET() { closeSearch(); }

}  // namespace tarvo
