/*
 * Carries files from the game package to disk and deletes them again at the end. DATAFILE_LOAD
 * fills the shared list DATAFILE_ITEMS, DATAFILE_PREPARE writes the files out according to their
 * export kind, and DATAFILE_REMOVE unlinks those that were written. The link between the last two
 * is the exported flag and exported_path, which EXPORTIT sets and REMOVE reads.
 */
#include "resources/DataFile.h"

#include "core/Hooks.h"
#include "core/RunGlobals.h"
#include "core/Support.h"

#include "core/RunnerLog.h"

#include "kxplat/AtomicFile.h"
#include "kxplat/UserPaths.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include "kxplat/QuotedInput.h"

namespace tarvo {

// Owns the items. They are held by pointer, so the addresses DATAFILE_DATA returns last until the
// list is cleared or loaded again.
std::vector<std::unique_ptr<CDATAFILE>> DATAFILE_ITEMS;

// Splits at both kinds of slash and compares whole parts: "a/../b" has the part ".." and is
// refused, while "a..b" is one part and passes. An empty name is refused too.
bool IsSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The defaults describe a file exported under its own name (kind 2), freed afterwards and removed
// at the end. This also forgets exported, so a file already written would no longer be deleted by
// REMOVE.
void CDATAFILE::CLEAR() {
    name.clear();
    source_path.clear();
    present = false;
    size = 0;
    stored = false;
    data.Clear();
    export_kind = 2;
    export_folder.clear();
    overwrite = false;
    free_after_export = true;
    remove_at_end = true;
    exported = false;
    exported_path.clear();
}

bool CDATAFILE::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != DATAFILE_ITEM_VERSION) return false;
    name = stream.READSTRING();
    source_path = stream.READSTRING();
    present = stream.READBOOLEAN();
    size = stream.READINTEGER();
    stored = stream.READBOOLEAN();
    // A data block is in the stream only when both flags are set; reading one otherwise would
    // swallow the fields that follow.
    if (present && stored) {
        std::unique_ptr<CSTREAM> block = stream.READSTREAMC();
        data.CopyFrom(*block);
    }
    export_kind = stream.READINTEGER();
    export_folder = stream.READSTRING();
    overwrite = stream.READBOOLEAN();
    free_after_export = stream.READBOOLEAN();
    remove_at_end = stream.READBOOLEAN();
    if (!IsSafeRelativeName(name)) {
        CLEAR();
        return false;
    }
    return true;
}

bool CDATAFILE::EXPORTIT(const std::string& path) {
    if (!present) return false;
    struct stat st {};
    // lstat looks at the link itself, so even a link that points nowhere counts as existing and
    // blocks the export when overwrite is off.
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    if (existed && !overwrite) return false;
    // The run's temporary folder goes with the run: no syncs there.
    const std::string temporaryFolder = FILE_TEMPDIR();
    // True only for files directly in the temporary folder. With "/tmp/r", the path "/tmp/r/a.txt"
    // matches; "/tmp/r/sub/a.txt" has a further slash and "/tmp/r2/a.txt" differs at the seventh
    // character, so both take the atomic writer below.
    if (!temporaryFolder.empty() && path.compare(0, temporaryFolder.size() + 1, temporaryFolder + "/") == 0 &&
        path.find('/', temporaryFolder.size() + 1) == std::string::npos) {
        if (!data.SaveToTemporaryFile(path)) return false;
        exported = true;
        exported_path = path;
        return true;
    }
    // Whole or not at all (the platform's writer); a link at the target is
    // replaced, not followed: the package chose the name, not the user.
    // A failed write is a false result, with no message and no log line.
    if (!kxplat::WriteFileAtomically(path, data.Bytes().data(), data.Bytes().size(), nullptr,
                                     kxplat::LinkAtPath::Replace))
        return false;
    exported = true;
    exported_path = path;
    return true;
}

std::string CDATAFILE::TargetPath() const {
    switch (export_kind) {
        case 1: return FILE_TEMPDIR() + "/" + name;
        // Kind 2 is a relative path, so it lands in the process's current directory.
        case 2: return name;
        case 3: return export_folder + "/" + name;
        default: return std::string();
    }
}

namespace {
bool hasSlash(const std::string& s) { return s.find_first_of("/\\") != std::string::npos; }
}  // namespace

// Kind 0 and the secure mode refusals return before DISCARD, so the data stays in memory in those
// cases.
bool CDATAFILE::PREPARE() {
    if (!present) return false;
    if (export_kind == 0) return true;
    if (SECURE_MODE && hasSlash(name)) {
        CORE_ERROR_SHOW_ACTION("In secure mode you cannot export a data file to " + name, false);
        return false;
    }
    bool result = false;
    switch (export_kind) {
        case 1:
        case 2: result = EXPORTIT(TargetPath()); break;
        case 3:
            if (SECURE_MODE) {
                CORE_ERROR_SHOW_ACTION("In secure mode you cannot export a data file to an indicated directory.",
                                       false);
                return false;
            }
            // An empty folder would put the file at the file system's root.
            if (!export_folder.empty()) {
                kxplat::EnsureFolder(export_folder, 0777);
                result = EXPORTIT(TargetPath());
            }
            break;
        default: result = false; break;
    }
    // Runs even when the export failed. With free_after_export set, a second PREPARE finds present
    // false and returns false.
    if (free_after_export) DISCARD();
    return result;
}

// Leaves exported and exported_path alone, since REMOVE needs them after the data is gone.
void CDATAFILE::DISCARD() {
    if (!present) return;
    present = false;
    data.Clear();
}

bool CDATAFILE::REMOVE() {
    if (!remove_at_end) return true;
    if (SECURE_MODE && hasSlash(name)) return false;
    if (export_kind == 0) return true;
    if (export_kind == 3 && SECURE_MODE) return false;
    if (export_kind < 1 || export_kind > 3) return false;
    // Only a file this run wrote is deleted: a player's own file of the same
    // name stays.
    if (!exported) return true;
    // Uses the path recorded at export time. If unlink fails, exported stays set and a later call
    // tries again.
    const bool ok = ::unlink(exported_path.c_str()) == 0;
    if (ok) exported = false;
    return ok;
}

void DATAFILE_INIT() { DATAFILE_ITEMS.clear(); }

// Stops at the first bad record. That item is already in the list by then, cleared, so the count
// includes it.
bool DATAFILE_LOAD(CSTREAM& stream) {
    DATAFILE_INIT();
    if (stream.READINTEGER() != DATAFILE_LIST_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (count < 0) return false;
    stream.RequireCount(count, 4, "included file count");
    if (count > RESOURCE_LIST_LIMIT) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<CDATAFILE>();
        const bool ok = item->LOADFROMSTREAM(stream);
        DATAFILE_ITEMS.push_back(std::move(item));
        if (!ok) return false;
    }
    return true;
}

int32_t DATAFILE_NUMBER() { return static_cast<int32_t>(DATAFILE_ITEMS.size()); }

// Exact, case-sensitive match; with duplicate names the first one wins.
int32_t DATAFILE_FIND(const std::string& name) {
    for (size_t i = 0; i < DATAFILE_ITEMS.size(); ++i)
        if (DATAFILE_ITEMS[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

CDATAFILE* DATAFILE_DATA(int32_t index) {
    return index >= 0 && index < DATAFILE_NUMBER() ? DATAFILE_ITEMS[static_cast<size_t>(index)].get() : nullptr;
}

// The results of single files are dropped, so one failed export does not keep the others from
// being written, and the return value is true regardless.
bool DATAFILE_PREPARE() {
    for (auto& f : DATAFILE_ITEMS) f->PREPARE();
    return true;
}

bool DATAFILE_REMOVE() {
    for (auto& f : DATAFILE_ITEMS) f->REMOVE();
    return true;
}

}  // namespace tarvo
