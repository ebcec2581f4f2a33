#pragma once
// The titles of a map's topics, read and measured ahead of making the
// topics. Shaping the texts is the larger part of making a topic: for a
// large map it is spread over worker threads, and the program can do it
// while the window is still being built (TCVParsedMapCache::MeasureKept).

#include "CVGraphicStyle.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class TCVMapRecords;

class TCVTitleMeasures
{
public:
    // None for a small map: its titles are measured as its topics are made.
    // Needs a QGuiApplication.
    static std::unique_ptr<TCVTitleMeasures> Measure(const TCVMapRecords &records);

    // Topic index's title and its extent when it was measured in font,
    // handed over once; false when the topic is to be read as usual.
    bool Take(size_t index, const TCVFont &font, QString &text, QSize &extent);

private:
    // Font < 0 when reading or measuring failed.
    struct TMeasured
    {
        QString Text;
        QSize Extent;
        qint16 Worker = 0;
        qint16 Font = -1;
    };
    std::vector<TMeasured> m_measured;
    // The fonts each worker measured in.
    std::vector<std::vector<TCVFont>> m_fonts;
};
