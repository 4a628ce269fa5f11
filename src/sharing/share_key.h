#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// The key of a shared ledger: derived from the family's share passphrase with
// Argon2id and the share's salt, it seals every record with
// XChaCha20-Poly1305. Its bytes are wiped when it goes. Deriving costs about
// 0.2 s and 64 MiB, so the derived key is kept (share_key_file.h).
class ShareKey {
  public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kSaltBytes = 16;
    // What seal() adds to the plain bytes: the nonce in front, the tag behind.
    static constexpr std::size_t kNonceBytes = 24;
    static constexpr std::size_t kTagBytes = 16;
    static constexpr std::size_t kSealOverheadBytes = kNonceBytes + kTagBytes;

    // Damaged when the salt is not kSaltBytes raw bytes.
    static Result<ShareKey> derive(std::string_view passphrase, std::string_view salt);
    // kSaltBytes random bytes.
    static std::string newSalt();
    // The key from the raw bytes stored() gave; Damaged when they are not kKeyBytes.
    static Result<ShareKey> fromStored(std::string_view bytes);
    // The raw key: only for the key file on this computer.
    std::string stored() const;

    // A fresh nonce followed by the ciphertext and its tag. The associated bytes
    // are not stored, but open() needs the same ones.
    Result<std::string> seal(std::string_view plain, std::string_view associated) const;
    // The plain bytes, or Damaged when a byte changed, the key or the associated
    // bytes differ, or the sealed bytes are too short to be a seal.
    Result<std::string> open(std::string_view sealed, std::string_view associated) const;

    ShareKey(const ShareKey& other);
    ShareKey& operator=(const ShareKey& other);
    ShareKey(ShareKey&&) noexcept = default;
    ShareKey& operator=(ShareKey&&) noexcept = default;
    ~ShareKey() = default;

  private:
    struct Material {
        std::array<unsigned char, kKeyBytes> key;
    };
    struct Wipe {
        void operator()(Material* material) const;
    };
    explicit ShareKey(std::unique_ptr<Material, Wipe> material);
    static std::unique_ptr<Material, Wipe> blank();

    std::unique_ptr<Material, Wipe> material_;
};

}  // namespace pennywren
