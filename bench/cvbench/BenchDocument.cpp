/*
 * Holds one frame manager in a unique pointer: NewMap replaces it with an empty own-format
 * manager, and Open replaces it with the registered manager class for a kind once that kind's
 * validator accepts the path. NewSheet, Save and Manager use the held manager, so NewMap or Open
 * must run first. Counts sums, over the held manager's sheets, the topics, the top-level items and
 * the link-line entries.
 */
#include "BenchDocument.h"

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVPlainSheetHost.h"
#include "ORBFrameManager.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLineList.h"

TBenchDocument::TBenchDocument() = default;

TBenchDocument::~TBenchDocument() = default;

TORBGraphicFrame *TBenchDocument::NewSheet(const QString &caption)
{
    return CVAddPlainSheet(m_manager.get(), caption);
}

TORBFrameManager &TBenchDocument::NewMap()
{
    auto *map = new TORBFrameManager;
    m_manager.reset(map);
    return *map;
}

void TBenchDocument::Open(const QString &path, TCVOpenFileType kind)
{
    const TCVFrameManagerClasses cls = CVFrameManagerClassOf(kind);
    // A null class set means no manager class is registered for the kind, so Open fails before it
    // touches the current manager.
    if (cls.IsNull())
        throw TBenchNotBuilt{CVOpenFileTypeName(kind)};
    const TCVFileValidator validate = CVValidatorOf(kind);
    // A kind with no validator is refused just like a failed check.
    if (!validate || !validate(path))
        throw CVError(QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(path));
    // The previous manager is only destroyed here, after validation has passed, so a refused file
    // leaves the old document in place.
    m_manager.reset(cls.Create());
    if (auto *reader = dynamic_cast<TORBFrameManager *>(m_manager.get())) {
        CVHostPlainSheets(reader);
    }
    // FileName is set first because Open and Save take their path from it.
    m_manager->FileName = path;
    m_manager->Open();
}

void TBenchDocument::Save(const QString &path)
{
    m_manager->FileName = path;
    m_manager->Save();
}

TBenchCounts TBenchDocument::Counts() const
{
    TBenchCounts c;
    // A document never opened or created gives all zeros.
    if (!m_manager)
        return c;
    c.Sheets = m_manager->Count();
    for (int i = 0; i < c.Sheets; ++i) {
        TORBGraphicFrame *frame = m_manager->GetItem(i);
        c.Topics += frame->NodeTotal();
        c.Central += frame->Count();
        for (TORBGraphicNode *node : frame->AllNodes())
            if (node->NodeLinkLine())
                c.LinkLines += node->NodeLinkLine()->ItemCount();
    }
    return c;
}
