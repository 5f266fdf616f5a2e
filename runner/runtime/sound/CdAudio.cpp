/*
 * Turns each CD operation into text commands sent through one replaceable channel, and the text
 * replies back into numbers and flags. Queries open the device and go through CD_PRESENT before
 * they trust a reply; without a disc they give 0 or false. The device's time format is state
 * shared by all operations: those that work in milliseconds switch to it and return to tmsf
 * afterwards, so the order of commands matters.
 */
#include "sound/CdAudio.h"

#include <cstdlib>
#include <string>

namespace tarvo {

TMCICHANNEL& CD_CHANNEL() {
    static TMCICHANNEL channel;
    return channel;
}

std::string SENDMCISTRING(const std::string& command) {
    // Calling an empty std::function throws, so an unset channel is answered here with the empty
    // text, which the callers read as no disc, false or 0.
    TMCICHANNEL& channel = CD_CHANNEL();
    return channel ? channel(command) : std::string();
}

int32_t MYSTRTOINT(const std::string& reply) {
    size_t i = 0;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) ++i;
    if (i == reply.size()) return 0;
    for (size_t k = i; k < reply.size(); ++k)
        if (reply[k] < '0' || reply[k] > '9') return 0;
    const long long v = std::strtoll(reply.c_str(), nullptr, 10);
    // More than 18 digits give 0 whatever their value, leading zeros included.
    if (v < INT32_MIN || v > INT32_MAX || reply.size() - i > 18) return 0;
    return static_cast<int32_t>(v);
}

namespace {

std::string send(const std::string& command) { return SENDMCISTRING(command); }
// Characters from the 1-based `from`, as many as there are up to `count`.
std::string part(const std::string& s, size_t from, size_t count) {
    // substr throws when its start lies past the end; a short or empty reply gives the empty text
    // instead, which MYSTRTOINT reads as 0.
    return from - 1 < s.size() ? s.substr(from - 1, count) : std::string();
}

}  // namespace

void CD_INIT() {
    send("close cdaudio");
    send("open cdaudio");
}

bool CD_PRESENT() {
    send("open cdaudio");
    return send("status cdaudio media present") == "true";
}

int32_t CD_NUMBEROFTRACKS() {
    send("open cdaudio");
    if (!CD_PRESENT()) return 0;
    return MYSTRTOINT(send("status cdaudio number of tracks"));
}

bool CD_PLAYING() {
    send("open cdaudio");
    if (!CD_PRESENT()) return false;
    return send("status cdaudio mode") == "playing";
}

bool CD_PAUSED() {
    send("open cdaudio");
    if (!CD_PRESENT()) return false;
    if (send("status cdaudio mode") == "paused") return true;
    // A stopped device counts as paused too; the mode is asked again for this comparison.
    return send("status cdaudio mode") == "stopped";
}

int32_t CD_TRACK() {
    send("open cdaudio");
    send("set cdaudio time format tmsf wait");
    if (!CD_PRESENT()) return 0;
    return MYSTRTOINT(part(send("status cdaudio position"), 1, 2));
}

int32_t CD_LENGTH() {
    send("open cdaudio");
    send("set cdaudio time format ms wait");
    int32_t length = 0;
    if (CD_PRESENT()) length = MYSTRTOINT(send("status cdaudio length wait"));
    send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_TRACKLENGTH(int32_t track) {
    send("open cdaudio");
    // Without a disc the number of tracks is 0, so every track is refused here, before the time
    // format is touched.
    if (track < 1 || track > CD_NUMBEROFTRACKS()) return 0;
    send("set cdaudio time format milliseconds wait");
    int32_t length = 0;
    if (CD_PRESENT()) length = MYSTRTOINT(send("status cdaudio length track " + std::to_string(track)));
    send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_POSITION() {
    send("open cdaudio");
    send("set cdaudio time format milliseconds wait");
    int32_t position = 0;
    if (CD_PRESENT()) position = MYSTRTOINT(send("status cdaudio position"));
    // Sent with or without a disc, because the format was changed before the check.
    send("set cdaudio time format tmsf wait");
    return position;
}

int32_t CD_TRACKPOSITION() {
    send("open cdaudio");
    send("set cdaudio time format tmsf wait");
    if (!CD_PRESENT()) return 0;
    const std::string reply = send("status cdaudio position");  // track:minutes:seconds:frames
    // "03:02:05:00" has "02" at characters 4-5 and "05" at 7-8: 120000 + 5000 = 125000 ms. The
    // frames are dropped.
    return MYSTRTOINT(part(reply, 4, 2)) * 60000 + MYSTRTOINT(part(reply, 7, 2)) * 1000;
}

void CD_PLAY(int32_t first, int32_t last) {
    if (!CD_PRESENT()) return;
    send("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    // Playing stops at the start of the track named by "to", hence last + 1: tracks 2 to 4 on a
    // longer disc become "from 2 to 5". When the range reaches the final track there is no next
    // one to name, so "to" is left out.
    if (last >= CD_NUMBEROFTRACKS())
        send("play cdaudio from " + std::to_string(first));
    else
        send("play cdaudio from " + std::to_string(first) + " to " + std::to_string(static_cast<int64_t>(last) + 1));
}

void CD_STOP() {
    if (CD_PRESENT()) send("stop cdaudio");
}

void CD_PAUSE() {
    if (CD_PRESENT()) send("pause cdaudio");
}

void CD_RESUME() {
    if (CD_PRESENT()) send("play cdaudio");
}

void CD_SETPOSITION(int32_t milliseconds) {
    if (!CD_PRESENT()) return;
    send("set cdaudio time format milliseconds wait");
    const std::string ms = std::to_string(milliseconds);
    // A playing disc continues from the new place; otherwise seek moves there without starting
    // playback.
    send(CD_PLAYING() ? "play cdaudio from " + ms : "seek cdaudio to " + ms);
    send("set cdaudio time format tmsf");
}

void CD_SETTRACKPOSITION(int32_t milliseconds) {
    // Track 0 means that no position could be read, so there is no track to place the time in.
    if (!CD_PRESENT() || CD_TRACK() <= 0) return;
    const std::string position = std::to_string(CD_TRACK()) + ":" + std::to_string(milliseconds / 60000) + ":" +
                                 std::to_string((milliseconds % 60000) / 1000);
    send("set cdaudio time format tmsf wait");
    send(CD_PLAYING() ? "play cdaudio from " + position : "seek cdaudio to " + position);
    send("set cdaudio time format tmsf");
}

void CD_OPENDOOR() {
    send("open cdaudio");
    send("set cdaudio door open");
}

void CD_CLOSEDOOR() {
    send("open cdaudio");
    send("set cdaudio door closed");
}

}  // namespace tarvo
