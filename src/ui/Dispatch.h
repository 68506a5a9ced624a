#pragma once

// For the backends only: the guard around the program's own event handlers.

#include <exception>
#include <utility>

#include "Forms.h"

namespace ui_detail {

// Runs an event handler of the program's own; whatever it throws goes to the application's
// exception display and never reaches the toolkit.
template <class Handler>
void Dispatch(TApplication* application, Handler&& handler) noexcept {
    const TApplication::HandlerScope scope(application);
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        if (application) application->HandleException(std::current_exception());
    }
}

}  // namespace ui_detail
