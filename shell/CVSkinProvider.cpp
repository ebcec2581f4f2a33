#include "CVSkinProvider.h"

#include "CVSkinManager.h"

#include <QWidget>

namespace {
const char kSkinnedProperty[] = "cvSkinned";
}

TCVSkinProvider::TCVSkinProvider(QWidget *form, TCVSkinManager *skin)
    : QObject(form)
{
    setObjectName(QStringLiteral("SkinProvider"));
    // A second provider on the same form must not stack the sheet twice.
    if (form && skin && !form->property(kSkinnedProperty).toBool()) {
        form->setProperty(kSkinnedProperty, true);
        form->setStyleSheet(skin->StyleSheet() + form->styleSheet());
    }
}
