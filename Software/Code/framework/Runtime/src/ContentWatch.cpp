/*
 * Keeps one process-wide ContentWatch pointer, null until one is set; replacing it returns the
 * previous pointer and deletes nothing.
 */
#include "vrt/ContentWatch.h"

namespace vrt {

namespace {
ContentWatch* g_watch = nullptr;
}  // namespace

ContentWatch::~ContentWatch() = default;

ContentWatch* SetContentWatch(ContentWatch* watch) {
    ContentWatch* previous = g_watch;
    g_watch = watch;
    return previous;
}

ContentWatch* InstalledContentWatch() { return g_watch; }

}  // namespace vrt
