#include "CVBandPainter.h"

#include "CVSharedFont.h"

#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

std::vector<int> TCVBandPainter::BandRows(const std::vector<TStep> &steps, int height, int bands)
{
    std::vector<qint64> weight(size_t(height), 0);
    qint64 total = 0;
    for (const TStep &s : steps) {
        if (s.Bottom < 0 || s.Top >= height)
            continue;
        const int middle = int((qint64(qMax(s.Top, 0)) + qMin(s.Bottom, height - 1)) / 2);
        weight[size_t(middle)] += s.Weight;
        total += s.Weight;
    }
    std::vector<int> first{0};
    qint64 sum = 0;
    int row = 0;
    for (int b = 1; b < bands; ++b) {
        const qint64 target = total * b / bands;
        while (row < height && sum + weight[size_t(row)] <= target)
            sum += weight[size_t(row++)];
        // Each band keeps its least rows, and leaves the rest theirs.
        const int at = qBound(first.back() + kMinBandRows, row, height - (bands - b) * kMinBandRows);
        while (row < at)
            sum += weight[size_t(row++)];
        while (row > at)
            sum -= weight[size_t(--row)];
        first.push_back(at);
    }
    first.push_back(height);
    return first;
}

void TCVBandPainter::Paint(QImage &image, const std::vector<TStep> &steps, const TSetUp &setUp,
                           const TDraw &draw, int bands)
{
    const int height = image.height();
    bands = qMin(bands, height / kMinBandRows);
    if (bands <= 1) {
        QPainter painter(&image);
        setUp(painter);
        for (size_t i = 0; i < steps.size(); ++i)
            draw(painter, i);
        return;
    }

    const std::vector<int> first = BandRows(steps, height, bands);
    auto bandOf = [&](int row) {
        return int(std::upper_bound(first.begin(), first.end(), qBound(0, row, height - 1)) - first.begin()) - 1;
    };
    // Steps reaching into more than one band.
    std::vector<bool> shared(steps.size(), false);
    for (size_t i = 0; i < steps.size(); ++i)
        shared[i] = steps[i].Bottom >= 0 && steps[i].Top < height
            && bandOf(steps[i].Top) != bandOf(steps[i].Bottom);
    std::mutex sharedLock;
    // The background every band starts from (the image is one colour).
    const QByteArray blankRow(reinterpret_cast<const char *>(image.constScanLine(0)), image.bytesPerLine());
    const int width = image.width();
    const QImage::Format format = image.format();

    auto paintBand = [&](QImage &onto, int band) {
        const int top = first[size_t(band)], bottom = first[size_t(band) + 1] - 1;
        QPainter painter(&onto);
        setUp(painter);
        for (size_t i = 0; i < steps.size(); ++i) {
            const TStep &s = steps[i];
            if (s.Bottom < top || s.Top > bottom)
                continue;
            if (shared[i]) {
                std::lock_guard<std::mutex> lock(sharedLock);
                draw(painter, i);
            } else {
                draw(painter, i);
            }
        }
    };

    struct TBand
    {
        QImage Image;
        std::exception_ptr Error;
        bool Made = false;
        std::thread Thread;
    };
    std::vector<std::unique_ptr<TBand>> others;
    for (int band = 1; band < bands; ++band) {
        auto b = std::make_unique<TBand>();
        TBand *at = b.get();
        b->Thread = std::thread([&, at, band] {
            // Text is drawn with fonts of this thread's own.
            TCVThreadFonts fonts;
            try {
                at->Image = QImage(width, height, format);
                if (at->Image.isNull())
                    return;
                // Only the rows this band's steps can reach are ever looked
                // at; the rest of the image is left untouched.
                int reachTop = first[size_t(band)], reachBottom = first[size_t(band) + 1] - 1;
                const int bandTop = reachTop, bandBottom = reachBottom;
                for (const TStep &s : steps) {
                    if (s.Bottom < bandTop || s.Top > bandBottom)
                        continue;
                    reachTop = qMin(reachTop, s.Top);
                    reachBottom = qMax(reachBottom, s.Bottom);
                }
                reachTop = qMax(reachTop, 0);
                reachBottom = qMin(reachBottom, height - 1);
                for (int y = reachTop; y <= reachBottom; ++y)
                    std::memcpy(at->Image.scanLine(y), blankRow.constData(), size_t(blankRow.size()));
                at->Made = true;
                paintBand(at->Image, band);
            } catch (...) {
                at->Error = std::current_exception();
            }
        });
        others.push_back(std::move(b));
    }
    std::exception_ptr error;
    try {
        paintBand(image, 0);
    } catch (...) {
        error = std::current_exception();
    }
    bool allMade = true;
    for (auto &b : others) {
        b->Thread.join();
        if (!error && b->Error)
            error = b->Error;
        allMade = allMade && b->Made;
    }
    if (error)
        std::rethrow_exception(error);
    if (!allMade) {
        // A band's image could not be had: the whole picture in this thread.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), blankRow.constData(), size_t(blankRow.size()));
        QPainter painter(&image);
        setUp(painter);
        for (size_t i = 0; i < steps.size(); ++i)
            draw(painter, i);
        return;
    }
    for (int band = 1; band < bands; ++band) {
        const QImage &from = others[size_t(band) - 1]->Image;
        for (int y = first[size_t(band)]; y < first[size_t(band) + 1]; ++y)
            std::memcpy(image.scanLine(y), from.constScanLine(y), size_t(image.bytesPerLine()));
    }
}
