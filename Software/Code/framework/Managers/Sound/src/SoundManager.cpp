/*
 * Loads sound effects whole into OpenAL buffers and streams one music track at a time through two
 * queued buffers. An effect goes from its table record through LoadWav into the slot with its
 * sound index, gets a source when played, and loses it once UpdateState finds it stopped. For
 * music, RequestMusic leaves a path and a flag; the decode thread takes both, opens the track in
 * StartMusic and keeps it fed from UpdateMusicStream. The music state is changed under the
 * recursive lock, while the slots have no lock of their own, so effect calls must not overlap.
 */
#include "vgm/SoundManager.h"

#include <cstring>

#include "Kavex/Core/PResult.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/ManagerHost.h"
#include "vgm/WavFile.h"
#include "kxplat/QuotedInput.h"

namespace vgm {

namespace {
// Serves for its length alone: StartMusic drops that many characters without comparing them.
constexpr const char* kMusicFolder = "Music/";
}

// --- SoundSlot ------------------------------------------------------------------

ALenum SoundSlot::FormatFor(uint16_t bitsPerSample, uint16_t channels) {
    // Any depth but 16 counts as 8 bits and any channel count but 2 as mono. The frame size in
    // LoadWav follows the same rule, and the two must change together.
    if (bitsPerSample == 16) return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    return channels == 2 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
}

void SoundSlot::LoadWav(const SoundRecord* record) {
    if (record == nullptr) return;
    // Frees the old buffer and source before their names are overwritten. If the new file then
    // fails to load, the slot stays unloaded and does not go back to the old sound.
    if (loaded_) Release();
    // A name that fills the whole field has no terminator, so the length is bounded by the array.
    const size_t nameLength = strnlen(record->name, sizeof record->name);
    const std::string name(record->name, nameLength);
    // As music names: a name that could lead out of the data folder is refused.
    if (name.find("..") != std::string::npos) {
        PTTYCallback::Printf(PLOG_WARNING, "SoundSlot::LoadWav - the sound name %s is refused\n",
                             kxplat::QuotedName(name).c_str());
        return;
    }
    const std::string path = DataFilePath((name + ".wav").c_str());
    FileReader reader(path.c_str(), false, false, nullptr, 0, true);
    if (reader.GetSize() == 0) {
        PTTYCallback::Printf(PLOG_WARNING, "SoundSlot::LoadWav - %s not found\n", kxplat::QuotedName(path).c_str());
        GetManagerHost().ReportDataFault(path, false);
        return;
    }
    WavFile wav;
    const bool read = wav.Read(reader);
    // Parse has copied the samples into wav, so the file's bytes can go before the upload.
    reader.ReleaseData();
    // Parse does not judge the values it reads, so a rate of zero gets this far and is refused
    // here.
    if (!read || wav.sampleRate == 0) {
        PTTYCallback::Printf(PLOG_ERROR, "SoundSlot::LoadWav - %s is not a WAV file with a format and data\n",
                             kxplat::QuotedName(path).c_str());
        GetManagerHost().ReportDataFault(path, false);
        return;
    }
    // OpenAL takes whole sample frames only.
    const size_t frame = (wav.bitsPerSample == 16 ? 2u : 1u) * (wav.channels == 2 ? 2u : 1u);
    // For 16-bit stereo a frame is 4 bytes: 1003 sample bytes leave a remainder of 3, and 1000 are
    // uploaded.
    const size_t bytes = wav.samples.size() - wav.samples.size() % frame;
    alGenBuffers(1, &buffer_);
    alBufferData(buffer_, FormatFor(wav.bitsPerSample, wav.channels), wav.samples.data(), static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(wav.sampleRate));
    // Clears OpenAL's error flag. The slot counts as loaded whatever the flag held, which lets the
    // slots fill without a device too.
    alGetError();
    loaded_ = true;
    // The slot keeps the pointer and Play reads the volume through it, so the table must outlive
    // the slot's use.
    record_ = record;
}

void SoundSlot::Play(bool loop) {
    if (playing_ && source_ != 0) alSourceStop(source_);
    playing_ = true;
    loop_ = loop;
    // A source is made on the first play, or after UpdateState deleted the last one. Release drops
    // source and buffer together, so a source kept from an earlier play still has the right
    // buffer.
    if (source_ == 0) {
        alGenSources(1, &source_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    }
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The record's volume is a percentage: 50 gives a gain of 0.5. Without a record the gain is 1.
    alSourcef(source_, AL_GAIN, static_cast<float>(record_ != nullptr ? record_->volume : 100) / 100.0f);
    alSourcePlay(source_);
}

// The source is kept for the next Play. With playing_ cleared, UpdateState passes the slot by and
// does not delete it.
void SoundSlot::Stop() {
    if (playing_ && source_ != 0) alSourceStop(source_);
    playing_ = false;
}

void SoundSlot::UpdateState() {
    if (!playing_ || source_ == 0) return;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A looping source does not stop by itself, so it is not deleted here while it plays.
    if (state == AL_STOPPED) {
        playing_ = false;
        alDeleteSources(1, &source_);
        source_ = 0;
    }
}

void SoundSlot::Release() {
    loaded_ = false;
    playing_ = false;
    loop_ = false;
    record_ = nullptr;
    if (source_ != 0) {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    // The buffer goes after the source, because OpenAL refuses to delete a buffer still attached
    // to one. Zeroing both names makes a second Release harmless.
    if (buffer_ != 0) {
        alDeleteBuffers(1, &buffer_);
        buffer_ = 0;
    }
}

// --- OggMusicStream -------------------------------------------------------------

OggMusicStream::OggMusicStream(const std::string& path) {
    // Streamed from disk on the reader's own thread; never from the archive.
    reader_ = std::make_unique<FileReader>(path.empty() ? nullptr : path.c_str(), false, true, nullptr, 0, false);
    ov_callbacks callbacks;
    callbacks.read_func = &FileReader::OggRead;
    callbacks.seek_func = &FileReader::OggSeek;
    callbacks.close_func = &FileReader::OggClose;
    callbacks.tell_func = &FileReader::OggTell;
    if (reader_->GetSize() == 0) return;
    // On failure opened_ stays false, so Decode returns 0 and the destructor skips ov_clear.
    if (ov_open_callbacks(reader_.get(), &file_, nullptr, 0, callbacks) != 0) {
        PTTYCallback::Printf(PLOG_ERROR, "OggMusicStream - %s is not an Ogg Vorbis file\n", kxplat::QuotedName(path).c_str());
        return;
    }
    opened_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (info != nullptr) {
        stereo_ = info->channels != 1;
        // The rate doubles as the open flag: IsOpen is true once it is not zero.
        sampleRate_ = info->rate;
    }
}

OggMusicStream::~OggMusicStream() {
    // ov_clear calls the close callback on the reader, so the reader must still exist here.
    if (opened_) ov_clear(&file_);
    reader_.reset();
}

long OggMusicStream::readSome(char* destination, long bytes) {
    long got = 0;
    while (got < bytes) {
        int section = 0;
        // One ov_read gives a small piece at most, hence the loop. The arguments ask for
        // little-endian, 2-byte, signed samples. Zero means the end and a negative value an error
        // or a gap; either ends the loop with what was got.
        const long n = ov_read(&file_, destination + got, static_cast<int>(bytes - got), 0, 2, 1, &section);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

long OggMusicStream::Decode(char* destination, long bytes, bool loop) {
    if (!opened_) return 0;
    long got = readSome(destination, bytes);
    // A short read rewinds only when the reader is at its end, so a decoding error midway does not
    // restart the track.
    if (got < bytes && loop && reader_->GetPosition() == reader_->GetSize()) {
        // The whole file has been consumed: the reader goes back to its first
        // byte and the decoder, not reopened, reads on from there (the
        // stream's header pages come again; the decoder passes over them).
        reader_->Seek(0, 0);
        ++loops_;
        // The first read after the rewind may give nothing, as the jump can be reported as a gap,
        // so it is tried once more. There is one rewind per call: a track of 13,230 bytes gives
        // about 26,460 at most for a request of 32,768.
        long more = readSome(destination + got, bytes - got);
        if (more <= 0) more = readSome(destination + got, bytes - got);
        if (more > 0) got += more;
    }
    return got;
}

// --- SoundManager ---------------------------------------------------------------

SoundManager::SoundManager() : scratch_(kMusicBufferBytes) {
    device_ = alcOpenDevice(nullptr);
    if (device_ != nullptr) {
        context_ = alcCreateContext(device_, nullptr);
        if (context_ != nullptr) alcMakeContextCurrent(context_);
    }
    alGetError();
    // The thread may run at once, so it is created after the device, the context and the scratch
    // buffer are ready.
    PThreadCreateInfo info(&SoundManager::DecodeThreadEntry);
    info.m_argument = this;
    info.m_name = "SoundManager::DecodeThread";
    threadStarted_ = thread_.create(info) == PE_NOERROR;
    if (!threadStarted_) {
        thread_.close();
        PTTYCallback::Printf(PLOG_ERROR, "SoundManager - the decode thread could not be started; no music\n");
    }
}

SoundManager::~SoundManager() {
    // The decode thread goes first, so it never touches what is released below.
    stop_.store(true, std::memory_order_release);
    if (threadStarted_) thread_.join(nullptr);
    thread_.close();
    for (SoundSlot& slot : slots_) {
        if (slot.IsLoaded()) slot.Release();
    }
    StopMusic();
    // Slots and music were released while the context was still current, as their OpenAL calls
    // need it. The device closes last, since closing fails while it has contexts.
    alcMakeContextCurrent(nullptr);
    if (context_ != nullptr) alcDestroyContext(context_);
    if (device_ != nullptr) alcCloseDevice(device_);
}

void SoundManager::LoadSounds(const ZPXDataManager& tables) {
    ManagerHost& host = GetManagerHost();
    for (uint32_t position = 0; position < tables.GetSoundCount(); ++position) {
        if (host.IsExitRequested()) return;
        const SoundRecord* record = tables.GetSoundRecordAt(static_cast<int32_t>(position));
        if (record == nullptr) continue;
        if (record->soundIndex < 0 || record->soundIndex >= kSlotCount) {
            PTTYCallback::Printf(PLOG_WARNING, "SoundManager::LoadSounds - sound index %d is outside the slots\n",
                                 record->soundIndex);
            continue;
        }
        // When two records share an index the later one takes the slot, even if its own file then
        // fails to load.
        slots_[record->soundIndex].LoadWav(record);
    }
}

SoundSlot* SoundManager::GetLoadedSlot(int index) {
    if (index < 0 || index >= kSlotCount || !slots_[index].IsLoaded()) return nullptr;
    return &slots_[index];
}

void SoundManager::Play(SoundSlot* slot, bool loop) {
    // Null is accepted, so the result of GetLoadedSlot can be passed straight on.
    if (slot != nullptr && slot->IsLoaded()) slot->Play(loop);
}

void SoundManager::Stop(SoundSlot* slot) {
    if (slot != nullptr && slot->IsLoaded() && slot->IsPlaying()) slot->Stop();
}

void SoundManager::StopAll() {
    for (SoundSlot& slot : slots_) Stop(&slot);
}

bool SoundManager::IsPlaying(SoundSlot* slot) const { return slot != nullptr && slot->IsPlaying(); }

void SoundManager::Update() {
    for (SoundSlot& slot : slots_) {
        if (slot.IsLoaded() && slot.IsPlaying()) slot.UpdateState();
    }
}

void SoundManager::RequestMusic(const char* path) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A newer request replaces one not yet taken. Null is swapped for a literal because a
    // std::string cannot be built from it.
    requestedPath_ = path != nullptr ? path : "";
    pathRequested_.store(true, std::memory_order_release);
}

// A request still waiting is not withdrawn: the decode thread starts it afterwards.
void SoundManager::StopMusic() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (musicSource_ != 0) {
        // Stopping marks the queued buffers as processed, which allows them to be unqueued and,
        // once the source is gone, deleted.
        alSourceStop(musicSource_);
        ALint queued = 0;
        alGetSourcei(musicSource_, AL_BUFFERS_QUEUED, &queued);
        while (queued-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(musicSource_, 1, &buffer);
        }
        alDeleteSources(1, &musicSource_);
        musicSource_ = 0;
    }
    if (musicBuffers_[0] != 0 || musicBuffers_[1] != 0) {
        alDeleteBuffers(2, musicBuffers_);
        musicBuffers_[0] = musicBuffers_[1] = 0;
    }
    music_.reset();
    alGetError();
}

void SoundManager::SetMusicVolume(float gain) {
    // Stored before the lock is taken: if StartMusic is just running with the old value, this call
    // waits for it and then sets the new gain on its source.
    musicVolume_.store(gain, std::memory_order_release);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (musicSource_ != 0) alSourcef(musicSource_, AL_GAIN, gain);
}

void* SoundManager::DecodeThreadEntry(void* self) {
    static_cast<SoundManager*>(self)->DecodeThreadMain();
    return nullptr;
}

void SoundManager::DecodeThreadMain() {
    while (!stop_.load(std::memory_order_acquire)) {
        if (pathRequested_.load(std::memory_order_acquire)) {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            // Flag and path are taken under one lock, so a request made later raises the flag
            // again and is not lost.
            if (pathRequested_.exchange(false, std::memory_order_acq_rel)) {
                const std::string path = std::move(requestedPath_);
                requestedPath_.clear();
                StartMusic(path);
            }
        }
        UpdateMusicStream();
        // The lock is free during the sleep, which lets the main thread's calls in.
        PThread::Sleep(1);
    }
}

void SoundManager::StartMusic(const std::string& path) {
    StopMusic();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The first six characters are the "Music/" folder.
    const size_t folder = std::strlen(kMusicFolder);
    // "Music/Theme.ogg" gives "Theme.ogg"; a path of six characters or fewer gives an empty name.
    const std::string name = path.size() > folder ? path.substr(folder) : std::string();
    const std::string file = GetManagerHost().GetBundleResourcePath(name);
    if (file.empty())
        PTTYCallback::Printf(PLOG_WARNING, "SoundManager - music %s is not in the bundle\n",
                             kxplat::QuotedName(name).c_str());
    // Kept even when it did not open: the next StopMusic frees it.
    music_ = std::make_unique<OggMusicStream>(file);
    if (!music_->IsOpen()) return;
    alGenBuffers(2, musicBuffers_);
    // Both buffers are filled before the source starts. At 44,100 Hz in stereo one lasts about
    // 0.19 s, so the decode thread has roughly that long to refill each.
    refillMusicBuffer(musicBuffers_[0]);
    refillMusicBuffer(musicBuffers_[1]);
    if (musicSource_ == 0) alGenSources(1, &musicSource_);
    alSourceQueueBuffers(musicSource_, 2, musicBuffers_);
    alSourcePlay(musicSource_);
    // StopMusic deleted the former source with its gain, so the volume is set again on the new
    // one.
    alSourcef(musicSource_, AL_GAIN, musicVolume_.load(std::memory_order_acquire));
    alGetError();
}

void SoundManager::refillMusicBuffer(ALuint buffer) {
    // scratch_ is shared by all refills, so this must run with the lock held.
    const long bytes = music_->Decode(scratch_.data(), kMusicBufferBytes, true);
    if (bytes <= 0) return;
    alBufferData(buffer, music_->IsStereo() ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
                 static_cast<ALsizei>(bytes), static_cast<ALsizei>(music_->GetSampleRate()));
    alGetError();
    ++refills_;
}

void SoundManager::UpdateMusicStream() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (music_ == nullptr || !music_->IsOpen() || musicSource_ == 0) return;
    ALint state = 0;
    alGetSourcei(musicSource_, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) return;
    ALint processed = 0;
    alGetSourcei(musicSource_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        // Played buffers leave at the head of the queue and return at its tail, which keeps the
        // music in order.
        alSourceUnqueueBuffers(musicSource_, 1, &buffer);
        refillMusicBuffer(buffer);
        alSourceQueueBuffers(musicSource_, 1, &buffer);
    }
    // A source that played both buffers before the refill has stopped by itself and must be
    // started again.
    if (state == AL_STOPPED) alSourcePlay(musicSource_);
}

SoundManager::MusicState SoundManager::GetMusicState() {
    // One lock over all the reads makes the values belong together. Without a source, the queue
    // length, source state and gain stay 0.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    MusicState state;
    state.requested = pathRequested_.load(std::memory_order_acquire);
    state.streamOpen = music_ != nullptr && music_->IsOpen();
    state.sampleRate = music_ != nullptr ? music_->GetSampleRate() : 0;
    state.source = musicSource_;
    state.buffers[0] = musicBuffers_[0];
    state.buffers[1] = musicBuffers_[1];
    state.loops = music_ != nullptr ? music_->GetLoopCount() : 0;
    state.refills = refills_;
    if (musicSource_ != 0) {
        alGetSourcei(musicSource_, AL_BUFFERS_QUEUED, &state.queued);
        alGetSourcei(musicSource_, AL_SOURCE_STATE, &state.sourceState);
        alGetSourcef(musicSource_, AL_GAIN, &state.gain);
    }
    return state;
}

}  // namespace vgm
