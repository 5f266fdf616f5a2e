// particle_shape_writer FOLDER: writes the fourteen particle-shape masks
// "1.bmp".."14.bmp" (64 x 64, grey levels: white is opaque, black clear)
// into FOLDER, the bundle's resources. They stand in for the game's own
// pictures: pixel, disk, square, line, star, circle, ring, sphere, flare,
// spark, explosion, cloud, smoke and snow, centred on pixel (32, 32), where
// the particle's position is drawn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "core/PlatformBitmap.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"

namespace {

constexpr int kSize = 64;
constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A smooth edge one pixel wide: 1 inside radius r, 0 outside.
double Edge(double distance, double r) { return Clamp01(r - distance + 0.5); }

// Deterministic value noise in [0, 1] on a grid of `cell` pixels.
double Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}
double Noise(double x, double y, double cell, uint32_t seed) {
    const double gx = x / cell, gy = y / cell;
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Intensity 0..1 of shape n (file number n) at offset (dx, dy) from the centre.
double Shape(int n, double dx, double dy) {
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    switch (n) {
        case 1:  // pixel
            return std::fabs(dx) < 1 && std::fabs(dy) < 1 ? 1 : 0;
        case 2:  // disk
            return Edge(r, 30);
        case 3:  // square
            return std::fabs(dx) <= 24 && std::fabs(dy) <= 24 ? 1 : 0;
        case 4:  // line, horizontal through the centre
            return std::fabs(dy) <= 1.5 ? 1 - Clamp01((std::fabs(dx) - 28) / 4) : 0;
        case 5: {  // five-pointed star
            const double spike = 0.45 + 0.55 * std::pow(std::fabs(std::cos(2.5 * (a + kPi / 2))), 3);
            return Edge(r, 30 * spike);
        }
        case 6:  // circle outline
            return Edge(r, 30) * (1 - Edge(r, 27));
        case 7:  // soft ring
            return std::exp(-std::pow((r - 22) / 5, 2));
        case 8:  // sphere: bright centre, shaded edge
            return r >= 30.5 ? 0 : Edge(r, 30) * std::sqrt(Clamp01(1 - (r / 31) * (r / 31)));
        case 9:  // flare: a glow falling off fast
            return Clamp01(std::exp(-r / 7) * 1.2) * Edge(r, 31);
        case 10: {  // spark: a bright point with four thin rays
            const double rays = std::exp(-std::fabs(dx) / 1.5) + std::exp(-std::fabs(dy) / 1.5);
            return Clamp01((std::exp(-r / 4) + 0.6 * rays * Clamp01(1 - r / 31)));
        }
        case 11: {  // explosion: a ragged ball
            const double ragged = 20 + 10 * Noise(std::cos(a) * 8 + 16, std::sin(a) * 8 + 16, 4, 11);
            return Edge(r, ragged) * (0.6 + 0.4 * Noise(dx + 32, dy + 32, 6, 12));
        }
        case 12:  // cloud: soft lumps
            return Clamp01((1 - r / 31) * 1.6) * (0.5 + 0.5 * Noise(dx + 32, dy + 32, 12, 21));
        case 13:  // smoke: a faint puff
            return Clamp01(std::exp(-(r * r) / (2 * 13 * 13)) * (0.6 + 0.4 * Noise(dx + 32, dy + 32, 8, 31)));
        case 14: {  // snow: six arms and a core
            double arms = 0;
            for (int k = 0; k < 6; ++k) {
                const double ang = k * kPi / 3;
                const double along = dx * std::cos(ang) + dy * std::sin(ang);
                const double across = -dx * std::sin(ang) + dy * std::cos(ang);
                if (along >= 0) arms = std::max(arms, Clamp01(2 - std::fabs(across)));
            }
            return std::max(arms * Edge(r, 28), Edge(r, 5));
        }
        default:
            return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: particle_shape_writer FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int n = 1; n <= 14; ++n) {
        tarvo::TBITMAP picture;
        picture.width = picture.height = kSize;
        picture.pixels.resize(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double v = Clamp01(Shape(n, x - 32, y - 32));
                const uint32_t g = static_cast<uint32_t>(std::lround(v * 255));
                picture.pixels[static_cast<size_t>(y) * kSize + x] = 0xFF000000u | g | (g << 8) | (g << 16);
            }
        const std::vector<uint8_t> bytes = tarvo::EncodeBmp(picture);
        const std::string path = folder + "/" + std::to_string(n) + ".bmp";
        std::string error;
        if (!kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), &error)) {
            std::fprintf(stderr, "particle_shape_writer: %s: %s\n", kxplat::QuotedName(path).c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
