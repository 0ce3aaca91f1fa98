#pragma once
// Elements of every kind with forms, sizes, turns, widths, clearances and
// thermal spokes drawn at random from tables of ordinary and odd values (a
// fixed seed gives the same elements on every run), for the tests that hold
// an answer found without an element's outline against the outline itself.
// Thermal spokes show on C1 while the caller has its plane switched on
// (ActiveLayer, AutoGroundPlane).

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/element.h"
#include "model/geometry.h"
#include "model/stroketext.h"
#include "platform/polygon32.h"

// The bounds of the element's own outline. Set as OutlineFixedBounds, it
// leaves every rectangle as it was, but whatever would decide without the
// outlines has to ask them.
inline bool BuiltOutlineBounds(const TObjekt& e, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2,
                               std::int32_t& y2)
{
    const std::unique_ptr<TPolygon32> outline = e.GetOutline(1.0);
    if (outline->Empty())
        return false;
    const TFixedRect b = outline->BoundsFixed();
    x1 = b.Left;
    y1 = b.Top;
    x2 = b.Right;
    y2 = b.Bottom;
    return true;
}

class VariedElements {
public:
    explicit VariedElements(std::uint32_t seed) : rng_(seed) {}

    // A new element at centre; the points of a track or zone spread up to
    // 5 mm about it.
    std::unique_ptr<TObjekt> Next(TFloatPoint centre)
    {
        auto e = std::make_unique<TObjekt>();
        const std::uint8_t layer = pick<std::uint8_t>({LayerC1, LayerC1, LayerC2, LayerS1});
        switch (below(9)) {
        case 0:
        case 1: pad(*e, centre, layer); break;
        case 2: smdPad(*e, centre, layer); break;
        case 3: path(*e, centre, layer, false); break;
        case 4: path(*e, centre, layer, true); break;
        case 5: circle(*e, centre, layer); break;
        case 6:
        case 7: text(*e, centre, layer); break;
        default:
            // Old font labels, lines and kinds without any outline.
            e->Kind = pick<std::uint8_t>({KindLabel, 1, 0, 9});
            e->Pos = centre;
            e->Layer = layer;
            break;
        }
        e->Clearance = pick<std::int32_t>({0, 4000, 4000, 25000, -3000});
        return e;
    }

    // A point within about 60 mm of centre; now and then one far beyond the
    // board or not a number at all.
    TFloatPoint Near(TFloatPoint c)
    {
        switch (below(40)) {
        case 0: return FloatPoint(c.X + 4.0e8, c.Y);
        case 1: return FloatPoint(std::nan(""), c.Y);
        default: return Around(c, 600000);
        }
    }

    // Drawn from the engine's numbers directly, the same with every library
    // (so that the draws of one expression never depend on the order a
    // compiler takes them in, each is a statement of its own).
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    double offset(double reach) { return (rng_() / 4294967296.0 * 2 - 1) * reach; }
    // A point up to reach away from c on each axis.
    TFloatPoint Around(TFloatPoint c, double reach)
    {
        const double x = c.X + offset(reach);
        const double y = c.Y + offset(reach);
        return FloatPoint(x, y);
    }
    template <class T>
    T pick(std::initializer_list<T> values)
    {
        return values.begin()[below(static_cast<int>(values.size()))];
    }

private:
    // Turned clockwise about its own position by any angle, or a right one.
    void turn(TObjekt& e, TFloatPoint about)
    {
        if (below(3) == 0)
            return;
        const ScopedValue<double> angle(RotationAngle, below(2) ? offset(180) : 90.0 * below(4));
        e.Rotate(about);
    }

    void thermal(TObjekt& e)
    {
        e.Thermal = below(2) ? 1 : 0;
        e.Spokes = static_cast<std::int32_t>(rng_());
        e.SpokeWidth = pick<std::int32_t>({0, 100, 100, 250});
        e.Forced = below(4) == 0 ? 1 : 0;
    }

    void pad(TObjekt& e, TFloatPoint centre, std::uint8_t layer)
    {
        const double radius = pick<double>({0, 40, 120, 800, 8000, 8000, 30000});
        const auto form = static_cast<std::uint8_t>(below(11));  // 0 and 10 are no form at all
        e.InitPad(centre, layer, radius, radius / 2, form);
        e.Via = below(3) == 0 ? 1 : 0;
        thermal(e);
        turn(e, centre);
        if (below(20) == 0)
            e.Points.resize(static_cast<std::size_t>(below(2)));
    }

    void smdPad(TObjekt& e, TFloatPoint centre, std::uint8_t layer)
    {
        const std::int32_t sizeX = pick<std::int32_t>({0, 30, 500, 12000, 40000});
        const std::int32_t sizeY = pick<std::int32_t>({0, 30, 500, 6000, 40000});
        e.InitSmdPad(centre, sizeX, sizeY, layer);
        thermal(e);
        turn(e, centre);
        if (below(20) == 0)
            e.Points.resize(static_cast<std::size_t>(below(4)));
    }

    // A track, or a zone, of up to 6 points close together or far apart.
    void path(TObjekt& e, TFloatPoint centre, std::uint8_t layer, bool zone)
    {
        const std::int32_t width = pick<std::int32_t>({0, 60, 100, 2500, 40000});
        if (zone)
            e.InitZone(width, layer);
        else
            e.InitTrack(width, layer);
        e.EndFlags() = static_cast<std::uint8_t>(zone ? 0 : below(4));
        const double spread = pick<double>({0, 0.4, 20, 3000, 50000});
        const int n = below(7);
        for (int i = 0; i < n; ++i)
            e.Points.push_back(Around(centre, spread));
    }

    void circle(TObjekt& e, TFloatPoint centre, std::uint8_t layer)
    {
        const std::int32_t outer = pick<std::int32_t>({0, 50, 5000, 40000});
        const std::int32_t inner = pick<std::int32_t>({0, 30, 4000, 60000, -500});
        e.InitCircle(centre, outer, inner, layer);
        const std::int32_t degrees = below(360);
        const std::int32_t start = degrees * 1000 + below(1000);
        e.StartAngle() = start;
        e.StopAngle() = below(4) == 0 ? start : below(360) * 1000;
        e.Filled() = below(3) == 0 ? 1 : 0;
    }

    void text(TObjekt& e, TFloatPoint centre, std::uint8_t layer)
    {
        const std::string chars = pick<std::string>({"R12", "I", "-", ".", "WMW 0815", ""});
        // Right angles often: a straight stroke then lies along an axis.
        const std::int32_t rotation = below(2) ? 90 * below(4) : below(360);
        const std::int32_t height = pick<std::int32_t>({400, 10000, 15000, 60000});
        const std::int32_t thickness = pick<std::int32_t>({1, 1, 3});
        const auto mirrorH = static_cast<std::uint8_t>(below(2));
        const auto mirrorV = static_cast<std::uint8_t>(below(2));
        e.InitText(centre, chars, rotation, height, thickness, 1, layer, mirrorH, mirrorV);
        BuildTextStrokes(e, false);
        if (below(4) == 0) {
            // Strokes narrower than usual, or of no width at all.
            const std::int32_t width = pick<std::int32_t>({0, 50, -100});
            for (TObjekt* stroke : e.Strokes)
                stroke->Width = width;
        }
        if (below(4) == 0) {
            e.LabelBits() = static_cast<std::uint8_t>(1 + below(2));
            e.LabelVisible() = static_cast<std::uint8_t>(below(2));
        }
    }

    std::mt19937 rng_;
};
