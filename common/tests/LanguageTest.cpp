// The interface speaks Chinese whatever the system's locale: Qt's own texts
// that users meet, the formats of dates and sizes, and the file dialogs'
// columns, filled and read as a user sees them.

#include "CVInterfaceLanguage.h"
#include "CVPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Only the main CJK Unified Ideographs block, U+4E00 to U+9FFF, counts. Chinese punctuation and
// full-width forms do not.
bool HasChinese(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// A word of Latin letters, other than the names a test put there itself.
bool HasEnglishWord(QString text, const QStringList &names)
{
    // The allowed names are removed first, so "data.bin" or "KB" in a cell is not flagged. What is
    // left fails on any run of two or more ASCII letters, while single letters pass.
    for (const QString &name : names)
        text.remove(name);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return text.contains(word);
}

} // namespace

// QCoreApplication::translate returns the source text unchanged when no catalogue holds it. A
// Chinese result therefore proves a translation is installed for that context and source.
TEST(InterfaceLanguage, QtTextsUsersMeetAreChinese)
{
    struct Case
    {
        const char *context;
        const char *source;
        // The disambiguation must match the catalogue's exactly, or the lookup misses and the
        // English source comes back.
        const char *disambiguation;
    };
    const Case cases[] = {
        // Buttons of message boxes and dialogs.
        {"QPlatformTheme", "OK", nullptr},
        {"QPlatformTheme", "Cancel", nullptr},
        {"QPlatformTheme", "&Yes", nullptr},
        {"QPlatformTheme", "&No", nullptr},
        {"QPlatformTheme", "Save", nullptr},
        {"QPlatformTheme", "Close without Saving", nullptr},
        {"QPlatformTheme", "Don't Save", nullptr},
        // The file dialogs: labels, columns, the folder type Qt's catalogue lacks.
        {"QFileDialog", "Look in:", nullptr},
        {"QFileDialog", "File &name:", nullptr},
        {"QFileDialog", "Files of type:", nullptr},
        {"QFileDialog", "&Save", nullptr},
        {"QFileDialog", "&Open", nullptr},
        {"QFileDialog", "&New Folder", nullptr},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?", nullptr},
        {"QFileSystemModel", "Name", nullptr},
        {"QFileSystemModel", "Size", nullptr},
        {"QFileSystemModel", "Type", "All other platforms"},
        {"QFileSystemModel", "Date Modified", nullptr},
        {"QAbstractFileIconProvider", "Folder", "All other platforms"},
        {"QAbstractFileIconProvider", "Drive", nullptr},
        // Text fields' menus.
        {"QLineEdit", "&Copy", nullptr},
        {"QWidgetTextControl", "Select All", nullptr},
        {"QToolBar", "Customize...", nullptr},
    };
    for (const Case &c : cases) {
        const QString text = QCoreApplication::translate(c.context, c.source, c.disambiguation);
        EXPECT_TRUE(HasChinese(text)) << c.context << " / " << c.source << " -> " << text.toStdString();
    }
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size"), QStringLiteral("大小"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("文件夹"));
    // Our catalogue fills gaps only: a text it does not hold stays Qt's.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    // An unknown context falls back to the source text itself.
    EXPECT_EQ(QCoreApplication::translate("NoSuchContext", "Plain"), QStringLiteral("Plain"));
}

TEST(InterfaceLanguage, DatesNumbersAndSizesAreChineseWhateverTheSystemLocale)
{
    // The default locale is expected to be Chinese for China, whatever the system is set to.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    // DateTime writes the year, month and day without zero padding, and the time in 24-hour form
    // with padded fields, as 2027/1/5 07:00:09 shows.
    EXPECT_EQ(CVInterfaceLanguage::DateTime(QDateTime(QDate(2026, 12, 12), QTime(23, 6, 32))),
              QStringLiteral("2026/12/12 23:06:32"));
    EXPECT_EQ(CVInterfaceLanguage::DateTime(QDateTime(QDate(2027, 1, 5), QTime(7, 0, 9))),
              QStringLiteral("2027/1/5 07:00:09"));
    // Sizes under 1024 bytes are shown in 字节 with a thousands separator. Larger sizes divide by
    // 1024 per unit: 40000 / 1024 = 39.06 gives 39.1 KB, and 1572864 bytes gives 1.5 MB. 200 KB
    // has no decimal, while 1.0 KB and 5.0 GB do.
    const struct
    {
        qint64 bytes;
        const char *text;
    } sizes[] = {
        {0, "0 字节"},
        {1023, "1,023 字节"},
        {1024, "1.0 KB"},
        {40000, "39.1 KB"},
        {200 * 1024, "200 KB"},
        {3 * 1024 * 1024 / 2, "1.5 MB"},
        {5LL * 1024 * 1024 * 1024, "5.0 GB"},
    };
    for (const auto &size : sizes)
        EXPECT_EQ(CVInterfaceLanguage::FileSize(size.bytes), QString::fromUtf8(size.text)) << size.bytes;
}

TEST(FileDialog, EveryTextAndColumnIsChineseAndWideEnough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    QDir(dir).mkdir(QStringLiteral("sub"));
    // Names the test made, the program's name and units: not English.
    const QStringList names = {dir, QStringLiteral("sub"), QStringLiteral("plan.cv"), QStringLiteral("data.bin"),
                               QStringLiteral("Corvanta"), QStringLiteral("KB"), QStringLiteral("*.cv")};
    {
        QFile file(dir + QStringLiteral("/plan.cv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<doc/>");
        QFile data(dir + QStringLiteral("/data.bin"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        // 40000 bytes lets the dialog's size column be compared with FileSize's 39.1 KB.
        data.write(QByteArray(40000, 'x'));
    }

    // ToQtFilter turns the pipe-separated description and pattern pairs into Qt filters. Selecting
    // "全部 (*)" shows all three entries, since the *.cv filter would hide data.bin.
    QFileDialog dialog(nullptr, QStringLiteral("保存"), dir, CVPrompt::ToQtFilter(QStringLiteral("*.cv|*.cv|全部|*")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.selectNameFilter(QStringLiteral("全部 (*)"));
    QSignalSpy loaded(&dialog, &QFileDialog::directoryEntered);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    QAbstractItemModel *model = details->model();
    // The file model fills rows in the background, so waiting up to five seconds for all three
    // avoids reading an empty view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 3; }, 5000));
    QTest::qWait(100); // the file types arrive from the file model's own thread

    QMap<QString, QStringList> rows;
    // Columns 1 to 3 are size, type and date modified, so each name maps to those three cells in
    // that order.
    for (int row = 0; row < 3; ++row) {
        const QString name = model->index(row, 0, details->rootIndex()).data().toString();
        for (int column = 1; column < 4; ++column)
            rows[name] << model->index(row, column, details->rootIndex()).data().toString();
    }
    EXPECT_EQ(rows.value(QStringLiteral("sub")).value(1), QStringLiteral("文件夹"));
    EXPECT_EQ(rows.value(QStringLiteral("sub")).value(0), QString()) << "a folder has no size";
    EXPECT_EQ(rows.value(QStringLiteral("data.bin")).value(0), QStringLiteral("39.1 KB"));
    EXPECT_EQ(rows.value(QStringLiteral("plan.cv")).value(0), QStringLiteral("6 字节"));
    // The dialog's date column has no seconds, unlike CVInterfaceLanguage::DateTime.
    static const QRegularExpression chineseDate(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}$"));
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        EXPECT_TRUE(chineseDate.match(row.value().value(2)).hasMatch()) << row.value().value(2).toStdString();
        for (const QString &cell : row.value())
            EXPECT_FALSE(HasEnglishWord(cell, names)) << row.key().toStdString() << ": " << cell.toStdString();
    }

    // The size, type and date columns hold their widest entry.
    QHeaderView *header = details->header();
    // A column narrower than its size hint would cut off its widest Chinese entry.
    for (int column = 1; column < 4; ++column)
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView *>(details)->sizeHintForColumn(column)) << "column " << column;
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(HasChinese(model->headerData(column, Qt::Horizontal).toString())) << column;

    // Everything else the dialog says: labels, buttons, the filter list.
    QStringList texts;
    for (auto *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    // Tool tips are checked too, since users see them on hover.
    for (auto *button : dialog.findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    for (auto *box : dialog.findChildren<QComboBox *>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    for (const QString &text : texts)
        EXPECT_FALSE(HasEnglishWord(text, names)) << text.toStdString();
    // A filter whose description equals its pattern appears as a bare "*.cv" and not "*.cv
    // (*.cv)". "*.cv" is in names, so it is not taken for English.
    EXPECT_TRUE(texts.contains(QStringLiteral("*.cv"))) << "a filter described by its pattern shows it once";
    dialog.reject();
}
