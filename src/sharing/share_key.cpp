/*
 * Implements ShareKey. The 32 key bytes live on the heap in a Material freed through Wipe, which
 * zeroes them first. derive runs Argon2id over the passphrase and salt at a bounded cost, and
 * fromStored and stored move the raw bytes to and from the key file. seal and open use
 * XChaCha20-Poly1305, with a random nonce in front of each sealed text.
 */
#include "sharing/share_key.h"

#include <algorithm>

#include "platform/sodium_ready.h"

namespace pennywren {

namespace {

// These tie the header's sizes and costs to libsodium's own constants, so the build fails if they
// differ.
static_assert(ShareKey::kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(ShareKey::kSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(ShareKey::kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(ShareKey::kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kFirstKeyCost.passes == crypto_pwhash_OPSLIMIT_INTERACTIVE &&
              kFirstKeyCost.memoryBytes == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(kKeyCost.passes == crypto_pwhash_OPSLIMIT_MODERATE &&
              kKeyCost.memoryBytes == crypto_pwhash_MEMLIMIT_MODERATE);

Status notReady() { return Status::ioError("密码库无法初始化"); }

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

// The bytes are zeroed before the memory is freed, so the key does not stay in freed memory.
void ShareKey::Wipe::operator()(Material* material) const {
    sodium_memzero(material, sizeof *material);
    delete material;
}

ShareKey::ShareKey(std::unique_ptr<Material, Wipe> material) : material_(std::move(material)) {}

std::unique_ptr<ShareKey::Material, ShareKey::Wipe> ShareKey::blank() {
    return std::unique_ptr<Material, Wipe>(new Material);
}

// Each copy gets its own Material and wipes only its own bytes. The source must not be moved-from,
// since a moved-from key holds no Material.
ShareKey::ShareKey(const ShareKey& other) : material_(blank()) {
    material_->key = other.material_->key;
}

ShareKey& ShareKey::operator=(const ShareKey& other) {
    if (this != &other) {
        // A moved-from key being assigned to gets new Material first.
        if (!material_) material_ = blank();
        material_->key = other.material_->key;
    }
    return *this;
}

Result<ShareKey> ShareKey::derive(std::string_view passphrase, std::string_view salt,
                                  const KeyCost& cost) {
    if (!sodiumReady()) return notReady();
    if (salt.size() != kSaltBytes) return Status::damaged("共享帐本的盐值长度不对");
    // The cost is checked before any memory is taken, so a description cannot ask for more than 1
    // GiB.
    if (!cost.bearable()) return Status::refused("共享帐本要求的密钥计算量超出范围, 没有计算");
    auto material = blank();
    // A nonzero return is reported as a lack of memory.
    if (crypto_pwhash(material->key.data(), material->key.size(), passphrase.data(),
                      passphrase.size(), bytesOf(salt), cost.passes, cost.memoryBytes,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Status::ioError("内存不足, 无法由共享密码生成密钥");
    }
    return ShareKey(std::move(material));
}

std::string ShareKey::newSalt() {
    std::string salt(kSaltBytes, '\0');
    // randombytes works without sodium_init; the call only makes it thread-safe.
    static_cast<void>(sodiumReady());
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

Result<ShareKey> ShareKey::fromStored(std::string_view bytes) {
    if (bytes.size() != kKeyBytes) return Status::damaged("共享密钥的长度不对");
    auto material = blank();
    std::copy(bytes.begin(), bytes.end(), material->key.begin());
    return ShareKey(std::move(material));
}

std::string ShareKey::stored() const {
    return std::string(material_->key.begin(), material_->key.end());
}

Result<std::string> ShareKey::seal(std::string_view plain, std::string_view associated) const {
    if (!sodiumReady()) return notReady();
    // The layout is 24 nonce bytes, then ciphertext as long as the plain bytes, then a 16-byte
    // tag; 10 plain bytes give 50.
    std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    unsigned char* nonce = bytesOf(sealed);
    // Each seal uses a new random 192-bit nonce, so one key can seal many records without keeping
    // a counter.
    randombytes_buf(nonce, kNonceBytes);
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, nullptr, bytesOf(plain),
                                               plain.size(), bytesOf(associated), associated.size(),
                                               nullptr, nonce, material_->key.data());
    return sealed;
}

Result<std::string> ShareKey::open(std::string_view sealed, std::string_view associated) const {
    if (!sodiumReady()) return notReady();
    const Status damaged = Status::damaged("共享的内容被改动或损坏, 无法解开");
    // Anything under 40 bytes cannot hold a nonce and a tag; exactly 40 bytes opens to empty plain
    // bytes.
    if (sealed.size() < kSealOverheadBytes) return damaged;
    std::string plain(sealed.size() - kSealOverheadBytes, '\0');
    // The first 24 bytes are the nonce, and the rest is ciphertext and tag. The tag is checked
    // against the key and associated bytes before plain is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            bytesOf(plain), nullptr, nullptr, bytesOf(sealed) + kNonceBytes,
            sealed.size() - kNonceBytes, bytesOf(associated), associated.size(), bytesOf(sealed),
            material_->key.data()) != 0) {
        return damaged;
    }
    return plain;
}

}  // namespace pennywren
