// Lets one copy of the program run on a machine, and never two on one program folder: advisory locks on
// NAME.lock in the machine's lock folder, the same for every user, session and environment, and in the
// program folder, which also holds against a copy that sees another lock folder (another machine sharing the
// folder, a container). A lock goes with the process, so a crash releases it.
#pragma once

#include <string>

namespace platform {

// The machine's lock folder: /run/lock, else /tmp where the system has no /run/lock.
std::string machineLockFolder();

class SingleInstanceLock {
public:
    // programFolder: the program folder, with or without a trailing '/'. machineFolder empty: the machine's
    // lock folder; tests give a folder of their own, so that their copies never meet other copies.
    SingleInstanceLock(const std::string& name, const std::string& programFolder,
                       const std::string& machineFolder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another copy holds either lock. A lock file that can be neither opened nor made (a folder
    // the user cannot write) proves no other copy and is passed over, with a debug line.
    bool acquired() const { return m_acquired; }

private:
    // Locks the file; -1 when another copy holds it, -2 when it cannot be opened or made.
    static int lock(const std::string& path);

    bool m_acquired = false;
    int m_machineFd = -1;
    int m_folderFd = -1;
};

} // namespace platform
