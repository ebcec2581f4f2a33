#pragma once
// "修改超链接": sets or removes a topic's hyperlink. The kinds list on the
// left (网络, 文件, 主题) switches the page on the right: a web address, a file
// or folder path (absolute or relative to the map's folder), or a topic of
// the map chosen in a tree of its sheets.
//
// The add-link command fills it in this order: SetDocument, SetLink (the
// topic's link text), SetLinkType (its kind: filling the page reads the
// link), then Execute. Afterwards Result() says what to do: 1 take
// LinkType() and Link(), 2 remove the link, 0 nothing.
//
// File paths: absolute when they begin with "/" (or, for maps made on
// Windows, a drive letter and ":" or "\\"); a relative one is read against the
// folder of the map's file. "\" reads as "/" when a path is checked; the
// stored text is kept as typed.

#include <QDialog>
#include <QList>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;
class TCVLinkTopicModel;
class TORBGraphicFrame;

class TfrmModifyLink : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmModifyLink(QWidget *parent = nullptr);
    ~TfrmModifyLink() override;

    // The current map: its sheets with their tab captions, and its file name
    // (empty while it has never been saved).
    void SetDocument(const QList<TORBGraphicFrame *> &sheets, const QStringList &captions,
                     const QString &fileName);

    QString Link() const { return FLink; }
    void SetLink(const QString &Value) { FLink = Value; }
    int LinkType() const { return FLinkType; }
    void SetLinkType(int Value);
    // 0 cancelled or closed, 1 confirmed, 2 remove the link.
    int Result() const { return FResult; }

    int Execute();

    // Whether a stored path is absolute (see the class notes).
    static bool IsAbsolutePath(const QString &path);
    // The file page's path as checked: resolved against the map's folder
    // when the relative option is chosen.
    QString GetfileName() const;

    // The header's text and whether its warning mark shows.
    QString HeaderText() const;
    bool WarningShown() const;
    TCVLinkTopicModel *TopicModel() const { return m_model; }
    QTreeView *TopicTree() const { return TreeView1; }

private:
    void ListBox1Click();
    void PageShown();
    void ShowHeader(int kind);
    void Edit2Change();
    void rButton2Click();
    void Button4Click();
    void Button5Click();
    void RefreshNodeList();
    void Button2Click();
    QString MapFolder() const;

    QString FLink;
    int FLinkType = 0;
    int FResult = 0;
    QString FHeaders[3];
    QString FFileName;
    bool m_treeFilled = false;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Image1;
    QListWidget *ListBox1;
    QStackedWidget *PageControl1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QGroupBox *GroupBox1;
    QRadioButton *rButton1;
    QRadioButton *rButton2;
    QPushButton *Button4;
    QPushButton *Button5;
    QTreeView *TreeView1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    TCVLinkTopicModel *m_model;
};
