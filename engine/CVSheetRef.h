#pragma once
// A sheet held across calls that may free it (event handlers that close the
// sheet or its document window): it reads as none once the sheet is gone,
// so the code after a handler stops instead of reading freed members.

#include "ORBGraphicFrame.h"

#include <memory>

class TCVSheetRef
{
public:
    explicit TCVSheetRef(const TORBGraphicFrame *frame = nullptr)
        : m_frame(const_cast<TORBGraphicFrame *>(frame)), m_life(frame ? frame->m_life : nullptr)
    {
    }

    // The sheet while it lives, else none.
    TORBGraphicFrame *Get() const { return m_life.expired() ? nullptr : m_frame; }
    bool Alive() const { return !m_life.expired(); }

private:
    TORBGraphicFrame *m_frame = nullptr;
    std::weak_ptr<const char> m_life;
};
