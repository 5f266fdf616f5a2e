// soundwriter: writes the demo sounds.
//   soundwriter wavs TABLE OUTDIR   one WAV per record of a sound table, named
//                                   "<record name>.wav", a short tone each
//   soundwriter ogg OUT.ogg [SECONDS]  an Ogg Vorbis track (stereo, 44.1 kHz)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SoundWriter.h"
#include "kxplat/AtomicFile.h"
#include "vgm/DataTables.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/TextInput.h"

namespace {

constexpr const char* kUsage =
    "usage: soundwriter wavs TABLE OUTDIR\n"
    "       soundwriter ogg OUT.ogg [SECONDS]\n";

int usage() { return kxtool::WrongCall(kUsage); }

// A sound table is some kilobytes.
constexpr size_t kMaxTableBytes = size_t{16} << 20;

bool write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (kxplat::WriteFileAtomically(path, bytes, &error)) return true;
    std::fprintf(stderr, "soundwriter: %s\n", error.c_str());
    return false;
}

int wavs(const char* table, const std::string& outDir) {
    std::string bytes, error;
    if (!kxtool::ReadInput("soundwriter", table, bytes, kMaxTableBytes)) return kxtool::kUnreadableStatus;
    vgm::ZPXDataManager tables;
    const PResult result = tables.ParseSounds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (result != PE_NOERROR) {
        std::fprintf(stderr, "soundwriter: %s refused (%d)\n", kxplat::QuotedName(table).c_str(), static_cast<int>(result));
        return 1;
    }
    // Every record's name becomes a file name in OUTDIR: one that is not a
    // plain name (empty, "../x") is refused before anything is written.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < tables.GetSoundCount(); ++i) {
        const vgm::SoundRecord* record = tables.GetSoundRecordAt(static_cast<int32_t>(i));
        const std::string& name = names.emplace_back(record->name, strnlen(record->name, sizeof record->name));
        if (!kxplat::IsPlainFileName(name)) {
            std::fprintf(stderr, "soundwriter: %s: sound %d: the name \"%s\" is no plain file name\n",
                         kxplat::QuotedName(table).c_str(), static_cast<int>(record->soundIndex),
                         kxplat::QuotedInput(name).c_str());
            return 1;
        }
    }
    // The folder is made as every folder writer makes its own; every sound
    // or none is written.
    kxplat::AtomicFileSet set;
    if (!set.MakeFolders(outDir, &error)) {
        std::fprintf(stderr, "soundwriter: %s\n", error.c_str());
        return 1;
    }
    for (uint32_t i = 0; i < names.size(); ++i) {
        soundwriter::WavLayout layout;
        layout.channels = i % 2 == 0 ? 1 : 2;
        layout.bitsPerSample = i % 3 == 2 ? 8 : 16;
        layout.frames = layout.sampleRate / 4;
        layout.frequency = 330.0f + 110.0f * static_cast<float>(i);
        if (!set.Add(outDir + "/" + names[i] + ".wav", soundwriter::MakeWav(layout), &error)) {
            std::fprintf(stderr, "soundwriter: %s\n", error.c_str());
            return 1;
        }
    }
    if (!set.Commit(&error)) {
        std::fprintf(stderr, "soundwriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc == 4 && std::strcmp(argv[1], "wavs") == 0 && args.Literal() > 1 && !args.SwitchAmong({2, 3}))
        return wavs(argv[2], argv[3]);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "ogg") == 0 && args.Literal() > 1 && !args.Switch(2)) {
        const float seconds = argc == 4 ? std::strtof(argv[3], nullptr) : 4.0f;
        if (!(seconds > 0.0f && seconds <= 600.0f)) return usage();
        const std::string track = soundwriter::EncodeOgg(2, 44100, seconds, 220.0f);
        if (track.empty()) {
            std::fprintf(stderr, "soundwriter: the encoder refused\n");
            return 1;
        }
        return write(argv[2], track) ? 0 : 1;
    }
    return usage();
}
