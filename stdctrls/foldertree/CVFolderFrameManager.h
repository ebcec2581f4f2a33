#pragma once
// Turns a directory into a one-sheet map named after it. The directory is the
// central topic and its files become topics with kFileIcon; sub-directories
// (kFolderIcon) and their contents are added depth first when the import
// dialog asks for them, as are links to each entry and a size note per file.
//
// Entries are sorted by name ignoring case; hidden and system ones are kept.
// A symlinked directory gets a topic but is not walked into, since a link to
// an ancestor would loop forever. An unreadable directory just stays empty;
// the import never throws.

#include "ORBFrameManager.h"

#include <QString>

class QFileInfo;
class TORBChildNode;

class TCVFolderFrameManager : public TORBFrameManager
{
public:
    static constexpr int kFolderIcon = 66;
    static constexpr int kFileIcon = 69;
    // Entries one import takes at most; a tree beyond it (a whole disk)
    // ends there, as any other failure of the walk does.
    static constexpr int kMaxEntries = 1'000'000;

    TCVFolderFrameManager();
    ~TCVFolderFrameManager() override;

    // FileName is the folder's path. Every failure ends the import (or the
    // listing of one folder) quietly, keeping the topics made so far.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;
    using TORBFrameManager::DoOpen;

    // The options of the import dialog; the editor copies them in before
    // each import. They start as the dialog's check boxes do.
    bool IsAddFolderLink() const { return FIsAddFolderLink; }
    void SetIsAddFolderLink(bool value) { FIsAddFolderLink = value; }
    bool IsAddFileLink() const { return FIsAddFileLink; }
    void SetIsAddFileLink(bool value) { FIsAddFileLink = value; }
    bool IsFindChildDir() const { return FIsFindChildDir; }
    void SetIsFindChildDir(bool value) { FIsFindChildDir = value; }
    bool IsAddFileSizeInfo() const { return FIsAddFileSizeInfo; }
    void SetIsAddFileSizeInfo(bool value) { FIsAddFileSizeInfo = value; }

    // "1024 Bytes", "1.5 KB", "1.0 MB": up to 1024 in bytes, then in KB up
    // to 1048576, then in MB, with one decimal rounded half to even.
    static QString FileSizeText(qint64 Size);
    // The sheet's caption: the path's last component (empty when the path
    // ends with a separator).
    static QString FolderCaption(const QString &Path);

private:
    void ListFolder(const QString &Path, TORBGraphicNode *Topic);
    TORBChildNode *AddEntry(TORBGraphicNode *Parent, const QString &Path, const QFileInfo &Entry,
                            bool IsFolder);

    bool FIsAddFolderLink = true;
    bool FIsAddFileLink = true;
    bool FIsFindChildDir = true;
    bool FIsAddFileSizeInfo = false;
};
