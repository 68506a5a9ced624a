// The settings store's read path over any file: TRegistry::ReadString gives what the parser
// found (a string up to its first NUL, empty when missing or of size 0), "Invalid data type"
// for another type, or a message that names the file and the line of the parser's fault, and
// keeps to a readable length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "RegFile.h"
#include "Registry.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;  // the XDG_CONFIG_HOME of the run, removed at its end
fs::path g_keyFile;

std::string Expected(const std::string& text, const std::string& name, bool& fails) {
    fails = false;
    try {
        const std::vector<platform::RegFileValue> values =
            platform::ParseRegFile(text, "HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN");
        const platform::RegFileValue* value = platform::FindRegFileValue(values, name);
        if (!value || value->data.empty()) return {};
        if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) {
            fails = true;
            return "Invalid data type for '" + name + "'";
        }
        return value->data.substr(0, value->data.find('\0'));
    } catch (const platform::ERegFileSyntax& fault) {
        fails = true;
        return "The settings file '" + g_keyFile.string() + "' is malformed at line " + std::to_string(fault.Line()) +
               ": " + fault.Reason();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (fs::temp_directory_path() / "registry-fuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    g_folder = folder;
    g_keyFile = g_folder / "TXL" / "ZN.reg";
    fs::create_directories(g_keyFile.parent_path());
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(g_keyFile, std::ios::binary | std::ios::trunc) << text;

    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    FUZZ_CHECK(registry.OpenKey("SOFTWARE\\TXL\\ZN", true), "the key file opens");
    for (const std::string name : {"Sciezka", ""}) {
        bool fails = false;
        const std::string expected = Expected(text, name, fails);
        std::string got;
        bool failed = false;
        try {
            got = registry.ReadString(name);
        } catch (const ERegistryException& fault) {
            failed = true;
            got = fault.Message();
            FUZZ_CHECK(got.size() <= g_keyFile.string().size() + 1200, "a message of readable length");
        }
        FUZZ_CHECK(failed == fails, "the store fails where the parser does");
        FUZZ_CHECK(got == expected, "the store reads what the parser found");
    }
    registry.CloseKey();
    return 0;
}
