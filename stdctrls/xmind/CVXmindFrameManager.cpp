#include "CVXmindFrameManager.h"

#include "CVArchiveXml.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportBuilder.h"
#include "CVImportLimits.h"
#include "CVImportTreeBuilder.h"
#include "CVXmlTopicWalk.h"
#include "CVXmlTree.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "UnZipToStreamByName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>
#include <vector>

namespace {

const bool registered = CVRegisterFrameManagerClass(
        oftXMind, TCVFrameManagerClasses::Of<TCVXmindFrameManager>("TCVXmindFrameManager"));

using TElement = TCVXmlTree::TElement;

} // namespace

TCVXmindFrameManager::TCVXmindFrameManager()
{
    Q_UNUSED(registered);
}

void TCVXmindFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    if (OpenJson(FileName, Frame))
        return;
    TCVXmlTree xml;
    if (!CVReadArchiveXml(FileName, QStringLiteral("content.xml"), xml))
        return;
    const TElement root = xml.Root();
    if (!xml.IsNamed(root, "xmap-content"))
        return;
    // Every child of the root is a sheet: too many refuse the file first.
    TCVImportCounter::CheckSheets(xml, root);
    TORBGraphicFrame *frame = Frame;
    TCVImportCounter counter;
    for (TElement sheet = xml.FirstChild(root); sheet != TCVXmlTree::kNone;
         sheet = xml.NextSibling(sheet)) {
        frame = InitFrame(xml.Text(xml.Child(sheet, "title")), frame);
        ReadSheet(xml, sheet, frame, counter);
    }
}

void TCVXmindFrameManager::ReadSheet(const TCVXmlTree &Xml, qint32 Sheet, TORBGraphicFrame *Frame,
                                     TCVImportCounter &Counter)
{
    const TElement root = Xml.Child(Sheet, "topic");
    TCVImportTopic central;
    central.Text = Xml.Text(Xml.Child(root, "title"));
    central.Hint = Xml.Text(Xml.Path(root, {"labels", "label"}));
    central.Description = Xml.Text(Xml.Path(root, {"notes", "plain"}));
    BuildSheet(Frame, central, Counter, [&](const TAddTopic &add) {
        // Every group ("topics"), whatever its type, gives children of the
        // same topic.
        CVWalkXmlTopics(Xml, Xml.FirstChild(Xml.Child(root, "children")), 0, "topics", "topic",
                        "children", [&](TElement c, int parent, int depth) {
            const TElement title = Xml.Child(c, "title");
            TCVImportTopic topic;
            topic.Text = title == TCVXmlTree::kNone ? DefaultTitle() : Xml.Text(title);
            topic.Hint = Xml.Text(Xml.Path(c, {"labels", "label"}));
            topic.Description = Xml.Text(Xml.Path(c, {"notes", "plain"}));
            topic.Expand = Xml.Attribute(c, "branch") == QLatin1String("folded")
                                 ? QStringLiteral("false")
                                 : QStringLiteral("true");
            return add(parent, depth, topic);
        });
    });
}

namespace {

// The topic fields of a newer workbook's JSON form.
TCVImportTopic JsonTopic(const QJsonObject &t, const QString &defaultTitle)
{
    TCVImportTopic topic;
    const QJsonValue title = t.value(QLatin1String("title"));
    topic.Text = title.isString() ? title.toString() : defaultTitle;
    topic.Hint = t.value(QLatin1String("labels")).toArray().at(0).toString();
    topic.Description = t.value(QLatin1String("notes")).toObject().value(QLatin1String("plain"))
                                .toObject().value(QLatin1String("content")).toString();
    topic.Expand = t.value(QLatin1String("branch")).toString() == QLatin1String("folded")
                           ? QStringLiteral("false")
                           : QStringLiteral("true");
    return topic;
}

// The children of a topic in the order the file gives them: every group
// ("attached", "detached", ...), whatever its kind.
QJsonArray JsonChildren(const QJsonObject &t)
{
    QJsonArray all;
    const QJsonObject groups = t.value(QLatin1String("children")).toObject();
    for (auto group = groups.begin(); group != groups.end(); ++group)
        for (const QJsonValue &child : group.value().toArray())
            if (child.isObject())
                all.append(child);
    return all;
}

} // namespace

bool TCVXmindFrameManager::OpenJson(const QString &FileName, TORBGraphicFrame *Frame)
{
    // Newer workbooks keep the map in "content.json" (an array of sheets) and
    // leave in "content.xml" only a page asking for a newer program.
    QByteArray data;
    try {
        if (!UnZipToStreamByName(FileName, data, QStringLiteral("content.json")).ok())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    data.clear();
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false; // what content.xml holds is read instead
    const QJsonArray sheets = document.array();
    // The sheets with a root topic are the ones made; too many refuse the
    // file before the first.
    bool any = false;
    qint64 made = 0;
    for (const QJsonValue &sheet : sheets) {
        const QJsonValue root = sheet.toObject().value(QLatin1String("rootTopic"));
        any = any || root.isObject();
        made += root.isObject() && !root.toObject().isEmpty() ? 1 : 0;
    }
    if (!any)
        return false;
    TCVImportCounter::CheckSheets(made);

    TORBGraphicFrame *frame = Frame;
    TCVImportCounter counter;
    for (const QJsonValue &value : sheets) {
        const QJsonObject sheet = value.toObject();
        const QJsonObject root = sheet.value(QLatin1String("rootTopic")).toObject();
        if (root.isEmpty())
            continue;
        frame = InitFrame(sheet.value(QLatin1String("title")).toString(), frame);
        TCVImportTopic central = JsonTopic(root, QString());
        BuildSheet(frame, central, counter, [&](const TAddTopic &add) {
            // Depth first in file order without recursion: one array of
            // children a level, with the place reached in it.
            struct TLevel
            {
                QJsonArray children;
                int next;
                int parent;
            };
            std::vector<TLevel> levels{{JsonChildren(root), 0, 0}};
            while (!levels.empty()) {
                TLevel &level = levels.back();
                if (level.next >= level.children.size()) {
                    levels.pop_back();
                    continue;
                }
                const QJsonObject t = level.children.at(level.next++).toObject();
                const int depth = int(levels.size()) - 1;
                const int index = add(level.parent, depth, JsonTopic(t, DefaultTitle()));
                QJsonArray children = JsonChildren(t);
                if (!children.isEmpty())
                    levels.push_back({std::move(children), 0, index});
            }
        });
    }
    return true;
}

void TCVXmindFrameManager::BuildSheet(TORBGraphicFrame *Frame, const TCVImportTopic &Central,
                                      TCVImportCounter &Counter,
                                      const std::function<void(const TAddTopic &)> &Walk)
{
    TORBMainNode *main = TCVImportBuilder::NewMainNode(Frame, Central.Text);
    // The size is 100 x 65 whatever the hint and notes; the layout only
    // widens it for a text that needs more.
    main->SetHint(Central.Hint);
    main->SetDescription(TCVImportBuilder::NotesText(Central.Description));

    TCVImportRules rules;
    rules.Gap = 10;
    TCVImportTreeBuilder builder(Frame, main, rules, m_deferShifts);
    try {
        // Depth first in document order: a topic's place depends on its
        // previous sibling's finished subtree. Parents are the builder's
        // records (0 is the central one); every topic goes right.
        Walk([&](int parent, int depth, TCVImportTopic topic) {
            TCVImportCounter::CheckDepth(depth + 1);
            Counter.Add();
            topic.IsLeft = false;
            const int index = builder.Add(parent, topic);
            TORBGraphicNode *node = builder.Topic(index);
            GrowScrollRanges(Frame, node->Left() + node->Width(),
                             builder.CurrentTop(index) + node->Height());
            return index;
        });
    } catch (...) {
        // What was made stands where it belongs.
        builder.FinishAfterFailure();
        throw;
    }
    builder.Finish();
    // Finish may have moved branches down: the sheet still reaches past
    // every topic (the manager's own ranges keep their steps).
    int bottom = 0, right = 0;
    for (int i = 0; i < builder.Count(); ++i) {
        TORBGraphicNode *node = builder.Topic(i);
        right = qMax(right, node->Left() + node->Width());
        bottom = qMax(bottom, node->Top() + node->Height());
    }
    if (Frame->HorzRange() < right + kScrollStep)
        Frame->SetHorzRange(right + kScrollStep);
    if (Frame->VertRange() < bottom + kScrollStep)
        Frame->SetVertRange(bottom + kScrollStep);
}

void TCVXmindFrameManager::GrowScrollRanges(TORBGraphicFrame *Frame, int Right, int Bottom)
{
    // At most one kScrollStep per topic and direction. That alone can fall
    // short of a far-out topic (a long title), and the sheet may already be
    // larger, so the range is only ever raised and always ends past the topic.
    if (FHScrollRange < Right) {
        FHScrollRange += kScrollStep;
        const int needed = qMax(FHScrollRange, Right + kScrollStep);
        if (Frame->HorzRange() < needed)
            Frame->SetHorzRange(needed);
    }
    if (FVScrollRange < Bottom) {
        FVScrollRange += kScrollStep;
        const int needed = qMax(FVScrollRange, Bottom + kScrollStep);
        if (Frame->VertRange() < needed)
            Frame->SetVertRange(needed);
    }
}
