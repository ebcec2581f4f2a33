#pragma once
// A colour drop-down list: a custom entry that asks through the colour
// dialog, the standard and extended colours and the system colours, each
// with its swatch and its name. A colour that is not listed is shown as an
// entry of its own. ColorChosen is raised only by the user's choice.

#include "CVColor.h"

#include <QComboBox>

class TCVColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TCVColorBox(QWidget *parent = nullptr);

    TColor Color() const;
    // Selects the colour (adding an entry of its own when it is not listed);
    // raises nothing.
    void SetColor(TColor color);

signals:
    void ColorChosen(TColor color);

private:
    void Chosen(int index);
    int AddColor(TColor color, const QString &name);

    TColor m_color = CVColors::clBlack;
    int m_ownRow = -1; // the entry of a colour that is not listed
};
