// Builds the sample maps of the sample library ("demo/*.cv"): a few real
// maps in the own format, made through the node controls and saved with the
// map writer, so they always match what this version of the editor reads.
//
//   cvdemomaps <output folder>

#include "CVImportBuilder.h"
#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBFrameManager.h"
#include "ORBGraphicNode.h"
#include "ORBMainNode.h"
#include "ORBNodeLinkLineList.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTextStream>

#include <exception>
#include <memory>
#include <vector>

namespace {

// Positions in the shipped icon palette (DiagramRes).
enum Icon {
    // These values go straight into each topic's icon list; nothing here checks them against the
    // palette.
    Priority1 = 0, Priority2 = 1, Priority3 = 2,
    Progress0 = 9, Progress50 = 11, Progress100 = 13,
    FlagRed = 17, FlagGreen = 20,
    Smile = 25, Question = 35, Exclamation = 36, Star = 40, Idea = 42, Warning = 43,
    Person = 58, People = 59, Money = 60, Calendar = 57, Book = 65, Link = 72,
};

// The constructor's parameter order (text, icons, note, link, children, left, collapsed) is what
// lets Samples write whole trees as nested braces with trailing defaults.
struct Topic
{
    Topic(QString text, QList<int> icons = {}, QStringList note = {}, QString link = {},
          std::vector<Topic> children = {}, bool left = false, bool collapsed = false)
        : text(std::move(text)), icons(std::move(icons)), note(std::move(note)), link(std::move(link)),
          children(std::move(children)), left(left), collapsed(collapsed)
    {
    }

    QString text;
    QList<int> icons;
    QStringList note; // paragraphs of the notes
    QString link;     // web address
    std::vector<Topic> children;
    bool left = false;
    bool collapsed = false;
};

struct Sheet
{
    QString caption;
    Topic central;
};

// Link lines and topic hyperlinks name topics by their text, and MapBuilder keeps one text-to-node
// table for all sheets of a map. Topic texts used there must therefore exist, and a repeated text
// resolves to the topic inserted last.
struct Map
{
    QString file;
    QString remark;
    std::vector<Sheet> sheets;
    QList<QPair<QString, QString>> linkLines; // between topics of one sheet, by text
    QList<QPair<QString, QString>> topicLinks; // hyperlink to a topic anywhere, by text
};

// The notes as the notes editor stores them: rich text, lines ending in CR LF.
QString RtfNote(const QStringList &paragraphs)
{
    QString body;
    for (const QString &paragraph : paragraphs) {
        for (QChar c : paragraph) {
            const ushort u = c.unicode();
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                body += QLatin1Char('\\') + c;
            else if (u < 0x80)
                body += c;
            else
                body += QStringLiteral("\\u%1?").arg(short(u));
        }
        // Each paragraph, the last included, ends in \par followed by CR LF.
        body += QStringLiteral("\\par\r\n");
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                          "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ")
        + body + QStringLiteral("}\r\n");
}

QString PlainHint(const QStringList &paragraphs)
{
    const QString text = paragraphs.join(QStringLiteral("\r\n"));
    // Longer than 40 UTF-16 units is cut to 40 plus "...". A joined text of exactly 40 is kept
    // whole, and the CR LF between paragraphs counts toward the 40.
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

// Holds a reference to the Map, so the Map must outlive the builder. The text-to-node table fills
// up while sheets are built and is read afterwards.
class MapBuilder
{
public:
    explicit MapBuilder(const Map &map) : m_map(map) {}

    // Every sheet is built before any link is resolved, because link lines and topic hyperlinks
    // may point to a node on any sheet. An unknown text throws from Find before FileName is set
    // and Save writes anything.
    void Save(const QString &fileName)
    {
        TORBFrameManager manager;
        manager.SetVersion(QStringLiteral("1.0"));
        manager.SetRemark(m_map.remark);
        for (const Sheet &sheet : m_map.sheets) {
            auto *frame = new TORBFrameEx;
            frame->SetHorzRange(TCVImportBuilder::kSheetSize);
            frame->SetVertRange(TCVImportBuilder::kSheetSize);
            manager.Add(sheet.caption, frame);
            // Only the font's name is changed; its other fields stay as NewMainNode set them.
            TORBMainNode *central = TCVImportBuilder::NewMainNode(frame, sheet.central.text);
            TCVFont font = central->Font();
            font.Name = QStringLiteral("宋体");
            central->SetFont(font);
            // Central topics are registered too, so links can point at them.
            m_topics.insert(sheet.central.text, central);
            AddChildren(frame, central, sheet.central, true);
        }
        for (const auto &[from, to] : m_map.linkLines)
            Find(from)->NodeLinkLine()->Add(Find(to));
        for (const auto &[from, to] : m_map.topicLinks) {
            TORBGraphicNode *node = Find(from);
            node->SetLinkType(nlNode);
            // The hyperlink names the target by its Identifier, and nlNode marks it as a link to a
            // topic, not a web address.
            node->SetLink(Find(to)->Identifier());
        }
        manager.FileName = fileName;
        manager.Save();
    }

private:
    // Recursive. Directly under a central topic, children alternate sides by index (0 right, 1
    // left, 2 right, ...), and every deeper topic takes the side of its branch. ParentFont is set
    // on the rules for each child.
    void AddChildren(TORBGraphicFrame *frame, TORBGraphicNode *parent, const Topic &topic, bool central)
    {
        TCVImportRules rules;
        rules.ParentFont = true;
        for (size_t i = 0; i < topic.children.size(); ++i) {
            const Topic &child = topic.children[i];
            TCVImportTopic t;
            t.Text = child.text;
            // Around a central topic, every other branch goes left.
            t.IsLeft = central ? (i % 2 == 1) : child.left;
            t.Icons = child.icons;
            if (!child.note.isEmpty()) {
                t.Description = RtfNote(child.note);
                // The node gets the note twice: as rich text in Description and as a short plain
                // preview in Hint.
                t.Hint = PlainHint(child.note);
            }
            if (!child.link.isEmpty()) {
                t.Link = child.link;
                t.LinkType = nlURL;
            }
            // A collapsed topic is marked by the string "false" in Expand; in the samples this
            // applies to "测试" in the project plan.
            if (child.collapsed)
                t.Expand = QStringLiteral("false");
            TORBChildNode *node = TCVImportBuilder::AddChildNode(frame, parent, t, rules);
            m_topics.insert(child.text, node);
            // Works on a copy because child is a const reference into the Map: each grandchild's
            // side is overwritten with this branch's side before recursing.
            Topic placed = child;
            for (Topic &grandChild : placed.children)
                grandChild.left = t.IsLeft;
            AddChildren(frame, node, placed, false);
        }
    }

    // Throws std::runtime_error carrying the text, which main catches: a misspelt link endpoint
    // stops the run with exit code 1.
    TORBGraphicNode *Find(const QString &text) const
    {
        TORBGraphicNode *node = m_topics.value(text);
        if (!node)
            throw std::runtime_error("no topic " + text.toStdString());
        return node;
    }

    const Map &m_map;
    QHash<QString, TORBGraphicNode *> m_topics;
};

// Three maps. Each text named in linkLines or topicLinks must be the text of a topic somewhere in
// the same map, or Save throws.
std::vector<Map> Samples()
{
    std::vector<Map> maps;

    maps.push_back(Map{
        QStringLiteral("入门指南.cv"),
        QStringLiteral("Corvanta 的基本用法"),
        {
            Sheet{QStringLiteral("认识思维导图"),
                  Topic{QStringLiteral("思维导图"), {}, {}, {}, {
                      Topic{QStringLiteral("中心主题"), {Star},
                            {QStringLiteral("每个工作表可以有一个或多个中心主题。"),
                             QStringLiteral("双击空白处或按 Ctrl+Enter 添加新的中心主题。")}, {}, {
                          Topic{QStringLiteral("选中后按 Insert 添加子主题")},
                          Topic{QStringLiteral("按 Enter 添加同级主题")},
                      }},
                      Topic{QStringLiteral("图标"), {Idea}, {}, {}, {
                          Topic{QStringLiteral("优先级"), {Priority1}},
                          Topic{QStringLiteral("进度"), {Progress50}},
                          Topic{QStringLiteral("旗帜"), {FlagGreen}},
                      }},
                      Topic{QStringLiteral("备注"), {},
                            {QStringLiteral("备注写在窗口下方的备注栏里。"),
                             QStringLiteral("备注可以包含格式和图片。")}},
                      Topic{QStringLiteral("超链接"), {Link}, {}, QStringLiteral("https://example.org/corvanta/help")},
                      Topic{QStringLiteral("连接线"), {}, {QStringLiteral("连接线把任意两个主题连在一起。")}},
                  }}},
            Sheet{QStringLiteral("快捷键"),
                  Topic{QStringLiteral("常用快捷键"), {}, {}, {}, {
                      Topic{QStringLiteral("Ctrl+N 新建文档")},
                      Topic{QStringLiteral("Ctrl+S 保存")},
                      Topic{QStringLiteral("Insert 添加子主题")},
                      Topic{QStringLiteral("Delete 删除主题")},
                      Topic{QStringLiteral("F2 编辑标题")},
                  }}},
        },
        {{QStringLiteral("连接线"), QStringLiteral("中心主题")}},
        {{QStringLiteral("F2 编辑标题"), QStringLiteral("选中后按 Insert 添加子主题")}},
    });

    maps.push_back(Map{
        QStringLiteral("项目计划.cv"),
        QStringLiteral("一个小型软件项目的计划"),
        {
            Sheet{QStringLiteral("总体计划"),
                  Topic{QStringLiteral("新版本发布"), {}, {}, {}, {
                      Topic{QStringLiteral("需求"), {Progress100}, {}, {}, {
                          Topic{QStringLiteral("用户访谈"), {People}},
                          Topic{QStringLiteral("需求文档"), {Book}, {QStringLiteral("需求文档已在评审会上通过。")}},
                      }},
                      Topic{QStringLiteral("设计"), {Progress50}, {}, {}, {
                          Topic{QStringLiteral("界面设计"), {Person}},
                          Topic{QStringLiteral("数据结构"), {Question},
                                {QStringLiteral("待定：是否兼容旧版本文件。")}},
                      }},
                      Topic{QStringLiteral("开发"), {Progress0, Priority1}, {}, {}, {
                          Topic{QStringLiteral("编辑器")},
                          Topic{QStringLiteral("导入导出")},
                          Topic{QStringLiteral("自动更新")},
                      }},
                      Topic{QStringLiteral("测试"), {Progress0}, {}, {}, {
                          Topic{QStringLiteral("功能测试")},
                          Topic{QStringLiteral("性能测试")},
                      }, false, true},
                      Topic{QStringLiteral("发布"), {Calendar, FlagRed},
                            {QStringLiteral("计划发布日期：第三季度末。")}},
                  }}},
            Sheet{QStringLiteral("风险"),
                  Topic{QStringLiteral("项目风险"), {Warning}, {}, {}, {
                      Topic{QStringLiteral("人员不足"), {Priority2, People}},
                      Topic{QStringLiteral("预算超支"), {Priority3, Money}},
                      Topic{QStringLiteral("需求变更"), {Exclamation},
                            {QStringLiteral("每次变更都要评估对进度的影响。")}},
                  }}},
            Sheet{QStringLiteral("参考资料"),
                  Topic{QStringLiteral("参考资料"), {Book}, {}, {}, {
                      Topic{QStringLiteral("项目管理入门"), {Link}, {}, QStringLiteral("https://example.org/pm/intro")},
                      Topic{QStringLiteral("团队约定"), {Link}, {}, QStringLiteral("https://example.org/team/rules")},
                  }}},
        },
        {{QStringLiteral("需求变更"), QStringLiteral("预算超支")}, {QStringLiteral("数据结构"), QStringLiteral("导入导出")}},
        {{QStringLiteral("需求变更"), QStringLiteral("需求文档")}},
    });

    maps.push_back(Map{
        QStringLiteral("读书笔记.cv"),
        QStringLiteral("用思维导图整理一本书"),
        {
            Sheet{QStringLiteral("笔记"),
                  Topic{QStringLiteral("《学习之道》"), {Book}, {}, {}, {
                      Topic{QStringLiteral("专注与发散"), {Idea},
                            {QStringLiteral("专注模式：集中注意力解决熟悉的问题。"),
                             QStringLiteral("发散模式：放松时大脑在后台建立新的联系。")}, {}, {
                          Topic{QStringLiteral("番茄工作法"), {Smile}},
                          Topic{QStringLiteral("适当休息")},
                      }},
                      Topic{QStringLiteral("组块"), {},
                            {QStringLiteral("把零散的知识组合成有意义的整体。")}, {}, {
                          Topic{QStringLiteral("理解")},
                          Topic{QStringLiteral("练习")},
                          Topic{QStringLiteral("回顾")},
                      }},
                      Topic{QStringLiteral("拖延"), {Warning}, {}, {}, {
                          Topic{QStringLiteral("关注过程而不是结果")},
                      }},
                      Topic{QStringLiteral("延伸阅读"), {Link}, {}, QStringLiteral("https://example.org/books/learning")},
                  }}},
            Sheet{QStringLiteral("行动"),
                  Topic{QStringLiteral("我的计划"), {FlagGreen}, {}, {}, {
                      Topic{QStringLiteral("每天两个番茄钟"), {Progress0}},
                      Topic{QStringLiteral("每周回顾一次"), {Calendar}},
                  }}},
        },
        {{QStringLiteral("组块"), QStringLiteral("专注与发散")}},
        {{QStringLiteral("每天两个番茄钟"), QStringLiteral("番茄工作法")}},
    });
    return maps;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any frame or node is made.
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Exactly one argument, the output folder; anything else prints usage and exits with 2.
    if (args.size() != 2) {
        err << "usage: cvdemomaps <output folder>\n";
        return 2;
    }
    // An absolute path with a trailing '/', so file names are appended directly; mkpath also
    // creates missing parent folders.
    const QString out = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    try {
        // The vector returned by Samples lives until the loop ends, which keeps each MapBuilder's
        // Map reference valid during its Save.
        for (const Map &map : Samples())
            MapBuilder(map).Save(out + map.file);
    } catch (const std::exception &error) {
        // Any std::exception, including Find's unknown-topic error, ends the run at that map, with
        // exit code 1.
        err << "cvdemomaps: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
