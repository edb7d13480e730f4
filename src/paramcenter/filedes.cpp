/*
 * Turns a key text into a DES schedule and converts byte strings with it in 8-byte blocks.
 * TFileDES checks the direction, builds a new TDes for the run and hands it the bytes in place.
 * TDes owns a TSubKey whose constructor does all the key work, so the block calls only read a
 * finished schedule. The single-block calls take 16-bit words, but pass through a byte buffer into
 * the same multi-block calls.
 */
#include "paramcenter/filedes.h"

#include "platform/codec.h"

namespace paramset::paramcenter {

namespace {

constexpr size_t kKeyLength = 8;

// Big-endian output puts the high byte first on every machine, so the two bytes can be joined by a
// plain shift: "€" arrives as 20 AC and becomes 0x20AC. A character beyond U+FFFF yields two
// units, and each counts towards the eight of the key.
std::u16string utf16Of(const std::string &utf8) {
    const std::string be = platform::convertText(utf8, "UTF-8", "UTF-16BE");
    std::u16string out;
    out.reserve(be.size() / 2);
    for (size_t i = 0; i + 1 < be.size(); i += 2)
        out.push_back(static_cast<char16_t>((static_cast<unsigned char>(be[i]) << 8) |
                                            static_cast<unsigned char>(be[i + 1])));
    return out;
}

void blockToBytes(const TDesBlock &block, uint8_t *bytes) {
    for (size_t i = 0; i < block.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(block[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(block[i] & 0xFF);
    }
}

TDesBlock bytesToBlock(const uint8_t *bytes) {
    TDesBlock block{};
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return block;
}

} // namespace

TSubKey::TSubKey(std::string keyText) : keyText_(std::move(keyText)) {
    preparedKey_ = utf16Of(keyText_);
    preparedKey_.resize(kKeyLength, u'?');
    for (size_t i = 0; i < kKeyLength; ++i)
        keyBytes_[i] = static_cast<uint8_t>(preparedKey_[i] & 0xFF);
    // Nettle ignores the parity bits and builds the schedule of a weak key
    // too; it only tells us so.
    weak_ = des_set_key(&schedule_, keyBytes_.data()) == 0;
}

TDes::TDes(std::string keyText)
    : keyText_(std::move(keyText)), subKey_(std::make_unique<TSubKey>(keyText_)) {}

TDesBlock TDes::EncryptBlock(const TDesBlock &in) const {
    uint8_t bytes[DES_BLOCK_SIZE];
    blockToBytes(in, bytes);
    EncryptBlocks(bytes, bytes, 1);
    return bytesToBlock(bytes);
}

TDesBlock TDes::DecryptBlock(const TDesBlock &in) const {
    uint8_t bytes[DES_BLOCK_SIZE];
    blockToBytes(in, bytes);
    DecryptBlocks(bytes, bytes, 1);
    return bytesToBlock(bytes);
}

void TDes::EncryptBlocks(const uint8_t *src, uint8_t *dst, size_t blocks) const {
    des_encrypt(&subKey_->Schedule(), blocks * DES_BLOCK_SIZE, dst, src);
}

void TDes::DecryptBlocks(const uint8_t *src, uint8_t *dst, size_t blocks) const {
    des_decrypt(&subKey_->Schedule(), blocks * DES_BLOCK_SIZE, dst, src);
}

TFileDES::TFileDES(std::string keyText, int direction)
    : keyText_(std::move(keyText)), direction_(direction) {}

bool TFileDES::Run(std::string_view data, std::string &result) {
    return Run(data, result, direction_);
}

bool TFileDES::Run(std::string_view data, std::string &result, int direction) {
    if (!accepts(direction))
        return false;
    // The work is done on a copy, so `data` may be a view into `result`, and `result` changes only
    // once the run has succeeded.
    std::string out(data);
    if (!RunInPlace(out, 0))
        return false;
    result = std::move(out);
    return true;
}

bool TFileDES::RunInPlace(std::string &bytes, size_t offset) {
    if (!accepts(direction_))
        return false;
    // A fresh schedule every run: nothing of an earlier key survives.
    des_ = std::make_unique<TDes>(keyText_);

    // An offset past the end becomes "nothing to convert" and still returns true. Without this the
    // unsigned subtraction below would wrap round to a huge block count.
    if (offset > bytes.size())
        offset = bytes.size();
    // Division drops the partial block: 21 bytes from offset 2 leave 19, which is 2 blocks and a
    // tail of 3.
    const size_t blocks = (bytes.size() - offset) / DES_BLOCK_SIZE;
    auto *data = reinterpret_cast<uint8_t *>(bytes.data()) + offset;
    // Block by block in file order is what the block calls would do; the
    // tail of 1 to 7 bytes is stored in the clear and stays as it is.
    if (direction_ == Decrypt)
        des_->DecryptBlocks(data, data, blocks);
    else
        des_->EncryptBlocks(data, data, blocks);
    return true;
}

} // namespace paramset::paramcenter
