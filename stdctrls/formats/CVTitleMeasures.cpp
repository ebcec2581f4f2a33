#include "CVTitleMeasures.h"

#include "CVFontTable.h"
#include "CVMapRecords.h"
#include "CVValueConvert.h"

#include <QFontMetrics>
#include <QThread>

#include <algorithm>
#include <thread>

namespace {

// The font value of a topic record, as the builder reads it.
TCVFont RecordFont(const TCVMapRecords &rec, const TCVTopicRecord &r)
{
    auto bytes = [&](TCVTopicField f) { return rec.Bytes(rec.Field(r, f), TCVMapRecords::FieldName(f)); };
    TCVFont font;
    font.Color = IntToTColor(CVStrToInt(bytes(tfFontColor)));
    font.Size = CVStrToInt(bytes(tfFontSize));
    font.Name = QString::fromUtf8(bytes(tfFontName));
    font.Italic = CVStrToBool(bytes(tfFontItalic));
    font.Bold = CVStrToBool(bytes(tfFontBold));
    font.Underline = CVStrToBool(bytes(tfFontUnderline));
    font.StrikeOut = CVStrToBool(bytes(tfFontStrikeOut));
    return font;
}

} // namespace

std::unique_ptr<TCVTitleMeasures> TCVTitleMeasures::Measure(const TCVMapRecords &records)
{
    const std::vector<TCVTopicRecord> &topics = records.Topics();
    // Small maps are measured as they are built.
    constexpr size_t kWorthThreads = 2000;
    const int workers = qBound(1, QThread::idealThreadCount() - 1, 4);
    if (topics.size() < kWorthThreads || workers < 2)
        return nullptr;
    auto made = std::make_unique<TCVTitleMeasures>();
    std::vector<TMeasured> &measured = made->m_measured;
    measured.assign(topics.size(), TMeasured());
    // Each thread measures with fonts of its own (Qt keeps font engines per
    // thread); the figures are those the topic's shared metrics give.
    made->m_fonts.assign(size_t(workers), {});
    auto measure = [&](int worker) {
        std::vector<TCVFont> &fonts = made->m_fonts[size_t(worker)];
        std::vector<QFontMetrics> metrics; // a map has a handful of fonts
        std::vector<TCVLineBox> lineBoxes;
        for (size_t i = size_t(worker); i < topics.size(); i += size_t(workers)) {
            TMeasured &m = measured[i];
            try {
                const TCVTopicRecord &r = topics[i];
                const TCVFont font = RecordFont(records, r);
                size_t f = size_t(std::find(fonts.begin(), fonts.end(), font) - fonts.begin());
                if (f == fonts.size()) {
                    if (f >= 0x7fff)
                        continue; // a map of countless fonts: measured as built
                    fonts.push_back(font);
                    metrics.emplace_back(font.ToQFont());
                    lineBoxes.push_back(CV_LineBox(font.ToQFont()));
                }
                m.Text = records.Text(records.Field(r, tfText), TCVMapRecords::FieldName(tfText));
                m.Extent = CV_TitleExtent(metrics[f], lineBoxes[f], m.Text);
                m.Worker = qint16(worker);
                m.Font = qint16(f);
            } catch (...) {
                m = TMeasured(); // read and reported as usual when the topic is made
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(measure, w);
    measure(0);
    for (std::thread &t : threads)
        t.join();
    return made;
}


bool TCVTitleMeasures::Take(size_t index, const TCVFont &font, QString &text, QSize &extent)
{
    if (index >= m_measured.size())
        return false;
    TMeasured &m = m_measured[index];
    const bool usable = m.Font >= 0 && m_fonts[size_t(m.Worker)][size_t(m.Font)] == font;
    if (usable) {
        text = std::move(m.Text);
        extent = m.Extent;
    }
    m = TMeasured();
    return usable;
}
