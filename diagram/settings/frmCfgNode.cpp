#include "frmCfgNode.h"

#include "CVIniFile.h"
#include "CVIniSnapshot.h"
#include "DiagramSettings.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>

TfrmCfgNode *frmCfgNode = nullptr;

namespace {
const QString kSection = QStringLiteral("Graphics");
const QString kFontName = QStringLiteral("DefaultFontName");
const QString kFontSize = QStringLiteral("DefaultFontSize");
const QString kDefaultName = QStringLiteral("宋体");
constexpr int kDefaultSize = 12;
} // namespace

TfrmCfgNode::TfrmCfgNode(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner)
    : TCVConfigPage(QStringLiteral("frmCfgNode"), QStringLiteral("图形"), QStringLiteral("图形相关配置"), owner)
{
    Label1 = new QLabel(QStringLiteral("默认字体："), this);
    cbbFonts = new QComboBox(this);
    cbbFonts->setObjectName(QStringLiteral("cbbFonts"));
    cbbFonts->setEditable(true);
    cbbFonts->setInsertPolicy(QComboBox::NoInsert);
    Label2 = new QLabel(QStringLiteral("默认字体大小："), this);
    cbbFontSize = new QComboBox(this);
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    for (int size : FontSizes())
        cbbFontSize->addItem(QString::number(size));
    Label1->setBuddy(cbbFonts);
    Label2->setBuddy(cbbFontSize);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(10);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cbbFonts, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(cbbFontSize, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    Register(configs, skin);
    cbbFonts->addItems(QFontDatabase::families());
    ReadConfig();
}

TfrmCfgNode::~TfrmCfgNode()
{
    if (frmCfgNode == this)
        frmCfgNode = nullptr;
}

const QList<int> &TfrmCfgNode::FontSizes()
{
    static const QList<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

void TfrmCfgNode::ReadConfig()
{
    const CVIniSnapshot ini(DiagramSettingsFileName(), CVIniScope::UserSettings);
    DefaultFontName = ini.ReadString(kSection, kFontName, kDefaultName).trimmed();
    // A blank name would give new topics whatever font the system picks.
    if (DefaultFontName.isEmpty())
        DefaultFontName = kDefaultName;
    DefaultFontSize = ini.ReadInteger(kSection, kFontSize, kDefaultSize);
    // A size of nothing or less is no size a topic can be drawn at.
    if (DefaultFontSize < 1)
        DefaultFontSize = kDefaultSize;
    FieldsToControls();
}

void TfrmCfgNode::SaveConfig()
{
    const QString name = cbbFonts->currentText().trimmed();
    if (!name.isEmpty())
        DefaultFontName = name;
    if (cbbFontSize->currentIndex() >= 0)
        DefaultFontSize = cbbFontSize->currentText().toInt();
    CVIniFile ini(DiagramSettingsFileName(), CVIniScope::UserSettings);
    ini.WriteString(kSection, kFontName, DefaultFontName);
    ini.WriteInteger(kSection, kFontSize, DefaultFontSize);
}

void TfrmCfgNode::FieldsToControls()
{
    // The controls are filled when the values are read, not each time the
    // page is shown: switching pages in the dialog keeps a choice not yet
    // confirmed.
    cbbFonts->setEditText(DefaultFontName);
    // A stored size outside the list leaves the list without a selection.
    cbbFontSize->setCurrentIndex(cbbFontSize->findText(QString::number(DefaultFontSize)));
}
