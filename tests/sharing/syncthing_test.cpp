/*
 * Tests how a Syncthing configuration is read: its GUI address, API key, TLS flag and folders, and
 * where the configuration file is looked for. It also tests how a path maps to the innermost
 * Syncthing folder that holds it. SyncthingLink is then driven against a fake Syncthing server on
 * loopback. The link rereads the configuration file on each call, asks the server to scan changed
 * paths with the folder's key, and reports whether Syncthing runs and carries the share, without
 * ever putting the key into its messages.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "sharing/syncthing_link.h"
#include "support/fake_syncthing.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// The folder elements come before the gui element, inside a configuration element with a version
// attribute.
std::string guiConfig(const std::string& gui, const std::string& folders = "") {
    return "<configuration version=\"36\">" + folders + gui + "</configuration>";
}

TEST(SyncthingConfig, TheAddressKeyAndFoldersAreReadAsSyncthingWritesThem) {
    const struct {
        const char* gui;
        const char* baseUrl;
        const char* caFile;
    } cases[] = {
        {R"(<gui enabled="true" tls="false"><address>127.0.0.1:8384</address><apikey>k1</apikey></gui>)",
         "http://127.0.0.1:8384", ""},
        {R"(<gui tls="false"><address>0.0.0.0:8385</address><apikey>k1</apikey></gui>)",
         "http://127.0.0.1:8385", ""},
        {R"(<gui tls="false"><address>[::]:8384</address><apikey>k1</apikey></gui>)",
         "http://[::1]:8384", ""},
        {R"(<gui><address>:9000</address><apikey>k1</apikey></gui>)", "http://127.0.0.1:9000", ""},
        {R"(<gui tls="true"><address>localhost:8384</address><apikey>k1</apikey></gui>)",
         "https://localhost:8384", "/c/https-cert.pem"},
    };
    for (const auto& c : cases) {
        // The arguments are the XML, the configuration folder for the certificate, and the home
        // folder used to expand "~".
        auto config = parseSyncthingConfig(guiConfig(c.gui), "/c", "/home/u");
        ASSERT_TRUE(config) << c.gui << ": " << config.status().message();
        EXPECT_EQ(config->baseUrl, c.baseUrl) << c.gui;
        EXPECT_EQ(config->apiKey, "k1") << c.gui;
        EXPECT_EQ(config->caFile, c.caFile) << c.gui;
    }

    // A paused device nested inside a folder, and a device outside any folder, are both there to
    // show that only folder elements count and only the folder's own paused element applies.
    const std::string folders =
        R"(<folder id="default" label="Default Folder" path="~/Sync/" paused="false">)"
        R"(<device id="X"><paused>true</paused></device><paused>false</paused></folder>)"
        R"(<folder id="ph0t0" label="" path="/data/photos"><paused>true</paused></folder>)"
        R"(<device id="X"><paused>true</paused></device>)";
    auto config = parseSyncthingConfig(
        guiConfig("<gui><address>127.0.0.1:8384</address><apikey>k</apikey></gui>", folders), "/c",
        "/home/u");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->folders.size(), 2u);
    EXPECT_EQ(config->folders[0].id, "default");
    EXPECT_EQ(config->folders[0].label, "Default Folder");
    EXPECT_EQ(config->folders[0].path, "/home/u/Sync");  // "~" is the home; no trailing "/"
    EXPECT_FALSE(config->folders[0].paused);             // a device's pause is not the folder's
    EXPECT_EQ(config->folders[1].path, "/data/photos");
    EXPECT_TRUE(config->folders[1].paused);
}

TEST(SyncthingConfig, AConfigurationThisProgramCannotUseIsRefusedByName) {
    const struct {
        std::string xml;
        StatusCode code;
    } cases[] = {
        {"<configuration><gui><address>127.0.0.1:8384</address></gui></configuration>",
         StatusCode::Damaged},
        {"<configuration><gui><apikey>k</apikey></gui></configuration>", StatusCode::Damaged},
        {"<configuration><gui><address>127.0.0.1:8384</address><apikey>k</apikey>",
         StatusCode::Damaged},
        {"not xml at all", StatusCode::Damaged},
        {"<configuration><gui><address>unix:///run/st.sock</address><apikey>k</apikey></gui>"
         "</configuration>",
         StatusCode::Refused},
    };
    for (const auto& c : cases) {
        auto config = parseSyncthingConfig(c.xml, "/c", "/home/u");
        ASSERT_FALSE(config) << c.xml;
        EXPECT_EQ(config.status().code(), c.code) << c.xml;
    }
}

TEST(SyncthingConfig, ItIsLookedForInTheNewPlaceFirstThenTheOld) {
    // With the second and third arguments empty, the state and config bases fall under home. Given
    // "/s" and "/c", they replace those bases. The state path is always listed before the config
    // path.
    EXPECT_EQ(syncthingConfigFiles("/home/u", "", ""),
              (std::vector<std::string>{"/home/u/.local/state/syncthing/config.xml",
                                        "/home/u/.config/syncthing/config.xml"}));
    EXPECT_EQ(syncthingConfigFiles("/home/u", "/s", "/c"),
              (std::vector<std::string>{"/s/syncthing/config.xml", "/c/syncthing/config.xml"}));
    // With no home and no bases, there is no file to look for.
    EXPECT_TRUE(syncthingConfigFiles("", "", "").empty());

    testing::TempFolder temp;
    const auto files = syncthingConfigFiles(temp.path(), "", "");
    // NotFound while neither file exists. Once only the old file exists it is used, and the new
    // file wins as soon as it appears.
    EXPECT_EQ(readSyncthingConfig(files, temp.path()).status().code(), StatusCode::NotFound);
    ASSERT_TRUE(makeFolders(temp.file(".config/syncthing")));
    ASSERT_TRUE(writeFileAtomically(
        files[1], guiConfig("<gui><address>127.0.0.1:1</address><apikey>old</apikey></gui>")));
    auto config = readSyncthingConfig(files, temp.path());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->apiKey, "old");
    ASSERT_TRUE(makeFolders(temp.file(".local/state/syncthing")));
    ASSERT_TRUE(writeFileAtomically(
        files[0], guiConfig("<gui><address>127.0.0.1:1</address><apikey>new</apikey></gui>")));
    EXPECT_EQ(readSyncthingConfig(files, temp.path())->apiKey, "new");
}

// Matching is by whole path components, so /home/u/Sync2 is not inside /home/u/Sync. It falls to
// the root folder "/", with the path relative to it.
TEST(SyncthingConfig, ThePathIsPlacedInTheInnermostFolderThatHoldsIt) {
    const std::vector<SyncthingFolder> folders{
        {"a", "", "/home/u/Sync", false},
        {"b", "", "/home/u/Sync/family", false},
        {"r", "", "/", false},
        {"c", "", "/media/usb", false},
    };
    const struct {
        const char* path;
        const char* folder;  // "" for none
        const char* relative;
    } cases[] = {
        {"/home/u/Sync/Pennywren-1/aa", "a", "Pennywren-1/aa"},
        {"/home/u/Sync/family/Pennywren-1", "b", "Pennywren-1"},
        {"/home/u/Sync/family/", "b", ""},
        {"/home/u/Sync2/Pennywren-1", "r", "home/u/Sync2/Pennywren-1"},
        {"/media/usb/P", "c", "P"},
    };
    for (const auto& c : cases) {
        const SyncthingPlace place = syncthingPlaceOf(folders, c.path);
        ASSERT_TRUE(place.folder) << c.path;
        EXPECT_EQ(place.folder->id, c.folder) << c.path;
        EXPECT_EQ(place.relative, c.relative) << c.path;
    }
    // Without the root folder, no folder holds the Sync2 path.
    EXPECT_FALSE(syncthingPlaceOf({folders[0], folders[3]}, "/home/u/Sync2/P").folder);
}

// The user's Syncthing stood in for by a server on loopback, its configuration in a folder.
struct SyncthingHere {
    testing::TempFolder temp;
    testing::FakeSyncthing server;
    std::string configFile = temp.file("config.xml");
    // The link is built before the configuration file exists. Tests write the file afterwards, and
    // later calls see it.
    SyncthingLink link = userSyncthing({configFile}, temp.path());

    // Writes the fake server's configuration, with the given key and (id, path) folders, into the
    // file the link reads.
    void configure(const std::vector<std::pair<std::string, std::string>>& folders,
                   const std::string& key = "the-key") {
        ASSERT_TRUE(writeFileAtomically(configFile, server.configXml(key, folders)));
    }
};

TEST(SyncthingLink, AScanOfAChangedPathIsAskedWithTheKeyOfItsFolder) {
    SyncthingHere here;
    here.configure({{"family-x1", here.temp.file("Sync")}, {"other", here.temp.file("Other")}});
    // The path below the folder goes into sub, percent-encoded as UTF-8: "/" becomes %2F, the
    // space %20, and the Chinese character three bytes.
    ASSERT_TRUE(here.link.scan(here.temp.file("Sync/Pennywren-9f/0a1b 新")));
    // Scanning the folder itself sends no sub parameter.
    ASSERT_TRUE(here.link.scan(here.temp.file("Sync")));
    // Outside every folder of Syncthing: nothing to ask.
    ASSERT_TRUE(here.link.scan(here.temp.file("Elsewhere/Pennywren-9f/0a1b")));
    const auto requests = here.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target,
              "/rest/db/scan?folder=family-x1&sub=Pennywren-9f%2F0a1b%20%E6%96%B0");
    EXPECT_EQ(requests[0].apiKey, "the-key");
    EXPECT_EQ(requests[1].target, "/rest/db/scan?folder=family-x1");
}

TEST(SyncthingLink, ItTellsWhetherSyncthingRunsAndCarriesTheShare) {
    SyncthingHere here;
    const std::string share = here.temp.file("Sync/Pennywren-9f");
    Status trouble = Status::ok();
    // No configuration: Syncthing is not in use here, which is no trouble.
    EXPECT_EQ(here.link.look(share, trouble).carry, SyncthingCarry::NotRunning);
    EXPECT_TRUE(trouble);
    EXPECT_TRUE(here.link.scan(share));

    here.configure({{"other", here.temp.file("Other")}});
    EXPECT_EQ(here.link.look(share, trouble).carry, SyncthingCarry::NotCarried);
    here.configure({{"family", here.temp.file("Sync")}});
    const SyncthingLook look = here.link.look(share, trouble);
    EXPECT_EQ(look.carry, SyncthingCarry::Carried);
    // The label comes from the configuration that the fake server wrote.
    EXPECT_EQ(look.folderLabel, "family label");
    EXPECT_TRUE(trouble);
    const auto requests = here.server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");
    // The last request is the ping with the key.
    EXPECT_EQ(requests.back().target, "/rest/system/ping");
    EXPECT_EQ(requests.back().apiKey, "the-key");

    // A key Syncthing refuses is trouble to log, and says nothing of the key.
    here.server.answerWith(403);
    // A 403 response counts as not running, but sets trouble to Refused.
    EXPECT_EQ(here.link.look(share, trouble).carry, SyncthingCarry::NotRunning);
    EXPECT_EQ(trouble.code(), StatusCode::Refused);
    EXPECT_EQ(trouble.message().find("the-key"), std::string::npos) << trouble.message();
    const Status scanned = here.link.scan(share);
    EXPECT_FALSE(scanned);
    EXPECT_EQ(scanned.message().find("the-key"), std::string::npos) << scanned.message();
}

TEST(SyncthingLink, ASyncthingThatDoesNotRunIsNotTroubleAndAPausedFolderIsNotScanned) {
    SyncthingHere here;
    const std::string share = here.temp.file("Sync/Pennywren-9f");
    // The temporary fake server is destroyed at the end of this statement, so the configuration
    // points at a port with nothing listening.
    std::string config = testing::FakeSyncthing().configXml("k", {{"f", here.temp.file("Sync")}});
    ASSERT_TRUE(writeFileAtomically(here.configFile, config));  // its server is gone
    Status trouble = Status::ok();
    EXPECT_EQ(here.link.look(share, trouble).carry, SyncthingCarry::NotRunning);
    EXPECT_TRUE(trouble) << trouble.message();
    // Unlike look, scan reports the unreachable server as an IoError.
    EXPECT_EQ(here.link.scan(share).code(), StatusCode::IoError);

    here.configure({{"f", here.temp.file("Sync")}});
    config = here.server.configXml("k", {{"f", here.temp.file("Sync")}});
    const std::string running = "<paused>false</paused>";
    // Only the first "<paused>false</paused>" is replaced, which pauses the folder.
    config.replace(config.find(running), running.size(), "<paused>true</paused>");
    ASSERT_TRUE(writeFileAtomically(here.configFile, config));
    EXPECT_EQ(here.link.look(share, trouble).carry, SyncthingCarry::Paused);
    const std::size_t asked = here.server.requests().size();
    EXPECT_TRUE(here.link.scan(share));
    // A paused folder is not scanned: the call succeeds and sends no request.
    EXPECT_EQ(here.server.requests().size(), asked);
}

}  // namespace
}  // namespace pennywren
