#pragma once
// Paints one picture in horizontal bands, a thread a band, for a picture
// with many drawing steps (a large sheet's preview).
//
// Every band is painted on an image of the whole picture's size, with the
// same transform and no clip of its own: each thread draws, in the
// picture's order, every step whose drawing reaches its rows, and those
// rows are then copied into the picture. Raster painting makes each pixel
// from the steps that cover it alone, in their order, so the picture is
// the one a single painter makes, pixel for pixel. (A smaller image or a
// clip per band would not do: line drawing cuts lines at the device's
// edges, and where it cuts moves their pixels.)
//
// A step that reaches into more than one band is drawn by each of those
// threads, one at a time: drawing fills caches of the graphic's own.

#include <QImage>

#include <functional>
#include <vector>

class QPainter;

class TCVBandPainter
{
public:
    struct TStep
    {
        // The image rows the step's drawing can reach, inclusive (may lie
        // outside the image).
        int Top = 0;
        int Bottom = 0;
        // Its share of the work, to cut bands of about equal work.
        int Weight = 1;
    };
    // Gives a fresh painter of the picture its transform.
    using TSetUp = std::function<void(QPainter &)>;
    // Draws step index with painter; may raise (the first error is raised
    // again once every band has stopped).
    using TDraw = std::function<void(QPainter &, size_t)>;

    // image: the picture with its background, painted in place. bands: at
    // most that many threads (the calling thread paints one of them); a
    // band is never thinner than kMinBandRows.
    static void Paint(QImage &image, const std::vector<TStep> &steps, const TSetUp &setUp,
                      const TDraw &draw, int bands);

    static constexpr int kMinBandRows = 16;

private:
    // The first row of each band and, last, the image height: bands of
    // about equal weight.
    static std::vector<int> BandRows(const std::vector<TStep> &steps, int height, int bands);
};
