/*
 * Builds whole sound files in memory and returns them as byte strings, without touching the disk
 * or keeping anything between calls. For WAV, MakeWav assembles the format and data chunks from
 * little-endian pieces and takes its samples from WavSamples, so both agree on the data of one
 * layout. For Ogg Vorbis, EncodeOgg pushes a sine tone through libvorbis to get packets, and
 * libogg joins those into pages that are appended to the result.
 */
#include "SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace soundwriter {

namespace {

void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The size covers the body alone, not the id and the size field before it. The id must have at
// least four characters.
void Chunk(std::string& out, const char* id, const std::string& body) {
    out.append(id, 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
}

}  // namespace

std::string WavSamples(const WavLayout& layout) {
    std::string samples;
    const double step = 2.0 * M_PI * layout.frequency / layout.sampleRate;
    for (uint32_t i = 0; i < layout.frames; ++i) {
        // Half of full scale: 16-bit samples stay within 16383 either side of zero, and 8-bit
        // ones, which WAV stores unsigned around 128, run from 64 to 191.
        const double v = std::sin(step * i) * 0.5;
        for (uint16_t c = 0; c < layout.channels; ++c) {
            if (layout.bitsPerSample == 16) {
                Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
            } else {
                samples += static_cast<char>(static_cast<uint8_t>(128 + v * 127));
            }
        }
    }
    return samples;
}

std::string MakeWav(const WavLayout& layout) {
    std::string format;
    Put16(format, 1);
    Put16(format, layout.channels);
    Put32(format, layout.sampleRate);
    // Bytes per frame over all channels: 16-bit stereo gives 4, so at 22050 Hz the byte rate below
    // is 88200.
    const uint16_t blockAlign = static_cast<uint16_t>(layout.channels * layout.bitsPerSample / 8);
    Put32(format, layout.sampleRate * blockAlign);
    Put16(format, blockAlign);
    Put16(format, layout.bitsPerSample);
    format.append(layout.formatExtra, '\0');

    std::string body = "WAVE";
    std::string fmtPart;
    if (layout.chunkBeforeFormat) Chunk(fmtPart, "LIST", "INFOdemo");
    Chunk(fmtPart, "fmt ", format);
    std::string dataPart;
    if (layout.chunkBeforeData) Chunk(dataPart, "fact", "\x10\x00\x00\x00");
    Chunk(dataPart, "data", WavSamples(layout));
    body += layout.dataFirst ? dataPart + fmtPart : fmtPart + dataPart;
    std::string file = "RIFF";
    // Counts "WAVE" and the chunks but not the first 8 bytes: the default layout gives 4 + 24 +
    // 4418 = 4446 here, in a file of 4454 bytes.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string EncodeOgg(int channels, long sampleRate, float seconds, float frequency) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261217);

    std::string out;
    auto writePage = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing ends the header pages early, since Vorbis wants the audio to begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    const long total = static_cast<long>(seconds * sampleRate);
    const long chunk = 1024;
    long done = 0;
    bool ended = false;
    while (!ended) {
        const long n = total - done < chunk ? total - done : chunk;
        if (n > 0) {
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                const float v = 0.4f * std::sin(2.0f * static_cast<float>(M_PI) * frequency * (done + i) / sampleRate);
                for (int c = 0; c < channels; ++c) buffers[c][i] = v;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            // Writing 0 samples marks the end of input, which lets the encoder release its last
            // blocks and flag the final packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Stops the loop even if no page carried the end flag, as a further round would only
        // report 0 samples again.
        if (n <= 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
            ended = true;
        }
    }
    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace soundwriter
