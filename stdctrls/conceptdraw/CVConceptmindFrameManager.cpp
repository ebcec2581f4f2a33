#include "CVConceptmindFrameManager.h"

#include "CVArchiveXml.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportBuilder.h"
#include "CVImportLimits.h"
#include "CVImportTreeBuilder.h"
#include "CVOutlineTree.h"
#include "CVValueConvert.h"
#include "CVXmlTree.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <exception>
#include <vector>

namespace {

const bool registered = CVRegisterFrameManagerClass(
        oftConceptMind,
        TCVFrameManagerClasses::Of<TCVConceptmindFrameManager>("TCVConceptmindFrameManager"));

using TElement = TCVXmlTree::TElement;

constexpr int kMainHeight = 65;
constexpr int kFontSize = 12;
constexpr int kGap = 12;

// One project's tasks: their elements and numbers, in document order.
struct TTasks
{
    std::vector<TElement> Elements;
    std::vector<QString> Numbers;
    TCVOutlineTree Outline;
    std::exception_ptr FirstFailure; // reading the number of Outline.FirstBroken()
};

// A search for children of one topic through the rest of the task list.
struct TScan
{
    const int *Next;
    const int *End;
    int Start; // the first task the search looks at
    int Parent; // the builder's record of the parent topic
    int Depth;
};

} // namespace

TCVConceptmindFrameManager::TCVConceptmindFrameManager()
{
    Q_UNUSED(registered);
}

int TCVConceptmindFrameManager::PreferedWidthOf(const QString &Text)
{
    // A decimal width would otherwise end the import of a file that is
    // valid; its integer part is the width meant.
    if (CVIsDecimalWithPoint(Text))
        return CVIntegerPart(Text);
    return CVStrToInt(QStringView(Text));
}

void TCVConceptmindFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    TCVXmlTree xml;
    if (!CVReadArchiveXml(FileName, QStringLiteral("CDDocument.xml"), xml))
        return;
    const TElement root = xml.Root();
    if (!xml.IsNamed(root, "Document"))
        return;
    const TElement projects = xml.Child(root, "Projects");
    // Every project is a sheet: too many refuse the file before the first.
    TCVImportCounter::CheckSheets(xml, projects);
    TORBGraphicFrame *frame = Frame;
    TCVImportCounter counter;
    for (TElement project = xml.FirstChild(projects); project != TCVXmlTree::kNone;
         project = xml.NextSibling(project)) {
        QString caption = xml.Text(xml.Child(project, "Project"));
        if (caption.isEmpty())
            caption = xml.Text(xml.Child(project, "Name"));
        if (caption.isEmpty())
            caption = DefaultCaption();
        frame = InitFrame(caption, frame);
        ReadProject(xml, project, frame, counter);
    }
}

void TCVConceptmindFrameManager::ReadProject(const TCVXmlTree &Xml, qint32 Project,
                                             TORBGraphicFrame *Frame, TCVImportCounter &Counter)
{
    // The central topic: the main task, sized and placed as stored.
    TORBMainNode *main = TCVImportBuilder::NewMainNode(Frame, Xml.Text(Xml.Child(Project, "Name")));
    const TElement mainTask = Xml.Child(Project, "MTask");
    main->SetHint(Xml.Text(Xml.Child(mainTask, "OutlineNumber")));
    const TElement branchPos = Xml.Child(mainTask, "BranchPos");
    const int width = CVClampImportSize(PreferedWidthOf(Xml.Attribute(branchPos, "PreferedWidth")));
    const TElement position = Xml.Child(branchPos, "Position");
    const int left = CVClampImportCoordinate(CVIntegerPart(Xml.Attribute(position, "x")));
    const int top = CVClampImportCoordinate(CVIntegerPart(Xml.Attribute(position, "y")));
    main->SetBounds(left, top, width, kMainHeight);

    TCVFont font = main->Font();
    font.Name = DefaultFontName();
    font.Size = kFontSize;
    main->SetFont(font);
    const TElement style = Xml.Path(Xml.Root(), {"StylePresets", "StylePreset", "MainTopicStyle", "Style"});
    if (style != TCVXmlTree::kNone) {
        try {
            // A style without a name or a size keeps the default's.
            const QString name = Xml.Text(Xml.Child(style, "FontName"));
            if (!name.isEmpty())
                font.Name = name;
            main->SetFont(font);
            const int size = CVIntegerPart(Xml.Text(Xml.Child(style, "FontSize")));
            if (size > 0)
                font.Size = size;
            main->SetFont(font);
        } catch (const std::exception &) {
            // The style is a nicety; the topic keeps what it has.
        }
    }

    // The tasks' numbers are read once, in order; a number that cannot be
    // read fails the import where the list search would first reach it.
    TTasks tasks;
    for (TElement c = Xml.FirstChild(Project); c != TCVXmlTree::kNone; c = Xml.NextSibling(c)) {
        if (!Xml.IsNamed(c, "Task"))
            continue;
        tasks.Elements.push_back(c);
        try {
            tasks.Numbers.push_back(Xml.Text(Xml.Child(c, "OutlineNumber")));
            tasks.Outline.AddTask(tasks.Numbers.back());
        } catch (const std::exception &) {
            tasks.Numbers.push_back(QString());
            if (!tasks.FirstFailure)
                tasks.FirstFailure = std::current_exception();
            tasks.Outline.AddBrokenTask();
        }
    }
    tasks.Outline.Build();
    const int broken = tasks.Outline.FirstBroken();

    TCVImportRules rules;
    rules.ParentFont = true;
    rules.Gap = kGap;
    const TCVOutlineTree::TSpan first = tasks.Outline.RootChildren();
    TCVImportTreeBuilder builder(Frame, main, rules);
    std::vector<TScan> scans;
    scans.push_back({first.Begin, first.End, 0, 0, 0});
    // Nothing arrives folded; Finish sets apart branches that overlap.
    try {
        while (!scans.empty()) {
            TScan &scan = scans.back();
            if (scan.Next == scan.End) {
                // The search goes on to the end of the list.
                if (broken >= scan.Start)
                    std::rethrow_exception(tasks.FirstFailure);
                scans.pop_back();
                continue;
            }
            const int task = *scan.Next++;
            if (broken >= scan.Start && broken < task)
                std::rethrow_exception(tasks.FirstFailure);
            const int parent = scan.Parent;
            const int depth = scan.Depth + 1;
            TCVImportCounter::CheckDepth(depth);
            Counter.Add();

            const TElement element = tasks.Elements[size_t(task)];
            TCVImportTopic topic;
            topic.Text = Xml.Text(Xml.Child(element, "Name"));
            topic.IsLeft = false;
            topic.Hint = tasks.Numbers[size_t(task)];
            topic.Description = tasks.Numbers[size_t(task)];
            topic.Link = Xml.Text(Xml.Child(element, "Hyperlinks"));
            topic.LinkType = nlURL;
            const int node = builder.Add(parent, topic);

            const TCVOutlineTree::TSpan children = tasks.Outline.ChildrenOf(task);
            scans.push_back({children.Begin, children.End, task + 1, node, depth});
        }
    } catch (...) {
        builder.FinishAfterFailure(); // what was made stands where it belongs
        throw;
    }
    builder.Finish();
}
