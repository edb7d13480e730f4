#include "codec.h"

#include "asciitext.h"
#include "cp936table.inc"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace paramset::platform {

namespace {

// Owns one iconv descriptor. The names are copied because they serve as the cache key after the
// caller's pointers may be gone. Copying is barred, since two owners would close the same
// descriptor twice.
struct IconvHandle {
    std::string from, to;
    iconv_t cd;
    IconvHandle(const char *f, const char *t) : from(f), to(t), cd(iconv_open(t, f)) {}
    ~IconvHandle() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;
};

// Opening a converter costs far more than converting a short text, and INI
// lookups convert every name they pass: keep the last few open, per thread.
iconv_t converter(const char *from, const char *to) {
    thread_local std::vector<std::unique_ptr<IconvHandle>> open;
    for (auto &h : open)
        if (h->from == from && h->to == to) {
            iconv(h->cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
            return h->cd;
        }
    // A failed open is not cached: the handle dies on return, its destructor skips the close, and
    // the caller gets the -1 value to test.
    auto handle = std::make_unique<IconvHandle>(from, to);
    iconv_t cd = handle->cd;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        // At eight entries the one opened first is closed, however recently it was used. A
        // returned descriptor is therefore good only until this thread's next call here.
        if (open.size() >= 8)
            open.erase(open.begin());
        open.push_back(std::move(handle));
    }
    return cd;
}

} // namespace

std::string convertText(std::string_view text, const char *from, const char *to) {
    iconv_t cd = converter(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw CodecError(std::string("unknown text encoding ") + from + " or " + to);
    std::string out;
    out.resize(text.size() * 4 + 16);
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char *dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        // Output is full, but iconv has already advanced both pointers past what it converted, so
        // the loop resumes there. The offset is taken before the resize, which may move the
        // buffer.
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // iconv stops at the start of the offending sequence, so the consumed count is its
        // position.
        size_t offset = text.size() - inLeft;
        throw CodecError("text cannot be converted from " + std::string(from) + " to " + to +
                         " at byte " + std::to_string(offset));
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

// ASCII is the same in both encodings, and most texts are ASCII: skip iconv.
std::string toCp936(std::string_view utf8) {
    if (isAsciiText(utf8))
        return std::string(utf8);
    return convertText(utf8, "UTF-8", "CP936");
}

namespace {

// The converter's own table (cp936gen): the same results and the same
// refusals as convertText(text, "CP936", "UTF-8"), with no converter to load
// at the first text. Without `undecoded` a byte that is not code page 936 is
// an error; with it the byte reads as "?" and its offset is recorded.
std::string decodeCp936(std::string_view cp936, std::vector<size_t> *undecoded) {
    std::string out;
    out.reserve(cp936.size() * 3 / 2 + 8);
    auto append = [&out](unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (size_t i = 0; i < cp936.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp936[i]);
        unsigned cp = b < 0x80 ? b : kCp936Single[b - 0x80];
        if (b >= 0x81 && b <= 0xFE && i + 1 < cp936.size()) {
            const auto t = static_cast<unsigned char>(cp936[i + 1]);
            if (t >= 0x40 && t <= 0xFE && (cp = kCp936Pairs[(b - 0x81) * 191 + (t - 0x40)]) != 0)
                ++i;
        }
        if (cp == 0 && b != 0) {
            if (!undecoded)
                throw CodecError("text cannot be converted from CP936 to UTF-8 at byte " +
                                 std::to_string(i));
            undecoded->push_back(i);
            cp = '?';
        }
        append(cp);
    }
    return out;
}

} // namespace

std::string fromCp936(std::string_view cp936) {
    if (isAsciiText(cp936))
        return std::string(cp936);
    return decodeCp936(cp936, nullptr);
}

std::string fromCp936Leniently(std::string_view cp936, std::vector<size_t> &undecoded) {
    undecoded.clear();
    if (isAsciiText(cp936))
        return std::string(cp936);
    return decodeCp936(cp936, &undecoded);
}

// Scans from the start, because a CP936 trail byte can look like a lead byte or ASCII when read
// backwards. For "A" plus one pair and a limit of 2, the pair would end at 3, so the result is 1.
size_t cp936CutLength(std::string_view text, size_t maxBytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        auto c = static_cast<unsigned char>(text[pos]);
        size_t width = (c >= 0x81 && c <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
        if (pos + width > maxBytes)
            break;
        pos += width;
    }
    return pos;
}

size_t utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    // The text is longer than the limit here, so text[pos] is in range. With "a" plus a three-byte
    // character and a limit of 3, byte 3 is a continuation byte and pos steps back to 1.
    size_t pos = maxBytes;
    // Step back over continuation bytes to the start of the torn character.
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

// Dashes and underscores are dropped before the comparison, so "EUC-CN" matches as "euccn" and
// "GB_2312" as "gb2312".
bool isCp936Name(std::string_view name) {
    std::string bare;
    for (char c : name)
        if (c != '-' && c != '_')
            bare += c;
    const std::string lower = foldedCase(bare);
    return lower == "gb2312" || lower == "gbk" || lower == "cp936" || lower == "ms936" ||
           lower == "windows936" || lower == "euccn";
}

} // namespace paramset::platform
