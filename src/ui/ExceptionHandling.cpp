#include "Forms.h"

void TApplication::HandleException(const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception& known) {
            ShowException(known);
        } catch (...) {
            ShowException(Exception({}));
        }
    } catch (...) {
        // A display that fails itself has nothing left to show it.
    }
}
