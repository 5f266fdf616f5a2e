/*
 * Builds images and whole games in memory from fixed values, ready for the package writers. One
 * game holds little more than a single room, the other fills nearly every list of the model, with
 * absent slots, empty texts and non-default settings mixed in. Resources refer to one another by
 * position in their lists, so inserting, removing or reordering an entry silently changes what the
 * numbers elsewhere point to.
 */
#include "SampleGame.h"

namespace qrb {

// Pixels are RGBA words with red in the low byte, so 0xFF0000FF is opaque red and 0xFFFF0000
// opaque blue. Both sides are widened before multiplying, so the product can't overflow 32 bits; a
// negative side would turn into a huge count. A zero side gives no pixels.
Image SolidImage(int32_t width, int32_t height, uint32_t rgba) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), rgba);
    return image;
}

// The room order stays empty here, which is the case DefaultRoomOrder covers.
Game MinimalGame() {
    Game g;
    g.game_id = 4242;
    Room room;
    room.name = "rm_only";
    g.rooms.push_back(room);
    return g;
}

Game FullGame() {
    Game g;
    g.debug = true;
    g.game_id = 777001;
    // Sixteen different bytes, 0xA0 to 0xAF, so a swapped or shifted byte shows up.
    for (size_t i = 0; i < g.guid.size(); ++i) g.guid[i] = static_cast<uint8_t>(0xA0 + i);
    g.seed = -123456;
    g.leading_fillers = 3;
    g.trailing_fillers = 1;

    Options& o = g.options;
    o.fullscreen = true;
    o.scale = 150;
    o.windowcolor = 0x102030;
    o.resolution = 4;
    o.quitkey = false;
    o.backimage = SolidImage(4, 2, 0xFF0000FFu);
    o.frontimage = SolidImage(3, 2, 0xFF00FF00u);
    o.loadimage = SolidImage(5, 3, 0xFFFF0000u);
    o.variableerrors = true;
    o.constants = {{"MAX_LIVES", "3"}, {"TITLE", "\"Velvet\""}};

    ExtPackage ext;
    ext.name = "Helpers";
    ext.folder = "helpers_ext";
    ext.seed = -99;
    ExtFile lib;
    lib.file_name = "helpers.dat";
    lib.kind = 4;
    lib.contents = {1, 2, 3, 4, 5, 250, 255};
    ExtFunction f1;
    f1.name = " ext_double ";
    f1.external_name = "";
    f1.id = 3;
    f1.argument_count = 1;
    lib.functions.push_back(f1);
    lib.constants.push_back({"EXT_K", "12"});
    ExtFile scripts;
    scripts.file_name = "helpers.zdr";
    scripts.kind = 2;
    // Lines end in a bare \r. The name after the first #define must match f2.external_name below;
    // the second one has an empty body.
    const std::string text = "header\r#define triple\rreturn argument0 * 3;\r#define none\r";
    scripts.contents.assign(text.begin(), text.end());
    ExtFunction f2;
    f2.name = "ext_triple";
    f2.external_name = "triple";
    f2.id = 4;
    f2.argument_count = 5;
    f2.argument_kinds[2] = 1;
    f2.result_kind = 0;
    scripts.functions.push_back(f2);
    ExtFile absent;
    absent.file_name = "system.so";
    absent.kind = 3;
    // The files are copied here, so their functions, constants and contents must be complete
    // before this line.
    ext.files = {lib, scripts, absent};
    g.extensions.push_back(ext);

    Sound s1;
    s1.name = "snd_click";
    s1.file_type = ".wav";
    s1.file_name = "click.wav";
    s1.data = std::vector<uint8_t> {'R', 'I', 'F', 'F', 0, 1, 2};
    s1.volume = 0.5;
    s1.pan = -0.25;
    s1.preload = false;
    // An absent slot still takes position 1, which keeps snd_old at index 2.
    Sound gap;
    gap.present = false;
    Sound s2;
    s2.name = "snd_old";
    s2.version = 440;
    s2.kind = 1;
    s2.file_type = ".mp3";
    s2.data = std::vector<uint8_t> {9, 8, 7};
    s2.preload = true;
    g.sounds = {s1, gap, s2};

    Sprite spr;
    spr.name = "spr_ball";
    spr.width = 4;
    spr.height = 3;
    spr.left = 1;
    spr.right = 2;
    spr.bottom = 2;
    spr.top = 0;
    spr.xorigin = 2;
    spr.yorigin = 1;
    Image frame0 = SolidImage(4, 3, 0);
    // Second pixel of the top row: red 0x33, green 0x22, blue 0x11, fully opaque.
    frame0.pixels[1] = 0xFF112233u;
    Image frame1 = SolidImage(4, 3, 0x01000000u);
    spr.frames = {frame0, frame1};
    Sprite spr2;
    spr2.name = "spr_block";
    spr2.width = 2;
    spr2.height = 2;
    spr2.transparent = false;
    spr2.frames = {SolidImage(2, 2, 0xFF808080u)};
    Sprite sprGap;
    sprGap.present = false;
    g.sprites = {spr, sprGap, spr2};

    Background bg;
    bg.name = "bg_sky";
    bg.width = 64;
    bg.height = 32;
    bg.preload = true;
    bg.image = SolidImage(64, 32, 0xFFFFCC99u);
    Background bgEmpty;
    bgEmpty.name = "bg_empty";
    g.backgrounds = {bg, bgEmpty};

    Path path;
    path.name = "pth_tri";
    path.kind = 0;
    path.closed = true;
    path.precision = 12;  // read as 8
    path.points = {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}};
    g.paths.push_back(path);

    Script sc;
    sc.name = "scr_add";
    sc.text = "return argument0 + argument1;";
    Script sc2;
    sc2.name = "scr_empty";
    g.scripts = {sc, sc2};

    Font font;
    font.name = "fnt_small";
    font.fontname = "Plain";
    font.size = 9;
    font.bold = true;
    font.first = 32;
    font.last = 127;
    // Sixteen cells of 6 by 8 per row. For 'A' (65) the offset is 33, so x = 198 % 96 = 6 and y =
    // 33 / 16 * 8 = 16. The last one, 127, starts at 90, 40 and just fits the 96 by 48 atlas.
    for (int c = 32; c <= 127; ++c) font.glyphs[static_cast<size_t>(c)] = {(c - 32) * 6 % 96, (c - 32) / 16 * 8, 6, 8, 7, 0};
    font.atlas_width = 96;
    font.atlas_height = 48;
    font.atlas.assign(96 * 48, 0);
    font.atlas[5] = 200;
    g.fonts.push_back(font);

    TimeLine tl;
    tl.name = "tl_intro";
    tl.moments = {{0, {Action::Code("x = 1;")}}, {30, {Action::Code("x = 2;"), Action::Code("y = 3;")}}};
    g.timelines.push_back(tl);

    Object parent;
    parent.name = "obj_parent";
    parent.events.push_back({3, 0, {Action::Code("speed += 1;")}});
    Object ball;
    ball.name = "obj_ball";
    ball.sprite = 0;
    ball.solid = true;
    ball.depth = -5;
    ball.persistent = true;
    // Position 0 in g.objects is obj_parent. The mask, 2, is spr_block, since the absent sprite
    // holds position 1.
    ball.parent = 0;
    ball.mask = 2;
    Action call;
    call.kind = 0;
    call.execution_kind = 1;
    call.function_name = "action_move";
    // The count must agree with the lengths of the two lists below.
    call.argument_count = 2;
    call.argument_kinds = {0, 2};
    call.argument_texts = {"3+4", "'hello'"};
    call.relative = true;
    call.may_be_relative = true;
    call.applies_to = -2;
    call.not_flag = true;
    call.question = true;
    ball.events.push_back({0, 0, {Action::Code("hp = 3;")}});
    ball.events.push_back({4, 0, {Action::Code("instance_destroy();")}});
    ball.events.push_back({9, 65, {call}});
    ball.events.push_back({10, 32, {Action::Code("jump();")}});
    Object old;
    old.name = "obj_old";
    old.version = 400;
    old.visible = false;
    old.events.push_back({8, 0, {Action::Code("draw_self();")}});
    g.objects = {parent, ball, old};

    Room r0;
    r0.name = "rm_first";
    r0.caption = "First";
    r0.width = 640;
    r0.height = 320;
    r0.speed = 60;
    r0.color = 0x203040;
    r0.code = "global.level = 1;";
    RoomBackground rb;
    rb.visible = true;
    rb.index = 0;
    rb.stretch = true;
    rb.hspeed = -2;
    r0.backgrounds = {rb, RoomBackground {}};
    r0.views_enabled = true;
    RoomView v;
    v.visible = true;
    v.wview = 320;
    v.hview = 240;
    v.object = 1;
    r0.views = {v};
    // Fields are x, y, object, id, code: an obj_ball with its own code, then an obj_parent without
    // any.
    r0.instances = {{32, 48, 1, 100001, "hp = 5;"}, {64, 48, 0, 100002, ""}};
    r0.tiles = {{0, 0, 0, 16, 0, 16, 16, 1000, 10000001}};
    Room rGap;
    rGap.present = false;
    Room r2;
    r2.name = "rm_second";
    r2.persistent = true;
    g.rooms = {r0, rGap, r2};
    // These equal the highest instance and tile ids used above; raise them when adding higher
    // ones.
    g.room_maxid = 100002;
    g.room_maxtileid = 10000001;

    DataFile df;
    df.name = "readme.txt";
    df.source_path = "C:\\src\\readme.txt";
    const std::string content = "hello";
    df.data.assign(content.begin(), content.end());
    df.export_kind = 1;
    DataFile kept;
    kept.name = "kept.bin";
    kept.export_kind = 0;
    kept.data = {0, 1, 2};
    g.datafiles = {df, kept};

    g.help.caption = "About";
    g.help.width = 320;
    g.help.text = "{\\rtf1 Hello}";
    g.init_code = {"global.score_bonus = 0;", ""};
    // rm_second comes first, then rm_first; position 1 is left out because that room is absent.
    g.room_order = {2, 0};
    return g;
}

}  // namespace qrb
