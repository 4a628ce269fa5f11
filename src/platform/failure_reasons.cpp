/*
 * Turns error codes from system calls, SQLite and libcurl into sentences that tell the user what
 * went wrong and what to do. The SQLite and network mappers pass causes they share with the
 * system, such as a full disk or lack of memory, on to systemReason, so one cause reads the same
 * wherever it came from. A code with no sentence of its own gets a general reason, with the
 * library's message appended by withDetail.
 */
#include "platform/failure_reasons.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace pennywren {

namespace {

// The library's words go in parentheses after the reason. An empty detail leaves the reason alone,
// so a caller with nothing to add passes an empty string.
std::string withDetail(const std::string& reason, const std::string& detail) {
    return detail.empty() ? reason : reason + " (技术信息: " + detail + ")";
}

}  // namespace

// Several errno values share one sentence where the user would act the same way, such as EACCES
// and EPERM. Any other value falls back on strerror's text as the detail.
std::string systemReason(int error) {
    switch (error) {
        case ENOENT:
            return "文件或文件夹不存在, 请检查路径";
        case EACCES:
        case EPERM:
            return "没有权限, 请检查这个文件和它所在文件夹的权限";
        case EROFS:
            return "这个磁盘只能读不能写, 请换一个可以写入的位置";
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间已满, 请删除一些不用的文件后再试";
        case ELOOP:
            return "路径中的符号链接绕成了圈 (链接最终指回自己), 请删除或改正这个链接";
        case EEXIST:
            return "已经有同名的文件或文件夹, 请换一个名字";
        case ENOTDIR:
            return "路径中的某一段是文件而不是文件夹, 请检查路径";
        case EISDIR:
            return "这是一个文件夹, 不是文件";
        case ENAMETOOLONG:
            return "文件名或路径太长, 请换一个较短的名字或位置";
        case EIO:
            return "读写磁盘时出错, 磁盘可能有故障, 请检查磁盘";
        case EMFILE:
        case ENFILE:
            return "同时打开的文件太多, 请关闭一些程序后再试";
        case EBUSY:
        case ETXTBSY:
            return "文件正被其他程序使用, 请关闭那个程序后再试";
        case ENOMEM:
            return "内存不足, 请关闭一些程序后再试";
        default:
            return withDetail("系统出错", std::strerror(error));
    }
}

std::string sqliteReason(int code, int systemError, const std::string& detail) {
    // Masking with 0xFF drops the extended part of the code, so SQLITE_IOERR_WRITE (10 | 3<<8 =
    // 778) lands on SQLITE_IOERR.
    switch (code & 0xFF) {
        case SQLITE_CANTOPEN:
            // When SQLite reports an errno behind the failure, the system's reason is more precise
            // than SQLite's. A value of 0 means none, and the fixed sentence is used.
            return systemError ? systemReason(systemError)
                               : "无法打开这个文件, 请检查它是否存在以及它的读写权限";
        case SQLITE_IOERR:
            return systemError ? systemReason(systemError)
                               : "读写磁盘时出错, 磁盘可能有故障, 请检查磁盘";
        case SQLITE_FULL:
            return systemReason(ENOSPC);
        case SQLITE_READONLY:
            return "文件只能读不能写, 请检查这个文件和它所在文件夹的写入权限";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return systemReason(EACCES);
        case SQLITE_NOMEM:
            return systemReason(ENOMEM);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "文件正被其他程序使用, 请稍后再试, 或关闭那个程序";
        case SQLITE_NOTADB:
            return "这个文件不是数据库, 或者已经损坏";
        case SQLITE_CORRUPT:
            return "数据库文件已损坏, 请从备份恢复";
        case SQLITE_TOOBIG:
            return "内容太大, 无法保存";
        case SQLITE_INTERRUPT:
            return "操作已被中断";
        case SQLITE_CONSTRAINT:
            // Only constraint failures and unknown codes keep SQLite's message, since it names
            // what was broken.
            return withDetail("数据不符合数据库的规则", detail);
        default:
            return withDetail("数据库出错", detail);
    }
}

std::string networkReason(int code, long httpStatus, const std::string& detail) {
    // Unlike sqliteReason, this compares the whole code.
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return "找不到服务器, 请检查网络连接以及地址是否写对";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "找不到代理服务器, 请检查代理设置";
        case CURLE_COULDNT_CONNECT:
            return "连接不上服务器, 请检查网络连接, 或稍后再试";
        case CURLE_OPERATION_TIMEDOUT:
            return "服务器长时间没有回应, 请检查网络连接, 或稍后再试";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            // A wrong computer clock makes valid certificates look expired or not yet valid, which
            // is why the sentence asks about the date and time.
            return withDetail(
                "服务器的证书无法验证, 为了安全已停止连接。请检查电脑的日期和时间是否正确; "
                "如果正确, 这个网络可能不安全",
                detail);
        case CURLE_SSL_CONNECT_ERROR:
            return withDetail("无法与服务器建立加密连接, 请稍后再试", detail);
        // The status appears in the sentence. 404 and 410 mean the file is gone, 500 and above are
        // the server's fault, and anything else, such as 403, is a refused request.
        case CURLE_HTTP_RETURNED_ERROR: {
            const std::string status = " (HTTP " + std::to_string(httpStatus) + ")";
            if (httpStatus == 404 || httpStatus == 410) {
                return "服务器上没有这个文件" + status + ", 请检查地址";
            }
            if (httpStatus >= 500) return "服务器出错" + status + ", 请稍后再试";
            return "服务器拒绝了请求" + status + ", 请检查地址";
        }
        case CURLE_TOO_MANY_REDIRECTS:
            return "服务器转向的次数太多, 请检查地址";
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Since the fetcher allows HTTPS only, for the first request and for redirects alike,
            // this code is read as a redirect to another scheme.
            return "服务器要求转到不加密的地址, 为了安全已拒绝";
        case CURLE_URL_MALFORMAT:
            return "地址的写法不对, 请检查地址";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return "连接中途断开了, 请检查网络连接后再试";
        case CURLE_WRITE_ERROR:
            return "无法保存收到的内容, 请检查磁盘空间和文件夹的权限";
        case CURLE_OUT_OF_MEMORY:
            return systemReason(ENOMEM);
        default:
            return withDetail("网络连接出错", detail);
    }
}

}  // namespace pennywren
