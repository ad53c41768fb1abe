// The content of a document at one moment, in parts: each root attribute, each block (the
// first element of each name, the lines aside) and the lines as one part. A change of the
// document as a whole (void, a new customer, prices that now include tax, the removal of
// zero-quantity lines) is taken back by putting back only the parts it changed, so that
// what happened to the other parts since (a save that renumbered the document, a mark as
// paid) stays as it is.
#pragma once

#include <map>
#include <string>
#include <vector>

class CXmlDocument;

struct CDocumentContent {
  std::map<std::u16string, std::u16string> attributes;  // name -> value
  std::map<std::u16string, std::u16string> blocks;      // element name -> its XML text
  std::vector<std::u16string> lines;                    // each LINEITEM as XML text

  // The content of the loaded document (empty when it has no root).
  static CDocumentContent Of(const CXmlDocument& xml);
  bool operator==(const CDocumentContent& other) const = default;
};

// The XML text of the loaded document with every part in which `target` differs from
// `from` taken from `target` (a part absent there is left out); every other part as the
// document holds it now. Empty when the document has no root.
std::u16string MergeDocumentContent(const CXmlDocument& xml, const CDocumentContent& target,
                                    const CDocumentContent& from);
