// Fuzz target of the value stream readers: any input is read into a value and
// into the global variable table;
// an accepted one must write and read back to the same bytes, and every block
// taken from the pools must be back once the values are released.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vrtkit/FakeGame.h"

using namespace vrt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vrtkit::FakeGame* game = [] {
        auto* g = new vrtkit::FakeGame();
        g->DefineObject(1);
        g->DefineObject(2, 1, 5);
        g->GetObjectVariableTable(2);
        return g;
    }();
    game->Log().clear();
    game->QueuedSurfaceRemovals().clear();
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    {
        ScopedHandle value(NewEmptyValue(kUndefined));
        ByteStream in(data, size);
        if (value->Read(in)) {
            // A stream that Write produced must read back to the same bytes.
            // (The input itself need not: it may, say, set a variable that
            // binding fills to undefined, which Write leaves out.)
            const std::vector<uint8_t> first = vrtkit::WriteValueBytes(*value);
            ScopedHandle again(NewEmptyValue(kUndefined));
            ByteStream in2(first.data(), first.size());
            if (!again->Read(in2)) std::abort();
            const std::vector<uint8_t> second = vrtkit::WriteValueBytes(*again);
            ScopedHandle third(NewEmptyValue(kUndefined));
            ByteStream in3(second.data(), second.size());
            if (!third->Read(in3)) std::abort();
            const std::vector<uint8_t> last = vrtkit::WriteValueBytes(*third);
            if (second != last && game->FailedSurfaceCreations() == 0) std::abort();
        }
    }
    // The same bytes as a global variable table (the game-state reader).
    {
        ByteStream in(data, size);
        if (Globals().Read(in)) {
            ByteBuffer first;
            ByteStream out(first);
            Globals().Write(out);
            out.Finish();
            ByteStream again(first.Data(), first.Size());
            if (!Globals().Read(again)) std::abort();
            ByteBuffer second;
            ByteStream out2(second);
            Globals().Write(out2);
            out2.Finish();
            if (first.Bytes() != second.Bytes() && game->FailedSurfaceCreations() == 0) std::abort();
        }
        Globals().Destroy();
    }
    game->ResetFailedSurfaceCreations();
    if (!(vrtkit::PoolLevels::Now() == before)) std::abort();
    return 0;
}
