/*
 * Checks that drafts written by writeDrafts come back from readDrafts with their kind and every
 * field byte for byte, and that writing an empty list leaves no file behind.
 */
#include "platform/drafts.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::TempFolder;

TEST(Drafts, EveryTextComesBackExactly) {
    TempFolder folder;
    const std::string path = folder.file("未保存的内容.ini");
    EXPECT_TRUE(readDrafts(path)->empty());  // no file: no drafts

    // The texts include empty and space-only text, padded text, CR and LF line breaks, tabs,
    // backslashes, an equals sign, a bracketed heading, a key-and-value line, characters beyond
    // the BMP and private-use characters.
    const std::string texts[] = {
        "",          " ",          "  两端有空格  ", "第一行\r\n第二行\n",
        "\t制表\t",  "a\\nb\\",    "金额=12",        "[草稿2]",
        "种类=日记", "😀 𠀀 emoji", "\n\n",           "\uE78D\uE81E 私用区",
    };
    std::vector<Draft> drafts;
    for (const std::string& text : texts) {
        Draft draft{"记录", {}};
        draft.set("说明", text);
        draft.set("人员", text + "x");
        drafts.push_back(draft);
    }
    ASSERT_TRUE(writeDrafts(path, drafts));
    const auto read = readDrafts(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), drafts.size());
    for (std::size_t i = 0; i < drafts.size(); ++i) {
        EXPECT_EQ((*read)[i].kind, "记录");
        EXPECT_EQ((*read)[i].field("说明"), texts[i]) << i;
        EXPECT_EQ((*read)[i].field("人员"), texts[i] + "x") << i;
        // A field that was never set reads back as empty text.
        EXPECT_EQ((*read)[i].field("日期"), "");
    }

    ASSERT_TRUE(writeDrafts(path, {}));  // none left: no file
    EXPECT_FALSE(fileExists(path));
}

}  // namespace
}  // namespace pennywren
