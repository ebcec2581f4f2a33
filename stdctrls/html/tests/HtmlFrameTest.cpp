// Windows and frames of a parsed page, and pictures taken from it: frames
// show their srcdoc and nothing else, look-ups re-point one wrapper,
// pictures come from data: addresses and local files only, never from the
// network or through the clipboard.

#include "CVHtmlDocument.h"
#include "CVHtmlElement.h"
#include "CVWebElementCollection.h"
#include "CVWebFrame.h"
#include "CVWebFrameCollection.h"

#include "HtmlTestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString Escaped(QString html)
{
    return html.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QByteArray Png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

TEST(HtmlFrames, FramesShowTheirSrcdocOnly)
{
    // Frames that name a web address and a local file: neither is loaded.
    TCVHtmlDocument doc;
    doc.SetHtml(QStringLiteral("<p>page</p><iframe name=a src=\"http://127.0.0.1:9/never\" srcdoc=\"")
                + Escaped(QStringLiteral("<p id=inner>in</p><iframe name=deep srcdoc='<b>d</b>'></iframe>"))
                + QStringLiteral("\"></iframe><div><iframe id=b src=\"/etc/hostname\"></iframe></div>"));

    TCVWebFrame page(TCVHtmlWindow::OfDocument(&doc));
    EXPECT_EQ(page.Document(), &doc);
    EXPECT_EQ(page.Name(), QString());
    EXPECT_EQ(page.Src(), QStringLiteral("about:blank"));
    EXPECT_TRUE(page.IsLoaded());
    EXPECT_EQ(page.ReadyState(), Doc_Completed);
    EXPECT_EQ(page.ElementCount(), doc.All().Length());
    ASSERT_NE(page.ElementCollections(), nullptr);
    EXPECT_EQ(page.ElementCollections()->GetElementByName(QStringLiteral("b")), doc.All().NamedItem(QStringLiteral("b")));

    TCVWebFrameCollection *frames = page.Frames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Count(), 2); // not the one inside the first frame's document
    TCVWebFrame *a = frames->GetFrameByIndex(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), QStringLiteral("a"));
    EXPECT_EQ(a->Src(), QStringLiteral("http://127.0.0.1:9/never"));
    EXPECT_EQ(a->ReadyState(), Doc_Completed);
    ASSERT_NE(a->Document(), nullptr);
    EXPECT_EQ(a->Document()->All().NamedItem(QStringLiteral("inner"))->InnerText(), QStringLiteral("in"));
    EXPECT_EQ(a->Document(), frames->GetFrameInterfaceByName(QStringLiteral("a")).Document()); // parsed once
    ASSERT_NE(a->Frames(), nullptr);
    EXPECT_EQ(a->Frames()->GetFrameByName(QStringLiteral("deep"))->Document()->Body()->InnerText(),
              QStringLiteral("d"));

    // By id when no frame has the name; the same wrapper, re-pointed.
    TCVWebFrame *b = frames->GetFrameByName(QStringLiteral("b"));
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->Src(), QStringLiteral("/etc/hostname"));
    ASSERT_NE(b->Document(), nullptr);
    EXPECT_TRUE(b->Document()->Body()->ChildNodes().empty());
    EXPECT_EQ(frames->GetFrameByIndex(2), nullptr);
    EXPECT_EQ(frames->GetFrameByIndex(-1), nullptr);
    EXPECT_EQ(frames->GetFrameByName(QStringLiteral("none")), nullptr);
    EXPECT_TRUE(frames->GetFrameInterfaceByName(QString()).IsNull());

    // New HTML: the frame held is gone, the collection follows the page.
    doc.SetHtml(QStringLiteral("<iframe name=c></iframe>"));
    EXPECT_EQ(b->Document(), nullptr);
    EXPECT_EQ(b->ReadyState(), Doc_Invalidate);
    EXPECT_EQ(frames->Count(), 1);
    EXPECT_EQ(frames->GetFrameByIndex(0)->Src(), QStringLiteral("about:blank"));
}

TEST(HtmlFrames, NoWindowGivesNeutralAnswers)
{
    TCVWebFrame none;
    EXPECT_EQ(none.Document(), nullptr);
    EXPECT_EQ(none.Name(), QString());
    EXPECT_EQ(none.Src(), QString());
    EXPECT_EQ(none.ElementCount(), 0);
    EXPECT_EQ(none.ElementCollections(), nullptr);
    EXPECT_EQ(none.Frames(), nullptr);
    EXPECT_TRUE(none.IsLoaded());
    EXPECT_EQ(none.ReadyState(), Doc_Invalidate);

    TCVWebFrameCollection empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_TRUE(empty.GetFrameInterfaceByIndex(0).IsNull());
    EXPECT_EQ(empty.GetFrameByName(QStringLiteral("a")), nullptr);
    TCVHtmlDocument doc;
    // A frame set is refused by the input guard: the page reads as flat text.
    doc.SetHtml(QStringLiteral("<iframe></iframe><frameset><frame></frameset>"));
    empty.SetFrameCollection(&doc);
    EXPECT_EQ(empty.Count(), 0);
    doc.SetHtml(QStringLiteral("<iframe></iframe>"));
    EXPECT_EQ(empty.Count(), 1);
    EXPECT_TRUE(TCVHtmlWindow::OfFrame(doc.Body()).IsNull());
    EXPECT_EQ(doc.FrameDocument(doc.Body()), nullptr);
    EXPECT_FALSE(IsElementCollection(doc.Body()));
}

TEST(HtmlFrames, NestedSrcdocStopsAtTheNestingLimit)
{
    QString html = QStringLiteral("<p>bottom</p>");
    for (int i = 0; i < TCVHtmlDocument::MaxFrameNesting + 3; ++i)
        html = QStringLiteral("<iframe srcdoc=\"") + Escaped(html) + QStringLiteral("\"></iframe>");
    TCVHtmlDocument doc;
    doc.SetHtml(html);
    TCVHtmlDocument *current = &doc;
    int depth = 0;
    for (;;) {
        TCVWebFrameCollection frames(current);
        if (frames.Count() == 0)
            break;
        current = frames.GetFrameInterfaceByIndex(0).Document();
        ASSERT_NE(current, nullptr);
        ++depth;
    }
    EXPECT_EQ(depth, TCVHtmlDocument::MaxFrameNesting); // the last one empty
    EXPECT_EQ(current->FrameNesting(), depth);
}

TEST(HtmlPictures, TakenFromDataAddressesAndLocalFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Png(QSize(5, 2)));
    }
    QByteArray bomb = Png(QSize(1, 1));
    bomb.replace(16, 8, QByteArray::fromHex("0000ea600000ea60")); // 60000 x 60000
    const QString base64 = QString::fromLatin1(Png(QSize(3, 4)).toBase64());
    TCVHtmlDocument doc;
    doc.SetHtml(QStringLiteral("<p id=text>t</p>"
                               "<img name=b64 alt=b64 src=\"data:image/png;base64,%1\">"
                               "<img alt=percent src=\"data:image/png,%2\">"
                               "<img alt=url src=\"%3\"><img alt=path src=\"%4\">"
                               "<input type=image alt=input src=\"data:image/png;base64,%1\">"
                               "<img alt=remote src=\"http://127.0.0.1:9/pic.png\">"
                               "<img alt=host src=\"file://example.com/pic.png\">"
                               "<img alt=relative src=\"pic.png\"><img alt=device src=\"/dev/zero\">"
                               "<img alt=missing src=\"%4.none\"><img alt=junk src=\"data:image/png;base64,AAAA\">"
                               "<img alt=bomb src=\"data:image/png;base64,%5\"><img alt=empty>")
                    .arg(base64, QString::fromLatin1(Png(QSize(2, 2)).toPercentEncoding()),
                         QUrl::fromLocalFile(file).toString(), file, QString::fromLatin1(bomb.toBase64())));
    const struct
    {
        const char *Alt;
        QSize Size; // invalid: no picture
    } cases[] = {
        {"b64", QSize(3, 4)},   {"percent", QSize(2, 2)}, {"url", QSize(5, 2)},  {"path", QSize(5, 2)},
        {"remote", QSize()},    {"host", QSize()},        {"relative", QSize()}, {"device", QSize()},
        {"missing", QSize()},   {"junk", QSize()},        {"bomb", QSize()},     {"empty", QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Alt);
        const std::unique_ptr<QImage> picture
            = GetRegCodePic(&doc, QString(), QString(), QString::fromLatin1(c.Alt));
        EXPECT_EQ(picture ? picture->size() : QSize(), c.Size);
    }
    // By name, by the given element (an image input too), by position.
    EXPECT_EQ(GetRegCodePic(&doc, QStringLiteral("b64"), QString(), QString())->size(), QSize(3, 4));
    TCVHtmlNode *input = doc.All().Tags(QStringLiteral("input")).Item(0);
    EXPECT_EQ(GetRegCodePic(&doc, input)->size(), QSize(3, 4));
    const TCVHtmlCollection all = doc.All();
    const int imageAt = int(std::find(all.Elements().begin(), all.Elements().end(), doc.Images().Item(0))
                            - all.Elements().begin());
    EXPECT_EQ(GetRegCodePic(&doc, imageAt)->size(), QSize(3, 4));
    // Not control elements, nothing found, no document: nothing.
    EXPECT_EQ(GetRegCodePic(&doc, doc.All().NamedItem(QStringLiteral("text"))), nullptr);
    EXPECT_EQ(GetRegCodePic(&doc, 9999), nullptr);
    EXPECT_EQ(GetRegCodePic(&doc, QStringLiteral("none"), QString(), QString()), nullptr);
    EXPECT_EQ(GetRegCodePic(nullptr, 0), nullptr);
    TCVHtmlDocument other;
    EXPECT_EQ(GetRegCodePic(&other, input), nullptr); // an element of another document
}

TEST(HtmlPictures, TheClipboardIsLeftAlone)
{
    int argc = 1;
    char name[] = "CVHtmlTests";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    TCVHtmlDocument doc;
    doc.SetHtml(QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                    .arg(QString::fromLatin1(Png(QSize(1, 1)).toBase64())));
    EXPECT_NE(GetRegCodePic(&doc, doc.Images().Item(0)), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
}

} // namespace
