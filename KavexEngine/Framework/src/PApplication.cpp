/*
 * Carries an application through start-up, frames and shut-down, calling its own steps
 * (initApplication, initScene, update, animate, render, exitScene, exitApplication) in between.
 * The steps answer a PResult, and a non-zero one stops the sequence and goes back to the caller.
 * runFrameEntry is the way into a frame: it hands over to the test script when one is loaded, else
 * runs the free frame. Shut-down and screenshots first submit the queued commands and wait for the
 * render thread, since they touch what that thread may still be using.
 */
#include "Kavex/Framework/PApplication.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PCommandLine.h"
#include "Kavex/Framework/PInputHost.h"
#include "Kavex/Framework/PTestScript.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PVisibility.h"
#include "kxplat/AtomicFile.h"

namespace {
PApplication* g_instance = nullptr;

// Why a step failed: the engine's report when the step made one, else the
// failure's own code text. The report buffer keeps the last report of any
// earlier step; quoting it for a step that reported nothing (a thread that
// could not be made answers 9 and reports nothing) would give another
// failure's reason. `reportsBefore` is PError::getReportCount() before the step.
std::string StepFailureReason(uint64_t reportsBefore, PResult result) {
  const char* reported = PError::getReportBuffer();
  if (PError::getReportCount() != reportsBefore && reported != nullptr && reported[0] != '\0') return reported;
  return PError::getErrorString(result);
}

void PrintStepFailure(const char* step, uint64_t reportsBefore, PResult result) {
  PTTYCallback::Printf(PLOG_ERROR, "App failed during %s with error: \"%s\"\n", step,
                       StepFailureReason(reportsBefore, result).c_str());
}
}  // namespace

// Keeps the text in m_startupFailure as well as logging it. A given `reason` wins over the
// engine's report; without one, StepFailureReason chooses, so `reportsBefore` must have been read
// before the step ran.
void PApplication::reportStartupFailure(int level, const char* what, PResult result, uint64_t reportsBefore,
                                        const char* reason) {
  m_startupFailure =
      std::string(what) + " with error: \"" + (reason ? reason : StepFailureReason(reportsBefore, result)) + "\"";
  PTTYCallback::Printf(level, "%s\n", m_startupFailure.c_str());
}

// ---------------------------------------------------------------------------
// Viewports

PApplicationViewport::PApplicationViewport(PApplication* application) : m_application(application) {}
PApplicationViewport::~PApplicationViewport() = default;

PResult PApplicationViewport::render() {
  if (m_application == nullptr) return PE_NOT_INITIALIZED;
  return RenderHost().setViewport(getRectangle());
}

void PApplicationViewport::setRectangle(const PViewportRect& rect) {
  m_rect = rect;
  resize();
}

// The stored rectangle counts y from the top of the display, the answer counts it from the bottom.
// On a display 720 high, y 10 with height 100 becomes 720 - 10 - 100 = 610.
PViewportRect PApplicationViewport::getRectangle() const {
  PViewportRect flipped = m_rect;
  if (m_application != nullptr)
    flipped.y = static_cast<int32_t>(m_application->getDisplayInfo().m_height) - m_rect.y - m_rect.height;
  return flipped;
}

// ---------------------------------------------------------------------------
// Application

PApplication::PApplication() {
  // Applications can nest: the newest is the instance, and its destructor puts the one before it
  // back.
  m_previousInstance = g_instance;
  g_instance = this;
}

// Also covers an application that was never terminated. After a full shut-down the viewport list
// is empty and the pointers are null, so nothing is released twice.
PApplication::~PApplication() {
  releaseFrameMemory();
  delete m_testScript;
  for (PApplicationViewport* viewport : m_viewports) delete viewport;
  if (g_instance == this) g_instance = m_previousInstance;
}

PApplication* PApplication::GetInstance() { return g_instance; }

// Called by shut-down and again by the destructor; setting each pointer to null makes the second
// call do nothing.
void PApplication::releaseFrameMemory() {
  if (m_preprocessMemory) {
    // The ring's last blocks are released by their users: wait for them.
    PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
    // The ring is shared through GetInstance, so it is drained and detached only while it still
    // runs over this application's block.
    if (ring.m_start == m_preprocessMemory) {
      while (!ring.isEmpty()) PThread::Sleep(1);
      // Detach before the free below, or the ring would go on pointing at released memory.
      ring.setStorage(nullptr, 0);
    }
    PMemory::Free(m_preprocessMemory);
    m_preprocessMemory = nullptr;
  }
  if (m_commandMemory) {
    PMemory::Free(m_commandMemory);
    m_commandMemory = nullptr;
  }
}

PResult PApplication::initApplication(char**, int) { return PE_NOERROR; }

// Only records the size. The back buffer and viewports follow in the next frame that reaches the
// m_resizePending test, where the render thread can be waited for.
void PApplication::setWindowSize(uint32_t width, uint32_t height) {
  m_displayInfo.m_width = width;
  m_displayInfo.m_height = height;
  m_resizePending = true;
}

// The list takes ownership: shut-down or the destructor deletes the viewport. It starts out
// covering the whole display at the size known now, so a smaller rectangle has to be set after
// adding.
int32_t PApplication::addViewport(PApplicationViewport* viewport) {
  viewport->m_index = static_cast<int32_t>(m_viewports.size());
  m_viewports.push_back(viewport);
  viewport->setRectangle({0, 0, static_cast<int32_t>(m_displayInfo.m_width),
                          static_cast<int32_t>(m_displayInfo.m_height)});
  return viewport->m_index;
}

// Takes the viewport out of the list without deleting it, so the caller owns it again. An index
// out of range is ignored.
void PApplication::removeViewport(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_viewports.size())) return;
  m_viewports.erase(m_viewports.begin() + index);
}

// With a loaded script and a positive fixed step, time advances by exactly that step per call,
// whatever the clock says, so scripted runs see the same times on a slow machine as on a fast one.
// Otherwise the elapsed time is the clock's distance from the last call: m_time 2.0 and a clock at
// 2.5 since the start give 0.5.
void PApplication::updateTimer() {
  if (m_hasTestScript && m_fixedTimeStep > 0.0f) {
    m_elapsedTime = m_fixedTimeStep;
    m_time += m_fixedTimeStep;
    return;
  }
  const double now = FrameClock().now() - m_startTime;
  m_elapsedTime = now - m_time;
  m_time = now;
}

PResult PApplication::initializeApplicationFramework(char** argv, int argc) {
  // Set before anything can fail, because terminateApplicationFramework does nothing without it
  // and must be able to clean up after a start-up that stopped half way.
  m_initializeBegun = true;
  m_startupFailure.clear();
  m_quitRequested = false;
  m_frameCount = 0;
  m_time = 0.0;
  m_resizePending = true;
  m_startTime = FrameClock().now();
  if (const char* scriptPath = GetTestScriptPath()) {
    delete m_testScript;
    m_testScript = new PTestScript(this, scriptPath);
    // A script that could not be read leaves this false, and the application then runs free
    // frames.
    m_hasTestScript = m_testScript->isLoaded();
  }

  PRenderHost& renderer = RenderHost();
  renderer.setRenderContext(&m_renderContext);
  PResult result;
  uint64_t reports = PError::getReportCount();
  {
    PRenderInterfaceLock lock;
    result = renderer.initializeRenderInterface(m_displayInfo);
  }
  if (result != PE_NOERROR) {
    reportStartupFailure(PLOG_INFO, "Error initializing Kavex Render Interface", result, reports);
    return result;
  }
  if ((result = m_world.initializeGroups()) != PE_NOERROR) return result;
  reports = PError::getReportCount();
  if ((result = renderer.startRenderThread()) != PE_NOERROR) {
    reportStartupFailure(PLOG_INFO, "Error initializing Kavex Render Thread", result, reports);
    return result;
  }
  InputHost().startDevices();
  reports = PError::getReportCount();
  if ((result = initApplication(argv, argc)) != PE_NOERROR) {
    reportStartupFailure(PLOG_INFO, "App failed during initApplication", result, reports);
    return result;
  }
  // One block serves both the command arguments and the command records; the renderer is given its
  // start and the two sizes.
  m_commandMemory = static_cast<unsigned char*>(PMemory::Allocate(kCommandArgumentBytes + kCommandRecordBytes, 16));
  if (!m_commandMemory) return PE_OUT_OF_MEMORY;
  if ((result = renderer.initializeCommandMemory(m_commandMemory, kCommandArgumentBytes, kCommandRecordBytes)) !=
      PE_NOERROR)
    return result;
  // This block must outlive every use of the ring, which is why releaseFrameMemory waits for the
  // ring to empty before freeing it.
  m_preprocessMemory = static_cast<unsigned char*>(PMemory::Allocate(kPreprocessBytes, 16));
  if (!m_preprocessMemory) return PE_OUT_OF_MEMORY;
  PPreprocessRingBuffer::GetInstance().setStorage(m_preprocessMemory, kPreprocessBytes);
  // One recording context per engine worker thread.
  uint32_t workers = PThreadPool::GetWorkerThreadCount();
  // At least one worker even without engine threads, since renderWorldForView always uses worker
  // 0.
  if ((result = m_rendererGroup.setWorkerCount(workers == 0 ? 1 : workers, &m_renderContext)) != PE_NOERROR)
    return result;
  reports = PError::getReportCount();
  if ((result = initScene()) != PE_NOERROR) {
    reportStartupFailure(PLOG_ERROR, "App failed during initScene", result, reports);
    return result;
  }
  // Start-up does not count as running time.
  updateTimer();
  // Moves the start forward by the time start-up took. With a start at 100 and 3 seconds of
  // loading, m_time is 3, the start becomes 103 and running time begins at 0.
  m_startTime += m_time;
  m_time = 0.0;
  InputHost().bindMapper();
  return PE_NOERROR;
}

// The callback captures nothing, so the application travels as the untyped first argument and is
// cast back inside. Worker 0 and the worker count together describe the whole group to the
// renderer.
PResult PApplication::renderWorldForView(const PWorld& world, const PCamera& camera, int32_t order) {
  return PRendering::RenderWorldForView(
      [](void* application, PMeshInstance* const* first, PMeshInstance* const* last, void*) {
        PRendererGroup<PRendererForJobs>& group = static_cast<PApplication*>(application)->m_rendererGroup;
        RenderHost().renderMeshInstances(first, last, group.getWorker(0), group.getWorkerCount());
      },
      this, world, camera, m_rendererGroup.getWorker(0), order);
}

// The order matters: time, input and update come first, then animate, then any pending resize, so
// that viewports and render draw at the new size in the same frame.
PResult PApplication::runApplicationFrame() {
  updateTimer();
  if (m_quitRequested) return 9;
  PResult result;
  // The first frame has no earlier frame to measure from, so it runs with zero elapsed time. The
  // resize gives the back buffer and viewports their sizes before update first runs.
  if (m_frameCount == 0) {
    m_elapsedTime = 0.0;
    if ((result = resize()) != PE_NOERROR) return result;
  }
  ++m_frameCount;
  InputHost().updateDeviceStates();
  if ((result = update()) != PE_NOERROR) return result;

  ++m_rateFrames;
  m_rateSeconds += static_cast<float>(m_elapsedTime);
  // Averages over a little more than 2 seconds, then starts again. At 0.5 s a frame, four frames
  // make exactly 2.0 and do not pass the test; the fifth makes 2.5, giving 5 / 2.5 = 2 fps and 500
  // ms.
  if (m_rateSeconds > 2.0f) {
    m_framerate = static_cast<float>(m_rateFrames) / m_rateSeconds;
    m_framerateValid = true;
    PTTYCallback::Printf(PLOG_INFO, "Framerate = %f fps, %f ms\n", static_cast<double>(m_framerate),
                         1000.0 / static_cast<double>(m_framerate));
    m_rateFrames = 0;
    m_rateSeconds = 0.0f;
  }

  uint64_t reports = PError::getReportCount();
  if ((result = animate()) != PE_NOERROR) {
    PrintStepFailure("animate", reports, result);
    return result;
  }
  PRenderHost& renderer = RenderHost();
  if (m_resizePending) {
    // Commands already queued were recorded for the old size, so they have to finish before the
    // back buffer changes.
    renderer.submitCommands();
    renderer.waitForRenderThread();
    reports = PError::getReportCount();
    if ((result = resize()) != PE_NOERROR) {
      PrintStepFailure("resize", reports, result);
      return result;
    }
    m_resizePending = false;
  }
  // Each viewport's render sets its own rectangle in the renderer. Putting the saved one back
  // after each keeps a viewport's area from leaking into the application's render below.
  const PViewportRect saved = renderer.getViewport();
  for (PApplicationViewport* viewport : m_viewports) {
    reports = PError::getReportCount();
    if ((result = viewport->render()) != PE_NOERROR) {
      PrintStepFailure("viewport render", reports, result);
      return result;
    }
    renderer.setViewport(saved);
  }
  reports = PError::getReportCount();
  if ((result = render()) != PE_NOERROR) {
    PrintStepFailure("render", reports, result);
    return result;
  }
  if ((result = renderer.swapBuffers()) != PE_NOERROR) return result;
  return renderer.submitCommands();
}

PResult PApplication::runFrameEntry() {
  // Tested before the script as well, so a quit request ends a scripted run too.
  if (m_quitRequested) return 9;
  if (m_testScript && m_hasTestScript) return m_testScript->runScriptedFrame();
  return runApplicationFrame();
}

// Sets the back buffer to the display size and scales the viewports in proportion. An old size of
// 0 means there is nothing to scale from, and skipping it also avoids a division by zero.
PResult PApplication::resize() {
  PRenderHost& renderer = RenderHost();
  uint32_t oldWidth = 0, oldHeight = 0;
  renderer.getBackBufferSize(oldWidth, oldHeight);
  const uint32_t width = m_displayInfo.m_width, height = m_displayInfo.m_height;
  renderer.setBackBufferSize(width, height);
  PResult result = renderer.setViewport({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
  if (result != PE_NOERROR) return result;
  for (PApplicationViewport* viewport : m_viewports) {
    if ((width != oldWidth || height != oldHeight) && oldWidth != 0 && oldHeight != 0) {
      PViewportRect& r = viewport->rawRectangle();
      // Multiplies before dividing to keep the fraction: going from 640 to 1280 wide, x 160
      // becomes 160 * 1280 / 640 = 320. Results are rounded down.
      r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) * width / oldWidth);
      r.width = static_cast<int32_t>(static_cast<uint32_t>(r.width) * width / oldWidth);
      r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) * height / oldHeight);
      r.height = static_cast<int32_t>(static_cast<uint32_t>(r.height) * height / oldHeight);
      viewport->resize();
    }
    if ((result = viewport->resize()) != PE_NOERROR) return result;
  }
  return PE_NOERROR;
}

PResult PApplication::terminateApplicationFramework() {
  if (!m_initializeBegun || m_terminated) return PE_NOERROR;
  // Set before the steps run, so a second call answers 0 and repeats nothing, even when the first
  // one failed.
  m_terminated = true;
  PRenderHost& renderer = RenderHost();
  renderer.submitCommands();
  renderer.waitForRenderThread();
  for (PApplicationViewport* viewport : m_viewports) {
    viewport->exit();
    delete viewport;
  }
  m_viewports.clear();
  uint64_t reports = PError::getReportCount();
  PResult result = exitScene();
  if (result != PE_NOERROR) {
    PrintStepFailure("exitScene", reports, result);
    return result;
  }
  reports = PError::getReportCount();
  if ((result = exitApplication()) != PE_NOERROR) {
    PrintStepFailure("exitApplication", reports, result);
    return result;
  }
  m_world.releaseGroups();
  // The thread has to stop before releaseFrameMemory frees the command memory the renderer was
  // given.
  renderer.stopRenderThread();
  releaseFrameMemory();
  m_rendererGroup.release();
  m_title.clear();
  {
    PRenderInterfaceLock lock;
    renderer.terminate();
  }
  delete m_testScript;
  m_testScript = nullptr;
  m_hasTestScript = false;
  InputHost().releaseDevices();
  return PE_NOERROR;
}

// Builds a 24-bit bitmap file: a 14-byte file header, a 40-byte info header, then the pixels. The
// rows must come bottom-up, and `pitch` must be the row's bytes padded to a multiple of 4, as the
// format demands. For 5 x 2 pixels a row is 15 bytes, the pitch 16, and the file 54 + 32 = 86
// bytes.
std::string EncodeScreenshotBitmap(const uint8_t* rgbRows, uint32_t width, uint32_t height, uint32_t pitch) {
  const size_t pixelBytes = static_cast<size_t>(pitch) * height;
  std::string file(54 + pixelBytes, '\0');
  auto* out = reinterpret_cast<uint8_t*>(file.data());
  // Writes byte by byte, lowest first, so the file is the same whatever the machine's byte order.
  auto put16 = [out](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [out](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));  // the two reserved words stay 0
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);  // positive: rows bottom-up
  put16(26, 1);
  put16(28, 24);
  put32(34, static_cast<uint32_t>(pixelBytes));  // compression, resolutions and colour counts stay 0
  std::memcpy(out + 54, rgbRows, pixelBytes);
  // The format stores blue first, so red and blue change places. Each row starts again from the
  // pitch, which leaves the padding bytes alone.
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* p = out + 54 + static_cast<size_t>(row) * pitch;
    for (uint32_t x = 0; x < width; ++x, p += 3) {
      const uint8_t red = p[0];
      p[0] = p[2];
      p[2] = red;
    }
  }
  return file;
}

namespace {
// The stream's answer for a file it could not open for writing: 12 when the
// file is there (it opens for reading), else 10.
PResult UnopenableFileAnswer(const char* path) {
  if (std::FILE* probe = std::fopen(path, "rb")) {
    std::fclose(probe);
    return PE_FILE_WRITE_PROTECTED;
  }
  return PE_FILE_MISSING;
}

// A screenshot that could not be written answers as the engine's file stream
// does: 12 for a file that is there but cannot be opened for writing, 10 for
// one that cannot be made (its folder missing or closed), 9 when it could be
// opened and the write failed. The file is written atomically (a temporary
// file beside it, then renamed), so the case is told apart afterwards.
PResult ScreenshotWriteFailure(const char* path) {
  const std::string name = path;
  const size_t slash = name.rfind('/');
  // "shots/a.bmp" gives "shots", "/a.bmp" gives "/" and "a.bmp" gives ".".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  if (::access(folder.c_str(), W_OK) == 0) return PE_UNKNOWN;
  return UnopenableFileAnswer(path);
}

// The engine's file stream opens an existing file in place, so a file it
// could not open for writing (read-only to this user, say) is refused with
// the stream's answer and stays as it was, even in a folder where the atomic
// write could have replaced it. 0 when the file is not there or opens.
PResult StreamOpenRefusal(const char* path) {
  struct stat st{};
  if (::stat(path, &st) != 0) return PE_NOERROR;
  // Without O_TRUNC the probe leaves the contents as they are, and O_NONBLOCK keeps it from
  // hanging on a named pipe that has no reader.
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return PE_NOERROR;
  }
  return UnopenableFileAnswer(path);
}
}  // namespace

// Reads the back buffer, encodes it and writes the file; the first failure is the answer. The
// refusal test comes before the write because an atomic replace could succeed on a read-only file.
PResult PApplication::screenshot(const char* path) {
  PTTYCallback::Printf(PLOG_INFO, "PApplication::screenshot: %s \n", path ? path : "(null)");
  if (path == nullptr) return PE_NULL_POINTER;
  PRenderHost& renderer = RenderHost();
  renderer.submitCommands();
  renderer.waitForRenderThread();
  uint32_t width = 0, height = 0;
  {
    PRenderInterfaceLock lock;
    renderer.getBackBufferSize(width, height);
  }
  const uint32_t pitch = RgbRowPitch(width);
  const size_t bytes = static_cast<size_t>(pitch) * height;
  // For example, 40000 x 40000 pixels need 4.8 billion bytes, more than 32 bits can count.
  if (bytes > UINT32_MAX - 54) return PE_OUT_OF_MEMORY;  // the header's 32-bit file size holds the whole file
  auto* rows = static_cast<uint8_t*>(PMemory::Allocate(static_cast<uint32_t>(bytes), 4));
  if (rows == nullptr && bytes != 0) return PE_OUT_OF_MEMORY;
  PResult result;
  {
    // The GL context belongs to this lock, so the pixels are read while holding it; encoding and
    // writing happen after it is given back.
    PRenderInterfaceLock lock;
    result = renderer.readPixels(rows, pitch);
  }
  if (result == PE_NOERROR) result = StreamOpenRefusal(path);
  if (result == PE_NOERROR) {
    const std::string file = EncodeScreenshotBitmap(rows, width, height, pitch);
    if (!kxplat::WriteFileAtomically(path, file, nullptr)) result = ScreenshotWriteFailure(path);
  }
  PMemory::Free(rows);
  return result;
}
