#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// What deriving a key from a passphrase costs: Argon2id's passes over its
// memory. Each share keeps its own, so shares made at an older cost still open.
struct KeyCost {
    std::uint64_t passes = 0;
    std::size_t memoryBytes = 0;
    auto operator<=>(const KeyCost&) const = default;
    // What a share folder may ask of this computer: no more, so a description
    // someone changed cannot make a join run out of memory or time.
    bool bearable() const {
        return passes >= 1 && passes <= 8 && memoryBytes >= (8u << 20) && memoryBytes <= (1u << 30);
    }
};
// The cost of shares made before the cost was kept with them: ~0.08 s a guess.
inline constexpr KeyCost kFirstKeyCost{2, 64u << 20};
// The cost of new shares: about 0.5 s and 256 MiB a guess.
inline constexpr KeyCost kKeyCost{3, 256u << 20};

// The key of a shared ledger: derived from the family's share passphrase with
// Argon2id and the share's salt, it seals every record with
// XChaCha20-Poly1305. Its bytes are wiped when it goes. Deriving costs what
// the share's KeyCost says, up to a second, so the derived key is kept
// (share_key_file.h).
class ShareKey {
  public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kSaltBytes = 16;
    // What seal() adds to the plain bytes: the nonce in front, the tag behind.
    static constexpr std::size_t kNonceBytes = 24;
    static constexpr std::size_t kTagBytes = 16;
    static constexpr std::size_t kSealOverheadBytes = kNonceBytes + kTagBytes;

    // Damaged when the salt is not kSaltBytes raw bytes, Refused for a cost
    // that is not bearable().
    static Result<ShareKey> derive(std::string_view passphrase, std::string_view salt,
                                   const KeyCost& cost = kFirstKeyCost);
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
