#pragma once
// The messages between the relay client library (gds32.dll, in the Windows process) and the
// relay host (a Linux process, on the real libfbclient.so.2). Each request is one operation
// code and its fields; each answer is its fields. Integers travel as 8 bytes little-endian,
// byte strings as a 4-byte length and the bytes, so that both architectures of the DLL speak
// to the same host.
#include <cstdint>
#include <cstring>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace relay {

enum Op : std::uint8_t {
    kAttachDatabase = 1,
    kDetachDatabase,
    kDatabaseInfo,
    kStartMultiple,
    kCommitTransaction,
    kRollbackTransaction,
    kCommitRetaining,
    kRollbackRetaining,
    kAllocateStatement,
    kPrepare,
    kExecute,
    kFreeStatement,
    kServiceAttach,
    kServiceStart,
    kServiceDetach,
    kInterpret,
    kSqlCode,
};

// The kinds of status items whose value is a text (isc_arg_cstring carries its length too).
constexpr std::int64_t kArgEnd = 0, kArgString = 2, kArgCString = 3, kArgInterpreted = 5, kArgSqlState = 19;
inline bool IsText(std::int64_t kind) {
    return kind == kArgString || kind == kArgCString || kind == kArgInterpreted || kind == kArgSqlState;
}

// The 4-byte length before each byte string and each frame.
inline void AppendLength(std::string& out, std::size_t length) {
    const auto n = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}
inline std::uint32_t LengthAt(const char* bytes) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return n;
}

class Writer {
public:
    void Int(std::int64_t value) {
        for (int i = 0; i < 8; ++i)
            bytes_.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
    }
    void Bytes(const char* data, std::size_t length) {
        AppendLength(bytes_, length);
        bytes_.append(data, length);
    }
    void Bytes(const std::string& text) { Bytes(text.data(), text.size()); }
    // A buffer the caller passed with its length: none at all when the pointer is null or the
    // length is not positive.
    void Buffer(const char* data, std::int64_t length) {
        if (!data || length <= 0)
            Bytes("", 0);
        else
            Bytes(data, static_cast<std::size_t>(length));
    }
    const std::string& Data() const { return bytes_; }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Int() {
        Need(8);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += 8;
        return static_cast<std::int64_t>(value);
    }
    std::string Bytes() {
        Need(4);
        const std::uint32_t n = LengthAt(bytes_.data() + at_);
        at_ += 4;
        Need(n);
        std::string text = bytes_.substr(at_, n);
        at_ += n;
        return text;
    }

private:
    void Need(std::size_t n) const {
        if (bytes_.size() - at_ < n) throw std::runtime_error("relay message cut short");
    }
    std::string bytes_;
    std::size_t at_ = 0;
};

// One status item as it travels: its kind and either its number or its text.
struct StatusItem {
    std::int64_t kind = kArgEnd;
    std::int64_t value = 0;
    std::string text;
};

inline void WriteStatus(Writer& out, const std::vector<StatusItem>& items) {
    out.Int(static_cast<std::int64_t>(items.size()));
    for (const StatusItem& item : items) {
        out.Int(item.kind);
        if (IsText(item.kind))
            out.Bytes(item.text);
        else
            out.Int(item.value);
    }
}

inline std::vector<StatusItem> ReadStatus(Reader& in) {
    std::vector<StatusItem> items(static_cast<std::size_t>(in.Int()));
    for (StatusItem& item : items) {
        item.kind = in.Int();
        if (IsText(item.kind))
            item.text = in.Bytes();
        else
            item.value = in.Int();
    }
    return items;
}

// A status vector's items from `vector` up to its end marker (at most `slots` elements).
template <typename Status>
std::vector<StatusItem> StatusItems(const Status* vector, std::size_t slots) {
    std::vector<StatusItem> items;
    std::size_t i = 0;
    while (i < slots) {
        StatusItem item;
        item.kind = static_cast<std::int64_t>(vector[i]);
        if (item.kind == kArgEnd) {
            items.push_back(item);
            return items;
        }
        if (item.kind == kArgCString) {
            if (i + 3 > slots) break;
            item.text.assign(reinterpret_cast<const char*>(vector[i + 2]), static_cast<std::size_t>(vector[i + 1]));
            i += 3;
        } else {
            if (i + 2 > slots) break;
            if (IsText(item.kind))
                item.text = reinterpret_cast<const char*>(vector[i + 1]);
            else
                item.value = static_cast<std::int64_t>(vector[i + 1]);
            i += 2;
        }
        items.push_back(std::move(item));
    }
    items.push_back(StatusItem{});
    return items;
}

// Writes `items` into `vector` (of `slots` elements), each text kept in `texts`, which must
// outlive the vector's use. Returns the number of elements written.
template <typename Status>
std::size_t FillStatus(const std::vector<StatusItem>& items, Status* vector, std::size_t slots,
                       std::list<std::string>& texts) {
    texts.clear();
    std::size_t i = 0;
    for (const StatusItem& item : items) {
        const std::size_t width = item.kind == kArgEnd ? 1 : item.kind == kArgCString ? 3 : 2;
        if (i + width > slots) break;
        vector[i] = static_cast<Status>(item.kind);
        if (item.kind == kArgEnd) return i + 1;
        if (IsText(item.kind)) {
            texts.push_back(item.text);
            const char* text = texts.back().c_str();
            if (item.kind == kArgCString) {
                vector[i + 1] = static_cast<Status>(item.text.size());
                vector[i + 2] = reinterpret_cast<Status>(text);
            } else {
                vector[i + 1] = reinterpret_cast<Status>(text);
            }
        } else {
            vector[i + 1] = static_cast<Status>(item.value);
        }
        i += width;
    }
    if (i >= slots) i = slots - 1;
    vector[i] = static_cast<Status>(kArgEnd);
    return i + 1;
}

// Frames: a 4-byte length, then the message.
inline std::string Frame(const std::string& message) {
    std::string framed;
    AppendLength(framed, message.size());
    return framed + message;
}

}  // namespace relay
