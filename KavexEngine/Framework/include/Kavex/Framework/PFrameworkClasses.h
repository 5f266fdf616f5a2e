#pragma once
// The framework's reflected classes: the application, its viewports, the
// input sources (the abstract class and its 22 kinds), actions and the
// mapper. Their descriptors are made by one explicit call at start-up, in a
// fixed order; nothing is bound then. A class is bound by the base
// PApplication::preKavexInit or, lazily, on the first request of one of its
// buffers (the reflection then logs that it was added after
// initialization).
#include <cstddef>

class PClassDescriptor;

// Makes the 27 descriptors in their order and sets the application's script
// class. A second call changes nothing.
void RegisterFrameworkClasses();

// The descriptors in registration order (count given through `count`).
PClassDescriptor* const* FrameworkClassDescriptors(size_t* count);

// What the base preKavexInit binds, in this order: the application, the
// mapper, the abstract source, the six kinds with members and the action
// (the two pointer-array classes are declared on the way).
void BindFrameworkClasses();
