#include "device/FlashCipher.h"

#include <gcrypt.h>

#include <cstring>

#include "device/GcryptLibrary.h"

namespace {

void swapHalves(uint8_t b[8]) {
    for (int h = 0; h < 8; h += 4) {
        uint8_t t = b[h];
        b[h] = b[h + 3];
        b[h + 3] = t;
        t = b[h + 1];
        b[h + 1] = b[h + 2];
        b[h + 2] = t;
    }
}

}  // namespace

FlashCipher::FlashCipher() {
    initGcryptLibrary();
    gcry_cipher_hd_t h = nullptr;
    if (gcry_cipher_open(&h, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0) == 0) {
        handle_ = h;
        // A key whose S-boxes repeat an entry is "weak" to libgcrypt, which then
        // leaves the cipher unkeyed; the dumper uses every link key as it is.
        gcry_cipher_ctl(handle_, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    }
    static const uint8_t kZeroKey[8] = {};
    setKey(kZeroKey);
}

FlashCipher::~FlashCipher() {
    if (handle_) {
        gcry_cipher_close(handle_);
    }
}

bool FlashCipher::setKey(const uint8_t key[8]) {
    keyed_ = false;
    if (!handle_) {
        return false;
    }
    const gcry_error_t error = gcry_cipher_setkey(handle_, key, 8);
    keyed_ = error == 0 || gcry_err_code(error) == GPG_ERR_WEAK_KEY;
    return keyed_;
}

bool FlashCipher::encipher(uint8_t block[8]) const {
    if (!handle_ || !keyed_) {
        return false;
    }
    uint8_t work[8];
    std::memcpy(work, block, sizeof work);
    swapHalves(work);
    if (gcry_cipher_encrypt(handle_, work, 8, nullptr, 0) != 0) {
        return false;
    }
    swapHalves(work);
    std::memcpy(block, work, sizeof work);
    return true;
}

bool FlashCipher::decipher(uint8_t block[8]) const {
    if (!handle_ || !keyed_) {
        return false;
    }
    uint8_t work[8];
    std::memcpy(work, block, sizeof work);
    swapHalves(work);
    if (gcry_cipher_decrypt(handle_, work, 8, nullptr, 0) != 0) {
        return false;
    }
    swapHalves(work);
    std::memcpy(block, work, sizeof work);
    return true;
}
