// The game's sound effects and streamed music over OpenAL. Every sound of the
// data tables is loaded once from "GL/<name>.wav" into a buffer of its own and
// plays on a source of its own (slot i for sound index i, 80 slots). Music is
// an Ogg Vorbis file of the application bundle, decoded by libvorbisfile on
// "SoundManager::DecodeThread" into two queued buffers refilled as they play.
//
// Effects: main thread (the loading thread before the first frame). Music:
// RequestMusic, StopMusic and SetMusicVolume on the main thread, the decode
// thread starts and refreshes the stream; one recursive lock guards the
// requested path, the stream, the buffers and the source.
//
// Without an OpenAL device the manager is built all the same and plays nothing.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Core/PPlatform.h"

namespace vgm {

class FileReader;
class ZPXDataManager;
struct SoundRecord;

class SoundSlot {
public:
    // Reads "GL/<name>.wav" (archive first) into a new buffer; a file found
    // nowhere, or not a WAV, leaves the slot unloaded.
    void LoadWav(const SoundRecord* record);
    // Restarts a playing sound on its own source.
    void Play(bool loop);
    void Stop();
    // Clears playing and deletes the source once OpenAL reports it stopped.
    void UpdateState();
    void Release();

    bool IsLoaded() const { return loaded_; }
    bool IsPlaying() const { return playing_; }
    bool IsLooping() const { return loop_; }
    const SoundRecord* GetRecord() const { return record_; }
    ALuint GetBuffer() const { return buffer_; }
    ALuint GetSource() const { return source_; }
    // The OpenAL format chosen for bits and channels.
    static ALenum FormatFor(uint16_t bitsPerSample, uint16_t channels);

private:
    bool loaded_ = false;
    bool playing_ = false;
    bool loop_ = false;
    const SoundRecord* record_ = nullptr;
    ALuint buffer_ = 0;
    ALuint source_ = 0;
};

// An Ogg Vorbis track streamed from disk through a FileReader.
class OggMusicStream {
public:
    explicit OggMusicStream(const std::string& path);
    ~OggMusicStream();
    OggMusicStream(const OggMusicStream&) = delete;
    OggMusicStream& operator=(const OggMusicStream&) = delete;

    bool IsOpen() const { return sampleRate_ != 0; }
    bool IsStereo() const { return stereo_; }
    long GetSampleRate() const { return sampleRate_; }
    // Up to `bytes` of 16-bit signed little-endian PCM; with `loop`, the
    // decoding goes on from the track's start after its end.
    long Decode(char* destination, long bytes, bool loop);
    // Times the track was started again from its beginning.
    int GetLoopCount() const { return loops_; }
    // The reader the track streams through (tests, diagnostics).
    const FileReader& GetReader() const { return *reader_; }

private:
    long readSome(char* destination, long bytes);

    std::unique_ptr<FileReader> reader_;
    OggVorbis_File file_{};
    bool opened_ = false;
    bool stereo_ = false;
    long sampleRate_ = 0;
    int loops_ = 0;
};

class SoundManager {
public:
    static constexpr int kSlotCount = 80;
    static constexpr long kMusicBufferBytes = 32768;

    // Opens the default device and a context on it (made current), then
    // starts the decode thread.
    SoundManager();
    // Stops the decode thread, releases every slot and the music, and closes
    // the context and device.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool HasDevice() const { return device_ != nullptr && context_ != nullptr; }

    // Every sound record in table order (indices outside 0-79 skipped), until
    // the application asks to exit.
    void LoadSounds(const ZPXDataManager& tables);
    // The slot of a loaded sound; null for an index outside 0-79 or unloaded.
    SoundSlot* GetLoadedSlot(int index);
    void Play(SoundSlot* slot, bool loop);
    void Stop(SoundSlot* slot);
    void StopAll();
    bool IsPlaying(SoundSlot* slot) const;
    // Each frame: notices effects that have ended.
    void Update();

    // "Music/<track>.ogg": the decode thread starts it (the folder is dropped
    // and the file looked for among the bundle's resources).
    void RequestMusic(const char* path);
    void StopMusic();
    // Applied to the playing track and kept for the next one.
    void SetMusicVolume(float gain);
    float GetMusicVolume() const { return musicVolume_.load(std::memory_order_acquire); }

    // What the music is doing (tests, diagnostics).
    struct MusicState {
        bool requested = false;   // a path waits for the decode thread
        bool streamOpen = false;
        long sampleRate = 0;
        ALuint source = 0;
        ALuint buffers[2] = {0, 0};
        ALint queued = 0;
        ALint sourceState = 0;
        float gain = 0.0f;
        int loops = 0;
        uint64_t refills = 0;
    };
    MusicState GetMusicState();

private:
    static void* DecodeThreadEntry(void* self);
    void DecodeThreadMain();
    void StartMusic(const std::string& path);
    void refillMusicBuffer(ALuint buffer);
    void UpdateMusicStream();

    SoundSlot slots_[kSlotCount];

    std::recursive_mutex lock_;
    std::string requestedPath_;              // guarded by lock_
    std::atomic<bool> pathRequested_{false};  // read by the decode thread without the lock
    PThread thread_;
    bool threadStarted_ = false;
    std::atomic<bool> stop_{false};

    ALuint musicBuffers_[2] = {0, 0};
    ALuint musicSource_ = 0;
    std::unique_ptr<OggMusicStream> music_;
    std::vector<char> scratch_;
    uint64_t refills_ = 0;
    std::atomic<float> musicVolume_{1.0f};

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

}  // namespace vgm
