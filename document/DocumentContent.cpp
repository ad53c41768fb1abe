#include "document/DocumentContent.h"

#include <regex>
#include <set>

#include "core/XmlText.h"
#include "document/XmlDocument.h"
#include "platform/base/Base.h"
#include "platform/xml/XmlDom.h"

namespace {

constexpr std::u16string_view kLineElement = u"LINEITEM";

std::u16string NameOf(const CXmlDomNode& node) {
  CBstr name;
  node.get_nodeName(&name);
  return name.str();
}

// The element as text, every empty element written "<A/>": one whose text was emptied in
// place ("<A></A>") holds the same as one read back from a file.
std::u16string XmlOf(const CXmlDomNode& node) {
  static const std::regex kEmptyElement("<([A-Za-z_][-A-Za-z0-9_.:]*)([^<>]*[^/<>])?></\\1>");
  CBstr text;
  node.get_xml(&text);
  const std::string xml = platform::ToUtf8(text.view());
  if (xml.find("></") == std::string::npos) return text.str();
  return platform::ToUtf16(std::regex_replace(xml, kEmptyElement, "<$1$2/>"));
}

bool IsElement(const CXmlDomNode& node) {
  DOMNodeType type = NODE_INVALID;
  node.get_nodeType(&type);
  return type == NODE_ELEMENT;
}

CXmlDomNode RootOf(const CXmlDocument& xml) {
  CXmlDomNode root;
  if (CXmlDomDocument* data = xml.GetDataDocument()) data->get_documentElement(&root);
  return root;
}

// The root's attributes in the order the document holds them.
std::vector<std::pair<std::u16string, std::u16string>> AttributesOf(const CXmlDomNode& root) {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  CXmlDomNamedNodeMap attributes;
  LONG count = 0;
  if (root.get_attributes(&attributes) != S_OK || attributes.get_length(&count) != S_OK) return values;
  for (LONG i = 0; i < count; ++i) {
    CXmlDomNode attribute;
    if (attributes.get_item(i, &attribute) != S_OK) continue;
    CBstr value;
    attribute.get_text(&value);
    values.emplace_back(NameOf(attribute), value.str());
  }
  return values;
}

template <typename Visit>
void ForEachChild(const CXmlDomNode& root, Visit visit) {
  CXmlDomNode child;
  for (HRESULT hr = root.get_firstChild(&child); hr == S_OK;) {
    visit(child);
    CXmlDomNode next;
    hr = child.get_nextSibling(&next);
    child = next;
  }
}

template <typename Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
  auto at = map.find(key);
  return at == map.end() ? nullptr : &at->second;
}

// Whether the part is in one map and not the other, or differs.
template <typename Map>
bool Differs(const Map& target, const Map& from, const typename Map::key_type& key) {
  const auto* wanted = Find(target, key);
  const auto* before = Find(from, key);
  return (wanted == nullptr) != (before == nullptr) || (wanted && *wanted != *before);
}

}  // namespace

CDocumentContent CDocumentContent::Of(const CXmlDocument& xml) {
  CDocumentContent content;
  CXmlDomNode root = RootOf(xml);
  if (!IsElement(root)) return content;
  for (auto& [name, value] : AttributesOf(root)) content.attributes.emplace(std::move(name), std::move(value));
  ForEachChild(root, [&](const CXmlDomNode& child) {
    if (!IsElement(child)) return;
    const std::u16string name = NameOf(child);
    if (name == kLineElement)
      content.lines.push_back(XmlOf(child));
    else
      content.blocks.emplace(name, XmlOf(child));
  });
  return content;
}

std::u16string MergeDocumentContent(const CXmlDocument& xml, const CDocumentContent& target,
                                    const CDocumentContent& from) {
  CXmlDomNode root = RootOf(xml);
  if (!IsElement(root)) return {};
  const std::u16string rootName = NameOf(root);
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + rootName;
  const auto attribute = [&](const std::u16string& name, const std::u16string& value) {
    text += u" " + name + u"=\"" + EscapeXmlText(value) + u"\"";
  };
  // Root attributes: the document's, those the change made taken back.
  std::set<std::u16string> written;
  for (const auto& [name, value] : AttributesOf(root)) {
    written.insert(name);
    if (!Differs(target.attributes, from.attributes, name))
      attribute(name, value);
    else if (const std::u16string* wanted = Find(target.attributes, name))
      attribute(name, *wanted);
  }
  for (const auto& [name, value] : target.attributes)
    if (!written.count(name) && Differs(target.attributes, from.attributes, name)) attribute(name, value);
  text += u">";

  // Children: the document's, the blocks and lines the change made taken back.
  const bool linesChanged = target.lines != from.lines;
  bool linesWritten = false;
  std::set<std::u16string> blocksSeen;
  const auto writeLines = [&] {
    for (const std::u16string& line : target.lines) text += line;
    linesWritten = true;
  };
  ForEachChild(root, [&](const CXmlDomNode& child) {
    if (!IsElement(child)) {
      text += XmlOf(child);
      return;
    }
    const std::u16string name = NameOf(child);
    if (name == kLineElement) {
      if (!linesChanged)
        text += XmlOf(child);
      else if (!linesWritten)
        writeLines();
      return;
    }
    const bool first = blocksSeen.insert(name).second;
    if (!first || !Differs(target.blocks, from.blocks, name))
      text += XmlOf(child);
    else if (const std::u16string* wanted = Find(target.blocks, name))
      text += *wanted;
  });
  for (const auto& [name, value] : target.blocks)
    if (!blocksSeen.count(name) && Differs(target.blocks, from.blocks, name)) text += value;
  if (linesChanged && !linesWritten) writeLines();
  return text + u"</" + rootName + u">";
}
