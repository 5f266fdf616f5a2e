// The compiled game's 785 global variables.
#pragma once

#include "vrt/Value.h"

namespace vrt {

class ByteStream;

class GlobalVariableTable {
public:
    GlobalVariableTable() = default;
    ~GlobalVariableTable() { Destroy(); }
    GlobalVariableTable(const GlobalVariableTable&) = delete;
    GlobalVariableTable& operator=(const GlobalVariableTable&) = delete;

    void Create();
    void Destroy();
    bool Exists() const { return table_ != nullptr; }
    // The handle of slot i (0..784), read anew at each access; the table is
    // created on first access. Other numbers give a scratch slot (logged).
    ValueHandle& Slot(int32_t index);
    void Write(ByteStream& stream);
    // Resets the table, then reads the set slots. False (logged) when the
    // stream is malformed: the slots read so far keep their values.
    bool Read(ByteStream& stream);

private:
    ValueTable* table_ = nullptr;
};

// The program's one table.
GlobalVariableTable& Globals();
void ResetGlobalVariableTable(GlobalVariableTable& table);
// Global 41 := the index of the view whose draw pass comes next: the frame
// sets it for every enabled view, after the view's set-up.
void SetDrawnViewIndex(int32_t view);

inline constexpr uint32_t kEndMarker = 0xDEADBEEFu;

}  // namespace vrt
