// Files that reach the disk or say that they did not: the whole replacement of a file, and the flush of an
// open file to the disk. Every write, the flush and the rename are checked, so a full disk (or any other
// failure) is reported instead of leaving an empty or cut file behind a success.
#pragma once

#include <string>
#include <string_view>

class QFileDevice;

namespace platform {

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, flushed to the disk,
// renamed over the old file, and the folder flushed too. A link is written through, and the old file's
// permissions are kept. On any failure the old file stays as it was, no temporary file is left, the
// function returns false and `error` (when given) says why. Any thread; one writer of a path at a time.
bool ReplaceFileDurably(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Flushes what was written to the open file down to the disk; false (and `error`) when the disk did not
// take it. Any thread, while no other thread uses the file object.
bool SyncToDisk(QFileDevice& file, std::string* error = nullptr);
// The same for the handle of an open file (QFileDevice::handle()), for a thread that shares the file with
// another that writes to it: the handle is read under the owner's lock, the flush runs outside it. Any
// thread, while the file stays open.
bool SyncToDisk(int handle, std::string* error = nullptr);

// Sets room aside on the disk for `bytes` from the start of the open file (its handle) without changing
// its length, so appends up to that much still find room when the disk fills up. False where the file
// system cannot. Any thread, while the file stays open.
bool ReserveSpace(int handle, long long bytes);

} // namespace platform
