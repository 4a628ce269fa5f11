/*
 * Hashes and checks passwords with libsodium's Argon2id string functions. Each refuses to work
 * until the library is set up, and every check is counted in a process-wide atomic so its cost can
 * be watched.
 */
#include "platform/password_hash.h"

#include <atomic>

#include "platform/sodium_ready.h"

namespace pennywren {

namespace {

std::atomic<unsigned long> verifications{0};

}  // namespace

Result<std::string> hashPassword(std::string_view password) {
    if (!sodiumReady()) return Status::ioError("密码库无法初始化");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return Status::ioError("内存不足, 无法设置密码");
    }
    return std::string(hash);
}

bool verifyPassword(std::string_view hash, std::string_view password) {
    // A hash as long as crypto_pwhash_STRBYTES leaves no room for its terminating zero. The copy
    // below adds that zero for the C call, since a string_view need not end in one.
    if (!sodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string terminated(hash);
    ++verifications;
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

unsigned long passwordVerificationCount() { return verifications; }

}  // namespace pennywren
