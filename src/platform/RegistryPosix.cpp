#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "RegFile.h"
#include "Registry.h"
#include "RegistryPath.h"

namespace fs = std::filesystem;

// The access rights are kept for the root's sake only: the file's own modes decide what the
// user may do.
struct TRegistry::Impl {
    HKEY root;
    REGSAM access;
    std::optional<fs::path> file;  // of the open key
    std::string keyName;           // the open key's full name, as its key line gives it
};

namespace {

// Creates `folder` and its missing parents, each for its owner only.
bool MakeFolders(const fs::path& folder) {
    std::error_code ignored;
    if (fs::is_directory(folder, ignored)) return true;
    fs::path parent = folder.parent_path();
    if (parent != folder && !parent.empty() && !MakeFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, ignored));
}

// Creates the file, empty and for its owner only, unless it exists; an existing file is left
// exactly as it is.
bool MakeEmptyFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return ::close(fd) == 0;
    std::error_code ignored;
    return errno == EEXIST && fs::is_regular_file(file, ignored);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const noexcept { return fd_; }

private:
    int fd_;
};

[[noreturn]] void ThrowUnreadable(const fs::path& file, int error) {
    throw ERegistryException("Cannot read the settings file '" + file.string() +
                             "': " + std::generic_category().message(error));
}

// The whole file, or nothing when it no longer exists. A file larger than kMaxRegFileSize is
// refused before more of it is read.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowUnreadable(file, errno);
    }
    std::string text;
    char buffer[8192];
    while (true) {
        ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        if (count == 0) return text;
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowUnreadable(file, errno);
        }
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > platform::kMaxRegFileSize)
            throw ERegistryException("The settings file '" + file.string() + "' is larger than 1 MiB and is not read");
    }
}

}  // namespace

ERegistryException::~ERegistryException() = default;

TRegistry::TRegistry(HKEY root, REGSAM access) : impl_(std::make_unique<Impl>(Impl{root, access, {}, {}})) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    if (impl_->root != HKEY_CURRENT_USER) return false;
    std::optional<std::vector<std::string>> components = platform::RegistryKeyComponents(key);
    if (!components) return false;
    std::optional<fs::path> hive = platform::UserRegistryHive();
    if (!hive) return false;

    fs::path file = platform::RegistryKeyFile(*hive, *components);
    std::error_code ignored;
    bool exists =
        canCreate ? MakeFolders(file.parent_path()) && MakeEmptyFile(file) : fs::is_regular_file(file, ignored);
    if (!exists) return false;
    impl_->file = std::move(file);
    impl_->keyName = "HKEY_CURRENT_USER\\" + key;
    return true;
}

std::string TRegistry::ReadString(const std::string& name) {
    if (!impl_->file) return {};
    const fs::path& file = *impl_->file;
    // Read at every call: the file may be edited while the program runs.
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) return {};  // the key was deleted; it has no values left

    std::vector<platform::RegFileValue> values;
    try {
        values = platform::ParseRegFile(*text, impl_->keyName);
    } catch (const platform::ERegFileSyntax& fault) {
        throw ERegistryException("The settings file '" + file.string() + "' is malformed at line " +
                                 std::to_string(fault.Line()) + ": " + fault.Reason());
    }

    const platform::RegFileValue* value = platform::FindRegFileValue(values, name);
    if (!value || value->data.empty()) return {};
    TRegDataType kind = RegDataType(value->type);
    if (kind != rdString && kind != rdExpandString) throw ERegistryException::InvalidDataType(name);
    return value->data.substr(0, value->data.find('\0'));
}

void TRegistry::CloseKey() noexcept {
    impl_->file.reset();
    impl_->keyName.clear();
}

#endif
