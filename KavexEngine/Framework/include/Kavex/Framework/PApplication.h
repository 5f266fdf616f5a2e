#pragma once
// The engine application: one object per process that owns the display
// settings, the frame clock and the viewports, and drives a derived game
// application through a fixed set of hooks (each answers a PResult, 0 =
// success):
//
//   onFocus, onFocusLost, preKavexInit, initApplication(argv, argc),
//   initScene, animate, exitScene, exitApplication, update, render, resize
//
// Start-up (initializeApplicationFramework), one frame (runApplicationFrame)
// and shut-down (terminateApplicationFramework) call them in a fixed order.
// The renderer, the input devices and the clock are reached through their
// installed hosts (PRenderHost, PInputHost, PFrameClock).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PDisplayInfo.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PRenderHost.h"
#include "Kavex/Framework/PRendererGroup.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PWorld.h"

class PApplication;
class PTestScript;
struct PTestScriptAccess;

// An extra render view of the application (the game adds none).
class PApplicationViewport : public PBase {
 public:
  // Reflected without members; built through its descriptor only as a copy
  // of the class's fallback object.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  explicit PApplicationViewport(PApplication* application);
  virtual ~PApplicationViewport();
  virtual PResult initialize() { return PE_NOERROR; }
  virtual PResult exit() { return PE_NOERROR; }
  // Sets the renderer viewport to the rectangle, its vertical position
  // flipped (display height - y - height); 21 without an application.
  virtual PResult render();
  virtual PResult resize() { return PE_NOERROR; }

  // Stores the rectangle and calls resize.
  void setRectangle(const PViewportRect& rect);
  // The rectangle with the flipped vertical position.
  PViewportRect getRectangle() const;
  PViewportRect& rawRectangle() { return m_rect; }
  int32_t m_index = -1;

 private:
  PApplication* m_application;
  PViewportRect m_rect{0, 0, 640, 480};
};

class PApplication : public PBase {
 public:
  // Reflected (abstract): members "m_inputMapper" and "m_frameCount", the
  // script function "GetApplicationForScript" and the methods
  // "getElapsedTime" and "getInput".
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The application with the class scripts see it as (nothing without an
  // application).
  static PTypedObject GetApplicationForScript();
  // The class handed out with the application (PApplication's own unless
  // replaced; null restores it).
  static void setScriptClassDescriptor(PClassDescriptor* descriptor);

  PApplication();
  virtual ~PApplication();
  PApplication(const PApplication&) = delete;
  PApplication& operator=(const PApplication&) = delete;

  // The process's engine application: the most recently constructed one
  // that still lives.
  static PApplication* GetInstance();

  // Hooks (see the file comment). The base preKavexInit binds the
  // framework's reflected classes.
  virtual PResult onFocus() { return PE_NOERROR; }
  virtual PResult onFocusLost() { return PE_NOERROR; }
  virtual PResult preKavexInit();
  virtual PResult initApplication(char** argv, int argc);
  virtual PResult initScene() { return PE_NOERROR; }
  virtual PResult animate() { return PE_NOERROR; }
  virtual PResult exitScene() { return PE_NOERROR; }
  virtual PResult exitApplication() { return PE_NOERROR; }
  virtual PResult update() { return PE_NOERROR; }
  virtual PResult render() { return PE_NOERROR; }
  // Back buffer to the display size, renderer viewport to the whole
  // display, viewports scaled and resized.
  virtual PResult resize();

  // 128-byte records need twice the record bytes of 64-byte ones, so a
  // window still holds 512 records.
  static constexpr uint32_t kCommandArgumentBytes = 1048576;
  static constexpr uint32_t kCommandRecordBytes = 1048576;
  static constexpr uint32_t kPreprocessBytes = 524288;

  PResult initializeApplicationFramework(char** argv, int argc);
  // The message of the step that stopped the last start-up ("Error
  // initializing Kavex Render Thread with error: \"out of memory\""), empty
  // while none failed. Also in the log and on standard error.
  const std::string& getStartupFailure() const { return m_startupFailure; }
  PResult runApplicationFrame();
  // 9 when quit was requested, else one frame.
  PResult runFrameEntry();
  // Acts once, and only after initializeApplicationFramework has begun.
  PResult terminateApplicationFramework();

  // Writes the back buffer as a 24-bit bitmap file (rows bottom-up, BGR).
  PResult screenshot(const char* path);

  void updateTimer();
  // Asked on other threads too (the game's loading thread, while a message
  // box waits for its answer).
  void setQuitRequested(bool quit) { m_quitRequested.store(quit, std::memory_order_release); }
  bool isQuitRequested() const { return m_quitRequested.load(std::memory_order_acquire); }
  void setWindowSize(uint32_t width, uint32_t height);
  void setTitle(const char* title) { m_title = title ? title : ""; }
  const std::string& getTitle() const { return m_title; }
  double getElapsedTime() const { return m_elapsedTime; }
  // The value of the mapper's action of that name (0 without one).
  float getInput(const char* name) const { return m_inputMapper.getActionValue(name); }
  double getTime() const { return m_time; }
  PDisplayInfo& getDisplayInfo() { return m_displayInfo; }
  int32_t getFrameCount() const { return m_frameCount; }
  float getFramerate() const { return m_framerate; }
  bool isFramerateValid() const { return m_framerateValid; }
  bool isResizePending() const { return m_resizePending; }
  void setFixedTimeStep(float step) { m_fixedTimeStep = step; }
  float getFixedTimeStep() const { return m_fixedTimeStep; }

  // The input mapper's queries and writes (keyboard 0 and joypad 0 unless
  // given).
  bool isKeyDown(int32_t key, int32_t keyboard = 0) const { return m_inputMapper.isKeyDown(key, keyboard); }
  bool isJoypadButtonDown(int32_t button, int32_t joypad = 0) const {
    return m_inputMapper.isJoypadButtonDown(button, joypad);
  }
  void setKeyState(int32_t key, uint8_t state, int32_t keyboard = 0) { m_inputMapper.setKeyState(key, state, keyboard); }
  bool consumeKeyPress(int32_t key, int32_t keyboard = 0) { return m_inputMapper.consumeKeyPress(key, keyboard); }
  void toggleOnKeyPress(bool* flag, int32_t key, int32_t keyboard = 0) {
    m_inputMapper.toggleOnKeyPress(flag, key, keyboard);
  }
  void setJoypadButtonState(int32_t button, uint8_t state, int32_t joypad = 0) {
    m_inputMapper.setJoypadButtonState(button, state, joypad);
  }
  bool consumeJoypadButtonPress(int32_t button, int32_t joypad = 0) {
    return m_inputMapper.consumeJoypadButtonPress(button, joypad);
  }
  float getJoypadAxis(int32_t axis, int32_t joypad = 0) const { return m_inputMapper.getJoypadAxis(axis, joypad); }

  PInputMapper m_inputMapper;
  // The test script given by "script=" (null without one), and whether its
  // file was read: then the frame entry runs the script's steps.
  PTestScript* getTestScript() const { return m_testScript; }

  int32_t addViewport(PApplicationViewport* viewport);
  void removeViewport(int32_t index);
  const std::vector<PApplicationViewport*>& viewports() const { return m_viewports; }

  // One recording context per worker thread of the engine (at least one),
  // made at start-up; mesh instances are recorded on the workers through it.
  PRendererGroup<PRendererForJobs>& getRendererGroup() { return m_rendererGroup; }

  // The application's world: made with the application, its per-class
  // groups sized at start-up (after the render interface, before the render
  // thread) for the classes bound by then, released at shut-down.
  PWorld& getWorld() { return m_world; }

  // The render context the main renderer and every per-worker context read
  // (an empty light array, LOD-blend flag and view index 0: nothing in the
  // system writes them).
  PApplicationRenderContext& getRenderContext() { return m_renderContext; }

  // Culls and draws the world's mesh instances for the camera through the
  // render host's renderer and the per-worker contexts (order >= 0: near to
  // far, below 0: far to near). Always 0. The game's frame does not use it.
  PResult renderWorldForView(const PWorld& world, const PCamera& camera, int32_t order);

 protected:
  bool m_resizePending = true;
  double m_time = 0.0;
  double m_elapsedTime = 0.0;
  double m_startTime = 0.0;
  float m_framerate = 0.0f;
  bool m_framerateValid = false;
  int32_t m_frameCount = 0;
  std::atomic<bool> m_quitRequested{false};
  float m_fixedTimeStep = 0.0f;
  bool m_hasTestScript = false;  // the test-script runner sets it
  PDisplayInfo m_displayInfo;
  std::vector<PApplicationViewport*> m_viewports;
  std::string m_title = "KavexFrameworkApplication";

 private:
  friend struct PTestScriptAccess;
  PTestScript* m_testScript = nullptr;
  PApplicationRenderContext m_renderContext;
  PRendererGroup<PRendererForJobs> m_rendererGroup;
  PWorld m_world;
  // The renderer's command memory and the preprocess ring's storage, from
  // start-up to termination.
  unsigned char* m_commandMemory = nullptr;
  unsigned char* m_preprocessMemory = nullptr;
  void releaseFrameMemory();
  // Logs a failed start-up step as "WHAT with error: \"REASON\"", keeps it
  // and writes it to standard error; REASON null: the engine's last report or
  // the code's own words.
  // `reportsBefore`: PError::getReportCount() before the failed step.
  void reportStartupFailure(int level, const char* what, PResult result, uint64_t reportsBefore,
                            const char* reason = nullptr);
  std::string m_startupFailure;
  // Frame-rate measurement: frames and seconds since the last report.
  int32_t m_rateFrames = 0;
  float m_rateSeconds = 0.0f;
  bool m_initializeBegun = false;
  bool m_terminated = false;
  PApplication* m_previousInstance = nullptr;
};

// The BMP file of RGB rows (bottom-up, `pitch` bytes each): a 54-byte header
// then the rows with red and blue exchanged. The header holds the file's size
// and the pixels' size (pitch x height), which picture tools check against
// the file.
std::string EncodeScreenshotBitmap(const uint8_t* rgbRows, uint32_t width, uint32_t height, uint32_t pitch);
