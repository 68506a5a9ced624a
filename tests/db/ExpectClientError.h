#pragma once

#include <gtest/gtest.h>

#include "IBErrors.h"

// Runs `action` and expects it to raise the client error `number`.
template <typename Action>
void ExpectClientError(TIBClientError number, Action action) {
    try {
        action();
        ADD_FAILURE() << "no client error " << number;
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Number(), number) << e.Message();
    }
}
