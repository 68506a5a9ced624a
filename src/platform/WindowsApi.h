#pragma once

// <windows.h> for the headers that take Windows' own names from it, with std::min and
// std::max kept usable where they go. Empty elsewhere. The program's sources take it from here
// only.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Its MessageBox macro would rename TApplication::MessageBox in every source that sees both,
// and differently from those that do not; the Win32 backend calls MessageBoxW by its own name.
#undef MessageBox
#endif
