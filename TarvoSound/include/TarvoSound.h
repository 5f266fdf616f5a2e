#ifndef TARVOSOUND_H
#define TARVOSOUND_H
/*
 * TarvoSound: the runner's support library.
 *
 *   - 512 sound slots over OpenAL (buffers loaded with ALUT; files ALUT cannot
 *     read are decoded by the fallback player: Ogg Vorbis, or silence);
 *     volumes and panning on the scale 0 to 128;
 *   - the configuration folder and the environment;
 *   - a web view window.
 *
 * Plain C interface over int32 values and C strings. Errors of OpenAL, ALUT or
 * the window system are never reported to the caller. Setting the environment
 * variable KXSOUND_TRACE before KXSound_Init prints a trace line for every
 * sound call on standard output.
 *
 * Every function is called from one thread; the web-view functions from the
 * thread that runs GTK.
 */
#include <stdint.h>

#if defined(__GNUC__)
#define KXSOUND_API __attribute__((visibility("default")))
#else
#define KXSOUND_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sound slots ------------------------------------------------------ */

/* Empties the slot table, starts ALUT and reads KXSOUND_TRACE. May be called
 * again (the second call only repeats the clearing): ALUT starts once until
 * KXSound_Quit. When no sound device opens, every sound call stays silent;
 * the failure is only traced (the sound system's own complaints are kept off
 * standard error). */
KXSOUND_API void KXSound_Init(void);
/* Frees every used slot and stops ALUT. Harmless when called twice. */
KXSOUND_API void KXSound_Quit(void);

/* Loads a sound file into the lowest free slot. Returns the slot (0 to 511),
 * or -1 when every slot is in use (or the name is null). A file that cannot
 * be decoded still gets a slot; it plays silence. */
KXSOUND_API int32_t KXSound_Create(const char* fileName);
/* Frees a slot. A bad or unused slot is ignored. */
KXSOUND_API void KXSound_Discard(int32_t slot);

/* Plays a slot (loop non-zero: loop). A sound started while earlier playbacks
 * still sound gets a voice of its own. Bad or unused slots are ignored. */
KXSOUND_API void KXSound_Play(int32_t slot, int32_t loop);
KXSOUND_API void KXSound_Stop(int32_t slot);
KXSOUND_API void KXSound_StopAll(void);
/* 1 when any voice of the slot is playing; 0 otherwise and for bad slots. */
KXSOUND_API int32_t KXSound_IsPlaying(int32_t slot);

/* Volumes 0 to 128 (not clamped). The setters return the previous value, the
 * getters the stored one; both return -1 for a bad slot. */
KXSOUND_API int32_t KXSound_setVolume(int32_t slot, int32_t volume);
KXSOUND_API int32_t KXSound_getVolume(int32_t slot);
/* Returns the value passed. */
KXSOUND_API int32_t KXSound_setGlobalVolume(int32_t volume);
KXSOUND_API int32_t KXSound_getGlobalVolume(void);
/* Panning is stored and returned; it does not change the sound. */
KXSOUND_API int32_t KXSound_setPanning(int32_t slot, int32_t panning);
KXSOUND_API int32_t KXSound_getPanning(int32_t slot);

/* ---- Configuration folder and environment ----------------------------- */

/* Sets XDG_CONFIG_HOME to the program's configuration folder (the user
 * library root + "/" + the program's identifier, see docs/sound-config-folder.md)
 * and "temp" and "tmp" to the temporary folder without a trailing slash.
 * Nothing is created. */
KXSOUND_API void KXSound_SetConfigDir(void);
/* setenv with overwriting: 0 on success, -1 on failure (null or bad name). */
KXSOUND_API int32_t KXSound_SetEnvironmentVariable(const char* name, const char* value);

/* ---- Web view ---------------------------------------------------------- */

/* Opaque handle of a web-view window. */
typedef void* KXWebViewHandle;

/* Makes a window showing url + "?a=" + the base64 of `parameter`, escaped.
 * The window is centred and shown. Links that ask for a new window open in the
 * desktop's browser when they are http or https links, and nowhere otherwise.
 * Returns null when no display is available. */
KXSOUND_API KXWebViewHandle KXSound_CreateWebView(const char* url, const char* title, const char* parameter,
                                                  int32_t x, int32_t y, int32_t width, int32_t height);
KXSOUND_API void KXSound_ShowWebView(KXWebViewHandle window);
KXSOUND_API void KXSound_HideWebView(KXWebViewHandle window);
/* Closes the window; it stays valid and can be shown again. */
KXSOUND_API void KXSound_DeleteWebView(KXWebViewHandle window);
/* 1 when the window is visible, else 0 (also for unknown handles). */
KXSOUND_API int32_t KXSound_IsWebViewVisible(KXWebViewHandle window);

#ifdef __cplusplus
}
#endif

#endif /* TARVOSOUND_H */
