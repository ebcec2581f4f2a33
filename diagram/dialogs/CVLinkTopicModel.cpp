/*
 * Presents the sheets and their topic trees as a model without copying the trees. Each index
 * carries a raw pointer that is either the address of a TSheetRow inside m_sheets or a topic node.
 * SheetRowOf tells the two apart by checking whether the pointer lies inside the vector's storage.
 * index, parent and rowCount read the live frames and nodes through GetItem, GetChildItem,
 * ChildCount and ParentNode. m_rootRows, filled by SetSheets, supplies the rows of central topics.
 */
#include "CVLinkTopicModel.h"

#include "CVLinkIcons.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"

TCVLinkTopicModel::TCVLinkTopicModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // The icons are built once. Their positions match the image numbers 0 to 2 that data()
    // computes.
    for (int i = 0; i < 3; ++i)
        m_icons[i] = QIcon(CV_TopicTreeIcon(i));
}

void TCVLinkTopicModel::SetSheets(const QList<TORBGraphicFrame *> &sheets, const QStringList &captions)
{
    // The reset is needed because clear() frees the TSheetRow storage that existing sheet indexes
    // point into.
    beginResetModel();
    m_sheets.clear();
    m_rootRows.clear();
    for (int i = 0; i < sheets.size(); ++i) {
        TORBGraphicFrame *frame = sheets.at(i);
        // A null frame gets no row, but captions still pair by the original position. Sheets {A,
        // null, B} with captions {a, b, c} give rows A "a" and B "c".
        if (!frame)
            continue;
        m_sheets.push_back({frame, i < captions.size() ? captions.at(i) : frame->Caption});
        for (int r = 0; r < frame->Count(); ++r)
            m_rootRows.insert(frame->GetItem(r), r);
    }
    endResetModel();
}

const TCVLinkTopicModel::TSheetRow *TCVLinkTopicModel::SheetRowOf(const QModelIndex &index) const
{
    if (!index.isValid() || m_sheets.empty())
        return nullptr;
    const auto *p = static_cast<const TSheetRow *>(index.internalPointer());
    // Any pointer outside [data, data + size) is treated as a topic node.
    return p >= m_sheets.data() && p < m_sheets.data() + m_sheets.size() ? p : nullptr;
}

TORBGraphicFrame *TCVLinkTopicModel::SheetOf(const QModelIndex &index) const
{
    const TSheetRow *row = SheetRowOf(index);
    return row ? row->Frame : nullptr;
}

TORBGraphicNode *TCVLinkTopicModel::TopicOf(const QModelIndex &index) const
{
    // A topic row is any valid index that is not a sheet row.
    if (!index.isValid() || SheetRowOf(index))
        return nullptr;
    return static_cast<TORBGraphicNode *>(index.internalPointer());
}

int TCVLinkTopicModel::SheetNumber(const TORBGraphicFrame *frame) const
{
    // This is a linear search over the sheets. It returns -1 for a frame that is not listed.
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].Frame == frame)
            return int(i);
    return -1;
}

QModelIndex TCVLinkTopicModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model has one column only, so any other column gives an invalid index.
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid()) {
        if (size_t(row) >= m_sheets.size())
            return {};
        // createIndex takes a non-const pointer. The pointer stays valid until the next SetSheets.
        return createIndex(row, 0, const_cast<TSheetRow *>(&m_sheets[size_t(row)]));
    }
    if (const TSheetRow *sheet = SheetRowOf(parent)) {
        TORBGraphicNode *root = sheet->Frame->GetItem(row);
        return root ? createIndex(row, 0, root) : QModelIndex();
    }
    // At this point the parent is a valid non-sheet index, so TopicOf returns its node.
    TORBGraphicNode *child = TopicOf(parent)->GetChildItem(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TCVLinkTopicModel::parent(const QModelIndex &child) const
{
    const TORBGraphicNode *topic = TopicOf(child);
    if (!topic)
        return {};
    // A parent that is a central topic takes its row from m_rootRows, its place among the sheet's
    // central topics. A deeper parent uses GetNodeIndex.
    if (TORBGraphicNode *parentTopic = topic->ParentNode()) {
        const auto root = m_rootRows.constFind(parentTopic);
        const int row = root != m_rootRows.constEnd() ? *root : parentTopic->GetNodeIndex();
        return createIndex(row, 0, parentTopic);
    }
    // The parent of a central topic is its sheet row, found through the topic's frame. A frame
    // that is not listed gives an invalid index.
    const int sheet = SheetNumber(topic->Frame());
    return sheet < 0 ? QModelIndex() : index(sheet, 0);
}

int TCVLinkTopicModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_sheets.size());
    if (const TSheetRow *sheet = SheetRowOf(parent))
        return sheet->Frame->Count();
    return TopicOf(parent)->ChildCount();
}

int TCVLinkTopicModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TCVLinkTopicModel::hasChildren(const QModelIndex &parent) const
{
    // The answer comes from counting rows, so the view can show an expander without creating child
    // indexes.
    return rowCount(parent) > 0;
}

QVariant TCVLinkTopicModel::data(const QModelIndex &index, int role) const
{
    const TSheetRow *sheet = SheetRowOf(index);
    const TORBGraphicNode *topic = sheet ? nullptr : TopicOf(index);
    if (!sheet && !topic)
        return {};
    // The image is 0 for a sheet row, 1 for a topic without a parent and 2 for any other topic.
    const int image = sheet ? 0 : (topic->ParentNode() ? 2 : 1);
    switch (role) {
    case Qt::DisplayRole:
        return sheet ? sheet->Caption : topic->Text();
    case Qt::DecorationRole:
        return m_icons[image];
    case ImageRole:
        return image;
    default:
        return {};
    }
}

QModelIndex TCVLinkTopicModel::IndexOf(const TORBGraphicNode *topic) const
{
    if (!topic)
        return {};
    const TORBGraphicNode *root = topic;
    // Walks up to the central topic, so the node can be checked against the listed sheets.
    while (root->ParentNode())
        root = root->ParentNode();
    // A topic whose central topic is not recorded, or whose frame is not listed, has no row.
    if (!m_rootRows.contains(root) || SheetNumber(root->Frame()) < 0)
        return {};
    if (topic == root)
        return createIndex(m_rootRows.value(root), 0, const_cast<TORBGraphicNode *>(topic));
    const int row = topic->GetNodeIndex();
    // A negative GetNodeIndex gives an invalid index.
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TORBGraphicNode *>(topic));
}
