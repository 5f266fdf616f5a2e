/*
 * Brings up a window, its GL table, the caller's parts, the render thread and a renderer, and
 * takes them down again. open stops at the first step that fails and leaves flags and pointers
 * marking what was made; close, also run by the destructor, undoes just that. Between them the
 * caller records through the renderer and calls run, which submits the commands and waits for
 * them.
 */
#include "renderstage/RenderStage.h"

#include <utility>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"

namespace kxstage {

// Only stores its arguments. The title is kept as a pointer, so the string must live until open.
RenderStage::RenderStage(const char* title, int width, int height, EngineParts parts)
    : m_title(title), m_width(width), m_height(height), m_parts(std::move(parts)) {}

RenderStage::~RenderStage() { close(); }

bool RenderStage::open(std::string& error) {
    if (PGLContextHelper::OpenWindow(m_title, m_width, m_height, false, &m_window, &error) != PE_NOERROR) return false;
    m_windowOpen = true;
    const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
    if (!live) return false;
    PGL::Install(live);
    PGLContextHelper::MakeCurrent(m_window.m_view, nullptr);
    PRenderInterface::GetInstance().resetForTesting();
    if (m_parts.start) {
        if (const char* failed = m_parts.start()) return fail(error, failed);
        m_started = true;
    }
    // Read before the start call, so that close does not stop a thread that was already running.
    const bool threadRunning = PRenderThread::GetInstance().getState() == PRenderThread::kRunning;
    if (startRenderThread(PRenderThread::GetInstance()) != PE_NOERROR) return fail(error, "no render thread");
    m_threadStarted = !threadRunning;
    m_memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
    if (!m_memory) return fail(error, "no command memory");
    m_renderer = std::make_unique<PRenderer>(nullptr);
    if (m_renderer->initialize(m_memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes) != PE_NOERROR)
        return fail(error, "the renderer cannot start");
    PRenderInterfaceLock lock;
    if (PRenderInterface::GetInstance().initialize(&m_window) != PE_NOERROR)
        return fail(error, "the render interface cannot start");
    m_interface = true;
    PRenderInterface::GetInstance().setBackBufferSize(m_width, m_height);
    return true;
}

bool RenderStage::run(std::string& error) {
    // A failed submit skips the wait.
    if (m_renderer->submitCommands() != PE_NOERROR || WaitForRenderThread() != PE_NOERROR)
        return fail(error, "the render thread did not run the commands");
    return true;
}

void RenderStage::close() {
    // Commands still recorded are run before the renderer ends, and its command memory is freed
    // only after that.
    if (m_renderer) {
        m_renderer->submitCommands();
        WaitForRenderThread();
        m_renderer->terminate();
        m_renderer.reset();
    }
    if (m_memory) PMemory::Free(m_memory);
    m_memory = nullptr;
    if (m_interface) {
        PRenderInterfaceLock lock;
        PRenderInterface::GetInstance().terminate();
        m_interface = false;
    }
    PRenderInterface::GetInstance().resetForTesting();
    // The thread leaves while the GL library that made its context current
    // is still loaded: closing the window may unload it, and a thread that
    // ended later would run the library's thread-exit code from unmapped
    // memory.
    if (m_threadStarted) PRenderThread::GetInstance().stop();
    m_threadStarted = false;
    // Runs while the GL table is still installed and the window open.
    if (m_started && m_parts.stop) m_parts.stop();
    m_started = false;
    PGL::Install(nullptr);
    if (m_windowOpen) PGLContextHelper::CloseWindow(&m_window);
    // The cleared flags let the destructor follow an explicit close without undoing a step twice.
    m_windowOpen = false;
}

}  // namespace kxstage
