#pragma once
// Files of the application bundle, found relative to the running executable:
//
//   <bundle>/Contents/MacOS/<programs>
//   <bundle>/Contents/Frameworks/<shared libraries>
//   <bundle>/Contents/Resources/<data>
//
// An auxiliary executable named "Name.app" (a nested application) is the
// program "Name" in Contents/MacOS: the bundle is kept flat on Linux.
#include <string>

namespace kxplat {

// Absolute path of the running executable ("/proc/self/exe"), or the path
// set by SetExecutablePathForTesting.
std::string ExecutablePath();

// Folder of the running executable, without a trailing slash.
std::string ExecutableFolder();

// <executable folder>/.. normalised: the bundle's Contents folder.
std::string BundleContentsFolder();

// Contents/Resources, without a trailing slash.
std::string BundleResourcesFolder();

// Path of a bundled resource "name" or "name.type" (type without the dot,
// may be empty); empty when no such file exists.
std::string BundleResourcePath(const std::string& name, const std::string& type = "");

// Path of an auxiliary program of the bundle; empty when it does not exist or
// is not executable.
std::string AuxiliaryExecutablePath(const std::string& name);

// Path of `fileName` in the folder of the shared library that holds
// `addressInside` (pass the address of a variable of that library: an
// exported function's address may resolve to another loaded copy); empty
// when the library cannot be told.
std::string FileBesideLibraryHolding(const void* addressInside, const std::string& fileName);

// Tests point the helpers at a fake bundle; an empty path restores the real one.
void SetExecutablePathForTesting(const std::string& path);

}  // namespace kxplat
