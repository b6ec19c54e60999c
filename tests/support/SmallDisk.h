// A small file system of the test's own: a tmpfs mounted on a fresh folder, which the test fills until
// a write fails with "no space left on the device", as a full disk under the program folder does. Mounting
// needs root (CI runs as root); where it is refused, skipReason() says why and the test skips.
#pragma once

#include <QTemporaryDir>

#include <string>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "8m");
    ~SmallDisk(); // unmounts
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& skipReason() const { return m_skip; }
    // The mount point, with a trailing '/'.
    std::string path() const;
    // Writes a filler file until the file system takes no byte more; false when it could not.
    bool Fill();
    // Removes the filler: the disk has room again.
    bool Free();
    // Mounts the disk again read-only, as a write-protected medium is.
    bool MakeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    std::string m_skip;
};
