// Packages built byte by byte from the documented layouts, without the
// project's package writer: every record's field order, widths, versions
// and flags are checked against what the loader reads. The scrambling is
// rebuilt here from the documented permutation (only the four constants come
// from the shared header), so a drift of the reader's tables shows too.
#include "core/tests/PackageTestSupport.h"
#include "QrbWriter.h"

#include "core/Options.h"
#include "core/RunGlobals.h"
#include "core/Scramble.h"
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

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <zlib.h>

namespace {
using namespace tarvo;
using pkgtest::PackageTest;
using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// The documented permutation, written out from its description.

struct RefTables {
    // map1 scrambles a plain byte and map2 is its inverse, so map2[map1[x]] gives x back. The two
    // scramblers below go through map1; the tests compare map2 with what the reader's descrambling
    // yields.
    std::array<int32_t, 256> map1 {}, map2 {};
};

// Builds both tables for a seed: a multiplier a and a start value b are taken from the seed, a
// fixed number of neighbour swaps shuffles map1, and map2 is then filled by turning map1 round.
// Swapping whole entries keeps map1 a permutation, without which there would be no inverse to
// build.
RefTables RefSetKey(int32_t seed) {
    const int32_t M = scramble::kDivisor, A = scramble::kAddend, K = scramble::kModulus, N = scramble::kSwaps;
    int32_t a = seed % M + A;  // C++ % and / truncate towards zero, as documented
    // The remainder takes the sign of the seed, so for a negative seed a can end below zero. It is
    // then shifted up by 256, and b, the quotient, is treated the same way.
    if (a < 0) a += 256;
    int32_t b = seed / M;
    if (b < 0) b += 256;
    RefTables t;
    for (int i = 0; i < 256; ++i) t.map1[i] = t.map2[i] = i;
    for (int32_t i = 1; i <= N; ++i) {
        // The + 1 keeps index 0 out of the swaps, since j is at least 1 whenever the sum is not
        // negative. Byte 0 therefore stays 0, which the first test checks through map1[0].
        const int32_t j = ((a * i + b) % K) + 1;
        std::swap(t.map1[j], t.map1[j + 1]);
    }
    // Starts at 1 because entry 0 has not moved and already maps to itself. If map1[7] is 8, then
    // map2[8] becomes 7.
    for (int i = 1; i < 256; ++i) t.map2[t.map1[i]] = i;
    return t;
}

// Scrambles so that DECRYPT2 (MAP2[byte] - offset) restores `bytes`.
void Scramble2(Bytes& bytes, int32_t seed, size_t from) {
    // The offset is added before the table lookup because the reader undoes the steps in the
    // opposite order, table first and subtraction second. A 0 at offset 300 gives (0 + 300) & 0xFF
    // = 44 and is stored as map1[44]; the reader gets 44 from map2 and takes 44 off again. p
    // counts from the start of the vector, so the bytes must already stand at their final offsets.
    const RefTables t = RefSetKey(seed);
    for (size_t p = from; p < bytes.size(); ++p) bytes[p] = static_cast<uint8_t>(t.map1[(bytes[p] + p) & 0xFF]);
}
// Scrambles so that DECRYPT (MAP2[byte]) restores `bytes`.
void Scramble1(Bytes& bytes, int32_t seed, size_t from) {
    // No offset enters here, so the result does not depend on where a byte stands. That is why a
    // block can be scrambled first and placed in a larger record afterwards, as the script text
    // and the extension contents are.
    const RefTables t = RefSetKey(seed);
    for (size_t p = from; p < bytes.size(); ++p) bytes[p] = static_cast<uint8_t>(t.map1[bytes[p]]);
}

// ---------------------------------------------------------------------------
// Little-endian byte builder.

struct B {
    // The bytes written so far. Callers also push single bytes on it directly where a field is
    // narrower than an int32, and take it as the finished record.
    Bytes v;
    // Shifting an unsigned copy gives the low byte first on any host and works for negative
    // values: 702 is 0x2BE and becomes BE 02 00 00, while -1 becomes four bytes of FF.
    B& i32(int32_t x) {
        const uint32_t u = static_cast<uint32_t>(x);
        for (int k = 0; k < 4; ++k) v.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    B& real(double d) {
        // The bit pattern of the double is copied into an integer of the same width so that it can
        // be shifted out low byte first: 0.5 is 0x3FE0000000000000 and becomes six zero bytes,
        // then E0 3F.
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int k = 0; k < 8; ++k) v.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    // A text is its byte count as an int32, then the bytes with no terminator, so "Pack" takes 4 +
    // 4 bytes. The damage offsets in the tests below count on this, for example 4 + 8 for
    // "spr_ball".
    B& str(const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    B& raw(const Bytes& b) {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    // Unlike str, this puts no count in front; it serves the BMP signature, the script source and
    // the trailing text that the loader has to leave alone.
    B& raw(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // int32 size + one zlib stream made with zlib itself.
    B& zblock(const Bytes& data) {
        // n goes in as the room available, the most zlib can need for this input, and comes back
        // as the bytes really written. Without the resize, the size in front of the stream would
        // count the unused rest of the buffer as well.
        uLongf n = compressBound(static_cast<uLong>(data.size()));
        Bytes out(n);
        // EXPECT and not ASSERT, because an ASSERT leaves the function with a plain return, which
        // does not compile where a B& has to be returned.
        EXPECT_EQ(compress2(out.data(), &n, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
        out.resize(n);
        i32(static_cast<int32_t>(out.size()));
        return raw(out);
    }
    B& zblock(const std::string& s) { return zblock(Bytes(s.begin(), s.end())); }
    // The same framing as zblock but without compression. The extension contents use it, since the
    // files inside are already compressed one by one.
    B& block(const Bytes& data) {
        i32(static_cast<int32_t>(data.size()));
        return raw(data);
    }
};

// Gives pixel words the byte order of a stored bitmap, low byte first: 0xFF0000FF becomes FF 00 00
// FF, with the alpha in the last byte.
Bytes Words(std::initializer_list<uint32_t> words) {
    B b;
    for (uint32_t w : words) b.i32(static_cast<int32_t>(w));
    return b.v;
}

// A 1 x 1 24-bit BMP file with one pixel of blue, green, red.
Bytes Bmp1x1(uint8_t blue, uint8_t green, uint8_t red) {
    // The sizes have to agree with each other: 58 is the whole file, 14 bytes of file header, 40
    // of info header and 4 for the padded row, and 54 is where that row starts, 14 + 40.
    B b;
    b.raw(std::string("BM")).i32(58).i32(0).i32(54);                 // file header
    b.i32(40).i32(1).i32(1);                                         // info header: size, w, h
    // Planes and bits per pixel are 16-bit fields, for which B has no method, so their four bytes
    // are pushed one at a time: 1, then 24.
    b.v.push_back(1), b.v.push_back(0), b.v.push_back(24), b.v.push_back(0);  // planes, bits
    b.i32(0).i32(4).i32(2835).i32(2835).i32(0).i32(0);               // no compression, image size
    b.v.insert(b.v.end(), {blue, green, red, 0});                    // one row, padded to 4
    return b.v;
}

// ---------------------------------------------------------------------------
// Sections.

Bytes OptionsSection(bool showProgress, bool withLoadImage, int32_t version = 702) {
    // The two bar images are in the record only with showProgress, whereas the loading image has
    // its flag either way. The items behind them move accordingly, so a reader that skips or adds
    // one field gets wrong values all the way to the constants.
    B b;
    b.i32(version);
    b.i32(1);      // 2 fullscreen
    b.i32(0);      // 3 interpolate
    // This item and the next pin down how booleans are read: 7 must come back true and -1 false. A
    // reader that merely tested for nonzero would get the cursor item wrong.
    b.i32(7);      // 4 no border
    b.i32(-1);     // 5 show cursor: negative reads false
    b.i32(150);    // 6 scale
    b.i32(1);      // 7 sizeable
    b.i32(0);      // 8 stay on top
    b.i32(0x123456);  // 9 window colour
    b.i32(1);      // 10 change resolution
    b.i32(2);      // 11 colour depth
    b.i32(3);      // 12 resolution
    b.i32(4);      // 13 frequency
    b.i32(1);      // 14 no buttons
    b.i32(1);      // 15 sync
    b.i32(0);      // 16 screen key
    b.i32(1);      // 17 help key
    b.i32(0);      // 18 quit key
    b.i32(1);      // 19 save key
    b.i32(0);      // 20 screenshot key
    b.i32(0);      // 21 close esc
    b.i32(2);      // 22 priority
    b.i32(1);      // 23 freeze
    b.i32(showProgress ? 1 : 0);  // 24 show progress
    if (showProgress) {
        b.i32(0);  // 25 back image: absent
        b.i32(1).zblock(Bmp1x1(0, 0, 255));  // 26 front image: red
    }
    if (withLoadImage)
        b.i32(1).zblock(Bmp1x1(255, 0, 0));  // 27 loading image: blue
    else
        b.i32(0);
    b.i32(1);      // 28 load transparent
    b.i32(128);    // 29 load alpha
    b.i32(0);      // 30 scale progress
    b.i32(0);      // 31 display errors
    b.i32(1);      // 32 write errors
    b.i32(1);      // 33 abort errors
    b.i32(1);      // 34 variable errors
    // Name and value pairs follow the count and close the section. The count can therefore be
    // found 40 bytes from the end: 4 for itself, 9 for "MAXHP", 7 for "100", 9 for "TITLE" and 11
    // for the quoted text.
    b.i32(2);      // 35 constant count
    b.str("MAXHP").str("100").str("TITLE").str("\"Quest\"");
    return b.v;
}

// Action record: version 440 and its fields in order.
Bytes CodeAction(const std::string& code, int32_t version = 440) {
    // The code goes into the text of argument 1, while the action's own code text holds "stale". A
    // reader that mixed up the two would fail the checks on argument_texts[0]. Any version but 440
    // makes a record for the refusal tests, which pass 441.
    B b;
    b.i32(version).i32(1).i32(603).i32(7);  // library, action id, kind 7 (code)
    b.i32(1).i32(0).i32(1);                 // may be relative, question, applies to something
    b.i32(2);                               // execution kind: code
    b.str("fn_none").str("stale");          // function name, code text
    b.i32(1);                               // argument count
    b.i32(1).i32(1);                        // 1 argument kind: 1
    b.i32(-1).i32(1);                       // applies to self, relative
    b.i32(1).str(code);                     // 1 argument text
    b.i32(1);                               // not
    return b.v;
}

Bytes Event(std::initializer_list<Bytes> actions) {
    // The action records follow the count back to back. With no actions an event is just its 8
    // bytes of version and count, which is valid and is used for the second moment of the time
    // line.
    B b;
    b.i32(400).i32(static_cast<int32_t>(actions.size()));
    for (const Bytes& a : actions) b.raw(a);
    return b.v;
}

// One vector per section of the body, kept apart so that a test can damage or replace a single
// section before Body joins them.
struct Sections {
    Bytes extensions, sounds, sprites, backgrounds, paths, scripts, fonts, timelines, objects, rooms, datafiles,
        help, libcode, order;
    // This is the order of the sections in the body. The wrong-version test pairs it by index with
    // its list of progress texts, so the two must be changed together. The pointers lead into this
    // object: they last as long as it does, and writing through them changes the section.
    std::vector<Bytes*> all() {
        return {&extensions, &sounds, &sprites, &backgrounds, &paths, &scripts, &fonts,
                &timelines, &objects, &rooms, &datafiles, &help, &libcode, &order};
    }
};

// Stands in clear at the head of the extension contents and is also the key they are scrambled
// with, so the reader can work from the block alone.
constexpr int32_t kContentsSeed = 4711;

// Builds one small game whose sections refer to one another: the room's layer and tile use
// background 0, its instance is of object 1, and object 1 has object 0 as parent and collides with
// it. The expectations of the big test, the damage offsets and the writer comparison all rest on
// these values, so a change here has to be carried through to them.
Sections FullSections() {
    Sections s;
    {  // Extension section: one package of three files.
        B script;  // a text line, section a, section b, one line of code (no CR at the end)
        // The second marker has two spaces before b and one behind it, and the function with
        // external name "b" must still find its code. Section a has no lines of its own, so its
        // function must end up with an empty code text.
        script.raw(std::string("header line\r\n#define a\r\n#define  b \r\nreturn argument0 * 2;"));
        B contents;
        contents.i32(kContentsSeed);
        contents.zblock(std::string("library bytes"));  // file 0, kind 1
        // file 1 is kind 3: no block
        contents.zblock(script.v);                       // file 2, kind 2
        // Starting at 5 leaves the four seed bytes and the first byte of the next int32, the size
        // of file 0's block, in clear. The body leaves one clear byte in the same way.
        Scramble1(contents.v, kContentsSeed, 5);

        B b;
        b.i32(700).i32(1);                   // section version, one package
        b.i32(700).str("Pack").str("pkfolder").i32(3);
        // file 0: a library with one function and one constant
        b.i32(700).str("lib.so").i32(1).str("lib_init").str("lib_end");
        b.i32(1);
        // The name is padded with blanks, a tab and a line feed that the reader has to trim. The
        // external name is blank, so the name takes its place and both must read "lib_fn".
        b.i32(700).str(" \tlib_fn\n").str("  ").i32(12).i32(7).i32(5);  // blank external name, 5 arguments
        // Seventeen argument kinds are stored whatever the argument count says, here for 5
        // arguments and below for 1 and -1. The first kind is 1 on purpose of the check: with 5
        // arguments it must read back as 2.
        for (int k = 0; k < 17; ++k) b.i32(k == 0 ? 1 : 2);
        b.i32(0);                            // result kind 0 is kept as 2
        b.i32(1).i32(700).str("PACK_MAX").str("99");
        // file 1: not stored, one function record of a wrong version (stays empty)
        b.i32(700).str("outside.dat").i32(3).str("").str("").i32(1).i32(699).i32(0);
        // file 2: a script file with two functions
        b.i32(700).str("code.zdr").i32(2).str("").str("").i32(2);
        // With a single argument the stored kinds are kept, so the test expects 1 even for
        // argument 3, which this function does not have.
        b.i32(700).str("fa").str("a").i32(0).i32(8).i32(1);
        for (int k = 0; k < 17; ++k) b.i32(1);
        b.i32(1);
        // The external name "b" ties this function to the second section of the script file. Its
        // argument count is -1, yet the 17 kinds still follow and must be read past.
        b.i32(700).str("fb").str("b").i32(0).i32(9).i32(-1);
        for (int k = 0; k < 17; ++k) b.i32(2);
        b.i32(3);                            // result kind 3 is kept as 2
        b.i32(0);
        // The contents of the stored files come after all the file records, as one block for the
        // whole package.
        b.block(contents.v);
        s.extensions = b.v;
    }
    {  // Sounds: list version 400; a 440 entry, an empty slot, a 600 entry.
        B b;
        // The present flags of the three slots are 1, 0 and 2. An empty slot is nothing but its
        // flag and still takes up an index, so "snd_new" is sound 2; its flag of 2 must count as
        // present.
        b.i32(400).i32(3);
        // This version has the data right behind the file type, with no file name between them.
        // The checks expect an empty file name, effects 0 and volume 1.0 for it.
        b.i32(1).str("snd_old").i32(440).i32(0).str(".wav").zblock(std::string("RIFFdata")).i32(1).i32(77).i32(1);
        b.i32(0);
        b.i32(2).str("snd_new").i32(600).i32(1).str(".mp3").str("music.mp3").i32(0);  // no data
        // Effects, then volume and pan as doubles, then preload. Here 0 means no preload, while
        // the last field of the older entry above has the opposite sense.
        b.i32(3).real(0.5).real(-0.25).i32(0);
        s.sounds = b.v;
    }
    {  // Sprites: list 400, item 542, bitmap records 540.
        B b;
        b.i32(400).i32(1).i32(1).str("spr_ball");
        b.i32(542).i32(2).i32(1);          // width, height
        // The box comes in the order left, right, bottom, top. Its numbers do not fit a 2 x 1
        // sprite, so the test also shows that the box is taken as stored and not worked out from
        // the pixels.
        b.i32(11).i32(12).i32(13).i32(14);  // box left, right, bottom, top
        b.i32(1).i32(-1).i32(2);           // transparent, smooth (-1 false), preload (2 true)
        b.i32(2).i32(1);                   // bounding-box mode, precise
        b.i32(5).i32(-6);                  // origin
        b.i32(1);                          // one frame
        // The alpha is FF for the first pixel and 00 for the second, so the collision mask must be
        // set at x = 0 and clear at x = 1.
        Bytes px = Words({0xFF0000FFu, 0x00FF0000u});
        px.push_back(0xEE);  // bytes behind the pixel words are not read
        b.i32(540).i32(1).i32(2).i32(1).zblock(px);
        s.sprites = b.v;
    }
    {  // Backgrounds: list 400, item 543.
        B b;
        b.i32(400).i32(2);
        // The item states 64 x 32 although its bitmap is 1 x 1. The stretched room layer is scaled
        // by the item's size, giving 320 / 64 = 5 and 240 / 32 = 7.5.
        b.i32(1).str("bg_sky").i32(543).i32(64).i32(32).i32(0).i32(1).i32(0).i32(1);
        b.i32(540).i32(1).i32(1).i32(1).zblock(Words({0x80112233u}));
        b.i32(1).str("bg_none").i32(543).i32(10).i32(20).i32(1).i32(0).i32(1).i32(0);  // image absent
        s.backgrounds = b.v;
    }
    {  // Paths: list 420, item 530.
        B b;
        b.i32(420).i32(1).i32(1).str("pth");
        b.i32(530).i32(1).i32(0).i32(3).i32(3);  // kind, closed, precision, 3 points
        // Three numbers to a point, x, y and speed: (0, 0, 100), (100, 0, 50) and (100, 100, 100).
        // Only the middle point has a speed of its own, and it is the one the test looks at.
        b.real(0).real(0).real(100).real(100).real(0).real(50).real(100).real(100).real(100);
        s.paths = b.v;
    }
    {  // Scripts: list 400, item 400, text block scrambled under the script seed.
        B text;
        // The block holds a counted text, and scrambling from 0 covers the count too. Scrambling
        // comes before compression, so a reader has to inflate first and descramble second.
        text.str("return argument0 + 1;");
        Scramble1(text.v, scramble::kScriptSeed, 0);
        B b;
        b.i32(400).i32(2).i32(0).i32(1).str("scr_inc").i32(400).zblock(text.v);
        s.scripts = b.v;
    }
    {  // Fonts: list 540, item 540.
        B b;
        b.i32(540).i32(1).i32(1).str("fnt_main");
        b.i32(540).str("Plain").i32(12).i32(1).i32(0).i32(32).i32(127);
        // The value c * 10 + k tells both the glyph and the field it belongs to: glyph 65 has x
        // 650 and width 652, and 2555 is the offset of glyph 255.
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 6; ++k) b.i32(c * 10 + k);  // x, y, width, height, shift, offset
        // An atlas of 3 x 2 needs 6 bytes and the block holds 7; the last one must not reach the
        // font.
        b.i32(3).i32(2).zblock(Bytes {1, 2, 3, 4, 5, 6, 7});
        s.fonts = b.v;
    }
    {  // Time lines: list 500, item 500, events 400.
        B b;
        b.i32(500).i32(1).i32(1).str("tl_main");
        // A moment is its step number followed by its event. The second moment has no actions but
        // must still be kept, so two steps and two events are expected.
        b.i32(500).i32(2).i32(5).raw(Event({CodeAction("x = 1;")})).i32(20).raw(Event({}));
        s.timelines = b.v;
    }
    {  // Objects: list 400; an item of version 430 (last type 10) and one of 400 (types 0 to 8).
        B b;
        b.i32(400).i32(2);
        b.i32(1).str("obj_wall").i32(430);
        b.i32(0).i32(1).i32(0).i32(-5).i32(1).i32(-1).i32(0);  // sprite, solid, visible, depth, persistent, parent, mask
        // This version states its last event type, so the types 0 to 10 follow. Each type is a run
        // of event number and event pairs closed by -1, and a type with no events is the -1 alone.
        b.i32(10);
        b.i32(0).raw(Event({CodeAction("hp = 3;")})).i32(-1);  // type 0 create
        for (int t = 1; t < 10; ++t) b.i32(-1);
        // Number 3 is the only one stored for this type. Asking for number 2 must give a null
        // event, although the list has grown past it.
        b.i32(3).raw(Event({CodeAction("y += 1;"), CodeAction("y -= 1;")})).i32(-1);  // type 10, number 3
        b.i32(1).str("obj_ball").i32(400);
        b.i32(-1).i32(0).i32(1).i32(0).i32(0).i32(0).i32(-1);
        // This version has no last type in the record: nine lists follow directly, for types 0 to
        // 8. A reader that looked for the type count here would take the first -1 for it.
        for (int t = 0; t <= 8; ++t) {
            if (t == 4) b.i32(0).raw(Event({CodeAction("hit = 1;")}));  // collision with object 0
            b.i32(-1);
        }
        s.objects = b.v;
    }
    {  // Rooms: list 420, item 541, then the two counters.
        B b;
        b.i32(420).i32(1).i32(1).str("rm_start").i32(541);
        b.str("Hello").i32(320).i32(240).i32(60).i32(1).i32(255).i32(0).str("a = 1;");
        b.i32(1);  // one background layer
        // In order: visible, foreground, background index, x, y, the two tiling flags, the two
        // speeds and stretch. The count in front is 1, so the other layers of the room must keep
        // their defaults.
        b.i32(1).i32(0).i32(0).i32(3).i32(4).i32(0).i32(1).i32(2).i32(-1).i32(1);
        b.i32(1).i32(1);  // views enabled, one view
        b.i32(1);
        // The thirteen numbers run from 10 to 130, so no two fields of the view share a value and
        // a swapped pair shows: the third, wview, must be 30 and the last, object, 130.
        for (int k = 1; k <= 13; ++k) b.i32(k * 10);
        b.i32(1).i32(10).i32(20).i32(1).i32(100001).str("b = 2;");                         // one instance
        b.i32(1).i32(1).i32(2).i32(0).i32(3).i32(4).i32(5).i32(6).i32(1000).i32(10000005);  // one tile
        // The two counters stand once behind the whole room list, not in each room. They repeat
        // the instance id and the tile id used just above.
        b.i32(100001).i32(10000005);
        s.rooms = b.v;
    }
    {  // Included files: list 620, items 620, no flag or name per slot.
        B b;
        b.i32(620).i32(2);
        // After the name and source path come the present flag, the size and the stored flag; a
        // compressed block follows only when the stored flag is set.
        b.i32(620).str("a.txt").str("C:\\src\\a.txt").i32(1).i32(3).i32(1).zblock(std::string("abc"));
        // The same tail closes each item, with or without a block: export kind, export folder,
        // then overwrite, free after export and remove at end.
        b.i32(0).str("").i32(0).i32(1).i32(0);
        b.i32(620).str("b.bin").str("").i32(1).i32(0).i32(0);  // present, not stored: no block
        b.i32(3).str("out").i32(1).i32(0).i32(1);
        s.datafiles = b.v;
    }
    {  // Game information: version 600.
        B b;
        b.i32(600).i32(99).i32(1).str("About").i32(10).i32(20).i32(300).i32(200);
        // Border, sizeable, on top and modal, of which just the third is set, so a shift by one
        // field would show in the checks. The text behind them ends up in a file.
        b.i32(0).i32(0).i32(1).i32(0).zblock(std::string("{\\rtf1 hello}"));
        s.help = b.v;
    }
    // The chain runs on a temporary B that lasts until the end of the statement, so v is copied
    // out in time; keeping the reference that the chain returns would not work.
    s.libcode = B().i32(500).i32(2).str("lib_a();").str("lib_b();").v;
    s.order = B().i32(700).i32(1).i32(0).v;
    return s;
}

// Body: L, T, fillers, seed, fillers, one unused int32, game id, GUID, sections;
// everything from the second byte of the unused int32 on is scrambled.
Bytes Body(Sections s, int32_t L, int32_t T, int32_t seed) {
    // Joins the sections into the block that the package compresses. L sets where the seed lies,
    // and L and T together set where scrambling starts: with L = 2 and T = 1 the seed is at 8 + 2
    // * 4 = 16 and p is 24, so bytes 0 to 24 stay in clear. Sections is taken by value, and all()
    // points into that copy.
    B b;
    b.i32(L).i32(T);
    for (int32_t k = 0; k < L; ++k) b.i32(0x11111111);
    b.i32(seed);
    for (int32_t k = 0; k < T; ++k) b.i32(0x22222222);
    const size_t p = b.v.size();
    b.i32(0x7F7F7F7F);
    b.i32(4242);
    // Sixteen different bytes, A0 to AF, so that a GUID read one byte too early or too late cannot
    // pass.
    for (int k = 0; k < 16; ++k) b.v.push_back(static_cast<uint8_t>(0xA0 + k));
    for (Bytes* sec : s.all()) b.raw(*sec);
    b.raw(std::string("trailing bytes are not read"));
    // This has to be the last step, since Scramble2 works with the final offset of each byte.
    // Anything added afterwards would be in clear and would come out of the reader altered.
    Scramble2(b.v, seed, p + 1);
    return b.v;
}

Bytes Package(const Bytes& body, const Bytes& options, int32_t magic = 1234321, int32_t version = 700) {
    // The loader has to read past a text and one compressed block before it gets to the body,
    // which is the second block. Magic and version are parameters so that the refusal test can
    // spoil them one at a time.
    B b;
    b.i32(magic).i32(version).i32(2);  // debug flag 2 reads true
    b.raw(options);
    b.str("ignored text");
    b.zblock(std::string("discarded block"));
    b.zblock(body);
    b.raw(std::string("behind the body"));
    return b.v;
}

// ---------------------------------------------------------------------------

TEST(HandBuiltScramble, TablesFollowTheDocumentedPermutation) {
    for (int32_t seed : {0, 1, 119, 120, 4711, 39187, 123456789, INT32_MAX}) {
        SCOPED_TRACE(seed);
        const RefTables ref = RefSetKey(seed);
        CSTREAM s;
        // Each byte value is written once, at the position equal to the value, so after
        // descrambling position i holds the reader's map2[i]. Writing one byte from the address of
        // an int takes its low byte on a little-endian host.
        for (int i = 0; i < 256; ++i) s.WriteBytes(&i, 1);
        // The last 0 does not mean an empty range: all 256 bytes are expected to change, so a
        // count of 0 runs to the end of the stream.
        s.DECRYPT(seed, 0, 0);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(s.Memory()[i], ref.map2[i]) << i;
        EXPECT_EQ(ref.map1[0], 0);
    }
}

TEST(HandBuiltScramble, Decrypt2SubtractsTheStreamOffset) {
    // Bytes 0..255 at offsets 300.. : each becomes MAP2[b] - (p mod 256).
    const int32_t seed = 99;
    const RefTables ref = RefSetKey(seed);
    CSTREAM s;
    // The 300 leading zeros move the range past offset 256, so that the subtraction has to wrap.
    // They must also still be 0 afterwards, which shows that nothing in front of the range is
    // touched.
    s.WriteBytes(Bytes(300, 0).data(), 300);
    for (int i = 0; i < 256; ++i) s.WriteBytes(&i, 1);
    s.DECRYPT2(seed, 300, 256);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(s.Memory()[i], 0) << "outside the range";
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(s.Memory()[300 + i], static_cast<uint8_t>(ref.map2[i] - ((300 + i) % 256))) << i;
    // One case with its number: 300 mod 256 is 44 and map2[0] is 0, so the byte must be 0 - 44,
    // which wraps to 212.
    EXPECT_EQ(s.Memory()[300], static_cast<uint8_t>(ref.map2[0] - 44));
}

class HandBuiltPackage : public PackageTest {};

// Loads the full package once and compares the globals and lists with the values put in by
// OptionsSection and FullSections; read it side by side with those two. Sizes and pointers are
// checked with ASSERT before anything behind them is used, since going on after a failed check
// would reach into an empty list.
TEST_F(HandBuiltPackage, EverySectionReadsAsItsLayoutSays) {
    const Bytes pkg = Package(Body(FullSections(), 2, 1, 31337), OptionsSection(true, true));
    ASSERT_TRUE(LoadBytes(pkg)) << ::testing::PrintToString(Errors());

    // Header and body.
    EXPECT_TRUE(DEBUGMODE);
    EXPECT_EQ(GAME_ID, 4242);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(GAME_GUID[static_cast<size_t>(k)], 0xA0 + k);

    // Options, items 2 to 36 in order.
    EXPECT_TRUE(OPTION_FULLSCREEN);
    EXPECT_FALSE(OPTION_INTERPOLATE);
    EXPECT_TRUE(OPTION_NOBORDER);
    EXPECT_FALSE(OPTION_SHOWCURSOR);
    EXPECT_EQ(OPTION_SCALE, 150);
    EXPECT_TRUE(OPTION_SIZEABLE);
    EXPECT_FALSE(OPTION_STAYONTOP);
    EXPECT_EQ(OPTION_WINDOWCOLOR, 0x123456);
    EXPECT_TRUE(OPTION_CHANGERESOLUTION);
    EXPECT_EQ(OPTION_COLORDEPTH, 2);
    EXPECT_EQ(OPTION_RESOLUTION, 3);
    EXPECT_EQ(OPTION_FREQUENCY, 4);
    EXPECT_TRUE(OPTION_NOBUTTONS);
    EXPECT_TRUE(OPTION_SYNC);
    EXPECT_FALSE(OPTION_SCREENKEY);
    EXPECT_TRUE(OPTION_HELPKEY);
    EXPECT_FALSE(OPTION_QUITKEY);
    EXPECT_TRUE(OPTION_SAVEKEY);
    EXPECT_FALSE(OPTION_SCREENSHOTKEY);
    EXPECT_FALSE(OPTION_CLOSEESC);
    EXPECT_EQ(OPTION_PRIORITY, 2);
    EXPECT_TRUE(OPTION_FREEZE);
    EXPECT_TRUE(OPTION_SHOWPROGRESS);
    EXPECT_TRUE(OPTION_LOADTRANSPARENT);
    EXPECT_EQ(OPTION_LOADALPHA, 128);
    EXPECT_FALSE(OPTION_SCALEPROGRESS);
    EXPECT_FALSE(OPTION_DISPLAYERRORS);
    EXPECT_TRUE(OPTION_WRITEERRORS);
    EXPECT_TRUE(OPTION_ABORTERRORS);
    EXPECT_TRUE(OPTION_VARIABLEERRORS);
    EXPECT_EQ(OPTION_CONST_NUMB, 2);
    EXPECT_EQ(OPTION_CONST_NAME, (std::vector<std::string> {"MAXHP", "TITLE"}));
    EXPECT_EQ(OPTION_CONST_VAL, (std::vector<std::string> {"100", "\"Quest\""}));
    // The loading screen took the two images that were present.
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_CREATESDLSURFACEFROMBITMAP").size(), 2u);
    // The back image was written as absent. That is logged but does not stop the load, and no
    // other error may be in the log.
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Could not Load Image : option_backimage | Option_Load"}));

    // Extension packages.
    ASSERT_EQ(EXTENSION_NUMBER, 1);
    const CEXTENSIONPACKAGE& pk = *EXTENSION_ITEMS[0];
    EXPECT_EQ(pk.name, "Pack");
    EXPECT_EQ(pk.folder, "pkfolder");
    ASSERT_EQ(pk.includes.size(), 3u);
    const CEXTENSIONFILE& lib = *pk.includes[0];
    EXPECT_EQ(lib.file_name, "lib.so");
    EXPECT_EQ(lib.kind, 1);
    EXPECT_EQ(lib.init_function, "lib_init");
    EXPECT_EQ(lib.final_function, "lib_end");
    ASSERT_EQ(lib.functions.size(), 1u);
    const CEXTENSIONFUNCTION& fn = *lib.functions[0];
    EXPECT_EQ(fn.name, "lib_fn");
    EXPECT_EQ(fn.external_name, "lib_fn");
    EXPECT_EQ(fn.convention, 12);
    EXPECT_EQ(fn.id, 7);
    EXPECT_EQ(fn.argument_count, 5);
    EXPECT_EQ(fn.GETARGTYPE(0), 2) << "more than four arguments: every kind real";
    EXPECT_EQ(fn.result_kind, 2);
    ASSERT_EQ(lib.constants.size(), 1u);
    EXPECT_EQ(lib.constants[0]->name, "PACK_MAX");
    EXPECT_EQ(lib.constants[0]->value, "99");
    // The load itself writes the library to the temporary directory, under the package's folder
    // name. Matching contents show that the block was found, descrambled and inflated.
    EXPECT_EQ(pkgtest::ReadFile(FILE_TEMPDIR() + "/pkfolder/lib.so"), "library bytes");
    const CEXTENSIONFILE& outside = *pk.includes[1];
    EXPECT_EQ(outside.kind, 3);
    ASSERT_EQ(outside.functions.size(), 1u);
    EXPECT_EQ(outside.functions[0]->name, "") << "a record of another version stays empty";
    // A record of a wrong version ends after its version number, so -1 is the value of a function
    // that was never filled.
    EXPECT_EQ(outside.functions[0]->argument_count, -1);
    const CEXTENSIONFILE& code = *pk.includes[2];
    ASSERT_EQ(code.functions.size(), 2u);
    EXPECT_EQ(code.functions[0]->external_name, "a");
    EXPECT_EQ(code.functions[0]->code_text, "");
    EXPECT_EQ(code.functions[0]->GETARGTYPE(3), 1);
    EXPECT_EQ(code.functions[0]->result_kind, 1);
    EXPECT_EQ(code.functions[1]->code_text, "return argument0 * 2;");
    EXPECT_EQ(code.functions[1]->result_kind, 2);

    // Sounds.
    ASSERT_EQ(SOUND_NUMBER(), 3);
    const CSOUND* old = SOUND_DATA(0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(SOUND_NAME(0), "snd_old");
    EXPECT_EQ(old->kind, 0);
    EXPECT_EQ(old->file_type, ".wav");
    EXPECT_EQ(old->file_name, "");
    ASSERT_NE(old->data, nullptr);
    EXPECT_EQ(std::string(old->data->Bytes().begin(), old->data->Bytes().end()), "RIFFdata");
    EXPECT_FALSE(old->preload) << "version 440 stores the negation of preload";
    EXPECT_EQ(old->effects, 0);
    EXPECT_EQ(old->volume, 1.0);
    EXPECT_FALSE(SOUND_EXISTS(1));
    const CSOUND* nw = SOUND_DATA(2);
    ASSERT_NE(nw, nullptr);
    EXPECT_EQ(nw->kind, 1);
    EXPECT_EQ(nw->file_type, ".mp3");
    EXPECT_EQ(nw->file_name, "music.mp3");
    EXPECT_EQ(nw->data, nullptr);
    EXPECT_EQ(nw->effects, 3);
    EXPECT_EQ(nw->volume, 0.5);
    EXPECT_EQ(nw->pan, -0.25);
    EXPECT_FALSE(nw->preload);

    // Sprites.
    ASSERT_EQ(SPRITE_LIST.NUMBER, 1);
    const CSPRITE* spr = SPRITE_DATA(0);
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(SPRITE_NAME(0), "spr_ball");
    EXPECT_EQ(spr->width, 2);
    EXPECT_EQ(spr->height, 1);
    EXPECT_EQ(spr->bbox.left, 11);
    EXPECT_EQ(spr->bbox.right, 12);
    EXPECT_EQ(spr->bbox.bottom, 13);
    EXPECT_EQ(spr->bbox.top, 14);
    EXPECT_TRUE(spr->transparent);
    EXPECT_FALSE(spr->smooth);
    EXPECT_TRUE(spr->preload);
    EXPECT_EQ(spr->bbox_mode, 2);
    EXPECT_TRUE(spr->precise);
    EXPECT_EQ(spr->xorigin, 5);
    EXPECT_EQ(spr->yorigin, -6);
    ASSERT_EQ(spr->frame_count, 1);
    ASSERT_EQ(spr->frames[0]->pixels, (std::vector<uint32_t> {0xFF0000FFu, 0x00FF0000u}));
    ASSERT_TRUE(spr->mask_present);
    // The mask is indexed by frame, then x, then y; these two checks are the left and the right
    // pixel of the only row.
    EXPECT_TRUE(spr->masks[0][0][0]);
    EXPECT_FALSE(spr->masks[0][1][0]);

    // Backgrounds.
    ASSERT_EQ(BACKGROUND_LIST.NUMBER, 2);
    const CBACKGROUND* sky = BACKGROUND_DATA(0);
    EXPECT_EQ(sky->width, 64);
    EXPECT_EQ(sky->height, 32);
    EXPECT_FALSE(sky->transparent);
    EXPECT_TRUE(sky->smooth);
    EXPECT_FALSE(sky->preload);
    ASSERT_NE(sky->bitmap, nullptr);
    EXPECT_EQ(sky->bitmap->pixels, (std::vector<uint32_t> {0x80112233u}));
    const CBACKGROUND* none = BACKGROUND_DATA(1);
    EXPECT_EQ(none->width, 10);
    EXPECT_EQ(none->height, 20);
    EXPECT_TRUE(none->transparent);
    EXPECT_TRUE(none->preload);
    EXPECT_EQ(none->bitmap, nullptr);

    // Paths.
    const CPATH* pth = PATH_DATA(0);
    ASSERT_NE(pth, nullptr);
    EXPECT_EQ(pth->kind, 1);
    EXPECT_FALSE(pth->closed);
    EXPECT_EQ(pth->precision, 3);
    ASSERT_EQ(pth->points.size(), 3u);
    EXPECT_EQ(pth->points[1].x, 100);
    EXPECT_EQ(pth->points[1].y, 0);
    EXPECT_EQ(pth->points[1].speed, 50);

    // Scripts.
    EXPECT_EQ(SCRIPT_LIST.NUMBER, 2);
    EXPECT_FALSE(SCRIPT_EXISTS(0));
    ASSERT_TRUE(SCRIPT_EXISTS(1));
    EXPECT_EQ(SCRIPT_FIND("scr_inc"), 1);
    EXPECT_EQ(SCRIPT_DATA(1)->GETTEXT(), "return argument0 + 1;");
    // The text is fetched twice because the first call must leave the script in a state from which
    // the same text comes out again.
    EXPECT_EQ(SCRIPT_DATA(1)->GETTEXT(), "return argument0 + 1;");

    // Fonts.
    const CFONT* fnt = FONT_DATA(0);
    ASSERT_NE(fnt, nullptr);
    EXPECT_EQ(fnt->name, "Plain");
    EXPECT_EQ(fnt->size, 12);
    EXPECT_TRUE(fnt->bold);
    EXPECT_FALSE(fnt->italic);
    EXPECT_EQ(fnt->first, 32);
    EXPECT_EQ(fnt->last, 127);
    EXPECT_EQ(fnt->glyph_x[65], 650);
    EXPECT_EQ(fnt->glyph_y[65], 651);
    EXPECT_EQ(fnt->glyph_w[65], 652);
    EXPECT_EQ(fnt->glyph_h[65], 653);
    EXPECT_EQ(fnt->shift[65], 654);
    EXPECT_EQ(fnt->offset[255], 2555);
    EXPECT_EQ(fnt->atlas_width, 3);
    EXPECT_EQ(fnt->atlas_height, 2);
    EXPECT_EQ(fnt->atlas, (std::vector<uint8_t> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fnt->sprite, -1);

    // Time lines and their actions.
    const CTIMELINE* tl = TIMELINE_DATA(0);
    ASSERT_NE(tl, nullptr);
    ASSERT_EQ(tl->steps, (std::vector<int32_t> {5, 20}));
    ASSERT_EQ(tl->events[0]->actions.size(), 1u);
    EXPECT_EQ(tl->events[1]->actions.size(), 0u);
    const CACTION& act = *tl->events[0]->actions[0];
    EXPECT_EQ(act.library_id, 1);
    EXPECT_EQ(act.action_id, 603);
    EXPECT_EQ(act.kind, 7);
    EXPECT_TRUE(act.may_be_relative);
    EXPECT_FALSE(act.question);
    EXPECT_TRUE(act.applies_something);
    EXPECT_EQ(act.execution_kind, 2);
    EXPECT_EQ(act.function_name, "fn_none");
    EXPECT_EQ(act.code_text, "stale");
    EXPECT_EQ(act.argument_count, 1);
    EXPECT_EQ(act.argument_kinds[0], 1);
    EXPECT_EQ(act.applies_to, -1);
    EXPECT_TRUE(act.relative);
    EXPECT_EQ(act.argument_texts[0], "x = 1;");
    EXPECT_TRUE(act.not_flag);

    // Objects: version 430 with types up to 10, version 400 with types up to 8.
    ASSERT_EQ(OBJECT_NUMBER(), 2);
    const COBJECT* wall = OBJECT_DATA(0);
    EXPECT_EQ(wall->sprite, 0);
    EXPECT_TRUE(wall->solid);
    EXPECT_FALSE(wall->visible);
    EXPECT_EQ(wall->depth, -5);
    EXPECT_TRUE(wall->persistent);
    EXPECT_EQ(wall->parent, -1);
    EXPECT_EQ(wall->mask, 0);
    ASSERT_NE(wall->GETEVENTDIRECT(0, 0), nullptr);
    EXPECT_EQ(wall->GETEVENTDIRECT(0, 0)->actions[0]->argument_texts[0], "hp = 3;");
    ASSERT_NE(wall->GETEVENTDIRECT(10, 3), nullptr);
    EXPECT_EQ(wall->GETEVENTDIRECT(10, 3)->actions.size(), 2u);
    EXPECT_EQ(wall->GETEVENTDIRECT(10, 2), nullptr) << "slots grown for number 3 hold empty events";
    const COBJECT* ball = OBJECT_DATA(1);
    EXPECT_EQ(ball->sprite, -1);
    EXPECT_FALSE(ball->solid);
    EXPECT_TRUE(ball->visible);
    EXPECT_EQ(ball->parent, 0);
    ASSERT_NE(ball->GETEVENTDIRECT(4, 0), nullptr);
    EXPECT_EQ(ball->GETEVENTDIRECT(4, 0)->actions[0]->argument_texts[0], "hit = 1;");

    // Rooms and the two counters.
    ASSERT_EQ(ROOM_NUMBER(), 1);
    const CROOM* rm = ROOM_DATA(0);
    EXPECT_EQ(rm->caption, "Hello");
    EXPECT_EQ(rm->width, 320);
    EXPECT_EQ(rm->height, 240);
    EXPECT_EQ(rm->speed, 60);
    EXPECT_TRUE(rm->persistent);
    EXPECT_EQ(rm->color, 255);
    EXPECT_FALSE(rm->show_color);
    EXPECT_EQ(rm->creation_code, "a = 1;");
    const CBACK& bk = rm->backgrounds[0];
    EXPECT_TRUE(bk.visible);
    EXPECT_FALSE(bk.foreground);
    EXPECT_EQ(bk.index, 0);
    EXPECT_EQ(bk.x, 3);
    EXPECT_EQ(bk.y, 4);
    EXPECT_FALSE(bk.htiled);
    EXPECT_TRUE(bk.vtiled);
    EXPECT_EQ(bk.hspeed, 2);
    EXPECT_EQ(bk.vspeed, -1);
    EXPECT_EQ(bk.xscale, 5.0) << "stretched: 320 / 64";
    EXPECT_EQ(bk.yscale, 7.5) << "stretched: 240 / 32";
    EXPECT_EQ(rm->backgrounds[1].index, -1) << "layers not in the record keep their defaults";
    EXPECT_TRUE(rm->views_enabled);
    const CVIEW& vw = rm->views[0];
    EXPECT_TRUE(vw.visible);
    EXPECT_EQ(vw.xview, 10);
    EXPECT_EQ(vw.yview, 20);
    EXPECT_EQ(vw.wview, 30);
    EXPECT_EQ(vw.hview, 40);
    EXPECT_EQ(vw.xport, 50);
    EXPECT_EQ(vw.yport, 60);
    EXPECT_EQ(vw.wport, 70);
    EXPECT_EQ(vw.hport, 80);
    EXPECT_EQ(vw.hborder, 90);
    EXPECT_EQ(vw.vborder, 100);
    EXPECT_EQ(vw.hspeed, 110);
    EXPECT_EQ(vw.vspeed, 120);
    EXPECT_EQ(vw.object, 130);
    EXPECT_EQ(rm->views[1].wview, 640);
    ASSERT_EQ(rm->INSTANCECOUNT(), 1);
    const CINSTANCE& placed = *rm->GETINSTANCE(0);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 20);
    EXPECT_EQ(placed.object_index, 1);
    EXPECT_EQ(placed.id, 100001);
    EXPECT_EQ(placed.creation_code, "b = 2;");
    ASSERT_EQ(rm->tiles.size(), 1u);
    const RTILE& tile = rm->tiles[0];
    EXPECT_EQ(tile.x, 1);
    EXPECT_EQ(tile.y, 2);
    EXPECT_EQ(tile.background, 0);
    EXPECT_EQ(tile.left, 3);
    EXPECT_EQ(tile.top, 4);
    EXPECT_EQ(tile.width, 5);
    EXPECT_EQ(tile.height, 6);
    EXPECT_EQ(tile.depth, 1000);
    EXPECT_EQ(tile.id, 10000005);
    EXPECT_EQ(tile.xscale, 1);
    EXPECT_TRUE(tile.visible);
    EXPECT_EQ(ROOM_MAXID, 100001);
    EXPECT_EQ(ROOM_MAXTILEID, 10000005);

    // Included files.
    ASSERT_EQ(DATAFILE_NUMBER(), 2);
    const CDATAFILE* a = DATAFILE_DATA(0);
    EXPECT_EQ(a->name, "a.txt");
    EXPECT_EQ(a->source_path, "C:\\src\\a.txt");
    EXPECT_TRUE(a->present);
    EXPECT_EQ(a->size, 3);
    EXPECT_TRUE(a->stored);
    EXPECT_EQ(std::string(a->data.Bytes().begin(), a->data.Bytes().end()), "abc");
    EXPECT_EQ(a->export_kind, 0);
    EXPECT_FALSE(a->overwrite);
    EXPECT_TRUE(a->free_after_export);
    EXPECT_FALSE(a->remove_at_end);
    const CDATAFILE* bin = DATAFILE_DATA(1);
    EXPECT_TRUE(bin->present);
    EXPECT_FALSE(bin->stored);
    EXPECT_EQ(bin->data.Size(), 0u);
    EXPECT_EQ(bin->export_kind, 3);
    EXPECT_EQ(bin->export_folder, "out");
    EXPECT_TRUE(bin->overwrite);
    EXPECT_FALSE(bin->free_after_export);
    EXPECT_TRUE(bin->remove_at_end);

    // Game information.
    EXPECT_TRUE(HELPOPT_MIMIC);
    EXPECT_EQ(HELPOPT_CAPTION, "About");
    EXPECT_EQ(HELPOPT_LEFT, 10);
    EXPECT_EQ(HELPOPT_TOP, 20);
    EXPECT_EQ(HELPOPT_WIDTH, 300);
    EXPECT_EQ(HELPOPT_HEIGHT, 200);
    EXPECT_FALSE(HELPOPT_BORDER);
    EXPECT_FALSE(HELPOPT_SIZEABLE);
    EXPECT_TRUE(HELPOPT_ONTOP);
    EXPECT_FALSE(HELPOPT_MODAL);
    // The help text is not compared in memory but as the file the loader has written, byte for
    // byte as it was before compression.
    EXPECT_EQ(pkgtest::ReadFile(FILE_TEMPDIR() + "/Help.rtf"), "{\\rtf1 hello}");

    // Library initialisation code and room order.
    EXPECT_EQ(LIBNUMB, 2);
    EXPECT_EQ(LIBCODE, (std::vector<std::string> {"lib_a();", "lib_b();"}));
    EXPECT_EQ(ROOMNUMB, 1);
    EXPECT_EQ(ROOM_FIRST(), 0);
}

TEST_F(HandBuiltPackage, LoaderStatusLinesFollowTheSteps) {
    const Bytes pkg = Package(Body(FullSections(), 0, 0, 9), OptionsSection(false, true));
    ASSERT_TRUE(LoadBytes(pkg));
    std::vector<std::string> status;
    // Keeps the lines of this one source and joins level and message, so the comparison below also
    // checks their levels and their order. Lines from other sources may lie in between.
    for (const auto& l : Lines())
        if (l.source == "Tarvo70.LoadGameData") status.push_back(l.level + " " + l.message);
    // The size reported is that of the whole package, with the bytes behind the body included,
    // although these are not read.
    EXPECT_EQ(status, (std::vector<std::string> {"S Reading data",
                                                 "S Ready to load the actual game data! size=" +
                                                     std::to_string(pkg.size()),
                                                 // The package ends with "behind the body",
                                                 // which is neither read nor mentioned.
                                                 "S Creating str2", "S copy from memstr", "S about to LoadActualGame",
                                                 "S about to free stream", "S Finished"}));
    // Without a progress bar the two bar images are not looked for, and the loading image is
    // there, so not even a missing image may be logged.
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(HandBuiltPackage, DataThatEndsEarlyIsAReadErrorOfTheLoader) {
    const Bytes full = Package(Body(FullSections(), 1, 1, 9), OptionsSection(true, true));
    const Bytes body = Body(FullSections(), 1, 1, 9);
    // Cut inside the header, the options, the skipped items and the body
    // block; then a body whose sections end early (a whole, valid zlib block).
    std::vector<Bytes> packages;
    // The cuts fall in different places: 2 is inside the magic number, 10 inside the debug flag at
    // bytes 8 to 11, and 60 inside the options, which start at 12. With 40 bytes gone from the
    // end, 15 of them are the trailing text and 25 belong to the body block.
    for (size_t cut : {size_t(2), size_t(10), size_t(60), full.size() / 2, full.size() - 40})
        packages.emplace_back(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    // The zlib stream is complete here, so inflating succeeds and the shortage comes up only while
    // the sections are read.
    packages.push_back(Package(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(body.size() / 2)),
                               OptionsSection(true, true)));
    for (size_t k = 0; k < packages.size(); ++k) {
        SCOPED_TRACE(k);
        CLEAR_LOADED_GAME();
        // Reopening starts the log afresh, so that the errors checked below are those of this
        // package and not of the one before.
        RunnerLog::Instance().Open(logPath_);
        EXPECT_FALSE(LoadBytes(packages[k]));
        ASSERT_FALSE(Errors().empty());
        // The source is LoadGame, not LoadActualGame: running out of bytes is reported on another
        // path than data that was read and refused.
        EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame");
    }
}

TEST_F(HandBuiltPackage, FillerCountsPlaceTheSeedAndTheDescramblingStart) {
    struct Row {
        int32_t L, T;
    };
    // Covers no fillers, fillers on one side only, and both. For L = 1 and T = 4 the seed is at 12
    // and the unused int32 at 32, so scrambling starts at 33.
    for (Row r : {Row {0, 0}, Row {3, 0}, Row {0, 2}, Row {1, 4}}) {
        SCOPED_TRACE(::testing::Message() << "L=" << r.L << " T=" << r.T);
        ASSERT_TRUE(LoadBytes(Package(Body(FullSections(), r.L, r.T, 1000 + r.L), OptionsSection(false, false))))
            << ::testing::PrintToString(Errors());
        // Game id and GUID are the first values behind the unused int32. They come out right only
        // if the seed was found and the descrambling began at the right byte; the last GUID byte
        // is 0xA0 + 15 = 0xAF.
        EXPECT_EQ(GAME_ID, 4242);
        EXPECT_EQ(GAME_GUID[15], 0xAF);
    }
}

TEST_F(HandBuiltPackage, OptionsWithoutProgressHaveNoBarImages) {
    ASSERT_TRUE(LoadBytes(Package(Body(FullSections(), 0, 0, 5), OptionsSection(false, false))));
    EXPECT_FALSE(OPTION_SHOWPROGRESS);
    EXPECT_EQ(OPTION_LOADALPHA, 128) << "items behind the loading image read in place";
    EXPECT_EQ(OPTION_CONST_NAME.size(), 2u);
    // The loading image is looked for even without a progress bar, so its absence is logged, while
    // the bar images are not mentioned at all.
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Could not Load Image : option_loadimage | Option_Load"}));
}

TEST_F(HandBuiltPackage, HeaderRefusalsNameTheirCause) {
    const Bytes body = Body(FullSections(), 0, 0, 5);
    struct Row {
        const char* what;
        Bytes package;
        std::string error;
    };
    // Each row spoils one value and leaves the rest valid, so the error must come from that value.
    // 702 is right for the options section but not for the package, which takes 700, and the
    // options in turn refuse 701.
    const std::vector<Row> rows = {
        {"magic", Package(body, OptionsSection(true, false), 1234322), "Error: Not a valid game file. | Tarvo70.LoadGameData"},
        {"version 702", Package(body, OptionsSection(true, false), 1234321, 702),
         "Error: Wrong version number. | Tarvo70.LoadGameData"},
        {"version 600", Package(body, OptionsSection(true, false), 1234321, 600),
         "Error: Wrong version number. | Tarvo70.LoadGameData"},
        {"options 701", Package(body, OptionsSection(true, false, 701)),
         "Error: Error in resource data. | Tarvo70.LoadGameData"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RunnerLog::Instance().Open(logPath_);
        EXPECT_FALSE(LoadBytes(r.package));
        // The whole list is compared, so the refusal must be the one and only error. The missing
        // loading image may not be logged, which means the images were not reached.
        EXPECT_EQ(Errors(), (std::vector<std::string> {r.error}));
        EXPECT_TRUE(graphics_.CallsNamed("GRAPHICS_INIT_SDL").empty()) << "refused before SDL starts";
        // Nothing of the body may have been taken over when the header is refused.
        EXPECT_EQ(GAME_ID, 0);
    }
}

TEST_F(HandBuiltPackage, AWrongVersionInEachSectionStopsAtThatStep) {
    // One progress text per section, in the order of Sections::all(); index k stands for the same
    // section in both.
    const char* const texts[] = {"Loading extension packages", "Loading sounds", "Loading sprites",
                                 "Loading backgrounds", "Loading paths", "Loading scripts",
                                 "Loading fonts", "Loading time lines", "Loading objects",
                                 "Loading rooms", "Loading included files", "Loading help",
                                 "Loading library init code", "Loading room order"};
    for (size_t k = 0; k < 14; ++k) {
        SCOPED_TRACE(texts[k]);
        CLEAR_LOADED_GAME();
        Sections s = FullSections();
        Bytes& sec = *s.all()[k];
        // The first byte is the low byte of the version, and none of the versions used here ends
        // in FF, so adding 1 needs no carry: 400 is 0x190 and becomes 0x191, which is 401.
        sec[0] = static_cast<uint8_t>(sec[0] + 1);  // list or section version + 1
        RunnerLog::Instance().Open(logPath_);
        EXPECT_FALSE(LoadBytes(Package(Body(s, 1, 1, 77), OptionsSection(false, true))));
        std::vector<std::string> errors = Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), "Error: Error in resource data. | LoadActualGame");
        const std::vector<std::string> progress = Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), texts[k]) << "no later section is read";
        // For k = 0 there are two texts, "Loading" and the one for the extension packages; each
        // section further on adds one.
        EXPECT_EQ(progress.size(), k + 2);  // "Loading" and the sections up to k
        // What the sections before it built is not torn down (the run ends).
        EXPECT_EQ(SPRITE_LIST.NUMBER > 0, k > 2) << "sprites kept";
        // Objects have index 8, so they are there only when a later section was the damaged one.
        // With k = 8 the list version itself is refused and no object gets in.
        EXPECT_EQ(OBJECT_NUMBER() > 0, k > 8) << "objects kept";
    }
}

// Item-level records: wrong item versions and damaged counts or sizes.
// A count that the bytes behind it cannot hold is a read that ends early:
// refused before anything is allocated, and reported as the read failure.
TEST_F(HandBuiltPackage, CountsBeyondTheBytesAreReadFailures) {
    // Overwrites an int32 in place, low byte first. A failed ASSERT in here leaves just the
    // lambda, not the test, which then goes on with undamaged bytes and fails at the load check.
    auto setInt = [](Bytes& b, size_t offset, int32_t value) {
        ASSERT_LE(offset + 4, b.size());
        for (int k = 0; k < 4; ++k) b[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
    };
    // This comes to 24 + 56 = 80: the item starts at 24, and its version and the 13 fields behind
    // it take 14 integers.
    const size_t spriteFrameCount = 4 + 4 + 4 + 4 + 8 + 14 * 4;  // list header, name "spr_ball", fields 1 to 14
    const size_t optionConstants = 4 + 9 + 7 + 9 + 11;  // from the end: the count, then the two pairs
    struct Row {
        const char* what;
        std::function<void(Sections&, Bytes&)> damage;
    };
    const std::vector<Row> rows = {
        {"option constants",
         [&](Sections&, Bytes& o) {
             // Makes sure the offset still hits the count, whose value is 2 and whose low byte
             // comes first. If the options section changes, this fails in place of damaging some
             // other field unnoticed.
             ASSERT_EQ(o[o.size() - optionConstants], 2);
             setInt(o, o.size() - optionConstants, 1 << 28);
         }},
        {"sprite frames",
         [&](Sections& s, Bytes&) {
             ASSERT_EQ(s.sprites[spriteFrameCount], 1);
             // 1 << 28 is 268435456 frames, far more than the remaining bytes could hold, yet
             // positive, so it is not caught as a negative count would be.
             setInt(s.sprites, spriteFrameCount, 1 << 28);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Sections s = FullSections();
        Bytes options = OptionsSection(false, true);
        r.damage(s, options);
        RunnerLog::Instance().Open(logPath_);
        EXPECT_FALSE(LoadBytes(Package(Body(s, 0, 0, 3), options)));
        ASSERT_FALSE(Errors().empty());
        // The error is the one for data that ends early, not the one for damaged data, although
        // the bytes are all there.
        EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame");
    }
}

// Every other reader of a stored count does the same: a count the bytes
// behind it cannot hold raises the read error before anything is sized; a
// count below 0 is refused as damaged data (a path's is no points).
TEST_F(HandBuiltPackage, EveryReadersCountBeyondTheBytesIsAReadFailure) {
    struct Row {
        const char* what;
        int32_t version;
        bool named;  // two texts (name, folder) before the count
        // Reads one record. The outcomes are told apart by how it ends: an exception for bytes
        // that run out, false for refused data, true for success.
        std::function<bool(CSTREAM&)> read;
    };
    const std::vector<Row> rows = {
        {"an event's actions", EVENT_VERSION, false, [](CSTREAM& st) { return CEVENT().LOADFROMSTREAM(st); }},
        {"a time line's moments", TIMELINE_ITEM_VERSION, false,
         [](CSTREAM& st) { return CTIMELINE().LOADFROMSTREAM(st); }},
        {"a path's points", PATH_ITEM_VERSION, false,
         [](CSTREAM& st) {
             // kind, closed and precision come before the count
             return CPATH().LOADFROMSTREAM(st);
         }},
        {"the library init code", LIBRARY_INITCODE_VERSION, false, LIBRARY_LOAD_INITCODE},
        {"the room order", ROOM_ORDER_VERSION, false, ROOM_LOADORDER},
        {"the extension packages", EXTENSION_VERSION, false, EXTENSION_LOAD},
        {"an extension package's files", EXTENSION_VERSION, true,
         [](CSTREAM& st) { return CEXTENSIONPACKAGE().LOADFROMEXESTREAM(st); }},
        {"the included files", DATAFILE_LIST_VERSION, false, DATAFILE_LOAD},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // One count far too large and one negative, since the two are refused in different ways.
        for (int32_t count : {1 << 28, -1}) {
            CSTREAM st;
            st.WRITEINTEGER(r.version);
            // The version also serves to recognise the path row, the one reader here with further
            // fields between version and count. Without them the count would be read as the path's
            // kind.
            if (r.version == PATH_ITEM_VERSION) {
                st.WRITEINTEGER(0);
                st.WRITEBOOLEAN(false);
                st.WRITEINTEGER(4);
            }
            if (r.named) {
                st.WRITESTRING("pkg");
                st.WRITESTRING("folder");
            }
            st.WRITEINTEGER(count);
            // Writing leaves the position at the end, so the stream is rewound before the reader
            // gets it. Nothing is written behind the count, so even a single entry could not be
            // read.
            st.Seek(0);
            if (count >= 0) {
                // The exception type matters, as the test stands for the loader, which turns it
                // into its read error.
                EXPECT_THROW(r.read(st), StreamReadError) << count;
            } else if (r.version == PATH_ITEM_VERSION) {  // no points, as a count of 0
                EXPECT_TRUE(r.read(st)) << count;
            } else if (!r.named) {  // a package's negative file count is no files
                EXPECT_FALSE(r.read(st)) << count;
            }
        }
    }
}

TEST_F(HandBuiltPackage, DamagedItemsAreRefused) {
    struct Row {
        const char* what;
        std::function<void(Sections&)> damage;
        const char* step;
    };
    auto setInt = [](Bytes& b, size_t offset, int32_t value) {
        for (int k = 0; k < 4; ++k) b[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
    };
    // Offsets inside the sections built above.
    const size_t spriteItem = 4 + 4 + 4 + 4 + 8;  // list version, count, flag, name "spr_ball"
    // The room order is its version, its count and then the rooms, so the first room number is at
    // 8.
    const size_t roomOrderFirst = 8;
    const std::vector<Row> rows = {
        {"sprite item 541", [&](Sections& s) { setInt(s.sprites, spriteItem, 541); }, "Loading sprites"},
        {"sprite frame larger than its pixels",
         [&](Sections& s) {
             // The sprite and its frame both get width 3, so the two agree and what is left to
             // refuse is the shortage of pixels: 3 * 1 * 4 = 12 bytes against the 8 + 1 stored.
             setInt(s.sprites, spriteItem + 4, 3);  // width 3
             setInt(s.sprites, spriteItem + 15 * 4 + 8, 3);  // frame width 3: 12 bytes wanted, 9 held
         },
         "Loading sprites"},
        {"room order count 0", [&](Sections& s) { s.order = B().i32(700).i32(0).v; }, "Loading room order"},
        {"object version 420", [&](Sections& s) { setInt(s.objects, 4 + 4 + 4 + 4 + 8, 420); }, "Loading objects"},
        {"action version 441",
         [&](Sections& s) {
             // The list is built anew with a single action, because the version of an action lies
             // deep in the section and an offset to it would be hard to keep right.
             s.timelines =
                 B().i32(500).i32(1).i32(1).str("t").i32(500).i32(1).i32(0).raw(Event({CodeAction("a", 441)})).v;
         },
         "Loading time lines"},
        {"included file version 621",
         [&](Sections& s) { setInt(s.datafiles, 8, 621); }, "Loading included files"},
        {"extension package version 699",
         [&](Sections& s) { setInt(s.extensions, 8, 699); }, "Loading extension packages"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Sections s = FullSections();
        r.damage(s);
        RunnerLog::Instance().Open(logPath_);
        EXPECT_FALSE(LoadBytes(Package(Body(s, 0, 0, 3), OptionsSection(false, true))));
        ASSERT_FALSE(Errors().empty());
        EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame");
        ASSERT_FALSE(Progress().empty());
        // The last progress text names the section that was refused, which shows that the load
        // stopped there and read no further section.
        EXPECT_EQ(Progress().back(), r.step);
    }
    // A room order naming a room the list does not hold is no damage: it is
    // read as it is (the room start reports the missing room).
    Sections s = FullSections();
    // The room list holds just room 0, so 1 names a room that does not exist. The load must still
    // succeed and hand the number on.
    setInt(s.order, roomOrderFirst, 1);
    RunnerLog::Instance().Open(logPath_);
    EXPECT_TRUE(LoadBytes(Package(Body(s, 0, 0, 3), OptionsSection(false, true))));
    EXPECT_EQ(ROOM_FIRST(), 1);
    EXPECT_EQ(Progress().back(), "Loading room order");
}

TEST_F(HandBuiltPackage, ObjectReaderLogsTheVersionAndTheSlotName) {
    Sections s = FullSections();
    // 430 is 0x1AE, so replacing the low byte by 0x91 gives 0x191 = 401, a version between the two
    // that the reader takes.
    s.objects[4 + 4 + 4 + 4 + 8] = 0x91;  // 430 becomes 401
    ASSERT_FALSE(LoadBytes(Package(Body(s, 0, 0, 3), OptionsSection(false, true))));
    const std::vector<std::string> errors = Errors();
    ASSERT_GE(errors.size(), 3u);
    // Counted from the end because the lines run from the inside out: the object reader names the
    // version, the list reader names the slot, and the loader's own error comes last.
    EXPECT_EQ(errors[errors.size() - 3], "INVALID Version No. : 401 | CObject.LoadFromStream");
    EXPECT_EQ(errors[errors.size() - 2], "UNABLE to Load : obj_wall | Object_Load");
}

TEST_F(HandBuiltPackage, PathPrecisionIsClampedLikeSetPrecision) {
    // Pairs of the stored value and the one kept: 12 comes down to 8 and -1 up to 0, while the two
    // limits 0 and 8 stay as they are.
    for (auto [stored, kept] : {std::pair {12, 8}, std::pair {-1, 0}, std::pair {0, 0}, std::pair {8, 8}}) {
        SCOPED_TRACE(stored);
        Sections s = FullSections();
        // A closed path with no points, which is valid. Its kind is 5, so the last check can show
        // that the clamping applies to the precision alone.
        s.paths = B().i32(420).i32(1).i32(1).str("p").i32(530).i32(5).i32(1).i32(stored).i32(0).v;
        ASSERT_TRUE(LoadBytes(Package(Body(s, 0, 0, 3), OptionsSection(false, true))));
        EXPECT_EQ(PATH_DATA(0)->precision, kept);
        EXPECT_EQ(PATH_DATA(0)->kind, 5) << "the kind is stored as read";
    }
}

}  // namespace

// The package writer must produce the same bytes as the hand-built records
// (records without compressed blocks, whose bytes depend on the deflater).
namespace writer_check {

// The first offset where two byte strings differ, or -1.
long FirstDifference(const Bytes& a, const Bytes& b) {
    // When one string is the start of the other, the result is the length of the shorter: 5 equal
    // bytes against 8 give 5. In a failed check the offset leads to the field that differs.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// Runs one section writer on an empty stream and returns what it wrote, so the result starts at
// the section's version as the hand-built vectors do.
Bytes Written(const std::function<void(CSTREAM&)>& write) {
    CSTREAM out;
    write(out);
    return out.Bytes();
}

// Describes the same game a second time through the writer's types and compares the sections byte
// by byte. It ties the writer to the layouts above, so the tests that load written packages rest
// on the same records as those here.
TEST(HandBuiltWriter, RecordsWithoutCompressedBlocksMatchByteForByte) {
    const Sections hand = FullSections();

    qrb::Path path;
    path.name = "pth";
    path.kind = 1;
    path.closed = false;
    path.precision = 3;
    path.points = {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}};
    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WritePaths(o, {path}); }), hand.paths), -1);

    // Sets the fields in which CodeAction departs from a plain code action of the writer, among
    // them the "stale" code text and the not flag.
    auto code = [](const std::string& text) {
        qrb::Action a = qrb::Action::Code(text);
        a.may_be_relative = true;
        a.function_name = "fn_none";
        a.code_text = "stale";
        a.relative = true;
        a.not_flag = true;
        return a;
    };
    qrb::TimeLine tl;
    tl.name = "tl_main";
    tl.moments = {{5, {code("x = 1;")}}, {20, {}}};
    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WriteTimeLines(o, {tl}); }), hand.timelines), -1);

    // The parent and the version are left at the writer's defaults, so the comparison also
    // requires these to be -1 and 430, as in the hand-built record.
    qrb::Object wall;
    wall.name = "obj_wall";
    wall.sprite = 0;
    wall.solid = true;
    wall.visible = false;
    wall.depth = -5;
    wall.persistent = true;
    wall.mask = 0;
    wall.events = {{0, 0, {code("hp = 3;")}}, {10, 3, {code("y += 1;"), code("y -= 1;")}}};
    qrb::Object ball;
    ball.name = "obj_ball";
    // The older version must make the writer leave out the last event type and write the lists of
    // types 0 to 8 only.
    ball.version = 400;
    ball.parent = 0;
    ball.events = {{4, 0, {code("hit = 1;")}}};
    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WriteObjects(o, {wall, ball}); }), hand.objects), -1);

    qrb::Game game;
    qrb::Room rm;
    rm.name = "rm_start";
    rm.caption = "Hello";
    rm.width = 320;
    rm.height = 240;
    rm.speed = 60;
    rm.persistent = true;
    rm.color = 255;
    rm.showcolor = false;
    rm.code = "a = 1;";
    // Foreground and vertical tiling are not set here and must default to false and true to match
    // the stored 0 and 1.
    qrb::RoomBackground bk;
    bk.visible = true;
    bk.index = 0;
    bk.x = 3;
    bk.y = 4;
    bk.htiled = false;
    bk.hspeed = 2;
    bk.vspeed = -1;
    bk.stretch = true;
    rm.backgrounds = {bk};
    rm.views_enabled = true;
    rm.views = {qrb::RoomView {true, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}};
    rm.instances = {qrb::RoomInstance {10, 20, 1, 100001, "b = 2;"}};
    rm.tiles = {qrb::Tile {1, 2, 0, 3, 4, 5, 6, 1000, 10000005}};
    game.rooms = {rm};
    // The counters belong to the game and not to a room, and the writer has to put them behind the
    // room list.
    game.room_maxid = 100001;
    game.room_maxtileid = 10000005;
    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WriteRooms(o, game); }), hand.rooms), -1);

    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WriteInitCode(o, {"lib_a();", "lib_b();"}); }), hand.libcode), -1);
    EXPECT_EQ(FirstDifference(Written([&](CSTREAM& o) { qrb::WriteRoomOrder(o, {0}); }), hand.order), -1);

    qrb::Sound entry;
    entry.name = "snd_new";
    entry.version = 600;
    entry.kind = 1;
    entry.file_type = ".mp3";
    entry.file_name = "music.mp3";
    entry.effects = 3;
    entry.volume = 0.5;
    entry.pan = -0.25;
    entry.preload = false;
    qrb::Sound none;
    none.present = false;
    // An empty slot, then entry 2 of the hand-built section byte for byte
    // (entry 0 holds a compressed block).
    const Bytes sounds = Written([&](CSTREAM& o) { qrb::WriteSounds(o, {none, entry}); });
    // Twelve bytes: version, a count of 2 and the flag of the empty slot. The entry copied below
    // therefore starts at offset 12.
    Bytes expected = B().i32(400).i32(2).i32(0).v;
    const Bytes& hs = hand.sounds;
    const std::string marker = "snd_new";
    // Stepping back 8 bytes from the name passes its length and the present flag, 4 bytes each.
    // The entry is the last one in the section, so everything up to the end belongs to it.
    auto at = std::search(hs.begin(), hs.end(), marker.begin(), marker.end()) - 8;  // its flag and name count
    expected.insert(expected.end(), at, hs.end());
    expected[12] = 1;  // the writer writes a present flag as 1 (the hand-built one is 2)
    EXPECT_EQ(FirstDifference(sounds, expected), -1);
}

}  // namespace writer_check
