/*
 * Keeps a list of the ttys this process's receiver port holds open, under one mutex, and scans
 * /proc for another process that has a given character device open. noteReceiverTty and
 * forgetReceiverTty pair up at each open and close, and receiverTtyPath looks a device up by
 * number. otherProcessHolding stats every descriptor of every other numbered process. For a
 * pseudo-terminal slave, it passes over a process that also holds the ptmx master with the same
 * index, which it reads from that descriptor's fdinfo.
 */
#include "platform/TtyHolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

struct HeldTty {
    dev_t device;
    std::string path;
};
std::mutex g_lock;                   // guards g_receiverTtys
std::vector<HeldTty> g_receiverTtys; // one entry per open receiver handle

// Unix 98 pseudo-terminal slaves (/dev/pts/N) have majors 136..143; N follows from major and minor.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

bool IsPtySlave(dev_t device, unsigned& index) {
    const unsigned major = ::major(device);
    if (major < kPtySlaveMajorFirst || major > kPtySlaveMajorLast)
        return false;
    // Example: major 137, minor 5 gives (137 - 136) * 256 + 5 = 261, the slave /dev/pts/261.
    index = (major - kPtySlaveMajorFirst) * 256 + ::minor(device);
    return true;
}

// The pseudo-terminal index a master descriptor of the process serves; -1 for any other descriptor.
long MasterIndex(const std::string& pid, const char* fd) {
    // Zero-filled, and readlink reads at most 63 bytes, so the target stays terminated for strstr.
    char target[64] = {};
    const std::string link = "/proc/" + pid + "/fd/" + fd;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0 || std::strstr(target, "ptmx") == nullptr)
        return -1;
    std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
    // Only the ptmx line "tty-index:" is taken; a file without it, or one that cannot be read,
    // gives -1.
    for (std::string line; std::getline(info, line);)
        if (line.rfind("tty-index:", 0) == 0)
            return std::strtol(line.c_str() + std::strlen("tty-index:"), nullptr, 10);
    return -1;
}

std::string ProcessName(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    // Empty when the process has gone since its descriptors were read.
    std::getline(comm, name);
    return name;
}

} // namespace

void noteReceiverTty(dev_t device, const std::string& path) {
    std::lock_guard guard(g_lock);
    g_receiverTtys.push_back({device, path});
}

void forgetReceiverTty(dev_t device) {
    std::lock_guard guard(g_lock);
    // Only the first matching entry goes, so a tty noted twice stays listed while one handle is
    // still open.
    if (const auto it = std::ranges::find(g_receiverTtys, device, &HeldTty::device);
        it != g_receiverTtys.end())
        g_receiverTtys.erase(it);
}

std::string receiverTtyPath(dev_t device) {
    std::lock_guard guard(g_lock);
    const auto it = std::ranges::find(g_receiverTtys, device, &HeldTty::device);
    return it != g_receiverTtys.end() ? it->path : std::string();
}

std::string otherProcessHolding(dev_t device) {
    unsigned ptyIndex = 0;
    const bool pty = IsPtySlave(device, ptyIndex);
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return {};
    std::string holder;
    // Stops at the first holder, so directory order decides which one is named when several hold
    // the device.
    while (holder.empty()) {
        const dirent* entry = ::readdir(proc);
        if (!entry)
            break;
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        const std::string pid = entry->d_name;
        // Only names made wholly of digits are processes; "self" and other entries fail here.
        if (number <= 0 || *end != '\0' || pid == self)
            continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir)
            continue; // gone meanwhile, or not ours to see
        bool holds = false;
        bool master = false;
        while (const dirent* fd = ::readdir(dir)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat status {};
            if (::stat((fds + "/" + fd->d_name).c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
                status.st_rdev == device)
                holds = true;
            else if (pty && MasterIndex(pid, fd->d_name) == static_cast<long>(ptyIndex))
                master = true;
        }
        ::closedir(dir);
        // A process with both sides open is passed over, and one holding only the master never
        // counts.
        if (holds && !master)
            holder = "process " + pid + " (" + ProcessName(pid) + ")";
    }
    ::closedir(proc);
    return holder;
}

} // namespace platform
