#include "OtherArchitecture.h"

#ifdef _WIN32
#include <cstdint>
#include <fstream>
#include <vector>

#include "AnsiText.h"
#include "ProgramPath.h"
#include "WindowsApi.h"
#endif

namespace platform {

#ifdef _WIN32
namespace {

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;

// The machine field of a PE file's header, or 0 when `path` is no PE file.
std::uint16_t MachineOf(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    unsigned char dos[64] = {};
    if (!file.read(reinterpret_cast<char*>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return 0;
    const std::uint32_t offset =
        dos[0x3C] | dos[0x3D] << 8 | dos[0x3E] << 16 | static_cast<std::uint32_t>(dos[0x3F]) << 24;
    unsigned char pe[6] = {};
    if (!file.seekg(offset) || !file.read(reinterpret_cast<char*>(pe), sizeof pe)) return 0;
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return 0;
    return static_cast<std::uint16_t>(pe[4] | pe[5] << 8);
}

std::wstring Folder(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

struct Place {
    std::wstring shown;   // the folder as the user knows it
    std::wstring probed;  // the folder as this program reaches it
};

std::vector<Place> Places() {
    std::vector<Place> places;
    const std::wstring program = Folder(ProgramPath().wstring());
    if (!program.empty()) places.push_back({program, program});
    wchar_t buffer[MAX_PATH];
    if constexpr (sizeof(void*) == 8) {
        // A 64-bit program's 32-bit system folder.
        const UINT length = ::GetSystemWow64DirectoryW(buffer, MAX_PATH);
        if (length > 0 && length < MAX_PATH) places.push_back({buffer, buffer});
    } else {
        // A 32-bit program on a 64-bit Windows sees the 64-bit System32 only as Sysnative.
        BOOL wow64 = FALSE;
        const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
        if (::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64 && length > 0 && length < MAX_PATH)
            places.push_back({std::wstring(buffer) + L"\\System32", std::wstring(buffer) + L"\\Sysnative"});
    }
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size > 0) {
        std::wstring path(size, L'\0');
        path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find(L';', start);
            if (end == std::wstring::npos) end = path.size();
            std::wstring folder = path.substr(start, end - start);
            while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
            if (!folder.empty()) places.push_back({folder, folder});
            start = end + 1;
        }
    }
    return places;
}

}  // namespace

std::optional<OtherArchitectureLibrary> FindOtherArchitectureLibrary(const std::string& name) {
    const bool program64 = sizeof(void*) == 8;
    const std::uint16_t other = program64 ? kMachineI386 : kMachineAmd64;
    const std::wstring file = WideFromUtf8(name);
    for (const Place& place : Places()) {
        if (MachineOf(place.probed + L"\\" + file) == other)
            return OtherArchitectureLibrary{Utf8FromWide(place.shown), program64 ? 32 : 64};
    }
    return std::nullopt;
}
#else
std::optional<OtherArchitectureLibrary> FindOtherArchitectureLibrary(const std::string&) { return std::nullopt; }
#endif

}  // namespace platform
