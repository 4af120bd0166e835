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

    // Expands an 8-byte key. False when the library could not open the cipher
    // or refuses the key; the cipher then stays unusable until a key is taken.
    bool setKey(const uint8_t key[8]);
    // False, with the block untouched, when the cipher is not usable: a caller
    // must never send the block then, since it would go out in clear.
    bool encipher(uint8_t block[8]) const;
    bool decipher(uint8_t block[8]) const;

private:
    gcry_cipher_handle* handle_ = nullptr;
    bool keyed_ = false;
};
