/*
 * Keeps the game information's window settings in globals and its text as a file in the temporary
 * folder. HELP_RESET puts the settings back to their starting values, HELP_LOAD replaces them from
 * a package section and writes the text, and HELP_SHOW hands that file to a desktop program.
 * HELP_LOAD and HELP_SHOW share no text in memory: they meet only at the path HELP_FILEPATH
 * builds, so the file must have been written before it is shown.
 */
#include "resources/Help.h"

#include "core/RunnerLog.h"
#include "core/Support.h"

#include "kxplat/Spawn.h"
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace tarvo {

// These starting values are repeated in HELP_RESET; change both together.
bool HELPOPT_MIMIC = false;
std::string HELPOPT_CAPTION = "Game Information";
int32_t HELPOPT_LEFT = -1;
int32_t HELPOPT_TOP = -1;
int32_t HELPOPT_WIDTH = 600;
int32_t HELPOPT_HEIGHT = 400;
bool HELPOPT_BORDER = true;
bool HELPOPT_SIZEABLE = true;
bool HELPOPT_ONTOP = false;
bool HELPOPT_MODAL = true;

void HELP_INIT() {}

void HELP_RESET() {
    HELPOPT_MIMIC = false;
    HELPOPT_CAPTION = "Game Information";
    HELPOPT_LEFT = HELPOPT_TOP = -1;
    HELPOPT_WIDTH = 600;
    HELPOPT_HEIGHT = 400;
    HELPOPT_BORDER = HELPOPT_SIZEABLE = true;
    HELPOPT_ONTOP = false;
    HELPOPT_MODAL = true;
}

std::string HELP_FILEPATH() { return FILE_TEMPDIR() + "/Help.rtf"; }

// The version is tested before any setting is stored, so a wrong one leaves the globals as they
// were. The reads follow the record's order and each moves the stream on.
bool HELP_LOAD(CSTREAM& stream) {
    HELP_INIT();
    if (stream.READINTEGER() != HELP_SECTION_VERSION) return false;
    // Read only to step over the field; the value is not kept.
    stream.READINTEGER();
    HELPOPT_MIMIC = stream.READBOOLEAN();
    HELPOPT_CAPTION = stream.READSTRING();
    HELPOPT_LEFT = stream.READINTEGER();
    HELPOPT_TOP = stream.READINTEGER();
    HELPOPT_WIDTH = stream.READINTEGER();
    HELPOPT_HEIGHT = stream.READINTEGER();
    HELPOPT_BORDER = stream.READBOOLEAN();
    HELPOPT_SIZEABLE = stream.READBOOLEAN();
    HELPOPT_ONTOP = stream.READBOOLEAN();
    HELPOPT_MODAL = stream.READBOOLEAN();
    std::shared_ptr<const CSTREAM> text = stream.READSTREAMC();
    // The lambda holds its own share of the text, because it may run after this function's locals
    // are gone. An empty folder name counts as a failure.
    auto written = [text] { return !FILE_TEMPDIR().empty() && text->SaveToTemporaryFile(HELP_FILEPATH()); };
    if (TEMPDIR_PENDING()) {
        // The folder waits for its first use: the file is written when it
        // is made, long after this load has returned.
        WHEN_TEMPDIR_MADE([written] {
            if (!written()) LOG_ERROR("Could not write " + HELP_FILEPATH(), "Help_Load");
        });
    } else if (!written()) {
        throw std::runtime_error("Could not write " + HELP_FILEPATH());
    }
    return true;
}

bool HELP_LOADFILE(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

void HELP_SHOW() {
    // The desktop's opener (as kxplat::OpenWithDesktop chooses it), waited
    // for so that its exit status can be checked; the path is one argument.
    const char* opener = std::getenv("KX_OPEN_COMMAND");
    // A variable that is set but empty counts as unset.
    const std::string program = opener != nullptr && opener[0] != '\0' ? opener : "xdg-open";
    kxplat::SpawnResult r = kxplat::SpawnProgram(program, {HELP_FILEPATH()}, true);
    if (!r.started || r.exitCode != 0) LOG_ERROR("Failed to open Help.rtf ", "Help_Show");
}

}  // namespace tarvo
