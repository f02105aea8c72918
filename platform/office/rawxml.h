#pragma once
// The elements of a part's XML text, found without building its tree. A report's document part is tens of
// megabytes, and its tree several times that; a step that reads or changes a few of its elements walks the text
// element by element and parses only those, each on its own, then splices its change into the text.

#include <cstddef>
#include <functional>
#include <string_view>

namespace office {

// An element of the text: from its '<' to just after its end tag (or its "/>"), with its name as written.
struct RawElement {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view name;
};

// The document's element (after the declaration and any comment or processing instruction before it). False when
// there is none, or when the elements inside it do not nest: a tag left open, an end tag that names another
// element, a markup cut off. (Only the nesting is checked: what is inside a tag or between tags is not.)
bool rawRoot(std::string_view xml, RawElement* root);

// Calls `visit` with each element directly inside `parent`, in order, as long as it returns true; with `from` (the
// end of one of them), with those after it. Text, comments, processing instructions and CDATA sections between them
// are passed over. False when the elements there do not nest (as rawRoot checks).
bool forEachRawChild(std::string_view xml, const RawElement& parent,
                     const std::function<bool(const RawElement&)>& visit, std::size_t from = 0);

// The first element directly inside `parent` named `name`; an element with an empty name when there is none.
RawElement rawChild(std::string_view xml, const RawElement& parent, std::string_view name);

// rawRoot and rawChild for a text whose elements the caller knows to nest (a walk of the same text found them so):
// the document's element and its first child named `name`, found without reading either to its end, which is left
// 0 (a walk of the child's elements, forEachRawChild, reads as far as it goes). False when there is no such child.
bool rawRootAndChildStart(std::string_view xml, std::string_view name, RawElement* root, RawElement* child);

// The start tag at `at` ('<' and a name), its values' quotes honoured: its name, where it ends, and whether it
// closes itself. False when it is cut off or holds a '<' outside its values.
bool rawStartTag(std::string_view xml, std::size_t at, std::string_view* name, std::size_t* end, bool* empty);

// Past a comment, a processing instruction or a CDATA section starting at `at`; `at` when none starts there,
// std::string_view::npos when one is cut off.
std::size_t rawPastOther(std::string_view xml, std::size_t at);

// A start tag of the text: from its '<' to just after its '>' (or its "/>").
struct RawTag {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty = false; // it closes itself
};

// Calls `visit` with each start tag named `name` in the text, in order, as long as it returns true. Every tag is read
// with its values' quotes honoured (a '>' or "/>" inside a value is the value's), and comments, processing
// instructions and CDATA sections are passed over. False when a tag, or one of those, is cut off, or a tag holds a
// '<' outside its values.
bool forEachRawStartTag(std::string_view xml, std::string_view name, const std::function<bool(const RawTag&)>& visit);

} // namespace office
