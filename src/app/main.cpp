// Entry point on POSIX systems.

#include "Program.h"

// The command line is not read: nothing in the program depends on it.
int main() { return RunProgram(); }
