#include "vrt/Globals.h"

#include "vrt/ByteStream.h"
#include "vrt/Host.h"

namespace vrt {

void GlobalVariableTable::Create() {
    Destroy();
    table_ = CreateValueTable();
}

void GlobalVariableTable::Destroy() {
    if (table_ == nullptr) return;
    ReleaseValueTable(table_);
    table_ = nullptr;
}

void SetDrawnViewIndex(int32_t view) {
    ValueHandle& slot = Globals().Slot(41);
    if (slot.value == nullptr)
        MakeIntValue(slot, view);
    else
        slot.value->AssignInt(view);
}

ValueHandle& GlobalVariableTable::Slot(int32_t index) {
    if (table_ == nullptr) Create();
    if (index >= 0 && index < kValueTableSize) return table_->handles[index];
    RuntimeLog(kLogWarning, "GlobalVariableTable - global %d does not exist\n", index);
    static ValueHandle scratch;
    ReleaseHandle(scratch);
    MakeEmptyValue(scratch, kUndefined);
    return scratch;
}

void GlobalVariableTable::Write(ByteStream& stream) {
    if (table_ != nullptr) {
        for (int32_t i = 0; i < kValueTableSize; ++i) {
            const ValueHandle& h = table_->handles[i];
            if (h.value != nullptr && h.value->GetType() != kUndefined) {
                stream.WriteI32(i);
                WriteHandleValue(h, stream);
            }
        }
    }
    stream.WriteU32(kEndMarker);
}

bool GlobalVariableTable::Read(ByteStream& stream) {
    ResetGlobalVariableTable(*this);
    for (;;) {
        uint32_t index = 0;
        if (!stream.ReadU32(index)) break;
        if (index == kEndMarker) return true;
        if (index >= static_cast<uint32_t>(kValueTableSize)) {
            stream.Fail("global slot outside 0-784");
            break;
        }
        if (!ReadHandleValue(table_->handles[index], stream)) break;
    }
    RuntimeLog(kLogWarning, "GlobalVariableTable::Read - rejected: %s\n",
               stream.FailureReason() != nullptr ? stream.FailureReason() : "malformed stream");
    return false;
}

GlobalVariableTable& Globals() {
    static GlobalVariableTable* table = new GlobalVariableTable();  // lives for the process
    return *table;
}

void ResetGlobalVariableTable(GlobalVariableTable& table) { table.Create(); }

}  // namespace vrt
