/*
 * Keeps one frame-manager class per open-file kind in a static table that registration overwrites
 * and lookup reads, both after checking that the kind is in range.
 */
#include "CVFrameManagerRegistry.h"

#include "ORBFrameManager.h"

namespace {

TCVFrameManagerClasses *Table()
{
    // A function-local static is built on first call, so registrations made from other files'
    // static initialisers find it ready whatever their order; only the first slot is given a
    // class, the others start as empty classes.
    static TCVFrameManagerClasses table[kOpenFileTypeCount] = {
        TCVFrameManagerClasses::Of<TORBFrameManager>("TORBFrameManager"),
    };
    return table;
}

bool Valid(TCVOpenFileType kind)
{
    // Kinds outside 0 to kOpenFileTypeCount - 1 are refused, so a cast value cannot index past the
    // table.
    return int(kind) >= 0 && int(kind) < kOpenFileTypeCount;
}

} // namespace

bool CVRegisterFrameManagerClass(TCVOpenFileType kind, const TCVFrameManagerClasses &cls)
{
    if (!Valid(kind))
        return false;
    Table()[kind] = cls;
    return true;
}

TCVFrameManagerClasses CVFrameManagerClassOf(TCVOpenFileType kind)
{
    return Valid(kind) ? Table()[kind] : TCVFrameManagerClasses();
}

QString CVOpenFileTypeName(TCVOpenFileType kind)
{
    switch (kind) {
    case oftCorvanta: return QStringLiteral("corvanta");
    case oftFreeMind: return QStringLiteral("freemind");
    case oftXMind: return QStringLiteral("xmind");
    case oftFolder: return QStringLiteral("folder");
    case oftConceptMind: return QStringLiteral("conceptdraw");
    case oftMangerMind: return QStringLiteral("mindmanager");
    }
    // A value outside the enumeration falls out of the switch and gets an empty name.
    return QString();
}
