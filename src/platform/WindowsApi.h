#pragma once

// <windows.h> for the headers that take Windows' own names from it, with std::min and
// std::max kept usable where they go. Empty elsewhere.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
