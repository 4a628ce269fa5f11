#include "sharing/passphrase_strength.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cmath>

#include "platform/sodium_ready.h"

namespace pennywren {

namespace {

constexpr double kBitsPerWideCharacter = 11;
// No 0/o, 1/l/i: read aloud or copied by hand, each is what it looks like.
constexpr std::string_view kGeneratedSymbols = "abcdefghjkmnpqrstuvwxyz23456789";

double zxcvbnBits(const std::string& text) {
    return text.empty() ? 0 : ZxcvbnMatch(text.c_str(), nullptr, nullptr);
}

}  // namespace

double passphraseStrengthBits(std::string_view passphrase) {
    // A zero byte would end the text zxcvbn reads: what follows counts nothing.
    const std::string whole(passphrase.substr(0, passphrase.find('\0')));
    std::string ascii;
    int wide = 0;
    for (const char c : whole) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii.push_back(c);
        } else if ((byte & 0xC0) != 0x80) {
            ++wide;  // the first byte of a character outside ASCII
        }
    }
    return std::min(zxcvbnBits(whole), zxcvbnBits(ascii) + wide * kBitsPerWideCharacter);
}

Status judgeNewPassphrase(std::string_view passphrase) {
    const double bits = passphraseStrengthBits(passphrase);
    if (bits >= kLeastPassphraseBits) return Status::ok();
    return Status::refused("这个共享密码太容易猜到 (强度估计 " +
                           std::to_string(static_cast<int>(std::floor(bits))) + " 位, 至少要 " +
                           std::to_string(static_cast<int>(kLeastPassphraseBits)) +
                           " 位)。拿到共享文件夹的人可以一个个地试。请用更长的密码, "
                           "比如一句只有家人知道的话, 或者用这个随机生成的: " +
                           generatedPassphrase());
}

std::string generatedPassphrase() {
    static_cast<void>(sodiumReady());
    std::string passphrase;
    for (int group = 0; group < 3; ++group) {
        if (group > 0) passphrase.push_back('-');
        for (int i = 0; i < 4; ++i) {
            passphrase.push_back(kGeneratedSymbols[randombytes_uniform(
                static_cast<std::uint32_t>(kGeneratedSymbols.size()))]);
        }
    }
    return passphrase;
}

}  // namespace pennywren
