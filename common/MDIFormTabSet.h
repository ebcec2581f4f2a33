#pragma once
// Lets a tab strip follow MDI child windows. A child derived from
// TMDIChildTabSet (the widget inside a QMdiArea sub-window) tells the single
// MDIFormTabSetManager when it is created, activated, retitled or destroyed;
// the manager keeps one item per live window, oldest first, and forwards
// each event to its handlers.

#include "MDIChildTabSet.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;

enum TMDITabSetItemType { mtsCreate, mtsDestroy, mtsShow, mtsSetText };

struct TMDITabSetItem
{
    QWidget *Handle = nullptr; // the child window
    int Index = -1;            // its position in the manager's list when reported
    TMDITabSetItemType _Type = mtsCreate;
    QString Caption;
};

using TOnMTSCreate = std::function<void(QObject *sender, const TMDITabSetItem &item)>;
using TOnMTSShow = TOnMTSCreate;
using TOnMTSDestroy = TOnMTSCreate;
using TOnMTSSetText = TOnMTSCreate;

class TMDIFormTabSetManager
{
public:
    void Add(const TMDITabSetItem &item);
    void Delete(int index);
    int Count() const { return m_list.size(); }
    int GetCount() const { return m_list.size(); }
    TMDITabSetItem GetItem(int index) const; // an empty item when out of range
    int FindIndexForHwnd(const QWidget *handle) const; // -1 when none
    // Shows the window of the item at index and makes it the active child.
    void Show(int index);

    TOnMTSCreate OnMTSCreate;
    TOnMTSShow OnMTSShow;
    TOnMTSDestroy OnMTSDestroy;
    TOnMTSSetText OnMTSSetText;

private:
    QList<TMDITabSetItem> m_list;
};

// The one manager of the process: exists from the library's load to its
// unload (nullptr afterwards).
extern TMDIFormTabSetManager *MDIFormTabSetManager;
