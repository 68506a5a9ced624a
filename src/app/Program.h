#pragma once

// The program's body, the same behind every platform's entry point: the one window, the
// message loop, and every failure that reaches the top. Returns the exit code, always 0.
int RunProgram();
