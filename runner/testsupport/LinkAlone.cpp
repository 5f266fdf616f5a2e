// An empty program linked with all of one runner library and the libraries
// below it (runner/CMakeLists.txt): it links only while the library calls
// nothing above it. It is built, never run.
int main() { return 0; }
