/* A DLL of the other architecture than the build's, named gds32.dll: what a user finds in
   SysWOW64 (or beside the program, or on PATH) when the client installed is 32-bit only and
   the program 64-bit, or the other way round. Its content does not matter: no program of the
   build's architecture can load it. */
__declspec(dllexport) int OtherArchitectureLibrary(void) { return 0; }
