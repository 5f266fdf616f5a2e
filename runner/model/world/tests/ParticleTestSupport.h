#pragma once
// Shared by the particle tests: an independent reference of the random
// draws (a plain std::mt19937 and the sampler's formulas written out again),
// a scratch application bundle holding a white "0.bmp" and the generated
// shape masks, and a fixture that starts the particle units afresh.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "core/PlatformBitmap.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "kxplat/BundlePaths.h"
#include "resources/Particle.h"
#include "run/ParticleUnit.h"
#include "world/ParticleEffect.h"
#include "world/RunRoom.h"

namespace tarvo::test {

// The runner's draws computed without the runner: u = output / 2^32,
// random(n) = high half of output x n.
class RefRandom {
public:
    explicit RefRandom(uint32_t seed) : g_(seed) {}
    double u() { return g_() / 4294967296.0; }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(g_()) * n) >> 32); }
    double sample(double min, double max, int distribution = 0) {
        if (!(max > min)) return min;
        if (distribution == 1 || distribution == 2) {
            double x;
            do {
                x = (u() - 0.5) * 6;
            } while (!(u() < std::exp(-0.5 * x * x)));
            if (distribution == 1) return min + (max - min) * (x + 3) / 6;
            return min + (max - min) * (x < 0 ? x + 6 : x) / 6;
        }
        return min + (max - min) * u();
    }

private:
    std::mt19937 g_;
};

// A bundle under the test's own HOME: Contents/Resources with a white
// "0.bmp" and the shapes the build generated; the runner's executable path
// points into it.
inline std::string MakeScratchBundle() {
    const char* home = std::getenv("HOME");
    const std::string root = std::string(home ? home : "/tmp") + "/ParticleBundle";
    for (const std::string& d : {root, root + "/Contents", root + "/Contents/MacOS", root + "/Contents/Resources"})
        ::mkdir(d.c_str(), 0755);
    const std::string resources = root + "/Contents/Resources/";
    TBITMAP white;
    white.width = white.height = 64;
    white.pixels.assign(64 * 64, 0xFFFFFFFFu);
    const std::vector<uint8_t> bytes = EncodeBmp(white);
    std::ofstream(resources + "0.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string built = std::string(KX_BINARY_DIR) + "/bundle/Velmora.app/Contents/Resources/";
    for (int n = 1; n <= 14; ++n) {
        const std::string name = std::to_string(n) + ".bmp";
        std::ifstream in(built + name, std::ios::binary);
        std::ofstream(resources + name, std::ios::binary) << in.rdbuf();
    }
    kxplat::SetExecutablePathForTesting(root + "/Contents/MacOS/Tarvo70_Original");
    return resources;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        MakeScratchBundle();
        RESET_RUN_HOOKS();
        ResetRunGlobals();
        RUN_ROOM = nullptr;
        PARTICLE_UNIT_START();
        RANDOM_RESET();
    }
    void TearDown() override {
        PARTICLE_UNIT_START();
        PART_DESTROY_SPRITES();
        RESET_RUN_HOOKS();
        kxplat::SetExecutablePathForTesting("");
    }
    // Seeds the runner's generator and returns the reference of the same seed.
    static RefRandom Seed(uint32_t seed) {
        RANDOM_SET_SEED(seed);
        return RefRandom(seed);
    }
    static RPARTICLESYSTEM& Sys(int32_t id) { return *PARTICLESYSTEM_DATA(id); }
};

}  // namespace tarvo::test
