// tablewriter: writes the sample set of data tables and texts.
#include <cstdio>
#include <cstring>
#include <string>

#include "tablewriter/TableWriter.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "sample") != 0) {
        std::fprintf(stderr, "usage: tablewriter sample DIR   (writes DIR/GL/velmora_*.bin)\n");
        return 2;
    }
    std::string error;
    if (!tablewriter::WriteSampleSet(argv[2], &error)) {
        std::fprintf(stderr, "tablewriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
