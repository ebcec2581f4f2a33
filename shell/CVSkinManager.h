#pragma once
// The program's one skin: the Fusion style with a palette and a style sheet
// of our own. The manager sits on the main window (object name "Skin") and,
// once active, gives the whole application the style and palette; each form
// that a skin provider is bound to also gets the style sheet.

#include "CVColor.h"

#include <QObject>
#include <QPalette>
#include <QString>

class TCVSkinManager : public QObject
{
    Q_OBJECT

public:
    explicit TCVSkinManager(QObject *owner = nullptr);

    // Applies the style and palette to the application.
    void Activate();

    const QPalette &Palette() const { return FPalette; }
    const QString &StyleSheet() const { return FStyleSheet; }

    // The skin's background and font colours.
    TColor GlobalColor() const;
    TColor GlobalFontColor() const;

private:
    QPalette FPalette;
    QString FStyleSheet;
};
