#pragma once
// Included files: files a package carries that the game needs on disk,
// written out when the game is prepared and removed when it ends; the list
// unit DATANEW_MAIN (no flags, no names, no append or delete).
#include "core/Stream.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvo {

inline constexpr int32_t DATAFILE_LIST_VERSION = 620;
inline constexpr int32_t DATAFILE_ITEM_VERSION = 620;

class CDATAFILE {
public:
    CDATAFILE() { CLEAR(); }
    void CLEAR();
    // The package record (version 620). False for a wrong version or a
    // name that could leave the export folder (absolute, or with "..").
    bool LOADFROMSTREAM(CSTREAM& stream);
    bool EXPORTIT(const std::string& path);
    bool PREPARE();
    void DISCARD();
    // Deletes the exported file at game end, only when this run wrote it.
    bool REMOVE();
    // The path an export kind writes to; empty for kind 0 or unknown kinds.
    std::string TargetPath() const;

    std::string name;
    std::string source_path;
    bool present = false;
    int32_t size = 0;
    bool stored = false;
    CSTREAM data;
    int32_t export_kind = 2;
    std::string export_folder;
    bool overwrite = false;
    bool free_after_export = true;
    bool remove_at_end = true;
    // Set when this run wrote the file at TargetPath().
    bool exported = false;
    std::string exported_path;
};

// True for a relative name without ".." parts (slashes allowed).
bool IsSafeRelativeName(const std::string& name);

extern std::vector<std::unique_ptr<CDATAFILE>> DATAFILE_ITEMS;

void DATAFILE_INIT();
bool DATAFILE_LOAD(CSTREAM& stream);
int32_t DATAFILE_NUMBER();
int32_t DATAFILE_FIND(const std::string& name);
CDATAFILE* DATAFILE_DATA(int32_t index);
bool DATAFILE_PREPARE();
bool DATAFILE_REMOVE();

}  // namespace tarvo
