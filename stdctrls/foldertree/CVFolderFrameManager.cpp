#include "CVFolderFrameManager.h"

#include "CVFrameManagerRegistry.h"
#include "CVImportBuilder.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

[[maybe_unused]] const bool registered = CVRegisterFrameManagerClass(
        oftFolder, TCVFrameManagerClasses::Of<TCVFolderFrameManager>("TCVFolderFrameManager"));

// The central topic's place: the folder import centres it on 2800 x 2000.
constexpr int kPlaceWidth = 2800;
constexpr int kPlaceHeight = 2000;

// Whole units and tenths of Size in Unit, the tenths rounded half to even.
QString InUnits(qint64 size, qint64 unit, const char *name)
{
    qint64 whole = size / unit;
    const qint64 scaled = (size % unit) * 10; // < 10 * unit, no overflow for these units
    qint64 tenths = scaled / unit;
    const qint64 rest = scaled % unit;
    if (2 * rest > unit || (2 * rest == unit && tenths % 2 == 1))
        ++tenths;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return QStringLiteral("%1.%2 %3").arg(whole).arg(tenths).arg(QLatin1String(name));
}

QString WithSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

TCVFolderFrameManager::TCVFolderFrameManager() = default;

TCVFolderFrameManager::~TCVFolderFrameManager() = default;

QString TCVFolderFrameManager::FileSizeText(qint64 Size)
{
    if (Size <= 1024)
        return QStringLiteral("%1 Bytes").arg(Size);
    if (Size <= 1048576)
        return InUnits(Size, 1024, "KB");
    return InUnits(Size, 1048576, "MB");
}

QString TCVFolderFrameManager::FolderCaption(const QString &Path)
{
    return Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

void TCVFolderFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    TORBMainNode *main = nullptr;
    try {
        const QString caption = FolderCaption(FileName);
        TORBGraphicFrame *frame = InitFrame(caption, Frame);
        main = TCVImportBuilder::NewMainNode(frame, caption);
        main->SetBounds((kPlaceWidth - main->Width()) / 2, (kPlaceHeight - main->Height()) / 2,
                        main->Width(), main->Height());
        if (FIsAddFolderLink)
            main->SetLink(FileName);
        ListFolder(FileName, main);
    } catch (...) {
        // Walking a folder tree reports nothing: what was made stays.
    }
    // A chain of first entries climbs into the folder above it.
    if (main)
        TCVImportBuilder::SeparateBranches(main, TCVImportRules().Gap);
}

void TCVFolderFrameManager::ListFolder(const QString &Path, TORBGraphicNode *Topic)
{
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System
                                | (FIsFindChildDir ? QDir::Dirs | QDir::NoDotAndDotDot
                                                   : QDir::Filters());
    // One level per folder being listed: depth first, without recursion.
    struct TLevel
    {
        QString Path; // with a trailing separator
        TORBGraphicNode *Topic;
        QFileInfoList Entries;
        qsizetype Next = 0;
    };
    std::vector<TLevel> levels;
    const auto list = [&](const QString &path, TORBGraphicNode *topic) {
        TLevel level{WithSeparator(path), topic, {}, 0};
        level.Entries = QDir(level.Path).entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
        levels.push_back(std::move(level));
    };
    list(Path, Topic);
    int made = 0;
    while (!levels.empty() && made < kMaxEntries) {
        const size_t current = levels.size() - 1;
        TLevel &level = levels.back();
        if (level.Next >= level.Entries.size()) {
            levels.pop_back();
            continue;
        }
        const QFileInfo entry = level.Entries.at(level.Next++);
        const QString path = level.Path;
        const bool isFolder = entry.isDir();
        try {
            TORBChildNode *topic = AddEntry(level.Topic, path, entry, isFolder);
            ++made;
            // A link to a folder is not followed: it may lead back up.
            if (isFolder && !entry.isSymLink())
                list(path + entry.fileName(), topic);
        } catch (...) {
            // A file that fails is left out; a folder that fails ends the
            // listing of the folder holding it.
            if (isFolder)
                levels.erase(levels.begin() + qsizetype(current), levels.end());
        }
    }
}

TORBChildNode *TCVFolderFrameManager::AddEntry(TORBGraphicNode *Parent, const QString &Path,
                                               const QFileInfo &Entry, bool IsFolder)
{
    static const TCVImportRules rules; // size 12, height of "Ay", gap 10
    TORBChildNode *node = TCVImportBuilder::NewChildNode(Parent->Frame(), Parent, rules);
    try {
        const QString name = Entry.fileName();
        node->SetText(name);
        node->SetWidth(node->TextExtent(name).width() + 16);
        TCVImportBuilder::PlaceChildNode(node, Parent, false, rules.Gap);
        node->SetLinkType(nlFile);
        if (IsFolder) {
            node->Images().append(kFolderIcon);
            if (FIsAddFolderLink)
                node->SetLink(Path + name);
        } else {
            node->Images().append(kFileIcon);
            if (FIsAddFileLink)
                node->SetLink(Path + name);
            if (FIsAddFileSizeInfo)
                node->SetHint(QStringLiteral("文件大小: ") + FileSizeText(Entry.size()));
        }
        node->SetDescription(node->Hint());
        // Laid out again now that its icon is in: a link or a note did
        // that on the way, but without them the title would keep a width
        // that leaves no room for the icon (drawn cut short, and grown at
        // the next open of the saved map).
        node->AdjustAll();
        TCVImportBuilder::AttachChildNode(node, Parent, QStringLiteral("true"));
    } catch (...) {
        delete node;
        throw;
    }
    return node;
}
