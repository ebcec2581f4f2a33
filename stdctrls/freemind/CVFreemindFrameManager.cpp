#include "CVFreemindFrameManager.h"

#include "CVError.h"
#include "CVFrameManagerRegistry.h"
#include "CVFreemindRecords.h"
#include "CVFreemindValidator.h"
#include "CVHtmlParser.h"
#include "CVImportBuilder.h"
#include "CVImportTreeBuilder.h"
#include "ORBMainNode.h"

namespace {

[[maybe_unused]] const bool registered = CVRegisterFrameManagerClass(
        oftFreeMind,
        TCVFrameManagerClasses::Of<TCVFreemindFrameManager>("TCVFreemindFrameManager"));

// Frees the parser when the import ends, whichever way.
struct TParserScope
{
    std::unique_ptr<TCVHtmlParser> &Parser;
    explicit TParserScope(std::unique_ptr<TCVHtmlParser> &parser) : Parser(parser)
    {
        Parser = std::make_unique<TCVHtmlParser>();
    }
    ~TParserScope() { Parser.reset(); }
};

} // namespace

QString TCVFreemindFrameManager::SheetCaption()
{
    return QStringLiteral("画布1");
}

TCVFreemindFrameManager::TCVFreemindFrameManager() = default;

TCVFreemindFrameManager::~TCVFreemindFrameManager() = default;

QString TCVFreemindFrameManager::HintOf(const QString &notes)
{
    qsizetype n = qMin<qsizetype>(kHintLength, notes.size());
    if (n < notes.size() && n > 0 && notes.at(n - 1).isHighSurrogate())
        --n;
    return notes.left(n);
}

void TCVFreemindFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    // The check before an import has usually read the file already.
    std::unique_ptr<TCVFreemindRecords> kept = TakeValidatedFreemindRecords(FileName);
    if (!kept) {
        kept = std::make_unique<TCVFreemindRecords>();
        kept->ReadFile(FileName);
    }
    const TCVFreemindRecords &records = *kept;
    if (!records.IsMap())
        return;

    // Notes and rich titles become plain text before anything is made, so
    // that markup the parser refuses leaves no half-made sheet either.
    std::vector<QString> plain;
    plain.reserve(records.Markup().size());
    {
        TParserScope scope(FHtmlParser);
        for (const QByteArray &html : records.Markup()) {
            FHtmlParser->SetHTML(QString::fromUtf8(html));
            plain.push_back(FHtmlParser->BodyText());
        }
    }
    // A rich title stands in for TEXT; its paragraphs stay lines of the title.
    const auto titleOf = [&plain](const TCVFreemindNode &record) {
        return record.Title >= 0 ? plain[size_t(record.Title)].trimmed() : record.Text;
    };
    const auto setNotes = [&plain](TORBGraphicNode *topic, const TCVFreemindNode &record) {
        if (record.Note < 0)
            return;
        const QString &notes = plain[size_t(record.Note)];
        topic->SetDescription(notes);
        topic->SetHint(HintOf(notes));
    };

    const std::vector<TCVFreemindNode> &nodes = records.Nodes();
    TORBGraphicFrame *frame = InitFrame(SheetCaption(), Frame);
    TORBMainNode *main =
            TCVImportBuilder::NewMainNode(frame, nodes.empty() ? QString() : titleOf(nodes.front()));
    if (!nodes.empty())
        setNotes(main, nodes.front());

    // Document order puts every node after its parent: one pass builds the
    // tree in the order a depth-first walk of the file would.
    TCVImportRules rules;
    rules.HeightSample = QStringLiteral("A");
    rules.Gap = 10;
    TCVImportTreeBuilder builder(frame, main, rules, DeferShifts);
    std::vector<int> built(nodes.size(), 0);
    try {
        for (size_t i = 1; i < nodes.size(); ++i) {
            const TCVFreemindNode &record = nodes[i];
            const int parent = built[size_t(record.Parent)];
            // A side is a first-level branch's: below it every topic stays
            // on its branch's side, whatever POSITION it carries (FreeMind
            // itself reads it on the root's children only).
            const bool left = record.HasPosition && record.Depth == 1
                                      ? record.PositionLeft
                                      : builder.Topic(parent)->IsLeft();
            TCVImportTopic topic;
            topic.Text = titleOf(record);
            topic.IsLeft = left;
            if (record.Note >= 0) {
                topic.Description = plain[size_t(record.Note)];
                topic.Hint = HintOf(topic.Description);
            }
            topic.Expand = record.Folded ? QStringLiteral("false") : QStringLiteral("true");
            built[i] = builder.Add(parent, topic);
        }
    } catch (...) {
        builder.FinishAfterFailure(); // the topics made so far stay, in their places
        throw;
    }
    builder.Finish();
}
