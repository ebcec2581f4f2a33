/*
 * Sets up what every reader target needs and runs one import. One offscreen QApplication is made
 * per process, with no keyboard modifiers and a fixed text measure, and one temporary folder holds
 * the inputs written as files. TFuzzHost owns a frame manager, opens a file with it and turns any
 * CVError into a false result with a kept message. Describe walks each sheet's topics twice: first
 * to give each topic a place, then to print lines that name topics and link targets by those
 * places, so two reads of one map can be compared. FuzzImport chains these steps and drops the
 * result.
 */
#include "FuzzHost.h"

#include "CVError.h"
#include "CVKeyState.h"
#include "CVPlainSheetHost.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

void FuzzInitApplication()
{
    // The static lambda runs only on the first call, so later targets and inputs reuse the same
    // application.
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "cvfuzz";
        static char *argv[] = {name, nullptr};
        auto *made = new QApplication(argc, argv);
        // No modifiers are ever reported, so a reader's behaviour cannot depend on the real
        // keyboard.
        CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
        // Each character measures 10 by 14 pixels, so "abc" gives 30x14 whatever fonts the machine
        // has.
        TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
            return QSize(10 * int(text.size()), 14);
        });
        return made;
    }();
    Q_UNUSED(app);
}

QString FuzzScratchDir()
{
    // Static, so the folder is made once and removed when the process exits; the XXXXXX part is
    // filled in by QTemporaryDir.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/cvfuzz-XXXXXX"));
    if (!dir.isValid())
        abort();
    return dir.path();
}

QString FuzzWriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = FuzzScratchDir() + QLatin1Char('/') + name;
    QFile file(path);
    // A failed open or a short write aborts, rather than handing a reader a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    return path;
}

QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

TFuzzHost::TFuzzHost(TORBFrameManager *manager) : m_manager(manager)
{
    // Runs before any Open, so the manager already has its sheet host when DoOpen asks for sheets.
    CVHostPlainSheets(m_manager.get());
}

bool TFuzzHost::Open(const QString &fileName)
{
    try {
        m_manager->DoOpen(fileName, nullptr);
        return true;
    } catch (const CVError &e) {
        // Only CVError is caught; any other exception escapes to the fuzzer as a finding.
        m_error = e.message();
        return false;
    }
}

namespace {

// Uses an explicit stack instead of recursion, so a very deep topic tree from fuzzed input cannot
// overflow the call stack.
template <typename Visit> void Walk(TORBGraphicFrame *frame, Visit visit)
{
    std::vector<std::pair<TORBGraphicNode *, int>> stack;
    // Roots are pushed last to first and children last to first, so pops give pre-order: root 0,
    // its subtree in order, then root 1.
    for (int i = frame->Count() - 1; i >= 0; --i)
        stack.push_back({frame->GetItem(i), 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        visit(node, depth);
        for (TORBGraphicNode *c = node->LastChild(); c; c = c->PreviousSibling())
            stack.push_back({c, depth + 1});
    }
}

} // namespace

QStringList TFuzzHost::Describe() const
{
    // Topics by their place in the map, so that two reads compare.
    QHash<const TORBGraphicNode *, QString> places;
    for (int s = 0; s < m_manager->Count(); ++s) {
        int n = 0;
        Walk(m_manager->GetItem(s), [&](TORBGraphicNode *node, int) {
            // Numbering restarts on each sheet; the third topic visited on sheet 1 gets "1.2".
            places.insert(node, QStringLiteral("%1.%2").arg(s).arg(n++));
        });
    }
    auto placeOf = [&](const TORBGraphicNode *node) {
        // "outside" is a topic that no sheet walk reached, and "none" is a null pointer.
        return node ? places.value(node, QStringLiteral("outside")) : QStringLiteral("none");
    };
    QStringList out;
    for (int s = 0; s < m_manager->Count(); ++s) {
        out << QStringLiteral("sheet ") + m_manager->GetItemText(s);
        Walk(m_manager->GetItem(s), [&](TORBGraphicNode *node, int depth) {
            QString link = node->Link();
            // For node links, the raw identifier is replaced by the target's place.
            if (node->LinkType() == nlNode)
                link = placeOf(TORBGraphicNode::FindByIdentifier(node->Link()));
            QString line = QStringLiteral("%1%2 [%3,%4] notes=%5 hint=%6 link=%7:%8")
                                   .arg(QString(depth, QLatin1Char(' ')), node->Text())
                                   .arg(node->Left())
                                   .arg(node->Top())
                                   .arg(node->Description(), node->Hint())
                                   .arg(int(node->LinkType()))
                                   .arg(link);
            if (TORBNodeLinkLineList *lines = node->NodeLinkLine()) {
                for (TORBNodeLinkLine *l : lines->Items())
                    line += QStringLiteral(" line->") + placeOf(l->DestNode());
            }
            out << line;
        });
    }
    return out;
}

void FuzzImport(TORBFrameManager *manager, const QString &fileName)
{
    TFuzzHost host(manager);
    const bool read = host.Open(fileName);
    // Describe also runs after a refused read, so whatever the reader built before its error gets
    // walked too.
    const QStringList described = host.Describe();
    // CV_FUZZ_VERBOSE: what each input made, to see that seeds reach the reader.
    static const bool verbose = !qEnvironmentVariableIsEmpty("CV_FUZZ_VERBOSE");
    if (verbose)
        fprintf(stderr, "  %s: %d sheets, %d lines %s\n", read ? "read" : "refused", host.Manager().Count(),
                int(described.size()), qPrintable(host.Error()));
}
