// A writer-made package with every section populated, loaded by the runner:
// every record kind reads back what was written.
#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/Hooks.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "core/tests/PackageTestSupport.h"
#include "instances/Instance.h"
#include "objects/Action.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/DataFile.h"
#include "resources/Extension.h"
#include "resources/Font.h"
#include "resources/Help.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace {
using namespace tarvo;

class RoundTrip : public pkgtest::PackageTest {
protected:
    // The base class is set up first, and each test then loads a freshly built package. A failed
    // ASSERT in SetUp keeps the test body from running, so the tests can rely on a loaded game.
    void SetUp() override {
        PackageTest::SetUp();
        game_ = qrb::FullGame();
        ASSERT_TRUE(LoadBytes(qrb::BuildPackage(game_))) << ::testing::PrintToString(Errors());
    }
    qrb::Game game_;
};

TEST_F(RoundTrip, HeaderOptionsAndConstants) {
    EXPECT_TRUE(DEBUGMODE);
    EXPECT_EQ(GAME_ID, 777001);
    // Checking the first and the last of the 16 bytes would reveal a read that is shifted or cut
    // short.
    EXPECT_EQ(GAME_GUID[0], 0xA0);
    EXPECT_EQ(GAME_GUID[15], 0xAF);
    EXPECT_TRUE(OPTION_FULLSCREEN);
    EXPECT_EQ(OPTION_SCALE, 150);
    EXPECT_EQ(OPTION_WINDOWCOLOR, 0x102030);
    EXPECT_EQ(OPTION_RESOLUTION, 4);
    EXPECT_FALSE(OPTION_QUITKEY);
    EXPECT_TRUE(OPTION_VARIABLEERRORS);
    EXPECT_EQ(OPTION_CONST_NUMB, 2);
    EXPECT_EQ(OPTION_CONST_NAME, (std::vector<std::string> {"MAX_LIVES", "TITLE"}));
    // Constant values stay source text and are not evaluated here: 3 is a string, and the title
    // keeps its quotes.
    EXPECT_EQ(OPTION_CONST_VAL, (std::vector<std::string> {"3", "\"Velvet\""}));
    // The three images became the loading screen's surfaces (the recording
    // layer makes none) and the option references were let go.
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_CREATESDLSURFACEFROMBITMAP").size(), 3u);
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_CREATESDLSURFACEFROMBITMAP")[0].args, "5, 3");
    EXPECT_FALSE(OPTION_LOADIMAGE);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(RoundTrip, ExtensionPackages) {
    ASSERT_EQ(EXTENSION_NUMBER, 1);
    const CEXTENSIONPACKAGE& p = *EXTENSION_ITEMS[0];
    EXPECT_EQ(p.name, "Helpers");
    ASSERT_EQ(p.includes.size(), 3u);
    // The include is read back from disk, so loading has unpacked it into the package's folder.
    // Bytes above 0x7F must survive unchanged.
    EXPECT_EQ(pkgtest::ReadFile(p.FolderPath() + "/helpers.dat"), std::string("\x01\x02\x03\x04\x05\xFA\xFF", 7));
    const CEXTENSIONFUNCTION* dbl = p.FUNCTIONFINDNAME("ext_double");
    ASSERT_NE(dbl, nullptr);  // blanks trimmed
    EXPECT_EQ(dbl->external_name, "ext_double");
    EXPECT_EQ(p.includes[0]->constants[0]->value, "12");
    // Functions can be found by id as well as by name. This one carries its code as text, where
    // ext_double has an external name.
    const CEXTENSIONFUNCTION* triple = p.FUNCTIONFINDID(4);
    ASSERT_NE(triple, nullptr);
    EXPECT_EQ(triple->code_text, "return argument0 * 3;");
    EXPECT_EQ(triple->result_kind, 2);
    EXPECT_EQ(triple->GETARGTYPE(2), 2);  // more than four arguments: all real
    EXPECT_EQ(p.includes[2]->kind, 3);
}

TEST_F(RoundTrip, SoundsOfBothVersionsAndTheEmptySlot) {
    // The empty slot counts towards the number and keeps its place, so the sound after it stays at
    // index 2. Closing the gap would break every stored reference by index.
    ASSERT_EQ(SOUND_NUMBER(), 3);
    EXPECT_FALSE(SOUND_EXISTS(1));
    const CSOUND* a = SOUND_DATA(0);
    EXPECT_EQ(a->file_name, "click.wav");
    EXPECT_EQ(a->file_type, ".wav");
    // 0.5 and -0.25 are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(a->volume, 0.5);
    EXPECT_EQ(a->pan, -0.25);
    EXPECT_FALSE(a->preload);
    EXPECT_EQ(a->data->Size(), 7u);
    const CSOUND* b = SOUND_DATA(2);
    EXPECT_EQ(b->kind, 1);
    EXPECT_EQ(b->file_name, "");
    EXPECT_TRUE(b->preload);
    EXPECT_EQ(b->volume, 1.0);
    EXPECT_EQ(SOUND_FIND("snd_old"), 2);
}

TEST_F(RoundTrip, SpritesBackgroundsAndFonts) {
    ASSERT_EQ(SPRITE_LIST.NUMBER, 3);
    const CSPRITE* s = SPRITE_DATA(0);
    EXPECT_EQ(s->frame_count, 2);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->bbox, (TRECT {1, 0, 2, 2}));  // as stored, not recomputed
    EXPECT_EQ(s->xorigin, 2);
    ASSERT_TRUE(s->mask_present);
    EXPECT_TRUE(s->masks[0][1][0]);
    EXPECT_FALSE(s->masks[0][0][0]);
    EXPECT_TRUE(s->masks[1][3][2]);  // alpha 1 is solid
    EXPECT_FALSE(SPRITE_DATA(2)->mask_present);  // not transparent: no masks
    // Asking for the name of an empty slot gives a placeholder text and no error.
    EXPECT_EQ(SPRITE_NAME(1), "<undefined>");

    const CBACKGROUND* bg = BACKGROUND_DATA(0);
    ASSERT_TRUE(bg->bitmap);
    EXPECT_EQ(bg->bitmap->width, 64);
    // Red is 0x99, green 0xCC and blue 0xFF here. With red in the low byte the same colour has
    // 0xFFCC99 in its lower three bytes, so a load that skipped the swap would fail this check.
    EXPECT_EQ(bg->bitmap->pixels[100], 0xFF99CCFFu);  // the model's red-low word as a bitmap word
    // A background without an image is still a valid entry, but its bitmap is empty, so code using
    // it has to test for that.
    EXPECT_FALSE(BACKGROUND_DATA(1)->bitmap);

    const CFONT* f = FONT_DATA(0);
    EXPECT_EQ(f->name, "Plain");
    EXPECT_TRUE(f->bold);
    EXPECT_EQ(f->last, 127);
    EXPECT_EQ(f->glyph_w['A'], 6);
    // The atlas holds one value per pixel, 96 * 48 = 4608 in all.
    EXPECT_EQ(f->atlas.size(), 96u * 48u);
    EXPECT_EQ(f->atlas[5], 200);
    EXPECT_EQ(f->TEXTWIDTH("AB"), 14);
}

TEST_F(RoundTrip, PathsAndScripts) {
    const CPATH* p = PATH_DATA(0);
    EXPECT_EQ(p->precision, 8);  // 12 in the package, kept in 0..8
    EXPECT_EQ(p->points.size(), 3u);
    // The expected length is 200 plus 100 times the square root of 2. That root is not exact in
    // binary, hence the tolerance.
    EXPECT_NEAR(p->length, 341.4213562373095, 1e-9);
    EXPECT_EQ(SCRIPT_DATA(0)->GETTEXT(), "return argument0 + argument1;");
    // Reading the text twice must give the same result: the first read may not leave the stored
    // block at its end.
    EXPECT_EQ(SCRIPT_DATA(0)->GETTEXT(), SCRIPT_DATA(0)->GETTEXT());
    EXPECT_EQ(SCRIPT_DATA(1)->GETTEXT(), "");
    EXPECT_EQ(SCRIPT_FIND("scr_empty"), 1);
}

TEST_F(RoundTrip, TimeLinesObjectsAndActions) {
    const CTIMELINE* t = TIMELINE_DATA(0);
    ASSERT_EQ(t->Count(), 2);
    // Entries are addressed by their position in the time line, not by step number: position 1 is
    // the moment at step 30, and GETEVENT takes the same position.
    EXPECT_EQ(t->GETSTEP(1), 30);
    EXPECT_EQ(t->GETEVENT(1)->Count(), 2);
    EXPECT_EQ(t->GETEVENT(1)->GETACTION(1)->argument_texts[0], "y = 3;");

    const COBJECT* ball = OBJECT_DATA(1);
    EXPECT_EQ(ball->sprite, 0);
    EXPECT_TRUE(ball->solid);
    EXPECT_EQ(ball->depth, -5);
    EXPECT_TRUE(ball->persistent);
    EXPECT_EQ(ball->parent, 0);
    EXPECT_EQ(ball->mask, 2);
    const CACTION* code = ball->GETEVENTDIRECT(0, 0)->GETACTION(0);
    EXPECT_EQ(code->kind, 7);
    EXPECT_EQ(code->execution_kind, 2);
    EXPECT_EQ(code->argument_texts[0], "hp = 3;");
    const CACTION* call = ball->GETEVENTDIRECT(9, 65)->GETACTION(0);
    EXPECT_EQ(call->function_name, "action_move");
    EXPECT_EQ(call->argument_count, 2);
    EXPECT_EQ(call->argument_kinds[1], 2);
    // Argument texts are kept as written, with their own quotes, and are not evaluated while
    // loading.
    EXPECT_EQ(call->argument_texts[1], "'hello'");
    EXPECT_TRUE(call->relative);
    EXPECT_TRUE(call->not_flag);
    EXPECT_TRUE(call->question);
    EXPECT_EQ(call->applies_to, -2);
    EXPECT_TRUE(ball->HASEVENTDIRECT(10));
    // The step event is inherited from the parent.
    EXPECT_EQ(ball->GETEVENTDIRECT(3, 0), nullptr);
    // The direct lookup gives nullptr, while the recursive one returns the parent's own event
    // object. The two pointers are equal, so nothing is copied into the child.
    EXPECT_EQ(ball->GETEVENTRECURSIVE(3, 0), OBJECT_DATA(0)->GETEVENTDIRECT(3, 0));
    EXPECT_TRUE(ball->ISDECENDENTOF(0));
    const COBJECT* old = OBJECT_DATA(2);
    EXPECT_FALSE(old->visible);
    EXPECT_TRUE(old->HASEVENTDIRECT(8));
    EXPECT_EQ(LIBNUMB, 2);
    EXPECT_EQ(LIBCODE[0], "global.score_bonus = 0;");
}

TEST_F(RoundTrip, RoomsAndRoomOrder) {
    ASSERT_EQ(ROOM_NUMBER(), 3);
    const CROOM* r = ROOM_DATA(0);
    EXPECT_EQ(r->caption, "First");
    EXPECT_EQ(r->speed, 60);
    EXPECT_EQ(r->height, 320);
    EXPECT_EQ(r->color, 0x203040);
    EXPECT_EQ(r->creation_code, "global.level = 1;");
    EXPECT_TRUE(r->backgrounds[0].visible);
    // A stretched background has its scale worked out during loading, from the room's width and
    // the image's width of 64.
    EXPECT_EQ(r->backgrounds[0].xscale, 10.0);  // stretched: 640 / 64
    EXPECT_EQ(r->backgrounds[0].yscale, 10.0);
    EXPECT_EQ(r->backgrounds[0].hspeed, -2.0);
    EXPECT_EQ(r->backgrounds[2].index, -1);  // beyond the stored count: defaults
    EXPECT_TRUE(r->views_enabled);
    EXPECT_EQ(r->views[0].wview, 320);
    EXPECT_EQ(r->views[0].object, 1);
    EXPECT_EQ(r->views[1].wview, 640);
    ASSERT_EQ(r->INSTANCECOUNT(), 2);
    EXPECT_EQ(r->GETINSTANCE(0)->creation_code, "hp = 5;");
    EXPECT_EQ(r->GETINSTANCE(1)->id, 100002);
    ASSERT_EQ(r->tiles.size(), 1u);
    EXPECT_EQ(r->tiles[0].depth, 1000.0);
    EXPECT_EQ(r->tiles[0].id, 10000001);
    EXPECT_FALSE(ROOM_EXISTS(1));
    EXPECT_TRUE(ROOM_DATA(2)->persistent);
    // Both counters match the highest ids in use. New ids count on from them, so the next instance
    // would get 100003 and not clash with a loaded one.
    EXPECT_EQ(ROOM_MAXID, 100002);
    EXPECT_EQ(ROOM_MAXTILEID, 10000001);
    // The room order is separate from the indices: room 2 comes first, then room 0, and the empty
    // slot 1 is not part of it. Next and previous follow this order too.
    EXPECT_EQ(ROOM_FIRST(), 2);
    EXPECT_EQ(ROOM_LAST(), 0);
    EXPECT_EQ(ROOM_NEXT(2), 0);
    EXPECT_EQ(ROOM_PREVIOUS(0), 2);
}

TEST_F(RoundTrip, IncludedFilesAndGameInformation) {
    ASSERT_EQ(DATAFILE_NUMBER(), 2);
    const CDATAFILE* f = DATAFILE_DATA(0);
    EXPECT_EQ(f->name, "readme.txt");
    // The source path keeps its drive letter and backslashes as stored, whatever platform the
    // runner is on.
    EXPECT_EQ(f->source_path, "C:\\src\\readme.txt");
    EXPECT_TRUE(f->present);
    EXPECT_EQ(f->size, 5);
    EXPECT_EQ(f->export_kind, 1);
    EXPECT_EQ(DATAFILE_FIND("kept.bin"), 1);
    // File names are matched with regard to case, so the same name in capitals is not found.
    EXPECT_EQ(DATAFILE_FIND("KEPT.BIN"), -1);
    EXPECT_EQ(HELPOPT_CAPTION, "About");
    EXPECT_EQ(HELPOPT_WIDTH, 320);
    // The help text is checked through the file at HELP_FILEPATH, so it must already have been
    // written out by the time loading ends.
    EXPECT_EQ(pkgtest::ReadFile(HELP_FILEPATH()), "{\\rtf1 Hello}");
}

}  // namespace

#include "run/ResourceHooks.h"
#include "core/ZdrHost.h"

namespace {
using namespace tarvo;

TEST_F(RoundTrip, ResourceNamesReachTheLanguage) {
    CONNECT_RESOURCES_TO_LANGUAGE();
    // Starting at -1, which is no valid index, shows that the lookup really fills the result in.
    int32_t index = -1;
    ASSERT_TRUE(ZDR_HOST().resourceNameFind("obj_ball", index));
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(ZDR_HOST().resourceNameFind("snd_old", index));
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(ZDR_HOST().resourceNameFind("rm_second", index));
    EXPECT_EQ(index, 2);
    // Resource names are case-sensitive in the language as well.
    EXPECT_FALSE(ZDR_HOST().resourceNameFind("RM_SECOND", index));
    // Objects are asked before sprites.
    ASSERT_TRUE(SPRITE_LIST.Rename(0, "obj_old"));
    ASSERT_TRUE(RESOURCE_NAME_FIND("obj_old", index));
    // Sprite 0 and object 2 now share a name. Getting 2 means the object was found; 0 would mean
    // the sprite won.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ZDR_HOST().scriptFind("scr_empty"), 1);
    EXPECT_EQ(ZDR_HOST().objectName(1), "obj_ball");
    EXPECT_EQ(ZDR_HOST().timelineName(0), "tl_intro");
    EXPECT_TRUE(ZDR_HOST().optionVariableErrors());
    EXPECT_TRUE(CORE_HOOKS().functionFind);
    // The host and the hooks are global and outlive this test, so they are reset to keep its
    // connections from reaching later ones.
    RESET_ZDR_HOST();
    RESET_CORE_HOOKS();
}

}  // namespace
