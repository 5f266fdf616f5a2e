// atlaspack: engine clusters from pictures (see tools/README.md).
//   atlaspack atlas OUT.kavex NAME=PICTURE[:FRAMES]...
//   atlaspack image OUT.kavex PICTURE
//   atlaspack font OUT.kavex OUT.fnt PATTERN SIZE [CHARACTERS]
//   atlaspack sample DIR
//   atlaspack content DIR PICTURES.txt [--side N]
// Exit status: 0 done; 1 refused, for what an input holds (a picture that
// does not decode, is cut short or declares more than 4096 a side, a
// malformed picture source or table, no font, a file that cannot be
// written); 2 wrong arguments or an input that cannot be read at all (missing,
// a FIFO, a device, a folder, a file over its bound).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageFile.h"
#include "atlaspack/PackContent.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "atlaspack/AtlasPack.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
                 "usage: atlaspack atlas OUT.kavex NAME=PICTURE[:FRAMES]...\n"
                 "       atlaspack image OUT.kavex PICTURE\n"
                 "       atlaspack font OUT.kavex OUT.fnt PATTERN SIZE [CHARACTERS]\n"
                 "       atlaspack sample DIR\n"
                 "       atlaspack content DIR PICTURES.txt [--side N]\n";

int Usage() { return kxtool::WrongCall(kUsage); }

int Refused(const std::string& message) {
    std::fprintf(stderr, "atlaspack: %s\n", message.c_str());
    return 1;
}

// 0 with the picture read; else the status after the refusal line (2 for
// a file that cannot be read, as for every tool; 1 for one that is not a
// picture the packer takes).
int ReadPicture(const std::string& path, atlaspack::Image& image) {
    std::string error;
    switch (atlaspack::ReadImageFile(path, image, error)) {
    case atlaspack::ImageRead::Done: return 0;
    case atlaspack::ImageRead::Unreadable: return Refused(error), kxtool::kUnreadableStatus;
    case atlaspack::ImageRead::Refused: break;
    }
    return Refused(error);
}

// The characters of a UTF-8 text; printable ASCII when none are given.
std::u32string Characters(const char* text) {
    std::u32string out;
    if (!text) {
        for (char32_t c = 32; c < 127; ++c) out.push_back(c);
        return out;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t c = *p;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) c &= 0x3F >> more;
        ++p;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) c = c << 6 | (*p & 0x3F);
        if (more == 0) out.push_back(c);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc < 3) return Usage();
    // The paths (the output, the font's description, the pictures and the
    // picture source): a mistyped switch there is a wrong call, not a file.
    if (args.SwitchAmong({2, 3}) || (std::string(argv[1]) == "atlas" && [&] {
            for (int i = 4; i < argc; ++i)
                if (args.Switch(i)) return true;
            return false;
        }()))
        return Usage();
    // Before any picture is read: no picture, whatever its kind, makes the
    // tool hold more than this.
    if (std::string why; !atlaspack::BoundAddressSpace(atlaspack::kMaxAddressSpace, why)) return Refused(why);
    const std::string mode = argv[1], out = argv[2];
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PType::RegisterBasicTypes();
    BindTextureClassDescriptors();
    RegisterTextureFormats();
    PSprite::PUtilitySprite::GetModule().initialize();
    std::string error;
    std::vector<uint8_t> cluster;
    // Every output of a run or none: a run that fails leaves them as they were.
    kxplat::AtomicFileSet outputs;

    if (mode == "sample") {
        if (argc != 3) return Usage();
        return atlaspack::WriteSampleContent(out, error) ? 0 : Refused(error);
    }
    if (mode == "content") {
        uint32_t side = 2048;
        if (argc == 6 && args.Is(4, "--side")) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(argv[5], &end, 10);
            // A power of two up to the largest texture, or a wrong call.
            if (!end || *end || value == 0 || value > atlaspack::kMaxSide || (value & (value - 1)) != 0) return Usage();
            side = uint32_t(value);
        } else if (argc != 4) {
            return Usage();
        }
        // The picture source the user names: a FIFO, a device, a folder or
        // a file over the bound it is read within is refused at once.
        if (!kxtool::CheckInput("atlaspack", argv[3], kxplat::kMaxRegularFileBytes))
            return kxtool::kUnreadableStatus;
        atlaspack::PictureSource pictures;
        atlaspack::ContentCensus census;
        std::vector<std::string> entries;
        bool unreadable = false;
        if (!atlaspack::ReadPictureSource(argv[3], pictures, error)) return Refused(error);
        if (!atlaspack::PackContent(out, pictures, side, census, entries, error, &unreadable, &outputs))
            return Refused(error), unreadable ? kxtool::kUnreadableStatus : 1;
        // The archive entries written, "NAME=FILE", for wadpack's @LIST.
        std::string list;
        for (const std::string& e : entries) list += e + "=" + (std::filesystem::path(out) / e).string() + "\n";
        const std::string listPath = (std::filesystem::path(out) / "pictures.list").string();
        if (!outputs.AddMakingFolders(listPath, list, &error) || !outputs.Commit(&error)) return Refused(error);
        std::printf("%u sprites, %u frames in %zu atlases (", census.sprites, census.frames, census.atlasSides.size());
        for (size_t i = 0; i < census.atlasSides.size(); ++i)
            std::printf("%s%u x %u", i ? ", " : "", census.atlasSides[i].first, census.atlasSides[i].second);
        std::printf("); %u fonts; %u icons\n", census.fonts, census.icons);
        return 0;
    }
    if (mode == "atlas") {
        if (argc < 4) return Usage();
        std::vector<atlaspack::SpriteSource> sprites;
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            const size_t equals = arg.find('=');
            if (equals == std::string::npos || equals == 0) return Usage();
            atlaspack::SpriteSource sprite;
            sprite.name = arg.substr(0, equals);
            std::string picture = arg.substr(equals + 1);
            const size_t colon = picture.rfind(':');
            if (colon != std::string::npos && colon + 1 < picture.size() &&
                picture.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
                sprite.frames = uint32_t(std::strtoul(picture.c_str() + colon + 1, nullptr, 10));
                picture.resize(colon);
            }
            if (const int status = ReadPicture(picture, sprite.strip)) return status;
            sprites.push_back(std::move(sprite));
        }
        if (!atlaspack::PackAtlas(sprites, cluster, error)) return Refused(error);
    } else if (mode == "image") {
        if (argc != 4) return Usage();
        atlaspack::Image image;
        if (const int status = ReadPicture(argv[3], image)) return status;
        if (!atlaspack::PackImage(image, cluster, error, kxplat::QuotedName(argv[3]))) return Refused(error);
    } else if (mode == "font") {
        if (argc != 6 && argc != 7) return Usage();
        const std::string description = argv[3];
        char* end = nullptr;
        const unsigned long size = std::strtoul(argv[5], &end, 10);
        if (!end || *end || size < 1 || size > atlaspack::kMaxFontPixels) return Usage();
        atlaspack::FontSource source;
        source.family = argv[4];
        source.pixelSize = uint32_t(size);
        source.characters = Characters(argc == 7 ? argv[6] : nullptr);
        source.name = std::filesystem::path(description).stem().string();
        atlaspack::PackedFont font;
        if (!atlaspack::PackFont(source, font, error)) return Refused(error);
        if (!outputs.Add(description, font.description, &error)) return Refused(error);
        std::printf("%s\n", font.faceFile.c_str());
        cluster = std::move(font.pageCluster);
    } else {
        return Usage();
    }
    if (!outputs.Add(out, cluster.data(), cluster.size(), &error) || !outputs.Commit(&error)) return Refused(error);
    return 0;
}
