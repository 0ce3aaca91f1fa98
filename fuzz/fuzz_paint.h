#pragma once
// Painting for the fuzz targets: every element of a list on both drawing
// paths (the GDI canvas and the anti-aliased one) into a small picture, as
// export and previews paint, without the view's clipping.
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "model/common.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/myagg.h"
#include "render/painters.h"

namespace fuzzpaint {

constexpr int kPicture = 64;

inline void paintAll(TObjectList& list, bool antialias, double zoom)
{
    Zoom = zoom;
    Antialias = antialias ? 1 : 0;
    QImage image;
    GdiCanvas canvas;
    if (antialias) {
        AggTargetSize = [](std::uint8_t) { return QSize(kPicture, kPicture); };
        AggBeginFrame();
        AggSelectBlender(AggBlenderNormal);
    } else {
        image = QImage(kPicture, kPicture, QImage::Format_RGB32);
        canvas.setDevice(&image);
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        const int vp = RoundHalfEven(zoom * 100000);
        canvas.setViewportExt(vp, vp);
    }
    for (TObjekt* e : list) {
        DrawObject(*e, canvas);
        DrawObjectClearance(*e, canvas);
    }
    if (antialias)
        AggEndFrame();
}

// Both paths at each of the zooms.
template <std::size_t N>
void paintAtZooms(TObjectList& list, const double (&zooms)[N])
{
    for (const double zoom : zooms)
        for (const bool antialias : {false, true})
            paintAll(list, antialias, zoom);
}

// A headless application for QImage and fonts; once per fuzzing process.
inline void startApplication(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(*argc, *argv);
}

} // namespace fuzzpaint
