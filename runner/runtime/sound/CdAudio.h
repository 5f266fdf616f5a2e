#pragma once
// CD audio: the "cdaudio" device driven by multimedia command strings. Each
// operation asks the device afresh (the layer keeps no state). This platform
// has no such device: the channel is a stub that sends nothing and answers
// the empty text, so no CD is ever present; the command sequences are still
// produced, and tests can put a scripted channel in the stub's place.
#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

// The command channel: a command in, the device's reply out.
using TMCICHANNEL = std::function<std::string(const std::string& command)>;
// The channel in use (the stub when empty).
TMCICHANNEL& CD_CHANNEL();

std::string SENDMCISTRING(const std::string& command);
// A reply as a number: a whole decimal integer (optional sign) within 32
// bits; anything else, the empty reply included, reads as 0.
int32_t MYSTRTOINT(const std::string& reply);

void CD_INIT();
bool CD_PRESENT();
int32_t CD_NUMBEROFTRACKS();
bool CD_PLAYING();
bool CD_PAUSED();
int32_t CD_TRACK();
int32_t CD_LENGTH();
int32_t CD_TRACKLENGTH(int32_t track);
int32_t CD_POSITION();
int32_t CD_TRACKPOSITION();
void CD_PLAY(int32_t first, int32_t last);
void CD_STOP();
void CD_PAUSE();
void CD_RESUME();
void CD_SETPOSITION(int32_t milliseconds);
void CD_SETTRACKPOSITION(int32_t milliseconds);
void CD_OPENDOOR();
void CD_CLOSEDOOR();

}  // namespace tarvo
