// A test world for the draw handlers: one room, a handler fired on a named
// instance, and counts over the trace it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vgame/Support.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/DrawingServices.h"
#include "vrt/InstanceTable.h"
#include "vrt/Simulation.h"

namespace drawtest {

using namespace vgame;

constexpr int kDraw = 8;

class DrawWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        // One grain (countdown, flicker) tile covers the screen: the tiled
        // sprites stay few.
        for (int tiled : {74, 563, 1485}) ASSERT_TRUE(world.DefineSprite(tiled, 1280, 720, 1));
        world.SpriteShapes();
        Clear();
    }
    void Clear() {
        StubTrace().clear();
        world.Trace().clear();
        world.SpriteShapes().clear();
    }
    // Fires the draw of a named instance once, the trace emptied first.
    void Draw(const std::string& name) {
        Clear();
        ASSERT_TRUE(world.FireEvent(name, kDraw, 0));
    }
    int Lines(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : world.Trace()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    int Calls(const std::string& script) { return Lines("script " + script + " "); }
    // Whether the progress file "\saves.dat" was written since the last look
    // (the look removes it); `masks` gets its first line, the mask flags.
    bool SavesWritten(std::string* masks = nullptr) {
        std::string bytes;
        const bool written = world.ReadFile("saves.dat", bytes);
        if (masks != nullptr) *masks = bytes.substr(0, bytes.find('\n'));
        vrt::Builtin_file_delete(U"saves.dat");
        return written;
    }
    bool Has(const std::string& line) {
        for (const std::string& l : world.Trace())
            if (l == line) return true;
        return false;
    }
    // The sprites drawn of one sprite index, in order.
    std::vector<TestWorld::SpriteShape> Drawn(int sprite) {
        std::vector<TestWorld::SpriteShape> out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes())
            if (s.sprite == sprite) out.push_back(s);
        return out;
    }
    // The radius of the first glow circle drawn ("draw circle_colored X Y R ...").
    double CircleRadius() {
        for (const std::string& l : world.Trace()) {
            if (l.rfind("draw circle_colored ", 0) != 0) continue;
            double x = 0, y = 0, r = -1;
            std::sscanf(l.c_str(), "draw circle_colored %lf %lf %lf", &x, &y, &r);
            return r;
        }
        return -1;
    }
    // The drawing colour a handler leaves behind, as RRGGBB.
    static std::string ColourLeft() {
        const vrt::Rgba c = vrt::Shapes().GetColor();
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<int>(c.red * 255 + 0.5),
                      static_cast<int>(c.green * 255 + 0.5), static_cast<int>(c.blue * 255 + 0.5));
        return text;
    }
    double Real(const std::string& name, int slot) { return Var(world.Named(name), slot).ToReal(); }
    // The instances of one object (its own, not its descendants'), in list order.
    std::vector<Self> Own(int object) {
        std::vector<Self> out;
        ValueHandle h;
        if (!world.MakeValue("object " + std::to_string(object), h)) return out;
        Tmp held(h);
        WithObject(held.value(), nullptr, [&](Self i, Self) {
            if (i->GetObjectIndex() == object) out.push_back(i);
        });
        return out;
    }
    // The music levels the trace holds ("sound gain G").
    std::vector<std::string> Gains() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("sound gain ", 0) == 0) out.push_back(l.substr(11));
        return out;
    }
    double GlobalReal(int slot) { return Global(slot).ToReal(); }
    static double View0(ValueHandle& array) {
        Tmp e = Element(*array.value, 0u);
        return e->ToReal();
    }
    static void SetView0(ValueHandle& array, double v) {
        Tmp e = Element(*array.value, 0u);
        SetReal(e, v);
    }
    // An angle in [0, 360).
    static double Turn(double degrees) {
        const double a = std::fmod(degrees, 360.0);
        return a < 0 ? a + 360 : a;
    }

    TestWorld world;
};

}  // namespace drawtest
