#pragma once
// A map as FreeMind 1.0 writes it: branching 2-8 down to depth 8, Chinese
// and Latin text, left and right branches, folded branches, and an HTML
// note on one node in ten.

#include <QByteArray>

QByteArray GenerateFreemindMap(int nodes, unsigned seed);
