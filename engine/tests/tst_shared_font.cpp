#include "CVSharedFont.h"

#include <QFontMetrics>
#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Widths as the font's metrics give them, for texts that repeat among more
// new ones than the font keeps: placeholder, sample, topic text, again.
void ExpectWidthsOfTheMetrics(const TCVFont &value)
{
    const std::shared_ptr<const TCVSharedFont> font = TCVSharedFont::Get(value);
    const QFontMetrics metrics(value.ToQFont());
    QStringList texts;
    for (int i = 0; i < 12; ++i)
        texts << QStringLiteral("新建标题") << QStringLiteral("Ay") << QStringLiteral("主题 %1 W").arg(i * 7);
    texts << QStringLiteral("主题 0 W") << QString() << QStringLiteral("Ay") << QStringLiteral("新建标题");
    for (const QString &text : texts)
        EXPECT_EQ(font->Width(text), metrics.horizontalAdvance(text)) << text.toStdString();
}

} // namespace

TEST(SharedFont, WidthsAreTheMetricsWhetherRepeatedOrNewInEveryThread)
{
    TCVFont value;
    value.Name = QStringLiteral("Noto Sans CJK SC");
    value.Size = 14;
    ExpectWidthsOfTheMetrics(value);
    // A worker with fonts of its own, and one sharing the application's.
    std::thread([&] {
        TCVThreadFonts fonts;
        ExpectWidthsOfTheMetrics(value);
    }).join();
    std::thread([&] { ExpectWidthsOfTheMetrics(value); }).join();
}
