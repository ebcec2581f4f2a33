// Windows and frames of a parsed page, and pictures taken from it: frames
// show their srcdoc and nothing else, look-ups re-point one wrapper, kept
// wrappers turn into no window when the document they point into goes,
// pictures come from data: addresses and local files named absolutely only,
// never from the network, the working folder or through the clipboard.

#include "CVHtmlDocument.h"
#include "CVHtmlElement.h"
#include "CVWebElementCollection.h"
#include "CVWebFrame.h"
#include "CVWebFrameCollection.h"

#include "HtmlTestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Makes text fit inside a double-quoted attribute. Ampersands are escaped first and then double
// quotes, since the other order would turn each new &quot; into &amp;quot;. Single quotes are left
// as they are, which lets the nested markup use srcdoc='...' inside. Example: <a b="x&y"> becomes
// <a b=&quot;x&amp;y&quot;>.
QString Escaped(QString html)
{
    return html.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// Encodes a solid red picture of the given size as PNG bytes in memory. The tests put these bytes
// in data: addresses or files and recognise the picture again by its decoded size.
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
    // The first frame names a network address and also carries a srcdoc, which itself holds a
    // frame named deep. The second frame has only an id and a local path, with no srcdoc.
    doc.SetHtml(QStringLiteral("<p>page</p><iframe name=a src=\"http://127.0.0.1:9/never\" srcdoc=\"")
                + Escaped(QStringLiteral("<p id=inner>in</p><iframe name=deep srcdoc='<b>d</b>'></iframe>"))
                + QStringLiteral("\"></iframe><div><iframe id=b src=\"/etc/hostname\"></iframe></div>"));

    // A wrapper over the window of the page itself: it has no name and reports about:blank as its
    // address.
    TCVWebFrame page(TCVHtmlWindow::OfDocument(&doc));
    EXPECT_EQ(page.Document(), &doc);
    EXPECT_EQ(page.Name(), QString());
    EXPECT_EQ(page.Src(), QStringLiteral("about:blank"));
    EXPECT_TRUE(page.IsLoaded());
    EXPECT_EQ(page.ReadyState(), Doc_Completed);
    // ElementCount matches the document's own All list. The element look-up below finds b by its
    // id, the same node that All gives.
    EXPECT_EQ(page.ElementCount(), doc.All().Length());
    ASSERT_NE(page.ElementCollections(), nullptr);
    EXPECT_EQ(page.ElementCollections()->GetElementByName(QStringLiteral("b")), doc.All().NamedItem(QStringLiteral("b")));

    TCVWebFrameCollection *frames = page.Frames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Count(), 2); // not the one inside the first frame's document
    // Frames are numbered in document order, so index 0 is the frame named a.
    TCVWebFrame *a = frames->GetFrameByIndex(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), QStringLiteral("a"));
    // Src gives the attribute as written, even though that address is never fetched.
    EXPECT_EQ(a->Src(), QStringLiteral("http://127.0.0.1:9/never"));
    EXPECT_EQ(a->ReadyState(), Doc_Completed);
    ASSERT_NE(a->Document(), nullptr);
    // The frame's document is built from the unescaped srcdoc, so the inner paragraph is found
    // there and not in the page.
    EXPECT_EQ(a->Document()->All().NamedItem(QStringLiteral("inner"))->InnerText(), QStringLiteral("in"));
    EXPECT_EQ(a->Document(), frames->GetFrameInterfaceByName(QStringLiteral("a")).Document()); // parsed once
    ASSERT_NE(a->Frames(), nullptr);
    // Two levels down, deep's own srcdoc gives its body the text d.
    EXPECT_EQ(a->Frames()->GetFrameByName(QStringLiteral("deep"))->Document()->Body()->InnerText(),
              QStringLiteral("d"));

    // By id when no frame has the name; the same wrapper, re-pointed.
    TCVWebFrame *b = frames->GetFrameByName(QStringLiteral("b"));
    // Look-ups hand back one wrapper per collection and re-point it, so a now answers for frame b
    // too. A pointer kept from an earlier look-up must be read again before use.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->Src(), QStringLiteral("/etc/hostname"));
    ASSERT_NE(b->Document(), nullptr);
    // A frame without srcdoc gets an empty document: the local file named in its src is not read.
    EXPECT_TRUE(b->Document()->Body()->ChildNodes().empty());
    // Index 2 is past the two frames and -1 is before them, and an unknown or empty name finds
    // nothing. Each gives a null wrapper or window.
    EXPECT_EQ(frames->GetFrameByIndex(2), nullptr);
    EXPECT_EQ(frames->GetFrameByIndex(-1), nullptr);
    EXPECT_EQ(frames->GetFrameByName(QStringLiteral("none")), nullptr);
    EXPECT_TRUE(frames->GetFrameInterfaceByName(QString()).IsNull());

    // New HTML: the frame held is gone, the collection follows the page.
    doc.SetHtml(QStringLiteral("<iframe name=c></iframe>"));
    // The new HTML frees the old frame elements, so the kept wrapper holds no document and its
    // state turns to Doc_Invalidate.
    EXPECT_EQ(b->Document(), nullptr);
    EXPECT_EQ(b->ReadyState(), Doc_Invalidate);
    // The collection taken from the page before the change reads the new page: one frame, which
    // reports about:blank because it has no src.
    EXPECT_EQ(frames->Count(), 1);
    EXPECT_EQ(frames->GetFrameByIndex(0)->Src(), QStringLiteral("about:blank"));
}

TEST(HtmlFrames, NoWindowGivesNeutralAnswers)
{
    // A wrapper made without a window gives an empty or null answer to each query. IsLoaded still
    // says true while ReadyState says Doc_Invalidate.
    TCVWebFrame none;
    EXPECT_EQ(none.Document(), nullptr);
    EXPECT_EQ(none.Name(), QString());
    EXPECT_EQ(none.Src(), QString());
    EXPECT_EQ(none.ElementCount(), 0);
    EXPECT_EQ(none.ElementCollections(), nullptr);
    EXPECT_EQ(none.Frames(), nullptr);
    EXPECT_TRUE(none.IsLoaded());
    EXPECT_EQ(none.ReadyState(), Doc_Invalidate);

    // A collection made without a document counts nothing until SetFrameCollection binds one.
    TCVWebFrameCollection empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_TRUE(empty.GetFrameInterfaceByIndex(0).IsNull());
    EXPECT_EQ(empty.GetFrameByName(QStringLiteral("a")), nullptr);
    TCVHtmlDocument doc;
    // A frame set is refused by the input guard: the page reads as flat text.
    doc.SetHtml(QStringLiteral("<iframe></iframe><frameset><frame></frameset>"));
    // Bound after the guarded HTML is set: the flattened page holds no frame elements, so the
    // count is zero.
    empty.SetFrameCollection(&doc);
    EXPECT_EQ(empty.Count(), 0);
    // The bound collection follows later SetHtml calls on the same document without being bound
    // again.
    doc.SetHtml(QStringLiteral("<iframe></iframe>"));
    EXPECT_EQ(empty.Count(), 1);
    // The body is no frame element: it has no window or frame document, and it is not taken for an
    // element collection.
    EXPECT_TRUE(TCVHtmlWindow::OfFrame(doc.Body()).IsNull());
    EXPECT_EQ(doc.FrameDocument(doc.Body()), nullptr);
    EXPECT_FALSE(IsElementCollection(doc.Body()));
}

TEST(HtmlFrames, NestedSrcdocStopsAtTheNestingLimit)
{
    QString html = QStringLiteral("<p>bottom</p>");
    // Each pass wraps the markup so far in one more frame and escapes it once more. The quotes
    // written by the first pass read &quot; after the second pass and &amp;quot; after the third.
    // Three levels more than MaxFrameNesting are written, so the walk below ends at the limit and
    // not at the paragraph.
    for (int i = 0; i < TCVHtmlDocument::MaxFrameNesting + 3; ++i)
        html = QStringLiteral("<iframe srcdoc=\"") + Escaped(html) + QStringLiteral("\"></iframe>");
    TCVHtmlDocument doc;
    doc.SetHtml(html);
    TCVHtmlDocument *current = &doc;
    int depth = 0;
    // Goes down through the first frame of each document until a document has no frames; depth
    // counts the frame documents entered.
    for (;;) {
        TCVWebFrameCollection frames(current);
        if (frames.Count() == 0)
            break;
        current = frames.GetFrameInterfaceByIndex(0).Document();
        ASSERT_NE(current, nullptr);
        ++depth;
    }
    EXPECT_EQ(depth, TCVHtmlDocument::MaxFrameNesting); // the last one empty
    // A document's FrameNesting equals its depth below the page, with the page itself counting as
    // zero.
    EXPECT_EQ(current->FrameNesting(), depth);
}

TEST(HtmlFrames, NestedFramesTurnIntoNoWindowWhenTheirDocumentGoes)
{
    // A nested frame's document belongs to the frame above it: a new srcdoc
    // there, or new HTML for the page, frees it under the wrappers kept.
    const struct
    {
        const char *Name;
        // Given the page and the outer frame element, does something that frees the inner frame's
        // document.
        std::function<void(TCVHtmlDocument &, TCVHtmlNode *)> Free;
    } cases[] = {
        {"outer srcdoc changes",
         [](TCVHtmlDocument &doc, TCVHtmlNode *outer) {
             // A new srcdoc makes the outer frame build a new document. The assert shows that one
             // exists, so only the old document and what it held went away.
             outer->SetAttribute(QStringLiteral("srcdoc"), QStringLiteral("<p>new</p>"));
             ASSERT_NE(doc.FrameDocument(outer), nullptr);
         }},
        {"page gets new HTML",
         [](TCVHtmlDocument &doc, TCVHtmlNode *) { doc.SetHtml(QStringLiteral("<p>new</p>")); }},
    };
    // Each case starts from a fresh page, so what one case frees does not touch the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCVHtmlDocument doc;
        doc.SetHtml(QStringLiteral("<iframe name=outer srcdoc=\"")
                    + Escaped(QStringLiteral("<iframe name=inner srcdoc='<p>x</p>'></iframe>"))
                    + QStringLiteral("\"></iframe>"));
        TCVWebFrame page(TCVHtmlWindow::OfDocument(&doc));
        TCVWebFrame *outer = page.Frames()->GetFrameByIndex(0);
        ASSERT_NE(outer, nullptr);
        // The outer iframe element is kept so that the srcdoc case can change it.
        TCVHtmlNode *outerElement = outer->Frame().FrameElement();
        TCVWebFrameCollection *innerFrames = outer->Frames();
        TCVWebFrame *inner = innerFrames->GetFrameByIndex(0);
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->Name(), QStringLiteral("inner"));
        // These are taken before the free: a window copy held by value, a window over the outer
        // frame's document, and the inner element collection. The collection must hold elements
        // now for the later zero to mean anything.
        const TCVHtmlWindow innerWindow = inner->Frame();
        const TCVHtmlWindow outerDocumentWindow = TCVHtmlWindow::OfDocument(outer->Document());
        TCVWebElementCollection *innerElements = inner->ElementCollections();
        ASSERT_NE(innerElements, nullptr);
        ASSERT_GT(innerElements->ElementCount(), 0);

        c.Free(doc, outerElement);

        // Every kept handle now gives the neutral answers of one made without a window, whether it
        // is a window value, the frame wrapper or a collection.
        EXPECT_TRUE(innerWindow.IsNull());
        EXPECT_EQ(innerWindow.Name(), QString());
        EXPECT_EQ(innerWindow.Src(), QString());
        EXPECT_EQ(innerWindow.Document(), nullptr);
        EXPECT_TRUE(outerDocumentWindow.IsNull());
        EXPECT_EQ(inner->Document(), nullptr);
        EXPECT_EQ(inner->Name(), QString());
        EXPECT_EQ(inner->ReadyState(), Doc_Invalidate);
        EXPECT_EQ(inner->ElementCount(), 0);
        EXPECT_EQ(inner->ElementCollections(), nullptr);
        EXPECT_EQ(inner->Frames(), nullptr);
        EXPECT_EQ(innerFrames->Count(), 0);
        EXPECT_EQ(innerFrames->FrameCollection(), nullptr);
        EXPECT_TRUE(innerFrames->GetFrameInterfaceByIndex(0).IsNull());
        EXPECT_EQ(innerElements->ElementCount(), 0);
        EXPECT_EQ(innerElements->GetElementByIndex(0), nullptr);
    }
}

TEST(HtmlFrames, AFrameDocumentMadeAgainIsReadAfresh)
{
    // Each new srcdoc frees the frame's document and makes another, often at
    // the same address and with the same change counters: the kept
    // collection must still read the new one's frames.
    TCVHtmlDocument doc;
    // The outer srcdoc holds a frame named first; each pass below replaces it with a frame of
    // another name.
    doc.SetHtml(QStringLiteral("<iframe srcdoc=\"<iframe name=first></iframe>\"></iframe>"));
    TCVWebFrame page(TCVHtmlWindow::OfDocument(&doc));
    TCVWebFrame *outer = page.Frames()->GetFrameByIndex(0);
    ASSERT_NE(outer, nullptr);
    TCVHtmlNode *outerElement = outer->Frame().FrameElement();
    // This collection pointer is kept across the srcdoc changes.
    TCVWebFrameCollection *inner = outer->Frames();
    ASSERT_EQ(inner->GetFrameByIndex(0)->Name(), QStringLiteral("first"));
    for (const QString &name : {QStringLiteral("second"), QStringLiteral("third")}) {
        outerElement->SetAttribute(QStringLiteral("srcdoc"), QStringLiteral("<iframe name=%1></iframe>").arg(name));
        // The outer wrapper hands back the same collection each time, and that collection must
        // count and name the frame of the newest document.
        ASSERT_EQ(outer->Frames(), inner);
        ASSERT_EQ(inner->Count(), 1);
        EXPECT_EQ(inner->GetFrameByIndex(0)->Name(), name);
    }
}

TEST(HtmlPictures, TakenFromDataAddressesAndLocalFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Written in its own block so the file is closed, with its bytes on disk, before any
        // picture is read.
        out.write(Png(QSize(5, 2)));
    }
    // A 1x1 PNG made to claim a huge size. In a PNG, the eight-byte signature and the IHDR chunk's
    // length and type fill the first 16 bytes, so the eight bytes from there are the width and
    // height.
    QByteArray bomb = Png(QSize(1, 1));
    bomb.replace(16, 8, QByteArray::fromHex("0000ea600000ea60")); // 60000 x 60000
    // Base64 of a 3x4 picture, used for the b64 image and for the image input.
    const QString base64 = QString::fromLatin1(Png(QSize(3, 4)).toBase64());
    TCVHtmlDocument doc;
    // Placeholders: %1 is the base64 picture, %2 a percent-encoded 2x2 picture, %3 the file as a
    // file URL, %4 the plain path and %5 the oversized picture. %4.none names a file that does not
    // exist.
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
    // The expected size of the picture that each alt text selects.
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
        // With an empty name and id, the picture is chosen by its alt text.
        const std::unique_ptr<QImage> picture
            = GetRegCodePic(&doc, QString(), QString(), QString::fromLatin1(c.Alt));
        EXPECT_EQ(picture ? picture->size() : QSize(), c.Size);
    }
    // By name, by the given element (an image input too), by position.
    EXPECT_EQ(GetRegCodePic(&doc, QStringLiteral("b64"), QString(), QString())->size(), QSize(3, 4));
    // The image input, passed as the element itself.
    TCVHtmlNode *input = doc.All().Tags(QStringLiteral("input")).Item(0);
    EXPECT_EQ(GetRegCodePic(&doc, input)->size(), QSize(3, 4));
    const TCVHtmlCollection all = doc.All();
    // The first image's position in the document-wide All list. It is found rather than written
    // down, so it follows whatever All holds before the image. The int overload takes that
    // position.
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

TEST(HtmlPictures, RelativeFileAddressesGiveNoPictureFromTheWorkingFolder)
{
    // Pictures lie where each relative name would find them from the working
    // folder; only names that say where they are give a picture.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same picture lies at work/a.png and at x/a.png, so each relative name below would find a
    // picture if it were resolved from the working folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x")));
    for (const QString &name : {QStringLiteral("work/a.png"), QStringLiteral("x/a.png")}) {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Png(QSize(5, 2)));
    }
    const QString absolute = dir.filePath(QStringLiteral("work/a.png"));
    // Puts the working folder back when the test leaves, including when an ASSERT returns early.
    struct TRestoreCurrent
    {
        QString Path = QDir::currentPath();
        ~TRestoreCurrent() { QDir::setCurrent(Path); }
    } restore;
    // From here, a.png and ../x/a.png both name existing files.
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("work"))));
    const struct
    {
        QString Src;
        QSize Size; // invalid: no picture
    } cases[] = {
        {QStringLiteral("file:a.png"), QSize()},
        {QStringLiteral("file:./a.png"), QSize()},
        {QStringLiteral("file:../x/a.png"), QSize()},
        {QStringLiteral("a.png"), QSize()},
        {QStringLiteral("../x/a.png"), QSize()},
        {QUrl::fromLocalFile(absolute).toString(), QSize(5, 2)}, // file:///...
        {QStringLiteral("file:") + absolute, QSize(5, 2)},
        {QStringLiteral("file://localhost") + absolute, QSize(5, 2)},
        {absolute, QSize(5, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Src.toStdString());
        // A fresh document for each case, with the image built through the DOM so that src holds
        // the name exactly as written.
        TCVHtmlDocument doc;
        TCVHtmlNode *img = doc.CreateElement(QStringLiteral("img"));
        img->SetAttribute(QStringLiteral("src"), c.Src);
        ASSERT_TRUE(doc.Body()->AppendChild(img));
        const std::unique_ptr<QImage> picture = GetRegCodePic(&doc, img);
        EXPECT_EQ(picture ? picture->size() : QSize(), c.Size);
    }
}

TEST(HtmlPictures, TheClipboardIsLeftAlone)
{
    // QGuiApplication keeps references to argc and argv, so both must live as long as app. The
    // clipboard needs this application object to exist.
    int argc = 1;
    char name[] = "CVHtmlTests";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // Known text, to check that it is unchanged after the picture is read.
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    TCVHtmlDocument doc;
    doc.SetHtml(QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                    .arg(QString::fromLatin1(Png(QSize(1, 1)).toBase64())));
    // The picture is read from its data: address while the clipboard keeps the text put there.
    EXPECT_NE(GetRegCodePic(&doc, doc.Images().Item(0)), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
}

} // namespace
