/*
 * Turns the program's arguments into a CommandLine and builds the version and help texts it
 * prints. Parsing stops at the first argument it cannot use and leaves its message in `error`; the
 * flags seen before that argument stay set.
 */
#include "app/command_line.h"

namespace pennywren {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--version" || argument == "-v") {
            line.showVersion = true;
        } else if (argument == "--help" || argument == "-h") {
            line.showHelp = true;
        } else if (argument == "--data-root") {
            // A "--data-root" that is the last argument, or is followed by an empty one, is an
            // error rather than an empty data root.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                line.error = "--data-root 需要一个文件夹";
                return line;
            }
            line.dataRoot = arguments[++i];
        } else if (argument.rfind("--data-root=", 0) == 0 && argument.size() > 12) {
            line.dataRoot = argument.substr(12);
        } else {
            line.error = "不认识的参数: " + argument;
            return line;
        }
    }
    return line;
}

std::string versionText(const std::string& productName, const std::string& version) {
    return productName + " " + version + "\n";
}

std::string helpText(const std::string& programName) {
    return "用法: " + programName +
           " [选项]\n"
           "宝宝成长收支账本: 记录为孩子支出和收到的每一笔钱。\n\n"
           "  --data-root 文件夹   数据保存在这个文件夹中 (同环境变量 PENNYWREN_HOME)\n"
           "  -v, --version        显示版本号\n"
           "  -h, --help           显示这段说明\n\n"
           "同一个数据文件夹已有程序在运行时, 再次启动会切换到已打开的窗口。\n";
}

}  // namespace pennywren
