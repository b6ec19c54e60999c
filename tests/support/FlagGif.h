// Large animated flags made in code: a GIF of up to four frames, each covering the whole logical screen in
// one colour of the global table, every pixel coded (three pixels in a clear, a colour and a two-pixel run),
// so a decoder does the whole work of a frame. A four-frame 2048 x 2048 one is about 6 MB, inside the flag
// reader's bounds.
#pragma once

#include <QByteArray>
#include <QRgb>

#include <vector>

QByteArray FullFramesGif(int width, int height, const std::vector<QRgb>& colours);
