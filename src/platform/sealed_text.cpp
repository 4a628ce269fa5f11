/*
 * Seals texts with a key derived by Argon2id from a password and a 16-byte salt. Each sealed text
 * is the prefix followed by base64 of the salt, a nonce, and the XChaCha20-Poly1305 ciphertext
 * with its tag. The salt travels inside each seal, so deriveFor can read it back and rebuild the
 * same key from the password before open is called. Key and salt sit in one heap block that the
 * Wipe deleter zeroes before freeing.
 */
#include "platform/sealed_text.h"

#include <algorithm>
#include <vector>

#include "platform/sodium_ready.h"

namespace pennywren {

namespace {

// The form's name and version; also bound into each seal as its associated data.
constexpr std::string_view kPrefix = "pennywren-sealed:1:";
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// These are the bytes before the ciphertext. A sealed text shorter than this plus the tag cannot
// hold even an empty plain text.
constexpr std::size_t kHeaderBytes = SealingKey::kSaltBytes + kNonceBytes;
static_assert(SealingKey::kSaltBytes == crypto_pwhash_SALTBYTES);

Status damaged() { return Status::damaged("加密的内容已损坏, 无法解开"); }

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The salt, nonce and ciphertext of a sealed text, in that order.
Result<std::vector<unsigned char>> sealedBytes(std::string_view sealed) {
    if (!isSealedText(sealed)) return damaged();
    const std::string_view base64 = sealed.substr(kPrefix.size());
    // Every 4 base64 characters give at most 3 bytes. The extra 3 covers a length that is not a
    // multiple of 4, and the true length comes back in length.
    std::vector<unsigned char> bytes(base64.size() / 4 * 3 + 3);
    std::size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < kHeaderBytes + kTagBytes) {
        return damaged();
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

struct SealingKey::Material {
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> key;
    std::array<unsigned char, kSaltBytes> salt;
};

void SealingKey::Wipe::operator()(Material* material) const {
    sodium_memzero(material, sizeof *material);
    delete material;
}

SealingKey::SealingKey(std::unique_ptr<Material, Wipe> material) : material_(std::move(material)) {}

Result<SealingKey> SealingKey::withSalt(std::string_view password, const unsigned char* salt) {
    if (!sodiumReady()) return Status::ioError("密码库无法初始化");
    // The wiping deleter owns the material from the start, so it is zeroed on the failure return
    // below too.
    std::unique_ptr<Material, Wipe> material(new Material);
    std::copy_n(salt, kSaltBytes, material->salt.begin());
    if (crypto_pwhash(material->key.data(), material->key.size(), password.data(), password.size(),
                      material->salt.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Status::ioError("内存不足, 无法由密码生成密钥");
    }
    return SealingKey(std::move(material));
}

Result<SealingKey> SealingKey::derive(std::string_view password) {
    if (!sodiumReady()) return Status::ioError("密码库无法初始化");
    std::array<unsigned char, kSaltBytes> salt;
    randombytes_buf(salt.data(), salt.size());
    return withSalt(password, salt.data());
}

Result<SealingKey> SealingKey::deriveFor(std::string_view password, std::string_view sealed) {
    const auto bytes = sealedBytes(sealed);
    if (!bytes) return bytes.status();
    // The salt is the first kSaltBytes of the decoded bytes, which sealedBytes has checked are
    // there.
    return withSalt(password, bytes->data());
}

Result<std::string> SealingKey::seal(std::string_view plain) const {
    // Salt comes first, then the nonce, then the ciphertext of the plain text's length followed by
    // the tag. For a 5-byte text that is 16 + 24 + 5 + 16 = 61 bytes.
    std::vector<unsigned char> bytes(kHeaderBytes + plain.size() + kTagBytes);
    std::copy(material_->salt.begin(), material_->salt.end(), bytes.begin());
    unsigned char* nonce = bytes.data() + kSaltBytes;
    randombytes_buf(nonce, kNonceBytes);
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes.data() + kHeaderBytes, nullptr, bytesOf(plain),
                                               plain.size(), bytesOf(kPrefix), kPrefix.size(),
                                               nullptr, nonce, material_->key.data());
    std::string base64(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL),
                       '\0');
    sodium_bin2base64(base64.data(), base64.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.pop_back();  // the terminating zero
    return std::string(kPrefix) + base64;
}

Result<std::string> SealingKey::open(std::string_view sealed) const {
    const auto bytes = sealedBytes(sealed);
    if (!bytes) return bytes.status();
    // What follows the header is the plain text plus the tag, so the plain text's size is what is
    // left once both are taken away.
    std::string plain(bytes->size() - kHeaderBytes - kTagBytes, '\0');
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), nullptr, nullptr,
            bytes->data() + kHeaderBytes, bytes->size() - kHeaderBytes, bytesOf(kPrefix),
            kPrefix.size(), bytes->data() + kSaltBytes, material_->key.data()) != 0) {
        return damaged();
    }
    return plain;
}

bool isSealedText(std::string_view stored) { return stored.starts_with(kPrefix); }

void wipeSecret(std::string& text) {
    // Zeroing comes before clear, because clear alone would leave the bytes in the string's
    // buffer.
    sodium_memzero(text.data(), text.size());
    text.clear();
}

}  // namespace pennywren
