/*
 * Turns a Game model into the bytes of a package file by appending fixed sequences of numbers,
 * flags, strings and compressed blocks to a CSTREAM. BuildBody runs the section writers in file
 * order and notes where each section starts, which lets ReplaceSection swap one out while the body
 * is still plain. WrapBody then scrambles a copy of the body, compresses it and puts the header
 * and options in front. No field names are written, so the order of the write calls is itself the
 * format, and the version numbers and presence flags tell a reader what follows.
 */
#include "QrbWriter.h"

#include "core/PlatformBitmap.h"
#include "core/Scramble.h"
#include "core/Stream.h"
#include "graphics/Bitmap32.h"
#include "kxplat/AtomicFile.h"

#include <cstddef>
#include <cstring>

namespace qrb {

using tarvo::CSTREAM;

// Sets the source as the single argument text and leaves every other field at the default that
// Action gives it, so a change to those defaults changes what this returns.
Action Action::Code(const std::string& source) {
    Action a;
    a.argument_texts = {source};
    return a;
}

// The length in front is the compressed size; the raw size is not stored. Empty input still
// produces a block, because a zlib stream of nothing has a header and checksum of its own.
void WriteCompressed(CSTREAM& out, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> z = tarvo::DeflateZlib(bytes.data(), bytes.size());
    out.WRITEINTEGER(static_cast<int32_t>(z.size()));
    out.WriteBytes(z.data(), z.size());
}

// A null image is written as the version and a false flag, with no size or pixel block after them.
void WriteImageRecord(CSTREAM& out, const Image* image) {
    out.WRITEINTEGER(540);
    out.WRITEBOOLEAN(image != nullptr);
    if (image == nullptr) return;
    out.WRITEINTEGER(image->width);
    out.WRITEINTEGER(image->height);
    // The package carries the runner's bitmap words: alpha, red, green, blue
    // from the high byte down (the model's words have red in the low byte).
    std::vector<uint32_t> words(image->pixels.size());
    // Red and blue trade places while alpha and green stay put: 0xFF332211 in the model becomes
    // 0xFF112233 in the package.
    for (size_t i = 0; i < words.size(); ++i) words[i] = tarvo::SwapRedBlue(image->pixels[i]);
    // The words are copied in the machine's own byte order, so a little-endian host stores blue,
    // green, red, alpha. The raw length follows from pixels.size(), not from width and height, so
    // the caller has to keep the three in step. The emptiness test avoids calling memcpy with null
    // pointers.
    std::vector<uint8_t> raw(words.size() * 4);
    if (!raw.empty()) std::memcpy(raw.data(), words.data(), raw.size());
    WriteCompressed(out, raw);
}

// Differs from WriteImageRecord in having no version number, and in compressing a whole BMP file
// that carries its own dimensions. The pixels go to EncodeBmp in the model's order, without a swap
// here.
void WriteBitmapItem(CSTREAM& out, const Image* image) {
    out.WRITEBOOLEAN(image != nullptr);
    if (image == nullptr) return;
    tarvo::TBITMAP b;
    b.width = image->width;
    b.height = image->height;
    b.pixels = image->pixels;
    WriteCompressed(out, tarvo::EncodeBmp(b));
}

void WriteOptions(CSTREAM& out, const Options& o) {
    out.WRITEINTEGER(702);
    out.WRITEBOOLEAN(o.fullscreen);
    out.WRITEBOOLEAN(o.interpolate);
    out.WRITEBOOLEAN(o.noborder);
    out.WRITEBOOLEAN(o.showcursor);
    out.WRITEINTEGER(o.scale);
    out.WRITEBOOLEAN(o.sizeable);
    out.WRITEBOOLEAN(o.stayontop);
    out.WRITEINTEGER(o.windowcolor);
    out.WRITEBOOLEAN(o.changeresolution);
    out.WRITEINTEGER(o.colordepth);
    out.WRITEINTEGER(o.resolution);
    out.WRITEINTEGER(o.frequency);
    out.WRITEBOOLEAN(o.nobuttons);
    out.WRITEBOOLEAN(o.sync);
    out.WRITEBOOLEAN(o.screenkey);
    out.WRITEBOOLEAN(o.helpkey);
    out.WRITEBOOLEAN(o.quitkey);
    out.WRITEBOOLEAN(o.savekey);
    out.WRITEBOOLEAN(o.screenshotkey);
    out.WRITEBOOLEAN(o.closeesc);
    out.WRITEINTEGER(o.priority);
    out.WRITEBOOLEAN(o.freeze);
    out.WRITEBOOLEAN(o.showprogress);
    // The two bar images, flags included, exist in the stream only when showprogress is true, so a
    // reader has to test that flag before it expects them. An unset optional becomes a null
    // pointer, which WriteBitmapItem records as a false flag.
    if (o.showprogress) {
        WriteBitmapItem(out, o.backimage ? &*o.backimage : nullptr);
        WriteBitmapItem(out, o.frontimage ? &*o.frontimage : nullptr);
    }
    // The flag for the loading image is written whatever showprogress says.
    WriteBitmapItem(out, o.loadimage ? &*o.loadimage : nullptr);
    out.WRITEBOOLEAN(o.loadtransparent);
    out.WRITEINTEGER(o.loadalpha);
    out.WRITEBOOLEAN(o.scaleprogress);
    out.WRITEBOOLEAN(o.displayerrors);
    out.WRITEBOOLEAN(o.writeerrors);
    out.WRITEBOOLEAN(o.aborterrors);
    out.WRITEBOOLEAN(o.variableerrors);
    out.WRITEINTEGER(static_cast<int32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
        out.WRITESTRING(name);
        out.WRITESTRING(value);
    }
}

namespace {

// Replaces each byte from offset from onward by its entry in a table built from seed; earlier
// bytes stay as they are. In positional mode the low byte of the offset is added first, wrapping
// at 256: 0xF0 at offset 0x120 gives 0xF0 + 0x20 = 0x110, so entry 0x10 is used. The offset counts
// from the start of the vector, not from the parameter from.
void scrambleInPlace(std::vector<uint8_t>& bytes, int32_t seed, size_t from, bool positional) {
    tarvo::scramble::Table m1, m2;
    tarvo::scramble::BuildTables(seed, m1, m2);
    for (size_t p = from; p < bytes.size(); ++p)
        bytes[p] = positional ? m1[static_cast<uint8_t>(bytes[p] + (p & 0xFF))] : m1[bytes[p]];
}

// Shared frame of the resource lists: version, slot count, then for each slot a flag and, if
// present, the name and whatever writeItem adds. Absent slots are counted and written as a lone
// false, so later items keep their index. With the middle one of three missing, the count is still
// 3 and the last item is still number 2.
template <typename T, typename F>
void writeList(CSTREAM& out, int32_t version, const std::vector<T>& items, F writeItem) {
    out.WRITEINTEGER(version);
    out.WRITEINTEGER(static_cast<int32_t>(items.size()));
    for (const T& item : items) {
        out.WRITEBOOLEAN(item.present);
        if (!item.present) continue;
        out.WRITESTRING(item.name);
        writeItem(item);
    }
}

}  // namespace

// Writes nested records for packages, files, functions and constants, each led by its own version
// number. The file contents come after all the file records of a package, gathered in one
// scrambled block.
void WriteExtensions(CSTREAM& out, const std::vector<ExtPackage>& packages) {
    out.WRITEINTEGER(700);
    out.WRITEINTEGER(static_cast<int32_t>(packages.size()));
    for (const ExtPackage& p : packages) {
        out.WRITEINTEGER(700);
        out.WRITESTRING(p.name);
        out.WRITESTRING(p.folder);
        out.WRITEINTEGER(static_cast<int32_t>(p.files.size()));
        for (const ExtFile& f : p.files) {
            out.WRITEINTEGER(700);
            out.WRITESTRING(f.file_name);
            out.WRITEINTEGER(f.kind);
            out.WRITESTRING(f.init_function);
            out.WRITESTRING(f.final_function);
            out.WRITEINTEGER(static_cast<int32_t>(f.functions.size()));
            for (const ExtFunction& fn : f.functions) {
                out.WRITEINTEGER(700);
                out.WRITESTRING(fn.name);
                out.WRITESTRING(fn.external_name);
                out.WRITEINTEGER(fn.convention);
                out.WRITEINTEGER(fn.id);
                out.WRITEINTEGER(fn.argument_count);
                // No length precedes these kinds, unlike those in WriteAction, so the reader has
                // to know how many there are. argument_count is a separate value and does not
                // limit the loop.
                for (int32_t k : fn.argument_kinds) out.WRITEINTEGER(k);
                out.WRITEINTEGER(fn.result_kind);
            }
            out.WRITEINTEGER(static_cast<int32_t>(f.constants.size()));
            for (const ExtConstant& c : f.constants) {
                out.WRITEINTEGER(700);
                out.WRITESTRING(c.name);
                out.WRITESTRING(c.value);
            }
        }
        // The seed goes first in the block because the reader needs it to rebuild the table before
        // it can decode the rest.
        CSTREAM contents;
        contents.WRITEINTEGER(p.seed);
        // Files of kind 3 have a record above but no contents here, so a reader matching blocks to
        // files must skip them too.
        for (const ExtFile& f : p.files)
            if (f.kind != 3) WriteCompressed(contents, f.contents);
        std::vector<uint8_t> block = contents.Bytes();
        // Starting at offset 5 leaves the seed at the front readable. The contents are already
        // compressed at this point, the reverse of WriteScripts, which scrambles first and
        // compresses afterwards.
        scrambleInPlace(block, p.seed, 5, false);
        out.WRITEINTEGER(static_cast<int32_t>(block.size()));
        out.WriteBytes(block.data(), block.size());
    }
}

// The item's own version selects one of two layouts: 440 has a short record that ends at the early
// return, and other versions get the full record with file name, effects, volume and pan.
void WriteSounds(CSTREAM& out, const std::vector<Sound>& sounds) {
    writeList(out, 400, sounds, [&](const Sound& s) {
        out.WRITEINTEGER(s.version);
        out.WRITEINTEGER(s.kind);
        out.WRITESTRING(s.file_type);
        if (s.version == 440) {
            // In this layout no flag says whether data exists. A kind of zero or more promises a
            // block, so a sound without data gets an empty compressed one to keep the reader
            // aligned.
            if (s.kind >= 0) WriteCompressed(out, s.data ? *s.data : std::vector<uint8_t> {});
            out.WRITEBOOLEAN(false);
            out.WRITEINTEGER(0);
            // The flag is stored inverted in this layout: a sound with preload set writes false
            // here, while the longer layout below writes preload itself.
            out.WRITEBOOLEAN(!s.preload);
            return;
        }
        out.WRITESTRING(s.file_name);
        out.WRITEBOOLEAN(s.data.has_value());
        if (s.data) WriteCompressed(out, *s.data);
        out.WRITEINTEGER(s.effects);
        out.WRITEREAL(s.volume);
        out.WRITEREAL(s.pan);
        out.WRITEBOOLEAN(s.preload);
    });
}

void WriteSprites(CSTREAM& out, const std::vector<Sprite>& sprites) {
    writeList(out, 400, sprites, [&](const Sprite& s) {
        out.WRITEINTEGER(542);
        out.WRITEINTEGER(s.width);
        out.WRITEINTEGER(s.height);
        out.WRITEINTEGER(s.left);
        out.WRITEINTEGER(s.right);
        out.WRITEINTEGER(s.bottom);
        out.WRITEINTEGER(s.top);
        out.WRITEBOOLEAN(s.transparent);
        out.WRITEBOOLEAN(s.smooth);
        out.WRITEBOOLEAN(s.preload);
        out.WRITEINTEGER(s.bboxmode);
        out.WRITEBOOLEAN(s.precise);
        out.WRITEINTEGER(s.xorigin);
        out.WRITEINTEGER(s.yorigin);
        out.WRITEINTEGER(static_cast<int32_t>(s.frames.size()));
        // The pointer is never null here, so each frame's record carries a true flag and its
        // pixels.
        for (const Image& f : s.frames) WriteImageRecord(out, &f);
    });
}

void WriteBackgrounds(CSTREAM& out, const std::vector<Background>& backgrounds) {
    writeList(out, 400, backgrounds, [&](const Background& b) {
        out.WRITEINTEGER(543);
        out.WRITEINTEGER(b.width);
        out.WRITEINTEGER(b.height);
        out.WRITEBOOLEAN(b.transparent);
        out.WRITEBOOLEAN(b.smooth);
        out.WRITEBOOLEAN(b.preload);
        // A background with an image ends up with two flags, this one and the one inside
        // WriteImageRecord. Without an image only this false is written.
        out.WRITEBOOLEAN(b.image.has_value());
        if (b.image) WriteImageRecord(out, &*b.image);
    });
}

void WritePaths(CSTREAM& out, const std::vector<Path>& paths) {
    writeList(out, 420, paths, [&](const Path& p) {
        out.WRITEINTEGER(530);
        out.WRITEINTEGER(p.kind);
        out.WRITEBOOLEAN(p.closed);
        out.WRITEINTEGER(p.precision);
        out.WRITEINTEGER(static_cast<int32_t>(p.points.size()));
        for (const PathPoint& pt : p.points) {
            out.WRITEREAL(pt.x);
            out.WRITEREAL(pt.y);
            out.WRITEREAL(pt.speed);
        }
    });
}

// The text is first written as a string into a stream of its own, so the string's framing is
// scrambled along with its characters. A reader inflates the block, undoes the fixed-seed
// substitution from offset 0, and only then reads the string.
void WriteScripts(CSTREAM& out, const std::vector<Script>& scripts) {
    writeList(out, 400, scripts, [&](const Script& s) {
        out.WRITEINTEGER(400);
        CSTREAM text;
        text.WRITESTRING(s.text);
        std::vector<uint8_t> block = text.Bytes();
        scrambleInPlace(block, tarvo::scramble::kScriptSeed, 0, false);
        WriteCompressed(out, block);
    });
}

void WriteFonts(CSTREAM& out, const std::vector<Font>& fonts) {
    writeList(out, 540, fonts, [&](const Font& f) {
        out.WRITEINTEGER(540);
        out.WRITESTRING(f.fontname);
        out.WRITEINTEGER(f.size);
        out.WRITEBOOLEAN(f.bold);
        out.WRITEBOOLEAN(f.italic);
        out.WRITEINTEGER(f.first);
        out.WRITEINTEGER(f.last);
        // The glyph table goes out without a count, so its dimensions are part of the format. The
        // atlas below is compressed as it stands, with its size given by the two integers before
        // it.
        for (const auto& g : f.glyphs)
            for (int32_t v : g) out.WRITEINTEGER(v);
        out.WRITEINTEGER(f.atlas_width);
        out.WRITEINTEGER(f.atlas_height);
        WriteCompressed(out, f.atlas);
    });
}

void WriteAction(CSTREAM& out, const Action& a) {
    out.WRITEINTEGER(440);
    out.WRITEINTEGER(a.library_id);
    out.WRITEINTEGER(a.action_id);
    out.WRITEINTEGER(a.kind);
    out.WRITEBOOLEAN(a.may_be_relative);
    out.WRITEBOOLEAN(a.question);
    out.WRITEBOOLEAN(a.applies_something);
    out.WRITEINTEGER(a.execution_kind);
    out.WRITESTRING(a.function_name);
    out.WRITESTRING(a.code_text);
    // argument_count is written as its own field; the lengths of the kinds and texts lists are
    // written separately and come from the vectors.
    out.WRITEINTEGER(a.argument_count);
    out.WRITEINTEGER(static_cast<int32_t>(a.argument_kinds.size()));
    for (int32_t k : a.argument_kinds) out.WRITEINTEGER(k);
    out.WRITEINTEGER(a.applies_to);
    out.WRITEBOOLEAN(a.relative);
    out.WRITEINTEGER(static_cast<int32_t>(a.argument_texts.size()));
    for (const std::string& t : a.argument_texts) out.WRITESTRING(t);
    out.WRITEBOOLEAN(a.not_flag);
}

void WriteEvent(CSTREAM& out, const std::vector<Action>& actions) {
    out.WRITEINTEGER(400);
    out.WRITEINTEGER(static_cast<int32_t>(actions.size()));
    for (const Action& a : actions) WriteAction(out, a);
}

// Moments keep the order they have in the model; nothing here sorts them by step.
void WriteTimeLines(CSTREAM& out, const std::vector<TimeLine>& timelines) {
    writeList(out, 500, timelines, [&](const TimeLine& t) {
        out.WRITEINTEGER(500);
        out.WRITEINTEGER(static_cast<int32_t>(t.moments.size()));
        for (const Moment& m : t.moments) {
            out.WRITEINTEGER(m.step);
            WriteEvent(out, m.actions);
        }
    });
}

void WriteObjects(CSTREAM& out, const std::vector<Object>& objects) {
    writeList(out, 400, objects, [&](const Object& o) {
        out.WRITEINTEGER(o.version);
        out.WRITEINTEGER(o.sprite);
        out.WRITEBOOLEAN(o.solid);
        out.WRITEBOOLEAN(o.visible);
        out.WRITEINTEGER(o.depth);
        out.WRITEBOOLEAN(o.persistent);
        out.WRITEINTEGER(o.parent);
        out.WRITEINTEGER(o.mask);
        // This is the highest event type, not a count: version 430 writes 10 and then eleven
        // groups, types 0 to 10. Other versions write no such number and always have nine groups,
        // 0 to 8. An event with a type above the limit is not written.
        const int32_t last = o.version == 430 ? 10 : 8;
        if (o.version == 430) out.WRITEINTEGER(last);
        // Scanning the events once per type groups them by type and keeps their model order within
        // a group. Each group ends with -1, so an empty group is just that marker and -1 cannot
        // serve as an event number.
        for (int32_t t = 0; t <= last; ++t) {
            for (const Event& e : o.events)
                if (e.type == t) {
                    out.WRITEINTEGER(e.number);
                    WriteEvent(out, e.actions);
                }
            out.WRITEINTEGER(-1);
        }
    });
}

// Takes the whole Game rather than the room list because two highest-id values follow the list,
// even when there are no rooms.
void WriteRooms(CSTREAM& out, const Game& game) {
    writeList(out, 420, game.rooms, [&](const Room& r) {
        out.WRITEINTEGER(541);
        out.WRITESTRING(r.caption);
        out.WRITEINTEGER(r.width);
        out.WRITEINTEGER(r.height);
        out.WRITEINTEGER(r.speed);
        out.WRITEBOOLEAN(r.persistent);
        out.WRITEINTEGER(r.color);
        out.WRITEBOOLEAN(r.showcolor);
        out.WRITESTRING(r.code);
        out.WRITEINTEGER(static_cast<int32_t>(r.backgrounds.size()));
        for (const RoomBackground& b : r.backgrounds) {
            out.WRITEBOOLEAN(b.visible);
            out.WRITEBOOLEAN(b.foreground);
            out.WRITEINTEGER(b.index);
            out.WRITEINTEGER(b.x);
            out.WRITEINTEGER(b.y);
            out.WRITEBOOLEAN(b.htiled);
            out.WRITEBOOLEAN(b.vtiled);
            out.WRITEINTEGER(b.hspeed);
            out.WRITEINTEGER(b.vspeed);
            out.WRITEBOOLEAN(b.stretch);
        }
        out.WRITEBOOLEAN(r.views_enabled);
        out.WRITEINTEGER(static_cast<int32_t>(r.views.size()));
        for (const RoomView& v : r.views) {
            out.WRITEBOOLEAN(v.visible);
            // The order inside the braces is the order in the file, so it must not be rearranged
            // to match the struct. The same holds for the tile fields below.
            for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                              v.vborder, v.hspeed, v.vspeed, v.object})
                out.WRITEINTEGER(x);
        }
        out.WRITEINTEGER(static_cast<int32_t>(r.instances.size()));
        for (const RoomInstance& i : r.instances) {
            out.WRITEINTEGER(i.x);
            out.WRITEINTEGER(i.y);
            out.WRITEINTEGER(i.object);
            out.WRITEINTEGER(i.id);
            out.WRITESTRING(i.code);
        }
        out.WRITEINTEGER(static_cast<int32_t>(r.tiles.size()));
        for (const Tile& t : r.tiles)
            for (int32_t x : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
                out.WRITEINTEGER(x);
    });
    out.WRITEINTEGER(game.room_maxid);
    out.WRITEINTEGER(game.room_maxtileid);
}

// Does not use writeList: an absent file still gets its full record, name included, and present is
// just one of the fields.
void WriteDataFiles(CSTREAM& out, const std::vector<DataFile>& files) {
    out.WRITEINTEGER(620);
    out.WRITEINTEGER(static_cast<int32_t>(files.size()));
    for (const DataFile& f : files) {
        out.WRITEINTEGER(620);
        out.WRITESTRING(f.name);
        out.WRITESTRING(f.source_path);
        out.WRITEBOOLEAN(f.present);
        // The uncompressed size is written even if no data block follows. The block appears only
        // when both present and stored are true.
        out.WRITEINTEGER(static_cast<int32_t>(f.data.size()));
        out.WRITEBOOLEAN(f.stored);
        if (f.present && f.stored) WriteCompressed(out, f.data);
        out.WRITEINTEGER(f.export_kind);
        out.WRITESTRING(f.export_folder);
        out.WRITEBOOLEAN(f.overwrite);
        out.WRITEBOOLEAN(f.free_after_export);
        out.WRITEBOOLEAN(f.remove_at_end);
    }
}

void WriteHelp(CSTREAM& out, const Help& h) {
    out.WRITEINTEGER(600);
    out.WRITEINTEGER(0);
    out.WRITEBOOLEAN(h.mimic);
    out.WRITESTRING(h.caption);
    out.WRITEINTEGER(h.left);
    out.WRITEINTEGER(h.top);
    out.WRITEINTEGER(h.width);
    out.WRITEINTEGER(h.height);
    out.WRITEBOOLEAN(h.border);
    out.WRITEBOOLEAN(h.sizeable);
    out.WRITEBOOLEAN(h.ontop);
    out.WRITEBOOLEAN(h.modal);
    // The text is compressed as bare bytes, without the string framing WRITESTRING would add, so
    // its length is known only after inflating.
    WriteCompressed(out, std::vector<uint8_t>(h.text.begin(), h.text.end()));
}

void WriteInitCode(CSTREAM& out, const std::vector<std::string>& texts) {
    out.WRITEINTEGER(500);
    out.WRITEINTEGER(static_cast<int32_t>(texts.size()));
    for (const std::string& t : texts) out.WRITESTRING(t);
}

void WriteRoomOrder(CSTREAM& out, const std::vector<int32_t>& order) {
    out.WRITEINTEGER(700);
    out.WRITEINTEGER(static_cast<int32_t>(order.size()));
    for (int32_t r : order) out.WRITEINTEGER(r);
}

// Lists the indices of the present rooms in slot order. Indices count absent slots as well, so
// present, absent, present gives 0 and 2.
std::vector<int32_t> DefaultRoomOrder(const Game& game) {
    std::vector<int32_t> order;
    for (size_t i = 0; i < game.rooms.size(); ++i)
        if (game.rooms[i].present) order.push_back(static_cast<int32_t>(i));
    return order;
}

// Builds the plain, unscrambled body. Both filler counts come first so that a reader can step over
// the leading fillers to the seed, and then over the trailing ones.
Body BuildBody(const Game& game) {
    CSTREAM out;
    out.WRITEINTEGER(game.leading_fillers);
    out.WRITEINTEGER(game.trailing_fillers);
    // Filler values depend only on their index (13, 7932, 15851 and so on), so the same model
    // gives the same bytes each time.
    for (int32_t i = 0; i < game.leading_fillers; ++i) out.WRITEINTEGER(i * 7919 + 13);
    out.WRITEINTEGER(game.seed);
    for (int32_t i = 0; i < game.trailing_fillers; ++i) out.WRITEINTEGER(i * 104729 + 5);
    Body body;
    // One past the current position, so the first byte of the next integer also stays plain, as do
    // the filler counts, the fillers and the seed. With four-byte integers, two leading fillers
    // and one trailing filler, the position is 24 and scrambling starts at 25.
    body.scramble_from = out.Position() + 1;
    out.WRITEINTEGER(0x5A5A5A5A);
    out.WRITEINTEGER(game.game_id);
    out.WriteBytes(game.guid.data(), game.guid.size());
    // Has to be called right before each section writer, since the order of the calls gives the
    // sections their numbers: extensions are 0, scripts 5 and the room order 13. ReplaceSection
    // relies on these numbers.
    auto mark = [&]() { body.section_offsets.push_back(out.Position()); };
    mark();
    WriteExtensions(out, game.extensions);
    mark();
    WriteSounds(out, game.sounds);
    mark();
    WriteSprites(out, game.sprites);
    mark();
    WriteBackgrounds(out, game.backgrounds);
    mark();
    WritePaths(out, game.paths);
    mark();
    WriteScripts(out, game.scripts);
    mark();
    WriteFonts(out, game.fonts);
    mark();
    WriteTimeLines(out, game.timelines);
    mark();
    WriteObjects(out, game.objects);
    mark();
    WriteRooms(out, game);
    mark();
    WriteDataFiles(out, game.datafiles);
    mark();
    WriteHelp(out, game.help);
    mark();
    WriteInitCode(out, game.init_code);
    mark();
    // An empty room_order stands for the default order, not for a game without an order.
    WriteRoomOrder(out, game.room_order.empty() ? DefaultRoomOrder(game) : game.room_order);
    body.bytes = out.Bytes();
    return body;
}

// Works on a copy, so the Body stays plain and its sections can still be replaced afterwards. The
// scrambling depends on absolute offsets, so it has to come after any change of length.
std::vector<uint8_t> ScrambledBody(const Game& game, const Body& body) {
    std::vector<uint8_t> scrambled = body.bytes;
    scrambleInPlace(scrambled, game.seed, body.scramble_from, true);
    return scrambled;
}

// Swaps the bytes of one section, given by its number, for others of any length. An unknown number
// makes at() throw std::out_of_range before anything changes. The last section has no successor
// and runs to the end of the body. scramble_from needs no update because it lies before section 0.
void ReplaceSection(Body& body, size_t section, const std::vector<uint8_t>& bytes) {
    const size_t from = body.section_offsets.at(section);
    const size_t to = section + 1 < body.section_offsets.size() ? body.section_offsets[section + 1] : body.bytes.size();
    body.bytes.erase(body.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     body.bytes.begin() + static_cast<std::ptrdiff_t>(to));
    body.bytes.insert(body.bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin(), bytes.end());
    // Later sections move by the change in length. If bytes 100 to 160 are replaced by 25 bytes,
    // an offset of 160 becomes 160 - 60 + 25 = 125. Subtracting first cannot wrap below zero,
    // since later offsets are at least as large as to.
    for (size_t k = section + 1; k < body.section_offsets.size(); ++k)
        body.section_offsets[k] = body.section_offsets[k] - (to - from) + bytes.size();
}

// Builds a scripts section with one present script whose block inflates to just the bytes 1 and 2,
// instead of the scrambled string that WriteScripts puts there. The result has the form
// ReplaceSection takes for section 5.
std::vector<uint8_t> ScriptsSectionWithoutAText(const std::string& name) {
    CSTREAM section;
    section.WRITEINTEGER(400);
    section.WRITEINTEGER(1);
    section.WRITEBOOLEAN(true);
    section.WRITESTRING(name);
    section.WRITEINTEGER(400);
    WriteCompressed(section, {1, 2});
    return section.Bytes();
}

std::vector<uint8_t> WrapBody(const Game& game, const Body& body) {
    const std::vector<uint8_t> scrambled = ScrambledBody(game, body);
    CSTREAM out;
    out.WRITEINTEGER(1234321);
    out.WRITEINTEGER(700);
    out.WRITEBOOLEAN(game.debug);
    WriteOptions(out, game.options);
    out.WRITESTRING("qrbpack");
    // An empty block still writes its length and a short zlib stream, which keeps the body in
    // second place after the string.
    WriteCompressed(out, {});
    // Scrambling comes before compression, so a reader inflates first and then undoes the
    // substitution using the seed left plain near the front of the body.
    WriteCompressed(out, scrambled);
    return out.Bytes();
}

std::vector<uint8_t> BuildPackage(const Game& game) { return WrapBody(game, BuildBody(game)); }

// The whole package is built in memory before the file is touched. The result and any message in
// error come from WriteFileAtomically.
bool WritePackageFile(const std::string& path, const Game& game, std::string* error) {
    const std::vector<uint8_t> bytes = BuildPackage(game);
    return kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace qrb
