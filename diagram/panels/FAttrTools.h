#pragma once
// "属性" side panel: the selected topic's font, lines, background and, for a
// central topic, shape, plus the current map's version and remark. A single
// panel follows whichever map window is active. Loading a clicked topic into
// the controls must not count as an edit, so only the user's own changes are
// written back and mark the map modified.

#include "ORBSidePanel.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TCVColorBox;
class TCVRemarkEdit;
class TCVSampleComboBox;
class TORBAttrListBox;
class TORBGraphicNode;
class TfrmDiagram;

class TfrmAttrTools : public TORBSidePanel
{
    Q_OBJECT

public:
    explicit TfrmAttrTools(QWidget *parent = nullptr);

    // The clicked topic's look into the controls (the shape list keeps its
    // last choice and is enabled only for a central topic).
    void LoadNode(TORBGraphicNode *node);
    // The activated window's version and remark.
    void LoadWindow(TfrmDiagram *window);
    // The topic controls that follow the map window's editing state.
    void EnabledControls(bool Value);

    TORBAttrListBox *lbAttr;
    QToolButton *btnFontAttr;
    QComboBox *cbbLineType;
    TCVSampleComboBox *cbbLineWidth;
    TCVSampleComboBox *cbbLineStyle;
    TCVColorBox *cbbLineColor;
    TCVColorBox *cbbBackColor;
    TCVSampleComboBox *cbbNodeStyle;
    QLineEdit *edtVersion;
    TCVRemarkEdit *edtRemark;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void cbbLineTypeChange(int item);
    void cbbLineWidthChange(int item);
    void cbbLineStyleChange(int item);
    void cbbLineColorChange(unsigned color);
    void cbbBackColorChange(unsigned color);
    void cbbNodeStyleChange(int item);
    void btnFontAttrClick();
    void edtVersionKeyPress();
    void edtRemarkKeyPress();
};

// The one attribute panel (none before the editor's module makes it).
extern TfrmAttrTools *frmAttrTools;
