#include "vrt/Host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vrt {

RuntimeHost::~RuntimeHost() = default;

ObjectVariableTable* RuntimeHost::GetObjectVariableTable(int) { return nullptr; }
SpriteHandle* RuntimeHost::GetSpriteHandle(int) { return nullptr; }
RoomHandle* RuntimeHost::GetRoomIndexValue(int) { return nullptr; }
const ObjectRecord* RuntimeHost::GetObjectRecord(int) { return nullptr; }
InstanceVariableTable* RuntimeHost::FindInstanceTable(int) { return nullptr; }
InstanceRecord* RuntimeHost::CreateInstanceRecord(InstanceVariableTable*, int) { return nullptr; }
void RuntimeHost::MarkMoved(InstanceRecord*) {}
void RuntimeHost::PerformAlarmEvent(InstanceVariableTable*, int) {}
void RuntimeHost::EnsureSpriteLoaded(int) {}
int RuntimeHost::CreateSurface(int, int) { return -1; }
bool RuntimeHost::GetSurfaceSize(int, int& width, int& height) {
    width = 0;
    height = 0;
    return false;
}
void RuntimeHost::QueueRemoveSurface(int) {}

void RuntimeHost::Log(int level, const char* text) { std::fprintf(stderr, "[%d] %s", level, text); }

void RuntimeHost::Stop(const char* message) {
    Log(kLogFailure, message);
    std::fprintf(stderr, "%s", message);
    std::fflush(nullptr);
    std::_Exit(70);
}

namespace {
RuntimeHost& DefaultHost() {
    static RuntimeHost host;
    return host;
}
RuntimeHost* g_host = nullptr;
}  // namespace

RuntimeHost* SetRuntimeHost(RuntimeHost* host) {
    RuntimeHost* previous = g_host;
    g_host = host;
    return previous;
}

RuntimeHost& Host() { return g_host != nullptr ? *g_host : DefaultHost(); }

void RuntimeLog(int level, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Host().Log(level, buffer);
}

}  // namespace vrt
