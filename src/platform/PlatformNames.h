#pragma once

// Names that differ between Windows and POSIX.
namespace platform {

#ifdef _WIN32
// The InterBase/Firebird client library, found through the system's library search.
inline constexpr const char kClientLibraryName[] = "gds32.dll";
// The service manager of the server on this machine.
inline constexpr const char kLocalServiceManager[] = "service_mgr";
#else
inline constexpr const char kClientLibraryName[] = "libfbclient.so.2";
// A bare "service_mgr" would be served by an in-process engine inside the client library,
// which cannot shut down a database that the running server has open; the server on this
// machine is reached over loopback instead.
inline constexpr const char kLocalServiceManager[] = "localhost:service_mgr";
#endif

}  // namespace platform
