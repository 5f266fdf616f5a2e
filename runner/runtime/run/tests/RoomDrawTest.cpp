// Drawing the room through the recording layer: the depth merge of tiles,
// instances and particle systems, the draw event, view following, view
// ports and rectangles, the caption and the region size.
#include "run/GameCode.h"
#include "run/RoomDraw.h"

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "graphics/RecordingGraphics.h"
#include "resources/Text.h"
#include "graphics/Transition.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Action.h"
#include "objects/Event.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "testsupport/FreshRunner.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tarvo {
namespace {

// Texture numbers the test sprites and backgrounds do not use (they take 10, 11, 20 and 21), so in
// the record a draw event or a particle draw cannot be mistaken for an ordinary texture.
constexpr int32_t kEventMarker = 999;
constexpr int32_t kParticleMarker = 900;

// The draw event's action: marks the draw in the layer's record.
RVALUE markRoutine(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
    // The instance id goes in the x argument, which lets a test read from the record which
    // instance ran its event: "999, <id>, 0".
    GRAPHICS().TextureDrawSimple(kEventMarker, self->id, 0);
    return RVALUE {};
}

// Each test draws one room owned by the fixture and then reads what the recording layer took down.
// Setting up may record calls too, so tests clear g.calls just before the action they measure.
class RoomDraw : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphicsLayer(&g);
        test::START_FRESH_RUNNER();
        // The routine has to be registered before the action below looks up its id by name.
        FUNCTION_ADD("mark", markRoutine, 0);
        OBJECT_INIT();
        SPRITE_INIT();
        BACKGROUND_INIT();
        GAME_MODEL_UNIT_START();
        // The hooks are reset before the room drawing unit starts, so that what the unit installs
        // stays in place: later tests call RUN_HOOKS().drawRoom and drawRoomSetSize without
        // setting them.
        RESET_RUN_HOOKS();
        ROOM_DRAW_UNIT_START();
        ROOM_MAXID = 100000;
        NEW_ROOM = NEW_ROOM_NONE;
        plain = OBJECT_ADD();
        drawer = OBJECT_ADD();
        // Type 8, number 0 is the draw event. Only the object "drawer" has one; "plain" has no
        // events, so its instances are drawn by their sprite.
        CEVENT* e = OBJECT_DATA(drawer)->CREATEEVENT(8, 0);
        auto a = std::make_unique<CACTION>(ACTION_NORMAL);
        a->execution_kind = 1;
        a->function_name = "mark";
        CODE_FUNCTION_FIND("mark", a->function_id);
        e->actions.push_back(std::move(a));
        EXPECT_TRUE(EVENT_COMPILE(*e));
        room.caption = "Room";
        room.CREATE_LISTS();
        room.CREATE_LISTS_RECURSIVE();
        // The room is a member of the fixture, not an entry of the room list, so the globals are
        // pointed at it by hand.
        RUN_ROOM = &room;
        SET_CURRENT_INSTANCES(&room.INSTANCES());
    }
    void TearDown() override {
        // The globals let go of the room before it is cleared, so nothing reached through them
        // sees a room half taken apart.
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM = nullptr;
        room.CLEAR();
        OBJECT_INIT();
        SPRITE_INIT();
        BACKGROUND_INIT();
        RESET_RUN_HOOKS();
        TRANSITION_HOOKS().drawRoom = nullptr;
        TEXT_HOOKS() = {};
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        // The layer goes last: the resets above still run with it set, and it must be unset before
        // g is destroyed with the fixture, or the pointer would dangle.
        SetGraphicsLayer(nullptr);
    }
    // A one-frame sprite whose texture is `texture`.
    static int32_t Sprite(int32_t texture) {
        // The texture number is written straight into the sprite instead of being obtained from
        // the layer, so the test chooses the number that appears in the record.
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->width = s->height = 16;
        s->frames.push_back(CBITMAP32::CREATECOLOR(16, 16, 255));
        s->frame_count = 1;
        s->textures = {texture};
        return i;
    }
    static int32_t Background(int32_t texture) {
        const int32_t i = BACKGROUND_ADDEMPTY();
        CBACKGROUND* b = BACKGROUND_DATA(i);
        b->width = b->height = 32;
        b->bitmap = CBITMAP32::CREATECOLOR(32, 32, 255);
        b->texture = texture;
        return i;
    }
    // A negative object means "plain". The sprite and depth are set after the instance is added,
    // replacing whatever the object gave it.
    CINSTANCE* Instance(double x, double y, double depth, int32_t sprite, int32_t object = -1) {
        CINSTANCE* in = room.ADDINSTANCE(x, y, object < 0 ? plain : object);
        in->sprite_index = sprite;
        in->depth = depth;
        in->visible = true;
        return in;
    }
    void Tile(double x, double y, double depth, int32_t background) {
        RTILE t;
        t.x = x;
        t.y = y;
        t.depth = depth;
        t.background = background;
        // The fixed size of 16 is what the culling test counts on: a tile at x -17 has its right
        // edge at -1.
        t.width = t.height = 16;
        room.ADDTILE(t);
    }
    // Particle systems at the given depths, through the run hooks.
    void Particles(std::vector<double> depths) {
        // Sorting through reverse iterators gives descending order: {0, 5, -3} becomes {5, 0, -3}.
        // Both hooks below need it, as the first takes the front and the second the first smaller
        // value.
        std::sort(depths.rbegin(), depths.rend());
        particles = depths;
        RUN_HOOKS().particleLargestDepth = [this] { return particles.empty() ? -1e9 : particles[0]; };
        RUN_HOOKS().particleNextDepth = [this](double below) {
            // The comparison is strict, so a walk that passes on the depth it was last given moves
            // on each time; two systems at one depth are then drawn by a single call.
            for (double d : particles)
                if (d < below) return d;
            // Stands for "no more systems". It lies below -100000000, the depth at which the walk
            // already stops.
            return -1e9;
        };
        RUN_HOOKS().particleDrawAtDepth = [](double d) { GRAPHICS().TextureDrawSimple(kParticleMarker, d, 0); };
    }
    // The textures drawn, in order, each with the depth set before it:
    // "10@5" (texture 10 at depth 5).
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        // A question mark in a result means that a texture was drawn before any depth was set.
        std::string depth = "?";
        for (const auto& c : g.calls) {
            if (c.name == "GR_3D_SET_DEPTH") depth = c.args;
            // The prefix matches the simple, full and tiled draws alike. The texture is the first
            // argument, so "10, 0, 0, 7, 8" after a depth of 5 gives "10@5".
            if (c.name.rfind("GR_TEXTURE_DRAW", 0) == 0) out.push_back(c.args.substr(0, c.args.find(',')) + "@" + depth);
        }
        return out;
    }
    std::vector<std::string> ArgsOf(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : g.CallsNamed(name)) out.push_back(c.args);
        return out;
    }

    RecordingGraphicsLayer g;
    CROOM room;
    int32_t plain = -1, drawer = -1;
    std::vector<double> particles;
};

TEST_F(RoomDraw, TilesInstancesAndParticlesMergeByDepth) {
    const int32_t s10 = Sprite(10), s11 = Sprite(11);
    const int32_t b20 = Background(20), b21 = Background(21);
    struct Case {
        const char* name;
        std::vector<double> tiles, instances, particleDepths;
        // At one depth particles come first, then the instance, then the tile, which ends up on
        // top. The clamp touches only the depth handed to the layer: 13000, 12500 and 12000 are
        // all set as 11000 but are still drawn in the order of their real depths.
        std::vector<std::string> drawn;
    } cases[] = {
        {"one depth: particles, instance, tile", {5}, {5}, {5}, {"900@5", "10@5", "20@5"}},
        {"deep layers clamp to 11000", {12500}, {12000}, {13000}, {"900@11000", "20@11000", "10@11000"}},
        {"interleaved", {50, -70}, {100, -50}, {0}, {"10@100", "20@50", "900@0", "11@-50", "21@-70"}},
        {"particles at -100000000 end the walk", {}, {}, {-100000000}, {}},
        {"no particle hooks", {1}, {2}, {}, {"10@2", "20@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room.CLEARINSTANCES();
        room.CLEARTILES();
        int32_t k = 0;
        // The first tile takes texture 20 and later ones 21, so that two tiles in a case can be
        // told apart; the instances do the same with 10 and 11.
        for (double d : c.tiles) Tile(0, 0, d, k++ == 0 ? b20 : b21);
        k = 0;
        for (double d : c.instances) Instance(0, 0, d, k++ == 0 ? s10 : s11);
        // Drops the hooks of the case before. An empty list of depths therefore tests a room
        // without particle hooks, not hooks that report nothing.
        RESET_RUN_HOOKS();
        if (!c.particleDepths.empty()) Particles(c.particleDepths);
        g.calls.clear();
        DRAW_ROOM();
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(RoomDraw, DrawEventsInvisibleMarkedAndCulled) {
    const int32_t s10 = Sprite(10), b20 = Background(20);
    CINSTANCE* hidden = Instance(0, 0, 3, s10, drawer);
    hidden->visible = false;
    CINSTANCE* shown = Instance(0, 0, 2, s10, drawer);
    CINSTANCE* marked = Instance(0, 0, 1, s10);
    marked->marked = true;
    CINSTANCE* scaled = Instance(7, 8, 0, s10);
    scaled->image_xscale = 2;
    Instance(0, 0, -1, -1);  // no sprite, no event: nothing
    room.width = 100;
    room.height = 100;
    Tile(101, 0, -2, b20);   // right of the room
    Tile(-17, 0, -3, b20);   // its right edge at -1, left of it
    Tile(-16, -16, -4, b20); // touches the corner: drawn
    g.calls.clear();
    DRAW_ROOM();
    // The instance with a draw event yields 999@2 and no 10@2: the event replaces the drawing of
    // its sprite. The hidden one at depth 3 does not even run its event, and the marked one at
    // depth 1 is skipped.
    EXPECT_EQ(Drawn(), (std::vector<std::string> {"999@2", "10@0", "20@-4"}));
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_DRAW_SIMPLE")[0].args, "999, " + std::to_string(shown->id) + ", 0");
    // The scaled instance goes through the full draw with its scale.
    ASSERT_EQ(g.CallsNamed("GR_TEXTURE_DRAW").size(), 1u);
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_DRAW")[0].args, "10, 0, 0, 7, 8, 2, 1, 0, 16777215, 1");
    EXPECT_EQ(CURRENT_VIEW, 0);
    // With views off the port covers the whole 100 x 100 room.
    EXPECT_EQ(ArgsOf("GR_D3D_SET_VIEW_PORT"), (std::vector<std::string> {"0, 0, 100, 100"}));

    // While a room change is pending events are not performed; a transition
    // draws the room with the change held back, then restores it.
    NEW_ROOM = 3;
    g.calls.clear();
    DRAW_ROOM();
    EXPECT_TRUE(g.CallsNamed("GR_TEXTURE_DRAW_SIMPLE").empty());
    // The record is not cleared here. The draw before it left no simple draws, so the one counted
    // next comes from this call.
    TRANSITION_HOOKS().drawRoom();
    EXPECT_EQ(g.CallsNamed("GR_TEXTURE_DRAW_SIMPLE").size(), 1u);
    EXPECT_EQ(NEW_ROOM, 3);
    NEW_ROOM = NEW_ROOM_NONE;
}

TEST_F(RoomDraw, TheFrameShownIsTheFloorOfTheImageIndex) {
    const int32_t two = Sprite(10);
    CSPRITE* s = SPRITE_DATA(two);
    s->frames.push_back(CBITMAP32::CREATECOLOR(16, 16, 255));
    s->frame_count = 2;
    // The frames, their count and the textures have to agree, since the frame number picks the
    // texture.
    s->textures = {10, 11};
    CINSTANCE* in = Instance(0, 0, 0, two);
    // Frame floor(image index) of the two, beyond the 32-bit range too.
    const std::pair<double, const char*> rows[] = {{1.5, "11@0"}, {4294967297.0, "11@0"}, {4294967299.5, "11@0"}};
    for (const auto& [index, drawn] : rows) {
        in->image_index = index;
        g.calls.clear();
        DRAW_ROOM();
        EXPECT_EQ(Drawn(), (std::vector<std::string> {drawn})) << index;
    }
}

TEST_F(RoomDraw, ViewsFollowTheirInstance) {
    struct Case {
        const char* name;
        // A speed of -1 puts no limit on the movement: the view reaches its goal in one update.
        // With speed 4 the goal is 200 + 32 - 200 = 32, and two updates get only to 8.
        int32_t xview, wview, hborder, hspeed, roomWidth;
        double ix;
        int32_t steps;
        // The view moves just far enough to keep the instance a border away from its edge: 110 -
        // 32 = 78 on the left. It is then held inside the room, and the right end wins over the
        // left: a 640 view in a room of 400 gives 400 - 640 = -240. An instance at 200.5 counts as
        // 200, hence 32 and not 33.
        int32_t expected;
    } cases[] = {
        {"border half the width centres", 0, 300, 150, -1, 1000, 500, 1, 350},
        {"view wider than the room", 0, 640, 32, -1, 400, 100, 1, -240},
        {"speed 4 per step", 0, 200, 32, 4, 1000, 200, 2, 8},
        {"inside the borders stays", 100, 200, 32, -1, 1000, 200, 1, 100},
        {"past the left border", 100, 200, 32, -1, 1000, 110, 1, 78},
        {"clamped at the left", 10, 200, 32, -1, 1000, 5, 1, 0},
        {"halves round to even", 0, 200, 32, -1, 1000, 200.5, 1, 32},
        {"far right of the room: the right end", 0, 100, 32, -1, 1000, 3e9, 1, 900},
        {"far left of the room: the left end", 500, 100, 32, -1, 1000, -3e9, 1, 0},
        // Twice the border is 3e9, past 32 bits: still at least the width.
        {"a border of 1.5e9 centres", 0, 640, 1500000000, -1, 2000, 1000, 1, 680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room.CLEARINSTANCES();
        room.views_enabled = true;
        room.width = c.roomWidth;
        room.height = 480;
        CVIEW& v = room.views[0];
        // Starts from the default view, so no value of the case before is carried over.
        v = CVIEW {};
        v.visible = true;
        v.xview = c.xview;
        v.wview = c.wview;
        v.hborder = c.hborder;
        v.hspeed = c.hspeed;
        v.object = plain;
        Instance(c.ix, 0, 0, -1);
        for (int32_t i = 0; i < c.steps; ++i) UPDATEVIEWS();
        EXPECT_EQ(v.xview, c.expected);
        EXPECT_EQ(v.yview, 0);
    }

    // Following object -1, an object without instances, a destroyed id:
    // the view stays. A live id is followed; a marked instance is not.
    room.CLEARINSTANCES();
    room.width = 2000;
    CVIEW& v = room.views[0];
    v = CVIEW {};
    v.visible = true;
    v.xview = 50;
    CINSTANCE* far = Instance(1500, 0, 0, -1);
    // Instance ids start above 100000 here, and 100999 is far beyond those handed out, so it
    // stands for an instance that is gone.
    for (int32_t object : {-1, drawer, 100000 + 999}) {
        v.object = object;
        UPDATEVIEWS();
        EXPECT_EQ(v.xview, 50) << object;
    }
    far->marked = true;
    v.object = plain;
    UPDATEVIEWS();
    EXPECT_EQ(v.xview, 50);
    far->marked = false;
    v.object = far->id;
    UPDATEVIEWS();
    // The default border is 32 and the default width 640, which gives 892. The room of 2000 would
    // allow up to 1360, so the clamp plays no part.
    EXPECT_EQ(v.xview, 1500 + 32 - 640);

    // The layer's view table: every slot undefined, the visible ones defined.
    g.calls.clear();
    UPDATEVIEWS();
    EXPECT_EQ(g.CallsNamed("GR_WINDOW_VIEW_UNDEFINE").size(), 8u);
    // View 0 with its port (0, 0, 640, 480), then its area in the room (892, 0, 640, 480) and the
    // angle. This second update does not move the view, as the instance already sits exactly on
    // the border.
    EXPECT_EQ(ArgsOf("GR_WINDOW_VIEW_DEFINE"), (std::vector<std::string> {"0, 0, 0, 640, 480, 892, 0, 640, 480, 0"}));
    room.views_enabled = false;
    g.calls.clear();
    UPDATEVIEWS();
    // The slots are emptied with views off too, otherwise the view defined earlier would remain in
    // the layer's table.
    EXPECT_EQ(g.CallsNamed("GR_WINDOW_VIEW_UNDEFINE").size(), 8u);
    EXPECT_TRUE(g.CallsNamed("GR_WINDOW_VIEW_DEFINE").empty());
}

TEST_F(RoomDraw, ViewPortsAndRotatedRectangles) {
    room.views_enabled = true;
    // A tiled background is used because its draw call carries the visible region as arguments,
    // which is the only place this test can read it.
    room.backgrounds[0].visible = true;
    room.backgrounds[0].index = Background(20);
    CVIEW& v = room.views[0];
    v.visible = true;
    v.xview = 0;
    v.yview = 0;
    v.wview = 300;
    v.hview = 200;
    v.xport = 10;
    v.yport = 20;
    v.wport = 300;
    v.hport = 200;
    struct Case {
        double angle;
        // An angle within a hundredth or so of zero leaves the view's own rectangle. Otherwise the
        // region is a square with side 300 + 200 = 500 around the centre (150, 100), so it starts
        // at -100, -150 and is the same for 30 and -90 degrees.
        std::string region;
    } cases[] = {
        {0.005, "0, 0, 300, 200"},
        {-0.005, "0, 0, 300, 200"},
        {30, "-100, -150, 500, 500"},
        {-90, "-100, -150, 500, 500"},
    };
    for (const Case& c : cases) {
        v.angle = c.angle;
        g.calls.clear();
        DRAW_ROOM();
        // The region arguments of the tiled layer: left, top, width, height.
        const auto tiled = g.CallsNamed("GR_TEXTURE_DRAW_TILED");
        ASSERT_EQ(tiled.size(), 1u);
        std::string args = tiled[0].args;
        // Nine arguments come before the region and the colour 16777215 follows it. If the layer's
        // argument list changes, this count has to change with it.
        for (int i = 0; i < 9; ++i) args = args.substr(args.find(", ") + 2);
        EXPECT_EQ(args.substr(0, args.find(", 16777215")), c.region) << c.angle;
    }
    // y counts from the bottom of the 640 x 480 region; reset after.
    EXPECT_EQ(ArgsOf("GR_D3D_SET_VIEW_PORT"), (std::vector<std::string> {"10, 260, 300, 200", "0, 0, 640, 480"}));
    EXPECT_EQ(ArgsOf("GR_SURFACE_CLIPVIEWPORT_TOCURRENTSURFACE"), (std::vector<std::string> {"10, 260, 300, 200"}));
    // The record is cleared for each case, so these are the calls of the last one, with angle -90.
    // The second entry puts the whole region back after the view.
    EXPECT_EQ(ArgsOf("GR_D3D_SET_VIEW_AREA"), (std::vector<std::string> {"0, 0, 300, 200, -90", "0, 0, 640, 480, 0"}));
    EXPECT_EQ(g.Names().front(), "GR_WINDOW_VIEW_UNDEFINE");
    // Drawn into a 320 x 240 surface, y counts from the surface's bottom
    // (240 - 20 - 200), not the window's (480 - 20 - 200 = 260, below it).
    const int32_t surface = g.SurfaceCreate(320, 240);
    ASSERT_TRUE(g.SurfaceSetTarget(surface));
    g.calls.clear();
    DRAW_ROOM();
    ASSERT_FALSE(ArgsOf("GR_D3D_SET_VIEW_PORT").empty());
    EXPECT_EQ(ArgsOf("GR_D3D_SET_VIEW_PORT").front(), "10, 20, 300, 200");
    g.SurfaceResetTarget();
    g.SurfaceFree(surface);
}

TEST_F(RoomDraw, CaptionShowsScoreOnceAssignedOrAboveZero) {
    struct Case {
        int32_t score;
        bool assigned, lives, health;
        double healthValue;
        // Health is rounded to a whole number with halves going to the even one: 99.5 shows 100
        // but 98.5 shows 98. Values beyond 32 bits are shown in full, and -0.25 shows 0 without a
        // minus sign.
        std::string caption;
    } cases[] = {
        {0, false, false, false, 0, "Room"},
        {0, true, false, false, 0, "Room Score: 0"},
        {5, false, false, false, 0, "Room Score: 5"},
        {0, false, true, true, 99.5, "Room Lives: 3 Health: 100"},
        {0, false, false, true, 98.5, "Room Health: 98"},
        {0, false, false, true, 3e9 + 0.5, "Room Health: 3000000000"},
        {0, false, false, true, -1e12, "Room Health: -1000000000000"},
        {0, false, false, true, -0.25, "Room Health: 0"},
        {0, false, false, true, std::nan(""), "Room Health: NAN"},
    };
    for (const Case& c : cases) {
        SCORE = c.score;
        SCORE_SHOWCAPTIONSET = c.assigned;
        LIVES = 3;
        LIVES_SHOWCAPTION = c.lives;
        HEALTH_SHOWCAPTION = c.health;
        HEALTH = c.healthValue;
        g.calls.clear();
        RUN_HOOKS().drawRoom();
        EXPECT_EQ(ArgsOf("GR_WINDOW_SET_CAPTION"), (std::vector<std::string> {"\"" + c.caption + "\""}));
    }
    // The flag overrules the score: 7 is above zero and would otherwise be shown.
    SCORE_SHOWCAPTION = false;
    SCORE = 7;
    LIVES_SHOWCAPTION = HEALTH_SHOWCAPTION = false;
    g.calls.clear();
    DRAW_ROOM();
    EXPECT_EQ(ArgsOf("GR_WINDOW_SET_CAPTION"), (std::vector<std::string> {"\"Room\""}));
}

TEST_F(RoomDraw, RegionSize) {
    // Returns every call the hook makes, with its arguments, so an empty result means the layer
    // was not touched at all.
    auto sized = [&] {
        g.calls.clear();
        RUN_HOOKS().drawRoomSetSize();
        std::vector<std::string> out;
        for (const auto& c : g.calls) out.push_back(c.name + "(" + c.args + ")");
        return out;
    };
    room.views_enabled = true;
    // Views are on but none is visible yet, which gives the smallest region, 8 x 8.
    EXPECT_EQ(sized(), (std::vector<std::string> {"GR_WINDOW_SET_REGION_SIZE(8, 8, true)", "GR_WINDOW_DEFAULT()",
                                                  "GR_D3D_SET_REGION(8, 8)"}));
    EXPECT_TRUE(sized().empty());  // already that size
    room.views[1].visible = true;
    room.views[1].xport = 100;
    room.views[1].wport = 200;
    room.views[1].yport = 0;
    room.views[1].hport = 100;
    room.views[3].visible = true;
    room.views[3].xport = 0;
    room.views[3].wport = 50;
    room.views[3].yport = 300;
    room.views[3].hport = 60;
    // The farthest right and bottom edges are taken separately over the visible views: 100 + 200 =
    // 300 comes from view 1 and 300 + 60 = 360 from view 3.
    EXPECT_EQ(sized().front(), "GR_WINDOW_SET_REGION_SIZE(300, 360, true)");
    room.views_enabled = false;
    room.width = 3000;
    room.height = 300;
    // With views off the room's size counts and the visible views are ignored. The width of 3000
    // is cut to 1024, while 300 is kept.
    EXPECT_EQ(sized().front(), "GR_WINDOW_SET_REGION_SIZE(1024, 300, true)");
}

}  // namespace
}  // namespace tarvo
