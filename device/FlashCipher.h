// Blowfish (16 rounds, standard schedule) as the dumper's flash cipher uses it:
// each 8-byte block is two 32-bit halves read and written little-endian, not
// the big-endian packing of the published test vectors. libgcrypt does the
// cipher; we swap the byte order of each half around its call.
#pragma once

#include <cstdint>

struct gcry_cipher_handle;

class FlashCipher {
public:
    FlashCipher();
    ~FlashCipher();
    FlashCipher(const FlashCipher&) = delete;
    FlashCipher& operator=(const FlashCipher&) = delete;

    // Expands an 8-byte key. False when the library refuses it.
    bool setKey(const uint8_t key[8]);
    void encipher(uint8_t block[8]) const;
    void decipher(uint8_t block[8]) const;

private:
    gcry_cipher_handle* handle_ = nullptr;
};
