// Sprite built-ins as recorded batch items of the test kit's sprite manager.
#include <gtest/gtest.h>

#include <cmath>

#include "vrt/BuiltinsSprites.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::FakeServices;

namespace {

// Calls the sprite built-ins with handles and checks the batch items that the fake game's sprite
// manager records, so a test reads Drawn() where a game would show pixels. Most tests share sprite
// 5 from the fixture and clear the list when they draw in rounds. Name lookup, deletion, screen
// saves and copies from surfaces are checked on the same manager and on the recording surfaces.
// The pixel copy is tested with no game at all, and tiling over a room builds its own game with
// real managers, because it needs a current room.
class SpriteBuiltins : public ::testing::Test {
protected:
    SpriteBuiltins() {
        // Sprite 5 is 32 x 16 with 2 frames and its origin at (4, 8). The sizes and origins
        // expected below are these numbers times the scale.
        game.sprites.DefineSprite(5, 32, 16, 2, 4, 8);
        game.sprites.traceDraws = false;
    }
    std::vector<vrtkit::DrawnSprite>& Drawn() { return game.sprites.Drawn(); }
    FakeGame game;
    FakeServices services;
    SpriteHandle sprite{5};
};

TEST_F(SpriteBuiltins, FramesAndAnglesTable) {
    const double* t = SineTable();
    struct Row {
        int32_t frame;
        double angle;
        int32_t drawnFrame;
        int sineIndex;  // of the angle as the table reads it
    } rows[] = {
        {-3, 0, 1, 0},
        {4, 90, 0, 1024},
        {1, 370, 1, SineTableIndex(10.0f * static_cast<float>(M_PI) / 180.0f)},
        {0, -10, 0, SineTableIndex(-10.0f * static_cast<float>(M_PI) / 180.0f)},
    };
    // Frames wrap round the sprite's 2 frames and never stay negative: -3 draws frame 1 and 4
    // draws frame 0. An angle of 90 reads table entry 1024, a quarter of 4096.
    for (const Row& r : rows) {
        Drawn().clear();
        Builtin_draw_sprite_ext(&sprite, r.frame, 1, 2, 2, 0.5, r.angle, ColorValue(1, 0, 0), 0.25);
        ASSERT_EQ(Drawn().size(), 1u);
        const SpriteItem& item = Drawn()[0].item;
        EXPECT_EQ(item.frame, r.drawnFrame) << r.frame;
        EXPECT_EQ(item.sine, t[r.sineIndex]) << r.angle;
        // Scales 2 and 0.5 apply to the size and the origin alike: 32 x 2 = 64 and 16 x 0.5 = 8,
        // with the origin at 4 x 2 = 8 and 8 x 0.5 = 4.
        EXPECT_EQ(item.width, 64);
        EXPECT_EQ(item.height, 8);
        EXPECT_EQ(item.originX, 8);
        EXPECT_EQ(item.originY, 4);
        // The last corner stands for all four: the single colour and the alpha argument are to
        // reach it as well.
        EXPECT_EQ(item.colors[3][0], 1.0f);
        EXPECT_EQ(item.colors[3][3], 0.25f);
    }
    // 370 draws as 10 and -10 keeps its sign (the index wraps).
    Drawn().clear();
    Builtin_draw_sprite_ext(&sprite, 0, 0, 0, 1, 1, 370, ColorValue(), 1);
    Builtin_draw_sprite_ext(&sprite, 0, 0, 0, 1, 1, 10, ColorValue(), 1);
    // The stored angle itself is compared, not just the sine, so 370 has to be reduced to 10
    // before the item is made.
    EXPECT_EQ(Drawn()[0].item.angle, Drawn()[1].item.angle);
    EXPECT_EQ(Drawn()[0].item.cosine, Drawn()[1].item.cosine);
}

TEST_F(SpriteBuiltins, MissingSpritesDrawNothing) {
    // Three kinds of missing sprite: no handle at all, a handle holding -1, and an index that was
    // never defined.
    SpriteHandle none(-1), unknown(77);
    Builtin_draw_sprite(nullptr, 0, 0, 0);
    Builtin_draw_sprite(&none, 0, 0, 0);
    Builtin_draw_sprite(&unknown, 0, 0, 0);
    Builtin_draw_sprite_ext(nullptr, 0, 0, 0, 1, 1, 0, ColorValue(), 1);
    Builtin_DrawSpriteColored(&none, 0, 0, 0, ColorValue());
    EXPECT_TRUE(Drawn().empty());
    // The questions answer zero or false for a missing sprite, so a caller needs no check of its
    // own first.
    EXPECT_EQ(Builtin_sprite_get_number(nullptr), 0);
    EXPECT_EQ(Builtin_sprite_get_width(&unknown), 0.0);
    EXPECT_FALSE(Builtin_sprite_exists(nullptr));
    EXPECT_TRUE(Builtin_sprite_exists(&sprite));
    EXPECT_EQ(Builtin_sprite_get_number(&sprite), 2);
    EXPECT_EQ(Builtin_sprite_get_height(&sprite), 16.0);
}

TEST_F(SpriteBuiltins, FormsTable) {
    const ColorValue c1(1, 0, 0), c2(0, 1, 0), c3(0, 0, 1), c4(1, 1, 0);
    Builtin_draw_sprite(&sprite, 1, 3, 4);
    Builtin_DrawSpriteColored(&sprite, 0, 3, 4, c2);
    Builtin_DrawSpriteScaled(&sprite, 0, 3, 4, 2, 3, c3, 0.5);
    // The part starts at (1, 2) and is 10 x 6. It is drawn at (3, 4) with scales 2 and 3 and angle
    // 0, with a colour for each corner.
    Builtin_draw_sprite_general(&sprite, 0, 1, 2, 10, 6, 3, 4, 2, 3, 0, c1, c2, c3, c4, 0.75);
    ASSERT_EQ(Drawn().size(), 4u);
    const SpriteItem& plain = Drawn()[0].item;
    // The plain form keeps the sprite's own size and origin, and draws it unrotated: sine 0 and
    // cosine 1.
    EXPECT_EQ(plain.width, 32);
    EXPECT_EQ(plain.originX, 4);
    EXPECT_EQ(plain.colors[0][0], 1.0f);
    EXPECT_EQ(plain.sine, 0.0);
    EXPECT_EQ(plain.cosine, 1.0);
    EXPECT_EQ(Drawn()[1].item.colors[2][1], 1.0f);
    EXPECT_EQ(Drawn()[1].item.colors[2][0], 0.0f);
    const SpriteItem& scaled = Drawn()[2].item;
    // 32 x 2 = 64, 16 x 3 = 48, and the vertical origin is 8 x 3 = 24.
    EXPECT_EQ(scaled.width, 64);
    EXPECT_EQ(scaled.height, 48);
    EXPECT_EQ(scaled.originY, 24);
    EXPECT_EQ(scaled.colors[1][3], 0.5f);
    const SpriteItem& general = Drawn()[3].item;
    EXPECT_TRUE(general.subImage);
    EXPECT_EQ(general.left, 1);
    EXPECT_EQ(general.partHeight, 6);
    EXPECT_EQ(general.width, 64);  // the part is stretched over the scaled frame
    EXPECT_EQ(general.originX, 0);
    // Corners 1, 2, 4, 3.
    const ColorValue order[4] = {c1, c2, c4, c3};
    // The third and fourth colours change places between the arguments and the item: corner 2
    // takes c4, red and green, and corner 3 takes c3, blue.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(general.colors[k][0], static_cast<float>(order[k].red)) << k;
        EXPECT_EQ(general.colors[k][1], static_cast<float>(order[k].green)) << k;
        EXPECT_EQ(general.colors[k][2], static_cast<float>(order[k].blue)) << k;
        EXPECT_EQ(general.colors[k][3], 0.75f);
    }
}

TEST_F(SpriteBuiltins, TilingStartsAndCovers) {
    struct Row {
        double position, tile, first;
    } rows[] = {{0, 32, 0}, {10, 32, -22}, {-10, 32, -42}, {64, 32, -32}};
    // Position 0 starts at 0. The other rows give the remainder, with its sign, less one tile: 10
    // - 32 = -22, -10 - 32 = -42, and 64 leaves 0, so -32. The start is thus never right of the
    // edge, though it may lie a whole tile further left than needed.
    for (const Row& r : rows) EXPECT_EQ(FirstTileOffset(r.position, r.tile), r.first) << r.position;
}

TEST_F(SpriteBuiltins, ResourcesByNameAndDeletion) {
    game.sprites.names["hero"] = 5;
    SpriteHandle* found = Builtin_SpriteFromName(U"hero", nullptr, nullptr);
    SpriteHandle* missing = Builtin_SpriteFromName(U"nobody", nullptr, nullptr);
    EXPECT_EQ(found->GetIndex(), 5);
    // The handle arrives with no reference counted on it, so the test deletes it directly.
    EXPECT_EQ(found->count, 0);
    // An unknown name gives a handle holding -1 and not null. It can be passed on to a draw, which
    // then does nothing.
    EXPECT_EQ(missing->GetIndex(), -1);
    Builtin_draw_sprite(missing, 0, 0, 0);
    EXPECT_TRUE(Drawn().empty());
    delete found;
    delete missing;

    SpriteHandle zero(0), dynamic(1510);
    Builtin_sprite_delete(&zero);
    Builtin_sprite_delete(nullptr);
    EXPECT_TRUE(game.sprites.removals.empty());
    // Deleting also sets the handle to 0, and a handle holding 0 is ignored by the same call, as
    // shown just above. A second delete through it would therefore remove nothing.
    Builtin_sprite_delete(&dynamic);
    EXPECT_EQ(game.sprites.removals, (std::vector<int>{1510}));
    EXPECT_EQ(dynamic.GetIndex(), 0);
}

TEST_F(SpriteBuiltins, ScreenSaveMakesANamedSpriteOnce) {
    Builtin_screen_save(U"shot.png");
    const int index = game.sprites.FindSpriteByName("shot.png");
    // Dynamic sprites are numbered from 1508 up, so a screen save never takes the index of a
    // defined sprite such as 5.
    ASSERT_GE(index, 1508);
    Builtin_screen_save(U"shot.png");  // replaced, not a second sprite
    EXPECT_EQ(game.sprites.FindSpriteByName("shot.png"), index);
    SpriteHandle* again = Builtin_SpriteFromName(U"shot.png", nullptr, nullptr);
    EXPECT_EQ(again->GetIndex(), index);
    delete again;
    // Forty different names, each needing a sprite of its own, are more than there are free ones.
    // Running out is logged and does not stop the calls.
    for (int i = 0; i < 40; ++i) Builtin_screen_save(U"s" + ScriptString(1, U'a' + i));
    EXPECT_TRUE(game.Logged("no dynamic sprite is free"));
}

TEST_F(SpriteBuiltins, CopiesFromSurfacesAreClipped) {
    SurfaceHandle* surface = Builtin_surface_create(4, 2);
    ASSERT_NE(surface->Get(), -1);
    // The surface: 4 x 2 pixels, rows 20 bytes apart, pixel bytes = row * 16 + column.
    vrtkit::RecordingSurfaces::Pixels pixels;
    // Each row has 4 x 4 = 16 pixel bytes and 4 bytes of padding. The padding is AA, so padding
    // copied by mistake would show.
    pixels.pitch = 20;
    pixels.bytes.assign(40, 0xAA);
    for (int r = 0; r < 2; ++r)
        for (int b = 0; b < 16; ++b) pixels.bytes[r * 20 + b] = static_cast<uint8_t>(r * 16 + b);
    services.surfaces.surfacePixels[surface->Get()] = pixels;
    // The new sprite is 6 pixels wide at 4 bytes each, 24 bytes a row, over 3 rows: 72 bytes in
    // all.
    services.surfaces.spritePitch = 4 * 6;
    services.surfaces.spriteRows = 3;
    // Asked for 6 x 3: the copy takes the 4 x 2 the surface has.
    SpriteHandle* made = Builtin_sprite_create_from_surface(surface, 0, 0, 6, 3, false, true);
    ASSERT_NE(made, nullptr);
    const std::vector<uint8_t>& out = services.surfaces.spritePixels[made->GetIndex()].bytes;
    ASSERT_EQ(out.size(), 72u);
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 24; ++b) {
            // Only the first 16 bytes of the first two rows come from the surface. The rest of the
            // sprite must still hold EE, the fill of memory that was not written.
            const uint8_t expected = (r < 2 && b < 16) ? static_cast<uint8_t>(r * 16 + b) : 0xEE;
            EXPECT_EQ(out[r * 24 + b], expected) << r << "," << b;
        }
    delete made;

    // A surface that no longer exists still gives a sprite; nothing is copied
    // into it.
    SurfaceHandle gone(surface->Get() + 1);
    SpriteHandle* empty = Builtin_sprite_create_from_surface(&gone, 0, 0, 4, 2, false, false);
    ASSERT_NE(empty, nullptr);
    EXPECT_GE(empty->GetIndex(), 1508);
    // count() is used because operator[] would itself add the entry whose absence is being
    // checked.
    EXPECT_EQ(services.surfaces.spritePixels.count(empty->GetIndex()), 0u) << "nothing was written";
    delete empty;
    gone.Set(-1);

    // A width of 0 still makes a dynamic sprite, of no size; a negative size
    // makes none.
    SpriteHandle* none = Builtin_sprite_create_from_surface(surface, 0, 0, 0, 3, false, false);
    ASSERT_NE(none, nullptr);
    EXPECT_GE(none->GetIndex(), 1508);
    delete none;
    // Taken after the copies above, so the final comparison shows that none of the refused calls
    // below mapped anything.
    const int mapsBefore = services.surfaces.maps;
    EXPECT_EQ(Builtin_sprite_create_from_surface(surface, 0, 0, 4, -1, false, false), nullptr);
    // The product of -4 and -1 is positive, so a check on the area alone would let this size
    // through. Each side has to be looked at.
    EXPECT_EQ(Builtin_sprite_create_from_surface(surface, 0, 0, -4, -1, false, false), nullptr);
    EXPECT_EQ(Builtin_sprite_create_from_surface(nullptr, 0, 0, 4, 2, false, false), nullptr);
    // Every dynamic sprite in use: nothing is mapped or written.
    while (game.sprites.CreateDynamicSprite(1, 1, 0) >= 0) {
    }
    // The surface and the size are good here, so null can only come from the lack of a free
    // sprite.
    EXPECT_EQ(Builtin_sprite_create_from_surface(surface, 0, 0, 4, 2, false, false), nullptr);
    EXPECT_EQ(services.surfaces.maps, mapsBefore);
    EXPECT_TRUE(game.Logged("no dynamic sprite is free"));
    Builtin_surface_free(surface);
    delete surface;
}

// Every row of the picture is copied whatever padding the two sides' rows
// carry: with equal padded pitches one block of width x height pixels would
// reach only the first rows.
TEST(SpritePixelCopy, EveryRowIsCopiedWhateverTheRowPadding) {
    const struct {
        int32_t sourcePitch, destinationPitch;
    } cases[] = {{8, 8}, {12, 12}, {12, 8}, {8, 16}};
    // With pitches 12 and 12, a single block of 8 x 3 = 24 bytes would end after row 1 and leave
    // row 2 uncopied. With 8 and 16, row 1 is read at byte 8 and written at byte 16.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitches " << c.sourcePitch << ", " << c.destinationPitch);
        // 2 x 3 pixels: 8 bytes a row, byte b of row r = r * 16 + b.
        std::vector<uint8_t> source(static_cast<size_t>(c.sourcePitch) * 3, 0xAA);
        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < 8; ++b) source[static_cast<size_t>(r * c.sourcePitch + b)] = static_cast<uint8_t>(r * 16 + b);
        // EE marks what the copy must leave alone: the destination's padding is checked as well as
        // its pixels.
        std::vector<uint8_t> destination(static_cast<size_t>(c.destinationPitch) * 3, 0xEE);
        CopyPixelRows(source.data(), c.sourcePitch, destination.data(), c.destinationPitch, 8, 3);
        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < c.destinationPitch; ++b)
                EXPECT_EQ(destination[static_cast<size_t>(r * c.destinationPitch + b)],
                          b < 8 ? static_cast<uint8_t>(r * 16 + b) : 0xEE)
                    << "row " << r << " byte " << b;
    }
}

}  // namespace

namespace {

// Tiles cover the current room (its size plus one tile), from the first
// column and row the position gives.
TEST(SpriteTiling, TilesCoverTheCurrentRoom) {
    // The real managers are needed because the tiling takes its extent from the current room,
    // which Rooms() has to hold.
    FakeGame game(FakeGame::Managers::Real);
    // The globals a room switch writes, made for the test and put back after.
    BuiltinGlobals& g = Builtins();
    ValueHandle* written[5] = {&g.room, &g.room_width, &g.room_height, &g.room_persistent, &g.view_angle};
    ValueHandle saved[5];
    // Each handle is moved aside as it is, with its reference, and the global is blanked before a
    // new value is made in it. Making the value straight over the old handle would lose the saved
    // one's place.
    for (int k = 0; k < 5; ++k) {
        saved[k] = *written[k];
        *written[k] = ValueHandle{};
        MakeIntValue(*written[k], 0);
    }
    // A 64 x 32 room and a 32 x 16 sprite: the tiles must reach 64 + 32 = 96 across and 32 + 16 =
    // 48 down.
    game.tables.DefineRoom(1, 64, 32);
    game.sprites.DefineSprite(5, 32, 16);
    game.sprites.traceDraws = false;
    RoomState* state = Rooms()->CreateRoomState(1);
    ASSERT_NE(state, nullptr);
    Rooms()->SetRoom(state);
    SpriteHandle sprite(5);
    struct Row {
        double x, y;
        size_t tiles;
        double firstX, firstY;
    } rows[] = {
        {0, 0, 3 * 3, 0, 0},       // columns 0, 32, 64 below 96; rows 0, 16, 32 below 48
        {10, 0, 4 * 3, -22, 0},    // columns -22, 10, 42, 74
        {-10, 4, 5 * 4, -42, -12},  // columns -42, -10, 22, 54, 86; rows -12, 4, 20, 36
    };
    for (const Row& r : rows) {
        game.sprites.Drawn().clear();
        Builtin_draw_sprite_tiled(&sprite, 0, r.x, r.y);
        ASSERT_EQ(game.sprites.Drawn().size(), r.tiles) << r.x << "," << r.y;
        // The first item drawn is the top left tile, so its place shows where both loops began.
        EXPECT_EQ(game.sprites.Drawn()[0].item.x, r.firstX);
        EXPECT_EQ(game.sprites.Drawn()[0].item.y, r.firstY);
    }
    game.sprites.Drawn().clear();
    Builtin_draw_sprite_tiled_ext(&sprite, 0, 0, 0, 2, 2, ColorValue(1, 0, 0), 0.5);
    EXPECT_EQ(game.sprites.Drawn().size(), 2u * 2u);  // 64 x 32 tiles: columns 0, 64; rows 0, 32
    // The room is left before its state is released, so the current room never points at a
    // released state. Both come before the globals are put back, since a room switch writes them.
    Rooms()->SetRoom(nullptr);
    Rooms()->ReleaseRoomState(state);
    for (int k = 0; k < 5; ++k) {
        // The test's own value is released first. Copying the saved handle over it would leak it.
        ReleaseHandle(*written[k]);
        *written[k] = saved[k];
    }
}

}  // namespace
