#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A key derived from a password with Argon2id and a random salt, which seals
// texts with XChaCha20-Poly1305. It lives in memory only and is wiped when it
// goes. Deriving costs about 0.2 s and 64 MiB, so a holder derives it once.
class SealingKey {
  public:
    static constexpr std::size_t kSaltBytes = 16;

    // A key with a fresh salt.
    static Result<SealingKey> derive(std::string_view password);
    // The key the sealed text was made with, if the password is the one it was
    // made from; refused as damaged when the text is no sealed text.
    static Result<SealingKey> deriveFor(std::string_view password, std::string_view sealed);

    // "pennywren-sealed:1:" and, in base64, the salt, a fresh nonce and the
    // ciphertext with its tag: each sealing of the same text differs.
    Result<std::string> seal(std::string_view plain) const;
    // The plain text, or Damaged when the sealed text was changed, cut short or
    // made with another key: a wrong key never yields text.
    Result<std::string> open(std::string_view sealed) const;

  private:
    struct Material;
    struct Wipe {
        void operator()(Material* material) const;
    };
    explicit SealingKey(std::unique_ptr<Material, Wipe> material);
    static Result<SealingKey> withSalt(std::string_view password, const unsigned char* salt);

    std::unique_ptr<Material, Wipe> material_;
};

// Whether the stored text is in the sealed form, whatever its state.
bool isSealedText(std::string_view stored);

// Overwrites the text's bytes before it is let go: for typed passwords.
void wipeSecret(std::string& text);

}  // namespace pennywren
