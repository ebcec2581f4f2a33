/*
 * Builds a FreeMind map as XML bytes with `nodes` topics (at least the root), the same bytes for
 * the same seed. The tree is written depth first: `wanted` holds, for each open node, how many
 * children it still wants. The loop either opens a child under the innermost node or writes that
 * node's closing tag and pops it.
 */
#include "FreemindMapGenerator.h"

#include <random>
#include <vector>

QByteArray GenerateFreemindMap(int nodes, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out = "<map version=\"1.0.1\">\n";
    out.reserve(nodes * 220);
    int made = 0;
    // Each open level: how many children it still wants.
    std::vector<int> wanted;
    auto open = [&](int depth) {
        const int id = made++;
        out += "<node CREATED=\"1355236104335\" ID=\"ID_" + QByteArray::number(id)
             + "\" MODIFIED=\"1456463989568\" TEXT=\"";
        out += (id % 3 == 0) ? QByteArray("节点 ") : QByteArray("Topic ");
        out += QByteArray::number(id) + '"';
        if (depth == 1)
            out += (id % 2) ? " POSITION=\"left\"" : " POSITION=\"right\"";
        if (depth >= 2 && rng() % 12 == 0)
            out += " FOLDED=\"true\"";
        out += ">\n";
        if (id % 10 == 5)
            out += "<richcontent TYPE=\"NOTE\"><html>\n  <head>\n\n  </head>\n  <body>\n"
                   "    <p>\n      Note of topic " + QByteArray::number(id)
                 + ", with <b>bold</b> words &amp; a second sentence.\n    </p>\n"
                   "    <p>\n      第二段：中文内容。\n    </p>\n  </body>\n</html>\n"
                   "</richcontent>\n";
        wanted.push_back(depth < 8 ? 2 + int(rng() % 7) : 0);
    };
    open(0);
    // The root's count is so large that only `made < nodes` stops its children, so the map ends
    // once `nodes` topics exist.
    wanted.back() = 1 << 30; // the root takes whatever is left
    while (!wanted.empty()) {
        if (made < nodes && wanted.back() > 0) {
            --wanted.back();
            // The stack size is the new child's depth: the root's children get 1, and a node at
            // depth 8 wants no children.
            open(int(wanted.size()));
        } else {
            out += "</node>\n";
            wanted.pop_back();
        }
    }
    out += "</map>\n";
    return out;
}
