/* Preloaded into a tool by check-rules.py: the first rename of a temporary
 * (a name ending in ".tmp") raises the signal numbered by KX_STOP_SIGNAL in
 * place of renaming it, so that the tool is stopped with every temporary of
 * its outputs written and the folders for them made, none yet in place. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

int rename(const char* from, const char* to) {
    const char* number = getenv("KX_STOP_SIGNAL");
    const size_t length = from != NULL ? strlen(from) : 0;
    if (number != NULL && length > 4 && strcmp(from + length - 4, ".tmp") == 0) raise(atoi(number));
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
