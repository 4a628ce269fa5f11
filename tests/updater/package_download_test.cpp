/*
 * Runs the package download against a local HTTPS server that serves a package and, when the case
 * calls for one, a detached signature beside it as NAME.sig. KeyPair makes a libsodium signing key
 * pair, signs bytes and gives its public key as hex. The fixture builds an UpdateHandOver from
 * that key, a save folder and the package address, and passes size and CA limits to
 * downloadVerifiedPackage. The tests expect the package to be kept under the name from its address
 * only when the signature checks out, and no .part file to remain in any case. The last test
 * covers reading the hand-over file and taking the file name from the address.
 */
#include "updater/package_download.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/https_server.h"

namespace pennywren {
namespace {

using testing::LocalHttpsServer;
using testing::readBytes;
using testing::TempFolder;

struct KeyPair {
    KeyPair() {
        // sodium_init returns 1 when already set up and -1 on failure, so any value of 0 or more
        // passes.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string sign(const std::string& bytes) const {
        // A detached signature is always crypto_sign_BYTES long, so the length output is left
        // null.
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secretKey);
        return signature;
    }
    std::string publicHex() const {
        // Two hex digits per key byte plus the terminator that sodium_bin2hex writes.
        char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
        // The returned pointer is copied into a std::string before the buffer goes out of scope.
        return sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

class PackageDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        limits.caFile = server.caFile();
        // 1 MiB is well above the 200003-byte package, so no case fails on size.
        limits.maxBytes = 1 << 20;
    }
    UpdateHandOver handOver(const std::string& name) const {
        return {"Pennywren", folder.file("下载/"), server.url(name), releaseKey.publicHex()};
    }

    LocalHttpsServer server;
    TempFolder folder;
    KeyPair releaseKey;
    FetchLimits limits;
    const std::string package = std::string(200000, 'd') + "deb";
};

TEST_F(PackageDownloadTest, ASignedPackageIsSavedUnderItsName) {
    server.serve("pennywren_6.1.deb", package);
    server.serve("pennywren_6.1.deb.sig", releaseKey.sign(package));
    const auto saved = downloadVerifiedPackage(handOver("pennywren_6.1.deb"), limits);
    ASSERT_TRUE(saved) << saved.status().message();
    EXPECT_EQ(*saved, folder.file("下载/pennywren_6.1.deb"));
    EXPECT_EQ(readBytes(*saved), package);
    EXPECT_FALSE(fileExists(*saved + ".part"));
}

TEST_F(PackageDownloadTest, AnythingUnsignedAlteredOrCutShortIsDeleted) {
    std::string altered = package;
    // Flips the low bit of one byte while the signature still covers the original bytes.
    altered[1000] ^= 1;
    KeyPair stranger;
    const struct {
        const char* name;
        std::string served;
        std::optional<std::string> signature;
    } cases[] = {
        {"flipped.deb", altered, releaseKey.sign(package)},
        {"unsigned.deb", package, std::nullopt},
        {"stranger.deb", package, stranger.sign(package)},
        {"short.deb", package.substr(0, 1000), releaseKey.sign(package)},
        {"garbage.deb", package, std::string("not a signature")},
    };
    for (const auto& c : cases) {
        server.serve(c.name, c.served);
        // The unsigned case serves no .sig file at all.
        if (c.signature) server.serve(std::string(c.name) + ".sig", *c.signature);
        const auto saved = downloadVerifiedPackage(handOver(c.name), limits);
        EXPECT_FALSE(saved) << c.name;
        // A failed download must remove both the final name and the .part file.
        EXPECT_FALSE(fileExists(folder.file("下载/") + c.name)) << c.name;
        EXPECT_FALSE(fileExists(folder.file("下载/") + c.name + ".part")) << c.name;
    }
}

TEST(PackageDownload, TheHandOverAndTheFileNameAreChecked) {
    TempFolder folder;
    const std::string path = folder.file("Tarnwell.txt");
    EXPECT_FALSE(readUpdateHandOver(path));
    ASSERT_TRUE(writeIniValue(path, "软件升级", "文件保存", "/home/a/下载"));
    ASSERT_TRUE(writeIniValue(path, "软件升级", "远程文件", "https://e.org/p.deb"));
    const auto read = readUpdateHandOver(path);
    ASSERT_TRUE(read);
    // A trailing slash is added to the save folder read back.
    EXPECT_EQ(read->saveFolder, "/home/a/下载/");
    EXPECT_EQ(read->publicKey, "");

    // Query and fragment are dropped and only the last path segment is kept.
    EXPECT_EQ(packageFileName("https://e.org/v/pennywren_6.1.deb?x=1#y").value(),
              "pennywren_6.1.deb");
    // Rejected: an empty or missing last segment, a ".." segment, a name starting with a dot, and
    // slashes hidden as %2F.
    for (const char* bad : {"https://e.org/", "https://e.org", "https://e.org/a/..",
                            "https://e.org/.bashrc", "https://e.org/a%2F..%2Fb"}) {
        EXPECT_FALSE(packageFileName(bad)) << bad;
    }
    // The built-in public key is 32 bytes written as 64 hex digits.
    EXPECT_EQ(projectPublicKey().size(), 64u);
}

}  // namespace
}  // namespace pennywren
