// The cluster manager on writer-made clusters packed into an archive: lookups
// by exact name, the slot cursor, a full table, files that are missing or
// damaged, unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ArchiveFixtures.h"
#include "FuzzEffect.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"
#include "vgm/ClusterManager.h"
#include "vgm/FileReader.h"
#include "vgm/WadArchive.h"

using archivetest::LogLines;
using archivetest::NamedBytes;
using archivetest::TempFolder;
using vgm::ClusterManager;

namespace {

struct CmItem : PBase {
    PInt32 m_value = 0;
    static PClassDescriptor* GetClassDescriptor() {
        static PClassDescriptorConcrete<CmItem> d("CmItem", PBase::GetClassDescriptor());
        return &d;
    }
    static void BindClassDescriptor() {
        PClassDescriptor* d = GetClassDescriptor();
        if (d->isBound()) return;
        PType::registerType(d);
        static PClassDataMember value(d, PTypeDefault<PInt32>::GetType(), "m_value", KX_OFFSETOF(CmItem, m_value), 0);
        d->setBound();
    }
};

// A cluster of one CmItem holding `value`.
std::string ItemCluster(int value) {
    const std::string text = "class CmItem size=4\n  member m_value PInt32 offset=0\nend\nlist CmItem count=1\n  object 0 m_value=" +
                             std::to_string(value) + "\nend\n";
    kxcw::ClusterDesc desc;
    std::string error;
    EXPECT_TRUE(kxcw::ParseDescription(text, desc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

int ValueOf(PCluster* cluster) {
    PClusterTypedIterator<CmItem> it(*cluster);
    return it.isDone() ? -1 : it.get()->m_value;
}

class Clusters : public ::testing::Test {
protected:
    void SetUp() override {
        PType::RegisterBasicTypes();
        CmItem::BindClassDescriptor();
        Kavex::PSerialization::PUtilitySerialization::GetModule().initialize();
        gl.install();
    }
    void TearDown() override { vgm::SetApplicationArchive(nullptr); }

    // Opens an archive of the entries as the application's archive.
    void UseArchive(const std::vector<NamedBytes>& entries) {
        const std::string path = tmp.File("clusters.wad");
        archivetest::WriteArchive(path, entries);
        ASSERT_EQ(archive.Open(path.c_str()), PE_NOERROR);
        vgm::SetApplicationArchive(&archive);
    }

    PGLRecorder gl;
    TempFolder tmp;
    vgm::WadArchive archive;
};

TEST_F(Clusters, LookupsByExactNameLoadOnceAndUnloadFreesTheSlot) {
    UseArchive({{"GL/Sprites/a.kavex", ItemCluster(1)}, {"GL/Sprites/A.kavex", ItemCluster(2)}});
    ClusterManager manager;
    ASSERT_NE(manager.GetUnitQuadMesh(), nullptr);
    EXPECT_EQ(manager.GetUnitQuadMesh()->m_meshSegments.getCount(), 1u);

    EXPECT_EQ(manager.GetCluster("Sprites/a", false), nullptr) << "never loaded, no load flag";
    EXPECT_EQ(manager.GetLoadedCount(), 0u);
    PCluster* a = manager.GetCluster("Sprites/a", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ValueOf(a), 1);
    EXPECT_EQ(manager.GetCluster("Sprites/a", true), a) << "the second request finds the first";
    EXPECT_EQ(manager.GetCluster("Sprites/a", false), a);
    PCluster* upper = manager.GetCluster("Sprites/A", true);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, a) << "case makes another name";
    EXPECT_EQ(ValueOf(upper), 2);
    EXPECT_EQ(manager.GetLoadedCount(), 2u);
    EXPECT_EQ(manager.GetCursor(), 1u) << "the cursor stays on the slot it filled";

    LogLines log;
    manager.UnloadCluster(a);
    EXPECT_EQ(log.Count("Unloading cluster Sprites/a\n"), 1u);
    EXPECT_EQ(manager.GetSlotName(0), nullptr);
    EXPECT_EQ(manager.GetCluster("Sprites/a", false), nullptr);
    PCluster stranger;
    manager.UnloadCluster(&stranger);  // not held: ignored
    manager.UnloadCluster(nullptr);
    EXPECT_EQ(manager.GetLoadedCount(), 1u);
    EXPECT_EQ(manager.GetCursor(), 1u);

    // Loaded again from the cursor: slot 1 is taken, so it lands in slot 2
    // (slot 0, behind the cursor, stays free).
    PCluster* again = manager.GetCluster("Sprites/a", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ValueOf(again), 1);
    EXPECT_STREQ(manager.GetSlotName(2), "Sprites/a");
    EXPECT_EQ(manager.GetSlotName(0), nullptr);
    EXPECT_EQ(manager.GetCursor(), 2u);
}

TEST_F(Clusters, MissingOrDamagedFilesLeaveNoSlotBehind) {
    const std::string good = ItemCluster(5);
    UseArchive({{"GL/cut.kavex", good.substr(0, good.size() / 2)},
                {"GL/foreign.kavex", std::string(64, 'x')},
                {"GL/empty.kavex", std::string()},
                {"GL/good.kavex", good}});
    ClusterManager manager;
    for (const char* name : {"missing", "cut", "foreign", "empty"}) {
        SCOPED_TRACE(name);
        LogLines log;
        EXPECT_EQ(manager.GetCluster(name, true), nullptr);
        EXPECT_EQ(log.Count("could not be loaded"), 1u);
        EXPECT_EQ(manager.GetCluster(name, false), nullptr) << "a failed name does not count as loaded";
        EXPECT_EQ(manager.GetLoadedCount(), 0u);
        EXPECT_EQ(manager.GetSlotName(0), nullptr);
    }
    EXPECT_EQ(manager.GetCluster("", true), nullptr);
    EXPECT_EQ(manager.GetCluster(nullptr, true), nullptr);
    EXPECT_EQ(manager.GetCluster(std::string(300, 'n').c_str(), true), nullptr) << "a path past 255 characters";
    EXPECT_EQ(ValueOf(manager.GetCluster("good", true)), 5);

    vgm::SetApplicationArchive(nullptr);  // no archive at all
    EXPECT_EQ(manager.GetCluster("other", true), nullptr);
}

// The name's copy and the cluster's block are the two allocations the manager
// makes itself; either failing is reported with the one message, as it is
// written (no line end), and leaves no slot behind.
TEST_F(Clusters, OutOfMemoryIsReportedAndLeavesNoSlot) {
    UseArchive({{"GL/good.kavex", ItemCluster(5)}});
    ClusterManager manager;
    for (int64_t skip : {0, 1}) {
        SCOPED_TRACE(skip);
        LogLines log;
        {
            PFailingAllocations failing(skip, 1);
            EXPECT_EQ(manager.GetCluster("good", true), nullptr);
            EXPECT_EQ(failing.injected(), 1);
        }
        EXPECT_EQ(log.CountExact("Failed to load cluster! (OOM?)"), 1u);
        EXPECT_EQ(manager.GetLoadedCount(), 0u);
        EXPECT_EQ(manager.GetSlotName(0), nullptr);
    }
    EXPECT_EQ(ValueOf(manager.GetCluster("good", true)), 5);
}

TEST_F(Clusters, AFullTableRefusesAndTheCursorWraps) {
    const std::string bytes = ItemCluster(7);
    std::vector<NamedBytes> entries;
    for (uint32_t i = 0; i <= ClusterManager::kSlotCount; ++i) entries.push_back({"GL/c" + std::to_string(i) + ".kavex", bytes});
    UseArchive(entries);
    ClusterManager manager;
    std::vector<PCluster*> loaded;
    for (uint32_t i = 0; i < ClusterManager::kSlotCount; ++i) loaded.push_back(manager.GetCluster(("c" + std::to_string(i)).c_str(), true));
    ASSERT_EQ(manager.GetLoadedCount(), ClusterManager::kSlotCount);
    EXPECT_EQ(manager.GetCursor(), 1023u);
    {
        LogLines log;
        EXPECT_EQ(manager.GetCluster("c1024", true), nullptr);
        EXPECT_EQ(log.Count("all 1024 cluster slots are in use"), 1u);
    }
    manager.UnloadCluster(loaded[3]);
    PCluster* wrapped = manager.GetCluster("c1024", true);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_STREQ(manager.GetSlotName(3), "c1024") << "from slot 1,023 the search goes on at 0";
    EXPECT_EQ(manager.GetCursor(), 3u);
}

// The effect cluster with the array bytes of one list cut in its header, as
// the effect cluster fuzz target's inputs cut them: the list behind it no
// longer starts where the file places it, so the reader refuses the file
// once it has made that list, where the file passes every check of its
// sections. The list behind is one of strings, and the bytes its storage
// then holds (the file's, cut from the list before) get a word that a
// string's destructor would free: destroyed as objects, that word would be
// freed. The lists are found by their class in the file's own headers.
std::vector<uint8_t> ListOutOfPlaceBeforeStrings(const std::vector<uint8_t>& whole) {
    kxfuzz::FileLayout file;
    if (!kxfuzz::ReadFileLayout(whole, file)) return {};
    for (size_t k = 1; k < file.lists.size(); ++k) {
        const kxfuzz::FileList& strings = file.lists[k];
        const kxfuzz::FileList& before = file.lists[k - 1];
        if (strings.className != "PString") continue;
        for (uint32_t arrays = before.header.m_arraysSize; arrays-- > 0;) {
            // Where the strings' storage comes once the list before is made.
            const uint64_t end = uint64_t(before.offset) + before.header.m_objectsSize + arrays;
            const uint64_t placed = (end + strings.alignment - 1) / strings.alignment * strings.alignment;
            if (placed + sizeof(uintptr_t) > strings.offset) continue;
            std::vector<uint8_t> damaged = whole;
            auto cut = before.header;
            cut.m_arraysSize = arrays;
            std::memcpy(damaged.data() + before.headerAt, &cut, sizeof cut);
            const uintptr_t owned = 0x1000;  // no buffer of the heap's
            std::memcpy(damaged.data() + file.objectData + placed, &owned, sizeof owned);
            kxfuzz::FileLayout check;
            if (kxfuzz::ReadFileLayout(damaged, check)) return damaged;
        }
    }
    return {};
}

// A damaged effect cluster in the archive that the reader refuses after it
// made the cluster's lists: the manager logs that the cluster could not be
// loaded and destroys the refused cluster, running no destructor over the
// file's bytes; the undamaged one loaded before it stays.
TEST_F(Clusters, ARefusedEffectClusterIsLoggedAndDestroyed) {
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    std::string error;
    const std::vector<uint8_t> whole = kxfuzz::FuzzEffectCluster(error);
    ASSERT_FALSE(whole.empty()) << error;
    const std::vector<uint8_t> damaged = ListOutOfPlaceBeforeStrings(whole);
    ASSERT_FALSE(damaged.empty()) << "a list of strings behind a list with array bytes";
    UseArchive({{"GL/fx.kavex", std::string(whole.begin(), whole.end())},
                {"GL/damaged.kavex", std::string(damaged.begin(), damaged.end())}});
    ClusterManager manager;
    ASSERT_NE(manager.GetCluster("fx", true), nullptr) << "the undamaged effect loads";
    LogLines log;
    EXPECT_EQ(manager.GetCluster("damaged", true), nullptr);
    EXPECT_EQ(log.Count("ClusterManager: cluster GL/damaged.kavex could not be loaded (The data source was corrupt)"), 1u);
    EXPECT_EQ(manager.GetCluster("damaged", false), nullptr);
    EXPECT_EQ(manager.GetLoadedCount(), 1u);
    EXPECT_NE(manager.GetCluster("fx", false), nullptr);
}

}  // namespace
