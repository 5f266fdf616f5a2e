// Cluster analysis report.
#include "Kavex/Serialization/PClusterAnalysis.h"

#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PFixupCodec.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Serialization/PNamespaceMapping.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace Kavex::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {
// Reads a cluster file from a stream and logs what it holds: section sizes, run-time memory,
// fixups per instance list and platform data. Both entry points read the header through
// HeaderRead, convert it by name and hand over to analyzeBody. analyzeClusterFile takes its
// run-time answers from the caller, if at all, while analyzeCluster needs the initialised module
// and maps the file's namespace onto the run-time classes. The stream is read forward once, so the
// sections must be taken in file order. The section variable is set ahead of each step, so after a
// failure it tells the caller how far the analysis came.
struct ListAnalysis {
    uint32_t pointersIn = 0;
    // Sets, so a value that many fixups of the list share counts once.
    std::set<int32_t> sourceOffsets;
    std::set<int32_t> memberIds;
    std::set<std::pair<int32_t, int32_t>> targetPairs;
};

double percent(uint32_t packed, uint32_t count, uint32_t recordBytes) {
    // No records reads as 100 percent and avoids a division by zero. Otherwise 280 packed bytes
    // for 20 records of 28 bytes are 280 of 560, or 50 percent.
    if (count == 0) return 100.0;
    return double(float(packed) * 100.0f / float(uint64_t(count) * recordBytes));
}
}  // namespace

namespace {
PResult analyzeBody(PStreamReader& stream, const PClusterHeader& h, const PackedNamespace& ns, bool swapped,
                    const PClusterRuntimeInfo* runtime, PClusterSection& at, bool checkGLData);

// Owns the namespace buffer that view() looks into, so it has to outlive the analysis and the
// class names taken from it.
struct HeaderRead {
    PClusterHeader header;
    PNamespaceBuffer ns;
    std::vector<uint8_t> longHeader;
    bool swapped = false;
    uint32_t headerSize = 0;
    PResult read(PStreamReader& stream, PClusterSection& at) {
        // Success is 0, so a result that tests true is an error and goes straight back to the
        // caller.
        if (PResult r = readClusterHeader(stream, header, ns, longHeader, &swapped, &headerSize, false, &at))
            return r;
        const PackedNamespace view = ns.view();
        // The namespace has to pass both checks before class names and sizes are looked up in it
        // by index.
        if (!view.isValid() || view.validate() != kResultOk) return kResultCorruptData;
        // Reading may have left another section here; the header conversion that follows reports
        // its failures as Header.
        at = PClusterSection::Header;
        return kResultOk;
    }
};

// Run-time answers from a load's namespace mapping.
class MappingRuntimeInfo : public PClusterRuntimeInfo {
public:
    // Holds a reference, so the mapping must outlive this object.
    explicit MappingRuntimeInfo(PInternal::PNamespaceMapping& m) : m_mapping(m) {}
    bool findClass(const char* name, uint32_t* size, uint32_t* overallocation) const override {
        // Classes without a run-time match are skipped. When nothing is found the out-parameters
        // stay untouched, and analyzeBody relies on that for its defaults.
        for (auto& cm : m_mapping.classes())
            if (cm.runtime && cm.name && std::strcmp(cm.name, name) == 0) {
                *size = cm.runtime->getSize();
                *overallocation = cm.runtime->m_overallocationSize;
                return true;
            }
        return false;
    }

private:
    PInternal::PNamespaceMapping& m_mapping;
};
}  // namespace

PResult analyzeClusterFile(PStreamReader& stream, const PClusterRuntimeInfo* runtime, PClusterSection* section) try {
    PClusterSection unused;
    // The caller may pass no section; progress then goes to a local, and the code below needs no
    // null tests.
    PClusterSection& at = section ? *section : unused;
    HeaderRead hr;
    if (PResult r = hr.read(stream, at)) return r;
    if (PResult r = convertClusterHeaderByName(hr.headerSize, hr.header, hr.longHeader, hr.ns.view(), hr.swapped))
        return r;
    // The last argument asks for the platform data check at the end, which analyzeCluster leaves
    // out.
    return analyzeBody(stream, hr.header, hr.ns.view(), hr.swapped, runtime, at, true);
} catch (const std::bad_alloc&) {
    return kResultOutOfMemory;  // a table of the report that cannot be had
}

PResult analyzeCluster(PStreamReader& stream, PClusterSection* section) try {
    PClusterSection unused;
    PClusterSection& at = section ? *section : unused;
    // Set before the first return, so the caller's section has a value even when the module is not
    // initialised.
    at = PClusterSection::Header;
    if (!PUtilitySerialization::IsInitialized()) return kResultNotInitialised;
    HeaderRead hr;
    if (PResult r = hr.read(stream, at)) return r;
    at = PClusterSection::Namespace;
    PInternal::PNamespaceMapping mapping(hr.ns.view(), PNamespace::GetGlobalNamespace(), true, true);
    // The constructor cannot return a result, so a failed allocation shows up in status() and must
    // be tested before the mapping is used.
    if (PResult r = mapping.status()) return r;
    at = PClusterSection::Header;
    if (PResult r = convertClusterHeaderByName(hr.headerSize, hr.header, hr.longHeader, hr.ns.view(), hr.swapped))
        return r;
    // Dynamic classes that the run time lacks are built in this cluster's namespace, not in the
    // global one. It has to stay alive through analyzeBody, which reaches those classes through
    // the mapping.
    PCluster temporary;
    at = PClusterSection::Namespace;
    if (PResult r = mapping.createDynamicClasses(temporary.getNamespace(), true, true)) return r;
    // Made after createDynamicClasses, so the report can look up the newly built classes as well.
    MappingRuntimeInfo info(mapping);
    return analyzeBody(stream, hr.header, hr.ns.view(), hr.swapped, &info, at, false);
} catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
}

namespace {
PResult analyzeBody(PStreamReader& stream, const PClusterHeader& h, const PackedNamespace& ns, bool swapped,
                    const PClusterRuntimeInfo* runtime, PClusterSection& at, bool checkGLData) {

    // A stream without a path (a memory stream) prints as the C library
    // prints a null text.
    LogPrintf(2, "Analyzing cluster '%s'\n", stream.getPath() ? stream.getPath() : "(null)");
    const uint32_t listCount = h.m_instanceListCount;
    // Nothing is sized from a count before its bytes have arrived: the list
    // headers grow as they are read, the sections are passed over in steps,
    // and the fixup counts are bounded by the object data passed over. A
    // file cut short ends the report where its bytes run out.
    at = PClusterSection::InstanceLists;
    std::vector<PInstanceListHeader> lists;
    if (PResult r = readGrowing(stream, lists, listCount)) return r;
    // The headers are brought to native order before a count or class id in them is used.
    if (swapped)
        for (auto& l : lists) SwapInstanceListHeader(l);
    uint64_t objects = 0;
    for (const auto& l : lists) objects += l.m_count;

    LogPrintf(2, "Offline data:\n");
    LogPrintf(2, "%7d bytes for header\n", int(h.m_size));
    LogPrintf(2, "%7d bytes for packed namespace\n", int(h.m_packedNamespaceSize));
    LogPrintf(2, "%7d bytes for user fixup data\n", int(h.m_userFixupDataSize));
    // Fixups are stored packed. The header gives the packed size and the record count, and the
    // line sets them against the unpacked records of 16 bytes, or 28 for pointer fixups.
    LogPrintf(2, "%7d         bytes for array fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n",
              int(h.m_arrayFixupSize), int(h.m_arrayFixupCount), 16, int(16 * h.m_arrayFixupCount),
              percent(h.m_arrayFixupSize, h.m_arrayFixupCount, 16));
    LogPrintf(2, "%7d       bytes for pointer fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n",
              int(h.m_pointerFixupSize), int(h.m_pointerFixupCount), 28, int(28 * h.m_pointerFixupCount),
              percent(h.m_pointerFixupSize, h.m_pointerFixupCount, 28));
    LogPrintf(2, "%7d bytes for pointer array fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n",
              int(h.m_pointerArrayFixupSize), int(h.m_pointerArrayFixupCount), 16,
              int(16 * h.m_pointerArrayFixupCount), percent(h.m_pointerArrayFixupSize, h.m_pointerArrayFixupCount, 16));
    LogPrintf(2, "%7d          bytes for user fixups (%6d * %3d bytes)\n", int(12 * h.m_userFixupCount),
              int(h.m_userFixupCount), 12);
    LogPrintf(2, "%7d  bytes for header class counts (%6d * %3d bytes)\n", int(4 * h.m_headerClassInstanceCount),
              int(h.m_headerClassInstanceCount), 4);
    LogPrintf(2, "%7d  bytes for header class fixups (%6d * %3d bytes)\n", int(16 * h.m_headerClassChildCount),
              int(h.m_headerClassChildCount), 16);
    LogPrintf(2, "%7d       bytes for instance lists (%6d * %3d bytes)\n", int(36 * listCount), int(listCount), 36);
    // The fixed-size tables are summed in 4-byte words: 9 per list, 1 per class count, 4 per class
    // child, 3 per user fixup. Two lists and one of each other record make 4 * (18 + 1 + 4 + 3) =
    // 104 bytes. Object data is left out and printed with the run-time figures.
    uint32_t total = h.m_size + h.m_packedNamespaceSize + h.m_userFixupDataSize + h.m_arrayFixupSize +
                     h.m_pointerFixupSize + h.m_pointerArrayFixupSize +
                     4 * (9 * listCount + h.m_headerClassInstanceCount + 4 * h.m_headerClassChildCount +
                          3 * h.m_userFixupCount);
    LogPrintf(2, "%7d                total\n", int(total));

    LogPrintf(2, "Runtime data:\n");
    LogPrintf(2, "%7d objects\n", int(objects));
    LogPrintf(2, "%7d bytes for all object data\n", int(h.m_totalDataSize));
    uint64_t pointerArrayTotal = 0, overallocationTotal = 0;
    // The names point into the namespace and are used again in the fixup table; an entry stays
    // null when the list's class id is unknown.
    std::vector<const char*> names(listCount, nullptr);
    for (uint32_t i = 0; i < listCount; ++i) {
        const PInstanceListHeader& l = lists[i];
        uint64_t over = 0;
        // Class ids start at 1. The unsigned subtraction turns id 0 into the largest value, so one
        // comparison rejects both 0 and ids past the last class.
        if (l.m_classID - 1u < ns.classCount()) {
            uint32_t c = l.m_classID - 1;
            const char* name = ns.className(c);
            names[i] = name;
            // The file's size stands unless the run time knows the class, and perObject stays 0
            // without an answer, so no overallocation is reported then.
            uint32_t size = ns.classFileSize(c), perObject = 0, runtimeSize = 0;
            if (runtime && runtime->findClass(name, &runtimeSize, &perObject)) size = runtimeSize;
            LogPrintf(2, "%4d: %d %s%s (%d bytes each)\n", int(i), int(l.m_count), name, l.m_count == 1 ? "" : "s",
                      int(size));
            over = uint64_t(perObject) * l.m_count;
            if (over) {
                LogPrintf(2, "\t\t%8d bytes for overallocations (%d bytes per object)\n", int(over), int(perObject));
                overallocationTotal += over;
            }
        } else {
            LogPrintf(2, "%4d: %d of Class ID %d (which does not exist in runtime)\n", int(i), int(l.m_count),
                      int(l.m_classID));
        }
        LogPrintf(2, "\t\t%8d bytes for objects\n", int(l.m_objectsSize));
        if (l.m_arraysSize) LogPrintf(2, "\t\t%8d bytes for array data\n", int(l.m_arraysSize));
        if (l.m_pointersInArraysCount) {
            LogPrintf(2, "\t\t%8d bytes for pointer array data\n", int(4 * l.m_pointersInArraysCount));
            pointerArrayTotal += 4ull * l.m_pointersInArraysCount;
        }
        // The share covers objects and arrays alone, since pointer arrays and overallocation are
        // not part of m_totalDataSize. With 600 and 200 bytes out of 1600 it is 50 percent. The
        // byte total printed beside it does include those two.
        float share = h.m_totalDataSize ? float(uint64_t(l.m_objectsSize) + l.m_arraysSize) * 100.0f /
                                              float(h.m_totalDataSize)
                                        : 0.0f;
        LogPrintf(2, "\t\t%8d bytes total (%3.2f%% of file object data)\n",
                  int(4ull * l.m_pointersInArraysCount + over + l.m_arraysSize + l.m_objectsSize), double(share));
    }
    LogPrintf(2, "%7d  total pointer array fixup\n", int(pointerArrayTotal));
    LogPrintf(2, "%7d  total overallocation\n", int(overallocationTotal));
    LogPrintf(2, "%7d  total runtime additional\n", int(pointerArrayTotal + overallocationTotal));

    // The sections between the list headers and the packed fixups, in stream order. Counts are
    // widened before they are multiplied: 400,000,000 user fixups of 12 bytes would not fit in 32
    // bits.
    const struct {
        PClusterSection section;
        uint64_t bytes;
    } skips[] = {{PClusterSection::ObjectData, h.m_totalDataSize},
                 {PClusterSection::UserFixupData, h.m_userFixupDataSize},
                 {PClusterSection::UserFixupTable, uint64_t(12) * h.m_userFixupCount},
                 {PClusterSection::HeaderClassCounts, uint64_t(4) * h.m_headerClassInstanceCount},
                 {PClusterSection::HeaderClassChildren, uint64_t(16) * h.m_headerClassChildCount}};
    for (const auto& skip : skips) {
        at = skip.section;
        if (PResult r = skipBytes(stream, skip.bytes)) return r;
    }
    // The fixup counts are bounded by the object data just passed over.
    at = PClusterSection::FixupCheck;
    // Has to come before the record vectors below, whose sizes are taken straight from the
    // header's fixup counts.
    if (PResult r = validateListCounts(h, lists.data(), listCount)) return r;
    std::vector<ListAnalysis> analysis(listCount);
    auto readPacked = [&](uint32_t size, std::vector<uint8_t>& bytes) { return readGrowing(stream, bytes, size); };
    // One buffer serves all three packed sections, as each is unpacked before the next is read.
    std::vector<uint8_t> bytes;
    {
        at = PClusterSection::PointerArrayFixups;
        if (PResult r = readPacked(h.m_pointerArrayFixupSize, bytes)) return r;
        std::vector<PArrayFixup> records(h.m_pointerArrayFixupCount);
        // These records are unpacked to prove that they decode; the table below prints their
        // counts from the headers. The last argument is true for pointer arrays and false for
        // plain arrays.
        if (PResult r = PInternal::unpackArrayFixups(records.data(), uint32_t(records.size()), bytes.data(),
                                                     uint32_t(bytes.size()), lists.data(), listCount, true))
            return r;
    }
    {
        at = PClusterSection::PointerFixups;
        if (PResult r = readPacked(h.m_pointerFixupSize, bytes)) return r;
        std::vector<PPointerFixup> records(h.m_pointerFixupCount);
        if (PResult r = PInternal::unpackPointerFixups(records.data(), uint32_t(records.size()), bytes.data(),
                                                       uint32_t(bytes.size()), lists.data(), listCount))
            return r;
        // The records lie list after list, so k runs on while j restarts. With 3 and 2 fixups, the
        // second list begins at record 3.
        size_t k = 0;
        for (uint32_t i = 0; i < listCount; ++i) {
            for (uint32_t j = 0; j < lists[i].m_pointerFixupCount; ++j, ++k) {
                const PPointerFixup& f = records[k];
                // A target outside the list table is counted for no list, so the PtrsDest column
                // can add up to less than the number of pointer fixups.
                if (f.targetList < listCount) analysis[f.targetList].pointersIn++;
                // The member word has two forms. With the offset bit set, the remaining bits are a
                // source offset; without it, the word is a member id. Target pairs are gathered
                // for the offset form alone.
                if (f.member & kMemberRefOffsetBit) {
                    analysis[i].sourceOffsets.insert(int32_t(f.member & ~kMemberRefOffsetBit));
                    analysis[i].targetPairs.insert({int32_t(f.targetList), int32_t(f.targetOffset)});
                } else {
                    analysis[i].memberIds.insert(int32_t(f.member));
                }
            }
        }
    }
    {
        at = PClusterSection::ArrayFixups;
        if (PResult r = readPacked(h.m_arrayFixupSize, bytes)) return r;
        std::vector<PArrayFixup> records(h.m_arrayFixupCount);
        // Unpacked for the check alone, but the section must be consumed anyway, because the
        // platform data begins right after it.
        if (PResult r = PInternal::unpackArrayFixups(records.data(), uint32_t(records.size()), bytes.data(),
                                                     uint32_t(bytes.size()), lists.data(), listCount, false))
            return r;
    }
    LogPrintf(2, "Pointer fixups by type:\n");
    LogPrintf(2, "List   PtrsSrc  PtrsDest PtrArray   Array  UMember  USrcOff  UTrgOff (Count Type)\n");
    uint64_t members = 0, offsets = 0, pairs = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const ListAnalysis& a = analysis[i];
        LogPrintf(2, "%4d: %8d %8d %8d %8d %8d %8d %8d (%5d %s)\n", int(i), int(lists[i].m_pointerFixupCount),
                  int(a.pointersIn), int(lists[i].m_pointerArrayFixupCount), int(lists[i].m_arrayFixupCount),
                  int(a.memberIds.size()), int(a.sourceOffsets.size()), int(a.targetPairs.size()),
                  int(lists[i].m_count), names[i] ? names[i] : "UNKNOWN");
        // The totals add up the distinct values of each list, so a member id used in two lists
        // counts twice.
        members += a.memberIds.size();
        offsets += a.sourceOffsets.size();
        pairs += a.targetPairs.size();
    }
    // Each pointer fixup has one source and one target, so the header's count stands in both
    // columns.
    LogPrintf(2, "Total %8d %8d %8d %8d %8d %8d %8d\n", int(h.m_pointerFixupCount), int(h.m_pointerFixupCount),
              int(h.m_pointerArrayFixupCount), int(h.m_arrayFixupCount), int(members), int(offsets), int(pairs));
    LogPrintf(2, "Platform data:\n");
    at = PClusterSection::PlatformData;
    // With the sections before it consumed, whatever the stream has left is platform data.
    const uint64_t platformBytes = stream.bytesRemaining();
    if (platformBytes == PStreamReader::kUnknownRemaining)
        LogPrintf(2, "\tUnknown number of bytes of platform data\n");
    else
        LogPrintf(2, "%7d bytes of platform data\n", int(platformBytes));
    return checkGLData ? checkPlatformData(stream, h) : kResultOk;
}
}  // namespace

}  // namespace Kavex::PSerialization::PBinary
