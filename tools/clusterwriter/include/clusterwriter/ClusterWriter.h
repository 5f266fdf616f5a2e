// Cluster writer: builds a cluster file from a description of classes (in
// the file's layout), instance lists with their object bytes, fixups, user
// fixups and GL data. Used for test fixtures and for the clusters the game
// data lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kxcw {

enum class ArrayKind { None, Fixed, Dynamic };

struct MemberDesc {
    std::string name;
    std::string type;  // a basic type name or a class of the description
    uint32_t offset = 0;
    uint32_t flags = 0;       // data-member flags (0x2 pointer, 0x40 single element in place, ...)
    ArrayKind kind = ArrayKind::None;
    uint32_t fixedCount = 0;  // element count of a fixed-size array
    uint32_t size = 0;        // element size in the record; 0 = derived (4 for pointers and out-of-line arrays)
};

struct ClassDesc {
    std::string name;
    std::string super;  // empty = none
    uint32_t size = 0;
    uint32_t alignment = 4;
    uint32_t offsetFromParent = 0;
    uint32_t offsetToBase = 0;
    uint32_t offsetToBaseInAllocatedBlock = 0;
    uint32_t flags = 0;  // 1 dynamic, 2 abstract, 4 header class
    std::vector<MemberDesc> members;
    std::vector<uint8_t> defaultObject;  // stored when not empty (size bytes)
};

struct ChildDesc {
    std::string type;
    uint32_t offset = 0;  // from the header object's base
    uint32_t flags = 0;   // 2 = ignore
    uint32_t count = 0;
};

struct ListDesc {
    std::string className;
    uint32_t count = 0;
    std::vector<uint8_t> objects;  // count x class size (more for a header class); zero-filled when short
    std::vector<uint8_t> arrays;   // out-of-line array data of the list
    uint32_t pointersInArrays = 0;
    std::vector<ChildDesc> children;
};

// A member named through its class chain ("m_next" or "Base::m_next"), a
// path into embedded objects ("m_list.m_u", "m_parts[2].m_next": written in
// the offset form, so the loader finds the member inside the embedded
// object), or a byte offset into the object (offset form).
struct MemberRef {
    std::string name;
    int64_t offset = -1;
};

struct PointerFixupDesc {
    uint32_t list = 0;
    uint32_t object = 0;
    MemberRef member;
    uint32_t targetList = 0;
    uint32_t targetObject = 0;
    uint32_t targetOffset = 0;
    uint32_t arrayIndex = 0;
    int64_t userFixup = -1;  // index into userFixups, or -1
};

struct ArrayFixupDesc {
    uint32_t list = 0;
    uint32_t object = 0;
    MemberRef member;
    uint32_t count = 0;
    uint32_t dataOffset = 0;
};

struct UserFixupDesc {
    std::string type;
    std::vector<uint8_t> data;
};

struct ClusterDesc {
    std::vector<std::string> extraTypes;
    std::vector<ClassDesc> classes;
    std::vector<ListDesc> lists;
    std::vector<PointerFixupDesc> pointerFixups;
    std::vector<ArrayFixupDesc> arrayFixups;
    std::vector<ArrayFixupDesc> pointerArrayFixups;
    std::vector<UserFixupDesc> userFixups;
    std::vector<uint8_t> indexData, vertexData, textureData;
    uint32_t maxTextureBufferSize = 0;
    uint32_t platformId = 0x5043474Cu;
    uint32_t physicsEngineId = 0;
    bool bigEndian = false;
    // Adds the standard header classes unless the description has its own
    // "PClusterHeader" (for old header layouts).
    bool addHeaderClasses = true;
};

// Writes the cluster file; false with a message when the description is
// inconsistent (unknown class or member, value outside its list, ...).
bool WriteCluster(const ClusterDesc& desc, std::vector<uint8_t>& out, std::string& error);

// Stores a value into object `object` of list `list`: a member of the list's
// class chain (dotted paths reach embedded classes, "[i]" indexes fixed
// arrays), written as the member's basic type. Grows the object bytes.
bool SetValue(ClusterDesc& desc, uint32_t list, uint32_t object, const std::string& path, const std::string& value,
              std::string& error);

// Parses the text description (see README.md); false with "line N: message".
bool ParseDescription(const std::string& text, ClusterDesc& desc, std::string& error);

// Description lines of the engine's world matrices in the 32-bit layout, for
// fixtures that place objects: "PMatrix4x3" (12 floats) and "PWorldMatrix"
// (one PMatrix4x3), 48 bytes each.
inline constexpr const char kWorldMatrixClasses32[] = R"(
class PMatrix4x3 size=48 align=4
  member m_elements float offset=0 fixed=12
end
class PWorldMatrix size=48 align=4
  member m_matrix PMatrix4x3 offset=0
end
)";

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the whole file atomically (a temporary file in the same folder,
// then renamed over it): on failure the file keeps its old contents and
// `error` says which step failed and why.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// `clusterwriter check` reads and validates every section of a cluster file,
// the GL data included; `analyze` logs the analysis report. The summary line
// or the report goes to `out` (the report also when it stops early); false
// with "PATH: the file is cut short (reading the pointer fixups)" or the
// like in `error`.
enum class Inspection { Check, Analyze };
bool InspectCluster(const std::string& path, Inspection what, std::string& out, std::string& error);

}  // namespace kxcw
