#pragma once
// A reader opened without a document window (tools, tests, benchmarks) still
// asks its host for each sheet it fills. These hand it plain sheets, the size
// a new map's sheet starts with, added under the name asked for.

#include "ORBFrameEx.h"
#include "ORBFrameManager.h"

#include <QStringList>

inline TORBGraphicFrame *CVAddPlainSheet(TORBBaseFrameManager *manager, const QString &name)
{
    auto *sheet = new TORBFrameEx;
    sheet->SetHorzRange(3000);
    sheet->SetVertRange(3000);
    manager->Add(name, sheet);
    return sheet;
}

// requested, when given, collects the names in the order they were asked.
inline void CVHostPlainSheets(TORBFrameManager *manager, QStringList *requested = nullptr)
{
    manager->OnInitFrame = [manager, requested](TORBFrameManager *, const QString &name, QTabBar *&,
                                                TORBGraphicFrame *&frame) {
        if (requested)
            *requested << name;
        frame = CVAddPlainSheet(manager, name);
    };
}
