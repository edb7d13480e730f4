// filedes.h: DES over the bytes of a channel file.
//
// Standard single DES (Nettle) under a key made from a text: the first eight
// characters, filled up with "?", each giving the low byte of its 16-bit
// character code. Complete 8-byte blocks are converted on their own (ECB);
// a final partial block stays as it is. Channel files written elsewhere
// depend on every one of these details.
#pragma once

#include <nettle/des.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace paramset::paramcenter {

// The key schedule, built once from a key text.
class TSubKey {
public:
    // Throws platform::CodecError when the key text is not UTF-8.
    explicit TSubKey(std::string keyText);

    const std::string &KeyText() const { return keyText_; }
    // The eight characters that take effect, as 16-bit character codes.
    const std::u16string &PreparedKey() const { return preparedKey_; }
    // The 64-bit DES key, first byte most significant.
    const std::array<uint8_t, DES_KEY_SIZE> &KeyBytes() const { return keyBytes_; }
    // DES calls a few keys weak; they are used all the same, as standard DES does.
    bool Weak() const { return weak_; }
    // The sixteen round keys in Nettle's layout.
    const des_ctx &Schedule() const { return schedule_; }

private:
    std::string keyText_;
    std::u16string preparedKey_;
    std::array<uint8_t, DES_KEY_SIZE> keyBytes_{};
    des_ctx schedule_{};
    bool weak_ = false;
};

// Four 16-bit characters; the 64 block bits are theirs, most significant bit
// of the first character first. Bytes 2i and 2i+1 of a file block are the
// high and low byte of character i, so the bit order is that of DES on the
// eight bytes in file order.
using TDesBlock = std::array<uint16_t, 4>;

// One block cipher instance; it owns the key schedule of its key text.
class TDes {
public:
    explicit TDes(std::string keyText);

    TDesBlock EncryptBlock(const TDesBlock &in) const;
    TDesBlock DecryptBlock(const TDesBlock &in) const;

    // The same conversion over `blocks` consecutive 8-byte blocks, in file
    // byte order; src and dst may be the same.
    void EncryptBlocks(const uint8_t *src, uint8_t *dst, size_t blocks) const;
    void DecryptBlocks(const uint8_t *src, uint8_t *dst, size_t blocks) const;

    const std::string &KeyText() const { return keyText_; }
    const TSubKey &SubKey() const { return *subKey_; }

private:
    std::string keyText_;
    std::unique_ptr<TSubKey> subKey_;
};

// Runs TDes over a whole byte string.
class TFileDES {
public:
    enum Direction : int { Decrypt = 0, Encrypt = 1 };

    TFileDES(std::string keyText, int direction);

    // Converts in the direction the object was made for.
    bool Run(std::string_view data, std::string &result);
    // False at once when `direction` is not the object's own or an earlier
    // run failed; `result` is then left alone.
    bool Run(std::string_view data, std::string &result, int direction);
    // Converts `bytes` itself from `offset` on, without a copy, in the
    // object's direction: the bytes before `offset` stay as they are.
    bool RunInPlace(std::string &bytes, size_t offset);

    const std::string &KeyText() const { return keyText_; }
    int GetDirection() const { return direction_; }
    bool Succeeded() const { return success_; }

private:
    bool accepts(int direction) const {
        return success_ && direction == direction_ &&
               (direction == Decrypt || direction == Encrypt);
    }

    std::string keyText_;
    int direction_;
    bool success_ = true;
    std::unique_ptr<TDes> des_; // the instance of the current run
};

} // namespace paramset::paramcenter
