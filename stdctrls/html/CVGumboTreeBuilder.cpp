/*
 * Turns gumbo's parse of UTF-8 markup into the document's own node tree. Build runs gumbo with an
 * allocator that links every block into a list owned by a local TGumboHeap, so the whole parse
 * output lives until Build returns and is then freed in a loop. The gumbo tree is walked with an
 * explicit stack of (gumbo node, target node) pairs. Each popped pair has its children turned into
 * element, text or comment nodes made by the document and appended to the target, and element
 * children are pushed to be expanded later. Select elements are gathered during the walk and reset
 * only after the whole tree, including their options, exists.
 */
#include "CVGumboTreeBuilder.h"

#include "CVHtmlDocument.h"
#include "CVHtmlSelect.h"

#include <gumbo.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// gumbo's own clean-up frees its tree recursively, which a deep enough tree
// turns into a stack overflow. Every block gumbo asks for is kept on a list
// instead and the whole list is freed at the end, in a loop.
class TGumboHeap
{
public:
    // An empty list is the sentinel head linked to itself, so Allocate and Deallocate never meet a
    // null link.
    TGumboHeap() { m_head.Previous = m_head.Next = &m_head; }
    TGumboHeap(const TGumboHeap &) = delete;
    TGumboHeap &operator=(const TGumboHeap &) = delete;

    ~TGumboHeap()
    {
        // Frees every block still on the list, including any gumbo never released, so nothing
        // gumbo returned may be used once the heap is destroyed.
        TBlock *block = m_head.Next;
        while (block != &m_head) {
            TBlock *next = block->Next;
            std::free(block);
            block = next;
        }
    }

    static void *Allocate(void *heap, size_t size)
    {
        auto *self = static_cast<TGumboHeap *>(heap);
        // Each block is a TBlock header followed by size bytes; gumbo gets the address just past
        // the header (block + 1).
        auto *block = static_cast<TBlock *>(std::malloc(sizeof(TBlock) + size));
        if (!block)
            std::abort(); // gumbo cannot handle a failed allocation
        // Links the new block in right after the head, in constant time.
        block->Next = self->m_head.Next;
        block->Previous = &self->m_head;
        self->m_head.Next->Previous = block;
        self->m_head.Next = block;
        return block + 1;
    }

    static void Deallocate(void *, void *pointer)
    {
        if (!pointer)
            return;
        // Stepping back one header is only valid for pointers that Allocate handed out; the block
        // is then unlinked in constant time.
        TBlock *block = static_cast<TBlock *>(pointer) - 1;
        block->Previous->Next = block->Next;
        block->Next->Previous = block->Previous;
        std::free(block);
    }

private:
    // The header keeps the alignment malloc gives.
    struct alignas(alignof(std::max_align_t)) TBlock
    {
        TBlock *Previous;
        TBlock *Next;
    };
    TBlock m_head;
};

// Tag names of the tags gumbo knows, made once and shared.
const QString &KnownTagName(GumboTag tag)
{
    // Built once on first use and indexed by GumboTag value, one name for every tag below
    // GUMBO_TAG_UNKNOWN.
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        all.reserve(GUMBO_TAG_UNKNOWN);
        for (int tag = 0; tag < GUMBO_TAG_UNKNOWN; ++tag)
            all.push_back(QString::fromLatin1(gumbo_normalized_tagname(GumboTag(tag))));
        return all;
    }();
    // The caller must pass a tag below GUMBO_TAG_UNKNOWN, which TagNameOf checks.
    return names[size_t(tag)];
}

QString TagNameOf(const GumboElement &element)
{
    GumboStringPiece original = element.original_tag;
    // The original text is used only when it starts with '<' and has more than one byte;
    // gumbo_tag_from_original_text then narrows the piece in place to the bare name, e.g.
    // "<foreignObject>" to "foreignObject".
    const bool hasOriginal = original.data && original.length > 1 && original.data[0] == '<';
    if (hasOriginal) {
        gumbo_tag_from_original_text(&original);
        if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
            // A null result means the name is not in gumbo's SVG table, and the known or original
            // name is used instead.
            if (const char *svgName = gumbo_normalize_svg_tagname(&original))
                return QString::fromLatin1(svgName);
        }
    }
    if (element.tag != GUMBO_TAG_UNKNOWN && element.tag < GUMBO_TAG_UNKNOWN)
        return KnownTagName(element.tag);
    if (!hasOriginal)
        return QString();
    // Unknown tags keep their source spelling, lowercased, e.g. "<My-Widget>" gives "my-widget".
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

TCVHtmlNamespace NamespaceOf(const GumboElement &element)
{
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG:
        return TCVHtmlNamespace::Svg;
    case GUMBO_NAMESPACE_MATHML:
        return TCVHtmlNamespace::MathMl;
    default:
        return TCVHtmlNamespace::Html;
    }
}

const GumboVector &ChildrenOf(const GumboNode *node)
{
    // Only document, element and template nodes are ever passed here, since only they are pushed
    // on the pending stack.
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

} // namespace

void TCVGumboTreeBuilder::Build(TCVHtmlDocument &document, const QByteArray &utf8)
{
    TGumboHeap heap;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TGumboHeap::Allocate;
    options.deallocator = &TGumboHeap::Deallocate;
    options.userdata = &heap;
    options.max_errors = 0; // the error list would copy the open elements for each error
    // The output lives in heap's blocks and is valid only while heap is in scope.
    const GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));

    // Drops the previous tree; the new root is a Document node.
    document.Clear();
    TCVHtmlNode *root = document.NewNode(TCVHtmlNodeType::Document);
    document.m_root = root;
    std::vector<TCVHtmlNode *> selects;

    // Iterative on purpose: the tree may be thousands of levels deep.
    std::vector<std::pair<const GumboNode *, TCVHtmlNode *>> pending;
    // Because pending is a stack, sibling subtrees are expanded in reverse, but each node's
    // children are still appended in gumbo's order, so child order and indexes are right.
    pending.emplace_back(output->document, root);
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        const GumboVector &children = ChildrenOf(source);
        target->m_children.reserve(children.length);
        for (unsigned int i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            TCVHtmlNode *node = nullptr;
            switch (child->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement &element = child->v.element;
                node = document.NewNode(TCVHtmlNodeType::Element);
                node->m_tagName = TagNameOf(element);
                node->m_namespace = NamespaceOf(element);
                node->m_attributes.reserve(int(element.attributes.length));
                for (unsigned int a = 0; a < element.attributes.length; ++a) {
                    const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[a]);
                    node->m_attributes.append({QString::fromUtf8(attribute->name),
                                               QString::fromUtf8(attribute->value)});
                }
                // An option's selected state starts from the mere presence of the attribute.
                if (node->IsTag(QLatin1String("option")))
                    node->m_selected = node->HasAttribute(QStringLiteral("selected"));
                else if (node->IsTag(QLatin1String("select")))
                    selects.push_back(node);
                // Template contents are taken from the element's children like any other element.
                pending.emplace_back(child, node);
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            // CDATA sections become plain text nodes.
            case GUMBO_NODE_CDATA:
                node = document.NewNode(TCVHtmlNodeType::Text);
                node->m_data = QString::fromUtf8(child->v.text.text);
                break;
            case GUMBO_NODE_COMMENT:
                node = document.NewNode(TCVHtmlNodeType::Comment);
                node->m_data = QString::fromUtf8(child->v.text.text);
                break;
            // Any other node type yields no node and is skipped.
            default:
                break;
            }
            if (node) {
                node->m_parent = target;
                // The index equals the child's position in m_children.
                node->m_indexInParent = int(target->m_children.size());
                target->m_children.push_back(node);
            }
        }
    }
    // Reset runs only here, when every option under each select has been built.
    for (TCVHtmlNode *select : selects)
        HtmlSelectResetSelectedness(select);
}
