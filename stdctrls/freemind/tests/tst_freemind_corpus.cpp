// Real maps saved by FreeMind 0.9 and 1.0, a Chinese fork and Freeplane
// 1.12, read where they lie (the corpus and the maps waiting to join it):
// one topic per node of the file's tree.

#include "CVError.h"
#include "CVFreemindFrameManager.h"
#include "CorpusTestSupport.h"
#include "ImportTestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString CorpusFile(const QString &name)
{
    return CorpusDir() + QStringLiteral("/freemind/") + name;
}

// Node elements counted in the raw bytes: in these files every one of them
// belongs to the tree.
int NodeElements(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    int count = 0;
    for (qsizetype at = data.indexOf("<node"); at >= 0; at = data.indexOf("<node", at + 5)) {
        const char next = at + 5 < data.size() ? data[at + 5] : '\0';
        if (next == ' ' || next == '>' || next == '/' || next == '\n' || next == '\t' || next == '\r')
            ++count;
    }
    return count;
}

} // namespace

TEST(FreemindCorpus, EveryRealMapImportsOneTopicPerNode)
{
    CV_REQUIRE_CORPUS();
    const QStringList files = CorpusFiles(QStringLiteral("freemind"), {QStringLiteral("*.mm")});
    ASSERT_GE(files.size(), 8);
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        try {
            host.Manager().Open();
        } catch (const CVError &e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.message().toStdString();
            continue;
        }
        ASSERT_EQ(host.Manager().Count(), 1) << name.toStdString();
        EXPECT_EQ(host.Sheet(0)->Count(), 1) << name.toStdString();
        EXPECT_EQ(CountTopics(host.Sheet(0)), NodeElements(file)) << name.toStdString();
    }
}

TEST(FreemindCorpus, ContentOfTheRealMaps)
{
    CV_REQUIRE_CORPUS();
    {
        // Chinese text as character references.
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = CorpusFile(QStringLiteral("fm090-huangdineijing-zh.mm"));
        host.Manager().Open();
        EXPECT_EQ(host.Central()->Text(), QStringLiteral("黄帝内经"));
    }
    {
        // Freeplane's "top_or_left" keeps a topic on the right.
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = CorpusFile(QStringLiteral("fp1121-userguide.mm"));
        host.Manager().Open();
        TORBGraphicNode *n = FindTopic(host.Sheet(0), QStringLiteral("Latest features"));
        ASSERT_NE(n, nullptr);
        EXPECT_FALSE(n->IsLeft());
        // Its rich contents are rich titles and details shown under a title:
        // the titles read, and every details text becomes notes (111 nodes
        // hold details, 34 of them pictures only, which give no text).
        int withNotes = 0, collapsed = 0, blank = 0;
        std::vector<TORBGraphicNode *> stack{host.Central()};
        while (!stack.empty()) {
            TORBGraphicNode *t = stack.back();
            stack.pop_back();
            withNotes += !t->Description().isEmpty();
            collapsed += !t->Expanded();
            blank += t->Text().trimmed().isEmpty();
            for (TORBGraphicNode *c = t->FirstChild(); c; c = c->NextSibling())
                stack.push_back(c);
        }
        EXPECT_EQ(withNotes, 77);
        EXPECT_EQ(blank, 58) << "only the nodes whose file holds no text (pictures)";
        EXPECT_GT(collapsed, 100);
    }
    {
        // A rich title on the central topic, and notes beside it.
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = CorpusFile(QStringLiteral("fm100-testmap-small.mm"));
        host.Manager().Open();
        EXPECT_EQ(host.Central()->Text(), QStringLiteral("Testmap\r\nfor automated Tests"));
        TORBGraphicNode *n = FindTopic(host.Sheet(0), QStringLiteral("Notetest"));
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->Description().startsWith(QStringLiteral("This linebreak:")));
    }
    {
        // Raw GBK bytes in a file without a declaration: every node, the
        // bytes replaced.
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = CorpusFile(QStringLiteral("fm090-sed-gbk-bytes.mm"));
        host.Manager().Open();
        EXPECT_EQ(host.Central()->Text(), QStringLiteral("sed"));
        EXPECT_EQ(CountTopics(host.Sheet(0)), 211);
    }
}
