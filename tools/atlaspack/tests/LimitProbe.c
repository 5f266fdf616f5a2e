/* Preloaded into a tool by atlaspack_pictures_test: when the tool exits,
 * writes its address-space limit (the soft one, in bytes, or "unlimited")
 * to the file that KX_LIMIT_PROBE names. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

__attribute__((destructor)) static void ReportLimit(void) {
    const char* path = getenv("KX_LIMIT_PROBE");
    struct rlimit limit;
    if (path == NULL || getrlimit(RLIMIT_AS, &limit) != 0) return;
    FILE* out = fopen(path, "w");
    if (out == NULL) return;
    if (limit.rlim_cur == RLIM_INFINITY) fputs("unlimited\n", out);
    else fprintf(out, "%llu\n", (unsigned long long)limit.rlim_cur);
    fclose(out);
}
