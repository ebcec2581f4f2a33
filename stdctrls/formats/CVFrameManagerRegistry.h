#pragma once
// Which frame-manager class reads each kind of input. The own format's is
// always there; each importer registers its class from its own source file:
//
//   static const bool registered = CVRegisterFrameManagerClass(
//       oftFreeMind, TCVFrameManagerClasses::Of<TCVFreemindFrameManager>("TCVFreemindFrameManager"));
//
// A kind whose importer is not built answers an empty class.

#include "CVOpenFileType.h"
#include "ORBBaseFrameManager.h"

#include <QString>

bool CVRegisterFrameManagerClass(TCVOpenFileType kind, const TCVFrameManagerClasses &cls);
TCVFrameManagerClasses CVFrameManagerClassOf(TCVOpenFileType kind);

// A short name of the kind for tools and logs: "corvanta", "freemind",
// "xmind", "folder", "conceptdraw", "mindmanager".
QString CVOpenFileTypeName(TCVOpenFileType kind);
