/*
 * Loads a flag picture in one of three ways: a read on the calling thread, bytes in memory, or the
 * control's background reader. It then composes the picture on an off-screen surface of the asked
 * size, which paintEvent copies out. Show takes the picture's still image or frames and prepares
 * the surface. Draw then paints a still picture once, or starts the animation, whose timer
 * disposes the shown frame and renders the next. Each background load carries a request number
 * that UnLoad advances, so a reply to an older request is dropped.
 */
#include "controls/AnimatedPicture.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kButtonFace(240, 240, 240);

} // namespace

CAnimatedPicture::CAnimatedPicture(QWidget* parent) : QWidget(parent), m_background(Qt::white) {
    // paintEvent covers the whole rectangle, with either the surface or the button face, so Qt
    // need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CAnimatedPicture::~CAnimatedPicture() {
    m_pReader.reset(); // joined before the window it posts to goes
    DestroyWindow();
}

LRESULT CAnimatedPicture::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == kPictureRead)
        OnPictureRead(static_cast<int>(wParam));
    return 0;
}

BOOL CAnimatedPicture::Load(const QString& path, int width, int height) {
    UnLoad();
    // Negative sizes become 0. PrepareSurface later refuses the empty size, so the load fails.
    m_display = QSize(std::max(width, 0), std::max(height, 0));
    const std::shared_ptr<const FlagPictures::Picture> picture = FlagPictures::ReadAndKeep(path, m_display);
    if (!picture) {
        UnLoad();
        return FALSE;
    }
    // Load only prepares the picture; the caller's Draw shows it.
    return Show(*picture);
}

BOOL CAnimatedPicture::LoadFromMemory(const QByteArray& data, int width, int height) {
    UnLoad();
    m_display = QSize(std::max(width, 0), std::max(height, 0));
    const std::optional<FlagPictures::Picture> picture = FlagPictures::Decode(data, m_display);
    if (!picture) {
        UnLoad();
        return FALSE;
    }
    return Show(*picture);
}

void CAnimatedPicture::LoadInBackground(const QString& path, int width, int height) {
    UnLoad();
    m_display = QSize(std::max(width, 0), std::max(height, 0));
    resize(m_display);
    if (!m_pReader)
        m_pReader = std::make_unique<CFlagPictureReader>(GetSafeHwnd(), kPictureRead);
    // A picture read before is shown at once; the reader then only makes sure the file is still the same.
    m_pShown = FlagPictures::Kept(path, m_display);
    // m_bLoading stays false when a kept picture is shown. OnPictureRead then only compares the
    // reply with it.
    m_bLoading = !m_pShown;
    // UnLoad has just advanced m_nRequest, so replies to any earlier request no longer match.
    m_pReader->Request(path, m_display, m_nRequest);
    if (m_pShown) {
        // Draw returns FALSE for an animation that started, so a playing animation also counts as
        // shown.
        const bool shown = Show(*m_pShown) && (Draw() || IsPlaying());
        emit pictureReady(shown);
    }
}

void CAnimatedPicture::OnPictureRead(int request) {
    if (!m_pReader || request != m_nRequest)
        return; // a load that was given up
    const std::shared_ptr<const FlagPictures::Picture> picture = m_pReader->Take(request);
    if (!m_bLoading) {
        // The comparison is by pointer: the reader hands back the same kept object when the file
        // has not changed.
        if (picture == m_pShown)
            return; // the file is as it was shown
        // The file changed, or went, since its picture was read: what it holds now is shown instead.
        const QSize display = m_display;
        const int number = m_nRequest;
        // UnLoad empties the size and advances the request number, so both are saved before it and
        // put back after.
        UnLoad();
        m_display = display;
        m_nRequest = number;
    }
    m_bLoading = false;
    m_pShown = picture;
    const bool shown = picture && Show(*picture) && (Draw() || IsPlaying());
    if (!shown)
        UnLoad();
    emit pictureReady(shown);
}

BOOL CAnimatedPicture::Show(const FlagPictures::Picture& picture) {
    m_bIsGif = picture.isGif;
    m_picture = picture.size;
    if (picture.background >= 0)
        m_background = QColor::fromRgb(static_cast<QRgb>(picture.background));
    if (picture.still.isNull()) {
        m_frames = picture.frames;
    } else {
        m_still = picture.still;
    }
    // A picture with neither a still image nor frames leaves the control empty and fails the load.
    if (m_frames.empty() && m_still.isNull()) {
        UnLoad();
        return FALSE;
    }
    return PrepareSurface() ? TRUE : FALSE;
}

bool CAnimatedPicture::PrepareSurface() {
    resize(m_display);
    if (m_display.isEmpty())
        return false;
    m_surface = QImage(m_display, QImage::Format_ARGB32_Premultiplied);
    // From here on, disposals and loop restarts fill with the button face.
    m_background = kButtonFace;
    m_surface.fill(m_background);
    return true;
}

BOOL CAnimatedPicture::Draw() {
    if (m_surface.isNull())
        return FALSE;
    if (m_frames.size() > 1) {
        // Stop kills the timer of an earlier run first, so only one timer drives the frames.
        Stop();
        m_bPlaying = true;
        RenderFrame();
        SetTimer(kAnimationTimer, static_cast<UINT>(FrameDelayMs(m_nCurrentFrame)));
        return FALSE;
    }
    if (m_still.isNull())
        return FALSE;
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A still picture is scaled to fill the whole display, whatever its own aspect.
    painter.drawImage(QRect(QPoint(), m_display), m_still);
    painter.end();
    update();
    return TRUE;
}

int CAnimatedPicture::FrameDelayMs(int frame) const {
    if (frame < 0 || frame >= FrameCount())
        return 0;
    const int delay = m_frames[frame].block.delay;
    // A GIF delay counts hundredths: 5 gives 50 ms, while 4, 0 or a missing delay give 100 ms. An
    // index outside the frames gives 0.
    return delay > 4 ? delay * 10 : 100;
}

QRect CAnimatedPicture::ToDisplay(const QRect& picture) const {
    // Without a logical screen size, frame rectangles are taken as display pixels.
    if (m_picture.isEmpty())
        return picture;
    const double sx = double(m_display.width()) / m_picture.width();
    const double sy = double(m_display.height()) / m_picture.height();
    // For a 100x50 picture shown at 200x100, frame (10,10,20,20) becomes (20,20,40,40).
    // toAlignedRect rounds outward, so edges land on whole pixels.
    return QRectF(picture.x() * sx, picture.y() * sy, picture.width() * sx, picture.height() * sy)
        .toAlignedRect();
}

void CAnimatedPicture::RenderFrame() {
    const FrameImage& frame = m_frames[m_nCurrentFrame];
    const QRect at =
        ToDisplay(QRect(frame.block.left, frame.block.top, frame.block.width, frame.block.height));
    // GIF disposal 3 restores what was under the frame, so that area is saved before the frame
    // covers it.
    if (frame.block.disposal == 3)
        m_saved = m_surface.copy(at);
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, frame.picture);
    painter.end();
    update();
}

void CAnimatedPicture::DisposeFrame() {
    const FrameImage& frame = m_frames[m_nCurrentFrame];
    const QRect at =
        ToDisplay(QRect(frame.block.left, frame.block.top, frame.block.width, frame.block.height));
    QPainter painter(&m_surface);
    if (frame.block.disposal == 2) {
        painter.fillRect(at, m_background);
    } else if (frame.block.disposal == 3 && !m_saved.isNull()) {
        // Source mode writes the saved pixels as they are instead of blending them over the frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at.topLeft(), m_saved);
        m_saved = QImage();
    }
}

void CAnimatedPicture::OnTimer(UINT_PTR id) {
    if (id != kAnimationTimer || !m_bPlaying || m_frames.size() < 2)
        return;
    // The frame still shown is disposed before the index moves on. RenderFrame then calls update
    // for both changes.
    DisposeFrame();
    if (++m_nCurrentFrame >= FrameCount()) {
        m_nCurrentFrame = 0;
        // At the wrap, the whole surface is cleared, so the loop starts from the background rather
        // than the last frame.
        QPainter(&m_surface).fillRect(QRect(QPoint(), m_display), m_background);
    }
    RenderFrame();
    SetTimer(kAnimationTimer, static_cast<UINT>(FrameDelayMs(m_nCurrentFrame)));
}

void CAnimatedPicture::Stop() {
    KillTimer(kAnimationTimer);
    m_bPlaying = false;
}

void CAnimatedPicture::UnLoad() {
    Stop();
    ++m_nRequest; // a background load under way is forgotten
    m_bLoading = false;
    m_pShown.reset();
    m_still = QImage();
    m_frames.clear();
    m_surface = QImage();
    m_saved = QImage();
    m_picture = QSize();
    m_display = QSize();
    m_nCurrentFrame = 0;
    m_bIsGif = false;
    m_background = Qt::white;
}

void CAnimatedPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Before any surface exists, the button face is filled so the opaque paint leaves no pixel
    // undrawn.
    if (m_surface.isNull())
        painter.fillRect(rect(), kButtonFace);
    else
        painter.drawImage(QPoint(0, 0), m_surface);
}

qint64 CAnimatedPicture::HeldBytes() const {
    qint64 bytes = m_surface.sizeInBytes() + m_saved.sizeInBytes() + m_still.sizeInBytes();
    for (const FrameImage& frame : m_frames)
        bytes += frame.picture.sizeInBytes();
    return bytes;
}
