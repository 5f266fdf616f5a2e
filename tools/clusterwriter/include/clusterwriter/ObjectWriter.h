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
#include <functional>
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

// The bytes a header-class object keeps after its class's own (its
// variable tail, e.g. a parameter buffer's values), as they go to the file:
// false when the object cannot be stored. Without it, header-class objects
// are stored without a tail.
using HeaderTail = std::function<bool(const PBase* object, PClassDescriptor* cls, std::vector<uint8_t>& tail)>;

// False with a message for objects it cannot describe (an unbound class, a
// pointer to a type without a stored form, overlapping objects, a pointer
// into memory that no gathered object holds).
bool DescribeObjects(const std::vector<ObjectRoot>& roots, ClusterDesc& desc, std::string& error,
                     const HeaderTail& headerTail = {});

// DescribeObjects, then WriteCluster.
bool WriteObjects(const std::vector<ObjectRoot>& roots, std::vector<uint8_t>& out, std::string& error,
                  const HeaderTail& headerTail = {});

}  // namespace kxcw
