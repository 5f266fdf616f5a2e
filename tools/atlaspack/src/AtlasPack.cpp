// Atlas packer: pictures into atlas, image and font clusters.
#include "atlaspack/AtlasPack.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "clusterwriter/ObjectWriter.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"

namespace atlaspack {

namespace {

// A rectangle to be placed. Callers fill in the size and Place fills in the position, counted from
// the top left. Lists of boxes run parallel to a list of frames or glyphs, so their order must not
// change between building and blitting.
struct Box {
    uint32_t width = 0, height = 0;
    uint32_t x = 0, y = 0;
};

// Doubles from 1, so 0 and 1 both give 1, and 300 gives 512. The second loop condition stops the
// doubling once p reaches twice kMaxSide, so a huge n cannot shift p round to 0 and loop for ever.
// Place clips what comes back to its own limit.
uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < kMaxSide * 2) p <<= 1;
    return p;
}

// Shelves left to right, top to bottom, in the order given. False when the
// result would pass `maxSide` (a power of two at most kMaxSide).
bool Place(std::vector<Box>& boxes, uint32_t& width, uint32_t& height, std::string& error,
           uint32_t maxSide = kMaxSide) {
    // Summed in 64 bits, because many large boxes can pass what 32 bits hold.
    uint64_t area = 0;
    uint32_t widest = 1;
    for (const Box& b : boxes) {
        area += uint64_t(b.width) * b.height;
        widest = std::max(widest, b.width);
    }
    // Aims at a square: the side of the total area, rounded up to a power of two and clipped to
    // maxSide, but no narrower than the widest box. Four 16 x 16 boxes have area 1024 and side 32,
    // so they form two shelves in 32 x 32. A single 100 x 10 box would get 32 from its area and
    // takes 100 instead, so the width need not be a power of two.
    width = std::max(widest, std::min(maxSide, PowerOfTwoAtLeast(uint32_t(std::ceil(std::sqrt(double(area)))))));
    uint32_t x = 0, y = 0, shelf = 0;
    for (Box& b : boxes) {
        // A box that would cross the right edge opens a new shelf below the tallest box of the
        // current one. As width is at least the widest box, it then fits from x = 0. Boxes of zero
        // width, such as a space glyph, take no room and cause no wrap.
        if (x + b.width > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width;
        shelf = std::max(shelf, b.height);
    }
    // The height is just what the shelves use, not rounded up. No boxes, or only empty ones, still
    // give a 1 x 1 result, so a texture has at least one pixel.
    height = std::max<uint32_t>(1, y + shelf);
    // The width passes maxSide only when a single box is wider than that; otherwise it is the
    // height that overflows. The boxes have already been given positions by now, and those mean
    // nothing after a false.
    if (width > maxSide || height > maxSide) {
        error = "the texture would be " + std::to_string(width) + " x " + std::to_string(height) + " (at most " +
                std::to_string(maxSide) + " a side)";
        return false;
    }
    return true;
}

// The texture object of an image: RGBA8, no mipmaps, no GL object.
bool MakeTexture(PCluster& cluster, uint32_t width, uint32_t height, PTexture2D*& texture, std::string& error) {
    // The lookup gives null while the formats are not registered. It is tested together with the
    // new object below, and the message tells the two cases apart.
    const PTextureFormatBase* rgba = PTextureFormatBase::FindByName("RGBA8");
    // The object is created in the caller's cluster and is not freed here. Callers keep that
    // cluster in scope until Write has finished with the pointers.
    texture = PFromBase<PTexture2D>(cluster.create(1, PTexture2D::GetClassDescriptor()));
    if (!rgba || !texture) {
        error = rgba ? "out of memory" : "the texture formats are not registered";
        return false;
    }
    texture->m_textureFlags = 0;
    if (texture->setDimensions(width, height, rgba, 0) != PE_NOERROR) {
        error = "the texture size is refused";
        return false;
    }
    texture->updateMaxMipLevel();
    return true;
}

// The level data as the loader uploads it: bottom row first.
std::vector<uint8_t> BottomUp(const Image& image) {
    // Images here are stored top row first, so output row 0 is copied from row height - 1: three
    // rows come out as 2, 1, 0. Pixels are copied as they lie in memory. With red in the low byte
    // of each value, a little-endian machine yields the bytes R, G, B, A that the RGBA8 texture
    // expects.
    std::vector<uint8_t> bytes(size_t(image.width) * image.height * 4);
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(&bytes[size_t(row) * image.width * 4], &image.pixels[size_t(image.height - 1 - row) * image.width],
                    size_t(image.width) * 4);
    return bytes;
}

// Turns the root objects into a cluster description, attaches the pixels to it and serialises
// both. The texels go in after DescribeObjects has filled the description and before WriteCluster
// reads it. The image must have the size given to the texture among the roots.
bool Write(const std::vector<kxcw::ObjectRoot>& roots, const Image& texels, std::vector<uint8_t>& out,
           std::string& error) {
    kxcw::ClusterDesc desc;
    if (!kxcw::DescribeObjects(roots, desc, error)) return false;
    desc.textureData = BottomUp(texels);
    desc.maxTextureBufferSize = uint32_t(desc.textureData.size());
    return kxcw::WriteCluster(desc, out, error);
}

// The gate for pictures coming from callers. The pixel count has to equal width times height
// exactly, since BottomUp and Blit index by those sizes without checking. `what` names the picture
// in the message.
bool Valid(const Image& image, const std::string& what, std::string& error) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height) {
        error = what + ": no pixels, or fewer than its size says";
        return false;
    }
    if (image.width > kMaxSide || image.height > kMaxSide) {
        error = what + ": larger than " + std::to_string(kMaxSide) + " a side";
        return false;
    }
    return true;
}

// Copies a rectangle row by row, from source column fromX and source row 0 to (x, y) in the
// target. Nothing is clipped: the caller must make sure that the rectangle lies inside both
// images.
void Blit(const Image& from, uint32_t fromX, uint32_t width, uint32_t height, Image& to, uint32_t x, uint32_t y) {
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(&to.pixels[size_t(y + row) * to.width + x], &from.pixels[size_t(row) * from.width + fromX],
                    size_t(width) * 4);
}

// A sprite's frames as boxes; false with a message for a sprite the packer
// refuses.
bool FrameBoxes(const SpriteSource& s, std::vector<Box>& boxes, std::string& error) {
    if (s.name.empty()) {
        error = "a sprite without a name";
        return false;
    }
    // Past this check the strip is at least one pixel wide and high, which the split into frames
    // below relies on.
    if (!Valid(s.strip, kxplat::QuotedName(s.name), error)) return false;
    // The zero test has to come first, as it keeps the remainder from dividing by zero. A strip of
    // 64 pixels splits into 4 frames of 16, while 70 pixels in 4 frames is refused. More frames
    // than pixels also leaves a remainder, so a frame that passes is at least one pixel wide.
    if (s.frames == 0 || s.strip.width % s.frames != 0) {
        error = kxplat::QuotedName(s.name) + ": " + std::to_string(s.strip.width) + " pixels do not split into " +
                std::to_string(s.frames) + " frames";
        return false;
    }
    // Appends to the list without clearing it, so callers can gather the frames of several
    // sprites. A refused sprite has added nothing.
    for (uint32_t f = 0; f < s.frames; ++f) boxes.push_back({s.strip.width / s.frames, s.strip.height});
    return true;
}

// Checks the sprites, places their frames, draws the atlas image, then builds the texture, the
// atlas info and one animation per sprite, and writes them as a cluster. `placed` and `atlasImage`
// may be null, and are filled only after the cluster has been written.
bool PackAtlasWithin(const std::vector<SpriteSource>& sprites, uint32_t maxSide, std::vector<uint8_t>& cluster,
                     std::string& error, std::vector<PackedFrame>* placed, Image* atlasImage) {
    // `boxes` and `frames` get one entry per frame, sprite by sprite. That shared index is also
    // the subtexture's index in the atlas info, so all the loops below must walk the sprites in
    // the same order.
    std::vector<Box> boxes;
    std::vector<PackedFrame> frames;
    std::set<std::string> names;
    for (const SpriteSource& s : sprites) {
        // A second animation of one name: the sprite manager would find one.
        if (!names.insert(s.name).second) {
            error = "the sprite " + kxplat::QuotedName(s.name) + " is given twice";
            return false;
        }
        if (!FrameBoxes(s, boxes, error)) return false;
        // Frame 2 of a sprite `coin` is called `Sprites/coin_2`; numbering starts at 0 for each
        // sprite. The positions are filled in after placement.
        for (uint32_t f = 0; f < s.frames; ++f) frames.push_back({"Sprites/" + s.name + "_" + std::to_string(f)});
    }
    if (boxes.empty()) {
        error = "an atlas needs a sprite";
        return false;
    }
    uint32_t width = 0, height = 0;
    if (!Place(boxes, width, height, error, maxSide)) return false;
    Image atlas;
    atlas.width = width;
    atlas.height = height;
    // Zero is a fully clear pixel, so the gaps that the shelves leave stay transparent.
    atlas.pixels.assign(size_t(width) * height, 0);
    size_t k = 0;
    for (const SpriteSource& s : sprites)
        for (uint32_t f = 0; f < s.frames; ++f, ++k) {
            const Box& b = boxes[k];
            // In the strip the frames lie side by side, each as wide as its box, so frame f starts
            // at column f * b.width.
            Blit(s.strip, f * b.width, b.width, b.height, atlas, b.x, b.y);
            frames[k].x = b.x, frames[k].y = b.y, frames[k].width = b.width, frames[k].height = b.height;
        }

    // Holds the texture, the atlas info and the animations, which point at one another, and so has
    // to outlive the call to Write below.
    PCluster objects;
    PTexture2D* texture = nullptr;
    if (!MakeTexture(objects, width, height, texture, error)) return false;
    auto* info = PFromBase<PSprite::PTextureAtlasInfo>(objects.create(1, PSprite::PTextureAtlasInfo::GetClassDescriptor()));
    // Sized once, before the entries are filled, so the loop below can assign by index.
    if (!info || info->m_subTextures.resize(uint32_t(frames.size())) != PE_NOERROR) {
        error = "out of memory";
        return false;
    }
    info->m_texture = texture;
    for (size_t i = 0; i < frames.size(); ++i) {
        PSprite::PSubTextureInfo& sub = info->m_subTextures[uint32_t(i)];
        sub.m_name = frames[i].name.c_str();
        sub.m_uOrigin = float(frames[i].x) / float(width);
        // Pixel positions count from the top, but the level data is stored bottom row first, so
        // the v origin is the frame's lower edge measured from the bottom. A 16-pixel-high frame
        // at y = 0 in an atlas 64 high gets (64 - 0 - 16) / 64 = 0.75 and reaches up to 1.
        sub.m_vOrigin = float(height - frames[i].y - frames[i].height) / float(height);
        sub.m_textureSizeX = float(frames[i].width) / float(width);
        sub.m_textureSizeY = float(frames[i].height) / float(height);
    }
    std::vector<kxcw::ObjectRoot> roots = {{texture, PTexture2D::GetClassDescriptor()},
                                           {info, PSprite::PTextureAtlasInfo::GetClassDescriptor()}};
    // The index of the current sprite's first subtexture. With sprites of 1 and 4 frames, the
    // first animation gets ID 0 and the second gets 1 to 4.
    uint32_t first = 0;
    for (const SpriteSource& s : sprites) {
        auto* animation =
            PFromBase<PSprite::PSpriteAnimationInfo>(objects.create(1, PSprite::PSpriteAnimationInfo::GetClassDescriptor()));
        if (!animation) {
            error = "out of memory";
            return false;
        }
        animation->setName(s.name.c_str());
        // The animations share the one atlas info; their subtexture IDs are indices into its list.
        animation->m_textureAtlasInfo = info;
        for (uint32_t f = 0; f < s.frames; ++f)
            if (animation->addSubTextureID(first + f) != PE_NOERROR) {
                error = "out of memory";
                return false;
            }
        first += s.frames;
        roots.push_back({animation, PSprite::PSpriteAnimationInfo::GetClassDescriptor()});
    }
    if (!Write(roots, atlas, cluster, error)) return false;
    if (placed) *placed = std::move(frames);
    if (atlasImage) *atlasImage = std::move(atlas);
    return true;
}

}  // namespace

// The single-atlas form: sprites that do not fit together within kMaxSide are an error here, where
// PackAtlases would start another atlas.
bool PackAtlas(const std::vector<SpriteSource>& sprites, std::vector<uint8_t>& cluster, std::string& error,
               std::vector<PackedFrame>* placed, Image* atlasImage) {
    return PackAtlasWithin(sprites, kMaxSide, cluster, error, placed, atlasImage);
}

// Splits the sprites, in the order given, into runs that each fit one atlas, then packs each run.
// It is greedy: a closed group is not reopened for a later, smaller sprite, and the frames of one
// sprite stay in one atlas. Use the results only after a true return, since a failure in the
// packing loop leaves the atlases made so far in the list.
bool PackAtlases(const std::vector<SpriteSource>& sprites, uint32_t maxSide, std::vector<PackedAtlas>& atlases,
                 std::vector<uint32_t>& atlasOfSprite, std::string& error) {
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is
    // 296 and is refused. Zero would pass that test, so it is ruled out separately.
    if (maxSide == 0 || maxSide > kMaxSide || (maxSide & (maxSide - 1)) != 0) {
        error = "an atlas side of a power of two up to " + std::to_string(kMaxSide);
        return false;
    }
    atlases.clear();
    atlasOfSprite.assign(sprites.size(), 0);
    // Groups grow sprite by sprite while a trial placement still fits.
    std::vector<std::pair<size_t, size_t>> groups;  // first sprite, end
    // `boxes` keeps the frames of the group being grown. Each attempt places a copy, `trial`,
    // because only the yes or no matters here; PackAtlasWithin works out the final positions.
    std::vector<Box> boxes, trial;
    size_t first = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        // How many boxes belonged to the group before this sprite, which is what must be dropped
        // if the sprite has to start a new group.
        const size_t before = boxes.size();
        if (!FrameBoxes(sprites[i], boxes, error)) return false;
        trial = boxes;
        uint32_t width = 0, height = 0;
        std::string ignored;
        if (Place(trial, width, height, ignored, maxSide)) continue;
        // The sprite is alone in its group and still does not fit, so a fresh atlas would not
        // help.
        if (i == first) {
            error = kxplat::QuotedName(sprites[i].name) + ": does not fit an atlas of " + std::to_string(maxSide) + " a side";
            return false;
        }
        groups.emplace_back(first, i);
        // The group ends before this sprite and only the sprite's own frames are kept. If the
        // group had 6 boxes and the sprite added 4, the first 6 go and the 4 start the next group.
        boxes.erase(boxes.begin(), boxes.begin() + std::ptrdiff_t(before));
        first = i;
        trial = boxes;
        // The new group's first sprite has to be tried alone now. The next pass already adds
        // another sprite, and a failure there would be blamed on the pair.
        if (!Place(trial, width, height, ignored, maxSide)) {
            error = kxplat::QuotedName(sprites[i].name) + ": does not fit an atlas of " + std::to_string(maxSide) + " a side";
            return false;
        }
    }
    // Closes the group still open when the sprites run out. An empty sprite list forms no group,
    // and the call succeeds with no atlases.
    if (first < sprites.size()) groups.emplace_back(first, sprites.size());
    for (const auto& [from, to] : groups) {
        const std::vector<SpriteSource> group(sprites.begin() + std::ptrdiff_t(from), sprites.begin() + std::ptrdiff_t(to));
        PackedAtlas atlas;
        std::vector<PackedFrame> placed;
        Image image;
        // The same frames in the same order under the same limit give the placement that the trial
        // found. This step can still fail, for instance on a name given twice within the group.
        if (!PackAtlasWithin(group, maxSide, atlas.cluster, error, &placed, &image)) return false;
        atlas.width = image.width;
        atlas.height = image.height;
        atlas.frames = uint32_t(placed.size());
        // Taken before the push_back below, so the current size is the index this atlas is about
        // to get.
        for (size_t i = from; i < to; ++i) atlasOfSprite[i] = uint32_t(atlases.size());
        atlases.push_back(std::move(atlas));
    }
    return true;
}

// The picture becomes the texture as it is, with its own size and no atlas info. The cluster has
// the texture as its only root.
bool PackImage(const Image& image, std::vector<uint8_t>& cluster, std::string& error, const std::string& what) {
    if (!Valid(image, what, error)) return false;
    PCluster objects;
    PTexture2D* texture = nullptr;
    if (!MakeTexture(objects, image.width, image.height, texture, error)) return false;
    return Write({{texture, PTexture2D::GetClassDescriptor()}}, image, cluster, error);
}

namespace {

// An opaque pixel with red in the lowest byte, the layout BottomUp depends on: Rgb(255, 0, 0) is
// 0xFF0000FF. Channels are not masked, so a value above 255 would spill into the next channel.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | b << 16 | g << 8 | r; }

// Digits 3 x 5, one row of three bits each, top row first.
constexpr uint8_t kSmallDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                         {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                         {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// A frame of the strip being drawn: pixels by the frame's own coordinates.
struct Frame {
    Image& image;
    uint32_t left, width, height;
    // Coordinates are signed and clipped to the frame rather than to the strip, so a shape that
    // overshoots is cut off instead of running into the neighbouring frame.
    void Put(int64_t x, int64_t y, uint32_t pixel) const {
        if (x < 0 || y < 0 || x >= int64_t(width) || y >= int64_t(height)) return;
        image.pixels[size_t(y) * image.width + left + size_t(x)] = pixel;
    }
};

// The sprite's number at one pixel a stroke from (1, 1), each digit on a
// one-pixel backing of `back` so that it reads on any fill; digits that do
// not fit are left out.
void SmallNumber(const Frame& f, uint32_t number, uint32_t ink, uint32_t back) {
    const std::string text = std::to_string(number);
    // Seven rows are five for the digit and one of backing above and below it.
    if (f.height < 7) return;
    // Digit d with its backing covers columns 4d to 4d + 4, so one digit needs 5 columns and two
    // need 9, as neighbours share a backing column. A frame 16 wide shows three digits (13
    // columns); a fourth would need 17. Leading digits are the ones kept.
    for (size_t d = 0; d < text.size() && 1 + 4 * (d + 1) <= f.width; ++d) {
        const uint8_t* rows = kSmallDigits[text[d] - '0'];
        const int64_t x0 = 1 + 4 * int64_t(d);
        for (int64_t y = 0; y < 7; ++y)
            for (int64_t x = 0; x < 5; ++x) f.Put(x0 - 1 + x, y, back);
        // Bit 2 of a row is its left column. The second row of the digit 1 is 6, binary 110, which
        // inks the left and middle columns. The backing is already down, so the ink lands on top
        // of it.
        for (int64_t row = 0; row < 5; ++row)
            for (int64_t col = 0; col < 3; ++col)
                if (rows[row] >> (2 - col) & 1) f.Put(x0 + col, 1 + row, ink);
    }
}

// A hash of the sprite's number, mixed.
uint32_t Mix(uint32_t seed) {
    // Plain wrapping 32-bit arithmetic, so a number gives the same colours on each run.
    // Multiplying by an odd number and xor with a right shift can both be undone, so different
    // seeds give different hashes. The few bits a caller picks from them may still coincide.
    uint32_t h = seed * 2654435761u ^ 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// A figure: a round head over a body, outlined in black, the facing mark on
// its right.
void DrawFigure(const Frame& f, uint32_t fill) {
    const double w = f.width, h = f.height;
    const double cx = w / 2, headY = h * 0.28, headR = std::max(1.0, std::min(w, h) * 0.2);
    const double bodyTop = h * 0.42, bodyBottom = h * 0.92, bodyHalf = w * 0.3;
    // The silhouette is the union of the head's disc and the body's rectangle. Keeping it as a
    // test on a point lets the outline below ask the same question about neighbouring pixels.
    auto inside = [&](double x, double y) {
        const double dx = x - cx, dy = y - headY;
        if (dx * dx + dy * dy <= headR * headR) return true;
        return y >= bodyTop && y <= bodyBottom && std::abs(x - cx) <= bodyHalf;
    };
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x) {
            // Shapes are tested at pixel centres, hence the half. A pixel outside the figure with
            // a neighbour inside to the left, right, above or below turns black, so the outline
            // lies around the fill and does not eat into it. Other pixels stay clear.
            const double px = x + 0.5, py = y + 0.5;
            if (inside(px, py)) {
                f.Put(x, y, fill);
            } else if (inside(px - 1, py) || inside(px + 1, py) || inside(px, py - 1) || inside(px, py + 1)) {
                f.Put(x, y, Rgb(0, 0, 0));
            }
        }
    // The facing mark: a white wedge from the body's middle to its right.
    const int64_t midY = int64_t((bodyTop + bodyBottom) / 2), tip = int64_t(w) - 1;
    // The wedge is tallest at `base` and narrows to a single pixel at `tip`. In a 32 x 32 frame,
    // base is 17, tip 31, midY 21 and half 2: column 17 is five pixels high, column 24 three and
    // column 31 one. The minimum of 1 keeps the wedge visible in small frames.
    const int64_t base = int64_t(cx + bodyHalf * 0.2), half = std::max<int64_t>(1, int64_t(h * 0.08));
    for (int64_t x = base; x <= tip; ++x) {
        const int64_t reach = half - (x - base) * half / std::max<int64_t>(1, tip - base);
        for (int64_t y = midY - reach; y <= midY + reach; ++y) f.Put(x, y, Rgb(255, 255, 255));
    }
}

// A clear strip of `frames` frames of width x height; empty when any is 0.
Image ClearStrip(uint32_t width, uint32_t height, uint32_t frames) {
    Image image;
    // Callers test for an empty pixel list and return the image at once, so their drawing loops
    // can count on sizes of at least 1.
    if (width == 0 || height == 0 || frames == 0) return image;
    image.width = width * frames;
    image.height = height;
    image.pixels.assign(size_t(image.width) * height, 0);
    return image;
}

}  // namespace

// `seed` picks only the colour; the digits drawn are the frame's index within the strip, unlike in
// LookFrames, which draws the sprite's number.
Image NumberedFrames(uint32_t width, uint32_t height, uint32_t frames, uint32_t seed) {
    Image image = ClearStrip(width, height, frames);
    if (image.pixels.empty()) return image;
    // A colour of the seed's own: three channels from a mixed hash, kept
    // between 96 and 223 so dark digits show on it.
    const uint32_t h = Mix(seed);
    const uint32_t r = 96 + (h & 127), g = 96 + ((h >> 8) & 127), b = 96 + ((h >> 16) & 127);
    const uint32_t border = 0xFF202020u, ink = 0xFF101010u;
    for (uint32_t f = 0; f < frames; ++f) {
        // Odd frames are 32 lighter, so a change of frame is visible even where the digits are too
        // small to read. The base channels end at 223, so the sum is at most 255 and does not
        // carry into the next channel.
        const uint32_t lift = f % 2 ? 32 : 0;
        const uint32_t fill = 0xFF000000u | (b + lift) << 16 | (g + lift) << 8 | (r + lift);
        const uint32_t left = f * width;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
                image.pixels[size_t(y) * image.width + left + x] = edge ? border : fill;
            }
        // The number, centred, at the largest whole scale that fits inside
        // the border (digits 3 wide, 1 apart).
        const std::string number = std::to_string(f);
        const uint32_t digits = uint32_t(number.size());
        const uint32_t roomX = width > 2 ? width - 2 : 0, roomY = height > 2 ? height - 2 : 0;
        // At scale 1, n digits take 4n - 1 columns (three each, one between) and 5 rows. One digit
        // in a 32 x 32 frame has 30 x 30 to fill: 30 / 3 is 10 and 30 / 5 is 6, so the scale is 6,
        // and the 18 x 30 digit starts at (7, 1).
        uint32_t scale = std::min(roomX / (4 * digits - 1), roomY / 5);
        uint32_t shown = digits;
        // Not all the digits fit even at scale 1, so as many leading ones as the width allows are
        // drawn: room for 7 columns shows two. With fewer than 5 rows none is drawn.
        if (scale == 0) {
            scale = 1;
            shown = std::min(digits, (roomX + 1) / 4);
            if (roomY < 5) shown = 0;
        }
        const uint32_t textWidth = shown ? (4 * shown - 1) * scale : 0;
        // y0 counts only when a digit is shown. In a frame less than 5 high the unsigned
        // subtraction wraps, but `shown` is then 0 and the loop below does not run.
        const uint32_t x0 = left + (width - textWidth) / 2, y0 = (height - 5 * scale) / 2;
        for (uint32_t d = 0; d < shown; ++d) {
            const uint8_t* rows = kSmallDigits[number[d] - '0'];
            for (uint32_t row = 0; row < 5; ++row)
                for (uint32_t col = 0; col < 3; ++col) {
                    if (!(rows[row] >> (2 - col) & 1)) continue;
                    // Each set bit of the digit becomes a square of scale x scale pixels. These
                    // writes bypass Frame and are not clipped; the choice of scale and `shown`
                    // above is what keeps them inside the border.
                    for (uint32_t sy = 0; sy < scale; ++sy)
                        for (uint32_t sx = 0; sx < scale; ++sx)
                            image.pixels[size_t(y0 + row * scale + sy) * image.width + x0 + (4 * d + col) * scale + sx] =
                                ink;
                }
        }
    }
    return image;
}

// The word must match exactly, case included. An unknown word leaves `look` untouched and returns
// false. A new look needs an entry in this table as well as a case in LookFrames.
bool LookNamed(const std::string& name, Look& look) {
    static const std::pair<const char*, Look> kNames[] = {
        {"numbered", Look::Numbered}, {"figure", Look::Figure}, {"actor", Look::Actor},      {"block", Look::Block},
        {"item", Look::Item},         {"panel", Look::Panel},   {"backdrop", Look::Backdrop},
        {"grain", Look::Grain}};
    for (const auto& [word, value] : kNames)
        if (name == word) {
            look = value;
            return true;
        }
    return false;
}

// Draws a strip for one sprite. The number `sprite` picks the colour through the hash, where the
// look has a choice, and is written into the frames. Numbered frames are handed on, and an empty
// size gives an empty image.
Image LookFrames(uint32_t width, uint32_t height, uint32_t frames, uint32_t sprite, Look look) {
    if (look == Look::Numbered) return NumberedFrames(width, height, frames, sprite);
    Image image = ClearStrip(width, height, frames);
    if (image.pixels.empty()) return image;
    // Hashed once for the strip, so the sprite keeps its colour from frame to frame.
    const uint32_t h = Mix(sprite);
    // Figures: hues away from red (green, cyan, blue, yellow, violet ...),
    // light enough to show on dark floors.
    static const uint32_t kFigureColours[] = {Rgb(64, 160, 255), Rgb(64, 220, 96),  Rgb(240, 220, 64),
                                              Rgb(64, 224, 224), Rgb(176, 112, 255), Rgb(255, 160, 32)};
    static const uint32_t kItemColours[] = {Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(0, 255, 0)};
    for (uint32_t n = 0; n < frames; ++n) {
        const Frame f{image, n * width, width, height};
        if (look == Look::Grain) {
            // Drawn subtractively over the whole screen: one pixel in eight
            // takes 6 to 13 off each channel, the rest nothing; no number and
            // no frame mark, which would show through every tile.
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    // The pixel's index runs on from one frame to the next, so each frame has a
                    // different grain, while the same sprite number repeats the same picture.
                    const uint32_t v = Mix(h ^ ((n * height + y) * width + x));
                    // The low three bits choose the one pixel in eight, and bits 8 to 10 add 0 to
                    // 7, so the strength does not hang on the bits that made the choice.
                    const uint32_t grey = (v & 7) == 0 ? 6 + (v >> 8 & 7) : 0;
                    f.Put(x, y, Rgb(grey, grey, grey));
                }
            continue;
        }
        // The number's ink and backing. Looks with a plain fill replace them so that the backing
        // merges with the picture.
        uint32_t ink = Rgb(255, 255, 255), back = Rgb(0, 0, 0);
        switch (look) {
            case Look::Figure:
                DrawFigure(f, kFigureColours[h % (sizeof kFigureColours / sizeof kFigureColours[0])]);
                break;
            // Shades of red, the hue the Figure colours keep away from. `h & 55` is at most 55, so
            // red stays within 200 to 255, while green and blue stay below 32.
            case Look::Actor: DrawFigure(f, Rgb(200 + (h & 55), h >> 8 & 31, h >> 16 & 31)); break;
            case Look::Block:
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < width; ++x) {
                        // `lit` is tested first, so the top right and bottom left corners, which
                        // lie on both kinds of edge, come out light.
                        const bool lit = x == 0 || y == 0, shaded = x + 1 == width || y + 1 == height;
                        f.Put(x, y, lit ? Rgb(176, 176, 176) : shaded ? Rgb(80, 80, 80) : Rgb(128, 128, 128));
                    }
                ink = Rgb(32, 32, 32), back = Rgb(128, 128, 128);
                break;
            case Look::Item: {
                const uint32_t colour = kItemColours[h % (sizeof kItemColours / sizeof kItemColours[0])];
                // A diamond: the distances across and down from the centre add up to at most r. In
                // a 16 x 16 frame r is 4, so the two middle rows are 8 pixels wide. The rest of
                // the frame stays clear.
                const double cx = width / 2.0, cy = height / 2.0, r = std::max(1.0, std::min(width, height) / 4.0);
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < width; ++x)
                        if (std::abs(x + 0.5 - cx) + std::abs(y + 0.5 - cy) <= r) f.Put(x, y, colour);
                break;
            }
            case Look::Panel:
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < width; ++x) {
                        // A frame two pixels thick on each side; a panel of 4 pixels or less in
                        // either direction is all frame.
                        const bool frame = x < 2 || y < 2 || x + 2 >= width || y + 2 >= height;
                        f.Put(x, y, frame ? Rgb(208, 208, 224) : Rgb(32, 40, 64));
                    }
                back = Rgb(32, 40, 64);
                break;
            case Look::Backdrop: {
                const uint32_t base = Rgb(24 + (h & 15), 28 + (h >> 8 & 15), 36 + (h >> 16 & 15));
                // Uses the same hash bits as `base`, so the lines are exactly 16 brighter in each
                // channel whatever the sprite's number. They run diagonally, 8 pixels apart, and
                // join up between tiles whose sides are multiples of 8.
                const uint32_t line = Rgb(40 + (h & 15), 44 + (h >> 8 & 15), 52 + (h >> 16 & 15));
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < width; ++x) f.Put(x, y, (x + y) % 8 == 0 ? line : base);
                ink = Rgb(72, 76, 88), back = base;
                break;
            }
            // Neither gets here: Numbered returned at the top and Grain has already moved on to
            // the next frame.
            case Look::Numbered:
            case Look::Grain: break;
        }
        // Drawn after the picture so that it lies on top.
        SmallNumber(f, sprite, ink, back);
        // The frame's mark along the bottom row: frame n at x = n (wrapping).
        if (frames > 1) f.Put(n % width, height - 1, ink);
    }
    return image;
}

// ------------------------------------------------------------------ fonts

namespace {

// The names fontconfig gives to a face of its choice: a pattern naming one of
// them takes whatever face it stands for.
bool GenericFamily(const FcChar8* family) {
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono", "cursive", "fantasy", "system-ui",
                                "emoji", "math"})
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(generic)) == 0) return true;
    return false;
}

// Whether the face `match` is one of the families `requested` names (its
// own or a generic one), or `requested` names none. Without this, a family
// fontconfig does not have is matched by its fallback face.
bool MatchesFamily(FcPattern* requested, FcPattern* match) {
    FcChar8* wanted = nullptr;
    // A pattern such as `:bold` names no family, so whichever face fontconfig picks is accepted.
    if (FcPatternGetString(requested, FC_FAMILY, 0, &wanted) != FcResultMatch) return true;
    for (int i = 0; FcPatternGetString(requested, FC_FAMILY, i, &wanted) == FcResultMatch; ++i) {
        if (GenericFamily(wanted)) return true;
        FcChar8* family = nullptr;
        // A face can carry several family names, for example in different languages, and a match
        // with one of them is enough.
        for (int j = 0; FcPatternGetString(match, FC_FAMILY, j, &family) == FcResultMatch; ++j)
            if (FcStrCmpIgnoreCase(wanted, family) == 0) return true;
    }
    return false;
}

// The file of the face fontconfig matches best (substitutes included), of a
// family the pattern names.
bool FindFace(const std::string& pattern, std::string& file, int& index, std::string& error) {
    // Loads a configuration of its own, which is destroyed at the end. The pattern, its copy and
    // the match are each freed on the way out, whether or not a face was found.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig cannot load its configuration";
        return false;
    }
    bool found = false;
    if (FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // The copy must be taken before the substitution, which adds fallback families to `p`.
        // Checked against `p`, a fallback face would count as one the caller had asked for.
        FcPattern* requested = FcPatternDuplicate(p);
        // Both substitutions have to run before FcFontMatch, which expects a pattern completed by
        // the configuration's rules and the defaults.
        FcConfigSubstitute(config, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, p, &result)) {
            FcChar8* path = nullptr;
            if (requested && MatchesFamily(requested, match) &&
                FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
                // The path belongs to the match, so it is copied out before the match is
                // destroyed.
                file = reinterpret_cast<const char*>(path);
                // The index selects a face within a file that holds several; without one, the
                // first is taken.
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
                found = true;
            }
            FcPatternDestroy(match);
        }
        if (requested) FcPatternDestroy(requested);
        FcPatternDestroy(p);
    }
    FcConfigDestroy(config);
    if (!found) error = "no font matches \"" + kxplat::QuotedName(pattern) + "\"";
    return found;
}

// For text placed inside double-quoted XML attributes, where these three characters cannot stand
// for themselves. The apostrophe and `>` pass unchanged, as do the bytes of UTF-8 sequences, which
// are all above the ASCII range.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "&quot;";
        else if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

// A rendered character with its metrics in whole pixels. The offsets run from the pen position and
// the top of the line to the picture's top left corner.
struct Glyph {
    char32_t code;
    Image pixels;
    int32_t xoffset = 0, yoffset = 0, xadvance = 0;
};

}  // namespace

// Finds the face, renders each character once, places the glyphs on one page, and produces the
// page's cluster and an XML description. `font` is filled step by step, so after a false it may
// hold a face file or a page without a description.
bool PackFont(const FontSource& source, PackedFont& font, std::string& error) {
    int faceIndex = 0;
    if (!FindFace(source.family, font.faceFile, faceIndex, error)) return false;
    if (source.pixelSize == 0 || source.pixelSize > kMaxFontPixels) {
        error = "a font size of 1 to " + std::to_string(kMaxFontPixels) + " pixels";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    // Frees FreeType on each return below. It holds references because `face` is still null here
    // and is set by FT_New_Face later; a face that was not opened is skipped. The face has to go
    // before the library that owns it.
    struct Release {
        FT_Library& library;
        FT_Face& face;
        ~Release() {
            if (face) FT_Done_Face(face);
            FT_Done_FreeType(library);
        }
    } release{library, face};
    // A width of 0 tells FreeType to use the pixel height for both directions.
    if (FT_New_Face(library, font.faceFile.c_str(), faceIndex, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, source.pixelSize) != 0) {
        error = kxplat::QuotedName(font.faceFile) + ": FreeType cannot load the face at that size";
        return false;
    }
    // FreeType gives these metrics in 64ths of a pixel, so the shift drops the fraction: 1000
    // becomes 15.
    const int32_t ascender = int32_t(face->size->metrics.ascender >> 6);
    const int32_t lineHeight = int32_t(face->size->metrics.height >> 6);

    std::u32string codes = source.characters;
    // The percent sign is added when the caller left it out, so a font can hold one character more
    // than was asked for.
    if (codes.find(U'%') == std::u32string::npos) codes.push_back(U'%');
    std::vector<Glyph> glyphs;
    std::vector<Box> boxes;
    for (char32_t code : codes) {
        bool seen = false;
        for (const Glyph& g : glyphs) seen = seen || g.code == code;
        // A character listed twice is rendered once, and one that FreeType fails on is left out of
        // the font without an error. A character the face does not have is not such a failure:
        // FreeType then renders the face's missing-glyph shape.
        if (seen || FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0) continue;
        // The slot is reused by the next FT_Load_Char, so its metrics and bitmap are copied into
        // `g` before the loop goes on.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph g;
        g.code = code;
        g.xoffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline; this turns it into a distance down from the
        // top of the line. With an ascender of 15 and a top of 12, the glyph starts 3 pixels down.
        g.yoffset = ascender - slot->bitmap_top;
        g.xadvance = int32_t(slot->advance.x >> 6);
        // An outline adds a pixel on every side: black where a neighbour is
        // covered, the glyph's white over it.
        const uint32_t pad = source.outlined && bitmap.width > 0 && bitmap.rows > 0 ? 1 : 0;
        // The picture grows by one pixel to the left and above, so the offsets move back by as
        // much and the glyph stays where it was. The advance is unchanged, so outlined text keeps
        // its spacing. A space has no bitmap and gets no padding.
        g.xoffset -= int32_t(pad);
        g.yoffset -= int32_t(pad);
        g.pixels.width = bitmap.width + 2 * pad;
        g.pixels.height = bitmap.rows + 2 * pad;
        g.pixels.pixels.resize(size_t(g.pixels.width) * g.pixels.height);
        // Takes coordinates in the padded picture and gives 0 outside the bitmap, so the neighbour
        // search can step over the edge. Rows are stepped by the pitch, which may be larger than
        // the width.
        auto coverageAt = [&bitmap, pad](int64_t x, int64_t y) -> uint32_t {
            x -= pad, y -= pad;
            if (x < 0 || y < 0 || x >= int64_t(bitmap.width) || y >= int64_t(bitmap.rows)) return 0;
            return bitmap.buffer[ptrdiff_t(y) * bitmap.pitch + x];
        };
        for (uint32_t y = 0; y < g.pixels.height; ++y)
            for (uint32_t x = 0; x < g.pixels.width; ++x) {
                const uint32_t coverage = coverageAt(x, y);
                uint32_t edge = 0;
                // The strongest coverage among the pixel and its eight neighbours. Without an
                // outline the loop does not run and `edge` stays 0.
                for (int dy = -1; pad != 0 && dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) edge = std::max(edge, coverageAt(int64_t(x) + dx, int64_t(y) + dy));
                const uint32_t alpha = std::max(coverage, edge);
                // Without an outline, alpha equals coverage and grey is 255: white, with only the
                // alpha varying. With one, coverage 0 beside a full neighbour gives opaque black,
                // and coverage 64 under alpha 128 gives 64 * 255 / 128 = 127. Alpha 0 is handled
                // apart to avoid dividing by zero, and gives the same clear white as the page.
                const uint32_t grey = alpha == 0 ? 255 : coverage * 255 / alpha;
                g.pixels.pixels[size_t(y) * g.pixels.width + x] = alpha << 24 | grey << 16 | grey << 8 | grey;
            }
        boxes.push_back({g.pixels.width, g.pixels.height});
        glyphs.push_back(std::move(g));
    }
    uint32_t width = 0, height = 0;
    if (!Place(boxes, width, height, error)) return false;
    Image page;
    page.width = width;
    page.height = height;
    // Clear but white, so that filtering at the edge of a glyph without an outline blends white
    // with white and leaves no dark fringe.
    page.pixels.assign(size_t(width) * height, 0x00FFFFFFu);
    for (size_t i = 0; i < glyphs.size(); ++i)
        Blit(glyphs[i].pixels, 0, glyphs[i].pixels.width, glyphs[i].pixels.height, page, boxes[i].x, boxes[i].y);
    if (!PackImage(page, font.pageCluster, error)) return false;

    // `base` is the ascender from which each yoffset was measured, so the two must change
    // together. The page's file name is built from source.name, and whoever saves the page has to
    // use that name, as WriteSampleContent does with `fnt_main_0.png`.
    std::string xml = "<font>\n  <info face=\"" + Escape(face->family_name ? face->family_name : "") + "\" size=\"" +
                      std::to_string(source.pixelSize) + "\"/>\n  <common lineHeight=\"" + std::to_string(lineHeight) +
                      "\" base=\"" + std::to_string(ascender) + "\" scaleW=\"" + std::to_string(width) +
                      "\" scaleH=\"" + std::to_string(height) + "\" pages=\"1\"/>\n  <pages>\n    <page id=\"0\" file=\"" +
                      Escape(source.name) + "_0.png\"/>\n  </pages>\n  <chars count=\"" +
                      std::to_string(glyphs.size()) + "\">\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // x and y count from the top left of the page, as Place set them, although the texture
        // data itself is stored bottom row first.
        xml += "    <char id=\"" + std::to_string(uint32_t(g.code)) + "\" x=\"" + std::to_string(boxes[i].x) +
               "\" y=\"" + std::to_string(boxes[i].y) + "\" width=\"" + std::to_string(g.pixels.width) +
               "\" height=\"" + std::to_string(g.pixels.height) + "\" xoffset=\"" + std::to_string(g.xoffset) +
               "\" yoffset=\"" + std::to_string(g.yoffset) + "\" xadvance=\"" + std::to_string(g.xadvance) +
               "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml += "  </chars>\n";
    // Collected apart from the main text because the element that encloses the pairs states their
    // count before the first of them.
    std::string kernings;
    size_t kerningCount = 0;
    if (FT_HAS_KERNING(face)) {
        // Tries each ordered pair, since A before V can differ from V before A. The work grows
        // with the square of the glyph count: 95 glyphs make 9025 pairs. Pairs that come to zero
        // whole pixels are not listed.
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector delta{0, 0};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a.code)), FT_Get_Char_Index(face, FT_ULong(b.code)),
                                   FT_KERNING_DEFAULT, &delta) != 0 ||
                    (delta.x >> 6) == 0)
                    continue;
                kernings += "    <kerning first=\"" + std::to_string(uint32_t(a.code)) + "\" second=\"" +
                            std::to_string(uint32_t(b.code)) + "\" amount=\"" + std::to_string(int32_t(delta.x >> 6)) +
                            "\"/>\n";
                ++kerningCount;
            }
    }
    xml += "  <kernings count=\"" + std::to_string(kerningCount) + "\">\n" + kernings + "  </kernings>\n</font>\n";
    font.description = std::move(xml);
    return true;
}

// ------------------------------------------------------------------ sample

namespace {

// The same layout as Rgb with a chosen alpha: Pixel(255, 200, 0) is 0xFF00C8FF.
constexpr uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r;
}

// A disc of a colour on clear pixels, `frames` times side by side, the
// disc's radius shrinking frame by frame (a spinning coin).
Image Discs(uint32_t size, uint32_t frames, uint32_t colour) {
    Image image{size * frames, size, std::vector<uint32_t>(size_t(size) * size * frames, 0)};
    const float centre = 0.5f * float(size);
    for (uint32_t f = 0; f < frames; ++f) {
        // Only the horizontal radius shrinks, by a fifth of the full one per frame: at size 16 it
        // is 8, 6.4, 4.8 and 3.2. A sixth frame would reach zero and divide by it below, so five
        // frames are the most this formula serves.
        const float rx = centre * (1.0f - 0.2f * float(f)), ry = centre;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const float dx = (float(x) + 0.5f - centre) / rx, dy = (float(y) + 0.5f - centre) / ry;
                if (dx * dx + dy * dy <= 1.0f) image.pixels[size_t(y) * image.width + f * size + x] = colour;
            }
    }
    return image;
}

// Vertical bands from a top to a bottom colour.
Image Gradient(uint32_t width, uint32_t height, uint32_t top, uint32_t bottom) {
    Image image{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t y = 0; y < height; ++y) {
        // Runs from 0 on the top row to 1 on the bottom row. A single row takes the top colour,
        // which also avoids dividing by zero.
        const float t = height > 1 ? float(y) / float(height - 1) : 0.0f;
        uint32_t p = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            // Each channel is blended separately, in float because the bottom value may be the
            // smaller one. The added half rounds to the nearest: from 64 to 16 over 32 rows, row 1
            // comes to 62.45 and is stored as 62.
            const float a = float((top >> shift) & 0xFF), b = float((bottom >> shift) & 0xFF);
            p |= uint32_t(a + (b - a) * t + 0.5f) << shift;
        }
        for (uint32_t x = 0; x < width; ++x) image.pixels[size_t(y) * width + x] = p;
    }
    return image;
}

// Queues a cluster under the `GL` folder, with `.kavex` added after whatever extension the name
// already has: `bg_sky.png` becomes `GL/bg_sky.png.kavex`. The file belongs to the set, which
// WriteSampleContent commits at the end.
bool SaveCluster(kxplat::AtomicFileSet& set, const std::filesystem::path& dir, const std::string& name,
                 const std::vector<uint8_t>& bytes, std::string& error) {
    return set.AddMakingFolders((dir / "GL" / (name + ".kavex")).string(), bytes.data(), bytes.size(), &error);
}

}  // namespace

bool WriteSampleContent(const std::string& dir, std::string& error) {
    const std::filesystem::path root(dir);
    // Every picture or none: a run that fails leaves the folder as it was.
    kxplat::AtomicFileSet set;
    std::vector<uint8_t> bytes;
    // The player: a blue body with a white face band.
    Image player = Gradient(32, 32, Pixel(64, 96, 255), Pixel(16, 32, 160));
    for (uint32_t y = 8; y < 14; ++y)
        for (uint32_t x = 6; x < 26; ++x) player.pixels[size_t(y) * 32 + x] = Pixel(255, 255, 255);
    // The tests run left to right and stop at the first failure, so nothing is queued from a
    // failed pack and `error` keeps that failure's message.
    if (!PackAtlas({{"spr_player", player, 1}}, bytes, error) || !SaveCluster(set, root, "AssetScripts/main.kvs", bytes, error))
        return false;
    if (!PackAtlas({{"spr_coin", Discs(16, 4, Pixel(255, 200, 0)), 4}}, bytes, error) ||
        !SaveCluster(set, root, "AssetScripts/coins.kvs", bytes, error))
        return false;
    if (!PackImage(Gradient(64, 64, Pixel(96, 160, 255), Pixel(200, 230, 255)), bytes, error) ||
        !SaveCluster(set, root, "bg_sky.png", bytes, error))
        return false;
    Image tile = Gradient(32, 32, Pixel(140, 90, 40), Pixel(90, 50, 20));
    // The first 32 pixels are the top row, since images are stored top row first.
    for (uint32_t x = 0; x < 32; ++x) tile.pixels[x] = Pixel(60, 160, 60);  // grass on top
    if (!PackAtlas({{"bg_tiles", tile, 1}}, bytes, error) || !SaveCluster(set, root, "AssetScripts/level1", bytes, error))
        return false;
    // The saving icon the save manager asks for: an orange disc turning in four frames.
    if (!PackAtlas({{"savingAnimation", Discs(16, 4, Pixel(255, 128, 0)), 4}}, bytes, error) ||
        !SaveCluster(set, root, "AssetScripts/savingAnimation.kvs", bytes, error))
        return false;
    PackedFont font;
    std::u32string characters;
    // The 95 printable ASCII characters, space to tilde. The percent sign is among them, so
    // PackFont adds none.
    for (char32_t c = 32; c < 127; ++c) characters.push_back(c);
    if (!PackFont({"DejaVu Sans", 16, characters, "fnt_main"}, font, error)) return false;
    // The commit comes last and runs only if both font files were queued. The description goes
    // into `Fonts` directly, while the page it names goes below `GL` like the other clusters.
    return SaveCluster(set, root, "Fonts/fnt_main_0.png", font.pageCluster, error) &&
           set.AddMakingFolders((root / "Fonts" / "fnt_main.fnt").string(), font.description, &error) &&
           set.Commit(&error);
}

}  // namespace atlaspack
