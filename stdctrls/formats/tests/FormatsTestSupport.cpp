/*
 * Supplies the test helpers declared in the header and the test program's entry point. TestHost
 * owns a frame manager that hands sheets to readers, while MakeMain and MakeTopic place topics at
 * fixed positions. DescribeSheet and Normalised turn a loaded sheet or a saved file into text that
 * stays the same across reads, so two loads or two saves of one map compare equal. main sets up
 * the fixed text measure and the key state before any test runs.
 */
#include "FormatsTestSupport.h"

#include "CVKeyState.h"
#include "CVPlainSheetHost.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

TestHost::TestHost(TORBFrameManager *manager)
    : m_manager(manager ? manager : new TORBFrameManager)
{
    CVHostPlainSheets(m_manager.get(), &Requested);
}

TORBGraphicFrame *TestHost::NewSheet(const QString &caption)
{
    return CVAddPlainSheet(m_manager.get(), caption);
}

TORBMainNode *MakeMain(TORBGraphicFrame *frame, const QString &text, int left, int top)
{
    auto *n = new TORBMainNode;
    n->SetFrame(frame);
    frame->AddNode(n);
    n->SetText(text);
    // The box keeps the node's current width and height, so only its position moves.
    n->SetBounds(left, top, n->Width(), n->Height());
    return n;
}

TORBChildNode *MakeTopic(TORBGraphicNode *parent, const QString &text, int left, int top)
{
    auto *n = new TORBChildNode;
    n->SetText(text);
    n->SetBounds(left, top, n->Width(), n->Height());
    parent->AddChild(n);
    return n;
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile f(fileName);
    // An unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // A failed open fails the current test and returns from this helper only, without writing
    // anything.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList DescribeSheet(TORBGraphicFrame *frame)
{
    QStringList out;
    // Walks each central topic depth first, parents before children. Each line is indented one
    // space per level of depth.
    std::function<void(TORBGraphicNode *, int)> walk = [&](TORBGraphicNode *n, int depth) {
        const auto *c = dynamic_cast<TORBChildNode *>(n);
        const auto *m = dynamic_cast<TORBMainNode *>(n);
        QString line = QString(depth, QLatin1Char(' '))
                     + QStringLiteral("%1 [%2,%3 %4x%5] main=%6 shape=%7 exp=%8 vis=%9 left=%10")
                               .arg(n->Text())
                               .arg(n->Left()).arg(n->Top()).arg(n->Width()).arg(n->Height())
                               .arg(m != nullptr).arg(m ? int(m->Shape()) : -1)
                               .arg(n->Expanded()).arg(n->Visible()).arg(n->IsLeft());
        line += QStringLiteral(" font=%1/%2/%3%4%5%6 pen=%7/%8/%9 bk=%10 line=%11")
                        .arg(n->Font().Name).arg(n->Font().Size).arg(n->Font().Color)
                        .arg(n->Font().Bold).arg(n->Font().Italic).arg(n->Font().Underline)
                        .arg(n->Pen().Color).arg(n->Pen().Width).arg(int(n->Pen().Style))
                        .arg(n->Brush().Color).arg(n->NodeLine() ? int(n->NodeLine()->LineType()) : -1);
        // A topic link (nlNode) is shown as "->" plus the target's text, so identifiers that
        // differ between reads still compare equal. An unresolved identifier is shown as "?" plus
        // the raw value.
        line += QStringLiteral(" notes=%1 hint=%2 link=%3:%4").arg(n->Description(), n->Hint())
                        .arg(int(n->LinkType()))
                        .arg(n->LinkType() == nlNode
                                     ? (TORBGraphicNode::FindByIdentifier(n->Link())
                                                ? QStringLiteral("->") + TORBGraphicNode::FindByIdentifier(n->Link())->Text()
                                                : QStringLiteral("?") + n->Link())
                                     : n->Link());
        // Icons are listed for child topics only, since main topics have no image list here.
        if (c) {
            QStringList icons;
            for (int i : c->Images())
                icons << QString::number(i);
            line += QStringLiteral(" icons=") + icons.join(QLatin1Char(','));
        }
        if (TORBNodeLinkLineList *lines = n->NodeLinkLine())
            for (TORBNodeLinkLine *l : lines->Items())
                line += QStringLiteral(" line->%1 (%2,%3)(%4,%5) c=%6 w=%7 s=%8 a=%9")
                                .arg(l->DestNode() ? l->DestNode()->Text() : QStringLiteral("none"))
                                .arg(l->GetPoint(1).x()).arg(l->GetPoint(1).y())
                                .arg(l->GetPoint(2).x()).arg(l->GetPoint(2).y())
                                .arg(l->Pen().Color).arg(l->Pen().Width).arg(int(l->Pen().Style))
                                .arg(int(l->AroowsType()));
        out << line;
        for (TORBGraphicNode *ch = n->FirstChild(); ch; ch = ch->NextSibling())
            walk(ch, depth + 1);
    };
    for (int i = 0; i < frame->Count(); ++i)
        walk(frame->GetItem(i), 0);
    return out;
}

QByteArray Normalised(QByteArray xml)
{
    QString s = QString::fromUtf8(xml);
    // Embedded preview images are removed, but only where the CDATA holds no ']'.
    s.replace(QRegularExpression(QStringLiteral("<image><!\\[CDATA\\[[^\\]]*\\]\\]></image>")),
              QStringLiteral("<image/>"));
    // Identifiers are renumbered by every read: number them by first use.
    QHash<QString, int> seen;
    auto number = [&](const QString &id) {
        // "0" is left unnumbered, so it reads the same in both files.
        if (id == QLatin1String("0"))
            return id;
        auto it = seen.find(id);
        if (it == seen.end())
            it = seen.insert(id, int(seen.size()) + 1);
        return QStringLiteral("#%1").arg(*it);
    };
    // A link is renumbered only when a <linktype>2 follows it. The lookahead leaves that text
    // unconsumed, so it is copied as usual.
    const QRegularExpression ids(QStringLiteral("<id>(\\d+)</id>|item id=\"(\\d+)\"|<link>(\\d+)</link>(?=<linktype>2)"));
    QString out;
    qsizetype at = 0;
    for (auto it = ids.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(at, m.capturedStart() - at);
        // Only one group of the alternation matches, so each match adds exactly one rewritten
        // piece. For example, ids 57, 12, 57 become #1, #2, #1.
        for (int g = 1; g <= 3; ++g)
            if (m.capturedStart(g) >= 0)
                out += s.mid(m.capturedStart(), m.capturedStart(g) - m.capturedStart())
                     + number(m.captured(g))
                     + s.mid(m.capturedEnd(g), m.capturedEnd() - m.capturedEnd(g));
        at = m.capturedEnd();
    }
    out += s.mid(at);
    return out.toUtf8();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every key state query reports no modifiers, so test results do not depend on the keyboard.
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
    TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
        // The text measure makes "Topic" 50 by 14 pixels. It is installed before any test creates
        // a topic.
        return QSize(kCharWidth * int(text.size()), kTextHeight);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
