#pragma once
// Support routines shared by the whole runner: the per-run temporary folder
// and temporary file names, files shipped beside the runner, starting
// programs and web pages, the microsecond clock, and two text services.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

extern std::string TEMPMAIN;  // base folder chosen for the temporary folder
extern std::string TEMPDIR;   // the temporary folder of this run
extern int64_t TIMING_START;

// Temporary folder. MAKETEMPDIR creates "zq_ttt_" + a random suffix under
// the folder in the environment variable "temp" (else "/tmp"), falling back
// to "/tmp" and then the current folder. The folder is created atomically
// (mkdtemp, mode 0700), so no other process can have made it first. A lock
// on ".running" inside it marks it in use while the process lives; folders
// of earlier runs under the same base whose lock nobody holds (the runner
// was killed) are removed first.
void MAKETEMPDIR();
bool CREATETEMPDIR(const std::string& base);
// Deletes the temporary folder and everything in it; symbolic links are
// removed, never followed; nothing outside the folder is touched.
void DESTROYTEMPDIR();
void DESTROYDIR(const std::string& root, const std::string& folder);
// The temporary folder of this run; made here (MAKETEMPDIR) the first time
// it is asked for after MAKETEMPDIR_ON_FIRST_USE.
const std::string& FILE_TEMPDIR();
// MAKETEMPDIR deferred to the first FILE_TEMPDIR() (or temporary file name):
// a run that never asks for the folder makes none, nor scans the base for
// abandoned ones. DESTROYTEMPDIR ends the wait as it removes a made folder.
void MAKETEMPDIR_ON_FIRST_USE();
// True while the folder waits for its first use.
bool TEMPDIR_PENDING();
// Runs `write` once the temporary folder has been made (or failed to be):
// now, unless the folder waits for its first use; then just after it is
// made, in the order given. The files a package puts into the folder are
// written this way, so they are there whenever someone looks.
void WHEN_TEMPDIR_MADE(std::function<void()> write);

// A name in the temporary folder that does not exist yet (not created). A
// slash in the base or extension becomes "_"; empty without a temporary folder.
std::string FILE_TEMPFILEWITHBASE(const std::string& base, const std::string& extension);
// The executable's folder + "../Resources/" + name; a message box says so
// when the file is missing. The path is returned in either case.
std::string FILE_GETEMBEDDEDRESOURCE(const std::string& name);
// Starts a program with an argument list (the parameters split at blanks,
// double quotes grouping) in `folder`, never through a shell; a web address
// (IS_WEB_ADDRESS) is opened with the desktop's opener as one argument.
// True once the program has started (and, with wait, ended). A program not
// waited for is reaped when it ends (kxplat::ReapWhenEnded): no zombies.
bool FILE_SHELLEXECUTE(const std::string& file, const std::string& parameters, const std::string& folder,
                       bool wait);
// True for a name that begins with "http://" or "https://" (any case) and
// has more after it; such a name is never resolved as a path.
bool IS_WEB_ADDRESS(const std::string& name);
// The parameters text split as FILE_SHELLEXECUTE splits it.
std::vector<std::string> SplitParameters(const std::string& parameters);

// Clock: microseconds from a millisecond tick count in unsigned 32-bit
// arithmetic (wraps about every 71.6 minutes).
void TIMING_INIT();
int64_t TIMING_TIME();
void TIMING_SLEEP(int64_t microseconds);
// The millisecond tick count itself (an unsigned 32-bit count; TIMING_INIT
// does not set it back): "current_time". It is the source the program hands
// over (SDL's count since SDL started), or without one the program's own
// count from its start.
uint32_t TIMING_MILLISECONDS();
// Hands the clock its millisecond count; nullptr goes back to the program's
// own.
void TIMING_SET_MILLISECOND_SOURCE(uint32_t (*source)());

// "#" becomes a carriage return; "\#" becomes "#".
std::string STRING_REPLACE_HASH(const std::string& text);

// A font description: "name,size,colour,bold,italic,strikeout,underline".
struct TFONTDESC {
    std::string name;
    int32_t size = 0;
    int32_t color = 0;
    bool bold = false, italic = false, strikeout = false, underline = false;
};
// Throws std::out_of_range with fewer than seven fields and
// std::invalid_argument for a size or colour that is not a decimal number.
TFONTDESC STRINGTOFONT(const std::string& description);
// Comma text: fields separated by commas or unquoted blanks, double quotes
// enclosing a field ("" inside stands for one quote).
std::vector<std::string> SplitCommaText(const std::string& text);

}  // namespace tarvo
