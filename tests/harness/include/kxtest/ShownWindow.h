// The display's shown top-level windows, for tests that drive a program's
// window from the outside (its keys sent through the display's injection).
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace kxtest {

// A mapped top-level window of the display that `match` accepts, or None.
inline Window FindShownWindow(Display* display, const std::function<bool(Window)>& match) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            match(children[i]))
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace kxtest
