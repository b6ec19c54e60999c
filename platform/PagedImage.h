// A picture whose pixels live in pages of their own, handed back to the system when its last copy goes
// rather than kept by the allocator for later allocations: a large picture decoded once on a worker (a
// flag at its file's size, before it is scaled to its place) leaves no memory behind in that thread's heap.
//
// Thread: any.
#pragma once

#include <QImage>
#include <QSize>

namespace platform {

// An uninitialised picture of that size and format; null when the pages cannot be had or the size is empty.
QImage PagedImage(QSize size, QImage::Format format);

} // namespace platform
