#pragma once
// The XML document interface that templates and selectors are read and
// written through: a document holds one root element; an element has a name,
// attributes in the order they were set, its own text and child elements in
// document order. Texts are UTF-16 in the document and UTF-8 in its XML form,
// so every character survives a save and a load; documents in UTF-16 and a
// few 8-bit encodings are read too.
//
// Reading refuses document type declarations and every entity reference
// other than the five predefined ones and character references, so no text
// can pull in outside content or grow without bound; documents are at most
// TXMLDocument::MaxSize bytes and elements nest at most TXMLDocument::MaxDepth
// deep. A failed read throws EXMLDocError (EXMLDocTooDeep past that depth)
// and leaves the document empty.
//
// White space: text made only of white space inside an element that has
// child elements is layout and is dropped; any other text is kept as it is
// (line ends read as line feeds).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A failure of the document interface: a malformed document, a text that XML
// cannot carry, or an attribute text that does not convert.
class EXMLDocError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A document whose elements nest deeper than TXMLDocument::MaxDepth.
class EXMLDocTooDeep : public EXMLDocError {
public:
    using EXMLDocError::EXMLDocError;
};

class TXMLNode {
public:
    explicit TXMLNode(std::string name, TXMLNode* parent = nullptr)
        : name_(std::move(name)), parent_(parent) {}
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    // The element's name (UTF-8).
    const std::string& NodeName() const { return name_; }
    // The enclosing element; null for the root.
    TXMLNode* ParentNode() const { return parent_; }

    // Attributes, by exact name.
    bool HasAttribute(std::string_view name) const { return FindAttribute(name) != nullptr; }
    // The attribute's value; null when there is none.
    const std::u16string* FindAttribute(std::string_view name) const;
    // Replaces the value of the attribute, or appends the attribute.
    void SetAttribute(std::string_view name, std::u16string_view value);
    size_t AttributeCount() const { return attributes_.size(); }
    const std::pair<std::string, std::u16string>& Attribute(size_t index) const {
        return attributes_[index];
    }

    // The text directly inside the element (its child elements' texts not
    // included); empty when it has none.
    const std::u16string& Text() const { return text_; }
    // Gives the element this text (an empty one included).
    void SetText(std::u16string_view text);
    // Whether the element holds text and no child elements.
    bool IsTextElement() const { return has_text_ && children_.empty(); }
    bool HasText() const { return has_text_; }

    // Child elements in document order.
    size_t ChildCount() const { return children_.size(); }
    TXMLNode* Child(size_t index) const { return children_[index].get(); }
    // Appends a new child element.
    TXMLNode* AddChild(std::string_view name);
    // The first child element with exactly that name; null when none.
    TXMLNode* FindNode(std::string_view name) const;
    void ClearChildNodes() { children_.clear(); }

private:
    friend class XmlDocReader;

    std::string name_;
    TXMLNode* parent_;
    std::vector<std::pair<std::string, std::u16string>> attributes_;
    std::u16string text_;
    bool has_text_ = false;
    std::vector<std::unique_ptr<TXMLNode>> children_;
};

class TXMLDocument {
public:
    // Largest document read, in bytes.
    static constexpr size_t MaxSize = size_t(64) << 20;
    // Deepest nesting of elements, the root counting as 1.
    static constexpr int MaxDepth = 256;

    TXMLDocument() = default;
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // The root element; null for an empty document.
    TXMLNode* DocumentElement() const { return root_.get(); }
    // Replaces the document's content by a new root element of that name.
    TXMLNode* CreateDocumentElement(std::string_view name);

    // Reads a whole document in the encoding that its byte-order mark, its
    // first characters or its XML declaration give (xml_doc_encoding.h:
    // UTF-8 when nothing names another). Throws EXMLDocError with the line
    // and column of the fault (of the text as UTF-8).
    void LoadFromXML(std::string_view bytes);
    // The document as UTF-8 text: the declaration naming UTF-8, then the root
    // element, indented by two blanks per level. Throws EXMLDocError when the
    // document is empty or a text holds a character that XML cannot carry (a
    // control character other than tab, line feed and carriage return, a
    // lone surrogate, U+FFFE or U+FFFF).
    std::string SaveToXML() const;

private:
    std::unique_ptr<TXMLNode> root_;
};

// Conversions of attribute and element texts to values, as the document
// interface's variants convert them. Blanks around the text are ignored; a
// text that is no such value throws EXMLDocError.
// "true" or "false" in any letter case, or a whole number (0 is false).
bool XmlToBool(std::u16string_view text);
// A decimal whole number within the type's range (a sign allowed for the
// signed form).
int32_t XmlToInt32(std::u16string_view text);
uint32_t XmlToUInt32(std::u16string_view text);
uint64_t XmlToUInt64(std::u16string_view text);
