// Damaged cluster files through `clusterwriter check` and `analyze`: counts
// and sizes bounded by the bytes present (on disk, in memory and through a
// pipe), the messages that say where reading stopped, and the GL data. Also
// `clusterwriter write`: the output replaced whole or left as it was.
#if defined(__GNUC__) && !defined(__clang__)
// The replaced operator new below pairs with the replaced delete; GCC does
// not see that when it inlines the library's calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "clusterwriter/ClusterWriter.h"
#include "kxtest/Commands.h"

// The largest single allocation since the last reset: a count or size taken
// from a damaged file shows here long before it could exhaust the machine.
namespace {
// Constant-initialised, so it is ready before static initialisers in this program start to
// allocate. Atomic because the replaced operator new below serves all threads. A test sets it to 0
// just before the call it measures and reads it just after.
std::atomic<size_t> g_largestAllocation{0};
}  // namespace

namespace {
// Shared by the throwing and nothrow forms of new. It reports failure as null and must not
// allocate through new itself, or it would call itself without end.
void* trackedAllocation(size_t n) noexcept {
    size_t seen = g_largestAllocation.load();
    // A failed exchange reloads `seen`, so the test runs again against the newest value. With n =
    // 500 and seen = 100, another thread storing 800 makes the exchange fail, seen becomes 800 and
    // the loop ends with the larger value kept.
    while (n > seen && !g_largestAllocation.compare_exchange_weak(seen, n)) {
    }
    // The size was recorded before this call, so a huge request counts even when malloc refuses
    // it. malloc(0) may return null, which trackedOrThrow would take for exhaustion, hence at
    // least one byte.
    return std::malloc(n ? n : 1);
}
void* trackedOrThrow(size_t n) {
    if (void* p = trackedAllocation(n)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every unaligned form, so that each delete meets its own new.
void* operator new(size_t n) { return trackedOrThrow(n); }
void* operator new[](size_t n) { return trackedOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return trackedAllocation(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return trackedAllocation(n); }
// Memory from each form of new above comes from malloc, so each delete form must hand it to free.
// A null pointer is fine there.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// 1 MiB, compared with a strict less-than. A buffer sized straight from the smallest damaged fixup
// size, 0x00100000, is exactly this large and so fails the check.
constexpr size_t kSmallAllocation = 1u << 20;

// Header words patched by the tests.
constexpr uint32_t kNamespaceSizeAt = 8, kListCountAt = 16, kArrayFixupSizeAt = 20, kPointerFixupSizeAt = 28,
                   kPointerArrayFixupSizeAt = 36, kIndexSizeAt = 72, kVertexSizeAt = 76, kMaxTextureAt = 80;

// The documented example (with `extra` statements), as the writer makes it.
std::vector<uint8_t> exampleCluster(const std::string& extra = "") {
    std::vector<uint8_t> text, bytes;
    // EXPECT rather than ASSERT, here and in the helpers below: ASSERT returns without a value and
    // does not compile in a function that returns one. A failure is recorded and the helper goes
    // on.
    EXPECT_TRUE(kxcw::ReadFile(std::string(KX_SOURCE_DIR) + "/tools/clusterwriter/examples/nodes.txt", text));
    kxcw::ClusterDesc desc;
    std::string error;
    // `extra` is joined straight on to the text of the file, with no separator, so its statements
    // bring their own line ends.
    EXPECT_TRUE(kxcw::ParseDescription(std::string(text.begin(), text.end()) + extra, desc, error)) << error;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    return bytes;
}

// Takes the bytes by value, so the caller's good cluster stays intact and can serve for the next
// row. The four bytes from `at` must lie inside the vector; nothing checks this.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, uint32_t at, uint32_t value) {
    StoreU32(bytes.data() + at, value);
    return bytes;
}

// An unset or empty TMPDIR falls back to /tmp. Names are not made unique: a second use of a name
// means the same file.
std::string scratch(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// Calls with the default name overwrite one another, so a returned path holds the given bytes only
// until the next such call. Pass a name for a file that must outlive it.
std::string saved(const std::vector<uint8_t>& bytes, const std::string& name = "cluster.kavex") {
    const std::string path = scratch(name);
    EXPECT_TRUE(kxcw::WriteFile(path, bytes));
    return path;
}

// The ways a reader meets the bytes: a file on disk (its size known from the
// file system), memory, and a pipe (no size at all).
enum class Source { File, Memory, Pipe };
const Source kSources[] = {Source::File, Source::Memory, Source::Pipe};
const char* sourceName(Source s) { return s == Source::File ? "file" : s == Source::Memory ? "memory" : "pipe"; }

// Opens a stream of the wanted kind, runs `f` on it and returns its result. The stream ends with
// this call, so `f` must not keep the reference.
PResult withStream(Source source, const std::vector<uint8_t>& bytes, const std::function<PResult(PStreamReader&)>& f) {
    if (source == Source::Memory) {
        PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
        return f(s);
    }
    if (source == Source::File) {
        PStreamReaderFile s(saved(bytes).c_str());
        EXPECT_TRUE(s.isOpen());
        return f(s);
    }
    // One thread fills the pipe and then reads it, so all bytes must fit in the pipe's buffer:
    // with more, the write would wait for a reader that has not started yet.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_LT(bytes.size(), 60000u);  // fits the pipe's buffer
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // With the write end closed, reading past the last byte gives end of file. Left open, a reader
    // of a truncated cluster would wait for ever.
    close(fds[1]);
    // The reader takes a path, and on Linux opening this one yields a second descriptor for the
    // same pipe. That is why both the stream and fds[0] are closed below.
    PStreamReaderFile s(("/proc/self/fd/" + std::to_string(fds[0])).c_str());
    EXPECT_TRUE(s.isOpen());
    // Guards the purpose of the pipe case: if the stream could tell its size, the tests would no
    // longer cover reading without one.
    EXPECT_EQ(s.bytesRemaining(), PStreamReader::kUnknownRemaining);
    PResult r = f(s);
    s.close();
    close(fds[0]);
    return r;
}

struct Refusal {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Every reader refuses the file, whatever the stream, without sizing
// anything from the damaged word.
void expectBoundedRefusals(const std::vector<Refusal>& rows) {
    PLogCapture quiet;
    for (const Refusal& row : rows) {
        for (Source source : kSources) {
            const std::string where = std::string(row.what) + " from " + sourceName(source);
            // Reset after the rows are built, so their copies do not count. What withStream does
            // itself, such as saving the file, does count, but stays small with clusters of this
            // size.
            g_largestAllocation = 0;
            EXPECT_NE(withStream(source, row.bytes, [](PStreamReader& s) { return analyzeClusterFile(s, nullptr); }), 0)
                << where;
            EXPECT_LT(g_largestAllocation.load(), kSmallAllocation) << "analysis, " << where;
            // A fresh start for the second reader, so that a large allocation is blamed on the
            // right one.
            g_largestAllocation = 0;
            EXPECT_NE(withStream(source, row.bytes,
                                 [](PStreamReader& s) {
                                     PClusterFileSections file;
                                     return readClusterFile(s, file, true);
                                 }),
                      0)
                << where;
            EXPECT_LT(g_largestAllocation.load(), kSmallAllocation) << "reader, " << where;
        }
    }
}

// The status stays -1 until the command has run, which differs from the 0 and 1 the tests expect.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The tool with `arguments`, then `path`; `shell` runs first in the same
// shell (limits for the tool).
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& path, const std::string& shell = "") {
    const std::string out = scratch("tool.out"), err = scratch("tool.err");
    std::vector<std::string> words = {KX_CLUSTERWRITER};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(path);
    ToolRun run;
    run.status = kxtest::RunCommand(words, {out, err}, shell);
    // A missing or empty file gives an empty string, not an error.
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

}  // namespace

TEST(ClusterInspect, TheExampleReadsWholeFromEveryStream) {
    const auto good = exampleCluster();
    for (Source source : kSources) {
        // A new capture for each source, so the text searched below comes from this source's
        // analysis alone.
        PLogCapture log;
        EXPECT_EQ(withStream(source, good, [](PStreamReader& s) { return analyzeClusterFile(s, nullptr); }), 0)
            << sourceName(source);
        // A file on disk tells how much platform data it holds; a pipe cannot.
        EXPECT_NE(log.text.find(source == Source::Pipe ? "\tUnknown number of bytes of platform data\n"
                                                       : "     12 bytes of platform data\n"),
                  std::string::npos)
            << sourceName(source) << ": " << log.text;
        // The platform data check needs the header that readClusterFile fills in and continues on
        // the same stream, so it runs second, and only if the first step returned 0.
        EXPECT_EQ(withStream(source, good,
                             [](PStreamReader& s) {
                                 PClusterFileSections file;
                                 PResult r = readClusterFile(s, file, true);
                                 return r ? r : checkPlatformData(s, file.header);
                             }),
                  0)
            << sourceName(source);
    }
}

// Even at one byte per entry the first count would ask for almost 4 GiB and the second for 16 MiB.
// The third, 65535, passes the allocation limit unless an entry takes more than 16 bytes, so there
// the refusal itself is the main check.
TEST(ClusterInspect, HugeListCountsAreBoundedByTheBytesPresent) {
    const auto good = exampleCluster();
    expectBoundedRefusals({
        {"list count 0xFF000002", patched(good, kListCountAt, 0xFF000002u)},
        {"list count 0x00FFFFFF", patched(good, kListCountAt, 0x00FFFFFFu)},
        {"list count 0x0000FFFF", patched(good, kListCountAt, 0x0000FFFFu)},
    });
}

TEST(ClusterInspect, SectionSizesAreBoundedByTheBytesPresent) {
    const auto good = exampleCluster();
    std::vector<Refusal> rows;
    // Three fields by three sizes give nine rows. 0xFFFFFFF0 sits just below the 32-bit limit:
    // adding 16 in 32 bits wraps it to 0, so a bounds check done by such a sum would let it
    // through.
    for (uint32_t at : {kArrayFixupSizeAt, kPointerFixupSizeAt, kPointerArrayFixupSizeAt})
        for (uint32_t size : {0xFFFFFFF0u, 0x40000000u, 0x00100000u})
            rows.push_back({"fixup size", patched(good, at, size)});
    rows.push_back({"namespace of 64 MiB", patched(good, kNamespaceSizeAt, 1u << 26)});
    expectBoundedRefusals(rows);
}

TEST(ClusterInspect, ErrorsSayWhatWentWrongAndWhere) {
    const auto good = exampleCluster();
    // The good file is read once to learn where its sections lie, so the cuts below follow the
    // example if it grows.
    PClusterFileSections file;
    {
        PStreamReaderMemory s(good.data(), uint32_t(good.size()));
        ASSERT_EQ(readClusterFile(s, file, true), 0);
    }
    // The array fixups are the last section before the platform data, and the pointer fixups end
    // where they begin. Cutting at pointerFixupsEnd - 1 therefore drops just the last byte of the
    // pointer fixups and all that follows.
    const size_t arrayFixupsStart = file.platformDataStart - file.header.m_arrayFixupSize;
    const size_t pointerFixupsEnd = arrayFixupsStart;
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        kxcw::Inspection how;
        const char* message;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    // Toggles the bits of `mask`, so the byte changes whatever it held: with 0x80, 0x05 becomes
    // 0x85. patched() instead overwrites a whole word.
    auto flipped = [&](size_t at, uint8_t mask) {
        auto b = good;
        b[at] ^= mask;
        return b;
    };
    // The header takes 84 bytes: a cut at 40 falls inside it and one at 120 falls 36 bytes into
    // the namespace. The instance list headers start at 84 plus the namespace size, where 99
    // replaces a class ID. The last row is not damaged afterwards: the writer accepts the
    // statement, and only the check of the fixups refuses it.
    const Row rows[] = {
        {"cut in the header", cut(40), kxcw::Inspection::Check, "the file is cut short (reading the header)"},
        {"cut in the namespace", cut(120), kxcw::Inspection::Analyze,
         "the file is cut short (reading the packed namespace)"},
        {"cut in the pointer fixups", cut(pointerFixupsEnd - 1), kxcw::Inspection::Check,
         "the file is cut short (reading the pointer fixups)"},
        {"cut in the pointer fixups", cut(pointerFixupsEnd - 1), kxcw::Inspection::Analyze,
         "the file is cut short (reading the pointer fixups)"},
        {"class ID past the classes", patched(good, 84 + file.header.m_packedNamespaceSize, 99),
         kxcw::Inspection::Check, "the data source was corrupt (reading the instance list headers)"},
        {"array fixups overrun", flipped(file.platformDataStart - 1, 0x80), kxcw::Inspection::Analyze,
         "the data source was corrupt (reading the array fixups)"},
        {"fixup target past its list", exampleCluster("pointer 0 0 m_id target=0:3\n"), kxcw::Inspection::Check,
         "the requested object was not found (checking the fixups)"},
    };
    for (const Row& row : rows) {
        const std::string path = saved(row.bytes);
        std::string out, error;
        EXPECT_FALSE(kxcw::InspectCluster(path, row.how, out, error)) << row.what;
        // Compared whole, so a change to the wording or to the path prefix fails here.
        EXPECT_EQ(error, path + ": " + row.message) << row.what;
    }
    // The tool prints it after its name, and fails.
    const std::string path = saved(cut(pointerFixupsEnd - 1));
    for (const char* command : {"check", "analyze"}) {
        ToolRun run = runTool({command}, path);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "clusterwriter: " + path + ": the file is cut short (reading the pointer fixups)\n")
            << command;
    }
}

TEST(ClusterInspect, GLDataMustBePresentAsDeclared) {
    const auto good = exampleCluster();
    // Needs a name of its own: the rows below are saved under the default one and would overwrite
    // it before the second command runs.
    const std::string whole = saved(good, "whole.kavex");
    // The example holds 12 bytes of platform data, so the two cuts leave 6 and 11 of them. The
    // patched rows keep all the bytes and raise one declared size instead.
    const Refusal rows[] = {
        {"vertex data cut short", std::vector<uint8_t>(good.begin(), good.end() - 6)},
        {"index data of 4 GiB", patched(good, kIndexSizeAt, 0xFFFFFFFFu)},
        {"vertex data of 4 GiB", patched(good, kVertexSizeAt, 0xFFFFFFF0u)},
        {"texture staging of 4 GiB", patched(good, kMaxTextureAt, 0xFFFFFFFFu)},
        {"texture data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const char* command : {"check", "analyze"}) {
        // The undamaged file must pass first; otherwise a command that fails on everything would
        // satisfy the rows below.
        ToolRun ok = runTool({command}, whole);
        EXPECT_EQ(ok.status, 0) << command << ": " << ok.err;
        for (const Refusal& row : rows) {
            ToolRun run = runTool({command}, saved(row.bytes));
            EXPECT_EQ(run.status, 1) << command << ", " << row.what;
            EXPECT_NE(run.err.find("the file is cut short (reading the GL data)"), std::string::npos)
                << command << ", " << row.what << ": " << run.err;
        }
    }
    // The same through a pipe, where nothing tells the size up front.
    PLogCapture quiet;
    for (const Refusal& row : rows) {
        g_largestAllocation = 0;
        // Stricter than expectBoundedRefusals, which takes any non-zero result: here each row must
        // give this same code.
        EXPECT_EQ(withStream(Source::Pipe, row.bytes, [](PStreamReader& s) { return analyzeClusterFile(s, nullptr); }),
                  9)
            << row.what;
        EXPECT_LT(g_largestAllocation.load(), kSmallAllocation) << row.what;
    }
}

namespace {
namespace fs = std::filesystem;

// The same description exampleCluster() reads, so the tool's output can be compared with bytes
// built in this process.
const std::string kNodesDescription = std::string(KX_SOURCE_DIR) + "/tools/clusterwriter/examples/nodes.txt";

// An empty folder of its own for each test.
fs::path freshFolder(const std::string& name) {
    // Whatever an earlier run left under this name is deleted with all its contents, so only pass
    // names that belong to a test.
    const fs::path folder = scratch(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable. Subfolders are listed by
    // name but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> contentsOf(const fs::path& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::ReadFile(path.string(), bytes)) << path;
    return bytes;
}
}  // namespace

TEST(ClusterWrite, FailedWritesLeaveTheOldOutputAndExitNonZero) {
    const fs::path folder = freshFolder("write-failures");
    const std::vector<uint8_t> old = {'o', 'l', 'd', '\n'};
    const fs::path existing = folder / "existing.kavex";
    ASSERT_TRUE(kxcw::WriteFile(existing.string(), old));
    const fs::path directory = folder / "directory.kavex";
    // The inner folder makes the target non-empty, so a plain remove cannot clear it out of the
    // way, and it is looked for again at the end.
    fs::create_directories(directory / "inside");
    ASSERT_GT(exampleCluster().size(), 1024u);  // more than the size limit below lets through

    // In the first row the shell ignores XFSZ and the tool inherits that. Writing past the limit
    // then returns an error the tool can report with status 1, instead of a signal that kills it.
    struct Row {
        const char* what;
        fs::path target;
        std::string shell;
    } rows[] = {
        // The file system refuses the bytes part-way (a 512- or 1024-byte limit).
        {"write cut off part-way", existing, "trap '' XFSZ; ulimit -f 1; "},
        {"target is a folder", directory, ""},
        {"folder missing", folder / "missing" / "out.kavex", ""},
    };
    for (const Row& row : rows) {
        ToolRun run = runTool({"write", kNodesDescription}, row.target.string(), row.shell);
        EXPECT_EQ(run.status, 1) << row.what;
        // The message names the file (or its folder) and the reason.
        EXPECT_EQ(run.err.rfind("clusterwriter: cannot ", 0), 0u) << row.what << ": " << run.err;
        EXPECT_NE(run.err.find(row.target.parent_path().string()), std::string::npos) << row.what << ": " << run.err;
    }
    // Checked after all rows have run: the first row aimed at this file, and its old four bytes
    // must still be there.
    EXPECT_EQ(contentsOf(existing), old);
    EXPECT_TRUE(fs::is_directory(directory / "inside"));
    // No temporary file is left behind.
    EXPECT_EQ(entriesOf(folder), (std::vector<std::string>{"directory.kavex", "existing.kavex"}));
}

TEST(ClusterWrite, ReplacesTheOutputWholeAndKeepsItsMode) {
    const fs::path folder = freshFolder("write-replace");
    const fs::path target = folder / "out.kavex";
    // The old content is 4096 bytes of one value. Were a shorter cluster written over it in place,
    // the leftover tail would show in the comparison below.
    ASSERT_TRUE(kxcw::WriteFile(target.string(), std::vector<uint8_t>(4096, 0xEE)));
    // Mode 0640. Under the common umask 022 a newly created file would get 0644, so a replacement
    // that does not carry the mode over is noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ToolRun run = runTool({"write", kNodesDescription}, target.string());
    ASSERT_EQ(run.status, 0) << run.err;
    // Holds only while the writer is deterministic: the tool and this process must build identical
    // bytes from the same description.
    EXPECT_EQ(contentsOf(target), exampleCluster());
    // The mask keeps the nine read, write and execute bits and drops set-user-ID, set-group-ID and
    // sticky.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"out.kavex"});
}
