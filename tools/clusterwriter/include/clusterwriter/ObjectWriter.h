// Object writer: describes live reflected objects, and everything they reach,
// as a cluster (see ClusterWriter.h) that the loader turns back into equal
// objects.
//
// The file layout of every class is its run-time layout with 4-byte pointer
// slots recorded for pointers and out-of-line arrays. Objects reached through
// pointers become objects of one list per class; the elements of an
// out-of-line array of class elements become objects of a list of their own
// (the array's storage is a pointer fixup with the element count), so arrays
// nested inside array elements are fixed up as list objects at every depth.
// Elements of basic types (texts, tables) go to the list's array data;
// pointers to named values and types are user fixups (their names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clusterwriter/ClusterWriter.h"

class PBase;
class PClassDescriptor;

namespace kxcw {

struct ObjectRoot {
    PBase* object = nullptr;  // the object's PBase address
    PClassDescriptor* cls = nullptr;
};

// False with a message for objects it cannot describe (an unbound class, a
// pointer to a type without a stored form, overlapping objects, a pointer
// into memory that no gathered object holds).
bool DescribeObjects(const std::vector<ObjectRoot>& roots, ClusterDesc& desc, std::string& error);

// DescribeObjects, then WriteCluster.
bool WriteObjects(const std::vector<ObjectRoot>& roots, std::vector<uint8_t>& out, std::string& error);

}  // namespace kxcw
