// Whole files of the program folder: a regular file is read, anything else under a file's name is refused
// without being opened, and a look at a share that stops answering waits until it answers.
#include "platform/RegularFile.h"
#include "tests/platform/EventPump.h"
#include "tests/support/OddFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(RegularFileTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KOR.gif"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("GIF89a-bytes");
    }
    const struct {
        OddFile kind;
        platform::FileRead read;
    } cases[] = {
        {OddFile::Pipe, platform::FileRead::NotRegular},
        {OddFile::Folder, platform::FileRead::NotRegular},
        {OddFile::Device, platform::FileRead::NotRegular},
        {OddFile::LinkToFile, platform::FileRead::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OddFileName(c.kind));
        const QString path = dir.filePath(QStringLiteral("AFG.gif"));
        ASSERT_TRUE(MakeOddFile(c.kind, path, file));
        PipeRescue rescue({path});
        QByteArray bytes("left over");
        EXPECT_EQ(platform::ReadRegularFile(path, 1 << 20, bytes), c.read);
        EXPECT_EQ(bytes, c.read == platform::FileRead::Ok ? QByteArray("GIF89a-bytes") : QByteArray());
        EXPECT_EQ(platform::RegularFileStamp(path).has_value(), c.read == platform::FileRead::Ok);
        // The same into pages of their own.
        platform::FileBytes pages;
        EXPECT_EQ(platform::ReadRegularFile(path, 1 << 20, pages), c.read);
        EXPECT_EQ(pages.view(), c.read == platform::FileRead::Ok ? QByteArray("GIF89a-bytes") : QByteArray());
        EXPECT_FALSE(rescue.rescued()) << "the read waited in the pipe's open";
        QDir(path).removeRecursively();
        QFile::remove(path);
    }

    // The file's own bounds: one byte too many, and a name that is not there.
    QByteArray bytes;
    EXPECT_EQ(platform::ReadRegularFile(file, 12, bytes), platform::FileRead::Ok);
    EXPECT_EQ(platform::ReadRegularFile(file, 11, bytes), platform::FileRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(platform::ReadRegularFile(dir.filePath(QStringLiteral("none.gif")), 12, bytes),
              platform::FileRead::Missing);
    platform::FileBytes pages;
    platform::FileStamp stamp;
    EXPECT_EQ(platform::ReadRegularFile(file, 12, pages, &stamp), platform::FileRead::Ok);
    EXPECT_EQ(pages.view(), "GIF89a-bytes");
    EXPECT_EQ(stamp, platform::RegularFileStamp(file));
    EXPECT_EQ(platform::ReadRegularFile(file, 11, pages), platform::FileRead::TooLarge);
    EXPECT_TRUE(pages.view().isEmpty());
    // Only the start wanted: a longer file gives its start, a shorter one all of it.
    EXPECT_EQ(platform::ReadRegularFileStart(file, 6, bytes), platform::FileRead::Ok);
    EXPECT_EQ(bytes, "GIF89a");
    EXPECT_EQ(platform::ReadRegularFileStart(file, 100, bytes), platform::FileRead::Ok);
    EXPECT_EQ(bytes, "GIF89a-bytes");
}

TEST(RegularFileTest, AStalledShareHoldsTheReaderUntilItAnswers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KOR.gif"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("flag");
    }
    platform::FileStall stall(dir.path());
    std::atomic<bool> read{false};
    std::thread reader([&] {
        QByteArray bytes;
        read = platform::ReadRegularFile(file, 100, bytes) == platform::FileRead::Ok && bytes == "flag";
    });
    ASSERT_TRUE(pumpUntil([&] { return stall.waiting() == 1; }));
    EXPECT_FALSE(read);
    stall.release();
    reader.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(stall.waiting(), 0);
}

} // namespace
