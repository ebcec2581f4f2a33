#pragma once
// The readable dump of a document: each sheet's caption, then its topic
// trees one topic a line, indented two blanks a level: the text, then
// "[kind: link]", "{icons}", "(collapsed)" where they apply, and the first
// line of the notes after " | ".

#include <QString>

class QTextStream;
class TORBBaseFrameManager;

void DumpDocument(const TORBBaseFrameManager &manager, QTextStream &out);
