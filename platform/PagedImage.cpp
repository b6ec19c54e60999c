/*
 * Takes the picture's pixels from an anonymous private mapping and lets QImage own it through a
 * cleanup function; a Pages record carries the mapping's start and length to Unmap, which unmaps
 * it and frees the record.
 */
#include "platform/PagedImage.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {
namespace {

struct Pages {
    void* start;
    std::size_t bytes;
};

void Unmap(void* info) {
    auto* pages = static_cast<Pages*>(info);
    ::munmap(pages->start, pages->bytes);
    delete pages;
}

} // namespace

QImage PagedImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return {};
    const int depth = QImage(1, 1, format).depth();
    // Lines aligned to 32 bits, as the picture's own allocation aligns them.
    const qsizetype line = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(line) * std::size_t(size.height());
    void* start = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    // QImage calls Unmap with the Pages record once its last copy of these pixels goes.
    QImage image(static_cast<uchar*>(start), size.width(), size.height(), line, format, Unmap,
                 new Pages{start, bytes});
    return image;
}

} // namespace platform
