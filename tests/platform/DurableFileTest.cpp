// Files replaced whole on a disk that fills up: a save that does not reach the disk says so and leaves the
// file as it was, whatever its size; once there is room the same save is whole on the disk.
#include "platform/DurableFile.h"
#include "platform/CompoundFile.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

// The folder holds the named files and nothing else: no temporary file is left behind.
QStringList Entries(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(DurableFileTest, ASaveOnAFullDiskFailsAndKeepsThePreviousFileWhole) {
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const std::string path = disk.path() + "result.ini";
    const std::string before(3000, 'a');
    ASSERT_TRUE(platform::ReplaceFileDurably(path, before));
    ASSERT_TRUE(disk.Fill());
    // Smaller than a write buffer, about one, and many of them.
    for (const std::size_t size : {std::size_t{4000}, std::size_t{16000}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        std::string error;
        EXPECT_FALSE(platform::ReplaceFileDurably(path, std::string(size, 'b'), &error));
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
        EXPECT_EQ(Read(path), before);
        EXPECT_EQ(Entries(disk.path()), (QStringList{"filler", "result.ini"}));
    }
    // The workbook container goes the same way.
    const std::vector<std::uint8_t> stream(16000, 7);
    std::string error;
    EXPECT_FALSE(platform::WriteCompoundStream(disk.path() + "log.xls", "Workbook", stream, &error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(Entries(disk.path()), (QStringList{"filler", "result.ini"}));

    ASSERT_TRUE(disk.Free());
    const std::string after(16000, 'c');
    ASSERT_TRUE(platform::ReplaceFileDurably(path, after, &error)) << error;
    EXPECT_EQ(Read(path), after);
    ASSERT_TRUE(platform::WriteCompoundStream(disk.path() + "log.xls", "Workbook", stream, &error)) << error;
    std::vector<std::uint8_t> back;
    EXPECT_EQ(platform::ReadCompoundStream(disk.path() + "log.xls", "Workbook", back),
              platform::CompoundResult::Ok);
    EXPECT_EQ(back, stream);
}

TEST(DurableFileTest, ASaveWritesThroughALinkAndKeepsThePermissions) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    ASSERT_TRUE(platform::ReplaceFileDurably(folder + "target", "old"));
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(folder + "target"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(folder + "target"), QString::fromStdString(folder + "link")));
    ASSERT_TRUE(platform::ReplaceFileDurably(folder + "link", "new"));
    EXPECT_EQ(Read(folder + "target"), "new");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "link")).isSymLink());
    EXPECT_EQ(QFile::permissions(QString::fromStdString(folder + "target")) & QFileDevice::ReadOther,
              QFileDevice::Permissions{});

    std::string error;
    EXPECT_FALSE(platform::ReplaceFileDurably(folder + "gone/file", "x", &error));
    EXPECT_NE(error.find("gone/file"), std::string::npos) << error;
}

} // namespace
