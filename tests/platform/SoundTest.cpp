// The program's sounds: the sink tests install, and the real player in a program of its own (it shows only
// when the application object goes), with and without an audio device. A sound's file is read by the
// player itself, and only when it is a regular file; the close never waits for a sound's file.
#include "platform/Sound.h"
#include "tests/support/OddFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class RecordingSink final : public platform::SoundSink {
public:
    void play(std::u16string_view path) override { played.emplace_back(path); }
    void stop() override { ++stops; }
    std::vector<std::u16string> played;
    int stops = 0;
};

TEST(SoundTest, PlaysThroughTheInstalledSinkAndEmptyPathStops) {
    RecordingSink sink;
    platform::SoundSink* previous = platform::setSoundSink(&sink);
    PlaySound(u"/court/Sound/start.wav");
    PlaySound(u"");
    platform::setSoundSink(previous);
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0], u"/court/Sound/start.wav");
    EXPECT_EQ(sink.stops, 1);
}

TEST(SoundTest, MissingFileOnTheRealSinkIsHarmless) {
    PlaySound(u"/nonexistent/Sound/none.wav");
    PlaySound(u"");
}

// A short mono 16-bit PCM tone, written as a wave file the real player accepts.
void WriteTone(const QString& path) {
    const int rate = 8000, samples = 1600;
    QByteArray wav;
    auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xFF)).append(char(v >> 8)); };
    wav.append("RIFF");
    u32(36 + samples * 2);
    wav.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    wav.append("data");
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<quint16>((i / 10) % 2 ? 8000 : -8000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

// Two sounds, each played twice in turn (each has a player of its own, kept for its next play).
TEST(SoundTest, TheProgramEndsCleanlyAfterTheRealPlayerPlayedItsSounds) {
    QTemporaryDir dir;
    const QString start = dir.filePath("start.wav"), point = dir.filePath("point.wav");
    WriteTone(start);
    WriteTone(point);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(SOUND_EXIT_PROBE), {start, point});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
}

// A court machine without an audio device: the sounds are played all the same (each twice), and the
// missing device is told once in the debug output, not by every player at every sound.
TEST(SoundTest, WithoutAnAudioDeviceTheProgramSaysSoOnce) {
    QTemporaryDir dir;
    const QString start = dir.filePath("start.wav"), point = dir.filePath("point.wav");
    WriteTone(start);
    WriteTone(point);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath("no-sound-server"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SOUND_EXIT_PROBE), {start, point});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    const QString said = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(said.count(QStringLiteral("no audio device: the program's sounds are not played")), 1)
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("No audio device detected"))) << said.toStdString();
    EXPECT_LE(said.count(QStringLiteral("PulseAudio")), 1) << said.toStdString();
}

// A sound server of the test's own whose one output writes what it plays, at the pace of a real device,
// into a pipe the test reads: a machine with an audio device whose sound the test hears.
class AudioStandIn {
public:
    AudioStandIn() {
        const QString run = m_dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_socket = run + QStringLiteral("/server");
        m_output = m_dir.filePath(QStringLiteral("output"));
        const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (server.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(
            server,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--load=module-pipe-sink sink_name=court file=") + m_output +
                 QStringLiteral(" format=s16le rate=8000 channels=1 use_system_clock_for_timing=yes"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        QElapsedTimer waited;
        waited.start();
        while (!(QFile::exists(m_socket) && QFile::exists(m_output)) && waited.elapsed() < 20000 &&
               m_server.state() != QProcess::NotRunning)
            QThread::msleep(20);
        if (!QFile::exists(m_socket) || !QFile::exists(m_output))
            return;
        // The sink keeps its pipe open for both ends, so this open never waits.
        m_fd = ::open(QFile::encodeName(m_output).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            m_reader = std::thread([this] { Hear(); });
    }
    ~AudioStandIn() {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    AudioStandIn(const AudioStandIn&) = delete;
    AudioStandIn& operator=(const AudioStandIn&) = delete;

    bool ready() const { return m_fd >= 0; }
    // Why it is not ready: what the server said.
    std::string why() { return m_server.readAll().toStdString(); }
    // The environment that makes a program's audio device this one.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
        return env;
    }
    // The samples heard so far well above silence.
    int loudSamples() const { return m_loud; }

private:
    void Hear() {
        std::uint8_t bytes[4096];
        std::size_t kept = 0; // a sample's first byte left from the last read
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, bytes + kept, sizeof bytes - kept);
            if (n <= 0)
                continue;
            const std::size_t have = kept + static_cast<std::size_t>(n);
            for (std::size_t at = 0; at + 2 <= have; at += 2) {
                const auto sample = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
                if (sample > 1000 || sample < -1000)
                    ++m_loud;
            }
            kept = have % 2;
            if (kept)
                bytes[0] = bytes[have - 1];
        }
    }

    QTemporaryDir m_dir;
    QString m_socket, m_output;
    QProcess m_server;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_loud{0};
    std::thread m_reader;
};

struct ProbeRun {
    bool finished = false;
    int exitCode = -1;
    QString said; // its debug output
};

ProbeRun RunProbe(const QProcessEnvironment& env, const QStringList& args) {
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SOUND_EXIT_PROBE), args);
    ProbeRun run;
    run.finished = probe.waitForFinished(60000);
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.said = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

QProcessEnvironment WithoutAudioDevice(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath("no-sound-server"));
    return env;
}

const QString kNoDevice = QStringLiteral("no audio device: the program's sounds are not played");

// Sounds that are no files (a named pipe, a folder, a device), each played twice beside a regular sound:
// nothing waits on them, the program ends as soon as it is closed, each is said once and the regular
// sound is heard. A link to a regular file is one step off: it plays like the file. Without an audio
// device the files are read all the same, so the refusals are said as well.
TEST(SoundTest, OnlyRegularFilesArePlayedAndNothingElseHoldsTheClose) {
    AudioStandIn device;
    if (!device.ready())
        GTEST_SKIP()
            << "no sound server to stand in for an audio device (scripts/setup installs pulseaudio): "
            << device.why();
    QTemporaryDir dir;
    const QString tone = dir.filePath("hitbody.wav");
    WriteTone(tone);
    const OddFile kinds[] = {OddFile::Pipe, OddFile::Folder, OddFile::Device, OddFile::LinkToFile};
    for (const bool withDevice : {true, false})
        for (const OddFile kind : kinds) {
            SCOPED_TRACE(std::string(OddFileName(kind)) +
                         (withDevice ? ", an audio device" : ", no audio device"));
            const QString odd = dir.filePath("boong.wav");
            ASSERT_TRUE(MakeOddFile(kind, odd, tone));
            const bool refused = kind != OddFile::LinkToFile;
            // Ends a wait in the pipe's open after the bound, so a program that waits fails instead of
            // hanging.
            PipeRescue rescue({odd}, {}, 15);
            const int heardBefore = device.loudSamples();
            const ProbeRun run = RunProbe(withDevice ? device.environment() : WithoutAudioDevice(dir),
                                          {QStringLiteral("--wait=1000"), odd, tone});
            EXPECT_TRUE(run.finished) << "the program did not end";
            EXPECT_FALSE(rescue.rescued()) << "the player waited in the pipe's open";
            EXPECT_EQ(run.exitCode, 0) << run.said.toStdString();
            const QString refusal =
                QStringLiteral("sound not played: ") + odd + QStringLiteral(" is not a regular file");
            EXPECT_EQ(run.said.count(refusal), refused ? 1 : 0) << run.said.toStdString();
            EXPECT_EQ(run.said.count(QStringLiteral("sound not played")), refused ? 1 : 0)
                << run.said.toStdString();
            if (withDevice) {
                EXPECT_EQ(run.said.count(kNoDevice), 0) << run.said.toStdString();
                // The regular sound, a tenth of a second of it at least.
                QElapsedTimer waited;
                waited.start();
                while (device.loudSamples() - heardBefore < 800 && waited.elapsed() < 5000)
                    QThread::msleep(20);
                EXPECT_GE(device.loudSamples() - heardBefore, 800) << run.said.toStdString();
            } else {
                EXPECT_EQ(run.said.count(kNoDevice), 1) << run.said.toStdString();
            }
            QDir(odd).removeRecursively();
            QFile::remove(odd);
        }
}

// A sound on a share that stopped answering holds the player's reader, never the close: the program ends
// while the look at the file still waits.
TEST(SoundTest, TheCloseDoesNotWaitForASoundOnAShareThatStoppedAnswering) {
    QTemporaryDir dir;
    const QString share = dir.filePath("share");
    ASSERT_TRUE(QDir().mkpath(share));
    const QString tone = share + QStringLiteral("/boong.wav");
    WriteTone(tone);
    const ProbeRun run = RunProbe(WithoutAudioDevice(dir), {QStringLiteral("--stall=") + share, tone});
    EXPECT_TRUE(run.finished) << "the close waited for the sound's file";
    EXPECT_EQ(run.exitCode, 0) << run.said.toStdString();
    // Never read, so neither refused nor handed to the audio device.
    EXPECT_FALSE(run.said.contains(QStringLiteral("sound not played"))) << run.said.toStdString();
    EXPECT_FALSE(run.said.contains(kNoDevice)) << run.said.toStdString();
}

} // namespace
