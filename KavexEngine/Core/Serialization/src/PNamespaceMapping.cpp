// Namespace mapping on load, element converters for members and object
// conversion between layouts.
#include "Kavex/Serialization/PNamespaceMapping.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Serialization/PDynamicClassDescriptorMap.h"
#include "Kavex/Serialization/PNamespaceMemo.h"
#include "Kavex/Serialization/PSerializationLog.h"

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {

// Nesting of super chains and embedded classes a conversion follows; the
// namespace check refuses deeper files, this only backs it up.
constexpr int kMaxDepth = 72;

// Gives null for a null type and for any type that is not a class, so two non-class types compare
// equal through it. convertObjects relies on that to let an int-to-float pair pass its class
// check.
PClassDescriptor* asClass(PType* t) { return t ? t->asClassDescriptor() : nullptr; }

// Member converters for the 144 basic pairs.
template <int S, int T>
void convertMember(const uint8_t* source, uint8_t* destination, const PMemberFixup& fixup,
                   const PNamespaceMapping::PClassDataMemberMapping& m) {
    // Word 2 of the member record is the offset in the file's layout. The source side is the file
    // when loading and the run-time object otherwise, so the two offsets swap places with the
    // direction.
    uint32_t fileOffset = m.word(2), runtimeOffset = m.runtime->m_offset;
    ConvertStrided(FindValueConverter(PBasicType(S), PBasicType(T)), source, destination,
                   fixup.loading ? fileOffset : runtimeOffset, fixup.loading ? runtimeOffset : fileOffset, fixup,
                   BasicTypeSize(PBasicType(S)));
}

// Instantiates convertMember once for each target type T and stores it at index T, so the row
// belongs to source type S and is indexed by the target's numeric value.
template <int S, int... T>
void fillRow(PNamespaceMapping::PMemberConverter* row, std::integer_sequence<int, T...>) {
    ((row[T] = &convertMember<S, T>), ...);
}

// Indexed as cells[source][target]. The nested sequences walk the numeric values 0 to
// kBasicTypeCount - 1, so the PBasicType values must stay contiguous from zero.
struct MemberConverterTable {
    PNamespaceMapping::PMemberConverter cells[kBasicTypeCount][kBasicTypeCount];
    template <int... S>
    explicit MemberConverterTable(std::integer_sequence<int, S...>) {
        (fillRow<S>(cells[S], std::make_integer_sequence<int, kBasicTypeCount>{}), ...);
    }
};

// The local static is built on the first call, and the language guarantees that happens once even
// when several threads arrive together. Afterwards the table is only read.
const MemberConverterTable& converterTable() {
    static const MemberConverterTable table(std::make_integer_sequence<int, kBasicTypeCount>{});
    return table;
}

uint32_t runtimeTypeSize(PType* t) { return t ? t->getSize() : 0; }

}  // namespace

// An element-storage array counts as a pointer even without FlagPointer, because its elements lie
// outside the object. The exception is FlagSingleInPlace, which marks an element held inside the
// object.
bool PNamespaceMapping::IsPointerLike(const PClassDataMember* m) {
    if (m->m_flags & PClassMember::FlagPointer) return true;
    return m->m_arrayKind == PArrayKindElementStorage && !(m->m_flags & PClassMember::FlagSingleInPlace);
}

// Size of one element as the file stores it, not of a whole fixed array. Pointer-like members take
// kFilePointerSize whatever they point to, and a member without a type counts as 0 bytes. It is
// compared with word 3 of the member record.
uint32_t PNamespaceMapping::FileStorageSize(const PClassDataMember* m) {
    return IsPointerLike(m) ? kFilePointerSize : runtimeTypeSize(m->m_type);
}

// Pairs are always given as source then target, so the caller must swap them with the direction.
// Null means there is no conversion: a type is missing, is a class, or has a name that is not a
// basic type's. prepareConversion turns that into skipMember.
PNamespaceMapping::PMemberConverter PNamespaceMapping::FindElementConverter(const PType* source,
                                                                            const PType* target) {
    if (!source || !target || const_cast<PType*>(source)->asClassDescriptor() ||
        const_cast<PType*>(target)->asClassDescriptor())
        return nullptr;
    PBasicType s, t;
    if (!BasicTypeFromName(source->getName(), &s) || !BasicTypeFromName(target->getName(), &t)) return nullptr;
    return converterTable().cells[uint32_t(s)][uint32_t(t)];
}

void PNamespaceMapping::ClearElementConverters() {
    // The table is constant and built on first use; nothing to release.
}

// Leaves the destination bytes as they were, so a skipped member keeps what the destination
// already held. It has to be a real function: convertObjects takes a null converter to mean a
// plain copy.
void PNamespaceMapping::skipMember(const uint8_t*, uint8_t*, const PMemberFixup&, const PClassDataMemberMapping&) {}

void PNamespaceMapping::copyMemberByte(const uint8_t* s, uint8_t* d, const PMemberFixup& f,
                                       const PClassDataMemberMapping& m) {
    uint32_t fo = m.word(2), ro = m.runtime->m_offset;
    CopyStrided(s, d, f.loading ? fo : ro, f.loading ? ro : fo, 1, f);
}

void PNamespaceMapping::copyMemberBytes(const uint8_t* s, uint8_t* d, const PMemberFixup& f,
                                        const PClassDataMemberMapping& m) {
    // Word 3 is the size of one element, and a fixed array copies only as many elements as both
    // sides have. With 4-byte elements, 4 in the file and 3 at run time, 12 bytes are copied. A
    // file count of 0 is read as 1.
    uint32_t n = m.word(3);
    if (m.runtime->m_arrayKind == PArrayKindFixed) {
        uint32_t fileCount = m.word(5) ? m.word(5) : 1;
        n *= std::min(fileCount, m.runtime->m_fixedCount);
    }
    uint32_t fo = m.word(2), ro = m.runtime->m_offset;
    CopyStrided(s, d, f.loading ? fo : ro, f.loading ? ro : fo, n, f);
}

// ---------------------------------------------------------------------------

PNamespaceMapping::PNamespaceMapping(const PackedNamespace& packed, PNamespace& ns, bool loading, bool report,
                                     PDynamicClassDescriptorMap* dynamicClasses, PNamespaceMemo* memo,
                                     PStorage* storage)
    : m_packed(packed) {
    // Takes over the vectors of an earlier mapping. Clearing drops their entries but keeps their
    // capacity, so the resizes below can often do without an allocation. releaseStorage hands the
    // vectors back.
    if (storage) {
        m_types.swap(storage->types);
        m_classes.swap(storage->classes);
        m_members.swap(storage->members);
        m_types.clear();
        m_classes.clear();
        m_members.clear();
    }
    // The vectors get their final size before matching starts, because matchToRuntime stores
    // pointers between entries (superMapping, members, owner, fileClass). Growing a vector later
    // would leave those dangling. If memory runs out, all three are emptied, m_status is set and
    // no matching takes place.
    try {
        m_types.resize(packed.typeCount());
        m_classes.resize(packed.classCount());
        m_members.resize(packed.memberCount());
    } catch (const std::bad_alloc&) {
        m_status = kResultOutOfMemory;
        m_types.clear();
        m_classes.clear();
        m_members.clear();
        return;
    }
    matchToRuntime(ns, loading, report, dynamicClasses, memo);
}

// Clears the entries first, so the storage receives capacity only. The mapping has no types,
// classes or members afterwards, and pointers to its entries must no longer be used.
void PNamespaceMapping::releaseStorage(PStorage& storage) {
    m_types.clear();
    m_classes.clear();
    m_members.clear();
    m_types.swap(storage.types);
    m_classes.swap(storage.classes);
    m_members.swap(storage.members);
}

// Records what each name resolved to, in the order of the file's tables, so that a later load can
// read the results by index. It has to run after the layouts were compared, since it also stores
// layoutMatches.
void PNamespaceMapping::keepMatches(PNamespace& ns, PNamespaceMemo& memo, uint64_t generation) {
    auto match = std::make_shared<PNamespaceMemo::Match>();
    match->generation = generation;
    match->ns = &ns;
    match->types.reserve(m_types.size());
    match->classes.reserve(m_classes.size());
    match->layoutMatches.reserve(m_classes.size());
    match->members.reserve(m_members.size());
    for (const auto& tm : m_types) match->types.push_back(tm.runtime);
    for (const auto& cm : m_classes) {
        // A dynamic class changes its name and members outside the registry.
        if (cm.runtime && cm.runtime->isDynamic()) return;
        match->classes.push_back(cm.runtime);
        match->layoutMatches.push_back(cm.layoutMatches ? 1 : 0);
    }
    for (const auto& mm : m_members) match->members.push_back(mm.runtime);
    memo.keepMatch(std::move(match));
}

// Works in a fixed order: types, then classes with their members, then member types that refer to
// classes, then layouts. Each step reads what the earlier ones filled in. A recalled match
// replaces the name lookups, and the layout comparison too for classes known to match.
void PNamespaceMapping::matchToRuntime(PNamespace& ns, bool loading, bool report,
                                       PDynamicClassDescriptorMap* dynamicClasses, PNamespaceMemo* memo) {
    const PackedNamespace& p = m_packed;
    // Dynamic classes of a map are not the registry's.
    if (dynamicClasses) memo = nullptr;
    // Read before any lookup, so that keepMatches files the results under the generation the
    // matching started from.
    const uint64_t generation = PType::GetRegistryGeneration();
    // What the names found at this generation, when a load before matched them.
    const std::shared_ptr<const PNamespaceMemo::Match> known = memo ? memo->recallMatch(ns, generation) : nullptr;
    const uint32_t typeCount = p.typeCount(), classCount = p.classCount();
    const uint8_t* const typeTable = p.typeTable();
    const uint8_t* const classRecords = p.classRecords();
    const uint8_t* const memberRecords = p.memberRecords();
    const uint8_t* const names = p.nameBlock();
    // A namespace with a memo was validated: its names end inside the block.
    auto nameAt = [&](uint32_t offset) {
        return memo ? reinterpret_cast<const char*>(names + offset) : p.name(offset);
    };
    // With a recalled match the type is taken by index, without a lookup by name. A type that is
    // not found stays null and is reported only on request; it does not stop the load here.
    for (uint32_t t = 0; t < typeCount; ++t) {
        PTypeMapping& tm = m_types[t];
        tm.word = typeTable + 4 * t;
        tm.name = nameAt(LoadU32(tm.word));
        tm.runtime = known ? known->types[t] : PType::FindType(tm.name);
        if (!tm.runtime && report) LogPrintf(2, "Unable to find type '%s' on load. Has the type been registered?\n", tm.name);
    }
    // Members lie in one table, class after class, so this index runs on across all classes and
    // each class's members start where the previous class's ended. The member counts of all
    // classes together must not exceed the size of m_members.
    uint32_t member = 0;
    bool typesMissing = false;
    for (uint32_t c = 0; c < classCount; ++c) {
        PClassDescriptorMapping& cm = m_classes[c];
        cm.index = c;
        cm.record = classRecords + 36ull * c;
        cm.name = nameAt(cm.word(2));
        if (known) {
            cm.runtime = known->classes[c];
            cm.layoutKnownToMatch = known->layoutMatches[c] != 0;
        } else {
            PClassDescriptor* found = nullptr;
            // A class found by name in the registry is accepted only if it belongs to this
            // namespace, as another namespace may use the same name. Next the namespace itself is
            // asked, and the caller's dynamic classes come last, for records that carry the
            // dynamic flag.
            if (PClassDescriptor* k = asClass(PType::FindType(cm.name)); k && k->getNamespace() == &ns) found = k;
            if (!found) {
                PClassDescriptor* k = ns.getClassDescriptor(cm.name);
                if (k && k->getNamespace() == &ns) found = k;
            }
            if (!found && (cm.word(7) & kClassFlagDynamic) && dynamicClasses)
                found = dynamicClasses->findByName(cm.name);
            cm.runtime = found;
        }
        // Dynamic classes are left out of the report because createDynamicClasses may still make
        // them.
        if (!cm.runtime && !(cm.word(7) & kClassFlagDynamic) && report)
            LogPrintf(1, "File refers to compiled class '%s' which does not exist in the current runtime\n", cm.name);
        // Word 0 is the super class index plus one, and 0 means no super class. A value of 3
        // refers to m_classes[2]. The pointer is valid even if that record has not been matched
        // yet.
        cm.superMapping = cm.word(0) >= 1 ? &m_classes[cm.word(0) - 1] : nullptr;
        cm.defaultObject = p.defaultObject(c);
        cm.members = m_members.data() + member;
        const uint32_t count = cm.word(3);
        for (uint32_t k = 0; k < count; ++k, ++member) {
            PClassDataMemberMapping& mm = m_members[member];
            mm.owner = &cm;
            mm.record = memberRecords + 24ull * member;
            mm.name = nameAt(mm.word(0));
            if (known)
                mm.runtime = known->members[member];
            else if (cm.runtime)
                for (PClassDescriptor* r = cm.runtime; r && !mm.runtime; r = r->getParent())
                    mm.runtime = r->findOwnDataMember(mm.name);
            // Type and class ids share one number range with a gap between them. With 10 types and
            // 3 classes, ids 0 to 9 are types, 11 to 13 are classes 0 to 2, and 10 refers to
            // neither. An id outside these leaves both fileType and fileClass null.
            uint32_t id = mm.word(1);
            if (id < typeCount) {
                mm.fileType = m_types[id].runtime;
            } else if (id > typeCount && id - typeCount <= classCount) {
                mm.fileClass = &m_classes[id - typeCount - 1];
                // Classes are matched in record order: without the memo a
                // later record is resolved below.
                if (known) mm.fileType = known->classes[id - typeCount - 1];
            }
            typesMissing |= !mm.fileType;
        }
    }
    // Now that all classes are matched, a member whose class record comes later in the file gets
    // its type as well. A recalled match has these types already, so the pass is then needed only
    // to report the ones that are missing.
    if (!known || (report && typesMissing))
        for (auto& mm : m_members) {
            if (mm.fileClass) mm.fileType = mm.fileClass->runtime;
            if (!mm.fileType && report)
                LogPrintf(2, "Unable to find type for '%s::%s' on load. Has the type been registered?\n",
                          mm.owner->name, mm.name);
        }
    // Classes without a run-time counterpart are passed over; createDynamicClasses compares the
    // dynamic ones once they exist. A class's changeFlags also take in its super's flags, while
    // m_changeFlags gathers the differences of each class itself. Converters are chosen only when
    // something differs, and otherwise stay unset.
    for (auto& cm : m_classes) {
        if (!cm.runtime) continue;
        uint32_t v = cm.layoutKnownToMatch ? 0 : compareClassLayout(cm, report);
        cm.changeFlags = v | (cm.superMapping ? cm.superMapping->changeFlags : 0);
        if (v) prepareConversion(cm, loading);
        m_changeFlags |= v;
    }
    if (memo && !known) keepMatches(ns, *memo, generation);
}

// Returns the differences as bits and marks the changed members; 0 means none were found. The
// report argument only controls logging, not the result. The comparison runs both ways: file
// members against the run time, then run-time members against the file.
uint32_t PNamespaceMapping::compareClassLayout(PClassDescriptorMapping& cm, bool report) {
    if (!cm.record) return kResultInsufficientInformation;
    uint32_t flags = 0;
    PClassDescriptor* rc = cm.runtime;
    const char* cname = rc ? rc->getNameOrUnnamed() : cm.name;
    if (rc && rc->getSize() != cm.fileSize()) {
        flags |= kChangeSize;
        if (report)
            LogPrintf(1, "Class '%s' has resized from %d bytes (in file) to %d bytes (in runtime)\n", cname,
                      int(cm.fileSize()), int(rc->getSize()));
    }
    // A different super class is reported and keeps layoutMatches false, but adds no bit to the
    // result. Because layoutMatches stays false, a later load with a recalled match compares the
    // class again.
    bool superDiffers = false;
    if (rc) {
        PClassDescriptor* parent = rc->getParent();
        PClassDescriptorMapping* sm = cm.superMapping;
        // With a run-time parent, the file must name a super class that matched exactly that
        // parent. Without one, any super class in the file counts as a difference.
        superDiffers = parent ? !sm || sm->runtime != parent : sm != nullptr;
    }
    if (report && rc && superDiffers) {
        PClassDescriptor* parent = rc->getParent();
        PClassDescriptorMapping* sm = cm.superMapping;
        if (!parent && sm)
            LogPrintf(1, "Class '%s' no longer has a super class. In the file it had '%s'\n", cname, sm->name);
        else if (parent && !sm)
            LogPrintf(1, "Class '%s' now has a super class '%s' (in runtime). It had no super class in the file.\n",
                      cname, parent->getNameOrUnnamed());
        else if (parent && sm && !sm->runtime)
            LogPrintf(1, "Class '%s' referred to super class '%s' that wasn't found in the runtime\n", cname, sm->name);
        else if (parent && sm && sm->runtime != parent)
            LogPrintf(1, "Class '%s' has changed super class from '%s' (in file) to '%s' (in runtime)\n", cname,
                      sm->name, parent->getNameOrUnnamed());
    }
    for (uint32_t k = 0; k < cm.memberCount(); ++k) {
        PClassDataMemberMapping& mm = cm.members[k];
        uint32_t changed = 0;
        if (!mm.runtime) {
            changed = 1;
            if (report) LogPrintf(1, "Data member %s::%s exists in file but does not exist in runtime\n", cname, mm.name);
        } else {
            PClassDataMember* r = mm.runtime;
            const char* mname = r->getName();
            if (r->m_offset != mm.word(2)) {
                changed = 1;
                if (report)
                    LogPrintf(1,
                              "Data member '%s::%s' has moved from %d bytes from the start of the class (in file) to "
                              "%d bytes (in runtime)\n",
                              cname, mname, int(mm.word(2)), int(r->m_offset));
            }
            if (FileStorageSize(r) != mm.word(3)) {
                changed = 1;
                if (report)
                    LogPrintf(1, "Data member '%s::%s' has changed size from %d bytes (in file) to %d bytes (in runtime)\n",
                              cname, mname, int(mm.word(3)), int(FileStorageSize(r)));
            }
            // Types are compared by identity. An unresolved file type is null and so differs from
            // any run-time type, which later leads prepareConversion to skip the member.
            if (r->m_type != mm.fileType) {
                changed = 1;
                if (report) {
                    const char* rt = r->m_type ? r->m_type->getNameOrUnnamed() : "UNKNOWN TYPE";
                    if (mm.fileType)
                        LogPrintf(1, "Data member '%s::%s' has changed type from '%s' (in file) to '%s' (in runtime)\n",
                                  cname, mname, mm.fileType->getNameOrUnnamed(), rt);
                    else if (!mm.fileClass || mm.fileClass->name)
                        LogPrintf(1,
                                  "Data member '%s::%s' has changed type from '%s' (in file) to '%s' (which is not "
                                  "registered as a type in the runtime but its class descriptor has been constructed)\n",
                                  cname, mname, mm.fileClass ? mm.fileClass->name : "UNKNOWN TYPE", rt);
                    else
                        LogPrintf(1, "Data member '%s::%s' has changed type from an unknown type in the file to '%s' (in runtime)\n",
                                  cname, mname, rt);
                }
            }
            // Bit 0 of the run-time flags is left out of the comparison, while the file's word is
            // compared as it stands. prepareConversion masks the same bit, and the two places must
            // agree.
            uint32_t rflags = r->m_flags & ~1u;
            if (rflags != mm.word(4)) {
                changed = 1;
                if (report)
                    LogPrintf(1, "Data member '%s::%s' has changed flags from 0x%08x (in file) to 0x%08x (in runtime)\n",
                              cname, mname, mm.word(4), rflags);
            }
            if (r->m_arrayKind == PArrayKindFixed && r->m_fixedCount != mm.word(5)) {
                changed = 1;
                if (report)
                    LogPrintf(1, "Data member array %s::%s has changed size from %d elements (in file) to %d elements (in runtime)\n",
                              cname, mname, int(mm.word(5)), int(r->m_fixedCount));
            }
        }
        // Marks the member itself as well as the class, because findNestedMemberMapping looks at
        // single members to decide whether a place inside them can still be resolved.
        mm.changed |= changed;
        flags |= changed;
    }
    if (rc) {
        rc->foreachDataMember([&](PClassDataMember* d) {
            if (cm.findMemberForDataMember(d)) return;
            flags |= kChangeRuntimeMember;
            if (report)
                LogPrintf(1, "Data member %s::%s exists in runtime but does not exist in file\n", cname, d->getName());
        });
    }
    // Stricter than a result of 0: the class must also exist at run time and have the same super
    // class. This is the value that keepMatches stores.
    cm.layoutMatches = rc && flags == 0 && !superDiffers;
    return flags;
}

// Chooses a converter for each file member, super classes first. Supers are included even when
// they have no difference of their own, and repeating the work for a shared super gives the same
// choice again.
void PNamespaceMapping::prepareConversion(PClassDescriptorMapping& cm, bool loading, int depth) {
    if (depth > kMaxDepth) return;
    if (cm.superMapping) prepareConversion(*cm.superMapping, loading, depth + 1);
    for (uint32_t k = 0; k < cm.memberCount(); ++k) {
        PClassDataMemberMapping& mm = cm.members[k];
        PClassDataMember* r = mm.runtime;
        if (!r) {
            mm.converter = skipMember;
        } else if (r->m_type == mm.fileType) {
            // Equal types with a different stored size cannot be copied byte for byte. Embedded
            // classes are not lost by this, since convertObjects recurses into them without using
            // the converter. A fixed array that differs only in its count is skipped, but one that
            // also moved goes to copyMemberBytes, which copies the smaller count.
            if (FileStorageSize(r) != mm.word(3))
                mm.converter = skipMember;
            else if (r->m_offset == mm.word(2) && (r->m_flags & ~1u) == mm.word(4) && r->m_arrayKind == PArrayKindFixed &&
                     r->m_fixedCount != mm.word(5))
                mm.converter = skipMember;
            else
                mm.converter = (r->m_arrayKind == PArrayKindNone && mm.word(3) == 1) ? copyMemberByte : copyMemberBytes;
        } else {
            // The file type is the source when loading and the target when saving, so the
            // arguments swap. A pair without a converter leaves the destination unchanged.
            PMemberConverter c = loading ? FindElementConverter(mm.fileType, r->m_type)
                                         : FindElementConverter(r->m_type, mm.fileType);
            mm.converter = c ? c : skipMember;
        }
    }
}

// Combines the change flags of this class, of its super classes and of the classes it embeds, so
// an unchanged class that holds a changed one also reports a need. The cache value -1 means not
// computed yet.
int32_t PNamespaceMapping::PClassDescriptorMapping::needsConversion(int depth) {
    if (needsConversionCache != -1) return needsConversionCache;
    if (depth > kMaxDepth) return int32_t(changeFlags);
    int32_t result = int32_t(changeFlags);
    needsConversionCache = result;  // breaks any loop while computing
    for (PClassDescriptorMapping* s = superMapping; s && depth <= kMaxDepth; s = s->superMapping, ++depth)
        result |= s->needsConversion(depth + 1);
    for (uint32_t k = 0; k < memberCount(); ++k) {
        const PClassDataMemberMapping& mm = members[k];
        // A member with FlagPointer keeps only a pointer in the object, so the layout of the class
        // it points to does not affect this one.
        if (mm.runtime && !(mm.runtime->m_flags & PClassMember::FlagPointer) && mm.fileClass)
            result |= mm.fileClass->needsConversion(depth + 1);
    }
    needsConversionCache = result;
    return result;
}

// Must run once m_changeFlags is final, as it replaces all cached answers. With no change
// anywhere, each class gets 0 without a walk; otherwise the caches are reset to -1 first, so that
// no older result is reused.
void PNamespaceMapping::computeConversionNeeds() {
    for (auto& cm : m_classes) cm.needsConversionCache = m_changeFlags == 0 ? 0 : -1;
    if (m_changeFlags == 0) return;
    for (auto& cm : m_classes) cm.needsConversion();
}

// Uses the same id numbering as the member records. Only the output that applies is written and
// the return value tests both, so the caller must set both pointers to null before the call.
bool PNamespaceMapping::getTypeOrClassByID(uint32_t id, PTypeMapping** type, PClassDescriptorMapping** cls) {
    const uint32_t types = uint32_t(m_types.size()), classes = uint32_t(m_classes.size());
    if (id < types)
        *type = &m_types[id];
    else if (id > types && id - types <= classes)
        *cls = &m_classes[id - types - 1];
    return *cls != nullptr || *type != nullptr;
}

PNamespaceMapping::PClassDescriptorMapping* PNamespaceMapping::findClassMappingFor(const PClassDescriptor* runtime) {
    // Without this check, null would match the first file class that has no run-time counterpart.
    if (!runtime) return nullptr;
    for (auto& cm : m_classes)
        if (cm.runtime == runtime) return &cm;
    return nullptr;
}

PNamespaceMapping::PClassDataMemberMapping* PNamespaceMapping::PClassDescriptorMapping::findMemberByName(
    const char* n) const {
    if (!n || !record) return nullptr;
    for (uint32_t k = 0; k < memberCount(); ++k)
        if (members[k].name && std::strcmp(members[k].name, n) == 0) return &members[k];
    return nullptr;
}

// Matches by identity, not by name, so a run-time member counts as found only if matchToRuntime or
// createDynamicClasses linked it to a record. Pass a real member: null would equal the first
// record without a link.
PNamespaceMapping::PClassDataMemberMapping* PNamespaceMapping::PClassDescriptorMapping::findMemberForDataMember(
    const PClassDataMember* m) const {
    for (uint32_t k = 0; k < memberCount(); ++k)
        if (members[k].runtime == m) return &members[k];
    return nullptr;
}

PNamespaceMapping::PClassDataMemberMapping* PNamespaceMapping::PClassDescriptorMapping::findMemberAtOffset(
    int32_t offset) const {
    // Word 5 of the class record shifts the offset onto the scale on which member offsets are
    // counted. If it is 8, offset 4 becomes 12, which falls in a member that starts at 8 with
    // three 4-byte elements (8 to 19). The sums use 64 bits so that values from the file cannot
    // overflow.
    int64_t x = int64_t(offset) + int32_t(word(5));
    for (uint32_t k = 0; k < memberCount(); ++k) {
        const PClassDataMemberMapping& mm = members[k];
        const int64_t start = int32_t(mm.word(2));
        // Covers all elements of an array, and a count of 0 is taken as one element. A member with
        // size 0 covers nothing and is never found.
        const uint64_t length = uint64_t(std::max(mm.word(5), 1u)) * mm.word(3);
        if (start <= x && uint64_t(x - start) < length) return &members[k];
    }
    return nullptr;
}

// On success it returns the member's first embedded object and rewrites the offset to count from
// that object. With offset 20, owner word 5 of 8, member offset 16 and nested word 5 of 4, the new
// offset is 20 + 8 - 16 - 4 = 8. On failure the offset is left alone.
PBase* PNamespaceMapping::PClassDataMemberMapping::getNestedObject(PBase* object, int32_t* offset) const {
    if ((word(4) & kMemberFlagPointer) || !fileClass || !runtime || !owner->runtime) return nullptr;
    // Only a run-time member that holds an object of that class in place has
    // one: never a pointer, whatever the file's record says.
    if (runtime->isPointer() || runtime->m_type != fileClass->runtime) return nullptr;
    // Element storage holds its object in place only when both the file's and the run-time flags
    // say so and the array has exactly one element at this moment.
    if (runtime->m_arrayKind == PArrayKindElementStorage) {
        PClassDataMemberArray* a = runtime->asArray();
        if (!(word(4) & PClassMember::FlagSingleInPlace) || !(runtime->m_flags & PClassMember::FlagSingleInPlace) || !a ||
            a->getCount(object) != 1)
            return nullptr;
    }
    *offset = int32_t(int64_t(*offset) + int32_t(owner->word(5)) - int32_t(word(2)) - int32_t(fileClass->word(5)));
    // The same step in the run-time layout: from the owner's base to the member, then to the
    // nested class's base. A member offset of 24, an owner base offset of 8 and a nested one of 0
    // move the pointer by 16.
    int64_t delta = int64_t(runtime->m_offset) - owner->runtime->m_offsetToBase +
                    (fileClass->runtime ? fileClass->runtime->m_offsetToBase : 0);
    return reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(object) + delta);
}

// Converts one object, walking up the file's super chain and recursing into embedded objects.
// Source and destination must point to where the member offsets count from, since those are added
// directly. With loading set the file is the source, otherwise the run-time object is.
void PNamespaceMapping::convertObjects(PClassDescriptorMapping& cls, const PMemberFixup& fixup, const uint8_t* source,
                                       uint8_t* destination, int depth) {
    if (depth > kMaxDepth) return;
    const bool loading = fixup.loading != 0;
    PClassDescriptorMapping* cur = &cls;
    bool convertThis = true;
    PClassDescriptor* const top = cls.runtime;
    uint8_t* const runtimeTop = loading ? destination : const_cast<uint8_t*>(source);
    uint8_t* fileBase = loading ? const_cast<uint8_t*>(source) : destination;
    uint8_t* runtimeBase = runtimeTop;
    for (int level = 0; cur && level <= kMaxDepth; ++level) {
        if (convertThis && cur->record) {
            for (uint32_t k = 0; k < cur->memberCount(); ++k) {
                PClassDataMemberMapping& mm = cur->members[k];
                PClassDataMember* r = mm.runtime;
                if (!r || !mm.record || !mm.fileType) continue;
                // Both sides must be the same class, or both no class at all. A member whose class
                // was replaced by another keeps what the destination holds.
                if (asClass(r->m_type) != asClass(mm.fileType)) continue;
                const bool pointerLike = IsPointerLike(r);
                // When loading, the stored form of a pointer is not written into the object here;
                // the destination keeps its current pointer.
                if (loading && pointerLike) continue;
                uint32_t n = r->m_arrayKind == PArrayKindFixed ? r->m_fixedCount : 1;
                if (!mm.fileClass || pointerLike) {
                    PMemberConverter c = mm.converter;
                    // No converter is set when the class had no differences, so the bytes are
                    // copied as they are. The one-byte copy is only for a single plain value,
                    // never for an array.
                    if (!c)
                        c = (r->m_arrayKind == PArrayKindNone && !pointerLike && runtimeTypeSize(r->m_type) == 1)
                                ? copyMemberByte
                                : copyMemberBytes;
                    c(source, destination, fixup, mm);
                } else {
                    // Each side advances by its own element size: with 12 bytes in the file and 16
                    // at run time, element 2 is read at 24 and written at 32 when loading. Only
                    // the count both sides share is converted, and a file count of 0 is read as 1.
                    uint32_t fileCount = mm.word(5) ? mm.word(5) : 1;
                    n = std::min(n, fileCount);
                    const uint32_t fileElem = mm.fileClass->fileSize();
                    const uint32_t runElem = runtimeTypeSize(r->m_type);
                    const uint32_t srcOff = loading ? mm.word(2) : r->m_offset;
                    const uint32_t dstOff = loading ? r->m_offset : mm.word(2);
                    const uint32_t srcElem = loading ? fileElem : runElem;
                    const uint32_t dstElem = loading ? runElem : fileElem;
                    for (uint32_t i = 0; i < n; ++i)
                        convertObjects(*mm.fileClass, fixup, source + srcOff + size_t(i) * srcElem,
                                       destination + dstOff + size_t(i) * dstElem, depth + 1);
                }
            }
        }
        PClassDescriptorMapping* sup = cur->superMapping;
        if (!sup) break;
        // The file side follows the file's chain; the run-time side is placed
        // from the top class (a changed hierarchy: docs/serialization-loading.md).
        fileBase += int32_t(cur->word(4));
        int32_t ancestorOffset = 0;
        // A file super class that is not an ancestor of the run-time top class is passed over, but
        // the walk goes on. If the file has A, B, C and the run time has A directly under C, B's
        // members are skipped and C's are still converted at their own place.
        convertThis = sup->runtime && top && sup->runtime->getAncestorOffset(top, &ancestorOffset);
        if (convertThis) runtimeBase = runtimeTop + ancestorOffset;
        source = loading ? fileBase : runtimeBase;
        destination = loading ? runtimeBase : fileBase;
        cur = sup;
    }
}

namespace {
// Searches data that lies behind a header object. The run-time class presents its child arrays one
// by one, and the array that covers the wanted place is searched further. On a hit m_object is
// changed to the object that holds the member, which the caller reads back.
class PFindNestedClassVisitor : public PIChildClassVisitor {
public:
    PFindNestedClassVisitor(PNamespaceMapping& mapping, int32_t offset, PBase* object, PClassDescriptor* wanted,
                            int depth)
        : m_mapping(mapping), m_offset(offset), m_object(object), m_wanted(wanted), m_depth(depth) {}

    void visitChildArray(void* start, uint32_t count, PClassDescriptor* element, uint32_t flags) override {
        if (m_found || (flags & kChildFlagIgnore) || !element || !start) return;
        auto* km = m_mapping.findClassMappingFor(element);
        if (!km) return;
        uint8_t* first = static_cast<uint8_t*>(start) + element->m_offsetToBaseInAllocatedBlock;
        // Distance from the base of the first element to the wanted place. It is split by the
        // file's element size below, because m_offset is counted in the file's layout.
        int64_t d = (reinterpret_cast<uint8_t*>(m_object) + m_offset) - first;
        const int64_t fileElem = km->fileSize();
        if (fileElem <= 0) return;
        // Word 6 turns the distance from the base into one from the start of the element block,
        // which is what the range check needs. With 4 elements of 16 bytes and word 6 of 0, a
        // distance of 40 gives element 2 and offset 8; with a run-time size of 24, that element's
        // object lies at 48.
        const int64_t pos = d + km->word(6);
        if (pos < 0 || pos >= int64_t(count) * fileElem) return;
        PBase* elementObject = reinterpret_cast<PBase*>(first + int64_t(element->getSize()) * (d / fileElem));
        PBase* o = elementObject;
        m_found = m_mapping.findNestedMemberMapping(*km, &o, int32_t(d % fileElem), m_wanted, m_depth + 1, m_foundOffset);
        m_object = o;
    }

    PNamespaceMapping& m_mapping;
    int32_t m_offset;
    PBase* m_object;
    PClassDescriptor* m_wanted;
    int m_depth;
    int32_t* m_foundOffset = nullptr;
    PNamespaceMapping::PClassDataMemberMapping* m_found = nullptr;
};
}  // namespace

// Finds the innermost member that covers a file offset. On success *object is the object holding
// that member and *foundOffset is the offset counted from it. If wanted is given, the descent
// stops at a member of that class which begins exactly at the place.
PNamespaceMapping::PClassDataMemberMapping* PNamespaceMapping::findNestedMemberMapping(PClassDescriptorMapping& cls,
                                                                                      PBase** object, int32_t offset,
                                                                                      PClassDescriptor* wanted,
                                                                                      int depth, int32_t* foundOffset) {
    if (depth > kMaxDepth) return nullptr;
    // Written before the outcome is known, and nested calls overwrite it, so it means something
    // only when a member is returned.
    if (foundOffset) *foundOffset = offset;
    PClassDescriptorMapping* cur = &cls;
    for (int level = 0; cur && cur->runtime && cur->record && level <= kMaxDepth; ++level) {
        // The file's super chain is followed only while it is the object's
        // own chain at run time: members of another class do not lie in it.
        if (!cls.runtime || !cls.runtime->isTypeOf(cur->runtime)) return nullptr;
        // The place lies beyond the object itself. Only classes with the header flag have children
        // behind them, so for others there is nothing to find.
        if (int64_t(offset) + int32_t(cur->word(6)) >= int64_t(cur->fileSize())) {
            if (!(cur->word(7) & kClassFlagHeader)) return nullptr;
            PFindNestedClassVisitor visitor(*this, offset, *object, wanted, depth);
            visitor.m_foundOffset = foundOffset;
            cur->runtime->visitChildren(*object, visitor);
            *object = visitor.m_object;
            return visitor.m_found;
        }
        PClassDataMemberMapping* m = cur->findMemberAtOffset(offset);
        // The same offset is tried in the super class without change, because findMemberAtOffset
        // adds each class's own shift.
        if (!m) {
            cur = cur->superMapping;
            continue;
        }
        // With no run-time member, or one of another type, the place has no counterpart in memory
        // and the search ends without a result.
        if (!m->runtime || (m->changed && m->runtime->m_type != m->fileType)) return nullptr;
        PBase* const original = *object;
        int32_t inner = offset;
        PBase* e = m->getNestedObject(original, &inner);
        // The member is a plain value, a pointer or outside storage, so there is nothing to
        // descend into and it is the answer itself.
        if (!e || !m->fileClass) return m;
        *object = e;
        if (int64_t(m->word(2)) == int64_t(int32_t(cur->word(5))) + offset && wanted && wanted == m->fileClass->runtime)
            return m;
        // Only the element that holds the place can own it (elements do not
        // overlap), so it is probed alone.
        // The file's element count is believed only as far as the run-time
        // member holds elements: a probe past them lies outside the object.
        const uint64_t held = m->runtime->m_arrayKind == PArrayKindElementStorage
                                  ? 1u
                                  : std::max(m->runtime->getFixedCount(), 1u);
        const uint64_t elements = std::min<uint64_t>(std::max(m->word(5), 1u), held);
        const int64_t fileSize = m->fileClass->fileSize();
        const int64_t runSize = m->fileClass->runtime ? m->fileClass->runtime->getSize() : 0;
        // Splits the offset into element and remainder by the file's size, then steps in memory by
        // the run-time size. An inner offset of 40 with 16 bytes in the file gives element 2 and
        // remainder 8; with 24 bytes at run time the probe is at 48.
        if (fileSize > 0 && inner >= 0 && uint64_t(inner / fileSize) < elements) {
            const int64_t i = inner / fileSize;
            PBase* probe = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(e) + i * runSize);
            if (PClassDataMemberMapping* r = findNestedMemberMapping(*m->fileClass, &probe, int32_t(inner - i * fileSize),
                                                                     wanted, depth + 1, foundOffset)) {
                *object = probe;
                return r;
            }
        }
        *object = original;
        // Nothing inside the element covers the place, for example because it falls in padding.
        // The embedding member is the answer, so object and offset return to the values that
        // belong to it.
        if (foundOffset) *foundOffset = offset;
        return m;
    }
    return nullptr;
}

PNamespaceMapping::PClassDataMemberMapping* PNamespaceMapping::findNestedPointerMapping(PClassDescriptorMapping& cls,
                                                                                       PBase** object, int32_t offset,
                                                                                       uint32_t* index) {
    // The element index is counted in the file's layout, where the place
    // and the member both are (the objects may have moved in memory).
    int32_t at = offset;
    PClassDataMemberMapping* m = findNestedMemberMapping(cls, object, offset, nullptr, 0, &at);
    // Position inside the member divided by the size of a stored pointer. With an offset of 24, a
    // member offset of 16 and owner word 5 of 8, the place is 16 bytes in and the index is 16 /
    // kFilePointerSize. The index is written only when a member was found.
    if (m && index) *index = uint32_t(int64_t(at) - int64_t(m->word(2)) + int32_t(m->owner->word(5))) / kFilePointerSize;
    return m;
}

// Makes run-time classes for the dynamic classes of the file that have none, in this order:
// classes, members, layout comparison, default values. Every path that returns kResultOk also
// computes the conversion needs, so the call matters for files without dynamic classes too.
PResult PNamespaceMapping::createDynamicClasses(PNamespace& ns, bool loading, bool report) {
    const uint32_t classCount = uint32_t(m_classes.size());
    if (std::none_of(m_classes.begin(), m_classes.end(), [](const PClassDescriptorMapping& cm) {
            return !cm.runtime && (cm.word(7) & kClassFlagDynamic);
        })) {
        computeConversionNeeds();
        return kResultOk;
    }
    std::vector<uint8_t> created(classCount, 0);
    bool any = false;
    // A class can be made only after its super class exists, and records may come in any order. If
    // C derives from B and is stored before it, the first pass makes B and the second makes C. The
    // loop ends with the first pass that makes nothing.
    for (;;) {
        bool pass = false;
        for (uint32_t i = 0; i < classCount; ++i) {
            PClassDescriptorMapping& cm = m_classes[i];
            if (cm.runtime || !(cm.word(7) & kClassFlagDynamic)) continue;
            // A record without a super class has 0 here, which wraps to the largest unsigned value
            // and fails the range check below. A dynamic class therefore always needs a super
            // class.
            const uint32_t super = cm.word(0) - 1;
            if (super >= classCount) {
                LogPrintf(1, "Unable to find super class %d (of %d) when creating dynamic class '%s'\n", int32_t(super),
                          int(classCount), cm.name);
                continue;
            }
            PClassDescriptorMapping& sm = m_classes[super];
            if (!sm.runtime) continue;
            if (sm.runtime->getFlags() & (PClassDescriptor::FlagAbstract | PClassDescriptor::FlagNoDefaultConstructor)) {
                LogPrintf(1, "Invalid super class '%s' when creating dynamic class '%s'\n", sm.name, cm.name);
                continue;
            }
            // The name is already taken by a class that matchToRuntime did not link to this
            // record, so no second class is made under it.
            if (ns.getClassDescriptor(cm.name)) {
                LogPrintf(1, "Namespace already includes the specified class: '%s'\n", cm.name);
                continue;
            }
            PClassDescriptorDynamic* d = nullptr;
            try {
                d = new PClassDescriptorDynamic(&ns, cm.name, sm.runtime);
            } catch (const std::bad_alloc&) {
                return kResultOutOfMemory;
            }
            if (!d->getName()) {  // its name could not be copied: no class to find it by
                delete d;
                return kResultOutOfMemory;
            }
            d->setBound();
            cm.runtime = d;
            cm.superMapping = &sm;
            cm.changeFlags = 0;
            created[i] = 1;
            pass = any = true;
        }
        if (!pass) break;
    }
    if (any) {
        for (auto& cm : m_classes)
            if ((cm.word(7) & kClassFlagDynamic) && !cm.runtime) return kResultNotFound;
        // Members only for the classes made here: a class that the run time
        // already had keeps its own member list. Parents come before their
        // children: a class made behind another class of this file was laid
        // out while that parent had no members yet, so it first takes over
        // the parent's final size, and its own members go behind that.
        std::vector<uint8_t> membersDone(classCount, 0);
        for (bool progress = true; progress;) {
          progress = false;
          for (uint32_t i = 0; i < classCount; ++i) {
            if (!created[i] || membersDone[i]) continue;
            PClassDescriptorMapping& cm = m_classes[i];
            const uint32_t super = cm.word(0) - 1;  // checked when the class was made
            // Waits for a super class made in this call to receive its members, as they decide
            // where this class's own members can begin.
            if (created[super] && !membersDone[super]) continue;
            membersDone[i] = 1;
            progress = true;
            auto* d = static_cast<PClassDescriptorDynamic*>(cm.runtime);
            if (created[super]) d->followParentLayout();
            for (uint32_t k = 0; k < cm.memberCount(); ++k) {
                PClassDataMemberMapping& mm = cm.members[k];
                if (mm.runtime) continue;
                if (!mm.fileType) {
                    LogPrintf(1, "Type not found for \"%s::%s\"\n", cm.name, mm.name);
                    continue;
                }
                // Only the pointer bit is taken from the file; the remaining flags in the record
                // are not passed on to the new member.
                const uint32_t flags = mm.word(4) & kMemberFlagPointer;
                // Asked before adding, because a null result from addDataMember alone would not
                // tell a refused member from one that ran out of memory. A refused member is
                // simply left without a run-time match.
                const bool allowed = d->canAddDataMember(mm.name, mm.fileType, flags);
                mm.runtime = d->addDataMember(mm.name, mm.fileType, flags, nullptr);
                // A member the class takes but that cannot be made: its
                // values in every object would be dropped by a load that
                // answers success.
                if (allowed && !mm.runtime) return kResultOutOfMemory;
            }
          }
        }
        // A class made here whose buffers could not grow to its size has no
        // default object: the file's defaults could not go anywhere.
        for (uint32_t i = 0; i < classCount; ++i)
            if (created[i] && m_classes[i].runtime->getSize() != 0 && !m_classes[i].runtime->getDefaultBuffer())
                return kResultOutOfMemory;
        // Dynamic classes could not be compared fully before their members existed. This also
        // covers those the run time already had, since a super class or member type may only now
        // be available.
        for (auto& cm : m_classes) {
            if (!(cm.word(7) & kClassFlagDynamic) || !cm.runtime) continue;
            uint32_t v = compareClassLayout(cm, report);
            cm.changeFlags = v | (cm.superMapping ? cm.superMapping->changeFlags : 0);
            if (v) prepareConversion(cm, loading);
            m_changeFlags |= v;
        }
        for (uint32_t i = 0; i < classCount; ++i) {
            PClassDescriptorMapping& cm = m_classes[i];
            // Every class the file marks dynamic takes the file's default
            // values, whether it was made here or the run time had it.
            if (!(cm.word(7) & kClassFlagDynamic) || !cm.runtime || !cm.defaultObject || cm.runtime->getSize() == 0)
                continue;
            const uint32_t size = cm.runtime->getSize();
            std::vector<uint8_t> buffer;
            try {
                buffer.assign(size, 0);
            } catch (const std::bad_alloc&) {
                return kResultOutOfMemory;
            }
            // Starts from the class's current defaults, so that run-time members which the file
            // does not have, or which are skipped, keep their value when the buffer is merged
            // back.
            if (const uint8_t* def = cm.runtime->getDefaultBuffer()) std::memcpy(buffer.data(), def, size);
            PMemberFixup fixup{1, cm.fileSize(), size, 1};
            // Limits the source range to this class's default object, which is one file-size block
            // long.
            fixup.sourceLow = cm.defaultObject;
            fixup.sourceHigh = cm.defaultObject + cm.fileSize();
            // Both pointers are moved from the start of their block to the point from which member
            // offsets count: forward to the base, then back by the base's own offset. With word 6
            // of 16 and word 5 of 8, the source begins 8 bytes into the default object.
            convertObjects(cm, fixup, cm.defaultObject + int64_t(int32_t(cm.word(6))) - int64_t(int32_t(cm.word(5))),
                           buffer.data() + cm.runtime->m_offsetToBaseInAllocatedBlock - cm.runtime->m_offsetToBase);
            cm.runtime->mergeIntoDefaultBuffer(buffer.data());
        }
    }
    // Comes last because the comparisons above may have added to m_changeFlags.
    computeConversionNeeds();
    return kResultOk;
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
