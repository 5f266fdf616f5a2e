#pragma once
// The engine's drawing as a tool starts it: a window with its GL context and
// the live GL table, the render thread, command memory and a renderer, and
// the render interface on the window's back buffer. Made in order, undone
// in reverse (also on a failed start).
#include <functional>
#include <memory>
#include <string>

#include "Kavex/Rendering/PGLContextHelper.h"

class PRenderer;

namespace kxstage {

// What the tool itself starts on the live context before the render thread
// (modules, texture formats, the draw path's operations), and undoes after
// the render interface is gone. `start` answers null when it started, else
// what failed; `stop` runs only after a `start` that succeeded.
struct EngineParts {
    std::function<const char*()> start;
    std::function<void()> stop;
};

class RenderStage {
public:
    RenderStage(const char* title, int width, int height, EngineParts parts);
    ~RenderStage();
    RenderStage(const RenderStage&) = delete;
    RenderStage& operator=(const RenderStage&) = delete;

    bool open(std::string& error);
    PRenderer& renderer() { return *m_renderer; }
    // Submits what the renderer recorded and waits for the render thread.
    bool run(std::string& error);
    void close();

private:
    static bool fail(std::string& error, const char* what) {
        error = what;
        return false;
    }
    const char* m_title;
    int m_width, m_height;
    EngineParts m_parts;
    PGLWindowRecord m_window{};
    bool m_windowOpen = false, m_started = false, m_threadStarted = false, m_interface = false;
    unsigned char* m_memory = nullptr;
    std::unique_ptr<PRenderer> m_renderer;
};

}  // namespace kxstage
