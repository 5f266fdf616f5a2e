// Copies of dynamic classes laid out as another platform lays classes out,
// with mappings from each dynamic class to its copy (used when packing a
// namespace for that platform).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"

namespace Kavex::PSerialization::PBinary::PInternal {

class PDynamicClassDescriptorMap {
public:
    using ClassMapping = PNamespaceMapping::PClassDescriptorMapping;
    using MemberMapping = PNamespaceMapping::PClassDataMemberMapping;

    PDynamicClassDescriptorMap() = default;
    PDynamicClassDescriptorMap(const PDynamicClassDescriptorMap&) = delete;
    PDynamicClassDescriptorMap& operator=(const PDynamicClassDescriptorMap&) = delete;
    ~PDynamicClassDescriptorMap();

    // Copies `key` laid out by `layout`: 0, 13, or the copy's error.
    PResult add(PClassDescriptorDynamic* key, const PClassLayoutInterface* layout);
    // Synthetic records and mappings of every copy against the platform: 0 or 13.
    PResult buildMapping(PClassLayoutForPlatform& platform);
    PClassDescriptorDynamic* findByName(const char* name) const;
    PClassDescriptorDynamic* findCopy(PClassDescriptorDynamic* key) const;
    // Null unless `cls` is dynamic and has an entry with a built mapping.
    ClassMapping* findClassMapping(const PClassDescriptor* cls) const;
    void insert(PClassDescriptorDynamic* key, PClassDescriptorDynamic* copy);
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        PClassDescriptorDynamic* copy = nullptr;
        ClassMapping* mapping = nullptr;
    };
    std::map<PClassDescriptorDynamic*, Entry> m_entries;
    std::vector<ClassMapping> m_classMappings;
    std::vector<MemberMapping> m_memberMappings;
    std::vector<uint32_t> m_classRecords;   // 9 words each
    std::vector<uint32_t> m_memberRecords;  // 6 words each
};

}  // namespace Kavex::PSerialization::PBinary::PInternal
