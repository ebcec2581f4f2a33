/*
 * A settings page that is both a QWidget and an ICVConfigItem. It starts hidden and answers for
 * the item with its window title, its stored description and itself as the form. Register hands it
 * to the config manager and to the skin.
 */
#include "CVConfigPage.h"

TCVConfigPage::TCVConfigPage(const QString &ObjectName, const QString &Caption,
                             const QString &Description, QWidget *owner)
    : QWidget(owner)
    , FDescription(Description)
{
    setObjectName(ObjectName);
    setWindowTitle(Caption);
    setAttribute(Qt::WA_StyledBackground);
    hide();
}

void TCVConfigPage::Register(ICVConfigManager *configs, ICVSkin *skin)
{
    if (configs)
        configs->AddConfigItem(this);
    if (skin)
        skin->AddSkin(this);
}

bool TCVConfigPage::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVConfigItem>(this, iid, obj);
}

QString TCVConfigPage::GetName()
{
    // The caption passed to the constructor survives only as the window title, so a later
    // setWindowTitle also changes the name the dialog lists.
    return windowTitle();
}

QString TCVConfigPage::GetDescription()
{
    return FDescription;
}

QWidget *TCVConfigPage::GetConfigForm()
{
    return this;
}
