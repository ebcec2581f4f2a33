/*
 * Paints one picture from an ordered list of drawing steps, splitting its rows into horizontal
 * bands that separate threads paint at once. Each step gives the rows it reaches and a weight;
 * BandRows places band boundaries so the bands carry about equal weight. Each band draws the steps
 * overlapping it into its own full-size scratch image, then copies only its own rows into the
 * picture; steps spanning several bands are drawn under a lock. Callers construct the painter,
 * then use Run, or call PaintBand from helper threads while Finish, on the caller, waits, rethrows
 * the first error and repaints the whole picture if a scratch image could not be had.
 */
#include "CVBandPainter.h"

#include "CVSharedFont.h"

#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {

// An image whose memory the system hands out only as rows are written, and
// takes back whole when the image goes: a band's image is the picture's
// size, but its painting touches a few of its rows.
QImage UntouchedImage(int width, int height, qsizetype bytesPerLine, QImage::Format format)
{
#ifdef Q_OS_UNIX
    // Holds what munmap needs, since the cleanup callback receives only a single pointer.
    struct TMapping
    {
        void *at;
        size_t size;
    };
    const size_t size = size_t(bytesPerLine) * size_t(height);
    // Anonymous private pages read as zero and take memory only once first written.
    void *at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A null image makes PaintBandOf fall back to a whole repaint in Finish.
    if (at == MAP_FAILED)
        return QImage();
    // QImage calls the cleanup with this record when the last copy of the image goes.
    auto *mapping = new TMapping{at, size};
    return QImage(
            static_cast<uchar *>(at), width, height, bytesPerLine, format,
            [](void *info) {
                auto *m = static_cast<TMapping *>(info);
                munmap(m->at, m->size);
                delete m;
            },
            mapping);
#else
    Q_UNUSED(bytesPerLine);
    return QImage(width, height, format);
#endif
}

} // namespace

std::vector<int> TCVBandPainter::BandRows(const std::vector<TStep> &steps, int height, int bands)
{
    // Each step's weight is put on its middle row, clipped to the picture.
    std::vector<qint64> weight(size_t(height), 0);
    qint64 total = 0;
    for (const TStep &s : steps) {
        if (s.Bottom < 0 || s.Top >= height)
            continue;
        // For example, Top -10, Bottom 50 and height 100 give (0 + 50) / 2 = 25.
        const int middle = int((qint64(qMax(s.Top, 0)) + qMin(s.Bottom, height - 1)) / 2);
        weight[size_t(middle)] += s.Weight;
        total += s.Weight;
    }
    // The result holds bands + 1 entries: each band's first row, then height as the end.
    std::vector<int> first{0};
    qint64 sum = 0;
    int row = 0;
    for (int b = 1; b < bands; ++b) {
        // The cumulative share so far: total 900 in 3 bands gives 300, then 600.
        const qint64 target = total * b / bands;
        while (row < height && sum + weight[size_t(row)] <= target)
            sum += weight[size_t(row++)];
        // Each band keeps its least rows, and leaves the rest theirs.
        const int at = qBound(first.back() + kMinBandRows, row, height - (bands - b) * kMinBandRows);
        // Moves row to at and keeps sum equal to the weight above it, so the next target is
        // measured from there.
        while (row < at)
            sum += weight[size_t(row++)];
        while (row > at)
            sum -= weight[size_t(--row)];
        first.push_back(at);
    }
    first.push_back(height);
    return first;
}

TCVBandPainter::TCVBandPainter(QImage picture, const QColor &background, std::vector<TStep> steps,
                               TSetUp setUp, TDraw draw, int bands)
    : m_picture(std::move(picture)), m_steps(std::move(steps)), m_setUp(std::move(setUp)),
      m_draw(std::move(draw))
{
    const int height = m_picture.height();
    // Qt's qBound is qMax(min, qMin(max, value)), so any height below 2 * kMinBandRows gives one
    // band.
    bands = qBound(1, bands, height / kMinBandRows);
    m_firstRow = bands > 1 ? BandRows(m_steps, height, bands) : std::vector<int>{0, height};
    m_shared.assign(m_steps.size(), false);
    if (bands == 1) {
        // A single band paints straight onto the picture, so the background is filled here.
        m_picture.fill(background);
    } else {
        // The bands' rows replace every row of the picture: only a row of
        // background is needed, to start each band's image from.
        QImage blank(m_picture.width(), 1, m_picture.format());
        blank.fill(background);
        m_blankRow = QByteArray(reinterpret_cast<const char *>(blank.constScanLine(0)), blank.bytesPerLine());
        // Index just past the band holding the row: with first rows {0, 100, 200, 300}, row 150
        // gives 2 and row 250 gives 3, so a step from 150 to 250 is shared.
        auto bandOf = [&](int row) {
            return std::upper_bound(m_firstRow.begin(), m_firstRow.end(), qBound(0, row, height - 1))
                - m_firstRow.begin();
        };
        for (size_t i = 0; i < m_steps.size(); ++i)
            m_shared[i] = m_steps[i].Bottom >= 0 && m_steps[i].Top < height
                && bandOf(m_steps[i].Top) != bandOf(m_steps[i].Bottom);
        // Taken once here: the bands' threads write their rows through it.
        m_pictureBits = m_picture.bits();
    }
}

TCVBandPainter::~TCVBandPainter()
{
    // Never leave while another thread still paints a band.
    std::unique_lock<std::mutex> lock(m_doneLock);
    // Each PaintBand call raises m_nextBand, even past the end, so only started bands are waited
    // for.
    const int taken = qMin(m_nextBand.load(), BandCount());
    m_doneChanged.wait(lock, [&] { return m_done >= taken; });
}

void TCVBandPainter::PaintBandOf(int band)
{
    if (BandCount() == 1) {
        QPainter painter(&m_picture);
        m_setUp(painter);
        for (size_t i = 0; i < m_steps.size(); ++i)
            m_draw(painter, i);
        return;
    }
    const int top = m_firstRow[size_t(band)], bottom = m_firstRow[size_t(band) + 1] - 1;
    const int height = m_picture.height();
    // Full picture size, so steps draw at their own coordinates with no translation.
    QImage image = UntouchedImage(m_picture.width(), height, m_picture.bytesPerLine(), m_picture.format());
    if (image.isNull()) {
        std::lock_guard<std::mutex> lock(m_doneLock);
        // The band still counts as done in PaintBand; Finish then repaints everything.
        m_wholeAgain = true;
        return;
    }
    // Only the rows this band's steps can reach are ever looked at; the
    // rest of the image is left untouched.
    int reachTop = top, reachBottom = bottom;
    for (const TStep &s : m_steps) {
        if (s.Bottom < top || s.Top > bottom)
            continue;
        reachTop = qMin(reachTop, s.Top);
        reachBottom = qMax(reachBottom, s.Bottom);
    }
    for (int y = qMax(reachTop, 0); y <= qMin(reachBottom, height - 1); ++y)
        std::memcpy(image.scanLine(y), m_blankRow.constData(), size_t(m_blankRow.size()));
    {
        QPainter painter(&image);
        m_setUp(painter);
        // Steps keep their list order, so overlapping steps stack within the band as they would in
        // one pass.
        for (size_t i = 0; i < m_steps.size(); ++i) {
            const TStep &s = m_steps[i];
            if (s.Bottom < top || s.Top > bottom)
                continue;
            if (m_shared[i]) {
                // Serialises bands that reach the same shared step, so no two threads run the draw
                // callback for it at once.
                std::lock_guard<std::mutex> lock(m_sharedLock);
                m_draw(painter, i);
            } else {
                m_draw(painter, i);
            }
        }
    }
    // No other band writes these rows of the picture.
    const qsizetype rowBytes = m_picture.bytesPerLine();
    for (int y = top; y <= bottom; ++y)
        std::memcpy(m_pictureBits + y * rowBytes, image.constScanLine(y), size_t(rowBytes));
}

bool TCVBandPainter::PaintBand()
{
    // The atomic increment hands each band index to exactly one caller.
    const int band = m_nextBand++;
    if (band >= BandCount())
        return false;
    std::exception_ptr error;
    // An exception still reaches the count below; otherwise Finish and the destructor would wait
    // forever.
    try {
        PaintBandOf(band);
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(m_doneLock);
    // Keeps only the first error.
    if (error && !m_error)
        m_error = error;
    ++m_done;
    m_doneChanged.notify_all();
    return true;
}

bool TCVBandPainter::IsDone()
{
    std::lock_guard<std::mutex> lock(m_doneLock);
    return m_done >= BandCount();
}

QImage TCVBandPainter::Finish()
{
    // The calling thread paints bands too, until none are left to take.
    while (PaintBand()) {
    }
    {
        std::unique_lock<std::mutex> lock(m_doneLock);
        // Waits for bands still being painted on other threads.
        m_doneChanged.wait(lock, [&] { return m_done >= BandCount(); });
        if (m_error)
            std::rethrow_exception(m_error);
    }
    if (m_wholeAgain) {
        // Clears every row to background, then redraws all the steps on this thread alone.
        for (int y = 0; y < m_picture.height(); ++y)
            std::memcpy(m_picture.scanLine(y), m_blankRow.constData(), size_t(m_blankRow.size()));
        QPainter painter(&m_picture);
        m_setUp(painter);
        for (size_t i = 0; i < m_steps.size(); ++i)
            m_draw(painter, i);
    }
    return std::move(m_picture);
}

QImage TCVBandPainter::Run(TCVBandPainter &painter, int threads)
{
    std::vector<std::thread> helpers;
    // The caller counts as one thread: with threads 4 and 3 bands, two helpers start.
    for (int i = 1; i < qMin(threads, painter.BandCount()); ++i)
        helpers.emplace_back([&painter] {
            // Text is drawn with fonts of this thread's own.
            TCVThreadFonts fonts;
            while (painter.PaintBand()) {
            }
        });
    QImage image;
    std::exception_ptr error;
    // Caught so the helpers are joined first: destroying a joinable std::thread calls
    // std::terminate.
    try {
        image = painter.Finish();
    } catch (...) {
        error = std::current_exception();
    }
    for (std::thread &t : helpers)
        t.join();
    if (error)
        std::rethrow_exception(error);
    return image;
}
