// What the loader works out from a packed namespace alone, remembered for
// the next file with the same class list.
//
// A memo is keyed by the namespace's records and names (not its default
// objects): those settle that the namespace passed validate() and where the
// header's fields lie. It also keeps which run-time type, class and data
// member each record's name found, and which classes have the file's layout,
// but only for the registry generation it was made in
// (PType::GetRegistryGeneration): a class or type registered or removed, a
// member added or removed or given a dynamic type makes the next load match
// and compare again. Compiled classes keep their layout once bound; matches
// onto dynamic classes, whose layout follows their members, are not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PClusterFormat.h"

namespace Kavex::PSerialization::PBinary::PInternal {

class PNamespaceMemo {
public:
    // The names' matches at one registry generation.
    struct Match {
        uint64_t generation = 0;
        const PNamespace* ns = nullptr;
        std::vector<PType*> types;
        std::vector<PClassDescriptor*> classes;
        std::vector<PClassDataMember*> members;
        // Per class: the run-time class has the file's layout.
        std::vector<uint8_t> layoutMatches;
    };

    // The memo of a namespace with these records and names, if one was made
    // (`ns` valid: isValid()).
    static std::shared_ptr<PNamespaceMemo> Find(const PackedNamespace& ns);
    // Makes one for a namespace that passed validate(); null when it is too
    // large to keep.
    static std::shared_ptr<PNamespaceMemo> Remember(const PackedNamespace& ns);

    const PClusterHeaderLayout& headerLayout() const { return m_headerLayout; }

    // The matches when they were made for `ns` at `generation`; null
    // otherwise.
    std::shared_ptr<const Match> recallMatch(const PNamespace& ns, uint64_t generation) const;
    // Keeps `match` (made at match->generation).
    void keepMatch(std::shared_ptr<const Match> match);

    // Bytes of the key: the namespace up to its default objects.
    static uint64_t KeySize(const PackedNamespace& ns);

private:
    std::vector<uint8_t> m_key;
    PClusterHeaderLayout m_headerLayout;
    mutable std::mutex m_lock;
    std::shared_ptr<const Match> m_match;
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
