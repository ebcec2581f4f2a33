#pragma once
// A page of the editor in the host's settings dialog: a hidden widget that is
// its own form, with the caption and description the dialog lists it by.
// A page builds its controls, then calls Register, then reads its values.

#include "ORBInterface.h"

#include <QWidget>

class TCVConfigPage : public QWidget, public ICVConfigItem
{
    Q_OBJECT

public:
    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    QString GetName() override;
    QString GetDescription() override;
    QWidget *GetConfigForm() override;

protected:
    TCVConfigPage(const QString &ObjectName, const QString &Caption, const QString &Description,
                  QWidget *owner);

    // Lists the page with configs and skins it through skin (either may be
    // null); only once its controls exist, since the skin reaches them.
    void Register(ICVConfigManager *configs, ICVSkin *skin);

private:
    QString FDescription;
};
