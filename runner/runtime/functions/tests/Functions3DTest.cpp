// The 3D built-ins through zdr-run's engine: argument conversions, results
// and what reaches the graphics layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "graphics/Model3D.h"
#include "graphics/Primitives3D.h"
#include "graphics/RecordingGraphics.h"
#include "graphics/Transform3D.h"

namespace tarvo {
namespace {

// Runs short programs through the engine and checks two things: the line printed for the program's
// result, and the argument text of the calls that reached a recording graphics layer. SetUp clears
// the 3D state and installs the layer, Run executes a program, and args reads the recorded calls
// back by name. Calls pile up over a whole test, so a test clears rec.calls before it looks at a
// new batch. The 3D state also outlives a single Run: later programs in a test build on earlier
// ones.
class Functions3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        zdrrun::PrepareHeadlessRunner();
        TRANSFORM3D_RESET();
        PRIMITIVES3D_RESET();
        MODELS_RESET();
        SetGraphicsLayer(&rec);
    }
    void TearDown() override {
        TRANSFORM3D_RESET();
        MODELS_RESET();
        // The layer is a member of the fixture, so the global pointer to it must be dropped before
        // the fixture is destroyed.
        SetGraphicsLayer(nullptr);
    }
    static std::string Run(const std::string& code) {
        std::string out = zdrrun::RunZdr(code, false).output;
        // Takes off one newline at most, so expected texts are written without it; an empty output
        // stays empty.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // Gives the argument texts in call order. Comparing the whole vector therefore also checks how
    // many calls were made, and an empty vector means none.
    std::vector<std::string> args(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : rec.CallsNamed(name)) out.push_back(c.args);
        return out;
    }

    // The recording layer counting the resets of the 3D mode switches.
    struct Layer : RecordingGraphicsLayer {
        int resets = 0;
        bool Reset3D() override {
            ++resets;
            return true;
        }
    } rec;
    // Must stay declared after rec: members are initialised in order, and this reference binds
    // into rec.
    int& resets = rec.resets;
};

TEST_F(Functions3DTest, ModeSwitchAndRenderSettings) {
    // A second start changes nothing and answers 1; "none" results are 0.
    EXPECT_EQ(Run("return d3d_start() * 10 + d3d_start()"), "real 11");
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(GR_3DMODE);
    // Switches turn on from 0.5 upwards: 0.49 reaches the layer as false, 0.5 as true.
    EXPECT_EQ(Run("return d3d_set_hidden(0.49) + d3d_set_hidden(0.5) + d3d_set_lighting(1)"), "real 0");
    EXPECT_EQ(args("GR_D3D_SET_ZBUFFER"), (std::vector<std::string> {"false", "true"}));
    const std::string huge = "10000000000 * 10000000000 * 10000000000 * 10000000000";  // beyond a single
    EXPECT_EQ(Run("d3d_set_fog(1, 255.5, 10.25, " + huge +
                  "); d3d_set_culling(0.5); d3d_set_shading(0); d3d_set_perspective(0.2)"),
              "real 0");
    // 255.5 rounds to 256, 10.25 passes unchanged, and 1e40 becomes infinity because a single ends
    // near 3.4e38.
    EXPECT_EQ(args("GR_D3D_SET_FOG"), std::vector<std::string> {"true, 256, 10.25, inf"});
    EXPECT_EQ(args("GR_D3D_SET_CULLING"), std::vector<std::string> {"true"});
    EXPECT_EQ(args("GR_D3D_SET_SHADING"), std::vector<std::string> {"false"});
    EXPECT_EQ(args("GR_D3D_SET_PERSPECTIVE"), std::vector<std::string> {"false"});
    Run("d3d_set_depth(20000)");
    EXPECT_EQ(args("GR_3D_SET_DEPTH"), std::vector<std::string> {"20000"});
    EXPECT_EQ(Run("return d3d_end() * 10 + d3d_end()"), "real 11");
    // One reset came from the two starts and one from the two ends, so a repeated end does not
    // reset again.
    EXPECT_EQ(resets, 2);
    EXPECT_FALSE(GR_3DMODE);
}

TEST_F(Functions3DTest, PrimitivesAndShapesConvertTheirArguments) {
    // Kinds round halves to even: 4.5 a triangle list (mode 4), 5.5 a fan (6).
    Run("d3d_primitive_begin(4.5); d3d_vertex(1, 2, 3); d3d_primitive_end();"
        "d3d_primitive_begin_texture(5.5, 2.5); d3d_vertex(1, 2, 3); d3d_primitive_end();");
    // The first three fields are kind, texture (-1 where none was given) and vertex count. Texture
    // 2.5 rounds to the even 2.
    EXPECT_EQ(args("GR_3D_PRIMITIVE"), (std::vector<std::string> {"4, -1, 1, false", "6, 2, 1, false"}));
    // Only the first 1001 vertices are kept.
    rec.calls.clear();
    EXPECT_EQ(Run("d3d_primitive_begin(pr_pointlist); for (i = 0; i < 1002; i += 1) d3d_vertex(i, 0, 0);"
                  "d3d_primitive_end();"),
              "real 0");
    EXPECT_EQ(args("GR_3D_PRIMITIVE"), std::vector<std::string> {"0, -1, 1001, false"});
    // The loop sends x from 0 to 1001; the last vertex kept is number 1001, with x 1000.
    EXPECT_EQ(rec.vertices3d.back().back().x, 1000);
    // Cylinder steps 2.5 round to 2, raised to 3 (a strip of 8); 500 gives
    // 128; ellipsoid steps 4 gives two bands.
    rec.calls.clear();
    Run("d3d_draw_cylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, 0.4, 2.5);"
        "d3d_draw_cylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, 0, 500);"
        "d3d_draw_ellipsoid(0, 0, 0, 1, 1, 1, 3.5, 1, 1, 4);");
    // A strip has two vertices per step plus a closing pair: (3 + 1) * 2 = 8, (128 + 1) * 2 = 258
    // and (4 + 1) * 2 = 10. The closed arguments 0.4 and 0 count as false, so no caps are drawn.
    EXPECT_EQ(args("GR_3D_PRIMITIVE"), (std::vector<std::string> {"5, -1, 8, true", "5, -1, 258, true",
                                                                  "5, 4, 10, true", "5, 4, 10, true"}));
    // Vertex colours: the colour rounds, the alpha is the real.
    Run("d3d_primitive_begin(1); d3d_vertex_normal_texture_color(1, 2, 3, 4, 5, 6, 7, 8, 254.5, 0.5);");
    // The primitive is not ended, so its vertex can still be read from the state.
    const T3DVERTEX v = PRIMITIVE3D_STATE().vertices[0];
    // 254.5 rounds to the even 254, FE in the low byte; alpha 0.5 gives 80 in the top byte.
    EXPECT_EQ(v.color, 0x800000FEu);
    EXPECT_EQ(v.nz, 6);
    EXPECT_EQ(v.v, 8);
    // Lights: an index outside the layer's lights does nothing.
    Run("d3d_light_define_direction(8, 0, 0, 1, c_white); d3d_light_enable(-1, 1); d3d_light_enable(1.5, 1)");
    EXPECT_EQ(args("GR_3D_LIGHT_DEFINE"), std::vector<std::string> {});
    // 1.5 rounds to light 2, the one call that gets through.
    EXPECT_EQ(args("GR_3D_LIGHT_ENABLE"), std::vector<std::string> {"2, true"});
}

TEST_F(Functions3DTest, TransformStackAndCameras) {
    // Read digit by digit: pop on an empty stack gives 0, empty gives 1, push gives 1, and empty
    // then gives 0.
    EXPECT_EQ(Run("return d3d_transform_stack_pop() * 1000 + d3d_transform_stack_empty() * 100"
                  " + d3d_transform_stack_push() * 10 + d3d_transform_stack_empty()"),
              "real 110");
    // Uses the entry pushed by the previous program. Top leaves it on the stack, so the discard
    // after it still succeeds, and the next discard finds nothing.
    EXPECT_EQ(Run("d3d_transform_set_scaling(2, 2, 2); d3d_transform_add_translation(10, 0, 0);"
                  "return d3d_transform_stack_top() * 10 + d3d_transform_stack_discard()"),
              "real 11");
    EXPECT_EQ(Run("return d3d_transform_stack_discard()"), "real 0");
    Run("d3d_transform_set_scaling(2, 2, 2); d3d_transform_add_translation(10, 0, 0)");
    // Scaling applies before the added translation: 1 * 2 + 10 = 12. The other order would give
    // 22.
    EXPECT_FLOAT_EQ(VECTORTRANSFORM(VECTOR(1, 0, 0, 1), WORLD).x, 12);
    Run("d3d_start(); d3d_set_projection_ortho(0, 0, 640, 480, 0)");
    EXPECT_EQ(GR_DEPTH, -16000);
}

TEST_F(Functions3DTest, ModelsThroughTheirBuiltIns) {
    // The models are 0 and 1; destroying 0 frees its number, so the next two are 0 and 2, and 0 *
    // 10 + 2 = 2.
    EXPECT_EQ(Run("a = d3d_model_create(); b = d3d_model_create(); d3d_model_destroy(a);"
                  "return d3d_model_create() * 10 + d3d_model_create()"),
              "real 2");
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string dir = std::filesystem::temp_directory_path() / ("d3d-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/m.txt";
    EXPECT_EQ(Run("m = d3d_model_create(); d3d_model_vertex_color(m, 10, 20, 0, 255, 1);"
                  "d3d_model_cylinder(m, 0, 0, 0, 1, 1, 1, 1, 1, 0.5, 24.4);"
                  "return d3d_model_save(m, '" + file + "') * 10 + d3d_model_save(99, '" + file + "')"),
              "real 10");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The second line counts the entries. Each entry is a kind and ten numbers, filled up with
    // zeros. The arguments are stored already converted: closed 0.5 as 1, steps 24.4 as 24.
    EXPECT_EQ(text.str(),
              "100\n2\n"
              "3 10.0000 20.0000 0.0000 255.0000 1.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n"
              "11 0.0000 0.0000 0.0000 1.0000 1.0000 1.0000 1.0000 1.0000 1.0000 24.0000\n");
    EXPECT_EQ(Run("m = d3d_model_create(); return d3d_model_load(m, '" + file + "') * 10 + d3d_model_load(m, '" +
                  dir + "/none.txt')"),
              "real 10");
    // Drawing with a texture: the model's texture goes to every primitive.
    rec.calls.clear();
    Run("m = d3d_model_create(); d3d_model_load(m, '" + file + "'); d3d_model_draw(m, 0, 0, 0, 3.5)");
    // The closed cylinder of 24 steps gives a cap fan of 24 + 2 = 26, a side strip of (24 + 1) * 2
    // = 50 and a second fan. Texture 3.5 rounds to 4. The lone vertex entry draws nothing here.
    EXPECT_EQ(args("GR_3D_PRIMITIVE"), (std::vector<std::string> {"6, 4, 26, true", "5, 4, 50, true",
                                                                  "6, 4, 26, true"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvo
