/* Compiled as C: the public header must stay plain C, and the functions must
 * link from C. */
#include "TarvoSound.h"

int tarvosound_c_interface_check(void) {
    int ok = 1;
    ok &= KXSound_getVolume(-1) == -1;
    ok &= KXSound_IsPlaying(512) == 0;
    ok &= KXSound_SetEnvironmentVariable("KXS_FROM_C", "1") == 0;
    ok &= KXSound_IsWebViewVisible((KXWebViewHandle)0) == 0;
    return ok;
}
