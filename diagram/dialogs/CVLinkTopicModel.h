#pragma once
// The sheets of a map and their topic trees as an item model for the
// hyperlink dialog: a sheet row (image 0) holds its central topics (image 1),
// each topic its children (image 2). Rows are made on demand from the
// topics themselves, so a map of any size is shown at once. The model only
// refers to the sheets and topics; the map must not change while it is shown.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <vector>

class TORBGraphicFrame;
class TORBGraphicNode;

class TCVLinkTopicModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum { ImageRole = Qt::UserRole };

    explicit TCVLinkTopicModel(QObject *parent = nullptr);

    // The sheets in order with their tab captions.
    void SetSheets(const QList<TORBGraphicFrame *> &sheets, const QStringList &captions);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A sheet row's sheet, or none for a topic row.
    TORBGraphicFrame *SheetOf(const QModelIndex &index) const;
    // A topic row's topic, or none for a sheet row.
    TORBGraphicNode *TopicOf(const QModelIndex &index) const;
    // The row of a topic of one of the sheets; invalid for any other topic.
    QModelIndex IndexOf(const TORBGraphicNode *topic) const;

private:
    struct TSheetRow
    {
        TORBGraphicFrame *Frame;
        QString Caption;
    };
    const TSheetRow *SheetRowOf(const QModelIndex &index) const;
    int SheetNumber(const TORBGraphicFrame *frame) const;

    std::vector<TSheetRow> m_sheets;
    // Central topic -> its position among its sheet's central topics.
    QHash<const TORBGraphicNode *, int> m_rootRows;
    QIcon m_icons[3];
};
