// Sounds: asynchronous playback of a wave file on one channel; a new sound cuts the one playing.
// The player reads each file itself, on a loader thread of its own, and only a regular file (a pipe, a
// folder or a device under the name is refused without being opened); a file that cannot be played stays
// silent and is said once in the debug output. A machine without audio plays nothing and goes on. The
// close never waits for a sound's file. UI thread only.
#pragma once

#include <string_view>

namespace platform {

// Where sounds go. The default plays through Qt Multimedia; tests install a recorder.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual void play(std::u16string_view absolutePath) = 0;
    virtual void stop() = 0;
};

// Installs a sink (nullptr restores the default); returns the previous one. Not owned.
SoundSink* setSoundSink(SoundSink* sink);

} // namespace platform

// Plays the wave file at an absolute path; an empty path stops the sound playing.
void PlaySound(std::u16string_view absolutePath);
