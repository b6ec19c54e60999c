#include "platform/Sound.h"

#include "platform/DebugOutput.h"
#include "platform/ReaderThreadEnd.h"
#include "platform/RegularFile.h"
#include "platform/WaveFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSet>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A sound file's bytes: a minute and a half of CD-quality stereo.
constexpr qint64 kMaxSoundBytes = 16 << 20;
// The sounds kept in memory for their next play, together; the most recent is always kept.
constexpr qint64 kKeptSoundBytes = 32 << 20;

// What the loader made of a file: the sound, or why there is none.
struct Loaded {
    QString path;
    std::shared_ptr<const WaveSound> sound;
    const char* refusal = nullptr;
};

Loaded Load(const QString& path) {
    FileBytes bytes; // in pages of their own: the loader's heap keeps nothing of a long sound's file
    switch (ReadRegularFile(path, kMaxSoundBytes, bytes)) {
    case FileRead::Ok:
        break;
    case FileRead::Missing:
        return {path, nullptr, "is missing"};
    case FileRead::NotRegular:
        return {path, nullptr, "is not a regular file (a pipe, a folder or a device)"};
    case FileRead::TooLarge:
        return {path, nullptr, "is larger than 16 MB"};
    case FileRead::Failed:
        return {path, nullptr, "could not be read"};
    }
    std::optional<WaveSound> sound =
        ParseWave(bytes.view()); // the samples are copied out of the file's pages
    if (!sound)
        return {path, nullptr, "is not a wave file the program can play"};
    return {path, std::make_shared<const WaveSound>(std::move(*sound)), nullptr};
}

class SoundPlayer;

// What the player and its loader thread share; it lives as long as either, so the player never waits for
// a loader held by a file that does not answer (a share that hangs).
struct LoaderState {
    std::mutex lock; // guards the rest
    std::condition_variable wake;
    std::deque<QString> asked;
    std::deque<Loaded> done; // for the player to take
    bool busy = false;       // a file is being read
    bool stopping = false;
    SoundPlayer* player = nullptr; // null once the player is gone
};

// Plays the sounds on the UI thread from their samples in memory. A file is read and decoded by a loader
// thread of its own, as the flag pictures are: only regular files are opened, the open never waits, and
// nothing of the audio library ever opens a sound's file. A sound that cannot be read stays silent and is
// said once. The player is a child of the application object and goes with it, before the process's
// statics; it waits for no file then: a loader still reading is left behind.
class SoundPlayer final : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent)
        : QObject(parent), m_loader(std::make_shared<LoaderState>()),
          m_thread([loader = m_loader] { Run(*loader); }) {
        m_loader->player = this;
    }

    ~SoundPlayer() override {
        {
            std::lock_guard lock(m_loader->lock);
            m_loader->player = nullptr;
        }
        EndReaderThread(m_thread, *m_loader);
    }

    void play(const QString& path) {
        stopOutput(); // the new sound cuts the one playing, even while it is still being read
        m_wanted.clear();
        if (const std::shared_ptr<const WaveSound> sound = keptSound(path)) {
            start(*sound);
            return;
        }
        m_wanted = path;
        if (m_loading.contains(path))
            return;
        m_loading.insert(path);
        {
            std::lock_guard lock(m_loader->lock);
            m_loader->asked.push_back(path);
        }
        m_loader->wake.notify_all();
    }

    void stop() {
        m_wanted.clear();
        stopOutput();
    }

private:
    static void Run(LoaderState& s) {
        for (;;) {
            QString path;
            {
                std::unique_lock lock(s.lock);
                s.wake.wait(lock, [&] { return !s.asked.empty() || s.stopping; });
                if (s.stopping)
                    return;
                path = std::move(s.asked.front());
                s.asked.pop_front();
                s.busy = true;
            }
            Loaded loaded = Load(path);
            std::lock_guard lock(s.lock);
            s.busy = false;
            if (s.stopping || !s.player)
                return; // the player is gone: what was read is dropped
            s.done.push_back(std::move(loaded));
            // Woken under the lock, so the player cannot go meanwhile; a wake it does not live to take is
            // dropped with it.
            QMetaObject::invokeMethod(s.player, "takeLoaded", Qt::QueuedConnection);
        }
    }

    Q_INVOKABLE void takeLoaded() {
        std::deque<Loaded> done;
        {
            std::lock_guard lock(m_loader->lock);
            done.swap(m_loader->done);
        }
        for (const Loaded& loaded : done)
            arrived(loaded);
    }

    void arrived(const Loaded& loaded) {
        m_loading.remove(loaded.path);
        const bool wanted = m_wanted == loaded.path;
        if (wanted)
            m_wanted.clear();
        if (!loaded.sound) {
            // Asked again at its next play (the file may be put right meanwhile), but said once.
            if (!m_told.contains(loaded.path))
                OutputDebugString("sound not played: " + loaded.path.toStdString() + " " + loaded.refusal);
            m_told.insert(loaded.path);
            return;
        }
        m_told.remove(loaded.path);
        keep(loaded.path, loaded.sound);
        if (wanted)
            start(*loaded.sound);
    }

    std::shared_ptr<const WaveSound> keptSound(const QString& path) {
        for (Kept& kept : m_kept)
            if (kept.path == path) {
                kept.lastUse = ++m_uses;
                return kept.sound;
            }
        return nullptr;
    }

    // A court plays a handful of short sounds; past kKeptSoundBytes the longest unused go.
    void keep(const QString& path, std::shared_ptr<const WaveSound> sound) {
        std::erase_if(m_kept, [&](const Kept& kept) { return kept.path == path; });
        m_kept.push_back({path, std::move(sound), ++m_uses});
        qint64 bytes = 0;
        for (const Kept& kept : m_kept)
            bytes += kept.sound->pcm.size();
        while (bytes > kKeptSoundBytes && m_kept.size() > 1) {
            const auto oldest = std::ranges::min_element(m_kept, {}, &Kept::lastUse);
            bytes -= oldest->sound->pcm.size();
            m_kept.erase(oldest);
        }
    }

    void start(const WaveSound& sound) {
        // Without an audio device every sound would fail alike: said once instead, and again once after a
        // device came and went.
        if (QMediaDevices::audioOutputs().isEmpty()) {
            if (!m_toldNoDevice)
                OutputDebugString("no audio device: the program's sounds are not played");
            m_toldNoDevice = true;
            return;
        }
        m_toldNoDevice = false;
        QAudioFormat format;
        format.setSampleRate(sound.sampleRate);
        format.setChannelCount(sound.channels);
        format.setSampleFormat(SampleFormat(sound.sample));
        auto* buffer = new QBuffer(this);
        buffer->setData(sound.pcm);
        buffer->open(QIODevice::ReadOnly);
        auto* output = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
        connect(output, &QAudioSink::stateChanged, this, [this, output](QAudio::State state) {
            if (state == QAudio::IdleState && output == m_output)
                stopOutput(); // played to its end
        });
        m_output = output;
        m_buffer = buffer;
        output->start(buffer);
        if (output->error() != QAudio::NoError) {
            if (!m_toldOutputError)
                OutputDebugString("the audio device refused a sound: the sound is not played");
            m_toldOutputError = true;
            stopOutput();
            return;
        }
        m_toldOutputError = false;
    }

    // Ends the sound playing; its output goes once it has let go of its own signal.
    void stopOutput() {
        if (!m_output)
            return;
        QAudioSink* output = std::exchange(m_output, nullptr);
        output->stop();
        output->deleteLater();
        std::exchange(m_buffer, nullptr)->deleteLater();
    }

    static QAudioFormat::SampleFormat SampleFormat(WaveSound::Sample sample) {
        switch (sample) {
        case WaveSound::Sample::UInt8:
            return QAudioFormat::UInt8;
        case WaveSound::Sample::Int16:
            return QAudioFormat::Int16;
        case WaveSound::Sample::Int32:
            return QAudioFormat::Int32;
        case WaveSound::Sample::Float:
            return QAudioFormat::Float;
        }
        return QAudioFormat::Int16;
    }

    struct Kept {
        QString path;
        std::shared_ptr<const WaveSound> sound;
        std::uint64_t lastUse;
    };
    std::vector<Kept> m_kept;
    std::uint64_t m_uses = 0;
    QSet<QString> m_loading; // asked of the loader, not back yet
    QSet<QString> m_told;    // files whose refusal was said
    QString m_wanted;        // the sound to start when the loader brings it; empty: none
    QAudioSink* m_output = nullptr;
    QBuffer* m_buffer = nullptr;
    bool m_toldNoDevice = false;
    bool m_toldOutputError = false;
    std::shared_ptr<LoaderState> m_loader;
    std::thread m_thread;
};

class QtSoundSink final : public SoundSink {
public:
    void play(std::u16string_view absolutePath) override {
        if (!QCoreApplication::instance())
            return; // a sound asked for after the application object went plays nothing
        if (!m_player)
            m_player = new SoundPlayer(QCoreApplication::instance());
        m_player->play(QString::fromUtf16(absolutePath.data(), static_cast<qsizetype>(absolutePath.size())));
    }
    void stop() override {
        if (m_player)
            m_player->stop();
    }

private:
    QPointer<SoundPlayer> m_player;
};

SoundSink* g_sink = nullptr;

SoundSink& defaultSink() {
    static QtSoundSink sink;
    return sink;
}

} // namespace

SoundSink* setSoundSink(SoundSink* sink) {
    SoundSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

} // namespace platform

void PlaySound(std::u16string_view absolutePath) {
    platform::SoundSink& sink = platform::g_sink ? *platform::g_sink : platform::defaultSink();
    if (absolutePath.empty())
        sink.stop();
    else
        sink.play(absolutePath);
}

#include "Sound.moc"
