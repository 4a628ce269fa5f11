/*
 * Holds the built-in expense and income tags as CR LF text and turns such text into a one-level
 * tree of categories with their tags.
 */
#include "entries/tags.h"

#include <algorithm>

namespace pennywren {

const std::string_view kExpenseTags =
    "+宝宝日用\r\n购物\r\n奶粉\r\n玩具\r\n纸尿布\r\n纸尿裤\r\n游玩\r\n餐饮\r\n营养品\r\n补品\r\n"
    "亲子课收费\r\n宝宝班收费\r\n苗苗班收费\r\n幼儿园收费\r\n其他收费\r\n"
    "+待产\r\n产检\r\n医疗\r\n补品\r\n"
    "+饮食\r\n食品\r\n饮料\r\n酒类\r\n餐费\r\n保健品\r\n香烟\r\n"
    "+交通\r\n公交车费\r\n出租车费\r\n汽车加油\r\n汽车保险\r\n汽车年检\r\n停车费\r\n高速收费\r\n"
    "国道收费\r\n"
    "+通讯\r\n手机费\r\n固定电话费\r\n小灵通话费\r\n上网费\r\n宽带交费\r\n"
    "+衣服\r\n商店购物\r\n网上购物\r\n"
    "+美容健身\r\n美容\r\n健身\r\n美发\r\n理发\r\n染发\r\n"
    "+住房\r\n物业费\r\n水费\r\n电费\r\n燃气费\r\n取暖费\r\n有线电视费\r\n房租\r\n"
    "+医疗\r\n门诊费\r\n住院费\r\n药品费\r\n"
    "+教育\r\n学费\r\n培训费\r\n报刊杂志\r\n图书音像\r\n"
    "+旅游度假\r\n飞机票\r\n火车票\r\n船票\r\n门票\r\n住宿费\r\n旅游团费\r\n旅游报名费\r\n"
    "+税务\r\n个人所得税\r\n利息税\r\n分红税\r\n房产税\r\n交易税\r\n其他税\r\n"
    "+其他费用\r\n";

const std::string_view kIncomeTags =
    "礼金\r\n生日礼金\r\n出生礼金\r\n亲戚礼金\r\n其他礼金\r\n股权分红\r\n补助津贴\r\n兼职收入\r\n"
    "稿费版税\r\n租金收益\r\n借款利息\r\n保险赔付\r\n保费领取\r\n卖出物品\r\n偶然所得\r\n"
    "房屋出租\r\n汽车出租\r\n其他收入\r\n";

std::vector<TagNode> tagTree(std::string_view tagText) {
    std::vector<TagNode> tree;
    TagNode* category = nullptr;
    std::size_t start = 0;
    // Each pass takes one line up to the next CR LF, and start skips both separator bytes. Past
    // the last line start exceeds the size, so the loop ends whether or not the text ends with CR
    // LF.
    while (start < tagText.size()) {
        std::size_t end = tagText.find("\r\n", start);
        if (end == std::string_view::npos) end = tagText.size();
        std::string line(tagText.substr(start, end - start));
        start = end + 2;
        if (line.empty()) continue;
        // A '+' anywhere in a line makes it a category, and every '+' is removed: "+A", "b", "c"
        // give A with children b and c.
        if (line.find('+') != std::string::npos) {
            line.erase(std::remove(line.begin(), line.end(), '+'), line.end());
            tree.push_back({line, {}});
            // The pointer stays valid: after a category, only a new category pushes onto tree, and
            // that push resets it.
            category = &tree.back();
        } else if (category) {
            category->children.push_back(line);
        } else {
            tree.push_back({line, {}});
        }
    }
    return tree;
}

}  // namespace pennywren
