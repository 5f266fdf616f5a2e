// A deliberate data race of our own: two threads write one counter without a
// lock. Run only in the ThreadSanitizer build, under the options ./test.sh
// passes; the test passes when ThreadSanitizer reports the race, so the
// suppressions for system libraries cannot hide a race in our code.
#include <cstdio>
#include <thread>

namespace {
int g_counter = 0;

void bump() {
    for (int i = 0; i < 100000; ++i) g_counter = g_counter + 1;
}
}  // namespace

int main() {
    std::thread a(bump);
    std::thread b(bump);
    a.join();
    b.join();
    std::printf("counter %d\n", g_counter);
    return 0;
}
