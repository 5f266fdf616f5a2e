// The unit that compiles the test programs' precompiled header
// (cmake/KxTesting.cmake, kx_test_pch).
