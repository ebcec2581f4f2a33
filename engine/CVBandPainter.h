#pragma once
// Paints one picture in horizontal bands that any number of threads take
// in turn, for a picture with many drawing steps (a large sheet's preview).
//
// Every band is painted on an image of the whole picture's size, with the
// same transform and no clip of its own: its painter draws, in the
// picture's order, every step whose drawing reaches the band's rows, and
// those rows are then copied into the picture. Raster painting makes each
// pixel from the steps that cover it alone, in their order, so the picture
// is the one a single painter makes, pixel for pixel. (A smaller image or
// a clip per band would not do: line drawing cuts lines at the device's
// edges, and where it cuts moves their pixels.)
//
// A step that reaches into more than one band is drawn by each of those
// bands' painters, one at a time: drawing fills caches of the graphic's own.

#include <QColor>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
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
    // again by Finish).
    using TDraw = std::function<void(QPainter &, size_t)>;

    // picture: not painted yet; it starts as background all over. At most
    // bands bands, none thinner than kMinBandRows.
    TCVBandPainter(QImage picture, const QColor &background, std::vector<TStep> steps, TSetUp setUp,
                   TDraw draw, int bands);
    ~TCVBandPainter();
    TCVBandPainter(const TCVBandPainter &) = delete;
    TCVBandPainter &operator=(const TCVBandPainter &) = delete;

    int BandCount() const { return int(m_firstRow.size()) - 1; }
    // Paints the next band no thread has taken, in the calling thread
    // (with fonts of its own when it is not the application's); false
    // when none was left.
    bool PaintBand();
    // Whether every band has been painted.
    bool IsDone();
    // Paints the bands left, waits for those other threads took, and gives
    // the picture.
    QImage Finish();

    // The picture painted by up to threads threads (the calling one among
    // them).
    static QImage Run(TCVBandPainter &painter, int threads);

    static constexpr int kMinBandRows = 16;

private:
    // The first row of each band and, last, the image height: bands of
    // about equal weight.
    static std::vector<int> BandRows(const std::vector<TStep> &steps, int height, int bands);
    void PaintBandOf(int band);

    QImage m_picture;
    uchar *m_pictureBits = nullptr;
    const std::vector<TStep> m_steps;
    const TSetUp m_setUp;
    const TDraw m_draw;
    std::vector<int> m_firstRow;
    // Steps reaching into more than one band.
    std::vector<bool> m_shared;
    std::mutex m_sharedLock;
    QByteArray m_blankRow;

    std::atomic<int> m_nextBand{0};
    std::mutex m_doneLock;
    std::condition_variable m_doneChanged;
    int m_done = 0;
    // A band whose image could not be had: the whole picture is then
    // painted by Finish in one piece.
    bool m_wholeAgain = false;
    std::exception_ptr m_error;
};
